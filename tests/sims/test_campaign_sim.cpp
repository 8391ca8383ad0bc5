// The campaign simulation as a developer runs it: short batches in a throwaway user folder,
// serial and over child processes, with the player's meta file put back and slot 4 left to
// what the batch's last run left there.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "devscenes/campaign_simulation.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "sims/sim_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string slot_name(int index) { return "run_save_campaign_" + std::to_string(index) + ".json"; }

struct SavedFolder {
  TempDir tmp;
  std::string user() const { return tmp.path() + "/user"; }
  SavedFolder() {
    fs::create_directories(user());
    write_text(fs::path(user()) / "meta.json", sample_meta_text());
    for (int i = 0; i <= 4; ++i)
      write_text(fs::path(user()) / slot_name(i), "player's own slot-" + std::to_string(i) + " save");
  }
  // The meta file is the player's again and slots 0-3 were never touched; slot 4 is checked by
  // expect_slot_four_left_by_the_last_run where a batch played.
  void expect_restored() const {
    EXPECT_EQ(read_text(fs::path(user()) / "meta.json"), sample_meta_text());
    for (int i = 0; i <= 3; ++i)
      EXPECT_EQ(read_text(fs::path(user()) / slot_name(i)), "player's own slot-" + std::to_string(i) + " save");
    for (const auto& e : fs::directory_iterator(user()))
      EXPECT_EQ(e.path().filename().string().find("backup"), std::string::npos)
          << "backup left behind: " << e.path();
  }
  // A lost campaign run leaves its slot patched for a retry of the wave it lost: the slot holds
  // the batch's last defeat, not the save the player had there.
  void expect_slot_four_left_by_the_last_run(int last_death_wave) const {
    const std::optional<eng::Json> slot = eng::parse_json(read_text(fs::path(user()) / slot_name(4)));
    ASSERT_TRUE(slot && slot->is_object()) << read_text(fs::path(user()) / slot_name(4));
    EXPECT_EQ(slot->value("last_failed_wave", -1000), last_death_wave);
  }
};

// The wave the report's last detail row was lost on.
int last_death_wave(const std::string& report) {
  int wave = -1000;
  const std::regex row(R"(^\d+\s+LOSS\s+W(-?\d+)\s.*)");
  for (const std::string& l : split_lines(report)) {
    std::smatch m;
    if (std::regex_match(l, m, row)) wave = std::stoi(m[1]);
  }
  return wave;
}

