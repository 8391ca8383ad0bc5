/*
 * Formats printf-style messages and passes them to an optional sink and to the console. The
 * variadic functions only wrap their arguments in a va_list for emit(), which formats once, calls
 * the sink first and then stops if quiet is set. Sink and quiet flag are shared by the whole
 * process.
 */
#include "engine/log.h"

#include <cstdio>
#include <vector>

namespace eng {
namespace {
LogSink g_sink;
bool g_quiet = false;

void emit(LogLevel level, const char* fmt, va_list ap) {
  std::string msg = vstrprintf(fmt, ap);
  if (g_sink) g_sink(level, msg);
  if (g_quiet) return;
  if (level == LogLevel::INFO) {
    std::fputs(msg.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  } else {
    std::fputs(level == LogLevel::ERROR ? "ERROR: " : "WARNING: ", stderr);
    std::fputs(msg.c_str(), stderr);
    std::fputc('\n', stderr);
  }
}
}  // namespace

std::string vstrprintf(const char* fmt, va_list ap) {
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and ap stays fresh for the second pass.
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // A negative count is a formatting error; it gives an empty string, as an empty result does.
  if (n <= 0) return {};
  // One extra byte holds the terminating NUL: "abc" measures 3, is written into 4 and is cut back
  // to 3.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, ap);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string strprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vstrprintf(fmt, ap);
  va_end(ap);
  return s;
}

void print_line(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emit(LogLevel::INFO, fmt, ap);
  va_end(ap);
}

void log_warning(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emit(LogLevel::WARNING, fmt, ap);
  va_end(ap);
}

void log_error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emit(LogLevel::ERROR, fmt, ap);
  va_end(ap);
}

void set_log_sink(LogSink sink) { g_sink = std::move(sink); }
void set_log_quiet(bool quiet) { g_quiet = quiet; }

}  // namespace eng
