// The verification scenes run as the developer runs them: the real program, headless on the
// virtual clock, each in a fresh user folder. Checks each scene's verdict and exit code, that
// every printed expectation is met, and that the player's meta file comes out as it went in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "support/scene_expectations.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;

namespace {

// The expected location of the stored record, built from SaveSystem::META_FILE so that the checks
// below follow the name the game itself uses. The byte comparison and the fresh-folder check both
// go through here.
std::string meta_path(const std::string& dir) { return (stdfs::path(dir) / SaveSystem::META_FILE).string(); }

// One row of the scene table. Each must_print text has to turn up in the output, and tag has to
// start the lines the scene prints. The expectation count is compared exactly, so the default of 0
// states that the scene prints none, not that the number is left open.
struct SceneCase {
  const char* scene;
  const char* tag;
  int exit_code;
  std::vector<std::string> must_print;
  int expectations = 0;  // "(expect ...)" values the scene prints and the test compares
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct instead of the scene's name.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class VerifyScene : public ::testing::TestWithParam<SceneCase> {};

// The scene runs once and the checks after it are all non-fatal, so a single run reports the wrong
// exit code, the missing texts and the unmet values together.
TEST_P(VerifyScene, PassesWithItsVerdictAndMeetsEveryExpectation) {
  const SceneCase& c = GetParam();
  TempDir dir;
  SceneRun r = run_scene(c.scene, dir.path());
  EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
  for (const std::string& text : c.must_print) EXPECT_TRUE(r.has(text)) << "missing: " << text << "\n" << r.output;
  // A scene could print a failed check and still exit with the expected code, so the text is
  // searched as well. "PASS=false" needs its own search because it does not contain "FAIL".
  EXPECT_FALSE(r.has("FAIL")) << r.output;
  EXPECT_FALSE(r.has("PASS=false")) << r.output;
  int checked = 0;
  for (const std::string& line : unmet_expectations(r.lines, &checked)) ADD_FAILURE() << "unmet: " << line;
  // Guards against expectations that vanish. If HoldGroundAnchorDriftVerifySim stopped printing
  // its one value, the loop above would find nothing unmet, but checked would be 0 against 1 here.
  EXPECT_EQ(checked, c.expectations) << r.output;
  // Findings only under the scene's own tag (the services' start-up lines aside).
  for (const std::string& line : r.lines) {
    // rfind with position 0 can match at the start of the line and nowhere else, which makes it a
    // prefix test. A line that merely mentions "[Audio]" further in is not skipped.
    if (line.rfind("[Audio]", 0) == 0 || line.rfind("[SaveSystem]", 0) == 0 || is_folder_line(line)) continue;
    // Gives 0 when the line starts with the tag and npos otherwise, so an empty line fails too.
    EXPECT_EQ(line.rfind(c.tag, 0), 0u) << line;
  }
}

// Closing lines of two kinds of scene. DONE says that the scene reached its end, not that it
// passed, so the rows using it also rely on PASS=true texts or on an expectation count.
const std::string RESULT_PASS = "=== RESULT: PASS ===";
const std::string DONE = "=== DONE ===";

// Rows without a last number expect no "(expect ...)" values. The printed numbers carry the rule
// being checked: in HarvesterSim damage goes from 26.0 to 35.1, a factor of 1.35, and stays at
// 35.1 on the next step, where a compounding buff would give about 47.4. The scene name becomes
// part of the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, VerifyScene,
    ::testing::Values(
        SceneCase{"HarvesterSim", "[Harvester Sim]", 0,
                  {"HARVEST: weak_closer=true strong_farther=true -- PASS",
                   "SECOND_WIND: dmg 26.0->35.1->35.1", "buffed=true no_compound=true -- PASS",
                   "UNLOCK: granted_early=false granted_after_clear=true -- PASS", RESULT_PASS}},
        SceneCase{"HoldGroundAnchorDriftVerifySim", "[HoldGroundAnchorDriftVerify]", 0,
                  {"anchor after first eval: (1000.0, 500.0)", "anchor after shove: (1080.0, 500.0)",
                   "PASS=true", DONE}, 1},
        SceneCase{"KnockbackAnchorVerifySim", "[KnockbackAnchorVerify]", 0,
                  {"rift_anchor", "PASS=true (anchor never moved",
                   "knockback_velocity=(0.0, -2000.0)", "PASS=true (normal enemy still gets knocked back)", DONE}, 1},
        SceneCase{"ParryVerifySim", "[ParryVerify]", 0, {"cooldown=3.00", RESULT_PASS}, 4},
        SceneCase{"TargetPriorityFixSim", "[TargetPriority Sim]", 0,
                  {"PREFER_REAL_UNITS: picked=", "NO_SUMMONER_NO_PENALTY: mult=1.000",
                   "mult_vs_wrong=0.850 (penalty=true) mult_vs_right=1.250 (bonus=true) -- PASS", RESULT_PASS}},
        SceneCase{"TeleportKnockbackSim", "[TP-KB Sim]", 0,
                  {"TELEPORT fire #2", "=== RESULTS ===", "Knockback: dummy spawn=(760.0, 300.0)",
                   "(cooldown=6.0s)", "Teleport: -- PASS"}},
        SceneCase{"AchievementFixesVerifySim", "[AchievementFixesVerify]", 0,
                  {"anchors_broken_this_wave before reset: 2", DONE}, 8},
        SceneCase{"AchievementFlawlessSim", "[AchievementFlawlessSim]", 0,
                  {"ids_after=[gauntlet_conqueror]", RESULT_PASS}},
        SceneCase{"GauntletFlawlessIntegrationSim", "[GauntletFlawlessIntegrationSim]", 0,
                  {"NO-DEATH victory: cleared=true conqueror=true flawless=true -- PASS",
                   "WITH-DEATH victory: cleared=true conqueror=true flawless=false", RESULT_PASS}},
        SceneCase{"GlassCannonAchievementVerifySim", "[GlassCannonVerify]", 0,
                  {"found glass_cannon chip=Glass Cannon", DONE}, 3},
        SceneCase{"RiderGateVerifySim", "[RiderGateVerify]", 0,
                  {"xeno_rider def found=true", DONE}, 5}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.scene); });

