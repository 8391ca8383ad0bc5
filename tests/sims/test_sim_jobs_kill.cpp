// A batch over child processes that is killed mid-way: its children end with it and the jobs
// folder (with its copies of the player's files) goes too, and the next start puts the guarded
// meta file back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <thread>

#include "sims/sim_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Processes whose command line names `needle` (the children carry their folder in it).
int processes_naming(const std::string& needle) {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (read_text(e.path() / "cmdline").find(needle) != std::string::npos) ++n;
  }
  return n;
}

// Polls `done` for up to a minute: long enough for any loaded machine, and the usual case
// takes a fraction of a second.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

}  // namespace

TEST(SimJobs, AKilledBatchTakesItsChildrenAndTheirFoldersWithIt) {
  TempDir tmp;
  const fs::path user = fs::path(tmp.path()) / "user";
  const fs::path jobs_tmp = fs::path(tmp.path()) / "tmp";
  fs::create_directories(user);
  fs::create_directories(jobs_tmp);
  // A record that earns nothing at the game's start, so its start leaves it byte for byte.
  const std::string player_meta = R"({"version": 2, "essence": 12, "unlocks": ["medieval_knight"]})";
  write_text(user / "meta.json", player_meta);

  std::vector<std::string> args = {RIFTSQUAD_BIN, "--headless", "--fixed-fps=60",
                                   "--scene=IRSimulation", "--user-dir=" + user.string(), "--",
                                   "--runs=40", "--tiers=0,1,2", "--modes=ascension", "--jobs=3"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s = {"TMPDIR=" + jobs_tmp.string()};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) env_s.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t batch = -1;
  ASSERT_EQ(posix_spawn(&batch, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);

  // Wait until all three children play, then kill the batch the hard way.
  const std::string needle = jobs_tmp.string() + "/";
  ASSERT_TRUE(eventually([&] { return processes_naming(needle) >= 3; }));
  ASSERT_EQ(kill(batch, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(batch, &status, 0), batch);

  EXPECT_TRUE(eventually([&] { return processes_naming(needle) == 0; })) << "children outlive the batch";
  EXPECT_TRUE(eventually([&] { return fs::is_empty(jobs_tmp); })) << "the jobs folder is left behind";

  // The guarded meta file is the player's again after the game's next start.
  const int rc = std::system(("'" + std::string(RIFTSQUAD_BIN) + "' --headless --fixed-fps=60 " +
                              "--quit-after=0.2 '--user-dir=" + user.string() + "' > /dev/null 2>&1")
                                 .c_str());
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read_text(user / "meta.json"), player_meta);
  for (const auto& e : fs::directory_iterator(user))
    EXPECT_EQ(e.path().filename().string().find("backup"), std::string::npos) << e.path();
}
