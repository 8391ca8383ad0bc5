// Ascension tier table and how a tier shapes a run configuration.
#include "data/ascension_library.h"

#include <algorithm>

#include "data/meta_progress.h"
#include "data/run_config.h"
#include "engine/core/log.h"

// Holds just the tiers whose clear wave differs from DEFAULT_CLEAR_WAVE: tier 0 clears at wave 10,
// the others at 15. A key above the top tier would have no effect, because clear_wave_for_tier
// checks the range before it looks here.
const std::map<int, int> AscensionLibrary::CLEAR_WAVE_OVERRIDES = {{0, 10}};

// Lookups index this vector by position, so row n must describe tier n, with no gaps; its size
// also fixes top_tier(). The texts are typed by hand, not built from the T*_ constants, so a
// changed modifier needs its description changed too. A further tier needs a row here, a case in
// apply_tier_row and an entry in ESSENCE_MULT_BY_TIER.
const std::vector<AscensionTier> AscensionLibrary::TIERS = {
    {.tier = 0, .name = "Standard", .description = "The default IR experience."},
    {.tier = 1, .name = "Gathering Storm",
     .description = "+2 enemies per wave. Enemies deal +10% damage."},
    {.tier = 2, .name = "Lean Times",
     .description = "Reroll cost doubled. Healing -30%. -1 gold per wave."},
    {.tier = 3, .name = "Hardened Ranks",
     .description = "+1 extra enemy per wave. Enemies +25% HP. Bosses +40% HP."},
    {.tier = 4, .name = "The Crucible",
     .description = "Squad HP -15%. Enemies deal +15% more damage. Enemies attack 20% faster."},
    {.tier = 5, .name = "Apotheosis",
     .description = "All previous modifiers stack. +2 extra enemies per "
                    "wave. +10% enemy damage. 1 fewer chip in shops."},
    {.tier = 6, .name = "Bloodletting",
     .description = "All enemies heal 12% of the damage they deal. Enemies +8% damage.\n"
                    "Reward: Ascension badge."},
    {.tier = 7, .name = "Scorched Ranks",
     .description = "All enemies explode on death. +1 extra enemy per wave.\n"
                    "Reward: unlocks Boss Gauntlet mode."},
    {.tier = 8, .name = "Bolstered Wardens",
     .description = "Bosses +20% more HP. Reroll cost +15%.\nReward: +1 shop reroll, permanently."},
    {.tier = 9, .name = "Iron Curtain",
     .description = "Enemies +15% more HP. Enemy summoners field "
                    "one more minion. 1 more fewer chip in shops.\n"
                    "Reward: a bigger essence jump."},
    {.tier = 10, .name = "The Final Ascent",
     .description = "Enemies attack 15% faster still. +10% more enemy damage.\n"
                    "Reward: the crown badge + peak essence yield."},
};

// Must have one entry per row of TIERS, since apply() indexes it with a tier clamped to top_tier()
// and makes no bounds check of its own.
const std::vector<double> AscensionLibrary::ESSENCE_MULT_BY_TIER = {1.0, 1.1, 1.2,  1.35, 1.5, 1.75,
                                                                    1.95, 2.15, 2.4, 2.7,  3.1};

namespace {

// Writes the modifiers that tier k alone contributes; apply() calls it for each k from 1 up to the
// chosen tier. Multipliers are multiplied and counts added, so rows touching the same field
// combine: at tier 10 the enemy count rises by 2+1+2+1 = 6 and enemy damage grows by
// 1.1*1.15*1.1*1.08*1.1, about 1.653.
void apply_tier_row(RunConfig& c, int k) {
  using A = AscensionLibrary;
  switch (k) {
    case 1:
      c.enemy_count_bonus += A::T1_ENEMY_COUNT_BONUS;
      c.enemy_dmg_mult *= A::T1_ENEMY_DMG_MULT;
      break;
    case 2:
      // Combines with the tier 8 factor: 2.0 * 1.15 makes 2.3 from tier 8 on.
      c.reroll_cost_mult *= A::T2_REROLL_COST_MULT;
      c.healing_mult *= A::T2_HEALING_MULT;
      c.gold_per_wave_offset += A::T2_GOLD_PER_WAVE_OFFSET;
      break;
    case 3:
      c.enemy_hp_bonus_mult *= A::T3_ENEMY_HP_BONUS_MULT;
      c.boss_hp_mult *= A::T3_BOSS_HP_MULT;
      c.enemy_count_bonus += A::T3_ENEMY_COUNT_BONUS;
      break;
    case 4:
      c.player_hp_mult *= A::T4_PLAYER_HP_MULT;
      c.enemy_dmg_mult *= A::T4_ENEMY_DMG_MULT;
      // The factor is below 1, and tier 10 multiplies by 0.85 again, giving 0.8 * 0.85 = 0.68.
      c.enemy_attack_speed_mult *= A::T4_ENEMY_ATTACK_SPEED_MULT;
      break;
    case 5:
      c.enemy_count_bonus += A::T5_ENEMY_COUNT_BONUS;
      c.enemy_dmg_mult *= A::T5_ENEMY_DMG_MULT;
      c.shop_offer_penalty += A::T5_SHOP_OFFER_PENALTY;
      break;
    case 6:
      c.enemy_dmg_mult *= A::T6_ENEMY_DMG_MULT;
      c.enemy_affix_lifesteal = true;
      break;
    case 7:
      c.enemy_count_bonus += A::T7_ENEMY_COUNT_BONUS;
      c.enemy_affix_explode = true;
      break;
    case 8:
      c.boss_hp_mult *= A::T8_BOSS_HP_MULT;
      c.reroll_cost_mult *= A::T8_REROLL_COST_MULT;
      break;
    case 9:
      c.enemy_hp_bonus_mult *= A::T9_ENEMY_HP_BONUS_MULT;
      c.summoner_cap_bonus += A::T9_SUMMONER_CAP_BONUS;
      c.shop_offer_penalty += A::T9_SHOP_OFFER_PENALTY;
      break;
    case 10:
      c.enemy_attack_speed_mult *= A::T10_ENEMY_ATTACK_SPEED_MULT;
      c.enemy_dmg_mult *= A::T10_ENEMY_DMG_MULT;
      break;
    // A tier without a case adds nothing and gives no warning.
    default:
      break;
  }
}

}  // namespace

