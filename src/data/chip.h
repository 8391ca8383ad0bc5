// The chip record: one small value that steers a unit in combat (targeting, movement,
// emergency reaction or trigger), plus the pure helpers every screen and the combat code use
// on it. Chips are values: every holder keeps its own copy (see duplicate()).
// The Category and Behavior indices are stored in run saves; never reorder or insert.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/record.h"

enum class Category : int { TARGETING = 0, MOVEMENT, EMERGENCY, TRIGGER };
constexpr int CATEGORY_COUNT = 4;

// Saved by index (chips in the run save, chip-firing counts in the run statistics).
enum class Behavior : int {
  CLOSEST_ENEMY = 0,
  LOWEST_HP_ENEMY = 1,
  SECOND_CLOSEST = 2,  // inert: nothing acts on it, no chip carries it
  HIGHEST_HP_ENEMY = 3,
  AGGRESSIVE = 4,
  KEEP_DISTANCE = 5,
  HIT_AND_RUN = 6,
  LOW_HP_FLEE = 7,
  EMERGENCY_SHIELD = 8,
  ON_HIT_BURST = 9,
  ON_KILL_HEAL = 10,
  ON_HIT_LIFESTEAL = 11,
  ON_DEATH_EXPLODE = 12,
  ON_DEATH_SPLIT = 13,
  SKIRMISHER = 14,
  HOLD_GROUND = 15,
  PANIC_BURST = 16,
  EXECUTE = 17,
  PERIODIC_PULSE = 18,
  TAUNT = 19,
  FIRST_STRIKE = 20,
  SPLASH = 21,
  BEAM_PIERCE = 22,
  AEGIS = 23,
  UNSTOPPABLE = 24,
  POISON = 25,
  SUMMON = 26,
  ON_HIT_CHAIN = 27,
  PERIODIC_AURA_PULSE = 28,
  HEAL_AURA_PULSE = 29,
  TARGET_RANDOM = 30,
  PACK_FOLLOW = 31,
  TARGET_SUMMONER = 32,
  TARGET_SUPPORT = 33,
  TARGET_RIFT_ANCHOR = 34,
  ON_DEATH_REANIMATE = 35,
  CLEANSE_PULSE = 36,
  ON_DEATH_PLAGUE = 37,
  RAISE_DEAD = 38,
  IRON_SKIN = 39,
  GLASS_CANNON = 40,
  MOMENTUM = 41,
  LAST_STAND = 42,
  FRENZY = 43,
  HEX = 44,
  RICOCHET = 45,
  FREEZE = 46,
  TELEPORT = 47,
  KNOCKBACK = 48,
  HARVEST = 49,
  SECOND_WIND = 50,
  PARRY = 51,
};
constexpr int BEHAVIOR_COUNT = 52;

// Enumerator spelling ("CLOSEST_ENEMY"), "?" for a value outside 0..BEHAVIOR_COUNT-1.
const char* behavior_name(Behavior b);
constexpr int behavior_index(Behavior b) { return static_cast<int>(b); }
constexpr bool is_valid_behavior_index(int i) { return i >= 0 && i < BEHAVIOR_COUNT; }
constexpr bool is_valid_category_index(int i) { return i >= 0 && i < CATEGORY_COUNT; }

struct Chip;
using ChipRef = std::shared_ptr<Chip>;

// Player chips a unit may carry besides its signature chips.
constexpr int MAX_PLAYER_CHIPS = 3;

// A chip description split at its trailing "\nPairs:" line.
struct ChipDescriptionParts {
  std::string body;
  std::string pairs;
};

struct Chip {
  // The widest values a stored chip may carry; library chips sit far inside them.
  static constexpr double MAX_PARAM = 1e6;
  static constexpr int64_t MAX_LEVEL = 1000;
  static constexpr int64_t MAX_SUMMONS = 1000;
  static constexpr double MAX_COLOR = 16.0;

  std::string chip_name;
  std::string description;
  Category category = Category::TARGETING;
  Behavior behavior = Behavior::CLOSEST_ENEMY;
  eng::Color color = eng::Color::white();
  std::string icon_path;  // used only when the category-and-name icon is missing
  double param = 0.0;     // value at level 0; see effective_param()
  int cost = 0;
  int level = 0;
  int max_level = 0;  // 0: not upgradeable
  double param_step = 0.0;
  std::vector<int> upgrade_costs;  // [i] = price of level i -> i+1
  std::string summon_unit_id;      // SUMMON: empty means derived from the summoner's tags
  int summon_max = 0;
  double hp_unlock_frac = 1.0;  // RAISE_DEAD: active only at or below this health fraction
  std::string unlock_id;        // empty: always available

  static ChipRef make(const std::string& name, const std::string& description, Category category,
                      Behavior behavior, eng::Color color, double param = 0.0, int cost = 0);

  // param + level * param_step; every combat lookup goes through this.
  double effective_param() const;
  bool can_upgrade() const;
  // -1 when maxed or the price list has no entry for the current level.
  int next_upgrade_cost() const;
  double next_upgrade_param() const;
  // "25%" for fraction behaviours, "220" for distances, "2.70" for the rest.
  std::string format_param(double value) const;
  // "220 → 250", or empty when the chip cannot be upgraded.
  std::string upgrade_preview() const;

  static ChipDescriptionParts split_description(const std::string& description);
  // Why `candidate` may not join `equipped` (empty when it may). Null entries are skipped.
  static std::string conflict_reason(const std::vector<ChipRef>& equipped, const ChipRef& candidate,
                                     const std::vector<ChipRef>& signature = {});
  // "Targeting", "Movement", "Emergency", "Trigger", or "?".
  static std::string category_label(int category);
  static std::string category_label(Category category) {
    return category_label(static_cast<int>(category));
  }
  static std::string resolve_icon_path(const ChipRef& chip);
  static std::string tradeoff_hint(const ChipRef& chip);

  // An independent copy (upgrading it leaves this chip alone).
  ChipRef duplicate() const;

  // Every field under its own name, enumerations by index.
  eng::Json to_json() const;
  // Null (with a "Chip: from_json ..." warning) for a record of the wrong shape.
  static ChipRef from_json(const eng::Json& json);
};
