// Campaign wave composition, queue building and seeding, and the release rhythm.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/campaign_chapters.h"
#include "data/campaign_waves.h"
#include "data/gauntlet_waves.h"
#include "data/run_config.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "run/wave_composer.h"
#include "run/wave_queue.h"

namespace {

// Checks the path from a campaign specification to units released over time. WaveComposer picks
// the ids, WaveQueue shuffles them or, for a boss wave, takes them in given order, and tick then
// hands them out one by one with pauses between pulses. One generator seeded from run seed and
// wave number drives both composing and shuffling, so a queue can be rebuilt exactly. begin has to
// come before tick, because it loads the units and the pulse settings.
int count_of(const std::vector<std::string>& ids, const std::string& id) {
  return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// Collects warnings for the lifetime of the object, so a test can count exact messages. Other
// levels are dropped.
struct LogCapture {
  std::vector<std::string> warnings;
  LogCapture() {
    eng::set_log_quiet(true);
    // The sink holds a pointer to this object, so the destructor has to remove it before the list
    // of warnings is gone.
    eng::set_log_sink([this](eng::LogLevel lvl, const std::string& m) {
      if (lvl == eng::LogLevel::WARNING) warnings.push_back(m);
    });
  }
  ~LogCapture() {
    eng::set_log_sink({});
    eng::set_log_quiet(false);
  }
};

// Releases the whole queue with a fixed frame step; the release times in seconds.
std::vector<double> release_times(WaveQueue& q, double step = 0.05, double limit = 120.0) {
  std::vector<double> out;
  double t = 0.0;
  // The time limit keeps a queue that never empties from hanging the test; it then returns a
  // shorter list, which the size checks catch.
  while (!q.is_exhausted() && t < limit) {
    if (!q.tick(step).empty() || q.is_exhausted()) {
      if (out.size() < static_cast<size_t>(1000)) out.push_back(t);
    }
    // The clock moves after the release is recorded, so a unit handed out by the first tick has
    // time 0.
    t += step;
  }
  return out;
}

RunConfigRef campaign() { return RunConfig::campaign(); }

}  // namespace

// ---- Composer ------------------------------------------------------------------------------

TEST(WavesComposer, CampaignWaveTwoAlwaysSpendsItsWholeBudget) {
  const CampaignWaveSpec& spec = CampaignWaves::get_spec(2);
  bool saw_one = false, saw_two = false;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    eng::Rng rng(seed);
    WaveComposition c = WaveComposer::compose(2, spec, rng);
    EXPECT_EQ(c.role, "pressure");
    ASSERT_FALSE(c.unit_ids.empty());
    // Must-include units are placed before the random draws and composing does not shuffle, so the
    // bowman stays at the front.
    EXPECT_EQ(c.unit_ids.front(), "prehistoric_bowman");  // must-include first
    int bowmen = count_of(c.unit_ids, "prehistoric_bowman");
    int nomads = count_of(c.unit_ids, "prehistoric_nomad");
    // With nomads at 1 and bowmen at 2, both mixes cost 12: 2 + 10 and 4 + 8. A third bowman is
    // not accepted, whatever the budget would allow.
    ASSERT_TRUE((bowmen == 1 && nomads == 10) || (bowmen == 2 && nomads == 8))
        << "seed " << seed << ": " << bowmen << " bowmen, " << nomads << " nomads";
    // Only the two-bowmen case is asserted below; the other is recorded but too rare to demand in
    // 200 seeds.
    saw_one |= bowmen == 1;
    saw_two |= bowmen == 2;
  }
  // One bowman needs ten nomad draws in a row; two is the common outcome.
  (void)saw_one;
  EXPECT_TRUE(saw_two);
}

