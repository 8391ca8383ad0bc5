// The final-wave sweep: a short sweep serial and over child processes, the option list, the
// catalogue changes of the boss variants, the bounds rule and the summaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "data/unit_catalog.h"
#include "devscenes/final_wave_sim.h"
#include "sims/sim_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Counts every comma, with no regard for quoting, so an empty line has 1 field and a comma inside
// a name adds one more.
int fields(const std::string& line) { return 1 + static_cast<int>(std::count(line.begin(), line.end(), ',')); }

// Shared by the serial and the child-process pass, so both must yield the same report. A failed
// ASSERT returns from this helper alone; the calling test goes on with its next pass.
void expect_short_sweep(const std::string& user, const SceneRun& r) {
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(count_lines_with(r.output, "[FinalWaveSim] 4 anchor-counts x 1 boss-variants x 1 reps = 4 runs"), 1);
  EXPECT_EQ(count_lines_with(r.output, "Unknown boss variant 'bogus', ignoring. Valid: normal, slower, no_pulse_taunt, no_signatures"), 1);
  EXPECT_EQ(count_lines_with(r.output, "[FinalWaveSim] SWEEP COMPLETE"), 1);
  const std::string report = read_text(fs::path(user) / "final_wave_sim_results.txt");
  const std::vector<std::string> L = split_lines(report);
  // Must stay an ASSERT: the checks below index fixed lines, which would be out of range in a
  // shorter report.
  ASSERT_GT(L.size(), 12u);
  EXPECT_EQ(L[0], "=== FINAL WAVE (Campaign W30) SWEEP ===");
  EXPECT_TRUE(std::regex_match(L[1], std::regex(R"(Date: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  EXPECT_EQ(L[2], "reps_per_cell=1 chip_upgrade_level=2 anchor_hp_mult=1.00 boss_hp_mult=1.00 "
                  "boss_slower_cooldown_mult=1.30");
  EXPECT_EQ(L[4], "--- SUMMARY ---");
  const auto detail = std::find(L.begin(), L.end(), "--- PER-RUN DETAIL ---");
  ASSERT_NE(detail, L.end());
  // The exact count also keeps every offset below in range, up to detail + 5 for the last run.
  ASSERT_EQ(L.end() - detail, 6);  // heading, header, four runs
  EXPECT_EQ(fields(*(detail + 1)), 11);
  // The greedy .* takes in the rest of the squad name, comma included, so the pattern matches
  // whether or not the name splits into two fields. The variant is fixed to slower and the rep to
  // 1, because nothing else was asked for.
  const std::regex run(R"(^(\d) Anchor Breakers.*,(\d),slower,1,(true|false),\d+\.\d,\d+,\d+,[0-4],[01]\.\d\d,\d+$)");
  for (int i = 0; i < 4; ++i) {
    const std::string& line = *(detail + 2 + i);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, run)) << line;
    // Rows have to come in ascending anchor count, 2 to 5 for i = 0 to 3, also when child
    // processes share the runs. The digit that opens the name and the count column must agree.
    EXPECT_EQ(std::stoi(m[1]), 2 + i);
    EXPECT_EQ(std::stoi(m[2]), 2 + i);
    // The five-breaker name carries a comma of its own and is written unquoted.
    EXPECT_EQ(fields(line), i == 3 ? 12 : 11) << line;
  }
  // The player's record has to read the same after the sweep as before it, and the backup made for
  // its duration must be gone.
  EXPECT_EQ(read_text(fs::path(user) / "meta.json"), sample_meta_text());
  EXPECT_FALSE(fs::exists(fs::path(user) / "final_wave_sim_meta_backup.json"));
}

}  // namespace

TEST(FinalWaveScene, ShortSweepSerialAndOverChildren) {
  for (const char* jobs : {"", "--jobs=2"}) {
    SCOPED_TRACE(jobs);
    // A new folder for each pass, so a report left by the serial run cannot satisfy the checks of
    // the --jobs=2 run.
    TempDir tmp;
    const std::string user = tmp.path() + "/user";
    fs::create_directories(user);
    write_text(fs::path(user) / "meta.json", sample_meta_text());
    // The unknown name is dropped with a warning and the sweep goes on with slower alone: 4 anchor
    // counts x 1 variant x 1 rep = 4 runs.
    expect_short_sweep(user, run_scene("FinalWaveSim", user,
                                       std::string("--reps=1 --boss-variants=slower,bogus ") + jobs));
  }
}

TEST(FinalWaveScene, HelpPrintsTheUsageOnly) {
  TempDir tmp;
  const SceneRun r = run_scene("FinalWaveSim", tmp.path(), "--help");
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(count_lines_with(r.output, "Usage: final_wave_sim.sh [--reps=N] [--speed=N] [--upgrade-level=N]"), 1);
  // The line that announces a sweep contains this text, so a count of zero shows that help ended
  // the scene before any run was set up.
  EXPECT_EQ(count_lines_with(r.output, "anchor-counts"), 0);
  EXPECT_FALSE(fs::exists(fs::path(tmp.path()) / "final_wave_sim_results.txt"));
}