// Writes a meta record into a user folder the way the game stores it.
void store_meta(const std::string& dir, const MetaProgress& meta) {
  eng::set_log_quiet(true);
  // The folder has to be set before the save, since it decides where the record lands. SaveSystem
  // is reset before and after, so that one test's record does not carry over into the next.
  eng::fs::set_user_dir(dir);
  SaveSystem::reset_for_tests();
  // ASSERT needs a function returning void, and a failure here leaves this helper, not the calling
  // test.
  ASSERT_TRUE(SaveSystem::save_meta(meta));
  SaveSystem::reset_for_tests();
  eng::set_log_quiet(false);
}

// Holds 13 unlocks, the number the scene asks for in "unlocks.size()=0 (expect 13)" below. Adding
// or removing one here breaks that match. Two squad members, prehistoric_barbarian and
// prehistoric_shaman, are deliberately absent from the unlocks list.
MetaProgress prepared_developer_state() {
  MetaProgress m;
  m.tutorial_complete = true;
  m.unlocks = {"medieval_knight", "medieval_mage", "undead_archer", "undead_wizard", "modern_slayer",
               "modern_riot_shield", "modern_marksman", "gauntlet_harvester", "xeno_beamer", "xeno_assassin",
               "xeno_splitter", "xeno_frost_mage", "xeno_hex_weaver"};
  m.essence = 3;
  m.highest_wave_reached = 1;
  for (const char* id : {"prehistoric_barbarian", "medieval_knight", "undead_wizard", "modern_marksman",
                         "prehistoric_shaman"})
    m.best_squad_run_squad.emplace_back(id);
  return m;
}

TEST(MetaSaveVerify, APreparedRecordMeetsEveryExpectationAndAFreshOneIsReportedNotFailed) {
  TempDir prepared;
  store_meta(prepared.path(), prepared_developer_state());
  SceneRun ok = run_scene("MetaSaveVerifySim", prepared.path());
  EXPECT_EQ(ok.exit_code, 0) << ok.output;
  EXPECT_TRUE(ok.has("all player-eligible units available=true")) << ok.output;
  EXPECT_FALSE(ok.has("STILL LOCKED")) << ok.output;
  int checked = 0;
  for (const std::string& line : unmet_expectations(ok.lines, &checked)) ADD_FAILURE() << "unmet: " << line;
  // A lower bound, unlike the exact counts in the table: it makes sure the loop above had values
  // to compare.
  EXPECT_GE(checked, 5);
  EXPECT_TRUE(ok.has(DONE));

  // A fresh folder: a record is created, the gaps are listed, the scene still ends normally.
  TempDir fresh;
  // unmet_expectations is not applied to this run, because unmet values such as 0 against 13 are
  // the correct report for an empty record.
  SceneRun report = run_scene("MetaSaveVerifySim", fresh.path());
  EXPECT_EQ(report.exit_code, 0) << report.output;
  EXPECT_TRUE(report.has("STILL LOCKED: medieval_knight")) << report.output;
  EXPECT_TRUE(report.has("unlocks.size()=0 (expect 13)")) << report.output;
  // The folder started empty, so the file can only come from the run.
  EXPECT_TRUE(stdfs::exists(meta_path(fresh.path())));
}

