// A simulation given an option it cannot use refuses it and quits before it plays, backs up or
// writes anything: a mistyped "--runs=abc" never turns into a batch of one run.
#include <gtest/gtest.h>

#include <filesystem>

#include "devscenes/sim_common.h"
#include "sims/sim_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(SimOptions, AnUnusableValueIsRefusedBeforeAnythingRuns) {
  struct Case {
    const char* scene;
    const char* args;
  };
  const std::vector<Case> table = {
      {"CampaignSimulation", "--runs=abc"},  {"CampaignSimulation", "--speed=0"},
      {"IRSimulation", "--tiers=-5"},        {"IRSimulation", "--runs=abc"},
      {"IRSimulation", "--modes=ascenion"},  {"FinalWaveSim", "--reps=0"},
      {"BossGauntletSim", "--reps=many"},    {"MonoBuildSweep", "--jobs=0"},
      {"IRDifficultyCurve", "--tier=99"},    {"IRProgressionSim", "--runs=-1"},
      {"CampaignSimulation", "--wave-limit=0"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.args);
    TempDir tmp;
    const fs::path user = fs::path(tmp.path()) / "user";
    fs::create_directories(user);
    write_text(user / "meta.json", sample_meta_text());
    const SceneRun r = run_scene(c.scene, user.string(), c.args);
    EXPECT_EQ(r.exit_code, sim::REFUSED_OPTIONS_EXIT_CODE) << r.output;
    EXPECT_TRUE(r.has("Refusing '")) << r.output;
    EXPECT_FALSE(r.has("Backed up")) << r.output;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(user))
      if (!is_run_log(e.path().filename())) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"meta.json"});
    EXPECT_EQ(read_text(user / "meta.json"), sample_meta_text());
  }
}
