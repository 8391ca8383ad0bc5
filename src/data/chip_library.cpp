// Player chip table and icon lookups. The row order is the order every screen lists the
// chips and the shop considers them, so append new rows at the end only.
#include "data/chip_library.h"

#include "data/campaign_unlock_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "engine/platform/fs.h"

namespace {

// Keeps the fixed table of player chips and the icon paths for chips, categories and stats. A
// table row is constant data; build() turns it into a new Chip, and both the full list and the
// lookup by behaviour go through build(), so a caller can upgrade its chip without changing the
// table or another caller's chip. Whether a player may use a chip is judged on the finished chip,
// from its unlock id, the player's progress and the developer flags. The tables need no set-up,
// but a developer jump start only counts here once DevFlags::parse() has run.
struct Row {
  // Other rows quote this name in their "Pairs:" text, so a rename has to be carried into those
  // descriptions too. Text fields default to "" and not to null because build() hands them to
  // std::string, which must not be given a null pointer.
  const char* name = "";
  // Neither this nor behavior has a default of its own: a row that leaves one out still compiles
  // and gets index 0, which is TARGETING or CLOSEST_ENEMY.
  Category category;
  Behavior behavior;
  // The unit depends on the behaviour: Keep Distance holds a distance (220), Execute a health
  // fraction (0.25) and Parry a time in seconds (3.0).
  double param = 0.0;
  // Added to param once per level, and negative where a smaller value is the better one. Keep
  // Distance goes 220, 250, 280, 310, while Parry's cooldown goes 3.0, 2.7, 2.4, 2.1.
  double step = 0.0;  // 0: not upgradeable
  // The price of the chip itself, which becomes its cost. Upgrades are priced apart from it, by
  // upgrade_costs().
  int price = 0;
  // Compared as text with the player's unlocks, so it must match the id under which the unlock is
  // recorded, letter for letter.
  const char* unlock_id = "";  // empty: always available
  eng::Color color = {};
  // Fixed text whose numbers describe level 0 and do not follow param, so a changed param needs
  // its text changed as well: Execute has 0.25 above and "25% HP" here. A "\nPairs:" line, where
  // there is one, must come last, since descriptions are split at it.
  const char* description = "";
  const char* icon_path = "";  // empty: the category's icon
};

// clang-format off
const Row ROWS[] = {
    {.name = "Executioner", .category = Category::TARGETING, .behavior = Behavior::LOWEST_HP_ENEMY,
     .param = 0.0, .step = 0.0, .price = 5, .color = {0.95f, 0.55f, 0.25f},
     .description = "Target lowest-HP enemy. +30% damage vs targets below 30% HP.\n"
                    "Pairs: Execute, On Kill Heal."},
    {.name = "Tank Buster", .category = Category::TARGETING, .behavior = Behavior::HIGHEST_HP_ENEMY,
     .param = 0.0, .step = 0.0, .price = 5, .unlock_id = "chip_tank_buster",
     .color = {0.95f, 0.65f, 0.15f},
     .description = "Focus the tankiest enemy and deal +25% damage to it.\n"
                    "Pairs: Hold Ground, Execute."},
    {.name = "Skirmisher", .category = Category::TARGETING, .behavior = Behavior::SKIRMISHER,
     .param = 0.0, .step = 0.0, .price = 5, .unlock_id = "chip_skirmisher",
     .color = {0.95f, 0.35f, 0.2f},
     .description = "Target the closest ranged enemy first (archers, casters, gunners).\n"
                    "Pairs: Keep Distance, Chain Strike."},
    {.name = "Target Summoner", .category = Category::TARGETING,
     .behavior = Behavior::TARGET_SUMMONER, .param = 0.0, .step = 0.0, .price = 5,
     .color = {0.85f, 0.45f, 0.95f},
     .description = "Dive the closest summoner. +25% damage "
                    "vs summoners, -15% vs everyone else.\n"
                    "Pairs: Hit and Run, On Kill Heal."},
    {.name = "Target Support", .category = Category::TARGETING,
     .behavior = Behavior::TARGET_SUPPORT, .param = 0.0, .step = 0.0, .price = 5,
     .unlock_id = "chip_target_support", .color = {0.55f, 0.85f, 0.55f},
     .description = "Dive the closest healer/support. +25% damage "
                    "vs supports, -15% vs everyone else.\n"
                    "Pairs: Splash Bolt, Antidote."},
    {.name = "Anchor Breaker", .category = Category::TARGETING,
     .behavior = Behavior::TARGET_RIFT_ANCHOR, .param = 0.0, .step = 0.0, .price = 5,
     .unlock_id = "chip_target_rift_anchor", .color = {0.65f, 0.8f, 0.95f},
     .description = "Campaign finale only - does nothing anywhere else. Dive the closest Rift "
                    "Anchor (Ondrith, Wave 30). +25% damage vs anchors, -15% vs everyone else."},
    {.name = "Keep Distance", .category = Category::MOVEMENT, .behavior = Behavior::KEEP_DISTANCE,
     .param = 220.0, .step = 30.0, .price = 5, .color = {0.35f, 0.55f, 0.95f},
     .description = "Kite at preferred range.\nPairs: Skirmisher, Splash Bolt."},
    {.name = "Hit and Run", .category = Category::MOVEMENT, .behavior = Behavior::HIT_AND_RUN,
     .param = 0.45, .step = 0.15, .price = 5, .unlock_id = "chip_hit_and_run",
     .color = {0.45f, 0.75f, 0.95f},
     .description = "Retreat briefly after each attack.\nPairs: On Hit Burst, Target Summoner."},
    {.name = "Hold Ground", .category = Category::MOVEMENT, .behavior = Behavior::HOLD_GROUND,
     .param = 0.0, .step = 0.0, .price = 7, .unlock_id = "chip_hold_ground",
     .color = {0.75f, 0.6f, 0.3f},
     .description = "Never move. +40% range and +25% damage.\nPairs: Tank Buster, Pulse Aura."},
    {.name = "Formation", .category = Category::MOVEMENT, .behavior = Behavior::PACK_FOLLOW,
     .param = 55.0, .step = -10.0, .price = 5, .color = {0.4f, 0.85f, 0.75f},
     .description = "Stay near your nearest frontline ally "
                    "instead of chasing your own target alone.\n"
                    "Pairs: Hold Ground, Anchor Breaker.",
     .icon_path = "assets/icons/skills/movement__formation.png"},
    {.name = "Low HP Flee", .category = Category::EMERGENCY, .behavior = Behavior::LOW_HP_FLEE,
     .param = 0.3, .step = 0.05, .price = 4, .color = {0.75f, 0.35f, 0.85f},
     .description = "Flee briefly when HP drops under 30%, then re-engage.\n"
                    "Pairs: On Kill Heal, Panic Burst.",
     .icon_path = "assets/icons/chips/emergency/low_hp_flee.png"},
    {.name = "Emergency Shield", .category = Category::EMERGENCY,
     .behavior = Behavior::EMERGENCY_SHIELD, .param = 0.25, .step = 0.05, .price = 6,
     .unlock_id = "chip_emergency_shield", .color = {0.55f, 0.45f, 0.95f},
     .description = "Ignore one hit when HP under 25% (once per battle; "
                    "fully upgraded, recharges on a cooldown instead).\n"
                    "Pairs: Iron Skin, Panic Burst.",
     .icon_path = "assets/icons/chips/emergency/emergency_shield.png"},
    {.name = "Panic Burst", .category = Category::EMERGENCY, .behavior = Behavior::PANIC_BURST,
     .param = 0.5, .step = 0.08, .price = 6, .unlock_id = "chip_panic_burst",
     .color = {0.95f, 0.55f, 0.85f},
     .description = "First time HP drops below 50%, emit a shockwave (once per battle).\n"
                    "Pairs: Low HP Flee, Antidote.",
     .icon_path = "assets/icons/chips/emergency/panic_burst.png"},
    {.name = "Parry", .category = Category::EMERGENCY, .behavior = Behavior::PARRY, .param = 3.0,
     .step = -0.3, .price = 5, .color = {0.85f, 0.75f, 0.45f},
     .description = "Avoid the next hit taken, then a 3s cooldown.\n"
                    "Pairs: Hold Ground, Iron Skin."},
    {.name = "On Hit Burst", .category = Category::TRIGGER, .behavior = Behavior::ON_HIT_BURST,
     .param = 70.0, .step = 20.0, .price = 6, .color = {0.95f, 0.45f, 0.55f},
     .description = "Small area damage on attack.\nPairs: Hit and Run, Chain Strike."},
    {.name = "On Kill Heal", .category = Category::TRIGGER, .behavior = Behavior::ON_KILL_HEAL,
     .param = 0.2, .step = 0.05, .price = 5, .unlock_id = "chip_on_kill_heal",
     .color = {0.35f, 0.9f, 0.65f},
     .description = "Restore 20% max HP on kill.\nPairs: Executioner, Low HP Flee."},
    {.name = "Execute", .category = Category::TRIGGER, .behavior = Behavior::EXECUTE, .param = 0.25,
     .step = 0.05, .price = 6, .unlock_id = "chip_execute", .color = {0.95f, 0.25f, 0.35f},
     .description = "+50% damage vs enemies below 25% HP.\nPairs: Executioner, Tank Buster."},
    {.name = "Splash Bolt", .category = Category::TRIGGER, .behavior = Behavior::SPLASH,
     .param = 38.0, .step = 8.0, .price = 6, .unlock_id = "chip_splash_bolt",
     .color = {0.95f, 0.65f, 0.35f},
     .description = "Attacks deal 50% damage in a small radius around the victim.\n"
                    "Pairs: Keep Distance, Target Support."},
    {.name = "Chain Strike", .category = Category::TRIGGER, .behavior = Behavior::ON_HIT_CHAIN,
     .param = 2.0, .step = 1.0, .price = 6, .unlock_id = "chip_chain_strike",
     .color = {0.55f, 0.75f, 0.95f},
     .description = "Attacks jump to 2 nearby enemies for diminishing damage.\n"
                    "Pairs: Skirmisher, On Hit Burst."},
    {.name = "Pulse Aura", .category = Category::TRIGGER, .behavior = Behavior::PERIODIC_AURA_PULSE,
     .param = 3.0, .step = -0.4, .price = 7, .unlock_id = "chip_pulse_aura",
     .color = {0.55f, 0.85f, 1.0f},
     .description = "Every 3s, emit a damaging shockwave around self.\n"
                    "Pairs: Hold Ground, Iron Skin."},
    {.name = "Antidote", .category = Category::TRIGGER, .behavior = Behavior::CLEANSE_PULSE,
     .param = 3.0, .step = -0.5, .price = 5, .unlock_id = "chip_antidote",
     .color = {0.55f, 1.0f, 0.85f},
     .description = "Every 3s, clear poison on nearby allies.\n"
                    "Pairs: Target Support, Panic Burst."},
    {.name = "Iron Skin", .category = Category::TRIGGER, .behavior = Behavior::IRON_SKIN,
     .param = 0.2, .step = 0.05, .price = 5, .color = {0.65f, 0.7f, 0.8f},
     .description = "Take 20% less damage. Move 10% slower.\nPairs: Pulse Aura, Emergency Shield."},
    {.name = "Glass Cannon", .category = Category::TRIGGER, .behavior = Behavior::GLASS_CANNON,
     .param = 0.5, .step = 0.1, .price = 5, .unlock_id = "glass_cannon",
     .color = {0.95f, 0.45f, 0.85f},
     .description = "Deal 50% more damage. Take 33% more damage.\n"
                    "Pairs: Emergency Shield, Target Summoner."},
    {.name = "Momentum", .category = Category::TRIGGER, .behavior = Behavior::MOMENTUM,
     .param = 2.0, .step = -0.3, .price = 6, .unlock_id = "chip_momentum",
     .color = {0.35f, 0.85f, 0.95f},
     .description = "After moving 2s, next attack deals +50% damage.\n"
                    "Pairs: Keep Distance, Hit and Run."},
    {.name = "Last Stand", .category = Category::EMERGENCY, .behavior = Behavior::LAST_STAND,
     .param = 0.2, .step = 0.05, .price = 7, .unlock_id = "chip_last_stand",
     .color = {0.95f, 0.85f, 0.25f},
     .description = "Below 20% HP, become invulnerable for 1.5s (once per battle).\n"
                    "Pairs: Glass Cannon, Low HP Flee."},
    {.name = "Vampiric Strikes", .category = Category::TRIGGER,
     .behavior = Behavior::ON_HIT_LIFESTEAL, .param = 0.15, .step = 0.05, .price = 6,
     .unlock_id = "chip_vampiric_strikes", .color = {0.75f, 0.15f, 0.35f},
     .description = "Attacks heal for 15% of damage dealt.\nPairs: Executioner, Glass Cannon."},
    {.name = "Frenzy", .category = Category::TRIGGER, .behavior = Behavior::FRENZY, .param = 0.05,
     .step = 0.02, .price = 7, .unlock_id = "chip_frenzy", .color = {0.95f, 0.25f, 0.15f},
     .description = "Each kill grants +5% attack speed (stacks up to +30%).\n"
                    "Pairs: Executioner, On Kill Heal."},
    {.name = "Teleport", .category = Category::EMERGENCY, .behavior = Behavior::TELEPORT,
     .param = 0.3, .step = 0.05, .price = 7, .unlock_id = "chip_teleport",
     .color = {0.55f, 0.35f, 0.95f},
     .description = "Below 30% HP, blink away from the nearest foe (6s cooldown).\n"
                    "Pairs: Keep Distance, Low HP Flee."},
    {.name = "Knockback", .category = Category::TRIGGER, .behavior = Behavior::KNOCKBACK,
     .param = 100.0, .step = 25.0, .price = 6, .unlock_id = "chip_knockback",
     .color = {0.65f, 0.45f, 0.2f},
     .description = "On hit, shoves the target 100px away from you.\n"
                    "Pairs: Hold Ground, Iron Skin."},
    {.name = "Provoke", .category = Category::TRIGGER, .behavior = Behavior::TAUNT, .param = 1.5,
     .step = 0.3, .price = 6, .color = {0.85f, 0.65f, 0.2f},
     .description = "On hit, forces the target to attack you for 1.5s.\n"
                    "Pairs: Hold Ground, Iron Skin."},
    {.name = "Toxin", .category = Category::TRIGGER, .behavior = Behavior::POISON, .param = 20.0,
     .step = 5.0, .price = 6, .color = {0.35f, 0.75f, 0.25f},
     .description = "On hit, poisons the target for 20 damage over 3s.\n"
                    "Pairs: Keep Distance, Chain Strike."},
};
// clang-format on

ChipRef build(const Row& r) {
  // make() has no arguments for the unlock id, the icon or the upgrade data, so those are filled
  // in afterwards. The level is not touched here: a built chip starts at level 0.
  ChipRef c = Chip::make(r.name, r.description, r.category, r.behavior, r.color, r.param, r.price);
  c->unlock_id = r.unlock_id;
  c->icon_path = r.icon_path;
  // Tests for "not zero" and not for "above zero", because rows such as Parry, Formation and
  // Momentum improve with a negative step. The exact comparison is sound since step is a literal
  // from the table and never a computed value. A row with step 0 keeps max_level 0 and an empty
  // price list, which marks it as not upgradeable.
  if (r.step != 0.0) {
    c->max_level = ChipLibrary::UPGRADE_MAX_LEVEL;
    c->param_step = r.step;
    // The chip gets its own copy of the price list, so changing it on one chip leaves the shared
    // list and the other chips alone.
    c->upgrade_costs = ChipLibrary::upgrade_costs();
  }
  return c;
}

}  // namespace