void expect_report_shape(const std::string& report, int runs) {
  const std::vector<std::string> L = split_lines(report);
  ASSERT_GT(L.size(), 20u);
  EXPECT_EQ(L[0], "=== CAMPAIGN SIMULATION RESULTS ===");
  EXPECT_TRUE(std::regex_match(L[1], std::regex(R"(Date: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << L[1];
  EXPECT_EQ(L[2], "Total runs: " + std::to_string(runs));
  EXPECT_EQ(L[3], "Mode: STARTER squad");
  EXPECT_EQ(L[9], "-- SUMMARY --");
  EXPECT_EQ(count_lines_with(report, "-- DEATH WAVE HISTOGRAM (which wave ends runs) --"), 1);
  EXPECT_EQ(count_lines_with(report, "-- PER-RUN DETAIL --"), 1);
  // One detail row per run, in run order.
  std::vector<int> rows;
  const std::regex row(R"(^(\d+)\s+(WIN|LOSS)\s+W-?\d+\s+\d+\s+\d+:\d\d\s+.*)");
  for (const std::string& l : L) {
    std::smatch m;
    if (std::regex_match(l, m, row)) rows.push_back(std::stoi(m[1]));
  }
  std::vector<int> want;
  for (int i = 1; i <= runs; ++i) want.push_back(i);
  EXPECT_EQ(rows, want);
}

}  // namespace

TEST(CampaignSimScene, TwoRunsWriteTheReportPutTheMetaBackAndLeaveSlotFourToTheLastRun) {
  SavedFolder f;
  const SceneRun r = run_scene("CampaignSimulation", f.user(), "--runs=2 --strategies=smart,buy_first");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(count_lines_with(r.output, "[CampaignSim] Backed up "), 1);
  EXPECT_EQ(count_lines_with(r.output, "Run 1/2  Squad: Berserker, Barbarian, Shaman, Warrior, Archer  Strategy: smart"), 1);
  EXPECT_EQ(count_lines_with(r.output, "Run 2/2  Squad: Berserker, Barbarian, Shaman, Warrior, Archer  Strategy: buy_first"), 1);
  EXPECT_EQ(count_lines_with(r.output, "[CampaignSim] ALL DONE. 2 runs complete."), 1);
  const std::string report = read_text(fs::path(f.user()) / "campaign_sim_results.txt");
  expect_report_shape(report, 2);
  EXPECT_EQ(count_lines_with(report, "Strategies: smart, buy_first"), 1);
  EXPECT_EQ(count_lines_with(report, "Avg retries/run"), 0);
  f.expect_restored();
  f.expect_slot_four_left_by_the_last_run(last_death_wave(report));
}

TEST(CampaignSimScene, ChildProcessesGiveOneReportInRunOrder) {
  SavedFolder f;
  const SceneRun r = run_scene("CampaignSimulation", f.user(), "--runs=3 --jobs=2 --max-retries=1");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string report = read_text(fs::path(f.user()) / "campaign_sim_results.txt");
  expect_report_shape(report, 3);
  EXPECT_EQ(count_lines_with(report, "Avg retries/run: "), 1);
  f.expect_restored();
  // As a serial batch would: the slot is as the child that played the last run left it.
  f.expect_slot_four_left_by_the_last_run(last_death_wave(report));
}

// Every child plays under a seed of its own drawn from the batch's, so a seeded batch over
// children repeats as a serial one does.
TEST(CampaignSimScene, ASeededBatchOverChildrenRepeatsExactly) {
  std::string reports[2];
  for (std::string& report : reports) {
    TempDir tmp;
    const SceneRun r = run_scene("CampaignSimulation", tmp.path(), "--runs=2 --jobs=2", "--seed=11");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    for (const std::string& line : split_lines(read_text(fs::path(tmp.path()) / "campaign_sim_results.txt")))
      if (line.rfind("Date: ", 0) != 0) report += line + "\n";
    ASSERT_FALSE(report.empty());
  }
  EXPECT_EQ(reports[0], reports[1]);
}

// --seed reaches the generators that seed themselves (the run's own), so a seeded batch repeats.
TEST(CampaignSimScene, ASeededBatchRepeatsExactly) {
  std::string reports[2];
  for (std::string& report : reports) {
    TempDir tmp;
    const SceneRun r = run_scene("CampaignSimulation", tmp.path(), "--runs=2", "--seed=11");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // Everything but the report's own time stamp must repeat.
    for (const std::string& line : split_lines(read_text(fs::path(tmp.path()) / "campaign_sim_results.txt")))
      if (line.rfind("Date: ", 0) != 0) report += line + "\n";
    ASSERT_FALSE(report.empty());
  }
  EXPECT_EQ(reports[0], reports[1]);
}

TEST(CampaignSimScene, HelpPlaysNothingAndTouchesNothing) {
  SavedFolder f;
  const SceneRun r = run_scene("CampaignSimulation", f.user(), "--runs=5 --help");
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("Campaign Simulation\n\nOptions (pass after --):"), std::string::npos);
  EXPECT_EQ(count_lines_with(r.output, "Run 1/"), 0);
  EXPECT_FALSE(fs::exists(fs::path(f.user()) / "campaign_sim_results.txt"));
  f.expect_restored();
  EXPECT_EQ(read_text(fs::path(f.user()) / slot_name(4)), "player's own slot-4 save");
}

TEST(CampaignSimScene, AWaveThatNeverEndsGivesTheRunUpWithinItsBound) {
  SavedFolder f;
  // Five game seconds cannot hold a wave: every run is given up as a stalled one.
  const SceneRun r = run_scene("CampaignSimulation", f.user(), "--runs=2 --max-retries=3 --wave-limit=5");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(count_lines_with(r.output, "has not ended after"), 2) << r.output;
  EXPECT_EQ(count_lines_with(r.output, "retrying"), 0);  // a stalled run is not retried
  EXPECT_EQ(count_lines_with(r.output, "[CampaignSim] Win rate: 0 / 2 (0%)"), 1);
  f.expect_restored();
}

// ---- Options and report, in-process ----

TEST(CampaignSimOptions, ArgumentsParseAsDocumented) {
  struct Case {
    std::vector<std::string> args;
    int runs;
    double speed;
    std::string branch;
    std::vector<std::string> strategies;
    int retries;
    bool starter;
    std::vector<std::string> warnings;  // one line per odd value: what was given, what is used
    bool refused = false;  // a value with no reading: it keeps the default and the batch quits
  };
  const std::vector<Case> cases = {
      {{}, 20, 16.0, "tank", {"smart"}, 0, true, {}},
      {{"--runs=0"}, 1, 16.0, "tank", {"smart"}, 0, true, {"[Sim] --runs given '0' -- using 1 ("}},
      {{"--runs=abc"}, 1, 16.0, "tank", {"smart"}, 0, true,
       {"[Sim] --runs given 'abc' -- using 1 (not a whole number, read as 0; at least 1)"}},
      {{"--runs=7", "--speed=0.5"}, 7, 1.0, "tank", {"smart"}, 0, true,
       {"[Sim] --speed given '0.5' -- using 1 (at least 1)"}},
      {{"--runs=7", "--speed=2.5"}, 7, 2.5, "tank", {"smart"}, 0, true, {}},
      {{"--evo-branch=glass"}, 20, 16.0, "tank", {"smart"}, 0, true,
       {"[Sim] --evo-branch given 'glass' -- using tank ("}},
      {{"--evo-branch=striker"}, 20, 16.0, "striker", {"smart"}, 0, true, {}},
      {{"--strategies=,, ,"}, 20, 16.0, "tank", {"smart"}, 0, true,
       {"[Sim] --strategies given ',, ,' -- using smart ("}},
      {{"--strategies=smart,,buy_first,zzz"}, 20, 16.0, "tank", {"smart", "buy_first", "zzz"}, 0, true, {}},
      {{"--max-retries=-3", "--random-squad", "--unknown"}, 20, 16.0, "tank", {"smart"}, 0, false,
       {"[Sim] --max-retries given '-3' -- using 0 (at least 0)"}},
      {{"--max-retries=4"}, 20, 16.0, "tank", {"smart"}, 4, true, {}},
      {{"--speed=5000"}, 20, 16.0, "tank", {"smart"}, 0, true, {"Refusing '--speed=5000'"}, true},
      {{"--jobs=0"}, 20, 16.0, "tank", {"smart"}, 0, true, {"Refusing '--jobs=0'"}, true},
      {{"--wave-limit=soon"}, 20, 16.0, "tank", {"smart"}, 0, true, {"Refusing '--wave-limit=soon'"}, true},
  };
  std::vector<std::string> logged;
  eng::set_log_sink([&logged](eng::LogLevel, const std::string& m) { logged.push_back(m); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    logged.clear();
    CampaignSimulation s;
    EXPECT_FALSE(s._read_user_args(c.args));
    EXPECT_EQ(sim::options_refused(), c.refused);
    EXPECT_EQ(s.total_runs, c.runs);
    EXPECT_DOUBLE_EQ(s.sim_speed, c.speed);
    EXPECT_EQ(s.evo_branch, c.branch);
    EXPECT_EQ(s.strategies_to_use, c.strategies);
    EXPECT_EQ(s.max_retries, c.retries);
    EXPECT_EQ(s.use_starter_squad, c.starter);
    ASSERT_EQ(logged.size(), c.warnings.size()) << (logged.empty() ? "" : logged[0]);
    for (size_t i = 0; i < logged.size(); ++i)
      EXPECT_NE(logged[i].find(c.warnings[i]), std::string::npos) << logged[i];
  }
  eng::set_log_sink({});
  CampaignSimulation h;
  EXPECT_TRUE(h._read_user_args({"--runs=3", "--help"}));
}

TEST(CampaignSimReport, TimeTextsRoundAndNeverFoldIntoHours) {
  EXPECT_EQ(CampaignSimulation::_format_mmss(0.0), "0:00");
  EXPECT_EQ(CampaignSimulation::_format_mmss(59.5), "1:00");
  EXPECT_EQ(CampaignSimulation::_format_mmss(59.49), "0:59");
  EXPECT_EQ(CampaignSimulation::_format_mmss(3725.0), "62:05");
}

TEST(CampaignSimReport, SectionsFollowTheResults) {
  CampaignSimulation s;
  s.strategies_to_use = {"smart", "save_gold", "smart"};
  s.max_retries = 2;
  auto add = [&s](int run, const std::string& strategy, bool win, int wave, int retries, double secs,
                  const std::string& squad, const std::string& enemies) {
    CampaignRunResult r;
    r.run = run;
    r.squad = squad;
    r.strategy = strategy;
    r.victory = win;
    r.final_wave = wave;
    r.death_wave = win ? -1 : wave;
    r.retries_used = retries;
    r.player_seconds = secs;
    r.defeat_enemies = enemies;
    s._results.push_back(r);
    if (!win) ++s._death_wave_histogram[wave];
  };
  const std::string long_squad = "Berserker, Barbarian, Shaman, Warrior, Archer, Knight";
  add(1, "smart", true, 30, 2, 1800.0, "A, B", "");
  add(2, "save_gold", false, 14, 0, 600.0, long_squad, "Walker x2");
  add(3, "smart", false, 9, 1, 300.0, "A, B", "Paladin x1");

  const std::vector<std::string> L = s._report_lines("2026-01-02T03:04:05");
  const std::string text = [&L] {
    std::string t;
    for (const auto& l : L) t += l + "\n";
    return t;
  }();
  EXPECT_EQ(L[1], "Date: 2026-01-02T03:04:05");
  EXPECT_EQ(L[6], "Max retries: 2");
  EXPECT_EQ(count_lines_with(text, "Win rate:       1 / 3 (33%)"), 1);
  EXPECT_EQ(count_lines_with(text, "Avg wave:       17.7"), 1);
  EXPECT_EQ(count_lines_with(text, "Best wave:      30"), 1);
  EXPECT_EQ(count_lines_with(text, "Worst wave:     9"), 1);
  EXPECT_EQ(count_lines_with(text, "Avg retries/run: 1.0"), 1);
  EXPECT_EQ(count_lines_with(text, "Best (shortest) player time: 5:00"), 1);
  EXPECT_EQ(count_lines_with(text, "Worst (longest) player time: 30:00"), 1);
  // Histogram ascending, waves left-aligned in three places.
  const auto w9 = std::find(L.begin(), L.end(), "  W9  : 1 death(s)");
  const auto w14 = std::find(L.begin(), L.end(), "  W14 : 1 death(s)");
  ASSERT_NE(w9, L.end());
  ASSERT_NE(w14, L.end());
  EXPECT_LT(w9, w14);
  // A strategy named twice is listed twice.
  EXPECT_EQ(count_lines_with(text, "  smart: 1/2 wins (50%), avg wave 19.5"), 2);
  EXPECT_EQ(count_lines_with(text, "  save_gold: 0/1 wins (0%), avg wave 14.0"), 1);
  // The long squad text pushes its row's later columns to the right.
  EXPECT_EQ(count_lines_with(text, long_squad + " save_gold  0     0      Walker x2"), 1);
  EXPECT_EQ(count_lines_with(text, "1    WIN    W30   2       30:00     A, B"), 1);

  CampaignSimulation no_retry;
  EXPECT_EQ(count_lines_with(
                [&] {
                  std::string t;
                  for (const auto& l : no_retry._report_lines("x")) t += l + "\n";
                  return t;
                }(),
                "Avg retries/run"),
            0);
  // Without results the minimum starts at 999 and the shortest time is 0.
  const std::vector<std::string> E = no_retry._report_lines("x");
  EXPECT_NE(std::find(E.begin(), E.end(), "Worst wave:     999"), E.end());
  EXPECT_NE(std::find(E.begin(), E.end(), "Best (shortest) player time: 0:00"), E.end());
}

TEST(CampaignSimShop, SmartScoresRewardOnlyTheThreatsOfTheComingWave) {
  ThreatProfile boss;
  boss.is_boss = true;
  ThreatProfile swarm;
  swarm.id_count = 4;
  swarm.avg_cost = 2.0;
  ThreatProfile poison;
  poison.has_poison = true;
  auto chip = [](Behavior b, int cost) {
    Chip c;
    c.behavior = b;
    c.cost = cost;
    return c;
  };
  EXPECT_DOUBLE_EQ(CampaignSimulation::_smart_chip_score(chip(Behavior::EXECUTE, 6), boss, false, false), 2.7);
  EXPECT_DOUBLE_EQ(CampaignSimulation::_smart_chip_score(chip(Behavior::EXECUTE, 6), swarm, false, false), 0.7);
  EXPECT_DOUBLE_EQ(CampaignSimulation::_smart_chip_score(chip(Behavior::SPLASH, 4), swarm, false, false), 3.8);
  EXPECT_DOUBLE_EQ(CampaignSimulation::_smart_chip_score(chip(Behavior::CLEANSE_PULSE, 4), poison, false, false), 4.8);
  // Once the squad carries a cleanse, another brings no bonus.
  EXPECT_DOUBLE_EQ(CampaignSimulation::_smart_chip_score(chip(Behavior::CLEANSE_PULSE, 4), poison, true, false), 0.8);

  // The final wave is a boss wave that names the Unmaker.
  const ThreatProfile w30 = CampaignSimulation::_upcoming_threat_profile(30);
  EXPECT_TRUE(w30.is_boss);
  EXPECT_GT(w30.id_count, 0);
  const ThreatProfile none = CampaignSimulation::_upcoming_threat_profile(999);
  EXPECT_FALSE(none.is_boss);
  EXPECT_EQ(none.id_count, 0);
}

TEST(CampaignSimScene, AReportThatCannotBeWrittenFailsAndStillRestores) {
  SavedFolder f;
  fs::create_directories(fs::path(f.user()) / "campaign_sim_results.txt");  // in the file's way
  const SceneRun r = run_scene("CampaignSimulation", f.user(), "--runs=1");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_EQ(count_lines_with(r.output, "[CampaignSim] Cannot write to "), 1) << r.output;
  EXPECT_EQ(count_lines_with(r.output, "ALL DONE"), 0);
  f.expect_restored();
}

TEST(CampaignSimScene, ALostRunRetriesThroughTheResumePathUntilItsRetriesAreSpent) {
  SavedFolder f;
  const SceneRun r = run_scene("CampaignSimulation", f.user(), "--runs=1 --max-retries=2");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // The starter squad never clears the campaign, so both retries are taken before it ends.
  const std::regex retry(R"(\[CampaignSim\] Run 1: attempt lost on W(-?\d+) -- retrying \((\d)/2 total retries this run, (\d+) consecutive on this wave\)\.\.\.)");
  std::vector<int> waves;
  for (const std::string& l : split_lines(r.output)) {
    std::smatch m;
    if (std::regex_match(l, m, retry)) {
      waves.push_back(std::stoi(m[1]));
      EXPECT_EQ(std::stoi(m[2]), static_cast<int>(waves.size()));
    }
  }
  ASSERT_EQ(waves.size(), 2u) << r.output;
  EXPECT_LE(waves[0], waves[1]);  // the lost wave is played again, never an earlier one
  EXPECT_EQ(count_lines_with(r.output, " (after 2 retries) | "), 1);
  const std::string report = read_text(fs::path(f.user()) / "campaign_sim_results.txt");
  EXPECT_EQ(count_lines_with(report, "Max retries: 2"), 1);
  EXPECT_EQ(count_lines_with(report, "Avg retries/run: 2.0"), 1);
  f.expect_restored();
}
