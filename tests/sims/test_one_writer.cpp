// One writer per user folder: a second game, simulation, preview or tool on a folder another
// process holds says which process that is, exits non-zero and changes nothing; a developer
// session plays beside the game, in its own folder, but not beside another session.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "engine/platform/folder_lock.h"
#include "sims/sim_process.h"
#include "support/player_files.h"
#include "support/temp_dir.h"

namespace {

// Holds a folder for the test as a running copy of the game would.
class HeldFolder {
 public:
  explicit HeldFolder(std::string dir) : _dir(std::move(dir)) {
    std::string message;
    _held = eng::fs::lock_folder(_dir, message) == eng::fs::FolderLock::TAKEN;
  }
  ~HeldFolder() {
    if (_held) eng::fs::unlock_folder(_dir);
  }
  bool held() const { return _held; }

 private:
  std::string _dir;
  bool _held = false;
};

const std::string HOLDER = "is in use by process " + std::to_string(getpid());

}  // namespace

TEST(OneWriter, ASecondProgramOnAFolderInUseSaysWhoHoldsItAndTouchesNothing) {
  struct Case {
    const char* name;
    const char* scene;
    const char* user_args;
    const char* engine_args;
  } cases[] = {
      {"the game", "", "", "--quit-after=1"},
      {"a campaign simulation", "CampaignSimulation", "--runs=1", ""},
      {"a preview", "HudPreview", "--seconds=1", ""},
      {"a save tool", "DevInjectEssenceBump", "", "--quit-after=1"},
  };
  TempDir user;
  seed_player_files(user.path());
  HeldFolder game(user.path());
  ASSERT_TRUE(game.held());
  const auto before = files_in(user.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SceneRun r = run_scene(c.scene, user.path(), c.user_args, c.engine_args);
    EXPECT_EQ(r.exit_code, eng::fs::FOLDER_IN_USE_EXIT_CODE) << r.output;
    EXPECT_TRUE(r.has(HOLDER)) << r.output;
    EXPECT_EQ(files_in(user.path()), before) << r.output;
  }
}

TEST(OneWriter, ADeveloperSessionPlaysBesideTheGameButNotBesideAnotherSession) {
  TempDir user;
  seed_player_files(user.path());
  const std::string session = user.path() + "/dev_session";
  {
    HeldFolder game(user.path());
    ASSERT_TRUE(game.held());
    const SceneRun r = run_scene("", user.path(), "--dev-skip-story", "--quit-after=0.5");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(r.has("playing in " + session)) << r.output;
  }
  HeldFolder first_session(session);
  ASSERT_TRUE(first_session.held());
  const auto before = files_in(user.path());
  const SceneRun second = run_scene("", user.path(), "--dev-skip-story", "--quit-after=0.5");
  EXPECT_EQ(second.exit_code, eng::fs::FOLDER_IN_USE_EXIT_CODE) << second.output;
  EXPECT_TRUE(second.has(session + " " + HOLDER)) << second.output;
  EXPECT_EQ(files_in(user.path()), before) << second.output;
}
