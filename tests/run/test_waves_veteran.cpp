// Veteran experience, titles and stat bonuses, and evolution tiers on one unit.
#include <gtest/gtest.h>

#include <memory>

#include "combat/unit.h"
#include "combat/unit_veteran.h"

namespace {
// Health starts full. Tests that need a wounded or overfull unit set hp afterwards.
std::unique_ptr<Unit> fresh(double max_hp = 100.0, double dmg = 10.0, double speed = 100.0) {
  auto u = std::make_unique<Unit>();
  u->max_hp = max_hp;
  u->hp = max_hp;
  u->attack_damage = dmg;
  u->speed = speed;
  return u;
}
}  // namespace

TEST(WavesVeteran, ExperienceCurveTable) {
  // Levels up to 1 cost nothing, and level 6 needs 5 points in total. Later steps grow: level 11
  // takes 2 points more than level 10, and level 12 takes 3 more than level 11.
  const std::pair<int, int> cases[] = {{-2, 0}, {0, 0},   {1, 0},    {2, 1},    {6, 5},    {7, 7},
                                       {10, 13}, {11, 15}, {12, 18}, {20, 46},  {30, 99},  {40, 172},
                                       {50, 265}};
  for (auto [level, xp] : cases) EXPECT_EQ(vet_xp_for_level(level), xp) << level;
}

TEST(WavesVeteran, TitlesByLevel) {
  // A title starts exactly at its level and holds until the next one, so 19 is still Blooded and
  // 20 is Veteran. Levels below 1 read as Rookie and those above 50 as Legend.
  const std::pair<int, const char*> cases[] = {{-1, "Rookie"},   {0, "Rookie"},   {1, "Rookie"},
                                               {9, "Rookie"},    {10, "Blooded"}, {19, "Blooded"},
                                               {20, "Veteran"},  {30, "Elite"},   {39, "Elite"},
                                               {40, "Champion"}, {50, "Legend"},  {99, "Legend"}};
  for (auto [level, title] : cases) EXPECT_EQ(vet_title_for(level), title) << level;
  Unit u;
  u.vet_level = 31;
  EXPECT_EQ(vet_title(u), "Elite");
}

TEST(WavesVeteran, GrantingExperienceRaisesLevelAndPeak) {
  Unit u;
  EXPECT_EQ(vet_title(u), "Rookie");
  // The call returns the new level. 13 points are exactly the threshold for level 10, so reaching
  // a threshold is enough.
  EXPECT_EQ(grant_vet_xp(u, 13), 10);
  EXPECT_EQ(u.vet_xp, 13);
  EXPECT_EQ(u.vet_peak_level, 10);
  EXPECT_EQ(vet_title(u), "Blooded");
  EXPECT_EQ(grant_vet_xp(u, 1), 10);  // 14 of 15 for level 11
  EXPECT_EQ(grant_vet_xp(u, 1), 11);
  // One large grant may cross many levels at once, and it stops at 50.
  EXPECT_EQ(grant_vet_xp(u, 100000), 50);
  EXPECT_EQ(u.vet_level, 50);
  int64_t xp = u.vet_xp;
  EXPECT_EQ(grant_vet_xp(u, 5), 50);
  EXPECT_EQ(u.vet_xp, xp);  // nothing added at the top
  // A lowered level (an undone purchase) keeps the higher peak.
  Unit v;
  v.vet_level = 3;
  // Experience is set to match level 3, so a single point is enough to reach level 4, still well
  // below the peak of 8.
  v.vet_xp = vet_xp_for_level(3);
  v.vet_peak_level = 8;
  grant_vet_xp(v, 1);
  EXPECT_EQ(v.vet_level, 4);
  EXPECT_EQ(v.vet_peak_level, 8);
}

TEST(WavesVeteran, BonusesFollowPeakLevel) {
  struct Case {
    int peak;
    double hp_dmg;
    double speed;
  };
  // Health and damage gain 2.5% for each level above 1: level 21 gives 1 + 20 x 0.025 = 1.5. Speed
  // gains 0.5% for each level above 20, so level 50 gives 1 + 30 x 0.005 = 1.15.
  const Case cases[] = {{1, 1.0, 1.0}, {2, 1.025, 1.0}, {20, 1.475, 1.0}, {21, 1.5, 1.005}, {50, 2.225, 1.15}};
  for (const Case& c : cases) {
    auto u_ptr = fresh();
  Unit& u = *u_ptr;
    u.vet_peak_level = c.peak;
    apply_vet_bonuses(u);
    EXPECT_NEAR(u.max_hp, 100.0 * c.hp_dmg, 1e-9) << c.peak;
    EXPECT_NEAR(u.attack_damage, 10.0 * c.hp_dmg, 1e-9) << c.peak;
    EXPECT_NEAR(u.speed, 100.0 * c.speed, 1e-9) << c.peak;
  }
}

