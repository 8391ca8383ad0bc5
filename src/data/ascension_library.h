// The eleven difficulty tiers (0 to 10) of the infinite run: names, descriptions, the wave that
// clears each tier, and the modifiers a tier writes into a run configuration (each tier adds
// its own to those of every lower tier). Stateless; changes only the configuration it is given.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct RunConfig;
struct MetaProgress;

struct AscensionTier {
  int tier = 0;
  std::string name;
  std::string description;
};

class AscensionLibrary {
 public:
  static constexpr int DEFAULT_CLEAR_WAVE = 15;
  static const std::map<int, int> CLEAR_WAVE_OVERRIDES;  // tier -> clear wave
  static const std::vector<AscensionTier> TIERS;

  static constexpr int T1_ENEMY_COUNT_BONUS = 2;
  static constexpr double T1_ENEMY_DMG_MULT = 1.1;
  static constexpr double T2_REROLL_COST_MULT = 2.0;
  static constexpr double T2_HEALING_MULT = 0.7;
  static constexpr int T2_GOLD_PER_WAVE_OFFSET = -1;
  static constexpr double T3_ENEMY_HP_BONUS_MULT = 1.25;
  static constexpr double T3_BOSS_HP_MULT = 1.4;
  static constexpr int T3_ENEMY_COUNT_BONUS = 1;
  static constexpr double T4_PLAYER_HP_MULT = 0.85;
  static constexpr double T4_ENEMY_DMG_MULT = 1.15;
  static constexpr double T4_ENEMY_ATTACK_SPEED_MULT = 0.8;
  static constexpr int T5_ENEMY_COUNT_BONUS = 2;
  static constexpr double T5_ENEMY_DMG_MULT = 1.1;
  static constexpr int T5_SHOP_OFFER_PENALTY = 1;
  static constexpr double T6_ENEMY_DMG_MULT = 1.08;
  static constexpr double T6_ENEMY_LIFESTEAL_FRAC = 0.12;
  static constexpr int T7_ENEMY_COUNT_BONUS = 1;
  static constexpr double T8_BOSS_HP_MULT = 1.2;
  static constexpr double T8_REROLL_COST_MULT = 1.15;
  static constexpr double T9_ENEMY_HP_BONUS_MULT = 1.15;
  static constexpr int T9_SUMMONER_CAP_BONUS = 1;
  static constexpr int T9_SHOP_OFFER_PENALTY = 1;
  static constexpr double T10_ENEMY_ATTACK_SPEED_MULT = 0.85;
  static constexpr double T10_ENEMY_DMG_MULT = 1.1;

  // Indexed by tier; not cumulative.
  static const std::vector<double> ESSENCE_MULT_BY_TIER;

  static int clear_wave_for_tier(int64_t tier);
  static int tier_count();  // 11
  static int top_tier();    // 10
  static bool is_valid_tier(int64_t tier);
  // "Tier %d" for an invalid tier.
  static std::string tier_name(int64_t tier);
  // Empty for an invalid tier.
  static std::string tier_description(int64_t tier);

  // Records `tier` as the configuration's selected tier (as given) and, above 0, adds the
  // modifiers of tiers 1..min(tier, 10) and the tier's essence multiplier. Adds to what is
  // already there, so call it once per configuration object.
  static void apply(RunConfig& config, int64_t tier);
  static void apply(const std::shared_ptr<RunConfig>& config, int64_t tier);  // nothing for null

  // The tier stored in the meta record's selected_ascension_tier, brought into what the record
  // lets the player select (0 .. min(highest cleared + 1, top tier)). Out-of-range values are
  // warned about; 0 without a record.
  static int64_t selectable_selected_tier(const MetaProgress* meta);
  // Highest tier the record lets the player select, capped at the top tier.
  static int64_t highest_selectable_tier(const MetaProgress* meta);
};