TEST(WavesComposer, SeveralCampaignWavesRespectPoolsCapsAndBudgets) {
  for (int wave : {1, 3, 9, 15, 22, 28}) {
    const CampaignWaveSpec& spec = CampaignWaves::get_spec(wave);
    // Boss waves take their units from the boss and escort fields, so pool and budget checks do
    // not apply to them.
    if (spec.is_boss() || spec.empty()) continue;
    eng::Rng rng(static_cast<uint64_t>(WaveQueue::seed_for_wave(77, wave)));
    WaveComposition c = WaveComposer::compose(wave, spec, rng, campaign());
    ASSERT_FALSE(c.unit_ids.empty()) << wave;
    EXPECT_EQ(c.role, spec.role);
    std::vector<std::string> pool = spec.pool_ids;
    // Mirrors the composer's own fallback, so that the membership check uses the pool the units
    // were drawn from.
    if (pool.empty()) pool = ChapterLibrary::for_wave(wave).enemy_pool_ids;
    int spent = 0;
    for (size_t i = 0; i < c.unit_ids.size(); ++i) {
      const std::string& id = c.unit_ids[i];
      spent += UnitCatalog::get_by_id(id)->cost;
      // The first entries may be must-include units, which are allowed to come from outside the
      // pool.
      if (i >= spec.must_include.size()) {
        EXPECT_TRUE(std::count(pool.begin(), pool.end(), id)) << wave << " " << id;
      }
    }
    for (const auto& [id, cap] : spec.max_per_id) EXPECT_LE(count_of(c.unit_ids, id), cap) << wave << " " << id;
    int budget = spec.budget.value_or(0);
    // Must-include units can push the cost past the budget, and then there is no remainder to
    // judge. Otherwise what is left must be too little for the cheapest kind.
    if (spent <= budget) {
      int cheapest = 9999;
      for (const auto& id : pool) cheapest = std::min(cheapest, UnitCatalog::get_by_id(id)->cost);
      EXPECT_LT(budget - spent, cheapest) << "wave " << wave << " left budget unspent";
    }
  }
}

TEST(WavesComposer, BudgetRoundsHalfAwayFromZero) {
  CampaignWaveSpec spec;
  spec.role = "opener";
  spec.pool_ids = {"prehistoric_nomad"};
  spec.budget = 10;
  // A nomad costs 1, so the unit count equals the rounded budget: 10 x 0.75 = 7.5 gives 8, 7.4
  // gives 7 and 2.5 gives 3. A multiplier of 0 leaves the wave empty.
  const std::pair<double, size_t> cases[] = {{0.75, 8}, {0.74, 7}, {0.25, 3}, {1.0, 10}, {0.0, 0}};
  for (auto [mult, count] : cases) {
    RunConfig cfg;
    cfg.enemy_budget_mult = mult;
    eng::Rng rng(1);
    EXPECT_EQ(WaveComposer::compose(1, spec, rng, &cfg).unit_ids.size(), count) << mult;
  }
  // Without a budget the wave's base budget applies (wave 3: 10).
  spec.budget.reset();
  eng::Rng rng(1);
  EXPECT_EQ(WaveComposer::compose(3, spec, rng).unit_ids.size(), 10u);
}

TEST(WavesComposer, MustIncludeBeyondCapWarnsPerSurplusEntry) {
  LogCapture log;
  CampaignWaveSpec spec;
  spec.pool_ids = {"prehistoric_nomad"};
  // A zero budget rules out random draws, so the result shows must-include handling alone. The
  // bowman is still placed, as these entries are not held to the budget.
  spec.budget = 0;
  spec.must_include = {"prehistoric_bowman", "prehistoric_bowman", "prehistoric_bowman", "no_such_kind"};
  // The cap holds for must-include units too: one of the three bowmen is placed, and each of the
  // other two adds its own warning.
  spec.max_per_id = {{"prehistoric_bowman", 1}};
  eng::Rng rng(3);
  WaveComposition c = WaveComposer::compose(4, spec, rng);
  EXPECT_EQ(c.unit_ids, (std::vector<std::string>{"prehistoric_bowman"}));
  EXPECT_EQ(std::count(log.warnings.begin(), log.warnings.end(),
                       "[WaveComposer] W4 must_include 'prehistoric_bowman' exceeds max_per_id cap 1"),
            2);
  EXPECT_EQ(std::count(log.warnings.begin(), log.warnings.end(),
                       "[WaveComposer] W4 must_include unknown id 'no_such_kind'"),
            1);
}

TEST(WavesComposer, CostlyMustIncludeIsPlacedAndStopsDraws) {
  CampaignWaveSpec spec;
  spec.pool_ids = {"prehistoric_nomad"};
  spec.budget = 3;
  // Placing it leaves 3 - 4 = -1, so not even a nomad at cost 1 can follow.
  spec.must_include = {"prehistoric_witchdoctor"};  // cost 4
  eng::Rng rng(5);
  EXPECT_EQ(WaveComposer::compose(4, spec, rng).unit_ids,
            (std::vector<std::string>{"prehistoric_witchdoctor"}));
}

