// The developer scenes' guards over the player's files when a scene is killed after taking its
// copy: whatever starts next (another scene's guard, or the game) puts the player's file back
// first, never copies over the guarded copy, and leaves no copy or journal behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/save_guards.h"
#include "devscenes/hud_preview.h"
#include "devscenes/sim_common.h"
#include "devscenes/verify_common.h"
#include "saves_fixture.h"

namespace {

const std::string PLAYER_META = R"({"version": 2, "essence": 4321, "unlocks": ["medieval_knight"]})";
const std::string PLAYER_SLOT = "the player's own slot-4 save";

std::string text_of(const std::string& path) {
  return eng::fs::read_file(path).value_or("<missing>");
}

// Runs `scene` in a child process that is killed (SIGKILL) as soon as it returns, so nothing
// after it, destructors included, gets to run.
void run_and_kill(const std::function<void()>& scene) {
  const pid_t pid = fork();
  if (pid == 0) {
    scene();
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

TEST_F(SavesTest, AKilledScenesGuardedFilesArePutBackBeforeAnythingElse) {
  struct Case {
    const char* name;
    bool player_had_meta;
    std::function<void()> killed_scene;  // guards, then writes what a batch would
    std::function<void()> next_start;
  };
  const std::string meta = SaveSystem::_meta_path();
  const std::string slot = SaveSystem::slot_path("campaign", 4);
  auto sim_meta_guard = [&](const char* backup) {
    auto* guard = new sim::FileGuard("[Sim]", meta, path(backup), "batch");  // never restored
    guard->backup_meta();
    ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 0})"));
  };
  auto another_sim = [&] {
    sim::FileGuard guard("[OtherSim]", meta, path("ir_bot_sim_meta_backup.json"), "batch");
    guard.backup_meta();
    ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 7})"));
    guard.restore_meta();
  };
  auto game_start = [] { SaveSystem::start(); };
  const std::vector<Case> table = {
      {"sim meta guard, then another sim", true,
       [&] { sim_meta_guard("campaign_sim_meta_backup.json"); }, another_sim},
      {"sim meta guard, then the same sim", true,
       [&] { sim_meta_guard("ir_bot_sim_meta_backup.json"); }, another_sim},
      {"sim meta guard, then the game", true,
       [&] { sim_meta_guard("campaign_sim_meta_backup.json"); }, game_start},
      {"slot guard, then another sim's slot guard", true,
       [&] {
         sim::CampaignSaveGuard guard;
         guard.backup("[Sim]", 4, "campaign_sim_meta_backup.json", "campaign_sim_slot4_backup.json",
                      "batch");
         new sim::CampaignSaveGuard(std::move(guard));  // never restored
         ASSERT_TRUE(eng::fs::write_file_atomic(slot, "the batch's run"));
         ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2})"));
       },
       [&] {
         sim::CampaignSaveGuard guard;
         guard.backup("[FinalWaveSim]", 4, "final_wave_sim_meta_backup.json",
                      "final_wave_sim_slot4_backup.json", "sweep");
         ASSERT_TRUE(eng::fs::write_file_atomic(slot, "another batch's run"));
         guard.restore();
       }},
      {"HUD preview's snapshot of every player file, then the game", true,
       [&] {
         auto* snapshot = new UserFileSnapshot;  // never restored
         snapshot->take(UserFileSnapshot::player_files());
         ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 1})"));
         ASSERT_TRUE(eng::fs::write_file_atomic(slot, "the preview's run"));
         ASSERT_TRUE(eng::fs::write_file_atomic(SaveSystem::slot_path("infinite", 0), "new"));
       },
       game_start},
      {"verify guard over no meta file, then the game", false,
       [&] {
         auto* guard = new verify::MetaFileGuard("[Verify]", "verify_meta_backup.json");
         guard->backup();
         ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 50})"));
       },
       [&] {
         SaveSystem::tidy_user_folder("[SaveSystem]");
       }},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SaveSystem::reset_for_tests();
    if (c.player_had_meta) {
      ASSERT_TRUE(eng::fs::write_file_atomic(meta, PLAYER_META));
    }
    ASSERT_TRUE(eng::fs::write_file_atomic(slot, PLAYER_SLOT));

    run_and_kill(c.killed_scene);
    ASSERT_NE(text_of(meta), PLAYER_META);  // the kill left the batch's meta in place
    infos_.clear();
    c.next_start();

    EXPECT_EQ(text_of(meta), c.player_had_meta ? PLAYER_META : "<missing>");
    EXPECT_EQ(text_of(slot), PLAYER_SLOT);
    EXPECT_FALSE(eng::fs::exists(SaveSystem::slot_path("infinite", 0)));
    EXPECT_TRUE(printed("A scene stopped early"));
    for (const std::string& name : eng::fs::list_files(dir_)) {
      EXPECT_EQ(name.find("backup"), std::string::npos) << name;
      EXPECT_NE(name, SaveGuards::JOURNAL_FILE);
    }
  }
}

TEST_F(SavesTest, ABackupAnOlderBuildLeftIsPutBackAndNeverOverwritten) {
  const std::string meta = SaveSystem::_meta_path();
  const std::string backup = path("campaign_sim_meta_backup.json");
  ASSERT_TRUE(eng::fs::write_file_atomic(backup, PLAYER_META));  // no journal entry for it
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 0})"));

  sim::FileGuard guard("[CampaignSim]", meta, backup, "batch");
  guard.backup_meta();
  EXPECT_EQ(text_of(meta), PLAYER_META);
  EXPECT_EQ(text_of(backup), PLAYER_META);
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 9})"));
  guard.restore_meta();
  EXPECT_EQ(text_of(meta), PLAYER_META);
  EXPECT_FALSE(eng::fs::exists(backup));
}

TEST_F(SavesTest, AGuardOfAnotherRunningSceneIsLeftAlone) {
  // Two scenes in one folder: the live one's copy is its own to put back.
  const std::string meta = SaveSystem::_meta_path();
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, PLAYER_META));
  sim::FileGuard live("[IRSim]", meta, path("ir_bot_sim_meta_backup.json"), "batch");
  live.backup_meta();
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 3})"));

  SaveSystem::tidy_user_folder("[SaveSystem]");
  EXPECT_EQ(text_of(meta), R"({"version": 2, "essence": 3})");
  live.restore_meta();
  EXPECT_EQ(text_of(meta), PLAYER_META);
}

TEST_F(SavesTest, AnEmptySlotGuardedByABatchIsEmptyAgainAfterIt) {
  const std::string slot = SaveSystem::slot_path("infinite", 4);
  sim::SlotGuards guards;
  guards.backup("[IRSim]", {"infinite", "squad_run"}, 4, "ir_bot_sim", "batch");
  ASSERT_TRUE(eng::fs::write_file_atomic(slot, "the batch's run"));
  guards.restore();
  EXPECT_FALSE(eng::fs::exists(slot));
  EXPECT_TRUE(eng::fs::list_files(dir_).empty());
}
