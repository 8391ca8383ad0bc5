// The difficulty curve's numbers and the paper progression simulator's rules and records.
#include <gtest/gtest.h>

#include "data/ascension_library.h"
#include "devscenes/ir_reports.h"
#include "devscenes/sim_common.h"
#include "runsims_fixture.h"

namespace {

// Pins the two report tools by their computed values and by the exact text they print. The curve
// tests set options or fields on an object, then read its rows and lines, which follow from those
// settings. The progression tests check the essence and tier rules alone first, then simulate runs
// that build on each other through the saved record: a clear in one run decides the tier of the
// next. Those live runs therefore need a temporary user folder and must stay in their order.
struct CurveCase {
  int wave;
  double scale, enemy_index;
  int budget;
  int worst_level;
  double worst_bonus, worst_gap;
  int best_level;
  double best_bonus, best_gap;
};

TEST(IRDifficultyCurveTest, TierZeroRowsWithoutTalents) {
  IRDifficultyCurve c;
  c._read_user_args({});
  const std::vector<IRDifficultyCurve::Row> rows = c.rows();
  ASSERT_EQ(rows.size(), 30u);
  // Expected values are tied together: each level above the first adds 0.025 bonus, the player
  // index is (1 + bonus) squared, and the gap is the enemy index divided by it. Wave 10, worst
  // case: level 8 gives 0.175, 1.175 squared is 1.38, and 1.82 / 1.38 = 1.32.
  const std::vector<CurveCase> cases = {
      {1, 1.00, 1.00, 6, 2, 0.025, 0.95, 3, 0.050, 0.91},
      {10, 1.35, 1.82, 24, 8, 0.175, 1.32, 12, 0.275, 1.12},
      {30, 2.30, 5.31, 64, 16, 0.375, 2.81, 23, 0.550, 2.21},
  };
  for (const CurveCase& k : cases) {
    // Rows start at wave 1, so wave 30 sits at index 29.
    const IRDifficultyCurve::Row& r = rows[static_cast<size_t>(k.wave - 1)];
    SCOPED_TRACE(k.wave);
    // The table above is rounded to two decimals, hence a tolerance of half the last digit.
    EXPECT_NEAR(r.scale, k.scale, 0.005);
    EXPECT_NEAR(r.enemy_index, k.enemy_index, 0.005);
    EXPECT_EQ(r.budget, k.budget);
    EXPECT_EQ(r.worst.level, k.worst_level);
    EXPECT_NEAR(r.worst.bonus, k.worst_bonus, 1e-9);
    EXPECT_NEAR(r.worst.gap, k.worst_gap, 0.005);
    EXPECT_EQ(r.best.level, k.best_level);
    EXPECT_NEAR(r.best.bonus, k.best_bonus, 1e-9);
    EXPECT_NEAR(r.best.gap, k.best_gap, 0.005);
  }
  const std::vector<std::string> lines = c.lines();
  EXPECT_EQ(lines[1], "  IR DIFFICULTY CURVE  —  T0 Standard  |  waves 1-30");
  EXPECT_EQ(lines[3], "");  // no modifier line at tier 0
  EXPECT_EQ(lines[6],
            "   1 |      1.00 |     1.00 |      6 ||        2        2.5%     1.05     0.95 ||       3 "
            "      5.0%    1.10    0.91");
}

TEST(IRDifficultyCurveTest, TalentsTiersAndHelp) {
  IRDifficultyCurve t;
  t._read_user_args({"--talents", "--max-wave=1"});
  ASSERT_EQ(t.rows().size(), 1u);
  // Talents multiply both factors by 1.15 before squaring: 1.17875 squared is about 1.389, printed
  // as 1.39.
  EXPECT_NEAR(t.rows()[0].worst.player_index, (1.025 * 1.15) * (1.025 * 1.15), 1e-9);
  EXPECT_TRUE(runsims::contains(t.lines()[6], " 1.39 "));
  EXPECT_TRUE(runsims::contains(t.lines()[1], "  |  +max talents (Vigor/Edge)"));

  // A tier is held to 0..top and a wave count to at least 1: each plays, with one warning.
  IRDifficultyCurve high;
  high._read_user_args({"--tier=12", "--max-wave=0"});
  EXPECT_FALSE(sim::options_refused());
  EXPECT_EQ(high.tier, 10);
  EXPECT_EQ(high.max_wave, 1);
  EXPECT_TRUE(runsims::contains(high.lines()[1], "T10 " + AscensionLibrary::tier_name(10)));
  IRDifficultyCurve low;
  low._read_user_args({"--tier=-2"});
  EXPECT_EQ(low.tier, 0);
  low._read_user_args({"--max-wave=9999999"});
  EXPECT_TRUE(sim::options_refused());  // no sensible reading: the scene quits instead
  // The refused value is not stored; the wave count is still 30.
  EXPECT_EQ(low.max_wave, 30);
  for (int tier = 1; tier <= 10; ++tier) {
    IRDifficultyCurve c;
    // Set on the field directly, past the option reading, because lines() works from the fields at
    // the time of the call.
    c.tier = tier;
    EXPECT_EQ(c.lines()[3].rfind("  Ascension modifiers: enemy_hp_mult=", 0), 0u) << tier;
  }
  IRDifficultyCurve h;
  EXPECT_TRUE(h._read_user_args({"--help"}));
}

TEST(IRProgressionRules, EssenceForOneRun) {
  struct Case {
    int waves;
    int prev_high;
    int per_wave, bonus, total;
  };
  // Per-wave essence is 1.5 times the waves, rounded down. The bonus counts only milestones above
  // the previous best: 21 waves after a best of 12 earn the one at wave 20, worth 10. A tiny run
  // is lifted to a total of 5.
  for (const Case& k : std::vector<Case>{{9, 0, 13, 0, 13}, {3, 0, 4, 0, 5}, {21, 12, 31, 10, 41},
                                         {30, 0, 45, 30, 75}, {30, 30, 45, 0, 45}}) {
    const IRProgressionSim::Essence e = IRProgressionSim::essence_for(k.waves, k.prev_high);
    EXPECT_EQ(e.per_wave, k.per_wave) << k.waves;
    EXPECT_EQ(e.bonus, k.bonus) << k.waves;
    EXPECT_EQ(e.total, k.total) << k.waves;
  }
  // The tier offered is one above the highest cleared: -1 means none cleared and gives 0, and the
  // top tier 10 has nothing above it.
  EXPECT_EQ(IRProgressionSim::_best_available_tier(-1), 0);
  EXPECT_EQ(IRProgressionSim::_best_available_tier(4), 5);
  EXPECT_EQ(IRProgressionSim::_best_available_tier(10), 10);
}

TEST(IRProgressionRules, OptionsBoundTheWaveRange) {
  IRProgressionSim p;
  p._read_user_args({"--min-wave=30"});
  EXPECT_EQ(p.min_wave, 30);
  EXPECT_EQ(p.max_wave, 30);
  // A negative tier climbs as auto-climb does, yet the banner shows the value given; no runs
  // plays one.
  IRProgressionSim q;
  q._read_user_args({"--tier=-3", "--runs=0"});
  EXPECT_FALSE(sim::options_refused());
  EXPECT_EQ(q.fixed_tier, -3);
  EXPECT_EQ(q.num_runs, 1);
  EXPECT_TRUE(runsims::contains(q._banner_lines()[2], "Climb: T-3"));
  // Reading again on the same object replaces the earlier tier and run count.
  q._read_user_args({"--tier=3", "--runs=2"});
  EXPECT_FALSE(sim::options_refused());
  EXPECT_EQ(q.num_runs, 2);
  EXPECT_FALSE(q.auto_climb);
  EXPECT_TRUE(runsims::contains(q._banner_lines()[2], "Climb: T3"));
  IRProgressionSim h;
  EXPECT_TRUE(h._read_user_args({"--help"}));
}

class IRProgressionLive : public runsims::UserFolderTest {};

TEST_F(IRProgressionLive, AutoClimbFollowsTheClears) {
  IRProgressionSim p;
  std::vector<std::string> run1 = p._simulate_run(1, 10);
  EXPECT_EQ(run1[0], "── Run 1 ──  T0 Standard  |  waves_cleared=10");
  EXPECT_TRUE(eng::fs::exists(SaveSystem::_meta_path()));
  bool cleared = false;
  for (const std::string& l : run1) cleared |= l == "   ★ ASCENSION CLEARED: T0 → T1 now selectable";
  EXPECT_TRUE(cleared);

  // Tier 1 needs 15 waves: 12 do not clear it.
  std::vector<std::string> run2 = p._simulate_run(2, 12);
  EXPECT_EQ(run2[0].rfind("── Run 2 ──  T1 ", 0), 0u) << run2[0];
  for (const std::string& l : run2) EXPECT_FALSE(runsims::contains(l, "ASCENSION CLEARED"));

  // Drops the record held in memory, so the checks below see what the runs saved.
  SaveSystem::reset_for_tests();
  MetaProgressRef m = SaveSystem::ensure_meta();
  EXPECT_EQ(m->run_count, 2);
  EXPECT_EQ(m->essence, 20 + 18);  // 15 + the wave-10 bonus, then 18
  EXPECT_EQ(m->highest_wave_reached, 12);
  // The failed tier 1 run counts as a run and sets a best wave, but leaves the highest clear at
  // tier 0.
  EXPECT_EQ(m->highest_ascension_cleared, 0);
  EXPECT_EQ(m->best_ir_wave_per_tier.at(1), 12);

  // A fixed tier above the table plays the top tier.
  IRProgressionSim top;
  top.fixed_tier = 42;
  top.auto_climb = false;
  EXPECT_EQ(top._simulate_run(1, 5)[0].rfind("── Run 1 ──  T10 ", 0), 0u);

  const std::vector<std::string> rec = IRProgressionSim::_print_records();
  EXPECT_EQ(rec[1], "  HALL OF RECORDS (what the player sees)");
  EXPECT_EQ(rec[6], "    Best Time:  —");
  // The fixed-tier run was saved to the same record, after the two climbing runs.
  EXPECT_EQ(rec[9], "    Total Runs:       3");
  EXPECT_EQ(rec[11], "    Highest Ascension: T0 Standard");
  // The name is padded to 22 characters; a longer one would make this unsigned subtraction wrap
  // around.
  EXPECT_EQ(rec.back(), "    T10 " + AscensionLibrary::tier_name(10) +
                            std::string(22 - AscensionLibrary::tier_name(10).size(), ' ') + "  Wave 5");
}

}  // namespace
