#include "engine/platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace eng::proc {

namespace {

// Between fork and exec only async-signal-safe calls: the child reports a failure through the
// pipe as one errno value and leaves.
[[noreturn]] void fail_in_child(int report_fd, int err) {
  ssize_t n;
  do {
    n = ::write(report_fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::_exit(127);
}

void redirect_in_child(int report_fd, const char* path, int target, int flags) {
  if (!path) return;
  const int fd = ::open(path, flags, 0644);
  if (fd < 0) fail_in_child(report_fd, errno);
  if (fd != target) {
    if (::dup2(fd, target) < 0) fail_in_child(report_fd, errno);
    ::close(fd);
  }
}

}  // namespace

pid_t spawn(const SpawnSpec& spec, std::string& error) {
  if (spec.argv.empty()) {
    error = "no program to start";
    return -1;
  }
  // Everything the child needs is built before the fork: it may not allocate.
  std::vector<std::string> args = spec.argv;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* in = spec.stdin_path.empty() ? nullptr : spec.stdin_path.c_str();
  const char* out = spec.stdout_path.empty() ? nullptr : spec.stdout_path.c_str();
  const char* err = spec.stderr_path.empty() ? nullptr : spec.stderr_path.c_str();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = std::string("cannot start a process: ") + std::strerror(errno);
    return -1;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    error = std::string("cannot start a process: ") + std::strerror(e);
    return -1;
  }
  if (pid == 0) {
    ::close(report[0]);
    if (spec.die_with_parent) {
      if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail_in_child(report[1], errno);
      // The parent may have died before the request took hold: then nobody would send it.
      if (::getppid() != parent) ::_exit(127);
    }
    redirect_in_child(report[1], in, STDIN_FILENO, O_RDONLY);
    redirect_in_child(report[1], out, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    redirect_in_child(report[1], err, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    ::execve(argv[0], argv.data(), environ);
    fail_in_child(report[1], errno);
  }

  ::close(report[1]);
  int child_errno = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n > 0) {
    // The exec did not happen: collect the child so it leaves no zombie.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    error = "cannot start " + spec.argv[0] + ": " + std::strerror(child_errno);
    return -1;
  }
  return pid;
}

}  // namespace eng::proc
