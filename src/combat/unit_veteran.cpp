// Veteran experience, ranks and stat bonuses, and evolution tiers, on one unit.
#include "combat/unit_veteran.h"

#include <algorithm>

#include "combat/unit.h"

// Walks the whole table and keeps the last match, so VET_TIERS must stay in ascending from_level
// order. The first row's title doubles as the answer for a level below every tier.
std::string vet_title_for(int64_t level) {
  const char* title = Unit::VET_TIERS[0].title;
  for (const Unit::VetTier& tier : Unit::VET_TIERS)
    if (tier.from_level <= level) title = tier.title;
  return title;
}

std::string vet_title(const Unit& u) { return vet_title_for(u.vet_level); }

// The cost of a step rises by one every five levels: levels 2 to 6 cost 1 each and level 7 costs
// 2, so level 6 needs 5 in total and level 7 needs 7.
int64_t vet_xp_for_level(int64_t level) {
  if (level <= 1) return 0;
  int64_t total = 0;
  for (int64_t l = 2; l <= level; ++l) total += 1 + (l - 2) / 5;
  return total;
}

int64_t grant_vet_xp(Unit& u, int64_t amount) {
  if (u.vet_level >= Unit::VET_MAX_LEVEL) return u.vet_level;
  // vet_xp is a running total that levelling never spends. From level 1 with 0, a grant of 3
  // reaches level 4 at once.
  u.vet_xp += amount;
  while (u.vet_level < Unit::VET_MAX_LEVEL && u.vet_xp >= vet_xp_for_level(u.vet_level + 1))
    ++u.vet_level;
  u.vet_peak_level = std::max(u.vet_peak_level, u.vet_level);
  return u.vet_level;
}

void apply_vet_bonuses(Unit& u) {
  // A negative baseline means not captured yet.
  if (u._baselines.vet_max_hp < 0.0) {
    u._baselines.vet_max_hp = u.max_hp;
    u._baselines.vet_attack_damage = u.attack_damage;
    u._baselines.vet_speed = u.speed;
  }
  double extra_levels = static_cast<double>(std::max<int64_t>(0, u.vet_peak_level - 1));
  double hp_dmg_bonus = extra_levels * Unit::VET_HP_DMG_BONUS_PER_LEVEL;
  double speed_bonus = u.vet_peak_level >= 20 ? (u.vet_peak_level - 20) * 0.005 : 0.0;
  double old_max = u.max_hp;
  u.max_hp = u._baselines.vet_max_hp * (1.0 + hp_dmg_bonus);
  u.attack_damage = u._baselines.vet_attack_damage * (1.0 + hp_dmg_bonus);
  u.speed = u._baselines.vet_speed * (1.0 + speed_bonus);
  // Growth is added to current health: 60 of 100 becomes 70 of 110.
  if (u.max_hp > old_max) u.hp += u.max_hp - old_max;
  u.hp = std::min(u.hp, u.max_hp);
}

void apply_evolution(Unit& u, const EvolutionMult& row) {
  if (u._baselines.evolution_max_hp < 0.0) {
    u._baselines.evolution_max_hp = u.max_hp;
    u._baselines.evolution_attack_damage = u.attack_damage;
  }
  // Taken before max_hp changes: 50 of 100 with hp_mult 1.5 becomes 75 of 150.
  double frac = u.max_hp > 0.0 ? std::clamp(u.hp / u.max_hp, 0.0, 1.0) : 1.0;
  u.max_hp = u._baselines.evolution_max_hp * row.hp_mult;
  u.attack_damage = u._baselines.evolution_attack_damage * row.dmg_mult;
  u.hp = u.max_hp * frac;
}
