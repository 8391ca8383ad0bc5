// Enemy chip kits. Kit chips are never upgradeable and cost nothing; they act exactly like
// player chips of the same behaviour.
#include "data/enemy_chip_kits.h"

#include "engine/core/log.h"

namespace {

// Each of these builders makes one kit chip. The last argument is the chip's number: 0.0 here,
// while keep_distance passes a distance and flee a threshold.
ChipRef closest_enemy() {
  return Chip::make("Closest Enemy", "Target the nearest enemy.", Category::TARGETING,
                    Behavior::CLOSEST_ENEMY, eng::Color(0.95f, 0.75f, 0.25f), 0.0);
}
ChipRef executioner() {
  return Chip::make("Executioner", "Target lowest-HP enemy.", Category::TARGETING,
                    Behavior::LOWEST_HP_ENEMY, eng::Color(0.95f, 0.55f, 0.25f), 0.0);
}
ChipRef tank_buster() {
  return Chip::make("Tank Buster", "Target highest-HP enemy.", Category::TARGETING,
                    Behavior::HIGHEST_HP_ENEMY, eng::Color(0.95f, 0.65f, 0.15f), 0.0);
}
ChipRef aggressive() {
  return Chip::make("Aggressive", "Close in on target.", Category::MOVEMENT,
                    Behavior::AGGRESSIVE, eng::Color(0.85f, 0.25f, 0.25f), 0.0);
}
// The distance is a parameter because two roles share this chip: the ranged kiter passes 150, the
// boss gunner 220.
ChipRef keep_distance(double distance) {
  return Chip::make("Keep Distance", "Kite at preferred range.", Category::MOVEMENT,
                    Behavior::KEEP_DISTANCE, eng::Color(0.35f, 0.55f, 0.95f), distance);
}
// A movement chip like aggressive and keep_distance, so a kit carries it in place of those, not
// beside them.
ChipRef hold_ground() {
  return Chip::make("Hold Ground", "Never move; +range and +damage.", Category::MOVEMENT,
                    Behavior::HOLD_GROUND, eng::Color(0.75f, 0.6f, 0.3f), 0.0);
}
ChipRef flee() {
  return Chip::make("Flee", "Retreat at low HP.", Category::EMERGENCY, Behavior::LOW_HP_FLEE,
                    eng::Color(0.75f, 0.35f, 0.85f), EnemyChipLibrary::HEALER_FLEE_THRESHOLD);
}

// Kept as its own function because for_role returns it both for BRAWLER and as the fallback, which
// keeps the two identical.
std::vector<ChipRef> brawler_kit() { return {closest_enemy(), aggressive()}; }

}  // namespace

// The list is kept by hand. A new role needs its constant, an entry here and a branch in for_role,
// or for_role warns and hands out the brawler kit.
const std::vector<std::string>& EnemyChipLibrary::all_roles() {
  static const std::vector<std::string> roles = {BRAWLER,        RANGED_KITER, EXECUTIONER,
                                                 HOLDER_BACKLINE, SUPPORT_HEALER, BOSS_TYRANT,
                                                 BOSS_GUNNER};
  return roles;
}

// Both outcomes refer to static strings, so the returned reference outlives the call.
const std::string& EnemyChipLibrary::role_for(const std::string& def_id) {
  auto it = ROLE_BY_DEF_ID.find(def_id);
  return it != ROLE_BY_DEF_ID.end() ? it->second : BRAWLER;
}

std::vector<ChipRef> EnemyChipLibrary::for_unit(const std::string& def_id) {
  return for_role(role_for(def_id));
}

// Kits run targeting chip, movement chip, then any emergency chip. For example,
// "prehistoric_bowman" maps to RANGED_KITER and gets closest enemy plus keep distance at 150.
std::vector<ChipRef> EnemyChipLibrary::for_role(const std::string& role) {
  if (role == BRAWLER) return brawler_kit();
  if (role == RANGED_KITER) return {closest_enemy(), keep_distance(KITE_DISTANCE)};
  if (role == EXECUTIONER) return {executioner(), aggressive()};
  if (role == HOLDER_BACKLINE) return {closest_enemy(), hold_ground()};
  if (role == SUPPORT_HEALER) return {closest_enemy(), aggressive(), flee()};
  if (role == BOSS_TYRANT) return {tank_buster(), aggressive()};
  if (role == BOSS_GUNNER) return {tank_buster(), keep_distance(BOSS_GUNNER_KITE_DISTANCE)};
  // for_unit does not get here, since role_for yields only roles handled above; a direct caller
  // with another text does.
  eng::log_warning("EnemyChipLibrary: unknown role '%s'; falling back to BRAWLER.", role.c_str());
  return brawler_kit();
}
