// The user-folder lock: flock() on a file in the folder. flock belongs to the open file, so the
// lock goes with the last descriptor of it, which the kernel closes when the process dies; the
// descriptor is close-on-exec, so no child process (a job, a shell) keeps a folder locked after
// its parent is gone.
#include "engine/platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/core/log.h"

namespace eng::fs {
namespace {
namespace stdfs = std::filesystem;

struct HeldLock {
  int fd = -1;
  int count = 0;
  pid_t taker = 0;  // a forked child inherits the table, never the right to remove the file
  std::string path;
};

// Held locks by folder. A clean exit removes their files, so a folder is left as found.
struct HeldLocks {
  std::map<std::string, HeldLock> by_dir;
  ~HeldLocks() {
    for (auto& [dir, lock] : by_dir) release(lock);
  }
  static void release(HeldLock& lock) {
    if (lock.fd < 0) return;
    if (lock.taker == ::getpid()) {
      // Only while it is still the very file we lock: removing it first, then closing, means
      // anyone who locks the old file afterwards sees it is no longer the folder's lock file.
      struct stat mine {}, there {};
      if (::fstat(lock.fd, &mine) == 0 && ::stat(lock.path.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
          mine.st_ino == there.st_ino)
        ::unlink(lock.path.c_str());
    }
    ::close(lock.fd);
    lock.fd = -1;
  }
};

HeldLocks& held() {
  static HeldLocks h;
  return h;
}

std::string key_of(const std::string& dir) {
  std::error_code ec;
  stdfs::path p = stdfs::weakly_canonical(stdfs::absolute(dir, ec), ec);
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

long read_pid(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  const char* end = buf + n;
  auto [p, ec] = std::from_chars(buf, end, pid);
  return ec == std::errc() && pid > 0 ? pid : 0;
}

bool same_file(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FolderLock lock_folder(const std::string& dir, std::string& message) {
  message.clear();
  std::error_code ec;
  stdfs::create_directories(dir, ec);
  if (!stdfs::is_directory(dir, ec)) {
    message = strprintf("%s is not a folder that can be made", dir.c_str());
    return FolderLock::UNAVAILABLE;
  }
  const std::string key = key_of(dir);
  auto it = held().by_dir.find(key);
  if (it != held().by_dir.end() && it->second.fd >= 0 && it->second.taker == ::getpid()) {
    ++it->second.count;
    return FolderLock::TAKEN;
  }
  const std::string path = (stdfs::path(key) / LOCK_FILE).string();
  // A holder that leaves removes the file; one that locked it just then tries the new file.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder that cannot be written can still be locked through a lock file already there.
    if (fd < 0 && errno != ELOOP) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      message = strprintf("cannot open %s (%s)", path.c_str(), std::strerror(errno));
      return FolderLock::UNAVAILABLE;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      const long owner = err == EWOULDBLOCK ? read_pid(fd) : 0;
      ::close(fd);
      if (err != EWOULDBLOCK) {
        message = strprintf("cannot lock %s (%s)", path.c_str(), std::strerror(err));
        return FolderLock::UNAVAILABLE;
      }
      const std::string who = owner > 0 ? strprintf("process %ld", owner) : std::string("another process");
      message = strprintf("the user folder %s is in use by %s (another copy of the game, a simulation or a "
                          "preview) -- close that one first or give this one another --user-dir; nothing "
                          "was changed",
                          key.c_str(), who.c_str());
      return FolderLock::IN_USE;
    }
    if (!same_file(fd, path)) {
      ::close(fd);
      continue;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
      // Read-only or full: the lock holds all the same, only its owner cannot be named.
    }
    held().by_dir[key] = HeldLock{fd, 1, ::getpid(), path};
    return FolderLock::TAKEN;
  }
  message = strprintf("cannot lock %s (it keeps being replaced)", path.c_str());
  return FolderLock::UNAVAILABLE;
}

bool claim_folder(const std::string& dir) {
  std::string message;
  switch (lock_folder(dir, message)) {
    case FolderLock::TAKEN: break;
    case FolderLock::IN_USE: log_error("riftsquad: %s", message.c_str()); return false;
    case FolderLock::UNAVAILABLE:
      log_warning("Files: no lock on %s (%s) -- another copy of the game could write there meanwhile",
                  dir.c_str(), message.c_str());
      break;
  }
  // The folder is ours now: the log of this run goes there (the first folder claimed keeps it).
  if (!log_file_open()) open_log_file((stdfs::path(dir) / LOG_FILE_NAME).string());
  return true;
}

void unlock_folder(const std::string& dir) {
  auto it = held().by_dir.find(key_of(dir));
  if (it == held().by_dir.end()) return;
  if (--it->second.count > 0) return;
  HeldLocks::release(it->second);
  held().by_dir.erase(it);
}

bool holds_folder_lock(const std::string& dir) {
  auto it = held().by_dir.find(key_of(dir));
  return it != held().by_dir.end() && it->second.fd >= 0 && it->second.taker == ::getpid();
}

long folder_lock_owner(const std::string& dir) {
  const std::string path = (stdfs::path(key_of(dir)) / LOCK_FILE).string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  const long pid = read_pid(fd);
  ::close(fd);
  return pid;
}

}  // namespace eng::fs
