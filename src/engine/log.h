// Logging: warnings and errors to stderr, console lines to stdout. printf-style formats,
// so the game's log texts read exactly as written ("SaveSystem: save_run bad index=%d").
#pragma once
#include <cstdarg>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { INFO, WARNING, ERROR };

void print_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// printf into a std::string.
std::string strprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrprintf(const char* fmt, va_list ap);

// Tests hook the log to assert on warnings; pass an empty function to restore the default.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void set_log_sink(LogSink sink);
// When true, messages still go to the sink but not to stdout/stderr.
void set_log_quiet(bool quiet);

}  // namespace eng
