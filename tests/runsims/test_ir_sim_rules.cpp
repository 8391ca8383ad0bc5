// The infinite-run simulation without a live run: options, the batch queue, summaries, the
// report's lines, chip scores and talent investing.
#include <gtest/gtest.h>

#include "data/talent_library.h"
#include "devscenes/ir_simulation.h"
#include "runsims_fixture.h"

namespace {

using Result = IRSimulation::RunResult;

// Builds one finished run by hand, so the summary and report code can be tested without playing.
// The trailing defaults describe an uncapped run of one minute that ended with one unit and 10
// gold.
Result result(int run, const char* mode, int tier, const char* talents, int wave, bool capped = false,
              int squad = 1, int gold = 10, double secs = 60.0) {
  Result r;
  r.run = run;
  r.mode = mode;
  r.tier = tier;
  r.talent_mode = talents;
  r.final_wave = wave;
  r.capped = capped;
  r.squad_size = squad;
  r.gold_remaining = gold;
  r.player_seconds = secs;
  return r;
}

// The temporary user folder matters for the talent test, which writes and rereads the saved
// record.
class IRSimRules : public runsims::UserFolderTest {};

TEST_F(IRSimRules, OddOptionValuesAreReadByTheirRuleAndOnlyMeaninglessOnesRefused) {
  // Each option's own rule reads these: the batch plays what the rule gives, with one warning
  // naming the option, the value given and the value used.
  struct Read {
    const char* arg;
    int runs;
    double speed;
    int cap;
    std::vector<std::string> modes;
    // An empty list stands for every tier; _build_queue fills it in later.
    std::vector<int> tiers;
    // Only the start of the message, up to the opening bracket, so the wording of the reason can
    // change freely.
    const char* warning;
  };
  const std::vector<std::string> both = {"ascension", "squad_run"};
  const std::vector<Read> read = {
      {"--runs=0", 1, 16.0, 300, both, {}, "[Sim] --runs given '0' -- using 1 ("},
      {"--runs=abc", 1, 16.0, 300, both, {}, "[Sim] --runs given 'abc' -- using 1 ("},
      {"--speed=0.5", 10, 1.0, 300, both, {}, "[Sim] --speed given '0.5' -- using 1 ("},
      {"--max-waves=-4", 10, 16.0, 1, both, {}, "[Sim] --max-waves given '-4' -- using 1 ("},
      {"--modes=bogus,,x", 10, 16.0, 300, both, {}, "[Sim] --modes given 'bogus,,x' -- using ascension,squad_run ("},
      {"--modes=squad_run,nope", 10, 16.0, 300, {"squad_run"}, {}, "[Sim] --modes given 'squad_run,nope' -- using squad_run ("},
      {"--tiers=a,b", 10, 16.0, 300, both, {}, "[Sim] --tiers given 'a,b' -- using every tier ("},
      {"--tiers=3, x ,10", 10, 16.0, 300, both, {3, 10}, "[Sim] --tiers given '3, x ,10' -- using [3, 10] ("},
  };
  for (const Read& c : read) {
    SCOPED_TRACE(c.arg);
    std::vector<std::string> logged;
    // The sink holds a reference to this pass's local vector, so it has to be removed again before
    // the vector goes out of scope.
    eng::set_log_sink([&logged](eng::LogLevel, const std::string& m) { logged.push_back(m); });
    IRSimulation s;
    // The unknown option rides along to show that it is ignored: it adds no warning of its own and
    // does not cause a refusal.
    EXPECT_FALSE(s._read_user_args({c.arg, "--unknown=3"}));
    eng::set_log_sink({});
    EXPECT_FALSE(sim::options_refused());
    EXPECT_EQ(s.runs_per_tier, c.runs);
    EXPECT_DOUBLE_EQ(s.sim_speed, c.speed);
    EXPECT_EQ(s.max_waves_cap, c.cap);
    EXPECT_EQ(s.modes_to_run, c.modes);
    EXPECT_EQ(s.tiers_to_run, c.tiers);
    // Exactly one warning, even where a list has several unusable entries, as in 'bogus,,x'.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(runsims::contains(logged[0], c.warning)) << logged[0];
  }
  // No rule gives these a reading ("--tiers=-5" would label runs with a tier that does not
  // exist): each is refused, and the scene quits before it plays.
  for (const char* bad : {"--tiers=-5", "--tiers=3, x ,12", "--tiers=11", "--jobs=65",
                          "--speed=5000", "--max-waves=1000001"}) {
    SCOPED_TRACE(bad);
    IRSimulation s;
    EXPECT_FALSE(s._read_user_args({bad, "--unknown=3"}));
    // One impossible entry refuses the whole option: in '3, x ,12' the valid 3 is not kept either,
    // and all settings below stay at their defaults.
    EXPECT_TRUE(sim::options_refused());
    EXPECT_EQ(s.runs_per_tier, 10);
    EXPECT_DOUBLE_EQ(s.sim_speed, 16.0);
    EXPECT_EQ(s.max_waves_cap, 300);
    EXPECT_EQ(s.modes_to_run, both);
    EXPECT_TRUE(s.tiers_to_run.empty());
    EXPECT_EQ(s.jobs, 1);
  }

  IRSimulation t;
  t._read_user_args({"--modes=squad_run", "--tiers=3, 10", "--fresh-meta", "--no-auto-talents",
                     "--runs=4", "--speed=20", "--jobs=3"});
  // The last read in the loop above was refused, so this also shows that a new read starts with
  // the refusal cleared.
  EXPECT_FALSE(sim::options_refused());
  EXPECT_EQ(t.modes_to_run, (std::vector<std::string>{"squad_run"}));
  // The space after the comma in '3, 10' is accepted.
  EXPECT_EQ(t.tiers_to_run, (std::vector<int>{3, 10}));
  EXPECT_TRUE(t.fresh_meta);
  EXPECT_FALSE(t.auto_invest_talents);
  EXPECT_EQ(t.runs_per_tier, 4);
  EXPECT_DOUBLE_EQ(t.sim_speed, 20.0);
  EXPECT_EQ(t.jobs, 3);

  IRSimulation h;
  // A true result means help was asked for, even when other valid options come with it.
  EXPECT_TRUE(h._read_user_args({"--runs=2", "--help"}));
  EXPECT_TRUE(runsims::contains(IRSimulation::help_text(), "backed up"));
}

TEST_F(IRSimRules, QueueHoldsOneGroupPerTierThenTheSquadRun) {
  IRSimulation s;
  s._build_queue();
  // 11 tiers with 10 runs each make 110 entries, and the squad run adds 10 more.
  ASSERT_EQ(s._batch_queue.size(), 120u);
  // Building the queue also writes the full tier list, 0 to 10, back into the empty option.
  EXPECT_EQ(s.tiers_to_run.size(), 11u);
  for (int i = 0; i < 110; ++i) {
    EXPECT_EQ(s._batch_queue[i].mode, "ascension");
    // Runs of one tier stay together: entries 0 to 9 are tier 0, and entry 37 is tier 3.
    EXPECT_EQ(s._batch_queue[i].tier, i / 10);
    EXPECT_EQ(s._batch_queue[i].talent_mode, "on");
    EXPECT_FALSE(s._batch_queue[i].fresh_meta_before);
  }
  EXPECT_EQ(s._batch_queue[110].mode, "squad_run");
  // The squad run has no tiers, so its entries carry 0.
  EXPECT_EQ(s._batch_queue[119].tier, 0);

  IRSimulation c;
  // Comparing talents overrides --no-auto-talents, because the comparison needs both an 'off' and
  // an 'on' half.
  c._read_user_args({"--compare-talents", "--no-auto-talents", "--runs=3", "--tiers=5"});
  c._build_queue();
  ASSERT_EQ(c._batch_queue.size(), 12u);  // (tier 5 + squad run) x (off, on) x 3
  const char* talents[] = {"off", "off", "off", "on", "on", "on"};
  for (int i = 0; i < 12; ++i) {
    // Each group takes six entries, three 'off' and then three 'on', so i % 6 finds the place
    // within the group.
    EXPECT_EQ(c._batch_queue[i].talent_mode, talents[i % 6]) << i;
    // Only the first run of each block of three starts from fresh meta; the two after it build on
    // what the block has earned, so both halves begin equal.
    EXPECT_EQ(c._batch_queue[i].fresh_meta_before, i % 3 == 0) << i;
    EXPECT_EQ(c._batch_queue[i].mode, i < 6 ? "ascension" : "squad_run") << i;
  }

  IRSimulation off;
  off._read_user_args({"--no-auto-talents", "--modes=ascension", "--tiers=2", "--runs=2"});
  off._build_queue();
  ASSERT_EQ(off._batch_queue.size(), 2u);
  EXPECT_EQ(off._batch_queue[0].talent_mode, "off");
}

TEST_F(IRSimRules, SummaryAndTimes) {
  // No runs means no summary at all, which spares the averages a division by zero.
  EXPECT_FALSE(IRSimulation::_summarize({}).has_value());
  auto s = IRSimulation::_summarize({result(1, "ascension", 0, "on", 12, true, 3, 5, 100.0),
                                     result(2, "ascension", 0, "on", 7, false, 1, 9, 51.0)});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->n, 2);
  // (12 + 7) / 2 = 9.5; the squad average is (3 + 1) / 2 and the time average (100 + 51) / 2.
  EXPECT_DOUBLE_EQ(s->avg_wave, 9.5);
  EXPECT_EQ(s->best_wave, 12);
  EXPECT_EQ(s->worst_wave, 7);
  EXPECT_EQ(s->capped_count, 1);
  EXPECT_DOUBLE_EQ(s->avg_squad_size, 2.0);
  EXPECT_DOUBLE_EQ(s->avg_seconds, 75.5);

