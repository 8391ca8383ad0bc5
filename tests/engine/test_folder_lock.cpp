// The user-folder lock: one process at a time, the holder named to the others, and a folder
// free again when its holder dies without letting go.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/folder_lock.h"
#include "engine/platform/fs.h"
#include "support/temp_dir.h"

namespace fs = eng::fs;

namespace {

std::string lock_text(const std::string& dir) {
  std::ifstream in(dir + "/" + fs::LOCK_FILE);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What lock_folder answers in another process, as that process's exit code (the message it
// got must name `holder` when the folder is in use).
int lock_in_child(const std::string& dir, pid_t holder) {
  const pid_t child = fork();
  if (child == 0) {
    std::string message;
    const fs::FolderLock got = fs::lock_folder(dir, message);
    if (got == fs::FolderLock::IN_USE)
      _exit(message.find("process " + std::to_string(holder)) != std::string::npos ? 1 : 9);
    if (got != fs::FolderLock::TAKEN) _exit(2);
    fs::unlock_folder(dir);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(FolderLock, OneProcessHoldsAFolderAndTheOthersAreToldWho) {
  TempDir tmp;
  const std::string dir = tmp.path() + "/user";
  std::string message;
  ASSERT_EQ(fs::lock_folder(dir, message), fs::FolderLock::TAKEN) << message;
  EXPECT_TRUE(fs::holds_folder_lock(dir));
  EXPECT_EQ(lock_text(dir), std::to_string(getpid()) + "\n");
  EXPECT_EQ(fs::folder_lock_owner(dir), getpid());

  // Another process is refused and told our id; the same folder by another spelling too.
  EXPECT_EQ(lock_in_child(dir, getpid()), 1);
  EXPECT_EQ(lock_in_child(dir + "/", getpid()), 1);
  EXPECT_EQ(lock_text(dir), std::to_string(getpid()) + "\n") << "a refused process wrote the lock file";

  // Taken twice here, given back twice: the folder is free, and left as it was found.
  ASSERT_EQ(fs::lock_folder(dir, message), fs::FolderLock::TAKEN);
  fs::unlock_folder(dir);
  EXPECT_TRUE(fs::holds_folder_lock(dir));
  EXPECT_EQ(lock_in_child(dir, getpid()), 1);
  fs::unlock_folder(dir);
  EXPECT_FALSE(fs::holds_folder_lock(dir));
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(lock_in_child(dir, getpid()), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "letting go leaves no lock file";
}

TEST(FolderLock, AHolderThatDiesLeavesTheFolderFree) {
  TempDir tmp;
  const std::string dir = tmp.path();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    std::string message;
    const char ok = fs::lock_folder(dir, message) == fs::FolderLock::TAKEN ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(3);
    pause();  // killed below, never letting go itself
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  std::string message;
  EXPECT_EQ(fs::lock_folder(dir, message), fs::FolderLock::IN_USE);
  EXPECT_NE(message.find("process " + std::to_string(holder)), std::string::npos) << message;

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // Its lock file stays behind with its id, and locks nobody out.
  EXPECT_EQ(lock_text(dir), std::to_string(holder) + "\n");
  ASSERT_EQ(fs::lock_folder(dir, message), fs::FolderLock::TAKEN) << message;
  EXPECT_EQ(fs::folder_lock_owner(dir), getpid());
  fs::unlock_folder(dir);
  close(ready[0]);
  close(ready[1]);
}

TEST(FolderLock, AFolderThatCannotHoldALockIsUsedWithAWarning) {
  TempDir tmp;
  const std::string file = tmp.path() + "/not_a_folder";
  std::ofstream(file) << "x";
  std::string message;
  EXPECT_EQ(fs::lock_folder(file, message), fs::FolderLock::UNAVAILABLE);
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(fs::claim_folder(file));  // the save service then says the folder cannot be saved in
  EXPECT_FALSE(fs::holds_folder_lock(file));
}