int AscensionLibrary::clear_wave_for_tier(int64_t tier) {
  // The range is checked on the 64-bit value before the cast to int; otherwise a huge tier such as
  // 4294967296 could narrow to 0 and pick up the override of tier 0. Tiers out of range get the
  // default.
  if (tier >= 0 && tier <= top_tier()) {
    auto it = CLEAR_WAVE_OVERRIDES.find(static_cast<int>(tier));
    if (it != CLEAR_WAVE_OVERRIDES.end()) return it->second;
  }
  return DEFAULT_CLEAR_WAVE;
}

int AscensionLibrary::tier_count() { return static_cast<int>(TIERS.size()); }

int AscensionLibrary::top_tier() { return tier_count() - 1; }

bool AscensionLibrary::is_valid_tier(int64_t tier) { return tier >= 0 && tier <= top_tier(); }

std::string AscensionLibrary::tier_name(int64_t tier) {
  // Invalid tiers still get a printable label, so 12 gives "Tier 12" and -1 gives "Tier -1".
  if (!is_valid_tier(tier)) return eng::strprintf("Tier %lld", static_cast<long long>(tier));
  return TIERS[static_cast<size_t>(tier)].name;
}

std::string AscensionLibrary::tier_description(int64_t tier) {
  if (!is_valid_tier(tier)) return "";
  return TIERS[static_cast<size_t>(tier)].description;
}

void AscensionLibrary::apply(RunConfig& config, int64_t tier) {
  // Stored before any clamping, so a request for tier 12 leaves 12 in the configuration while the
  // modifiers of tier 10 are applied. Zero and negative tiers are recorded too, and change nothing
  // else.
  config.selected_ascension_tier = tier;
  if (tier <= 0) return;
  const int clamped = static_cast<int>(std::min<int64_t>(tier, top_tier()));
  if (clamped != tier) {
    eng::log_warning("AscensionLibrary: tier %lld above the top tier; applying tier %d",
                     static_cast<long long>(tier), clamped);
  }
  for (int k = 1; k <= clamped; ++k) apply_tier_row(config, k);
  // Applied once, outside the loop, because the table already holds the total for each tier: tier
  // 5 multiplies by 1.75, not by the product of the first entries.
  config.essence_mult *= ESSENCE_MULT_BY_TIER[static_cast<size_t>(clamped)];
}

void AscensionLibrary::apply(const std::shared_ptr<RunConfig>& config, int64_t tier) {
  if (config) apply(*config, tier);
}

int64_t AscensionLibrary::highest_selectable_tier(const MetaProgress* meta) {
  if (meta == nullptr) return 0;
  // Here -1 means no tier cleared yet, which is why values below -1 are the ones reported.
  const int64_t cleared = meta->highest_ascension_cleared;
  if (cleared < -1) {
    eng::log_warning("AscensionLibrary: highest_ascension_cleared=%lld out of range; counted as none",
                     static_cast<long long>(cleared));
    return 0;
  }
  // Compared before adding 1 so a huge stored value cannot overflow.
  if (cleared >= top_tier()) return top_tier();
  // With nothing cleared, -1 + 1 opens tier 0; clearing 9 opens 10.
  return cleared + 1;
}

int64_t AscensionLibrary::selectable_selected_tier(const MetaProgress* meta) {
  if (meta == nullptr) return 0;
  const int64_t stored = meta->selected_ascension_tier;
  const int64_t highest = highest_selectable_tier(meta);
  if (stored < 0 || stored > highest) {
    // With tier 3 cleared the highest choice is 4, so a stored 7 becomes 4 and a stored -3 becomes
    // 0. The record itself is left as it was, so the warning comes back on each call until the
    // stored value changes.
    const int64_t fixed = std::clamp<int64_t>(stored, 0, highest);
    eng::log_warning("AscensionLibrary: selected_ascension_tier=%lld not selectable; using %lld",
                     static_cast<long long>(stored), static_cast<long long>(fixed));
    return fixed;
  }
  return stored;
}
