// Player chip table and icon lookups. The row order is the order every screen lists the
// chips and the shop considers them, so append new rows at the end only.
#include "data/chip_library.h"

#include "data/campaign_unlock_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "engine/fs.h"

namespace {

struct Row {
  const char* name;
  Category category;
  Behavior behavior;
  double param;
  double step;  // 0: not upgradeable
  int price;
  const char* unlock_id;
  eng::Color color;
  const char* description;
  const char* icon_path;
};

// clang-format off
const Row ROWS[] = {
  {"Executioner", Category::TARGETING, Behavior::LOWEST_HP_ENEMY, 0.0, 0.0, 5, "",
   {0.95f, 0.55f, 0.25f},
   "Target lowest-HP enemy. +30% damage vs targets below 30% HP.\nPairs: Execute, On Kill Heal.", ""},
  {"Tank Buster", Category::TARGETING, Behavior::HIGHEST_HP_ENEMY, 0.0, 0.0, 5, "chip_tank_buster",
   {0.95f, 0.65f, 0.15f},
   "Focus the tankiest enemy and deal +25% damage to it.\nPairs: Hold Ground, Execute.", ""},
  {"Skirmisher", Category::TARGETING, Behavior::SKIRMISHER, 0.0, 0.0, 5, "chip_skirmisher",
   {0.95f, 0.35f, 0.2f},
   "Target the closest ranged enemy first (archers, casters, gunners).\nPairs: Keep Distance, Chain Strike.", ""},
  {"Target Summoner", Category::TARGETING, Behavior::TARGET_SUMMONER, 0.0, 0.0, 5, "",
   {0.85f, 0.45f, 0.95f},
   "Dive the closest summoner. +25% damage vs summoners, -15% vs everyone else.\nPairs: Hit and Run, On Kill Heal.", ""},
  {"Target Support", Category::TARGETING, Behavior::TARGET_SUPPORT, 0.0, 0.0, 5, "chip_target_support",
   {0.55f, 0.85f, 0.55f},
   "Dive the closest healer/support. +25% damage vs supports, -15% vs everyone else.\nPairs: Splash Bolt, Antidote.", ""},
  {"Anchor Breaker", Category::TARGETING, Behavior::TARGET_RIFT_ANCHOR, 0.0, 0.0, 5, "chip_target_rift_anchor",
   {0.65f, 0.8f, 0.95f},
   "Campaign finale only - does nothing anywhere else. Dive the closest Rift Anchor (Ondrith, Wave 30). +25% damage vs anchors, -15% vs everyone else.", ""},
  {"Keep Distance", Category::MOVEMENT, Behavior::KEEP_DISTANCE, 220.0, 30.0, 5, "",
   {0.35f, 0.55f, 0.95f},
   "Kite at preferred range.\nPairs: Skirmisher, Splash Bolt.", ""},
  {"Hit and Run", Category::MOVEMENT, Behavior::HIT_AND_RUN, 0.45, 0.15, 5, "chip_hit_and_run",
   {0.45f, 0.75f, 0.95f},
   "Retreat briefly after each attack.\nPairs: On Hit Burst, Target Summoner.", ""},
  {"Hold Ground", Category::MOVEMENT, Behavior::HOLD_GROUND, 0.0, 0.0, 7, "chip_hold_ground",
   {0.75f, 0.6f, 0.3f},
   "Never move. +40% range and +25% damage.\nPairs: Tank Buster, Pulse Aura.", ""},
  {"Formation", Category::MOVEMENT, Behavior::PACK_FOLLOW, 55.0, -10.0, 5, "",
   {0.4f, 0.85f, 0.75f},
   "Stay near your nearest frontline ally instead of chasing your own target alone.\nPairs: Hold Ground, Anchor Breaker.",
   "assets/icons/skills/movement__formation.png"},
  {"Low HP Flee", Category::EMERGENCY, Behavior::LOW_HP_FLEE, 0.3, 0.05, 4, "",
   {0.75f, 0.35f, 0.85f},
   "Flee briefly when HP drops under 30%, then re-engage.\nPairs: On Kill Heal, Panic Burst.",
   "assets/icons/chips/emergency/low_hp_flee.png"},
  {"Emergency Shield", Category::EMERGENCY, Behavior::EMERGENCY_SHIELD, 0.25, 0.05, 6, "chip_emergency_shield",
   {0.55f, 0.45f, 0.95f},
   "Ignore one hit when HP under 25% (once per battle; fully upgraded, recharges on a cooldown instead).\nPairs: Iron Skin, Panic Burst.",
   "assets/icons/chips/emergency/emergency_shield.png"},
  {"Panic Burst", Category::EMERGENCY, Behavior::PANIC_BURST, 0.5, 0.08, 6, "chip_panic_burst",
   {0.95f, 0.55f, 0.85f},
   "First time HP drops below 50%, emit a shockwave (once per battle).\nPairs: Low HP Flee, Antidote.",
   "assets/icons/chips/emergency/panic_burst.png"},
  {"Parry", Category::EMERGENCY, Behavior::PARRY, 3.0, -0.3, 5, "",
   {0.85f, 0.75f, 0.45f},
   "Avoid the next hit taken, then a 3s cooldown.\nPairs: Hold Ground, Iron Skin.", ""},
  {"On Hit Burst", Category::TRIGGER, Behavior::ON_HIT_BURST, 70.0, 20.0, 6, "",
   {0.95f, 0.45f, 0.55f},
   "Small area damage on attack.\nPairs: Hit and Run, Chain Strike.", ""},
  {"On Kill Heal", Category::TRIGGER, Behavior::ON_KILL_HEAL, 0.2, 0.05, 5, "chip_on_kill_heal",
   {0.35f, 0.9f, 0.65f},
   "Restore 20% max HP on kill.\nPairs: Executioner, Low HP Flee.", ""},
  {"Execute", Category::TRIGGER, Behavior::EXECUTE, 0.25, 0.05, 6, "chip_execute",
   {0.95f, 0.25f, 0.35f},
   "+50% damage vs enemies below 25% HP.\nPairs: Executioner, Tank Buster.", ""},
  {"Splash Bolt", Category::TRIGGER, Behavior::SPLASH, 38.0, 8.0, 6, "chip_splash_bolt",
   {0.95f, 0.65f, 0.35f},
   "Attacks deal 50% damage in a small radius around the victim.\nPairs: Keep Distance, Target Support.", ""},
  {"Chain Strike", Category::TRIGGER, Behavior::ON_HIT_CHAIN, 2.0, 1.0, 6, "chip_chain_strike",
   {0.55f, 0.75f, 0.95f},
   "Attacks jump to 2 nearby enemies for diminishing damage.\nPairs: Skirmisher, On Hit Burst.", ""},
  {"Pulse Aura", Category::TRIGGER, Behavior::PERIODIC_AURA_PULSE, 3.0, -0.4, 7, "chip_pulse_aura",
   {0.55f, 0.85f, 1.0f},
   "Every 3s, emit a damaging shockwave around self.\nPairs: Hold Ground, Iron Skin.", ""},
  {"Antidote", Category::TRIGGER, Behavior::CLEANSE_PULSE, 3.0, -0.5, 5, "chip_antidote",
   {0.55f, 1.0f, 0.85f},
   "Every 3s, clear poison on nearby allies.\nPairs: Target Support, Panic Burst.", ""},
  {"Iron Skin", Category::TRIGGER, Behavior::IRON_SKIN, 0.2, 0.05, 5, "",
   {0.65f, 0.7f, 0.8f},
   "Take 20% less damage. Move 10% slower.\nPairs: Pulse Aura, Emergency Shield.", ""},
  {"Glass Cannon", Category::TRIGGER, Behavior::GLASS_CANNON, 0.5, 0.1, 5, "glass_cannon",
   {0.95f, 0.45f, 0.85f},
   "Deal 50% more damage. Take 33% more damage.\nPairs: Emergency Shield, Target Summoner.", ""},
  {"Momentum", Category::TRIGGER, Behavior::MOMENTUM, 2.0, -0.3, 6, "chip_momentum",
   {0.35f, 0.85f, 0.95f},
   "After moving 2s, next attack deals +50% damage.\nPairs: Keep Distance, Hit and Run.", ""},
  {"Last Stand", Category::EMERGENCY, Behavior::LAST_STAND, 0.2, 0.05, 7, "chip_last_stand",
   {0.95f, 0.85f, 0.25f},
   "Below 20% HP, become invulnerable for 1.5s (once per battle).\nPairs: Glass Cannon, Low HP Flee.", ""},
  {"Vampiric Strikes", Category::TRIGGER, Behavior::ON_HIT_LIFESTEAL, 0.15, 0.05, 6, "chip_vampiric_strikes",
   {0.75f, 0.15f, 0.35f},
   "Attacks heal for 15% of damage dealt.\nPairs: Executioner, Glass Cannon.", ""},
  {"Frenzy", Category::TRIGGER, Behavior::FRENZY, 0.05, 0.02, 7, "chip_frenzy",
   {0.95f, 0.25f, 0.15f},
   "Each kill grants +5% attack speed (stacks up to +30%).\nPairs: Executioner, On Kill Heal.", ""},
  {"Teleport", Category::EMERGENCY, Behavior::TELEPORT, 0.3, 0.05, 7, "chip_teleport",
   {0.55f, 0.35f, 0.95f},
   "Below 30% HP, blink away from the nearest foe (6s cooldown).\nPairs: Keep Distance, Low HP Flee.", ""},
  {"Knockback", Category::TRIGGER, Behavior::KNOCKBACK, 100.0, 25.0, 6, "chip_knockback",
   {0.65f, 0.45f, 0.2f},
   "On hit, shoves the target 100px away from you.\nPairs: Hold Ground, Iron Skin.", ""},
  {"Provoke", Category::TRIGGER, Behavior::TAUNT, 1.5, 0.3, 6, "",
   {0.85f, 0.65f, 0.2f},
   "On hit, forces the target to attack you for 1.5s.\nPairs: Hold Ground, Iron Skin.", ""},
  {"Toxin", Category::TRIGGER, Behavior::POISON, 20.0, 5.0, 6, "",
   {0.35f, 0.75f, 0.25f},
   "On hit, poisons the target for 20 damage over 3s.\nPairs: Keep Distance, Chain Strike.", ""},
};
// clang-format on

ChipRef build(const Row& r) {
  ChipRef c = Chip::make(r.name, r.description, r.category, r.behavior, r.color, r.param, r.price);
  c->unlock_id = r.unlock_id;
  c->icon_path = r.icon_path;
  if (r.step != 0.0) {
    c->max_level = ChipLibrary::UPGRADE_MAX_LEVEL;
    c->param_step = r.step;
    c->upgrade_costs = ChipLibrary::upgrade_costs();
  }
  return c;
}

}  // namespace