TEST(RiderGateVerify, ALeftoverRiderUnlockStillKeepsItOutOfThePool) {
  TempDir dir;
  MetaProgress m;
  m.unlocks = {"xeno_rider"};
  store_meta(dir.path(), m);
  SceneRun r = run_scene("RiderGateVerifySim", dir.path());
  EXPECT_EQ(r.exit_code, 0);
  // Shows that the stored unlock was really read. Without this line, a closed gate could just mean
  // that the record never reached the scene.
  EXPECT_TRUE(r.has("real save has_unlock(xeno_rider)=true")) << r.output;
  EXPECT_TRUE(r.has("pool-gate (player_eligible AND available)=false")) << r.output;
  EXPECT_FALSE(r.has("LEAK")) << r.output;
}

// The scenes whose grants store a record must give the player's file back byte for byte, and
// remove a file they created where the player had none.
class MetaProtection : public ::testing::TestWithParam<const char*> {};

TEST_P(MetaProtection, AnExistingMetaFileIsUnchangedAndNoneIsLeftWhereNoneWas) {
  TempDir with;
  MetaProgress m;
  // Values that differ from a default record, so a scene that wrote a fresh one back would change
  // the bytes.
  m.essence = 77;
  m.steam_achievements_unlocked = {"first_blood"};
  store_meta(with.path(), m);
  // Has to be read after the store and before the run, as it is the reference for the comparison.
  const std::string before = read_text(meta_path(with.path()));
  SceneRun r = run_scene(GetParam(), with.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(read_text(meta_path(with.path())), before);
  // Apart from the run log, the meta file is the one entry allowed, so a backup or temporary copy
  // left beside it fails as well.
  for (const auto& e : stdfs::directory_iterator(with.path()))
    if (!is_run_log(e.path().filename()))
      EXPECT_EQ(e.path().filename().string(), SaveSystem::META_FILE) << "left behind: " << e.path();

  // The opposite start: with no file to put back, restoring means deleting what the run created.
  TempDir without;
  SceneRun r2 = run_scene(GetParam(), without.path());
  EXPECT_EQ(r2.exit_code, 0) << r2.output;
  EXPECT_TRUE(holds_only_the_log(without.path())) << "the scene left files in an empty user folder";
}

// Shared by the two suites below, whose parameters are plain scene names. The result must be
// unique within a suite and a valid test name.
std::string scene_name(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Scenes, MetaProtection,
                         ::testing::Values("GauntletFlawlessIntegrationSim", "AchievementFlawlessSim",
                                           "HarvesterSim", "TeleportKnockbackSim", "ParryVerifySim"),
                         scene_name);

// --help prints the usage and quits before anything runs: no findings, no files.
class VerifyHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(VerifyHelp, PrintsUsageAndDoesNothingElse) {
  TempDir dir;
  SceneRun r = run_scene(GetParam(), dir.path(), "--help");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("Usage: riftsquad --headless --scene=" + std::string(GetParam()))) << r.output;
  // The result and done banners both contain "===", so its absence shows that the scene did not go
  // on to report.
  EXPECT_FALSE(r.has("===")) << r.output;
  EXPECT_TRUE(holds_only_the_log(dir.path()));
}

// The eleven scenes of the first table plus MetaSaveVerifySim, which has its own test above. A new
// scene has to be added here by hand.
INSTANTIATE_TEST_SUITE_P(Scenes, VerifyHelp,
                         ::testing::Values("HarvesterSim", "HoldGroundAnchorDriftVerifySim",
                                           "KnockbackAnchorVerifySim", "ParryVerifySim",
                                           "TargetPriorityFixSim", "TeleportKnockbackSim",
                                           "AchievementFixesVerifySim", "AchievementFlawlessSim",
                                           "GauntletFlawlessIntegrationSim",
                                           "GlassCannonAchievementVerifySim", "MetaSaveVerifySim",
                                           "RiderGateVerifySim"),
                         scene_name);

}  // namespace
