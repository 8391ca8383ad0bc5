// The chaos verification scenes run as the developer runs them: the real program, headless on
// the frame clock, seeded, each in a user folder of its own. Each must end in its PASS line with
// exit code 0, meet every expectation it prints, and leave the meta record byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// Runs the program once per verification scene as a separate process and judges it by exit code,
// printed lines and the files it leaves. A row of the table names a scene, the tag its lines begin
// with, texts it must print and how many expectations it compares. store_player_meta() first
// writes a player's record into the temporary folder, and its bytes are compared after the run; a
// second run starts from an empty folder. Further tests cover --help and the program's scene list.
struct ChaosScene {
  const char* scene;
  const char* tag;
  std::vector<std::string> must_print;
  int expectations;  // "(expect ...)" values printed and compared
};

// GoogleTest finds this by its name and uses it to print the parameter; without it, messages would
// show the struct's raw bytes.
void PrintTo(const ChaosScene& c, std::ostream* os) { *os << c.scene; }

// A meta record of the player's, stored the way the game stores it.
std::string store_player_meta(const std::string& dir) {
  // The log is silenced only while the record is stored, and turned on again before returning.
  eng::set_log_quiet(true);
  eng::fs::set_user_dir(dir);
  // SaveSystem keeps its state for the whole process, and this runs once for each scene. The reset
  // here drops what belongs to an earlier folder, and the one after saving leaves nothing behind
  // for the next test.
  SaveSystem::reset_for_tests();
  MetaProgress m;
  m.essence = 41;
  // The recruit pool scene must print medieval_knight, so this unlock is part of what that scene
  // is tested with.
  m.unlocks = {"medieval_knight", "gauntlet_harvester"};
  m.unlocked_talents = {{"vigor", 1}};
  m.chaos_run_count = 2;
  m.best_chaos_seconds = 95.5;
  m.best_chaos_squad = {"prehistoric_barbarian"};
  SaveSystem::save_meta(m);
  SaveSystem::reset_for_tests();
  eng::set_log_quiet(false);
  // The file's own text is returned and not the record, so a rewrite with equal values but a
  // different layout would also be noticed.
  return read_text(stdfs::path(dir) / SaveSystem::META_FILE);
}

// The parameter is one row of the scene table below.
class ChaosVerify : public ::testing::TestWithParam<ChaosScene> {};

TEST_P(ChaosVerify, PassesMeetsItsExpectationsAndLeavesTheMetaRecordAsItWas) {
  const ChaosScene& c = GetParam();
  TempDir dir;
  const std::string before = store_player_meta(dir.path());
  // The seed is fixed, so a failure can be repeated with the same random choices.
  SceneRun r = run_scene(c.scene, dir.path(), "", "--seed=12345");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const std::string& text : c.must_print) EXPECT_TRUE(r.has(text)) << "missing: " << text << "\n" << r.output;
  // Looks for the word anywhere in the output, so a failed step counts even when the scene ends
  // with a PASS line and exit code 0.
  EXPECT_FALSE(r.has("FAIL")) << r.output;
  EXPECT_FALSE(r.has("COLLISION")) << r.output;
  // unmet_expectations() returns the lines whose value differs from the expected one and counts
  // those it compared. The count is checked too: a scene that stopped printing its expectations
  // would have none unmet and would otherwise pass.
  int checked = 0;
  for (const std::string& line : unmet_expectations(r.lines, &checked)) ADD_FAILURE() << "unmet: " << line;
  EXPECT_EQ(checked, c.expectations) << r.output;
  for (const std::string& line : r.lines) {
    // rfind() with position 0 tests whether the line starts with the text. Audio, save and folder
    // messages come from the engine and not from the scene, so they are let through.
    if (line.rfind("[Audio]", 0) == 0 || line.rfind("[SaveSystem]", 0) == 0 || is_folder_line(line)) continue;
    // The space after the tag keeps a longer tag with the same beginning from matching.
    EXPECT_EQ(line.rfind(std::string(c.tag) + " ", 0), 0u) << line;
  }
  EXPECT_EQ(read_text(stdfs::path(dir.path()) / SaveSystem::META_FILE), before);
  // Apart from the run log, the record stored at the start must be the only entry in the folder.
  for (const auto& e : stdfs::directory_iterator(dir.path()))
    if (!is_run_log(e.path().filename()))
      EXPECT_EQ(e.path().filename().string(), SaveSystem::META_FILE) << "left behind: " << e.path();

  // Where the player has no record yet, none is left behind.
  TempDir empty;
  // A different seed, so the scene also has to pass with another random sequence.
  SceneRun fresh = run_scene(c.scene, empty.path(), "", "--seed=99");
  EXPECT_EQ(fresh.exit_code, 0) << fresh.output;
  EXPECT_TRUE(holds_only_the_log(empty.path())) << "the scene left files in an empty user folder";
}

// The closing line shared by the rows below, except the last one, whose scene reports PASS=true
// and ends with a DONE line.
const std::string RESULT_PASS = "=== RESULT: PASS ===";

