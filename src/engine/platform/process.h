// Starting child processes of this program. A child can be tied to its parent: the kernel ends
// it the moment the parent dies, however the parent dies, so no helper process has to learn the
// child's id in time to clean up after a kill.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace eng::proc {

struct SpawnSpec {
  std::vector<std::string> argv;  // argv[0] is the program's path (no search of PATH)
  std::string stdin_path = "/dev/null";
  std::string stdout_path;  // empty: the parent's stream
  std::string stderr_path;  // empty: the parent's stream
  // SIGKILL when the parent dies. The kernel ties it to the thread that spawns: spawn from a
  // thread that lives as long as the child should.
  bool die_with_parent = false;
};

// Starts the program; its process id, or -1 with `error` set (the child's exec failure included:
// a program that cannot start is reported here, not as an exit code later).
pid_t spawn(const SpawnSpec& spec, std::string& error);

}  // namespace eng::proc
