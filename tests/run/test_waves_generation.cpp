// Generated waves: archetype draw, budgets, filtered pools, caps and ascension extras.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/run_config.h"
#include "data/unit_catalog.h"
#include "engine/core/rng.h"
#include "run/wave_archetypes.h"
#include "run/wave_queue.h"

namespace {

// Checks how waves are generated from an archetype, a budget and a filtered unit pool. The helpers
// price, classify and count generated ids through the unit catalogue, and generate_as tries seeds
// until the wanted archetype is drawn, so a test can aim at one archetype without bypassing the
// random draw. Generation takes its randomness from the generator passed in, which lets tests
// replay a wave by rebuilding the generator from the same seed.
int cost_of(const std::string& id) { return UnitCatalog::get_by_id(id)->cost; }

int total_cost(const std::vector<std::string>& ids) {
  int sum = 0;
  for (const auto& id : ids) sum += cost_of(id);
  return sum;
}

bool tagged(const std::string& id, const std::string& tag) {
  const auto& tags = UnitCatalog::get_by_id(id)->tags;
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int count_of(const std::vector<std::string>& ids, const std::string& id) {
  return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

// Generates the wave for successive seeds until the wanted archetype comes up.
GeneratedWave generate_as(const std::string& archetype, int wave, const RunConfig* cfg,
                          uint64_t* seed_out = nullptr) {
  // The first matching seed wins, which keeps each result repeatable. If none of the 4999 seeds
  // matches, the test is marked failed and an empty wave comes back, so callers go on running with
  // no units.
  for (uint64_t seed = 1; seed < 5000; ++seed) {
    eng::Rng rng(seed);
    GeneratedWave g = WaveArchetypeLibrary::generate(wave, rng, cfg);
    if (g.archetype_id == archetype) {
      // Handing the seed back lets a caller replay this very draw under a different configuration.
      if (seed_out) *seed_out = seed;
      return g;
    }
  }
  ADD_FAILURE() << "archetype " << archetype << " never drawn at wave " << wave;
  return {};
}

}  // namespace

TEST(WavesGeneration, BaseBudgetTable) {
  // The table follows 4 + 2 x wave, with waves below 1 counted as wave 1: wave 10 gives 24, and
  // wave -3 gives 6 like wave 1.
  const std::pair<int, int> cases[] = {{-3, 6}, {0, 6}, {1, 6}, {3, 10}, {10, 24}, {30, 64}, {50, 104}};
  for (auto [wave, budget] : cases) EXPECT_EQ(WaveArchetypeLibrary::base_budget(wave), budget) << wave;
}

TEST(WavesGeneration, SpentBudgetPerWaveArchetypeAndMultiplier) {
  // Standard and brawl pools hold cost-1 kinds, so their budget is always spent exactly; the
  // other archetypes stop once what is left buys nothing of theirs.
  struct Case {
    int wave;
    const char* archetype;
    double budget_mult;
    int budget;
  };
  // Each budget is the base times the multiplier, rounded to the nearest whole number: wave 10 at
  // 0.55 is 24 x 0.55 = 13.2, so 13, and wave 9 at 0.2375 is 22 x 0.2375 = 5.225, so 5.
  const Case cases[] = {
      {3, "standard", 1.0, 10},   {10, "standard", 1.0, 24},  {10, "standard", 0.55, 13},
      {30, "standard", 1.0, 64},  {5, "brawl_line", 0.75, 11},  // 10.5 rounds away from zero
      {7, "standard", 0.25, 5},                                 // 4.5 -> 5
      {9, "standard", 0.2375, 5},                               // 5.225 -> 5
      {12, "swarm", 1.0, 28},     {12, "vanguard", 1.0, 28},  {12, "sniper_line", 1.0, 28},
  };
  for (const Case& c : cases) {
    RunConfig cfg;
    cfg.enemy_budget_mult = c.budget_mult;
    GeneratedWave g = generate_as(c.archetype, c.wave, &cfg);
    int spent = total_cost(g.unit_ids);
    std::vector<std::string> pool = WaveArchetypeLibrary::filtered_pool(c.wave, c.archetype, &cfg);
    int cheapest = 9999;
    // The cheapest kind in the same filtered pool tells how much gold may be left over: a
    // remainder that could still buy it means drawing stopped too early.
    for (const auto& id : pool) cheapest = std::min(cheapest, cost_of(id));
    EXPECT_LE(spent, c.budget) << c.archetype << " wave " << c.wave;
    EXPECT_LT(c.budget - spent, cheapest) << c.archetype << " wave " << c.wave;
    if (cheapest == 1) {
      EXPECT_EQ(spent, c.budget) << c.archetype << " wave " << c.wave;
    }
  }
}

TEST(WavesGeneration, ArchetypesDrawOnlyFromTheirFilters) {
  RunConfig cfg;
  for (int wave : {4, 15, 40}) {
    // Several waves are tried because the pool and the budget may differ between them, while the
    // filter has to hold in each.
    for (const auto& id : generate_as("swarm", wave, &cfg).unit_ids) EXPECT_EQ(cost_of(id), 1) << id;
    for (const auto& id : generate_as("vanguard", wave, &cfg).unit_ids) EXPECT_GE(cost_of(id), 2) << id;
    for (const auto& id : generate_as("sniper_line", wave, &cfg).unit_ids) EXPECT_TRUE(tagged(id, "ranged")) << id;
    for (const auto& id : generate_as("brawl_line", wave, &cfg).unit_ids) EXPECT_TRUE(tagged(id, "melee")) << id;
  }
}

TEST(WavesGeneration, InfinitePoolExcludesHeroKindsBossesAndParkedUnits) {
  const auto& pool = WaveArchetypeLibrary::infinite_run_pool();
  ASSERT_FALSE(pool.empty());
  for (const auto& id : pool) {
    auto def = UnitCatalog::get_by_id(id);
    EXPECT_FALSE(def->player_eligible) << id;
    EXPECT_FALSE(tagged(id, "boss")) << id;
  }
  // These four are checked by name, since the two tests above would not notice a kind that is
  // neither player-eligible nor tagged as a boss.
  for (const char* id : {"prehistoric_minion_elite", "medieval_minion_elite", "undead_minion_elite", "xeno_rider"})
    EXPECT_EQ(std::count(pool.begin(), pool.end(), id), 0) << id;
  // Catalogue order is kept.
  std::vector<std::string> in_catalogue;
  for (const auto& def : UnitCatalog::all())
    if (std::count(pool.begin(), pool.end(), def->id)) in_catalogue.push_back(def->id);
  // Walking the catalogue and keeping the pool's members rebuilds the expected order. Equality
  // also rules out a pool id that is repeated or that the catalogue lacks, as either would make
  // the pool longer.
  EXPECT_EQ(in_catalogue, pool);
}

TEST(WavesGeneration, OnboardingWavesAreFixedWhateverTheTier) {
  // A bonus of 3 would add three extra units to an ordinary wave; the onboarding waves must ignore
  // it, and the seed as well.
  for (int64_t bonus : {0, 3}) {
    RunConfig cfg;
    cfg.enemy_count_bonus = bonus;
    for (uint64_t seed : {1u, 99u, 12345u}) {
      eng::Rng r1(seed), r2(seed);
      GeneratedWave w1 = WaveArchetypeLibrary::generate(1, r1, &cfg);
      GeneratedWave w2 = WaveArchetypeLibrary::generate(2, r2, &cfg);
      EXPECT_EQ(w1.archetype_id, "onboarding_w1");
      EXPECT_EQ(w1.unit_ids, (std::vector<std::string>{"prehistoric_nomad"}));
      EXPECT_EQ(w2.archetype_id, "onboarding_w2");
      // The order matters too: the witch doctor comes first, then the three nomads.
      EXPECT_EQ(w2.unit_ids, (std::vector<std::string>{"prehistoric_witchdoctor", "prehistoric_nomad",
                                                       "prehistoric_nomad", "prehistoric_nomad"}));
    }
  }
}

TEST(WavesGeneration, PickMatchesGenerateAndDrawsAllDefaultsWithWeights) {
  std::map<std::string, int> seen;
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    // Two generators with one seed are needed because each call advances the one it is given.
    eng::Rng a(seed), b(seed);
    std::string picked = WaveArchetypeLibrary::pick_archetype(6, a, nullptr);
    // The archetype has to be the first thing generate draws; any earlier draw would make it
    // disagree with pick_archetype.
    EXPECT_EQ(picked, WaveArchetypeLibrary::generate(6, b, nullptr).archetype_id);
    ++seen[picked];
  }
  // Checked before the lookups below, since indexing a map with a missing key would insert a zero
  // count.
  ASSERT_EQ(seen.size(), 5u);
  // standard has weight 2 of 6: about twice any other.
  EXPECT_GT(seen["standard"], seen["swarm"] * 3 / 2);
  // With weight 1 of 6, about 500 of the 3000 draws are expected, so 300 leaves ample room for
  // chance.
  EXPECT_GT(seen["swarm"], 300);
}

TEST(WavesGeneration, PriestAndWitchDoctorCappedExtrasIncluded) {
  RunConfig cfg;
  // Six extras are added after the budgeted units, so the limit of one priest and one witch doctor
  // has to cover the whole list and not just the budgeted part.
  cfg.enemy_count_bonus = 6;
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    eng::Rng rng(seed);
    GeneratedWave g = WaveArchetypeLibrary::generate(40, rng, &cfg);
    EXPECT_LE(count_of(g.unit_ids, "undead_priest"), 1) << seed;
    EXPECT_LE(count_of(g.unit_ids, "prehistoric_witchdoctor"), 1) << seed;
  }
}