  EXPECT_EQ(IRSimulation::_format_mmss(125.4), "2:05");
  // Minutes run on past 59, as there is no hour field.
  EXPECT_EQ(IRSimulation::_format_mmss(3600.0), "60:00");
  // Seconds are rounded before the split into minutes, so 59.5 becomes 60 and prints as 1:00, not
  // 0:60.
  EXPECT_EQ(IRSimulation::_format_mmss(59.5), "1:00");
}

TEST_F(IRSimRules, ReportLinesFollowTheFormat) {
  IRSimulation s;
  s._read_user_args({"--tiers=0,3", "--runs=2", "--max-waves=50"});
  s._build_queue();
  // The three results are fewer than the six queued runs, and their numbers skip from 2 to 5. The
  // report's total counts results, and its detail rows print each run's own number.
  s._results = {result(1, "ascension", 0, "on", 12, true, 3, 5, 125.4),
                result(2, "ascension", 0, "on", 8, false, 2, 7, 60.0),
                result(5, "squad_run", 0, "on", 20, false, 5, 33, 3600.0)};
  // The date is passed in as plain text, which keeps the expected lines fixed.
  const std::vector<std::string> lines = s._report_lines("2026-01-02T03:04:05");
  const std::vector<std::string> head = {"=== IR BOT SIMULATION RESULTS ===",
                                         "Date: 2026-01-02T03:04:05",
                                         "Total runs: 3",
                                         "Modes: ascension, squad_run",
                                         "Tiers simulated: [0, 3]",
                                         "Runs per tier/mode: 2",
                                         "Max waves cap: 50",
                                         "Fresh meta: no (continued real account, then restored)",
                                         "Auto-invest talents between runs: yes",
                                         "",
                                         "-- ASCENSION IR (by tier, 1-unit start) --"};
  // Must stop the test here on a short report, since the loop indexes lines by the length of head.
  ASSERT_GE(lines.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
  // Tier 3 has no results, so it prints no line.
  EXPECT_EQ(lines[11],
            "  T0 Standard                n=2    avg_wave=10.0   best=12   worst=8     capped=1/2  "
            "avg_squad=2.5  avg_time=1:33");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], "-- FULL SQUAD RUN (5-unit start, no tiers) --");
  EXPECT_EQ(lines[14],
            "    n=1    avg_wave=20.0   best=20   worst=20    capped=0/1  avg_squad=5.0  avg_time=60:00");
  EXPECT_EQ(lines[16], "-- PER-RUN DETAIL --");
  EXPECT_EQ(lines[17], "Run  Mode       Tier  Talents  Wave   Capped?  Squad  Gold   PlyrTime");
  EXPECT_EQ(lines[18], "1    ascension  0     on       W12    yes      3      5      2:05");
  EXPECT_EQ(lines[20], "5    squad_run  0     on       W20    no       5      33     60:00");
  // The last detail row ends the report, with no blank line or footer after it.
  EXPECT_EQ(lines.size(), 21u);

  const std::vector<std::string> summary = s._summary_lines("/x/ir_bot_sim_results.txt");
  EXPECT_EQ(summary[0], "");
  EXPECT_EQ(summary[1], std::string(55, '='));
  EXPECT_EQ(summary[2], "[IRSim] ALL DONE. 3 runs complete.");
  // rfind with position 0 matches only at the start of the line, so the averages that follow are
  // left open here.
  EXPECT_EQ(summary[3].rfind("[IRSim] Ascension T0 Standard                n=2", 0), 0u) << summary[3];
  EXPECT_EQ(summary[4].rfind("[IRSim] Squad Run  n=1", 0), 0u) << summary[4];
  EXPECT_EQ(summary[5], "[IRSim] Full report: /x/ir_bot_sim_results.txt");
}

