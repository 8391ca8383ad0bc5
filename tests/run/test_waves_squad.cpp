// The late-wave developer squad.
#include <gtest/gtest.h>

#include "data/chip_library.h"
#include "devsupport/w30_test_squad.h"

namespace {
// Reduces an entry to its behaviours in chip order, so comparing two results checks the order as
// well as the content. Chips are dereferenced without a check and must not be null.
std::vector<Behavior> behaviors(const LoadoutEntry& e) {
  std::vector<Behavior> out;
  for (const auto& c : e.chips) out.push_back(c->behavior);
  return out;
}
}  // namespace

TEST(WavesTestSquad, FiveBreakersAndNoHealer) {
  W30TestSquadBuild b = W30TestSquad::build(5);
  ASSERT_EQ(b.loadout.size(), 5u);
  for (const auto& e : b.loadout) {
    // Stops before chips[0] is read on an empty list.
    ASSERT_FALSE(e.chips.empty()) << e.def_id;
    EXPECT_EQ(e.chips[0]->behavior, Behavior::TARGET_RIFT_ANCHOR) << e.def_id;
    EXPECT_NE(e.def_id, W30TestSquad::SHAMAN_DEF);
  }
  EXPECT_EQ(b.name,
            "5 Anchor Breakers (no healer -- Shaman swapped for Slayer, is_healer would no-op "
            "Anchor Breaker)");
}

TEST(WavesTestSquad, ZeroBreakersWithFormation) {
  // The third argument turns on the formation option, which puts PACK_FOLLOW at the end of the
  // first two members' chips. The loop below shows that members 2 to 4 are the same with and
  // without it.
  W30TestSquadBuild b = W30TestSquad::build(0, 2, true);
  ASSERT_EQ(b.loadout.size(), 5u);
  EXPECT_EQ(b.name, "0 Anchor Breakers +Formation");
  EXPECT_EQ(b.loadout[0].def_id, "prehistoric_barbarian");
  // IRON_SKIN is absent from this built list, yet the roster's fixed list still has it at the end
  // of the test, so the build must not edit the roster.
  EXPECT_EQ(behaviors(b.loadout[0]), (std::vector<Behavior>{Behavior::LOWEST_HP_ENEMY, Behavior::EXECUTE,
                                                             Behavior::PACK_FOLLOW}));
  // The knight's aegis has no library chip.
  EXPECT_EQ(behaviors(b.loadout[1]), (std::vector<Behavior>{Behavior::HIGHEST_HP_ENEMY, Behavior::PACK_FOLLOW}));
  W30TestSquadBuild plain = W30TestSquad::build(0, 2, false);
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(behaviors(b.loadout[i]), behaviors(plain.loadout[i])) << i;
  EXPECT_EQ(b.loadout[4].def_id, "prehistoric_shaman");
  EXPECT_EQ(behaviors(b.loadout[4]), (std::vector<Behavior>{Behavior::KEEP_DISTANCE, Behavior::LOW_HP_FLEE}));
  // The roster itself is untouched by the option.
  EXPECT_EQ(W30TestSquad::member("barbarian")->fixed[1], Behavior::IRON_SKIN);
}

TEST(WavesTestSquad, BreakerCountsAndNegativeCount) {
  struct Case {
    int anchors;
    int breakers;
  };
  // The count is held to 0 through 5: -3 gives no breakers and 9 gives five. The shaman keeps the
  // last slot until all five are breakers.
  for (Case c : {Case{2, 2}, Case{4, 4}, Case{-3, 0}, Case{9, 5}}) {
    W30TestSquadBuild b = W30TestSquad::build(c.anchors);
    int n = 0;
    // The comparison adds 1 for each entry whose first chip is the breaker chip.
    for (const auto& e : b.loadout) n += e.chips[0]->behavior == Behavior::TARGET_RIFT_ANCHOR;
    EXPECT_EQ(n, c.breakers) << c.anchors;
    EXPECT_EQ(b.loadout.back().def_id == "prehistoric_shaman", c.anchors < 5) << c.anchors;
    EXPECT_EQ(b.loadout.size(), 5u);
  }
  // Breakers are taken in priority order.
  W30TestSquadBuild two = W30TestSquad::build(2);
  EXPECT_EQ(two.loadout[0].chips[0]->behavior, Behavior::TARGET_RIFT_ANCHOR);
  EXPECT_EQ(two.loadout[1].chips[0]->behavior, Behavior::TARGET_RIFT_ANCHOR);
  EXPECT_EQ(two.loadout[2].chips[0]->behavior, Behavior::SKIRMISHER);
}

TEST(WavesTestSquad, ChipLevelsCappedAtEachChipsTop) {
  // Each chip gets the smaller of the requested level and its own top, so one with a top of 3
  // would end at 3 when asked for 9. Chips with no levels stay at 0 whatever is asked.
  for (int level : {2, 9}) {
    W30TestSquadBuild b = W30TestSquad::build(0, level);
    for (const auto& e : b.loadout)
      for (const auto& c : e.chips) {
        if (c->max_level > 0) {
          EXPECT_EQ(c->level, std::min(level, c->max_level)) << c->chip_name;
        } else {
          EXPECT_EQ(c->level, 0) << c->chip_name;
        }
      }
  }
  // Every entry holds its own copies.
  W30TestSquadBuild b = W30TestSquad::build(0);
  W30TestSquadBuild again = W30TestSquad::build(0);
  // The chip objects themselves are compared. If two builds shared them, changing a chip in one
  // squad would change the other.
  EXPECT_NE(b.loadout[0].chips[0], again.loadout[0].chips[0]);
}
