/*
 * Holds process-wide state that is set in one place and polled in another: launch arguments, the
 * headless flag, the frame clock and the window requests. The window setters only store values,
 * and a backend has to read them for anything to happen. A placement request is handed over once,
 * while the full-screen and pointer flags stay until changed. Nothing here is locked. The wall
 * clock, the browser call and the allocator setting go straight to the system.
 */
#include "engine/platform/os.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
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
void toggle_fullscreen() {
  if (!g_headless) g_fullscreen = !g_fullscreen;
}

namespace {
std::optional<WindowPlacement> g_placement_request;
std::optional<WindowPlacement> g_placement;
std::string g_window_icon;
}  // namespace
void request_window_placement(const WindowPlacement& placement) {
  if (g_headless) return;
  // A newer request replaces one that has not been taken yet.
  g_placement_request = placement;
  g_fullscreen = placement.fullscreen;
}
std::optional<WindowPlacement> take_window_placement_request() {
  std::optional<WindowPlacement> out = g_placement_request;
  g_placement_request.reset();
  return out;
}
std::optional<WindowPlacement> window_placement() { return g_placement; }
void set_window_placement(std::optional<WindowPlacement> placement) { g_placement = placement; }
void set_window_icon(std::string asset_path) { g_window_icon = std::move(asset_path); }
const std::string& window_icon() { return g_window_icon; }

// The minimum size is applied before the display's, so on a display smaller than 640x360 the
// display wins.
WindowPlacement fit_to_displays(WindowPlacement p, const std::vector<ScreenRect>& displays) {
  p.width = std::max(p.width, MIN_WINDOW_WIDTH);
  p.height = std::max(p.height, MIN_WINDOW_HEIGHT);
  if (displays.empty()) return p;
  auto overlap = [&p](const ScreenRect& d) {
    // Negative when the two lie apart. Both sides must be above 0, or two negatives would multiply
    // into a false area.
    const long long w = std::min<long long>(p.x + p.width, d.x + d.width) - std::max(p.x, d.x);
    const long long h = std::min<long long>(p.y + p.height, d.y + d.height) - std::max(p.y, d.y);
    return w > 0 && h > 0 ? w * h : 0LL;
  };
  size_t best = 0;
  // The strict comparison keeps the earlier display on a tie, which favours the primary.
  for (size_t i = 1; i < displays.size(); ++i)
    if (overlap(displays[i]) > overlap(displays[best])) best = i;
  const bool on_none = overlap(displays[best]) == 0;
  const ScreenRect& d = displays[on_none ? 0 : best];
  p.width = std::min(p.width, std::max(d.width, 1));
  p.height = std::min(p.height, std::max(d.height, 1));
  if (on_none) {
    // On a 1920x1080 display at 0,0 an 800x600 window lands at 560,240.
    p.x = d.x + (d.width - p.width) / 2;
    p.y = d.y + (d.height - p.height) / 2;
  } else {
    // The size was cut to the display above, so the upper bound is never below the lower one, as
    // std::clamp requires. On a display 1920 wide at 0, an 800 wide window at 1500 moves to 1120.
    p.x = std::clamp(p.x, d.x, d.x + d.width - p.width);
    p.y = std::clamp(p.y, d.y, d.y + d.height - p.height);
  }
  return p;
}
void set_pointer_visible(bool visible) { g_pointer_visible = visible; }
bool is_pointer_visible_requested() { return g_pointer_visible; }
bool is_headless() { return g_headless; }

// Summed frame steps can end just below a whole millisecond and the cast cuts off: without the
// small addition 16.9999999999 would read 16, not 17.
uint64_t ticks_msec() { return static_cast<uint64_t>(g_clock * 1000.0 + 1e-6); }
double ticks_sec() { return g_clock; }
void set_clock_seconds(double seconds) { g_clock = seconds; }
void advance_clock(double seconds) { g_clock += seconds; }

int64_t unix_time() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// True means only that the child process was made; a missing xdg-open ends that child with 127 and
// is not seen here.
bool shell_open(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  // No shell: the address goes to xdg-open as one argument.
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
    // Not exit(), which would run the parent's exit handlers and flush copies of its buffers in
    // the child.
    _exit(127);
  }
  return true;
}

bool return_large_blocks_when_freed() {
#if defined(__GLIBC__)
  if (std::getenv("MALLOC_MMAP_THRESHOLD_")) return false;
  if (const char* t = std::getenv("GLIBC_TUNABLES"); t && std::strstr(t, "mmap_threshold")) return false;
  // mallopt returns 1 on success. Setting the threshold also stops glibc from raising it by itself
  // as large blocks are freed.
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(LARGE_BLOCK_BYTES)) == 1;
#else
  return false;
#endif
}

}  // namespace eng::os