TEST(WavesComposer, PoolFallbacksAndUnknownKinds) {
  LogCapture log;
  CampaignWaveSpec spec;
  spec.role = "surge";
  spec.budget = 6;
  eng::Rng rng(9);
  // No pool: the chapter's enemy pool.
  WaveComposition c = WaveComposer::compose(8, spec, rng);
  // The pool is empty here, so the units must come from the chapter that holds wave 8.
  const auto& chapter_pool = ChapterLibrary::for_wave(8).enemy_pool_ids;
  ASSERT_FALSE(c.unit_ids.empty());
  for (const auto& id : c.unit_ids) EXPECT_TRUE(std::count(chapter_pool.begin(), chapter_pool.end(), id)) << id;
  // No chapter holds wave 40 and there is no pool: an empty wave, must-include not placed.
  spec.must_include = {"prehistoric_nomad"};
  // With neither a pool nor a chapter the composer gives up before placing anything, which is why
  // the valid nomad is missing as well.
  EXPECT_TRUE(WaveComposer::compose(40, spec, rng).unit_ids.empty());
  // Unknown pool kinds are dropped with a warning.
  spec.pool_ids = {"ghost_kind", "prehistoric_nomad"};
  // Cleared so that the six units counted below all come from draws.
  spec.must_include.clear();
  c = WaveComposer::compose(40, spec, rng);
  // The budget of 6 goes entirely to nomads at cost 1. The unknown kind is dropped before drawing
  // starts, so it uses up no budget and warns once, not once per draw.
  EXPECT_EQ(c.unit_ids.size(), 6u);
  EXPECT_EQ(std::count(log.warnings.begin(), log.warnings.end(), "[WaveComposer] W40 pool unknown id 'ghost_kind'"), 1);
  // An empty specification composes nothing.
  EXPECT_TRUE(WaveComposer::compose(8, CampaignWaveSpec{}, rng).unit_ids.empty());
}

TEST(WavesComposer, DuplicatePoolEntryDoublesChanceNotCap) {
  CampaignWaveSpec spec;
  spec.pool_ids = {"prehistoric_nomad", "prehistoric_nomad", "medieval_minion1_enemy"};
  spec.budget = 40;
  // The cap counts units by id, so listing the nomad twice does not raise it to 10. Once five are
  // placed, the other kind fills the wave up to 40 units.
  spec.max_per_id = {{"prehistoric_nomad", 5}};
  int nomads_first = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    eng::Rng rng(seed);
    WaveComposition c = WaveComposer::compose(5, spec, rng);
    EXPECT_LE(count_of(c.unit_ids, "prehistoric_nomad"), 5);
    EXPECT_EQ(c.unit_ids.size(), 40u);
    // Only the first unit is counted, since later odds shift once the nomad reaches its cap.
    nomads_first += c.unit_ids.front() == "prehistoric_nomad";
  }
  // Two of three entries name the nomad.
  EXPECT_GT(nomads_first, 160);
  EXPECT_LT(nomads_first, 240);
}

// ---- Queue building and seeds ----------------------------------------------------------------

TEST(WavesQueue, SameSeedAndWaveGiveTheSameQueue) {
  struct Setup {
    const char* name;
    RunConfigRef cfg;
  };
  const Setup setups[] = {{"infinite", RunConfig::infinite_run()}, {"campaign", campaign()}};
  for (const Setup& s : setups) {
    for (int wave : {4, 9, 20}) {
      // Four queues separate the two inputs: a and b share both, and each of the others changes
      // just one.
      WaveQueue a, b, other_wave, other_seed;
      a.begin(wave, 123456789, s.cfg);
      b.begin(wave, 123456789, s.cfg);
      other_wave.begin(wave + 1, 123456789, s.cfg);
      other_seed.begin(wave, 987654321, s.cfg);
      EXPECT_EQ(a.queued(), b.queued()) << s.name << " " << wave;
      EXPECT_NE(a.queued(), other_wave.queued()) << s.name << " " << wave;
      EXPECT_NE(a.queued(), other_seed.queued()) << s.name << " " << wave;
    }
  }
  EXPECT_EQ(WaveQueue::seed_for_wave(5, 7), WaveQueue::seed_for_wave(5, 7));
  // Swapping the two numbers must change the seed, so a symmetric mix such as a plain sum would
  // not do.
  EXPECT_NE(WaveQueue::seed_for_wave(5, 7), WaveQueue::seed_for_wave(7, 5));
}