TEST(WavesGeneration, AscensionExtrasAreCheapestKindsOnTopOfSpentBudget) {
  RunConfig plain;
  RunConfig tier;
  tier.enemy_count_bonus = 3;
  uint64_t seed = 0;
  GeneratedWave base = generate_as("standard", 10, &plain, &seed);
  eng::Rng rng(seed);
  // Replaying the seed gives the same archetype and the same budgeted units, so what differs is
  // due to the tier alone.
  GeneratedWave more = WaveArchetypeLibrary::generate(10, rng, &tier);
  ASSERT_EQ(more.archetype_id, "standard");
  ASSERT_EQ(more.unit_ids.size(), base.unit_ids.size() + 3);
  // The budgeted part must be an unchanged prefix, which holds only while the extras are chosen
  // after it and do not disturb its draws.
  EXPECT_TRUE(std::equal(base.unit_ids.begin(), base.unit_ids.end(), more.unit_ids.begin()));
  EXPECT_EQ(total_cost(base.unit_ids), 24);
  for (size_t i = base.unit_ids.size(); i < more.unit_ids.size(); ++i)
    EXPECT_EQ(cost_of(more.unit_ids[i]), 1) << more.unit_ids[i];
}

TEST(WavesGeneration, SameSeedSameWave) {
  RunConfig cfg;
  for (int wave : {3, 11, 27}) {
    // Both generators start alike and are used once each, so a difference could only come from
    // state kept outside them.
    eng::Rng a(424242), b(424242);
    GeneratedWave g1 = WaveArchetypeLibrary::generate(wave, a, &cfg);
    GeneratedWave g2 = WaveArchetypeLibrary::generate(wave, b, &cfg);
    EXPECT_EQ(g1.archetype_id, g2.archetype_id);
    EXPECT_EQ(g1.unit_ids, g2.unit_ids);
  }
}

