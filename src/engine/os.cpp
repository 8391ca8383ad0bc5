/*
 * Keeps process-wide state that the app sets and other code reads (arguments, headless flag, frame
 * clock, window requests) and answers questions about the platform and build. The setters only
 * store values, so the frame clock stands still until set_clock_seconds() or advance_clock() is
 * called; unix_time() reads the system clock instead.
 */
#include "engine/os.h"

#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <sys/wait.h>

namespace eng::os {
namespace {
std::vector<std::string> g_user_args;
bool g_headless = false;
double g_clock = 0.0;
}  // namespace

const std::vector<std::string>& user_args() { return g_user_args; }
void set_user_args(std::vector<std::string> args) { g_user_args = std::move(args); }

std::string os_name() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Windows";
#else
  return "Linux";
#endif
}

bool is_debug_build() { return RIFTSQUAD_DEBUG_BUILD != 0; }

// Tags are matched exactly, and one not listed here counts as absent.
bool has_feature(const std::string& tag) {
  if (tag == "headless") return g_headless;
  if (tag == "debug") return is_debug_build();
  if (tag == "demo") return RIFTSQUAD_DEMO != 0;
  if (tag == "pc") return true;
  if (tag == "linux") return os_name() == "Linux";
  return false;
}
void set_headless(bool headless) { g_headless = headless; }

namespace {
bool g_fullscreen = false;
bool g_pointer_visible = true;
}  // namespace
void set_fullscreen(bool fullscreen) { g_fullscreen = fullscreen; }
bool is_fullscreen_requested() { return g_fullscreen; }
void set_pointer_visible(bool visible) { g_pointer_visible = visible; }
bool is_pointer_visible_requested() { return g_pointer_visible; }
bool is_headless() { return g_headless; }

// The conversion truncates, so the small addition keeps rounding error in the summed clock from
// losing a millisecond: 15.9999999999 gives 16, not 15.
uint64_t ticks_msec() { return static_cast<uint64_t>(g_clock * 1000.0 + 1e-6); }
double ticks_sec() { return g_clock; }
void set_clock_seconds(double seconds) { g_clock = seconds; }
void advance_clock(double seconds) { g_clock += seconds; }

int64_t unix_time() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool shell_open(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  // No shell: the address goes to xdg-open as one argument.
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit() ends the child without running the exit handlers or
    // flushing the stdio buffers it copied from the parent.
    _exit(127);
  }
  // True means the child process was started, not that a page opened.
  return true;
}

}  // namespace eng::os
