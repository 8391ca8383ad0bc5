/*
 * Formats each message once, hands it to the sink, then writes it to the log file and the console
 * unless quiet is set. Lines logged before the first open_log_file wait in a bounded buffer and
 * are copied into the file when it opens. One mutex guards the file state; it is not recursive, so
 * nothing may log while holding it.
 */
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace eng {
namespace {
LogSink g_sink;
bool g_quiet = false;

struct LogFile {
  std::mutex mutex;
  std::FILE* file = nullptr;
  size_t limit = 0;
  size_t written = 0;
  bool cut = false;
  // Lines of the start, before the folder is known to be ours: written when the file opens.
  std::string pending;
  // Stays true after a close, so later lines are not buffered for a file that has already had its
  // turn.
  bool opened = false;
};
constexpr size_t PENDING_LIMIT = 64 * 1024;
// Never destroyed: lines logged while the program shuts down still find it.
LogFile& log_file() {
  static LogFile* f = new LogFile;
  return *f;
}

void write_log_file(const char* prefix, const std::string& msg) {
  LogFile& lf = log_file();
  std::lock_guard<std::mutex> lock(lf.mutex);
  std::string line = std::string(prefix) + msg + "\n";
  if (!lf.file) {
    // A line that would take the buffer over its limit is left out of the file; it still reaches
    // the console.
    if (!lf.opened && lf.pending.size() + line.size() <= PENDING_LIMIT) lf.pending += line;
    return;
  }
  if (lf.cut) return;
  const std::string tail =
      strprintf("[Log] cut at %zu bytes: the rest of this run went to the console only\n", lf.limit);
  // Room for the closing note is kept back before each line. With a limit of 1000 the note takes
  // 71 bytes, so a 30-byte line still fits at 899 written bytes but not at 900.
  if (lf.written + line.size() + tail.size() > lf.limit) {
    std::fputs(tail.c_str(), lf.file);
    lf.cut = true;
  } else {
    std::fwrite(line.data(), 1, line.size(), lf.file);
    lf.written += line.size();
  }
  std::fflush(lf.file);  // a crash keeps every line up to it
}

void emit(LogLevel level, const char* fmt, va_list ap) {
  std::string msg = vstrprintf(fmt, ap);
  if (g_sink) g_sink(level, msg);
  // Quiet skips the log file and its waiting lines too, not only the console. The sink has already
  // had the message.
  if (g_quiet) return;
  write_log_file(level == LogLevel::INFO ? "" : level == LogLevel::ERROR ? "ERROR: " : "WARNING: ", msg);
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
  // The measuring pass uses up its argument list, so it runs on a copy and leaves ap for the real
  // pass.
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  // One extra byte holds the terminator vsnprintf writes, and the resize below removes it. For
  // "x=%d" with 42, n is 4 and the buffer 5.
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

namespace {
bool g_log_file_disabled = false;
}  // namespace

void disable_log_file() { g_log_file_disabled = true; }

bool log_file_open() {
  LogFile& lf = log_file();
  std::lock_guard<std::mutex> lock(lf.mutex);
  return lf.file != nullptr;
}

bool open_log_file(const std::string& path, size_t limit) {
  // Returns without a warning, since having no file was asked for.
  if (g_log_file_disabled) return false;
  // Must come before the lock below, because it takes the same mutex. It also releases the old
  // file before fopen empties the path.
  close_log_file();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    // Logged while the mutex is free, as the warning itself passes through write_log_file.
    log_warning("Log: cannot write %s (%s); lines go to the console only", path.c_str(), std::strerror(errno));
    return false;
  }
  LogFile& lf = log_file();
  std::lock_guard<std::mutex> lock(lf.mutex);
  lf.file = f;
  lf.limit = limit;
  lf.written = 0;
  lf.cut = false;
  lf.opened = true;
  // Waiting lines count towards the limit. If they do not fit under it, they are dropped whole.
  if (!lf.pending.empty() && lf.pending.size() < limit) {
    std::fwrite(lf.pending.data(), 1, lf.pending.size(), f);
    lf.written = lf.pending.size();
  }
  lf.pending.clear();
  return true;
}

void close_log_file() {
  LogFile& lf = log_file();
  std::lock_guard<std::mutex> lock(lf.mutex);
  if (lf.file) std::fclose(lf.file);
  // Clearing the pointer makes a second close do nothing and sends later lines to the console
  // only.
  lf.file = nullptr;
}

void set_log_sink(LogSink sink) { g_sink = std::move(sink); }
void set_log_quiet(bool quiet) { g_quiet = quiet; }

}  // namespace eng