// Entry i is the price of going from level i to i+1, so a chip taken from 0 to 3 costs 5 + 8 + 12
// = 25 on top of its purchase price. The list needs exactly UPGRADE_MAX_LEVEL entries: with fewer,
// a chip below its top level would find no price for the next one. The returned reference stays
// valid for the whole run of the program, because the list is a function-local static.
const std::vector<int>& ChipLibrary::upgrade_costs() {
  static const std::vector<int> costs = {5, 8, 12};
  return costs;
}

// Builds the whole table anew on each call, in row order. Two calls give separate chips, so
// compare entries by name or behaviour and not by pointer, and keep the result where the same
// chips are needed again.
std::vector<ChipRef> ChipLibrary::all() {
  std::vector<ChipRef> out;
  out.reserve(std::size(ROWS));
  for (const Row& r : ROWS) out.push_back(build(r));
  return out;
}

// Goes from the cheapest answer to the rarest: no chip, no lock, no progress record, a real
// unlock, then the developer grant. The chip is only read, and its price and level play no part.
bool ChipLibrary::is_available_chip(const ChipRef& chip, const MetaProgress* meta) {
  if (!chip) return false;
  if (chip->unlock_id.empty()) return true;
  // Comes after the unlock-id test and before the first use of meta, which must not be
  // dereferenced when it is null. Callers without a progress record therefore see locked chips as
  // available.
  if (!meta) return true;
  if (meta->has_unlock(chip->unlock_id)) return true;
  // Both conditions are needed: the switch alone does not open everything. While it is on, a chip
  // whose unlock id is not a campaign unlock still has to be earned and falls through to false.
  if (DevFlags::dev_full_roster_active() &&
      CampaignUnlockLibrary::is_campaign_unlock(chip->unlock_id)) {
    return true;
  }
  return false;
}

