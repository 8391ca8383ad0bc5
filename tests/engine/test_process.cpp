// Child processes: a tied child ends with its parent however the parent dies, and a program that
// cannot start is reported at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/process.h"
#include "support/temp_dir.h"

namespace {

// The test process adopts orphans, so it can see how a killed parent's child ended.
struct AdoptOrphans {
  AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// Forks a parent that starts `sleep` (tied or not), hands over the child's id and waits; then
// kills that parent the hard way and returns how the orphaned child ended.
int status_of_orphan(bool tied) {
  int ids[2];
  if (pipe(ids) != 0) return -1;
  const pid_t parent = fork();
  if (parent == 0) {
    close(ids[0]);
    eng::proc::SpawnSpec spec;
    spec.argv = {"/bin/sh", "-c", "exec sleep 2"};
    spec.die_with_parent = tied;
    std::string error;
    const pid_t child = eng::proc::spawn(spec, error);
    if (write(ids[1], &child, sizeof child) != sizeof child) _exit(1);
    pause();
    _exit(0);
  }
  close(ids[1]);
  pid_t child = -1;
  const bool got = read(ids[0], &child, sizeof child) == sizeof child;
  close(ids[0]);
  kill(parent, SIGKILL);
  int status = 0;
  waitpid(parent, &status, 0);
  if (!got || child <= 0) return -1;
  if (waitpid(child, &status, 0) != child) return -1;
  return status;
}

}  // namespace

TEST(Processes, ATiedChildEndsWithItsKilledParent) {
  AdoptOrphans adopt;
  const int tied = status_of_orphan(true);
  ASSERT_NE(tied, -1);
  EXPECT_TRUE(WIFSIGNALED(tied) && WTERMSIG(tied) == SIGKILL) << "status " << tied;
  // Without the tie the child plays on to its end: what a killed batch must never leave.
  const int loose = status_of_orphan(false);
  ASSERT_NE(loose, -1);
  EXPECT_TRUE(WIFEXITED(loose) && WEXITSTATUS(loose) == 0) << "status " << loose;
}

TEST(Processes, StreamsGoWhereAskedAndAFailedStartIsReported) {
  TempDir tmp;
  eng::proc::SpawnSpec spec;
  spec.argv = {"/bin/sh", "-c", "echo out; echo err >&2; read line || echo no-input"};
  spec.stdout_path = tmp.path() + "/out.txt";
  spec.stderr_path = tmp.path() + "/err.txt";
  spec.die_with_parent = true;
  std::string error;
  const pid_t pid = eng::proc::spawn(spec, error);
  ASSERT_GT(pid, 0) << error;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto text = [](const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(text(spec.stdout_path), "out\nno-input\n");
  EXPECT_EQ(text(spec.stderr_path), "err\n");

  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{tmp.path() + "/no-such-program"}, std::vector<std::string>{}}) {
    eng::proc::SpawnSpec bad;
    bad.argv = argv;
    std::string why;
    EXPECT_EQ(eng::proc::spawn(bad, why), -1);
    EXPECT_FALSE(why.empty());
  }
  // An output file that cannot be made stops the start too.
  eng::proc::SpawnSpec unwritable = spec;
  unwritable.stdout_path = tmp.path() + "/missing/out.txt";
  std::string why;
  EXPECT_EQ(eng::proc::spawn(unwritable, why), -1);
  EXPECT_NE(why.find("No such file"), std::string::npos) << why;
}