const std::vector<int>& ChipLibrary::upgrade_costs() {
  static const std::vector<int> costs = {5, 8, 12};
  return costs;
}

std::vector<ChipRef> ChipLibrary::all() {
  std::vector<ChipRef> out;
  out.reserve(std::size(ROWS));
  for (const Row& r : ROWS) out.push_back(build(r));
  return out;
}

bool ChipLibrary::is_available_chip(const ChipRef& chip, const MetaProgress* meta) {
  if (!chip) return false;
  if (chip->unlock_id.empty()) return true;
  if (!meta) return true;
  if (meta->has_unlock(chip->unlock_id)) return true;
  if (DevFlags::dev_full_roster_active() &&
      CampaignUnlockLibrary::is_campaign_unlock(chip->unlock_id)) {
    return true;
  }
  return false;
}

ChipRef ChipLibrary::find_by_behavior(int behavior_index) {
  for (const Row& r : ROWS) {
    if (static_cast<int>(r.behavior) == behavior_index) return build(r);
  }
  return nullptr;
}

// --- IconLibrary ---

namespace {

const char* const CATEGORY_ICONS[CATEGORY_COUNT] = {
    "assets/icons/chips/cat_targeting.png",
    "assets/icons/chips/cat_movement.png",
    "assets/icons/chips/cat_emergency.png",
    "assets/icons/chips/cat_trigger.png",
};

struct StatIcon {
  const char* stat;
  const char* path;
};
const StatIcon STAT_ICONS[] = {
    {"Health", "assets/icons/stats/health.svg"},
    {"Damage", "assets/icons/stats/damage.svg"},
    {"Speed", "assets/icons/stats/speed.svg"},
    {"Range", "assets/icons/stats/range.svg"},
};

}  // namespace

std::string IconLibrary::texture_for_category(int category) {
  return is_valid_category_index(category) ? CATEGORY_ICONS[category] : "";
}

std::string IconLibrary::texture_for_chip(const ChipRef& chip) {
  if (!chip) return {};
  if (!chip->icon_path.empty() && eng::fs::asset_exists(chip->icon_path)) return chip->icon_path;
  return texture_for_category(static_cast<int>(chip->category));
}

eng::Color IconLibrary::modulate_for_chip(const ChipRef& chip) {
  if (!chip || !chip->icon_path.empty()) return eng::Color::white();
  return modulate_for_category(static_cast<int>(chip->category));
}

eng::Color IconLibrary::modulate_for_category(int /*category*/) {
  // No category carries a tint of its own yet; every icon draws untinted.
  return eng::Color::white();
}

std::string IconLibrary::texture_for_stat(const std::string& stat_name) {
  for (const StatIcon& s : STAT_ICONS) {
    if (stat_name == s.stat) return s.path;
  }
  return {};
}