TEST(WavesQueue, CampaignQueueIsTheShuffledComposition) {
  auto cfg = campaign();
  const int wave = 2;
  // Follows the same steps as build_wave. The generator must be carried over from composing to
  // shuffling, as a fresh one would start the shuffle at a different point of the sequence.
  eng::Rng rng(static_cast<uint64_t>(WaveQueue::seed_for_wave(42, wave)));
  std::vector<std::string> expected = WaveComposer::compose(wave, CampaignWaves::get_spec(wave), rng, cfg).unit_ids;
  WaveQueue::shuffle(expected, rng);
  EXPECT_EQ(WaveQueue::build_wave(wave, 42, cfg.get()), expected);
}

TEST(WavesQueue, BossRules) {
  auto cfg = campaign();
  // Every sixth campaign wave is a boss wave. The same numbers mean nothing without a campaign
  // configuration, as the checks on wave 6 show.
  for (int w : {6, 12, 18, 24, 30}) EXPECT_TRUE(WaveQueue::is_boss_wave(w, cfg)) << w;
  EXPECT_FALSE(WaveQueue::is_boss_wave(5, cfg));
  EXPECT_FALSE(WaveQueue::is_boss_wave(6, nullptr));
  EXPECT_FALSE(WaveQueue::is_boss_wave(6, RunConfig::infinite_run()));

  WaveQueue q;
  q.begin(6, 1, cfg);
  // This boss comes alone, so the queue holds a single id.
  EXPECT_EQ(q.queued(), (std::vector<std::string>{CampaignWaves::get_spec(6).boss_id}));

  q.begin(30, 1, cfg);
  // The last wave queues its four escorts and not the boss, although the preview card lists all
  // five.
  ASSERT_EQ(q.remaining(), 4);
  for (const auto& id : q.queued()) EXPECT_TRUE(UnitCatalog::get_by_id(id)->tags.size() > 0 &&
                                                 std::count(UnitCatalog::get_by_id(id)->tags.begin(),
                                                            UnitCatalog::get_by_id(id)->tags.end(),
                                                            "rift_anchor"))
                                        << id;
  EXPECT_EQ(q.queued(), CampaignWaves::get_spec(30).escorts);  // not shuffled
  // Released 0.3 s apart, no pauses.
  std::vector<double> t = release_times(q, 0.05);
  ASSERT_EQ(t.size(), 4u);
  // Releases fall on whole frames of 0.05 s, so each gap may be off by up to one frame.
  for (size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] - t[i - 1], 0.3, 0.051);

  auto gauntlet = RunConfig::boss_gauntlet();
  EXPECT_TRUE(WaveQueue::is_boss_wave(1, gauntlet));
  // The gauntlet treats each wave from 1 to its length as a boss wave; the one after the last is
  // not.
  EXPECT_TRUE(WaveQueue::is_boss_wave(BossGauntletWaves::length(), gauntlet));
  EXPECT_FALSE(WaveQueue::is_boss_wave(BossGauntletWaves::length() + 1, gauntlet));
  q.begin(5, 1, gauntlet);
  EXPECT_EQ(q.queued(), BossGauntletWaves::bosses_for_wave(5));
  BossSpec gs = WaveQueue::get_boss_spec(5, gauntlet);
  // A gauntlet wave can have several bosses, all of them queued, but the specification names just
  // the first and has no escorts.
  EXPECT_EQ(gs.boss_id, BossGauntletWaves::bosses_for_wave(5).front());
  EXPECT_TRUE(gs.escorts.empty());

  // Without a configuration there is no wave table to consult, so a default boss id is returned.
  EXPECT_EQ(WaveQueue::get_boss_spec(7, nullptr).boss_id, "boss_1");
}

// ---- Release rhythm --------------------------------------------------------------------------

