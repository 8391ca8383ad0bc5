// Talents: the table, rank prices below and past the cap, squad factors, run modifiers, and
// owned ranks from a damaged meta record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "data/talent_library.h"
#include "progression/progression_fixture.h"

namespace {

// Follows talents from their table to prices, squad factors and run modifiers, with owned ranks
// passed in as a plain map from talent id to rank. squad_factors and compute_run_modifiers read
// the same map and pick out their own talents, and apply_to_squad puts the squad factors onto
// units. FakeUnit has just the fields needed for that, which works because apply_to_squad accepts
// unit types other than the game's own. The last test feeds damaged ranks through both readers to
// check that they are brought into range.
struct FakeUnit {
  double max_hp = 100.0;
  double hp = 100.0;
  double attack_damage = 10.0;
  std::vector<std::string> tags;
};

using TalentsTest = ProgressionTest;

TEST_F(TalentsTest, TableSweepMatchesTheListedRows) {
  struct Expected {
    const char* id;
    const char* name;
    const char* group;
    int max_rank;
    // One price per rank, so the length equals max_rank; prices past the cap come from a formula
    // instead.
    std::vector<int> costs;
    const char* description;
  };
  const std::vector<Expected> expected = {
      {"vigor", "Vigor", "stat", 3, {15, 25, 40}, "+5% squad max HP per rank"},
      {"edge", "Edge", "stat", 3, {15, 25, 40}, "+5% squad damage per rank"},
      {"coffers", "Coffers", "economy", 2, {20, 30}, "+10g starting gold per rank"},
      {"diplomacy", "Diplomacy", "economy", 2, {30, 50}, "+1 free reroll per shop per rank"},
      {"last_stand", "Last Stand", "economy", 2, {50, 75},
       "+1 emergency revive per unit per rank (at 30% HP)"},
      {"frontline_mastery", "Frontline Mastery", "specialist", 3, {25, 40, 60},
       "+10% HP per rank for Defenders"},
      {"ranged_mastery", "Ranged Mastery", "specialist", 3, {25, 40, 60},
       "+10% damage per rank for ranged units"},
      {"support_mastery", "Support Mastery", "specialist", 3, {25, 40, 60},
       "+15% heal output per rank"},
      {"essence_focus", "Essence Focus", "economy", 2, {40, 65},
       "+15% essence earned per IR run per rank"},
  };
  const std::vector<std::string> ids = TalentLibrary::ids();
  // Asserted because the loop indexes ids by position, which also makes the table order part of
  // the check.
  ASSERT_EQ(ids.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(ids[i], e.id);
    const TalentDef& t = TalentLibrary::get_talent(e.id);
    EXPECT_EQ(t.display_name, e.name);
    EXPECT_EQ(t.group, e.group);
    EXPECT_EQ(t.max_rank, e.max_rank);
    EXPECT_EQ(t.costs, e.costs);
    EXPECT_EQ(t.description, e.description);
    // The lookups by id have to agree with the full row.
    EXPECT_EQ(TalentLibrary::max_rank_of(e.id), e.max_rank);
    EXPECT_EQ(TalentLibrary::display_name_of(e.id), e.name);
    EXPECT_EQ(TalentLibrary::group_of(e.id), e.group);
    EXPECT_EQ(TalentLibrary::description_of(e.id), e.description);
  }
  std::set<std::string> talents(ids.begin(), ids.end());
  for (const std::string& id : TalentLibrary::UNCAPPED_STAT_IDS) {
    EXPECT_TRUE(talents.count(id)) << id;
    EXPECT_TRUE(TalentLibrary::is_uncapped(id)) << id;
  }
  // Five of the nine talents go on past their listed ranks: the two in the stat group and the
  // three in the specialist group. The four economy talents stop at their maximum.
  EXPECT_EQ(TalentLibrary::UNCAPPED_STAT_IDS.size(), 5u);
  EXPECT_FALSE(TalentLibrary::is_uncapped("coffers"));
}

TEST_F(TalentsTest, UnknownTalentAnswersEmptyWithWarning) {
  // An unknown id yields an empty definition instead of a failure, which is where the zero rank
  // and blank texts below come from.
  EXPECT_TRUE(TalentLibrary::get_talent("no_such_talent").empty());
  EXPECT_EQ(TalentLibrary::max_rank_of("no_such_talent"), 0);
  EXPECT_EQ(TalentLibrary::display_name_of("no_such_talent"), "");
  EXPECT_EQ(TalentLibrary::group_of("no_such_talent"), "");
  EXPECT_FALSE(TalentLibrary::is_uncapped("no_such_talent"));
  // The same -1 that marks a maxed talent, so a caller cannot tell the two apart by price alone.
  EXPECT_EQ(TalentLibrary::next_cost("no_such_talent", 0), -1);
  EXPECT_TRUE(warned("unknown talent 'no_such_talent'"));
}

TEST_F(TalentsTest, NextCostBelowAndPastTheCap) {
  struct Case {
    const char* id;
    // The rank already owned: 0 asks for the price of the first rank.
    int64_t rank;
    int64_t cost;
  };
  const Case cases[] = {
      {"vigor", 0, 15},        {"vigor", 1, 25},          {"vigor", 2, 40},
      // Past the cap: 100 x 1.15^(n-1), rounded half away from zero.
      {"vigor", 3, 100},       {"vigor", 4, 115},         {"vigor", 5, 132},
      {"vigor", 6, 152},       {"vigor", 7, 175},         {"vigor", 8, 201},
      {"vigor", 9, 231},       {"support_mastery", 3, 100}, {"ranged_mastery", 4, 115},
      {"coffers", 0, 20},      {"coffers", 1, 30},        {"coffers", 2, -1},
      {"essence_focus", 1, 65}, {"essence_focus", 2, -1}, {"last_stand", 2, -1},
      {"diplomacy", 5, -1},
  };
  // Past the cap, n is rank - max_rank + 1. For vigor at rank 5, n is 3 and 100 x 1.15^2 = 132.25
  // gives 132; at rank 6, 152.0875 gives 152.
  for (const Case& c : cases) {
    EXPECT_EQ(TalentLibrary::next_cost(c.id, c.rank), c.cost) << c.id << " rank " << c.rank;
  }
}

TEST_F(TalentsTest, NextCostRefusesRanksOutsideTheRange) {
  EXPECT_EQ(TalentLibrary::next_cost("vigor", -1), -1);
  EXPECT_TRUE(warned("next_cost bad rank=-1 for vigor"));
  const int64_t limit = TalentLibrary::UNCAPPED_RANK_LIMIT;
  // The last rank on sale is bought from limit - 1, which makes this the highest price the formula
  // has to produce.
  const int64_t last = TalentLibrary::next_cost("edge", limit - 1);
  EXPECT_GT(last, 0);
  // Growth of 15% per rank would eventually leave the 64-bit range. Staying under half of it means
  // that two such prices can still be added without overflow.
  EXPECT_LT(last, std::numeric_limits<int64_t>::max() / 2);
  EXPECT_EQ(TalentLibrary::next_cost("edge", limit), -1);
  EXPECT_EQ(TalentLibrary::next_cost("edge", std::numeric_limits<int64_t>::max()), -1);
}

// Ranks add within one talent and separate talents multiply. Vigor 2 gives 1 + 2 x 0.05 = 1.1 and
// frontline mastery 3 gives 1.3, so a tank ends at 1.43 health. The mastery talents act only on
// units with the matching tag, and a unit with both tags gets both.
TEST_F(TalentsTest, SquadFactorsFollowRanksAndTags) {
  struct Case {
    const char* name;
    TalentRanks ranks;
    std::vector<std::string> tags;
    double hp;
    double damage;
  };
  const std::vector<Case> cases = {
      {"nothing owned", {}, {"tank"}, 1.0, 1.0},
      {"tank with vigor 2 and frontline 3", {{"vigor", 2}, {"frontline_mastery", 3}}, {"tank"}, 1.1 * 1.3, 1.0},
      {"frontline needs the tank tag", {{"frontline_mastery", 3}}, {"dps"}, 1.0, 1.0},
      {"ranged mastery on ranged", {{"edge", 1}, {"ranged_mastery", 2}}, {"ranged"}, 1.0, 1.05 * 1.2},
      {"tank and ranged get both", {{"frontline_mastery", 1}, {"ranged_mastery", 1}}, {"tank", "ranged"}, 1.1, 1.1},
      {"vigor past the cap keeps adding", {{"vigor", 5}}, {}, 1.25, 1.0},
      {"unknown keys are ignored", {{"not_a_talent", 9}}, {"tank"}, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    TalentSquadFactors f = TalentLibrary::squad_factors(c.tags, c.ranks);
    EXPECT_NEAR(f.hp, c.hp, 1e-12) << c.name;
    EXPECT_NEAR(f.damage, c.damage, 1e-12) << c.name;
  }
}

TEST_F(TalentsTest, ApplyToSquadScalesMaximaOnlyAndSkipsEmptyEntries) {
  auto tank = std::make_shared<FakeUnit>();
  tank->tags = {"tank"};
  // Current health is set apart from the maximum of 100, so scaling it by mistake would show as
  // 57.2 instead of 40.
  tank->hp = 40.0;
  auto archer = std::make_shared<FakeUnit>();
  archer->tags = {"ranged"};
  // The empty entry sits in the middle, so the archer's result also proves that the walk goes on
  // after it.
  std::vector<std::shared_ptr<FakeUnit>> squad = {tank, nullptr, archer};
  TalentRanks ranks = {{"vigor", 2}, {"frontline_mastery", 3}, {"ranged_mastery", 1}};

  TalentLibrary::apply_to_squad(squad, ranks);

  // 100 x 1.1 from vigor x 1.3 from frontline mastery = 143. The archer lacks the tank tag and
  // gets vigor alone: 110.
  EXPECT_NEAR(tank->max_hp, 143.0, 1e-9);
  EXPECT_DOUBLE_EQ(tank->hp, 40.0);
  EXPECT_DOUBLE_EQ(tank->attack_damage, 10.0);
  EXPECT_NEAR(archer->max_hp, 110.0, 1e-9);
  EXPECT_NEAR(archer->attack_damage, 11.0, 1e-9);
}

TEST_F(TalentsTest, RunModifiersFromOwnedRanks) {
  // Without talents the multipliers are 1.0, not 0, so they can be applied without a special case.
  TalentRunModifiers none = TalentLibrary::compute_run_modifiers({});
  EXPECT_EQ(none.starting_gold_bonus, 0);
  EXPECT_EQ(none.free_rerolls_per_shop, 0);
  EXPECT_DOUBLE_EQ(none.essence_yield_mult, 1.0);
  EXPECT_DOUBLE_EQ(none.heal_output_mult, 1.0);
  EXPECT_EQ(none.last_stand_revives, 0);
  // The revive fraction is the same with and without the talent; ranks change only the number of
  // revives.
  EXPECT_DOUBLE_EQ(none.last_stand_hp_frac, 0.3);

  TalentRunModifiers m = TalentLibrary::compute_run_modifiers(
      {{"coffers", 2}, {"diplomacy", 1}, {"essence_focus", 2}, {"support_mastery", 4}, {"last_stand", 2}});
  EXPECT_EQ(m.starting_gold_bonus, 20);
  EXPECT_EQ(m.free_rerolls_per_shop, 1);
  // Two ranks at 15% add up to 1 + 2 x 0.15 = 1.3; they do not compound to 1.3225.
  EXPECT_NEAR(m.essence_yield_mult, 1.3, 1e-12);
  EXPECT_NEAR(m.heal_output_mult, 1.6, 1e-12);  // uncapped: rank 4 keeps growing
  EXPECT_EQ(m.last_stand_revives, 2);
  EXPECT_DOUBLE_EQ(m.last_stand_hp_frac, 0.3);
}

TEST_F(TalentsTest, DamagedStoredRanksAreRangeChecked) {
  // A negative rank counts as none; a capped talent acts at its maximum; an uncapped one stops
  // at the limit instead of running to absurd values.
  TalentRanks ranks = {{"vigor", -4},
                       {"coffers", 99},
                       {"edge", std::numeric_limits<int64_t>::max()},
                       {"last_stand", -1}};
  // An empty tag list is enough here, since vigor and edge apply to units of whatever tag.
  TalentSquadFactors f = TalentLibrary::squad_factors({}, ranks);
  EXPECT_DOUBLE_EQ(f.hp, 1.0);
  // Expressed through the limit constant, so changing the limit does not break the check. The
  // stored maximum acts as that many ranks of 5%.
  EXPECT_NEAR(f.damage, 1.0 + TalentLibrary::UNCAPPED_RANK_LIMIT * 0.05, 1e-9);
  TalentRunModifiers m = TalentLibrary::compute_run_modifiers(ranks);
  // 99 stored ranks act as the maximum of 2, giving 2 x 10 = 20 gold.
  EXPECT_EQ(m.starting_gold_bonus, 20);
  EXPECT_EQ(m.last_stand_revives, 0);
  // The correction is reported, not silent; the message names the talent, the stored rank and the
  // bound it crossed.
  EXPECT_TRUE(warned("vigor rank=-4 below 0"));
  EXPECT_TRUE(warned("coffers rank=99 above 2"));
  EXPECT_TRUE(std::isfinite(f.damage));
}

}  // namespace