TEST_F(IRSimRules, CompareModeSplitsGroupsAndSignsTheDelta) {
  IRSimulation s;
  s._read_user_args({"--compare-talents", "--tiers=1", "--modes=ascension", "--runs=1", "--fresh-meta"});
  s._build_queue();
  s._results = {result(1, "ascension", 1, "off", 10), result(2, "ascension", 1, "on", 8)};
  const std::vector<std::string> lines = s._report_lines("d");
  EXPECT_EQ(lines[7], "Fresh meta: yes");
  EXPECT_EQ(lines[8], "Talents: A/B compared (off vs. on, fresh meta at the start of each block)");
  EXPECT_EQ(lines[11].rfind("  T1 Gathering Storm        [talents OFF]  n=1", 0), 0u) << lines[11];
  EXPECT_EQ(lines[12].rfind("  T1 Gathering Storm        [talents ON]   n=1", 0), 0u) << lines[12];
  // The change is 'on' minus 'off': 8 - 10 = -2.0.
  EXPECT_EQ(lines[13], "    -> talents changed avg wave by -2.0");
  EXPECT_EQ(s._banner_lines()[3], "  Total runs queued: 2  (talents A/B: off then on, per group)");

  // Replacing the results is enough for a new report. A gain prints its plus sign: 13 - 10 = +3.0.
  s._results = {result(1, "ascension", 1, "off", 10), result(2, "ascension", 1, "on", 13)};
  EXPECT_EQ(s._report_lines("d")[13], "    -> talents changed avg wave by +3.0");
  // Only one half: no delta line.
  s._results = {result(1, "ascension", 1, "off", 10)};
  const std::vector<std::string> half = s._report_lines("d");
  EXPECT_EQ(half[12], "");
}