TEST(WavesGeneration, CampaignPoolComesFromTheChapter) {
  RunConfig cfg;
  cfg.preset = Preset::CAMPAIGN;
  std::vector<std::string> pool = WaveArchetypeLibrary::pool_for_wave(8, &cfg);
  // A campaign run replaces the shared pool with the chapter's; without a chapter or a
  // configuration the shared pool is the fallback.
  EXPECT_NE(pool, WaveArchetypeLibrary::infinite_run_pool());
  EXPECT_FALSE(pool.empty());
  // Tutorial waves belong to no chapter.
  EXPECT_EQ(WaveArchetypeLibrary::pool_for_wave(-2, &cfg), WaveArchetypeLibrary::infinite_run_pool());
  EXPECT_EQ(WaveArchetypeLibrary::pool_for_wave(8, nullptr), WaveArchetypeLibrary::infinite_run_pool());
}

TEST(WavesGeneration, ArchetypeLookups) {
  EXPECT_EQ(WaveArchetypeLibrary::display_name("sniper_line"), "Sniper Line");
  // An unknown id serves as its own display name, while its hint and its record come back empty.
  EXPECT_EQ(WaveArchetypeLibrary::display_name("nope"), "nope");
  EXPECT_EQ(WaveArchetypeLibrary::hint("nope"), "");
  EXPECT_TRUE(WaveArchetypeLibrary::archetype("nope").empty());
  // An identifier the table lacks filters nothing.
  EXPECT_EQ(WaveArchetypeLibrary::filtered_pool(3, "nope", nullptr),
            WaveArchetypeLibrary::infinite_run_pool());
  WaveArchetype w2 = WaveArchetypeLibrary::archetype("onboarding_w2");
  // Budget 7 and cost limit 4 fit the fixed wave exactly: one witch doctor at 4 plus three nomads
  // at 1.
  EXPECT_EQ(w2.fixed_budget.value_or(-1), 7);
  EXPECT_EQ(w2.max_cost, 4);
}
