// Evolution ladder: which tier each wave brings for each branch, the default multipliers and
// the fresh rows handed to units.
#include <gtest/gtest.h>

#include "data/evolution_ladder.h"

TEST(EvolutionLadder, TierForWave) {
  struct Case {
    int wave;
    bool pending;
    const char* branch;
    const char* tier;
  };
  // Waves 5, 11, 17 and 23 hand out a tier; the other waves listed answer an empty string. The
  // branch starts to matter at wave 11, where "tank" gets the a-side and anything else, even "" or
  // "odd", gets the b-side. The pending flag holds back the tier at wave 11 but changes nothing at
  // wave 5.
  const Case cases[] = {
      {5, false, "tank", "evo1"},      {5, true, "striker", "evo1"},   {5, false, "", "evo1"},
      {11, false, "tank", "evo2a"},    {11, false, "striker", "evo2b"}, {11, false, "", "evo2b"},
      {11, false, "odd", "evo2b"},     {11, true, "tank", ""},         {11, true, "striker", ""},
      {17, false, "tank", "evo3_a"},   {17, false, "striker", "evo3_b"}, {17, false, "", "evo3_b"},
      {23, false, "tank", "evo4_a"},   {23, false, "striker", "evo4_b"},
      {12, false, "tank", ""},         {12, false, "striker", ""},     {0, false, "tank", ""},
      {4, false, "tank", ""},          {30, false, "tank", ""},        {-4, false, "tank", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvolutionLadder::tier_for_wave(c.wave, c.pending, c.branch), c.tier)
        << c.wave << " " << c.pending << " '" << c.branch << "'";
  }
}

TEST(EvolutionLadder, TierForBranch) {
  EXPECT_EQ(EvolutionLadder::tier_for_branch("tank"), "evo2a");
  EXPECT_EQ(EvolutionLadder::tier_for_branch("striker"), "evo2b");
  EXPECT_EQ(EvolutionLadder::tier_for_branch(""), "evo2b");
  // The match is exact and case-sensitive, so "TANK" counts as any other text and falls to the
  // b-side.
  EXPECT_EQ(EvolutionLadder::tier_for_branch("TANK"), "evo2b");
}

// The row must hold every tier the ladder can hand out, or a unit would silently skip it.
TEST(EvolutionLadder, DefaultRowCoversEveryTier) {
  const auto& row = EvolutionLadder::_default_row();
  struct Case {
    const std::string& tier;
    double hp;
    double dmg;
  };
  const Case cases[] = {
      {EvolutionLadder::TIER_EVO_1, 1.4, 1.25},   {EvolutionLadder::TIER_EVO_2A, 1.55, 1.2},
      {EvolutionLadder::TIER_EVO_2B, 1.35, 1.4},  {EvolutionLadder::TIER_EVO_3A, 1.85, 1.4},
      {EvolutionLadder::TIER_EVO_3B, 1.6, 1.7},   {EvolutionLadder::TIER_EVO_4A, 2.2, 1.6},
      {EvolutionLadder::TIER_EVO_4B, 1.9, 2.0},
  };
  // With equal sizes and every listed tier found below, the row can hold no tier beyond these
  // seven.
  EXPECT_EQ(row.size(), std::size(cases));
  for (const Case& c : cases) {
    auto it = row.find(c.tier);
    ASSERT_NE(it, row.end()) << c.tier;
    EXPECT_DOUBLE_EQ(it->second.hp_mult, c.hp) << c.tier;
    EXPECT_DOUBLE_EQ(it->second.dmg_mult, c.dmg) << c.tier;
  }
  // Walks the ladder itself instead of the list above, so a tier handed out under a key the row
  // lacks is caught. Pending stays false, because a held-back wave 11 would answer an empty
  // string.
  for (const auto& branch : {EvolutionLadder::BRANCH_A, EvolutionLadder::BRANCH_B}) {
    for (int w : {EvolutionLadder::EVO_1_WAVE, EvolutionLadder::EVO_2_WAVE,
                  EvolutionLadder::EVO_3_WAVE, EvolutionLadder::EVO_4_WAVE}) {
      EXPECT_TRUE(row.count(EvolutionLadder::tier_for_wave(w, false, branch))) << branch << w;
    }
  }
  // At every step the tank branch leads on health and the striker on damage.
  for (const auto& [a, b] : {std::pair{"evo2a", "evo2b"}, {"evo3_a", "evo3_b"},
                             {"evo4_a", "evo4_b"}}) {
    EXPECT_GT(row.at(a).hp_mult, row.at(b).hp_mult) << a;
    EXPECT_LT(row.at(a).dmg_mult, row.at(b).dmg_mult) << a;
  }
}

TEST(EvolutionLadder, RowForIsAFreshDefaultRow) {
  // The id does not change the row: known, empty and unknown ids all get the default one.
  for (const char* id : {"prehistoric_berserker", "xeno_rider", "", "not_a_unit"}) {
    EXPECT_EQ(EvolutionLadder::row_for(id), EvolutionLadder::_default_row()) << id;
  }
  // Edits one row in both ways a caller could, changing a value and erasing a key. Later calls and
  // the default row must still show 1.4 and still hold evo4_a, or one unit's changes would reach
  // the others.
  auto row = EvolutionLadder::row_for("medieval_knight");
  row["evo1"].hp_mult = 99.0;
  row.erase("evo4_a");
  EXPECT_DOUBLE_EQ(EvolutionLadder::row_for("medieval_knight").at("evo1").hp_mult, 1.4);
  EXPECT_TRUE(EvolutionLadder::row_for("medieval_knight").count("evo4_a"));
  EXPECT_DOUBLE_EQ(EvolutionLadder::_default_row().at("evo1").hp_mult, 1.4);
}
