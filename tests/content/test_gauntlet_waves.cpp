// Boss gauntlet: ten waves of known bosses, the pair trim, clamped wave numbers and lists the
// caller may change without touching the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "data/gauntlet_waves.h"
#include "data/unit_catalog.h"

TEST(BossGauntletWaves, EveryWaveIsBossesOnly) {
  // Both sizes are settled first, because the loop runs to length() and indexes WAVES with it.
  ASSERT_EQ(BossGauntletWaves::length(), 10);
  ASSERT_EQ(BossGauntletWaves::WAVES.size(), 10u);
  for (int w = 1; w <= BossGauntletWaves::length(); ++w) {
    SCOPED_TRACE("wave " + std::to_string(w));
    const auto bosses = BossGauntletWaves::bosses_for_wave(w);
    // Waves count from 1 and the table from 0, so wave 10 reads WAVES[9].
    EXPECT_EQ(bosses, BossGauntletWaves::WAVES[w - 1]);
    ASSERT_FALSE(bosses.empty());
    for (const auto& id : bosses) {
      auto def = UnitCatalog::get_by_id(id);
      ASSERT_TRUE(def) << id;
      EXPECT_TRUE(std::find(def->tags.begin(), def->tags.end(), "boss") != def->tags.end()) << id;
      // Gauntlet waves carry no escorts, so the final boss stands without its anchors.
      EXPECT_TRUE(std::find(def->tags.begin(), def->tags.end(), "rift_anchor") ==
                  def->tags.end())
          << id;
    }
    // The trim follows from the number of bosses in the wave, not from the wave number.
    EXPECT_DOUBLE_EQ(BossGauntletWaves::trim_for_wave(w),
                     bosses.size() > 1 ? BossGauntletWaves::PAIR_TRIM : 1.0);
  }
  EXPECT_EQ(BossGauntletWaves::bosses_for_wave(8), (std::vector<std::string>{"ondrith_unmaker"}));
  EXPECT_EQ(BossGauntletWaves::bosses_for_wave(10),
            (std::vector<std::string>{"gauntlet_harvester_boss"}));
}

TEST(BossGauntletWaves, TrimOnlyOnPairedWaves) {
  // Written out instead of derived from the table, so a wave that gains or loses a boss shows up
  // here. Waves 8 and 10 have a single boss and stay at 1.0.
  const double expected[] = {0.75, 0.75, 0.75, 0.75, 0.75, 0.75, 0.75, 1.0, 0.75, 1.0};
  for (int w = 1; w <= 10; ++w) {
    EXPECT_DOUBLE_EQ(BossGauntletWaves::trim_for_wave(w), expected[w - 1]) << w;
  }
}

TEST(BossGauntletWaves, WaveNumbersClampToTheList) {
  const auto first = BossGauntletWaves::bosses_for_wave(1);
  const auto last = BossGauntletWaves::bosses_for_wave(10);
  // Anything below 1 reads as wave 1. INT_MIN also demands that the clamp comes before the step
  // from wave number to index, since INT_MIN - 1 overflows.
  for (int w : {0, -1, INT_MIN}) {
    EXPECT_EQ(BossGauntletWaves::bosses_for_wave(w), first) << w;
    EXPECT_DOUBLE_EQ(BossGauntletWaves::trim_for_wave(w), 0.75) << w;
  }
  // Anything above 10 reads as wave 10, whose single boss is not trimmed.
  for (int w : {11, 30, INT_MAX}) {
    EXPECT_EQ(BossGauntletWaves::bosses_for_wave(w), last) << w;
    EXPECT_DOUBLE_EQ(BossGauntletWaves::trim_for_wave(w), 1.0) << w;
  }
}

TEST(BossGauntletWaves, ReturnedListIsACopy) {
  auto bosses = BossGauntletWaves::bosses_for_wave(1);
  bosses.clear();
  bosses.push_back("xeno_rider");
  // The same id twice is a real pair: the list keeps duplicates, so wave 1 counts two bosses and
  // takes the trim.
  EXPECT_EQ(BossGauntletWaves::bosses_for_wave(1),
            (std::vector<std::string>{"prehistoric_golem", "prehistoric_golem"}));
}