TEST(FinalWaveOptions, VariantListsAndNumbers) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> variants;
    int reps;
    int level;
    double boss_hp;
  };
  const std::vector<std::string> all = FinalWaveSim::ALL_BOSS_VARIANTS();
  const std::vector<Case> cases = {
      {{}, all, 6, 2, 1.0},
      {{"--boss-variants=bogus"}, all, 6, 2, 1.0},
      {{"--boss-variants=slower,bogus"}, {"slower"}, 6, 2, 1.0},
      // At least one run per cell, a level of at least 0 (each chip caps it at its maximum).
      {{"--boss-variants=no_signatures,normal", "--reps=0"}, {"no_signatures", "normal"}, 1, 2, 1.0},
      {{"--upgrade-level=9", "--boss-hp-mult=2.5"}, all, 6, 9, 2.5},
      {{"--upgrade-level=-1", "--boss-hp-mult=lots"}, all, 6, 0, 1.0},  // the factor is refused: kept
  };
  for (const Case& c : cases) {
    // back() on an empty vector is undefined, hence the test for the row without arguments.
    SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
    FinalWaveSim s;
    // Unknown names and refused numbers do not change the return value: it is false for every row
    // here.
    EXPECT_FALSE(s._read_user_args(c.args));
    // The order given on the command line is kept, as in no_signatures before normal. A list with
    // no valid name in it leaves the full set in place.
    EXPECT_EQ(s.BOSS_VARIANTS, c.variants);
    EXPECT_EQ(s.reps_per_cell, c.reps);
    EXPECT_EQ(s.chip_upgrade_level, c.level);
    EXPECT_DOUBLE_EQ(s.boss_hp_mult, c.boss_hp);
  }
}

TEST(FinalWaveBounds, TheWalledAreaGrowsByTheMargin) {
  struct Case {
    eng::Vec2 p;
    double over;
  };
  // The walls lie at x = -576 and 2496, y = 28 and 1564, and the margin is 40 px. A point at x =
  // -576 - 50 is therefore 50 - 40 = 10 px out, while one at exactly 1564 + 40 still counts as
  // inside. For the last row the distances are 20 and 50, and the result is 50, not their sum.
  const Case cases[] = {
      {{960.0, 540.0}, 0.0},
      {{-576.0 - 10.0, 500.0}, 0.0},  // 10 px beyond the wall is still inside the grown rect
      {{-576.0 - 50.0, 500.0}, 10.0},
      {{2496.0 + 41.0, 500.0}, 1.0},
      {{100.0, 28.0 - 140.0}, 100.0},
      {{100.0, 1564.0 + 40.0}, 0.0},
      {{2496.0 + 60.0, 1564.0 + 90.0}, 50.0},  // the larger of the two distances
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FinalWaveSim::overshoot(c.p), c.over) << c.p.x << "," << c.p.y;
}

TEST(FinalWaveVariants, EachVariantChangesOnlyWhatItNames) {
  // This refers to the shared catalogue row, not a copy: what the sim changes below shows through
  // boss. The base values must therefore be read before the first change.
  UnitDefRef boss = UnitCatalog::get_by_id(FinalWaveSim::UNMAKER_ID);
  ASSERT_TRUE(boss);
  const double base_cd = boss->attack_cooldown;
  const size_t base_chips = boss->signature_chips.size();
  const double base_hp = boss->max_hp;
  UnitDefRef anchor = UnitCatalog::get_by_id(FinalWaveSim::ANCHOR_IDS()[0]);
  ASSERT_TRUE(anchor);
  const double anchor_hp = anchor->max_hp;

  FinalWaveSim s;
  s.boss_slower_cooldown_mult = 2.0;
  s.boss_hp_mult = 3.0;
  s.anchor_hp_mult = 0.5;
  // The baselines have to be captured while the rows are still untouched, since the multipliers
  // and variants are applied to them and not to the current values.
  s._capture_baselines();
  s._apply_global_hp_mults();
  EXPECT_DOUBLE_EQ(boss->max_hp, base_hp * 3.0);
  EXPECT_DOUBLE_EQ(anchor->max_hp, anchor_hp * 0.5);

  s._apply_boss_variant("slower");
  EXPECT_DOUBLE_EQ(boss->attack_cooldown, base_cd * 2.0);
  EXPECT_EQ(boss->signature_chips.size(), base_chips);
  // Follows slower without a reset in between: the cooldown must be back at its base, so variants
  // do not pile up on one another.
  s._apply_boss_variant("no_pulse_taunt");
  EXPECT_DOUBLE_EQ(boss->attack_cooldown, base_cd);
  for (const ChipRef& c : boss->signature_chips)
    EXPECT_TRUE(c->behavior != Behavior::PERIODIC_PULSE && c->behavior != Behavior::TAUNT);
  s._apply_boss_variant("no_signatures");
  EXPECT_TRUE(boss->signature_chips.empty());
  // The list was emptied one step earlier, so normal has to refill it from the baseline.
  s._apply_boss_variant("normal");
  EXPECT_EQ(boss->signature_chips.size(), base_chips);

  // Put the shared rows back for the other tests of this process.
  s.boss_hp_mult = 1.0;
  s.anchor_hp_mult = 1.0;
  // Setting the factors alone changes nothing; this call writes them to the rows. With 1.0 the
  // result is base_hp and not 3 x base_hp, because the captured value is what gets multiplied.
  s._apply_global_hp_mults();
  EXPECT_DOUBLE_EQ(boss->max_hp, base_hp);
  EXPECT_DOUBLE_EQ(anchor->max_hp, anchor_hp);
}

