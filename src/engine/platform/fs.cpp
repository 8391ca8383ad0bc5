#include "engine/platform/fs.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

#include "engine/core/log.h"

namespace eng::fs {
namespace stdfs = std::filesystem;
namespace {
std::string g_user_dir = ".";
std::string g_asset_root = ".";
bool g_sync_writes = true;

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

// The new folder is in use even when it cannot be created, and that failure is not reported here;
// probe_writable gives the reason.
void set_user_dir(const std::string& dir) {
  g_user_dir = dir;
  std::error_code ec;
  stdfs::create_directories(dir, ec);
}
const std::string& user_dir() { return g_user_dir; }
void set_asset_root(const std::string& dir) { g_asset_root = dir; }
const std::string& asset_root() { return g_asset_root; }

std::string globalize(const std::string& path) {
  if (starts_with(path, "user://")) return (stdfs::path(g_user_dir) / path.substr(7)).string();
  if (starts_with(path, "res://")) return (stdfs::path(g_asset_root) / path.substr(6)).string();
  if (!path.empty() && path[0] == '/') return path;
  return (stdfs::path(g_asset_root) / path).string();
}

std::string user_path(const std::string& name) { return (stdfs::path(g_user_dir) / name).string(); }

bool exists(const std::string& path) {
  std::error_code ec;
  return stdfs::exists(path, ec);
}
bool is_dir(const std::string& path) {
  std::error_code ec;
  return stdfs::is_directory(path, ec);
}

bool is_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Says once per path that something other than a file stands where a file was looked for.
// Background loads read files too, hence the lock.
void report_not_a_file(const std::string& path, mode_t mode) {
  static std::mutex lock;
  static std::set<std::string> reported;
  {
    // The lock covers the set alone and is released before the warning is logged.
    std::lock_guard<std::mutex> hold(lock);
    if (!reported.insert(path).second) return;
  }
  const char* what = S_ISDIR(mode) ? "a folder" : S_ISFIFO(mode) ? "a named pipe" : "not a regular file";
  log_warning("Files: %s is %s, not a file -- it is not read or written and is left as it is", path.c_str(), what);
}

int not_a_file_errno(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EINVAL; }

}  // namespace

// The type is checked by name before the open and again on the open descriptor, because the name
// can point elsewhere in between. An empty file gives an empty string, which is not the same as
// nullopt.
std::optional<std::string> read_file(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    report_not_a_file(path, st.st_mode);
    errno = not_a_file_errno(st.st_mode);
    return std::nullopt;
  }
  // Swapped for a pipe since the check, the open still returns at once; the second check
  // then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // When fstat itself fails, st still holds the regular mode of the first check and errno has
    // the reason; otherwise the mode decides. The value is kept because the warning and the close
    // may change errno.
    const int err = S_ISREG(st.st_mode) ? errno : not_a_file_errno(st.st_mode);
    if (!S_ISREG(st.st_mode)) report_not_a_file(path, st.st_mode);
    ::close(fd);
    errno = err;
    return std::nullopt;
  }
  std::string out;
  // The size is a hint only: files under /proc say 0 and still hold text.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A signal came before any byte was read, so asking again loses nothing.
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      errno = err;
      return std::nullopt;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string temp_path_for(const std::string& path) {
  // Shared by all threads, so two of them writing the same file get different names; the process
  // id keeps processes apart. In process 4242 a first call for "a.json" gives "a.json.4242-0.tmp".
  static std::atomic<unsigned> counter{0};
  return path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + TEMP_SUFFIX;
}

namespace {

// Parses "<name>.<pid>-<n>.tmp"; 0 when the name has no writer's stamp.
pid_t temp_owner(const std::string& name) {
  const size_t suffix = std::strlen(TEMP_SUFFIX);
  if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, TEMP_SUFFIX) != 0)
    return 0;
  const std::string stem = name.substr(0, name.size() - suffix);
  const size_t dash = stem.rfind('-');
  const size_t dot = stem.rfind('.', dash == std::string::npos ? std::string::npos : dash);
  if (dash == std::string::npos || dot == std::string::npos || dot + 1 >= dash) return 0;
  long long pid = 0;
  const char* first = stem.data() + dot + 1;
  auto [p, ec] = std::from_chars(first, stem.data() + dash, pid);
  // The number must reach right up to the dash: "a.42x-7" stops at the x and is refused. Ids of 0
  // and below are refused because kill() takes them as process groups.
  if (ec != std::errc() || p != stem.data() + dash || pid <= 0) return 0;
  for (size_t i = dash + 1; i < stem.size(); ++i)
    if (stem[i] < '0' || stem[i] > '9') return 0;
  return dash + 1 < stem.size() ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 delivers nothing and only checks the id. EPERM still means that a process is there, one
