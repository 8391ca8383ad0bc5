// The mono-build sweep: the whole default sweep in a throwaway user folder (it is short), its
// report, and the rows' loadouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "devscenes/mono_build_sweep.h"
#include "sims/sim_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks the layout and the fixed columns; wins, rates and waves vary with the fights, so patterns
// cover those.
void expect_sweep_report(const std::string& report) {
  const std::vector<std::string> L = split_lines(report);
  // Guards the fixed indexes below, which reach L[15].
  ASSERT_GT(L.size(), 18u);
  EXPECT_EQ(L[0], "=== MONO-BUILD CAMPAIGN SWEEP ===");
  EXPECT_TRUE(std::regex_match(L[1], std::regex(R"(Date: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  EXPECT_EQ(L[2], "Reps per build: 5");
  EXPECT_EQ(L[4], "--- SUMMARY ---");
  EXPECT_EQ(L[5], "Build                 Runs  Wins  WinRate  AvgWave   WorstW");
  const char* names[] = {"All-Mage",      "All-Archer",   "All-Tank",        "All-Healer",
                         "All-Berserker", "Mixed-Ranged", "Balanced-Starter"};
  // The run count is pinned to 5, the default reps. Only the name is captured for comparison, and
  // the worst wave may carry a minus sign.
  const std::regex row(R"(^(\S+)\s+5\s+(\d)\s+(\d+)%\s+(\d+\.\d)\s+(-?\d+)$)");
  for (int i = 0; i < 7; ++i) {
    std::smatch m;
    // The seven rows fill L[6] to L[12] in the order of names, which puts the next heading at
    // L[14] after one line between.
    ASSERT_TRUE(std::regex_match(L[6 + i], m, row)) << L[6 + i];
    EXPECT_EQ(m[1].str(), names[i]);
  }
  EXPECT_EQ(L[14], "--- PER-WAVE ATTRITION ---");
  EXPECT_EQ(L[15], "build,rep,wave,deaths,hp_before,hp_after");
  // One line per shop: each run contributes a line for every wave it cleared.
  const std::regex att(R"(^([A-Za-z-]+),([1-5]),(-?\d+),(\d+),(\d+),(\d+)$)");
  int lines = 0;
  for (size_t i = 16; i < L.size(); ++i) {
    EXPECT_TRUE(std::regex_match(L[i], att)) << L[i];
    ++lines;
  }
  // With 7 x 5 = 35 runs, more than 35 lines means that the runs cleared more than one wave on
  // average.
  EXPECT_GT(lines, 35);
}

}  // namespace

// Plays the sweep with the given arguments, empty for serial, and holds both ways of running to
// the same output and report.
void play_default_sweep(const char* args) {
  {
    TempDir tmp;
    const std::string user = tmp.path() + "/user";
    fs::create_directories(user);
    write_text(fs::path(user) / "meta.json", sample_meta_text());
    const SceneRun r = run_scene("MonoBuildSweep", user, args);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(count_lines_with(r.output, "[MonoBuild] Starting sweep: 7 builds x 5 reps = 35 runs"), 1);
    EXPECT_EQ(count_lines_with(r.output, "[MonoBuild] SWEEP COMPLETE"), 1);
    // The last rep is logged once for each of the 7 builds, so no build stopped short, and lines
    // from child processes must reach this output as well.
    EXPECT_EQ(count_lines_with(r.output, " rep 5: "), 7);
    expect_sweep_report(read_text(fs::path(user) / "mono_build_results.txt"));
    EXPECT_EQ(read_text(fs::path(user) / "meta.json"), sample_meta_text());
    EXPECT_FALSE(fs::exists(fs::path(user) / "mono_build_meta_backup.json"));
  }
}

TEST(MonoBuildScene, DefaultSweepSerial) { play_default_sweep(""); }

TEST(MonoBuildScene, DefaultSweepOverChildren) { play_default_sweep("--jobs=4"); }

TEST(MonoBuildRows, BehavioursWithoutAChipAreLeftOut) {
  const std::vector<MonoBuild>& rows = MonoBuildSweep::BUILDS();
  ASSERT_EQ(rows.size(), 7u);
  // Looks a row up by name and builds its loadout; an unknown name gives an empty one, which the
  // size check on the tank build would catch.
  auto chips_of = [](const std::string& name) {
    for (const MonoBuild& b : MonoBuildSweep::BUILDS())
      if (b.name == name) return MonoBuildSweep::loadout_for(b);
    return Loadout{};
  };
  const Loadout tank = chips_of("All-Tank");
  ASSERT_EQ(tank.size(), 5u);
  const char* tank_chips[] = {"Iron Skin", "Iron Skin", "On Kill Heal", "On Kill Heal", "Pulse Aura"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(tank[i].def_id, "prehistoric_barbarian");
    // An ASSERT, because chips[0] is read next.
    ASSERT_EQ(tank[i].chips.size(), 1u) << i;  // the closest-enemy half has no chip
    EXPECT_EQ(tank[i].chips[0]->chip_name, tank_chips[i]);
    EXPECT_EQ(tank[i].chips[0]->level, 0);
  }
  const Loadout mage = chips_of("All-Mage");
  // Both behaviours of a mage have a chip, so each entry carries two, in contrast to the tank's
  // one.
  for (const LoadoutEntry& e : mage) EXPECT_EQ(e.chips.size(), 2u);
  EXPECT_EQ(mage[0].chips[0]->chip_name, "Keep Distance");
  EXPECT_EQ(mage[0].chips[1]->chip_name, "On Hit Burst");
  const Loadout bal = chips_of("Balanced-Starter");
  EXPECT_EQ(bal[0].chips.size(), 1u);  // Barbarian
  EXPECT_EQ(bal[4].chips.size(), 1u);  // Knight
  EXPECT_EQ(bal[4].def_id, "medieval_knight");
}

TEST(MonoBuildReport, SummaryRowsAndAttritionLines) {
  MonoBuildSweep s;
  // The tank runs come first on purpose of the order check below, and the two mage runs differ: (9
  // + 30) / 2 = 19.5 on average, 9 at worst, 1 win in 2 = 50%.
  s._results = {{"All-Tank", 1, true, 30}, {"All-Tank", 2, true, 30}, {"All-Mage", 1, false, 9},
                {"All-Mage", 2, true, 30}};
  s._wave_attrition = {{"All-Mage", 1, 8, 2, 450.04, 120.56}};
  const std::vector<std::string> L = s._report_lines("D");
  const auto has = [&L](const std::string& l) { return std::find(L.begin(), L.end(), l) != L.end(); };
  // Rows follow the table, not the results; a build whose runs all won is worst at 30.
  EXPECT_EQ(L[6], "All-Mage                 2     1      50%     19.5        9");
  EXPECT_EQ(L[7], "All-Tank                 2     2     100%     30.0       30");
  // The blank line comes straight after two rows, so builds of the table without results are left
  // out.
  EXPECT_EQ(L[8], "");
  // Health is rounded, not cut off: 450.04 becomes 450 and 120.56 becomes 121.
  EXPECT_TRUE(has("All-Mage,1,8,2,450,121"));
}