TEST(FinalWaveSummary, MatrixReportAndViolations) {
  FinalWaveSim s;
  s.BOSS_VARIANTS = {"normal", "slower"};
  // Stores a run the way the sweep would, with the distance both rounded and raw, and returns the
  // text that _count_violation makes for it. The counters in s grow with each call.
  auto add = [&s](const std::string& squad, int n, const std::string& v, int rep, bool win, double secs,
                  double over, const std::string& desc) {
    FinalWaveRunResult r;
    r.squad = squad;
    r.anchor_count = n;
    r.boss_variant = v;
    r.rep = rep;
    r.victory = win;
    r.clear_seconds = secs;
    r.bounds_violation_px = std::round(over);
    r.violation_raw = over;
    r.violation_desc = desc;
    s._results.push_back(r);
    return s._count_violation(s._results.back());
  };
  EXPECT_EQ(add("2 Anchor Breakers +Formation", 2, "normal", 1, true, 100.0, 0.0, ""), "");
  EXPECT_EQ(add("2 Anchor Breakers +Formation", 2, "normal", 2, false, 50.0, 12.4, "Knight at (1.0, 2.0) (12px outside)"),
            " | OUT-OF-BOUNDS: Knight at (1.0, 2.0) (12px outside)");
  add("4 Anchor Breakers +Formation", 4, "slower", 1, true, 80.0, 30.0, "Golem at (3.0, 4.0) (30px outside)");

  const std::vector<std::string> M = s._summary_lines();
  EXPECT_EQ(M[1], std::string(69, '='));
  EXPECT_EQ(M[3], "Squad         normal        slower      ");
  // The average time includes the lost run: (100 + 50) / 2 = 75 s, with 1 win in 2 runs. A cell
  // without runs shows a dash.
  EXPECT_EQ(M[4], "2 Anchors     50  % (75s)  -           ");
  EXPECT_EQ(M[5], "4 Anchors     -             100 % (80s)");
  // The worst case is the largest distance, 30 px against 12.4, and not the first one found.
  EXPECT_EQ(M.back(), "*** Worst: [4 Anchor Breakers +Formation rep 1] Golem at (3.0, 4.0) (30px outside) ***");
  EXPECT_EQ(M[M.size() - 2], "*** BOUNDS VIOLATION: 2/3 trials had a unit outside the arena. ***");

  const std::vector<std::string> R = s._report_lines("D");
  EXPECT_EQ(R[5], "Squad                                         BossVariant       Runs  Wins  WinRate  AvgTime");
  EXPECT_EQ(R[6], "2 Anchor Breakers +Formation                  normal               2     1      50%    75.0s");
  // Follows the normal row directly: combinations that have no runs, such as 2 anchors with
  // slower, get no line here, unlike the dashes in the matrix.
  EXPECT_EQ(R[7], "4 Anchor Breakers +Formation                  slower               1     1     100%    80.0s");
  // The three zeros and 0.00 are the defaults of fields that add leaves unset; the final 30 is the
  // rounded distance.
  EXPECT_EQ(R.back(), "4 Anchor Breakers +Formation,4,slower,1,true,80.0,0,0,0,0.00,30");

  // Needs its own sim, as s already holds two violations. With no results at all the line must
  // still be formed, with 0 trials.
  FinalWaveSim clean;
  EXPECT_EQ(clean._summary_lines().back(),
            "Bounds check: no unit exceeded the arena containment rect in any of the 0 trials.");
}

TEST(FinalWaveScene, AReportThatCannotBeWrittenFailsAfterTheSummary) {
  TempDir tmp;
  const std::string user = tmp.path() + "/user";
  // Opening a directory for writing fails whatever the user's rights. The call also creates the
  // user folder that the next line writes into.
  fs::create_directories(fs::path(user) / "final_wave_sim_results.txt");  // in the file's way
  write_text(fs::path(user) / "meta.json", sample_meta_text());
  const SceneRun r = run_scene("FinalWaveSim", user, "--reps=1 --boss-variants=no_signatures");
  // The runs themselves succeed; the unwritten report alone turns the exit code to 1.
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_EQ(count_lines_with(r.output, "[FinalWaveSim] Cannot write to "), 1);
  EXPECT_EQ(count_lines_with(r.output, "[FinalWaveSim] SWEEP COMPLETE"), 1);
  EXPECT_EQ(count_lines_with(r.output, "[FinalWaveSim] Full report: "), 1);
  // The failure must not skip the clean-up: the record is intact and the backup removed here too.
  EXPECT_EQ(read_text(fs::path(user) / "meta.json"), sample_meta_text());
  EXPECT_FALSE(fs::exists(fs::path(user) / "final_wave_sim_meta_backup.json"));
}