// this user may not signal. Pass ids above 0 only.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks since boot.
std::string start_ticks(pid_t pid) {
  auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return {};
  const size_t paren = stat->rfind(')');  // the command name may hold spaces
  if (paren == std::string::npos) return {};
  // Steps over the bracket and the space to field 3; the loop then passes 19 more spaces to reach
  // field 22.
  size_t pos = paren + 2;
  for (int field = 3; field < 22 && pos != std::string::npos; ++field) {
    pos = stat->find(' ', pos);
    if (pos != std::string::npos) ++pos;
  }
  if (pos == std::string::npos) return {};
  return stat->substr(pos, stat->find(' ', pos) - pos);
}

// A bare extension does not count: ".json" has no name in front of it.
bool has_record_extension(const std::string& name) {
  for (const char* ext : {".json", ".cfg", ".txt", ".jsonl"}) {
    const size_t n = std::strlen(ext);
    if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) return true;
  }
  return false;
}

}  // namespace

std::string process_stamp() {
  return std::to_string(::getpid()) + ":" + start_ticks(::getpid());
}

bool stamp_alive(const std::string& stamp) {
  const size_t colon = stamp.find(':');
  long long pid = 0;
  auto [p, ec] = std::from_chars(stamp.data(), stamp.data() + (colon == std::string::npos ? stamp.size() : colon), pid);
  if (ec != std::errc() || pid <= 0) return false;
  if (!process_alive(static_cast<pid_t>(pid))) return false;
  // A live process with that id that started at another time is not the owner.
  if (colon == std::string::npos) return true;
  const std::string ticks = start_ticks(static_cast<pid_t>(pid));
  // If the start time cannot be read, the id alone decides and the owner counts as running.
  // Otherwise "4242:900" is dead once process 4242 shows 1500.
  return ticks.empty() || ticks == stamp.substr(colon + 1);
}

int remove_stale_temps(const std::string& dir) {
  int removed = 0;
  const size_t suffix = std::strlen(TEMP_SUFFIX);
  for (const std::string& name : list_files(dir)) {
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, TEMP_SUFFIX) != 0)
      continue;
    // 0 means no stamp: "save.json.tmp" then goes, because "save.json" has a record extension,
    // while "notes.tmp" stays.
    const pid_t owner = temp_owner(name);
    if (owner > 0) {
      // Another game process may be writing it right now.
      if (owner == ::getpid() || process_alive(owner)) continue;
    } else if (!has_record_extension(name.substr(0, name.size() - suffix))) {
      continue;  // the fixed "<file>.tmp" of older builds only; anything else is not ours
    }
    // False when the file has already gone, so one that another process cleared first is not
    // counted.
    if (remove_file((stdfs::path(dir) / name).string())) ++removed;
  }
  return removed;
}