TEST(WavesQueue, PulsesOfFourWithSixSecondPauseAndNoTrailingPause) {
  auto cfg = RunConfig::infinite_run();
  ASSERT_EQ(cfg->pulse_size, 4);
  WaveQueue q;
  q.begin(10, 5, cfg);
  EXPECT_EQ(q.pulse_size(), 4);
  EXPECT_DOUBLE_EQ(q.pulse_gap(), 6.0);
  int n = q.remaining();
  // Two full pulses are needed to see the rhythm change at the pause and then return to normal.
  ASSERT_GE(n, 8);
  // Exact steps of 0.1 s: releases at 0, 0.3, 0.6, 0.9, then 7.2 ... (the frame that ends a
  // pause releases nothing).
  std::vector<double> times;
  double t = 0.0;
  // The bound of 2000 frames, or 200 s, ends the loop if the queue never empties; the count check
  // below then fails.
  for (int i = 0; i < 2000 && !q.is_exhausted(); ++i) {
    if (!q.tick(0.1).empty()) times.push_back(t);
    t += 0.1;
  }
  // One tick hands out at most one unit, so the number of recorded times has to match the units
  // queued at the start.
  ASSERT_EQ(static_cast<int>(times.size()), n);
  EXPECT_NEAR(times[0], 0.0, 1e-6);
  EXPECT_NEAR(times[3], 0.9, 0.11);
  // The 6 s pause is followed by the usual 0.3 s wait and does not replace it, hence 6.3. Two
  // frames of tolerance cover rounding at both ends.
  EXPECT_NEAR(times[4] - times[3], 6.3, 0.21);
  EXPECT_NEAR(times[5] - times[4], 0.3, 0.11);
  // Even a long step yields nothing once the queue is empty.
  EXPECT_TRUE(q.tick(10.0).empty());
}

TEST(WavesQueue, NoPulsesWithoutConfigOrWithNonPositiveSize) {
  // Zero and negative sizes both mean no pulses, so the whole wave runs at the plain 0.3 s gap.
  for (int64_t size : {0, -3}) {
    RunConfig cfg;
    cfg.pulse_size = size;
    WaveQueue q;
    q.begin(12, 9, &cfg);
    std::vector<double> t = release_times(q, 0.05);
    ASSERT_GT(t.size(), 5u);
    for (size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(t[i] - t[i - 1], 0.3, 0.051) << size;
  }
  WaveQueue q;
  // The cast gives the null a pointer type, which selects the form of begin that takes a raw
  // configuration pointer.
  q.begin(12, 9, static_cast<const RunConfig*>(nullptr));
  EXPECT_EQ(q.pulse_size(), 0);
}

TEST(WavesQueue, CampaignSpecOverridesPulseValues) {
  auto cfg = campaign();
  const CampaignWaveSpec& s11 = CampaignWaves::get_spec(11);
  WaveQueue q;
  q.begin(11, 3, cfg);
  // The fallback of -1 makes the check fail if the wave stops setting its own value, instead of
  // letting the run's default pass unnoticed.
  EXPECT_EQ(q.pulse_size(), s11.pulse_size.value_or(-1));
  EXPECT_DOUBLE_EQ(q.pulse_gap(), s11.pulse_gap.value_or(-1.0));
  // The infinite run above uses a gap of 6 s, so 10 shows that a wave can set its own rhythm.
  EXPECT_DOUBLE_EQ(q.pulse_gap(), 10.0);
  EXPECT_EQ(q.pulse_size(), 4);
}

TEST(WavesQueue, FlushReturnsTheRestInOrder) {
  WaveQueue q;
  q.begin(15, 11, RunConfig::infinite_run());
  std::vector<std::string> all = q.queued();
  // At least four units are needed so that some remain for the flush after two releases.
  ASSERT_GT(all.size(), 3u);
  // The first unit needs no waiting, so even a step of zero releases it.
  EXPECT_EQ(q.tick(0.0), all[0]);
  EXPECT_TRUE(q.tick(0.1).empty());
  // Waiting time adds up across ticks: 0.1 s was too short, and 0.1 + 0.25 = 0.35 s passes the 0.3
  // s gap.
  EXPECT_EQ(q.tick(0.25), all[1]);
  std::vector<std::string> rest = q.flush_remaining();
  // Units already released must not come back, so the flushed list starts at the third id.
  EXPECT_EQ(rest, std::vector<std::string>(all.begin() + 2, all.end()));
  EXPECT_TRUE(q.is_exhausted());
  EXPECT_TRUE(q.tick(1.0).empty());
  // Flushing also clears the pulse settings, so the queue needs a new begin before it can release
  // again.
  EXPECT_EQ(q.pulse_size(), 0);
}