// Scans the rows and needs no range check, since an index outside the enumeration equals no row's
// behaviour. Many valid indices also give null because no player chip carries them: 17 finds
// Execute and 31 finds Formation, but 0 (CLOSEST_ENEMY) finds nothing. Callers must test the
// result. If two rows shared a behaviour, the later one could not be reached from here.
ChipRef ChipLibrary::find_by_behavior(int behavior_index) {
  for (const Row& r : ROWS) {
    if (static_cast<int>(r.behavior) == behavior_index) return build(r);
  }
  return nullptr;
}

// --- IconLibrary ---

namespace {

// Indexed by the Category value, so the order must stay targeting, movement, emergency, trigger. A
// category added to the enumeration without a path here would still compile, but its entry would
// be a null pointer, which texture_for_category() would then turn into a std::string.
const char* const CATEGORY_ICONS[CATEGORY_COUNT] = {
    "assets/icons/chips/cat_targeting.png",
    "assets/icons/chips/cat_movement.png",
    "assets/icons/chips/cat_emergency.png",
    "assets/icons/chips/cat_trigger.png",
};

// Both pointers refer to string literals, which live as long as the program, so nothing here is
// owned or freed.
struct StatIcon {
  const char* stat;
  const char* path;
};
// The first column is the lookup key as well as the stat's name, so it must match the spelling
// that callers pass to texture_for_stat().
const StatIcon STAT_ICONS[] = {
    {"Health", "assets/icons/stats/health.svg"},
    {"Damage", "assets/icons/stats/damage.svg"},
    {"Speed", "assets/icons/stats/speed.svg"},
    {"Range", "assets/icons/stats/range.svg"},
};

}  // namespace

