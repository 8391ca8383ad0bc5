// Simulation options as a developer types them. An odd value that its option has a rule for
// ("--runs=0" plays one run) plays by that rule, with one warning saying what was given and what
// is used. A value no rule reads sensibly is refused before anything is backed up or written.
#include <gtest/gtest.h>

#include <filesystem>

#include "devscenes/sim_common.h"
#include "sims/sim_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs simulation scenes with odd command-line values through run_scene and judges them by exit
// code, printed lines and the files left behind. Both tests walk a table, and each row builds its
// own PlayerFolder, so nothing one run writes can reach the next. The first table expects a
// refusal with the folder unchanged; the second expects a normal exit, the listed warnings and
// output that shows the replacement values in use.
struct PlayerFolder {
  TempDir tmp;
  // Must stay below tmp: members initialise in declaration order, and this path is built from
  // tmp.path().
  fs::path user = fs::path(tmp.path()) / "user";
  PlayerFolder() {
    fs::create_directories(user);
    write_text(user / "meta.json", sample_meta_text());
  }
};

}  // namespace

TEST(SimOptions, AnUnusableValueIsRefusedBeforeAnythingRuns) {
  struct Case {
    const char* scene;
    const char* args;
  };
  // One bad entry refuses a whole list: "--tiers=0,12" fails although 0 alone is usable, while
  // "0,x" in the next test drops the x and plays [0].
  const std::vector<Case> table = {
      {"CampaignSimulation", "--speed=5000"},  {"CampaignSimulation", "--runs=99999999"},
      {"IRSimulation", "--tiers=-5"},          {"IRSimulation", "--tiers=0,12"},
      {"FinalWaveSim", "--boss-hp-mult=lots"}, {"BossGauntletRank2Sim", "--pair-trim=0"},
      {"BossGauntletSim", "--reps=1000000"},   {"MonoBuildSweep", "--jobs=0"},
      {"IRDifficultyCurve", "--max-wave=9999999"}, {"IRProgressionSim", "--runs=99999999"},
      {"CampaignSimulation", "--wave-limit=0"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.args);
    PlayerFolder f;
    const SceneRun r = run_scene(c.scene, f.user.string(), c.args);
    EXPECT_EQ(r.exit_code, sim::REFUSED_OPTIONS_EXIT_CODE) << r.output;
    EXPECT_TRUE(r.has("Refusing '")) << r.output;
    EXPECT_FALSE(r.has("Backed up")) << r.output;
    // Run logs are left out of the comparison. Any other extra file, such as a backup, makes the
    // list differ from the single expected name.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(f.user))
      if (!is_run_log(e.path().filename())) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"meta.json"});
    EXPECT_EQ(read_text(f.user / "meta.json"), sample_meta_text());
  }
}

TEST(SimOptions, AnOddValueItsOptionHasARuleForPlaysWithOneWarning) {
  struct Case {
    const char* scene;
    const char* args;
    std::vector<std::string> warnings;  // in argument order
    std::vector<std::string> played;    // lines that show the rule's value at work
  };
  // The space after a replacement value ends the number, so "using 1 " cannot match "using 10 ".
  // In the second row --max-wave=2 lies below --min-wave=3 and is raised to it, hence "Waves:
  // 3–3".
  const std::vector<Case> table = {
      {"IRDifficultyCurve", "--tier=12",
       {"[Sim] --tier given '12' -- using 10 "},
       {"  IR DIFFICULTY CURVE  —  T10 "}},
      {"IRProgressionSim", "--tier=-1 --runs=0 --min-wave=3 --max-wave=2",
       {"[Sim] --tier given '-1' -- using the best available tier ",
        "[Sim] --runs given '0' -- using 1 ", "[Sim] --max-wave given '2' -- using 3 "},
       {"Runs: 1   Waves: 3–3   Climb: T-1", "── Run 1 ──  T0 "}},
      {"IRSimulation", "--runs=0 --speed=0.5 --modes=ascension,bogus --tiers=0,x --max-waves=0",
       {"[Sim] --runs given '0' -- using 1 ", "[Sim] --speed given '0.5' -- using 1 ",
        "[Sim] --modes given 'ascension,bogus' -- using ascension ",
        "[Sim] --tiers given '0,x' -- using [0] ", "[Sim] --max-waves given '0' -- using 1 "},
       {"[IRSim] Run 1/1  [ascension  T0 ", "[IRSim] ALL DONE. 1 runs complete."}},
      {"CampaignSimulation", "--runs=0 --evo-branch=glass --max-retries=-1",
       {"[Sim] --runs given '0' -- using 1 ", "[Sim] --evo-branch given 'glass' -- using tank ",
        "[Sim] --max-retries given '-1' -- using 0 "},
       {"[CampaignSim] Starting 1 runs (STARTER squad, strategies: smart, retries: off",
        "[CampaignSim] ALL DONE. 1 runs complete."}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.args);
    PlayerFolder f;
    const SceneRun r = run_scene(c.scene, f.user.string(), c.args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // The opening bracket matters: "[IRSim] " and "[CampaignSim] " progress lines do not contain
    // "[Sim] ".
    std::vector<std::string> warnings;
    for (const std::string& l : r.lines)
      if (l.find("[Sim] ") != std::string::npos) warnings.push_back(l);
    // Stops the test on a mismatch, because the loop below indexes c.warnings by the printed
    // count. Equality also catches a warning printed twice.
    ASSERT_EQ(warnings.size(), c.warnings.size()) << r.output;
    for (size_t i = 0; i < warnings.size(); ++i)
      EXPECT_NE(warnings[i].find(c.warnings[i]), std::string::npos) << warnings[i];
    for (const std::string& p : c.played) EXPECT_TRUE(r.has(p)) << p << "\n" << r.output;
  }
}
