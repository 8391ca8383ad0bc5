// Ascension tiers: the table, the cumulative configuration of every tier, out-of-range tiers,
// clear waves, and tiers read from a damaged meta record.
#include <gtest/gtest.h>

#include <limits>

#include "data/ascension_library.h"
#include "data/run_config.h"
#include "data/save_data.h"
#include "progression/progression_fixture.h"

namespace {

using AscensionTest = ProgressionTest;

// Applies ascension tiers to freshly built RunConfig objects and compares them with a table of
// finished results. A TIER_TABLE row holds the accumulated effect of its tier and the tiers below
// it, and rows sit at the index equal to their tier, so TIER_TABLE[3] can be picked directly.
// expect_tier does the comparison for the sweep, the resumed save and the tiers above the top. The
// remaining tests cover presets, texts and clear waves, and how MetaProgress values are brought
// into range before a tier is used.
struct TierRow {
  int tier;
  int64_t extra_enemies;
  double enemy_dmg;
  double reroll;
  double healing;
  int64_t gold_offset;
  double enemy_hp;
  double boss_hp;
  double squad_hp;
  double enemy_cooldown;
  int64_t offer_penalty;
  bool lifesteal;
  bool explode;
  int64_t summoner_cap;
  double essence;
};

// The configuration each tier produces from the defaults.
const TierRow TIER_TABLE[] = {
    {0, 0, 1.0, 1.0, 1.0, 0, 1.0, 1.0, 1.0, 1.0, 0, false, false, 0, 1.0},
    {1, 2, 1.1, 1.0, 1.0, 0, 1.0, 1.0, 1.0, 1.0, 0, false, false, 0, 1.1},
    {2, 2, 1.1, 2.0, 0.7, -1, 1.0, 1.0, 1.0, 1.0, 0, false, false, 0, 1.2},
    {3, 3, 1.1, 2.0, 0.7, -1, 1.25, 1.4, 1.0, 1.0, 0, false, false, 0, 1.35},
    {4, 3, 1.265, 2.0, 0.7, -1, 1.25, 1.4, 0.85, 0.8, 0, false, false, 0, 1.5},
    {5, 5, 1.3915, 2.0, 0.7, -1, 1.25, 1.4, 0.85, 0.8, 1, false, false, 0, 1.75},
    {6, 5, 1.50282, 2.0, 0.7, -1, 1.25, 1.4, 0.85, 0.8, 1, true, false, 0, 1.95},
    {7, 6, 1.50282, 2.0, 0.7, -1, 1.25, 1.4, 0.85, 0.8, 1, true, true, 0, 2.15},
    {8, 6, 1.50282, 2.3, 0.7, -1, 1.25, 1.68, 0.85, 0.8, 1, true, true, 0, 2.4},
    {9, 6, 1.50282, 2.3, 0.7, -1, 1.4375, 1.68, 0.85, 0.8, 2, true, true, 1, 2.7},
    {10, 6, 1.653102, 2.3, 0.7, -1, 1.4375, 1.68, 0.85, 0.68, 2, true, true, 1, 3.1},
};

void expect_tier(const RunConfig& c, const TierRow& r) {
  // Failures inside this helper report its own lines, so the trace adds the tier that was being
  // compared.
  SCOPED_TRACE(r.tier);
  // The listed damage values are rounded to 5-6 places.
  EXPECT_EQ(c.enemy_count_bonus, r.extra_enemies);
  // Damage compounds over the tiers: 1.1 x 1.15 = 1.265 at tier 4, x 1.1 = 1.3915 at tier 5, x
  // 1.08 = 1.50282 at tier 6 and x 1.1 = 1.653102 at tier 10.
  EXPECT_NEAR(c.enemy_dmg_mult, r.enemy_dmg, 1e-5);
  EXPECT_NEAR(c.reroll_cost_mult, r.reroll, 1e-9);
  EXPECT_NEAR(c.healing_mult, r.healing, 1e-9);
  EXPECT_EQ(c.gold_per_wave_offset, r.gold_offset);
  EXPECT_NEAR(c.enemy_hp_bonus_mult, r.enemy_hp, 1e-9);
  EXPECT_NEAR(c.boss_hp_mult, r.boss_hp, 1e-9);
  EXPECT_NEAR(c.player_hp_mult, r.squad_hp, 1e-9);
  // A cooldown factor, so smaller means faster attacks: 0.8 at tier 4 becomes 0.8 x 0.85 = 0.68 at
  // tier 10.
  EXPECT_NEAR(c.enemy_attack_speed_mult, r.enemy_cooldown, 1e-9);
  EXPECT_EQ(c.shop_offer_penalty, r.offer_penalty);
  EXPECT_EQ(c.enemy_affix_lifesteal, r.lifesteal);
  EXPECT_EQ(c.enemy_affix_explode, r.explode);
  EXPECT_EQ(c.summoner_cap_bonus, r.summoner_cap);
  EXPECT_NEAR(c.essence_mult, r.essence, 1e-9);
  // Fields no tier touches.
  EXPECT_DOUBLE_EQ(c.enemy_hp_mult, 1.0);
  // Tiers raise enemy health through enemy_hp_bonus_mult alone, so a change seen in these
  // multipliers means an effect landed in the wrong field.
  EXPECT_DOUBLE_EQ(c.enemy_budget_mult, 1.0);
  EXPECT_DOUBLE_EQ(c.player_dmg_mult, 1.0);
}

TEST_F(AscensionTest, TableSweep) {
  // The sizes are asserted, not just expected, because the loop below indexes TIERS up to 10 and a
  // shorter table would be read out of bounds.
  ASSERT_EQ(AscensionLibrary::tier_count(), 11);
  EXPECT_EQ(AscensionLibrary::top_tier(), 10);
  ASSERT_EQ(AscensionLibrary::TIERS.size(), 11u);
  ASSERT_EQ(AscensionLibrary::ESSENCE_MULT_BY_TIER.size(), 11u);
  const char* names[] = {"Standard",     "Gathering Storm", "Lean Times",        "Hardened Ranks",
                         "The Crucible", "Apotheosis",      "Bloodletting",      "Scorched Ranks",
                         "Bolstered Wardens", "Iron Curtain", "The Final Ascent"};
  for (int t = 0; t <= 10; ++t) {
    EXPECT_EQ(AscensionLibrary::TIERS[t].tier, t);
    EXPECT_TRUE(AscensionLibrary::is_valid_tier(t));
    EXPECT_EQ(AscensionLibrary::tier_name(t), names[t]);
    EXPECT_FALSE(AscensionLibrary::tier_description(t).empty());
    // Rewards sit on their own line.
    const bool has_reward = AscensionLibrary::tier_description(t).find("\nReward: ") != std::string::npos;
    // Rewards begin at tier 6; the searched text includes the line break, so a reward run into the
    // previous sentence counts as missing.
    EXPECT_EQ(has_reward, t >= 6) << t;
  }
  EXPECT_EQ(AscensionLibrary::tier_description(0), "The default IR experience.");
  EXPECT_EQ(AscensionLibrary::tier_description(7),
            "All enemies explode on death. +1 extra enemy per wave.\nReward: unlocks Boss Gauntlet mode.");
}

TEST_F(AscensionTest, EachTierGivesTheListedConfiguration) {
  for (const TierRow& r : TIER_TABLE) {
    RunConfig c;
    AscensionLibrary::apply(c, r.tier);
    EXPECT_EQ(c.selected_ascension_tier, r.tier);
    expect_tier(c, r);
  }
}

TEST_F(AscensionTest, TierZeroAndNegativeTiersOnlyRecordTheTier) {
  for (int64_t t : {int64_t{0}, int64_t{-3}}) {
    RunConfig c;
    // The presets differ from the 1.0 defaults, so a call that reset the configuration would show
    // up as well as one that applied effects.
    c.essence_mult = 2.0;
    c.enemy_dmg_mult = 1.5;
    AscensionLibrary::apply(c, t);
    EXPECT_EQ(c.selected_ascension_tier, t);
    EXPECT_DOUBLE_EQ(c.essence_mult, 2.0);
    EXPECT_DOUBLE_EQ(c.enemy_dmg_mult, 1.5);
    EXPECT_EQ(c.enemy_count_bonus, 0);
  }
}

TEST_F(AscensionTest, TierAboveTheTopAppliesTheTopTier) {
  RunConfig c;
  AscensionLibrary::apply(c, 12);
  // The requested number is recorded unclamped, while the effects are those of tier 10.
  EXPECT_EQ(c.selected_ascension_tier, 12);
  expect_tier(c, TIER_TABLE[10]);
  EXPECT_TRUE(warned("tier 12 above the top tier"));

  RunConfig huge;
  // Cut down to 32 bits this value would turn into -1 and be taken for a tier without effects, so
  // the range check has to work on the full 64-bit number.
  AscensionLibrary::apply(huge, std::numeric_limits<int64_t>::max());
  expect_tier(huge, TIER_TABLE[10]);

  AscensionLibrary::apply(std::shared_ptr<RunConfig>(), 5);  // no configuration: nothing
}

TEST_F(AscensionTest, ApplyAddsToValuesAlreadyPresent) {
  RunConfig c;
  // Counts add and multipliers multiply: 4 + 2 = 6 enemies and 2.0 x 1.1 = 2.2 essence. Plain
  // assignment would leave 2 and 1.1.
  c.enemy_count_bonus = 4;
  c.essence_mult = 2.0;
  AscensionLibrary::apply(c, 1);
  EXPECT_EQ(c.enemy_count_bonus, 6);
  EXPECT_NEAR(c.essence_mult, 2.2, 1e-12);
}

TEST_F(AscensionTest, ShopOfferSizeAtTiersFiveAndNine) {
  // Only the penalty comes from the library; the base of 3 offers and the floor of 1 are written
  // here. Tier 5 gives 3 - 1 = 2 and tier 9 gives 3 - 2 = 1.
  auto offers_at = [](int tier) {
    RunConfig c;
    AscensionLibrary::apply(c, tier);
    return std::max<int64_t>(1, 3 - c.shop_offer_penalty);
  };
  EXPECT_EQ(offers_at(5), 2);
  EXPECT_EQ(offers_at(9), 1);
}

TEST_F(AscensionTest, ClearWavesAndInvalidTierTexts) {
  EXPECT_EQ(AscensionLibrary::clear_wave_for_tier(0), 10);
  for (int t = 1; t <= 10; ++t) EXPECT_EQ(AscensionLibrary::clear_wave_for_tier(t), 15) << t;
  // The shorter run belongs to tier 0 exactly; a negative tier gets the 15 waves of the higher
  // tiers.
  EXPECT_EQ(AscensionLibrary::clear_wave_for_tier(-1), 15);
  EXPECT_EQ(AscensionLibrary::tier_name(11), "Tier 11");
  EXPECT_EQ(AscensionLibrary::tier_description(-1), "");
  EXPECT_FALSE(AscensionLibrary::is_valid_tier(11));
  EXPECT_FALSE(AscensionLibrary::is_valid_tier(-1));
}

TEST_F(AscensionTest, ResumedConfigurationMatchesOneFreshApply) {
  SaveData save;
  save.selected_ascension_tier = 3;
  // Restoring must apply the tier once. A second pass would stack tier 3 again, giving 6 extra
  // enemies instead of 3 and 1.35 x 1.35 = 1.8225 essence.
  RunConfigRef resumed = save.to_run_config();
  ASSERT_TRUE(resumed);
  RunConfig fresh;
  AscensionLibrary::apply(fresh, 3);
  EXPECT_EQ(resumed->selected_ascension_tier, 3);
  expect_tier(*resumed, TIER_TABLE[3]);
}

TEST_F(AscensionTest, TiersFromTheMetaRecordAreRangeChecked) {
  MetaProgress fresh;
  EXPECT_EQ(AscensionLibrary::highest_selectable_tier(&fresh), 0);
  EXPECT_EQ(AscensionLibrary::selectable_selected_tier(&fresh), 0);
  EXPECT_EQ(AscensionLibrary::selectable_selected_tier(nullptr), 0);

  // highest is cleared + 1 held within 0 to 10, and used is the stored choice held within 0 to
  // highest. With cleared 2 and selected 7, highest is 3, so 7 drops to 3 with a warning.
  struct Case {
    int64_t cleared;
    int64_t selected;
    int64_t highest;
    int64_t used;
    bool warns;
  };
  const Case cases[] = {
      {2, 3, 3, 3, false},
      {2, 7, 3, 3, true},                                  // not yet selectable
      {-1, -2, 0, 0, true},                                // negative choice
      {9, 10, 10, 10, false},
      {std::numeric_limits<int64_t>::max(), 10, 10, 10, false},  // no overflow past the top
      {50, 40, 10, 10, true},
      {-9, 0, 0, 0, true},                                 // cleared below "none"
  };
  for (const Case& c : cases) {
    // Warnings collect across calls, so one left by an earlier case would hide a missing warning
    // here.
    warnings_.clear();
    MetaProgress m;
    m.highest_ascension_cleared = c.cleared;
    m.selected_ascension_tier = c.selected;
    EXPECT_EQ(AscensionLibrary::highest_selectable_tier(&m), c.highest) << c.cleared;
    EXPECT_EQ(AscensionLibrary::selectable_selected_tier(&m), c.used) << c.cleared << "/" << c.selected;
    // Looked at after both calls, so a warning from either counts. For cleared -9 the choice 0 is
    // valid, and the warning comes from the cleared value.
    EXPECT_EQ(!warnings_.empty(), c.warns) << c.cleared << "/" << c.selected;
  }
}

}  // namespace
