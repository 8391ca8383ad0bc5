// The scenes as the developer starts them: the game binary on a scene, headless on the frame
// clock, each in its own user folder holding a meta file of its own. Short batches that must
// finish, write their report and put the meta file back exactly as it was.
#include <gtest/gtest.h>

#include "runsims_fixture.h"

namespace {

using runsims::contains;
using runsims::read_text;
using runsims::split_lines;

class SceneRuns : public runsims::UserFolderTest {
 protected:
  void SetUp() override {
    UserFolderTest::SetUp();
    MetaProgress m;
    m.essence = 4242;
    m.tutorial_complete = true;
    m.unlocked_talents["vigor"] = 1;
    ASSERT_TRUE(SaveSystem::save_meta(m));
    meta_path_ = SaveSystem::_meta_path();
    meta_before_ = read_text(meta_path_);
    ASSERT_FALSE(meta_before_.empty());
  }
  std::string user(const std::string& name) const { return eng::fs::user_path(name); }
  void expect_meta_restored(const std::string& backup_name) const {
    EXPECT_EQ(read_text(meta_path_), meta_before_);
    EXPECT_FALSE(eng::fs::exists(user(backup_name)));
  }

  std::string meta_path_;
  std::string meta_before_;
};

TEST_F(SceneRuns, IRSimulationShortBatchSerialAndParallel) {
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "parallel" : "serial");
    // Slot 4 of each mode is the batch's: it holds what the mode's last run left there (a
    // capped run's last shop, or nothing after a wipe). The player's other slots stay as they are.
    const std::string own_slot = SaveSystem::slot_path("infinite", 0);
    ASSERT_TRUE(eng::fs::write_file_atomic(own_slot, "player's infinite run"));
    for (const char* mode : {"infinite", "squad_run"})
      ASSERT_TRUE(eng::fs::write_file_atomic(SaveSystem::slot_path(mode, 4), "player's slot-4 run"));
    std::vector<std::string> args = {"--runs=1", "--tiers=0", "--modes=ascension,squad_run",
                                     "--max-waves=3"};
    if (parallel) args.push_back("--jobs=2");
    eng::fs::remove_file(user("ir_bot_sim_results.txt"));
    const runsims::SceneRun r = runsims::run_scene("IRSimulation", tmp_.path(), args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(contains(r.output, "[IRSim] ALL DONE. 2 runs complete.")) << r.output;
    EXPECT_TRUE(contains(r.output, "[IRSim] Backed up "));
    expect_meta_restored("ir_bot_sim_meta_backup.json");

    const std::vector<std::string> rep = split_lines(read_text(user("ir_bot_sim_results.txt")));
    ASSERT_GE(rep.size(), 10u);
    EXPECT_EQ(rep[0], "=== IR BOT SIMULATION RESULTS ===");
    EXPECT_EQ(rep[1].rfind("Date: ", 0), 0u);
    EXPECT_EQ(rep[1].size(), 6u + 19u);
    EXPECT_EQ(rep[2], "Total runs: 2");
    EXPECT_EQ(rep[4], "Tiers simulated: [0]");
    size_t detail = 0;
    while (detail < rep.size() && rep[detail] != "-- PER-RUN DETAIL --") ++detail;
    ASSERT_EQ(detail + 4, rep.size());
    EXPECT_EQ(rep[detail + 2].rfind("1    ascension  0     on       W", 0), 0u) << rep[detail + 2];
    EXPECT_EQ(rep[detail + 3].rfind("2    squad_run  0     on       W", 0), 0u) << rep[detail + 3];

    EXPECT_EQ(read_text(own_slot), "player's infinite run");
    for (const char* mode : {"infinite", "squad_run"}) {
      const std::string slot = read_text(SaveSystem::slot_path(mode, 4));
      EXPECT_NE(slot, "player's slot-4 run") << mode;
      if (!slot.empty()) EXPECT_TRUE(contains(slot, "\"current_wave\"")) << mode << ": " << slot;
    }
  }
}