TEST(WavesVeteran, BonusesReuseBaselinesAndMoveHealth) {
  auto u_ptr = fresh();
  Unit& u = *u_ptr;
  u.hp = 50.0;
  u.vet_peak_level = 21;  // x1.5
  apply_vet_bonuses(u);
  EXPECT_DOUBLE_EQ(u.max_hp, 150.0);
  // Current health moves by the same amount as the maximum: 50 + (150 - 100) = 100. It is not
  // scaled, which would give 75.
  EXPECT_DOUBLE_EQ(u.hp, 100.0);
  apply_vet_bonuses(u);  // no compounding
  EXPECT_DOUBLE_EQ(u.max_hp, 150.0);
  EXPECT_DOUBLE_EQ(u.hp, 100.0);
  u.hp = 150.0;
  u.vet_peak_level = 1;
  apply_vet_bonuses(u);
  EXPECT_DOUBLE_EQ(u.max_hp, 100.0);
  EXPECT_DOUBLE_EQ(u.hp, 100.0);  // capped at the new maximum
}

TEST(WavesVeteran, EvolutionReplacesEarlierTierAndKeepsHealthFraction) {
  auto u_ptr = fresh();
  Unit& u = *u_ptr;
  u.hp = 60.0;
  apply_evolution(u, EvolutionMult{1.4, 1.25});
  EXPECT_NEAR(u.max_hp, 140.0, 1e-9);
  EXPECT_NEAR(u.hp, 84.0, 1e-9);
  EXPECT_NEAR(u.attack_damage, 12.5, 1e-9);
  // The second tier starts again from the baseline of 100, giving 155 and not 140 x 1.55 = 217.
  // The fraction of 60 / 100 carries over, so health becomes 93.
  apply_evolution(u, EvolutionMult{1.55, 1.2});
  EXPECT_NEAR(u.max_hp, 155.0, 1e-9);
  EXPECT_NEAR(u.hp, 155.0 * 0.6, 1e-9);
  EXPECT_NEAR(u.attack_damage, 12.0, 1e-9);
  // A row without factors leaves the baseline values.
  apply_evolution(u, EvolutionMult{});
  EXPECT_NEAR(u.max_hp, 100.0, 1e-9);
}

TEST(WavesVeteran, EvolutionHealthFractionEdges) {
  auto dead_ptr = fresh();
  Unit& dead = *dead_ptr;
  // With a maximum of 0 the health fraction would be a division by zero, so this case needs its
  // own path.
  dead.max_hp = 0.0;
  dead.hp = 0.0;
  apply_evolution(dead, EvolutionMult{2.0, 1.0});
  EXPECT_DOUBLE_EQ(dead.max_hp, 0.0);
  auto over_ptr = fresh();
  Unit& over = *over_ptr;
  // 250 of 100 would be a fraction of 2.5, and without the clamp the unit would end at 375 health.
  over.hp = 250.0;  // clamped to a full fraction
  apply_evolution(over, EvolutionMult{1.5, 1.0});
  EXPECT_DOUBLE_EQ(over.hp, 150.0);
}

TEST(WavesVeteran, BaselinesStaySeparate) {
  auto u_ptr = fresh();
  Unit& u = *u_ptr;
  u.vet_peak_level = 21;
  apply_vet_bonuses(u);  // vet baseline 100 -> 150
  // The evolution baseline is taken at its first use, here after the veteran bonus, so it is 150
  // and not 100. The order of the two first calls therefore decides the result.
  apply_evolution(u, EvolutionMult{2.0, 2.0});  // evolution baseline 150 -> 300
  EXPECT_NEAR(u.max_hp, 300.0, 1e-9);
  apply_vet_bonuses(u);  // back to the veteran formula on its own baseline
  EXPECT_NEAR(u.max_hp, 150.0, 1e-9);
}