// The texts hold the worked numbers of the upgrades. Chain Strike starts at 2.0 and gains 1.0 a
// level, so three picks lead to 5.0; Toxin starts at 20.0 and gains 5.0 a level, so three picks
// lead to 35.0. If a chip's base or step changes, these texts have to change with it.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ChaosVerify,
    ::testing::Values(
        ChaosScene{"ChaosChainStrikeUpgradeVerifySim",
                   "[ChaosChainStrikeUpgradeVerify]",
                   {"real Chain Strike found=true max_level=3 param=2.0 param_step=1.0",
                    "pick 1: level 0->1 param 2.0->3.0 -- PASS", "pick 2: level 1->2 param 3.0->4.0 -- PASS",
                    "pick 3: level 2->3 param 4.0->5.0 -- PASS",
                    "Unit._param_of(ON_HIT_CHAIN)=5.0 matches effective_param=5.0 -- PASS", RESULT_PASS},
                   3},
        ChaosScene{"ChaosToxinUpgradeVerifySim",
                   "[ChaosToxinUpgradeVerify]",
                   {"Toxin found=true max_level=3 param=20.0 param_step=5.0",
                    "pick 1: offer=Upgrade: Toxin level 0->1 param 20.0->25.0 -- PASS",
                    "pick 3: offer=Upgrade: Toxin level 2->3 param 30.0->35.0 -- PASS",
                    "Unit._param_of(POISON)=35.0 matches chip.effective_param()=35.0 -- PASS",
                    "level 0 -> 1, same_instance=false (expect +1, false) -- PASS", RESULT_PASS},
                   1},
        ChaosScene{"ChaosUpgradeStuckVerifySim",
                   "[ChaosUpgradeStuckVerify]",
                   {"real chip: level 0 -> 1, effective_param 0.20 -> 0.25 (expect both to change) -- PASS", RESULT_PASS},
                   2},
        ChaosScene{"ChaosUpgradeReinforceFanoutVerifySim",
                   "[ChaosUpgradeReinforceFanoutVerify]",
                   {"[ChaosUpgradeReinforceFanoutVerify]  barbarian chip level = 2 (expect 2)",
                    "Reinforce copies carried the current level = true", "chip=Toxin",
                    "fan-out pick advanced every fielded barbarian = true", RESULT_PASS},
                   9},
        ChaosScene{"ChaosRecruitReinforceOverlapVerifySim",
                   "[ChaosRecruitReinforceOverlapVerify]",
                   {"0/40 pauses collided (expect 0)", RESULT_PASS},
                   1},
        ChaosScene{"ChaosRecruitUnlockPoolVerifySim",
                   "[ChaosRecruitUnlockPoolVerify]",
                   {"baseline pool (nothing unlocked): [", "gauntlet_harvester correctly PRESENT once unlocked = true",
                    // The player's own unlocks, read and not changed.
                    "real run's _recruitable_pool (this dev save's actual unlocks): [", "medieval_knight",
                    RESULT_PASS},
                   5},
        ChaosScene{"HolderBacklinePortalOffsetVerifySim",
                   "[HolderBacklinePortalOffsetVerify]",
                   {"matches some real portal exactly -- PASS", "matches offset-from-some-portal formula=true",
                    "PASS=true", "=== DONE ==="},
                   1}),
    [](const ::testing::TestParamInfo<ChaosScene>& info) { return std::string(info.param.scene); });

// Only the scene's name is needed here, so plain strings serve as parameters.
class ChaosVerifyHelp : public ::testing::TestWithParam<const char*> {};

// The scenes print their results between "===" marks, so the absence of these marks shows that
// none was reported, and the folder shows that nothing was saved.
TEST_P(ChaosVerifyHelp, PrintsUsageAndDoesNothingElse) {
  TempDir dir;
  SceneRun r = run_scene(GetParam(), dir.path(), "--help");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("Usage: riftsquad --headless --scene=" + std::string(GetParam()))) << r.output;
  EXPECT_FALSE(r.has("===")) << r.output;
  EXPECT_TRUE(holds_only_the_log(dir.path()));
}

// The same seven scenes as in the table above, written out again: a new scene has to be added here
// and in the list test below as well.
INSTANTIATE_TEST_SUITE_P(Scenes, ChaosVerifyHelp,
                         ::testing::Values("ChaosChainStrikeUpgradeVerifySim", "ChaosToxinUpgradeVerifySim",
                                           "ChaosUpgradeStuckVerifySim", "ChaosUpgradeReinforceFanoutVerifySim",
                                           "ChaosRecruitReinforceOverlapVerifySim", "ChaosRecruitUnlockPoolVerifySim",
                                           "HolderBacklinePortalOffsetVerifySim"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(ChaosVerifyList, EverySceneIsListed) {
  TempDir dir;
  const stdfs::path out = stdfs::path(dir.path()) / "scenes.txt";
  // Goes through the shell to send the output into a file. The quotes keep paths with spaces in
  // one piece, and the test stops here if the program fails, since there would be no list to read.
  ASSERT_EQ(std::system(("'" + std::string(RIFTSQUAD_BIN) + "' --list-scenes > '" + out.string() + "'").c_str()), 0);
  // No scene is run here; the object is filled by hand so that its text search can be used.
  SceneRun r;
  r.output = read_text(out);
  // Each name is searched with a space after it, so a longer name that merely begins the same way
  // doesn't count as a match.
  for (const char* s : {"ChaosChainStrikeUpgradeVerifySim", "ChaosToxinUpgradeVerifySim", "ChaosUpgradeStuckVerifySim",
                        "ChaosUpgradeReinforceFanoutVerifySim", "ChaosRecruitReinforceOverlapVerifySim",
                        "ChaosRecruitUnlockPoolVerifySim", "HolderBacklinePortalOffsetVerifySim"})
    EXPECT_TRUE(r.has(std::string(s) + " ")) << s << "\n" << r.output;
}

}  // namespace