TEST_F(SceneRuns, IRSimulationHelpPlaysNothing) {
  const runsims::SceneRun r = runsims::run_scene("IRSimulation", tmp_.path(), {"--runs=3", "--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(contains(r.output, "--compare-talents"));
  EXPECT_FALSE(contains(r.output, "[IRSim] Run 1/"));
  EXPECT_FALSE(eng::fs::exists(user("ir_bot_sim_results.txt")));
  expect_meta_restored("ir_bot_sim_meta_backup.json");
}

TEST_F(SceneRuns, ReportScenes) {
  const runsims::SceneRun curve = runsims::run_scene("IRDifficultyCurve", tmp_.path(), {});
  EXPECT_EQ(curve.exit_code, 0);
  EXPECT_TRUE(contains(curve.output, "\n  30 |      2.30 |     5.31 |     64 ||       16 ")) << curve.output;
  EXPECT_EQ(read_text(meta_path_), meta_before_);

  const runsims::SceneRun prog =
      runsims::run_scene("IRProgressionSim", tmp_.path(), {"--fresh", "--runs=3", "--min-wave=30"});
  EXPECT_EQ(prog.exit_code, 0) << prog.output;
  EXPECT_TRUE(contains(prog.output, "    Highest Ascension: T2 "));
  SaveSystem::reset_for_tests();
  MetaProgressRef m = SaveSystem::ensure_meta();
  EXPECT_EQ(m->essence, 75 + 45 + 45);
  EXPECT_EQ(m->total_essence_earned, 165);
  EXPECT_EQ(m->run_count, 3);
  EXPECT_EQ(m->highest_wave_reached, 30);
  EXPECT_EQ(m->highest_ascension_cleared, 2);
  EXPECT_TRUE(m->unlocked_talents.empty());  // --fresh wiped the talent
}

TEST_F(SceneRuns, GauntletSimulationsFinishAndRestoreTheMeta) {
  // The batch's runs play in slot 4 of the gauntlet: it holds what the last one left there.
  ASSERT_TRUE(eng::fs::write_file_atomic(SaveSystem::slot_path("boss_gauntlet", 4), "player's gauntlet run"));
  const runsims::SceneRun bg = runsims::run_scene("BossGauntletSim", tmp_.path(), {"--reps=2", "--jobs=2"});
  EXPECT_TRUE(contains(bg.output, "[BossGauntletSim] Done: ")) << bg.output;
  EXPECT_TRUE(contains(bg.output, "[BossGauntletSim] rep 2/2 "));
  // Only a repetition whose waves started out of order fails the batch.
  EXPECT_EQ(bg.exit_code, contains(bg.output, ", 0 wave-order mismatches") ? 0 : 1);
  expect_meta_restored("boss_gauntlet_sim_meta_backup.json");
  EXPECT_NE(read_text(SaveSystem::slot_path("boss_gauntlet", 4)), "player's gauntlet run");

  const runsims::SceneRun r2 = runsims::run_scene("BossGauntletRank2Sim", tmp_.path(), {"--reps=1", "--pair-waves="});
  EXPECT_EQ(r2.exit_code, 0) << r2.output;
  EXPECT_TRUE(contains(r2.output, "[Rank2Sim] pair_boss=medieval_dark_lord trim=0.75 on waves=[] reps=1"));
  EXPECT_TRUE(contains(r2.output, "[Rank2Sim] DONE pair_boss=medieval_dark_lord trim=0.75 -- victory "));
  expect_meta_restored("rank2_sim_meta_backup.json");

  const runsims::SceneRun nec = runsims::run_scene("BossGauntletNecromancerSim", tmp_.path(), {});
  const bool done = contains(nec.output, "[NecroSim] === DONE (");
  const bool timed_out = contains(nec.output, "[NecroSim] TIMEOUT after 120000ms at wave ");
  EXPECT_NE(done, timed_out) << nec.output;
  EXPECT_EQ(nec.exit_code, done ? 0 : 1);
  if (done) {
    EXPECT_TRUE(contains(nec.output, "[NecroSim] Shop investment: 0 chip upgrades bought, "));
  }
  expect_meta_restored("necro_sim_meta_backup.json");
}

}  // namespace