TEST_F(IRSimRules, ChipScoresPreferNewBehaviours) {
  ChipRef burst = ChipLibrary::find_by_behavior(Behavior::ON_HIT_BURST);
  ASSERT_TRUE(burst);
  burst->cost = 7;
  // A behaviour the unit lacks scores far above one it has, even at a higher price: 3.15 at cost 7
  // against 0.8 at cost 4.
  EXPECT_NEAR(IRShopBot::chip_score(*burst, true), 3.15, 1e-9);
  burst->cost = 4;
  EXPECT_NEAR(IRShopBot::chip_score(*burst, false), 0.8, 1e-9);
}

TEST_F(IRSimRules, TalentInvestingBuysTheCheapestFirst) {
  MetaProgress m;
  m.essence = 30;
  // Returns the number of ranks bought. The first ranks of Vigor and Edge cost 15 each, which uses
  // up all 30 essence.
  EXPECT_EQ(IRShopBot::invest_in(m), 2);
  EXPECT_EQ(m.talent_rank("vigor"), 1);
  EXPECT_EQ(m.talent_rank("edge"), 1);
  EXPECT_EQ(m.essence, 0);

  // Past its top rank Vigor still sells (100 essence for the first rank beyond).
  MetaProgress rich;
  // With every talent at its listed top rank, only ranks beyond the top are left to buy.
  for (const std::string& id : TalentLibrary::ids())
    rich.unlocked_talents[id] = TalentLibrary::max_rank_of(id);
  rich.essence = 100;
  EXPECT_EQ(IRShopBot::invest_in(rich), 1);
  // Rank 4 is one past Vigor's listed top of 3.
  EXPECT_EQ(rich.talent_rank("vigor"), 4);
  EXPECT_EQ(rich.essence, 0);

  // The saved record is saved only when something was bought.
  MetaProgressRef saved = SaveSystem::ensure_meta();
  // One short of the cheapest first rank, so nothing can be bought.
  saved->essence = 14;
  SaveSystem::save_meta(saved);
  EXPECT_EQ(IRShopBot::_invest_essence_in_talents(), 0);
  // Changed only in memory, yet the next call spends it: investing works on the same record that
  // ensure_meta returned here.
  saved->essence = 40;
  EXPECT_EQ(IRShopBot::_invest_essence_in_talents(), 2);
  SaveSystem::reset_for_tests();
  MetaProgressRef reread = SaveSystem::ensure_meta();
  // 40 - 15 - 15 = 10. Finding this after the reset shows that the purchase itself saved the
  // record, as the test did not save after setting 40.
  EXPECT_EQ(reread->essence, 10);
  EXPECT_EQ(reread->talent_rank("edge"), 1);
}

}  // namespace