bool write_file_atomic(const std::string& path, const std::string& contents) {
  stdfs::path target(path);
  std::error_code ec;
  // A pipe or device where the file should be is not ours to replace.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    report_not_a_file(path, st.st_mode);
    errno = not_a_file_errno(st.st_mode);
    return false;
  }
  if (target.has_parent_path()) stdfs::create_directories(target.parent_path(), ec);
  // A name of our own: two processes writing the same file never share a temporary.
  const std::string tmp = temp_path_for(path);
  // O_EXCL makes the open fail on a name that already exists instead of writing into that file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t off = 0;
  while (off < contents.size()) {
    // One call may take fewer bytes than asked: if the first takes 4096 of 10000, off becomes 4096
    // and the next asks for the other 5904. Empty contents skip the loop and give an empty file.
    ssize_t n = ::write(fd, contents.data() + off, contents.size() - off);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    off += static_cast<size_t>(n);
  }
  bool ok = !g_sync_writes || ::fsync(fd) == 0;
  // close() stands on the left so that it runs after a failed flush too; the other way round the
  // descriptor would leak. Its own failure counts, as some file systems report a write error only
  // there.
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    errno = err;
    return false;
  }
  if (g_sync_writes) {
    // The rename itself reaches the disk only with its folder.
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new contents already stand under the target's name, so a folder that cannot be opened or
    // flushed does not turn the result into false.
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

bool move_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // An existing target (EEXIST) and other plain failures end here. Only EINVAL, the flag not
  // supported by the file system, and ENOSYS, the call not known to the kernel, go on to the hard
  // link.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // Folders that cannot rename without replacing: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

bool probe_writable(const std::string& dir, std::string& why) {
  std::error_code ec;
  if (stdfs::exists(dir, ec) && !stdfs::is_directory(dir, ec)) {
    why = "it is a file, not a folder";
    return false;
  }
  stdfs::create_directories(dir, ec);
  if (!stdfs::is_directory(dir, ec)) {
    why = ec ? ec.message() : "it cannot be created";
    return false;
  }
  // Carries a writer's stamp, so remove_stale_temps can clear a probe that a killed process left
  // in the folder.
  const std::string probe = temp_path_for((stdfs::path(dir) / ".write-check").string());
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // A save is a few kilobytes: a folder that cannot take one block cannot take a save.
  const std::string block(4096, ' ');
  bool ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  // A full disk may show only when the data is flushed, so a successful write() is not enough.
  ok = ok && ::fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  // The first reason is kept: a failed close is reported only when the steps before it went
  // through.
  if (::close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  ::unlink(probe.c_str());
  return ok;
}

void set_sync_writes(bool on) { g_sync_writes = on; }

bool remove_file(const std::string& path) {
  std::error_code ec;
  return stdfs::remove(path, ec);
}
// Replaces an existing file at `to`, unlike move_no_replace.
bool rename_file(const std::string& from, const std::string& to) {
  std::error_code ec;
  stdfs::rename(from, to, ec);
  return !ec;
}
// Holds the whole file in memory. A source that cannot be read ends the copy before the target is
// touched.
bool copy_file(const std::string& from, const std::string& to) {
  auto data = read_file(from);
  return data && write_file_atomic(to, *data);
}
bool make_dirs(const std::string& path) {
  std::error_code ec;
  stdfs::create_directories(path, ec);
  // create_directories also returns false for a folder that was already there, so the answer comes
  // from looking at the result.
  return is_dir(path);
}

// The file system gives names in no set order, so they are sorted, byte by byte: "slot10" comes
// before "slot2". A link to a folder counts as a folder, and a folder that cannot be opened gives
// an empty list.
static std::vector<std::string> list_entries(const std::string& dir, bool want_dirs) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = stdfs::directory_iterator(dir, ec); !ec && it != stdfs::directory_iterator();
       it.increment(ec)) {
    bool d = it->is_directory(ec);
    if (d == want_dirs) out.push_back(it->path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}
std::vector<std::string> list_files(const std::string& dir) { return list_entries(dir, false); }
std::vector<std::string> list_dirs(const std::string& dir) { return list_entries(dir, true); }

bool is_safe_asset_path(const std::string& asset_path) {
  std::string p = asset_path;
  if (starts_with(p, "res://")) p = p.substr(6);
  if (p.empty() || p[0] == '/' || p[0] == '\\' || p.find("://") != std::string::npos) return false;
  if (p.find('\0') != std::string::npos || p.find('\\') != std::string::npos) return false;
  // Compared part by part: "icons/../x" is refused, while a file named "a..b" passes.
  for (const auto& part : stdfs::path(p)) {
    if (part == "..") return false;
  }
  return true;
}

bool asset_exists(const std::string& asset_path) {
  if (!is_safe_asset_path(asset_path)) return false;
  std::error_code ec;
  return stdfs::is_regular_file(globalize(asset_path), ec);
}

std::vector<std::string> asset_list_files(const std::string& asset_dir) {
  if (!is_safe_asset_path(asset_dir)) return {};
  return list_files(globalize(asset_dir));
}

}  // namespace eng::fs
