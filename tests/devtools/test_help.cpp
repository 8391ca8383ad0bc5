// Every developer tool answers --help with its usage and does nothing else: no clip, no picture,
// and above all no change to the save, not even a log in the user folder it was given.
#include <gtest/gtest.h>

#include "devtools/devtools_fixture.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace {

class ToolHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolHelp, PrintsUsageAndTouchesNothing) {
  TempDir user, assets;
  SceneRun r = run_scene(GetParam(), user.path(), "--help", "'--asset-dir=" + assets.path() + "'");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("Usage: riftsquad")) << r.output;
  EXPECT_FALSE(r.has("Recording")) << r.output;
  EXPECT_TRUE(devtools_test::files_below(user.path()).empty()) << r.output;
  EXPECT_TRUE(devtools_test::files_below(assets.path()).empty()) << r.output;
  // Not even the run's log: the usage starts nothing.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(user.path()) / eng::LOG_FILE_NAME));
  EXPECT_FALSE(r.has("[Main] saves and settings in")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolHelp,
                         ::testing::Values("ShortsDirector", "CampaignImageGenerator", "OndrithSummonerTest", "OndrithBossTest",
                                           "DevInjectAllCheckerAchievements", "DevInjectAllEventAchievements",
                                           "DevInjectAllIRUnlocks", "DevInjectCampaignClear", "DevInjectChaosTestSetup",
                                           "DevInjectEssenceBump", "DevInjectPartialAchievements",
                                           "DevInjectRecordsTestData", "TrailerDirector"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