// The range test guards the array access, since the index may come from a plain int. Index 3 gives
// the trigger icon; 4 or -1 gives an empty path, meaning no icon.
std::string IconLibrary::texture_for_category(int category) {
  return is_valid_category_index(category) ? CATEGORY_ICONS[category] : "";
}

std::string IconLibrary::texture_for_chip(const ChipRef& chip) {
  if (!chip) return {};
  // The asset is looked for on each call, so a chip that carries a path to a file that is not
  // there still gets a picture: it falls through to its category's icon. An empty path is ruled
  // out first and never reaches the file lookup.
  if (!chip->icon_path.empty() && eng::fs::asset_exists(chip->icon_path)) return chip->icon_path;
  return texture_for_category(static_cast<int>(chip->category));
}

eng::Color IconLibrary::modulate_for_chip(const ChipRef& chip) {
  // The null test has to stand first: || stops there, so icon_path is not read through a null
  // chip.
  if (!chip || !chip->icon_path.empty()) return eng::Color::white();
  return modulate_for_category(static_cast<int>(chip->category));
}

eng::Color IconLibrary::modulate_for_category(int /*category*/) {
  // No category carries a tint of its own yet; every icon draws untinted.
  return eng::Color::white();
}

// The match is exact and case-sensitive: "Health" finds its icon, "health" gives an empty path.
// Comparing a std::string with the table's char pointer compares the text, not the addresses.
std::string IconLibrary::texture_for_stat(const std::string& stat_name) {
  for (const StatIcon& s : STAT_ICONS) {
    if (stat_name == s.stat) return s.path;
  }
  return {};
}
