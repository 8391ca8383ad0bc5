// Logging: warnings and errors to stderr, console lines to stdout, both also to the log file.
// printf-style formats, so the game's log texts read exactly as written
// ("SaveSystem: save_run bad index=%d").
#pragma once
#include <cstdarg>
#include <cstddef>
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

// The console lines of a run, warnings included, are also kept in a file (in the user folder),
// so a player can send it: replaced at each start, and cut at `limit` bytes with a last line
// saying so. False (with a warning) when the file cannot be written; the console goes on.
constexpr const char* LOG_FILE_NAME = "riftsquad.log";
constexpr size_t LOG_FILE_LIMIT = 1024 * 1024;
bool open_log_file(const std::string& path, size_t limit = LOG_FILE_LIMIT);
void close_log_file();
bool log_file_open();
// No log file for this process (a request for the usage writes nothing).
void disable_log_file();

// Tests hook the log to assert on warnings; pass an empty function to restore the default.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void set_log_sink(LogSink sink);
// When true, messages still go to the sink but not to stdout/stderr.
void set_log_quiet(bool quiet);

}  // namespace eng
