// On-hit effects that reach beyond the victim (piercing beam, chain, freeze, knock-back) and the
// Harvest pulse that pulls the weakest foe in and pushes the strongest out. The attack calls the
// first four in its own order; Harvest runs on its own timer in the tick. All damage goes through
// the victim's intake with this unit as source.
#include <algorithm>
#include <array>
#include <cmath>

#include "arena/arena.h"
#include "combat/effect_timers.h"
#include "combat/unit.h"

namespace {
constexpr double COINCIDENT_DISTANCE = 0.001;
}  // namespace

void Unit::_fire_beam_pierce(Unit* primary, double pierce_damage) {
  if (!primary) return;
  const eng::Vec2 to_primary = primary->position - position;
  const double primary_distance = to_primary.length();
  if (primary_distance <= COINCIDENT_DISTANCE) return;
  const eng::Vec2 dir = to_primary / primary_distance;
  // The band ends at the effective range: a victim reached only thanks to body radii leaves none.
  const double reach = _effective_range();
  bool any = false;
  for (Unit* u : _list_opponents()) {
    if (u == primary || u->hp <= 0.0) continue;
    const eng::Vec2 rel = u->position - position;
    const double along = rel.x * dir.x + rel.y * dir.y;
    if (along <= primary_distance || along > reach) continue;
    const double off_line = std::abs(rel.x * dir.y - rel.y * dir.x);
    if (off_line > BEAM_PIERCE_WIDTH) continue;
    u->take_damage(pierce_damage, this);
    any = true;
  }
  if (any) {
    if (ChipRef c = _chip_with_behavior(Behavior::BEAM_PIERCE)) chip_fired.emit(c);
  }
}

void Unit::_fire_chain(Unit* primary, double primary_damage, int jumps) {
  jumps = std::clamp(jumps, 0, CHAIN_MAX_JUMPS);
  if (!primary || jumps == 0) return;
  std::array<const Unit*, CHAIN_MAX_JUMPS + 1> hit{};
  size_t hit_count = 0;
  hit[hit_count++] = primary;
  auto already_hit = [&](const Unit* u) {
    return std::find(hit.begin(), hit.begin() + static_cast<std::ptrdiff_t>(hit_count), u) !=
           hit.begin() + static_cast<std::ptrdiff_t>(hit_count);
  };

  const UnitList opponents = _list_opponents();
  eng::Vec2 from = primary->position;
  double damage = primary_damage;
  bool landed = false;
  for (int j = 0; j < jumps; ++j) {
    damage *= CHAIN_DIMINISH_FRAC;
    Unit* next = nullptr;
    double best_d2 = CHAIN_HOP_RADIUS * CHAIN_HOP_RADIUS;
    for (Unit* u : opponents) {
      if (u->hp <= 0.0 || already_hit(u)) continue;
      const double d2 = from.distance_squared_to(u->position);
      if (d2 > best_d2 || (next && d2 == best_d2)) continue;
      next = u;
      best_d2 = d2;
    }
    if (!next) break;
    from = next->position;
    hit[hit_count++] = next;
    next->take_damage(damage, this);
    landed = true;
  }
  if (landed) {
    if (ChipRef c = _chip_with_behavior(Behavior::ON_HIT_CHAIN)) chip_fired.emit(c);
  }
}

void Unit::_fire_freeze(Unit* primary, double radius) {
  if (!primary) return;
  // A freeze sets the time left; it never adds to a running one.
  primary->_freeze_timer = FREEZE_DURATION;
  int frozen = 1;
  for (Unit* u : _list_opponents()) {
    if (u == primary || u->hp <= 0.0) continue;
    if (primary->position.distance_squared_to(u->position) > radius * radius) continue;
    u->_freeze_timer = FREEZE_DURATION;
    ++frozen;
  }
  if (ChipRef c = _chip_with_behavior(Behavior::FREEZE)) chip_fired.emit(c);
  if (frozen >= 5) _report_achievement("frozen_solid");
}

void Unit::_apply_knockback_impulse(Unit* victim, double distance) {
  if (!victim || victim->has_tag("rift_anchor")) return;
  const eng::Vec2 away = victim->position - position;
  const double d = away.length();
  const eng::Vec2 dir = d <= COINCIDENT_DISTANCE ? eng::Vec2{1.0, 0.0} : away / d;
  // The slide decays linearly over its length, so twice the mean speed covers the distance.
  victim->_knockback.velocity = dir * (2.0 * distance / KNOCKBACK_DURATION);
  victim->_knockback.timer = KNOCKBACK_DURATION;
  victim->_flash = KNOCKBACK_FLASH;
}

void Unit::_fire_knockback(Unit* victim, double distance) {
  _apply_knockback_impulse(victim, distance);
  // Announced even when the victim is an anchor that does not budge.
  if (ChipRef c = _chip_with_behavior(Behavior::KNOCKBACK)) chip_fired.emit(c);
}

void Unit::_tick_harvest(double delta) {
  ChipRef chip = _chip_with_behavior(Behavior::HARVEST);
  if (!chip) return;
  if (effect_timer::interval_elapsed(_pulses.harvest_timer, delta, chip->effective_param()))
    _fire_harvest();
}

void Unit::_fire_harvest() {
  Unit* weakest = nullptr;
  Unit* strongest = nullptr;
  double weakest_f = 0.0;
  double strongest_f = 0.0;
  for (Unit* u : _list_opponents()) {
    if (u->hp <= 0.0) continue;
    const double f = u->max_hp > 0.0 ? u->hp / u->max_hp : 0.0;
    // Strict comparisons: the first in the arena's order wins a tie.
    if (!weakest || f < weakest_f) {
      weakest = u;
      weakest_f = f;
    }
    if (!strongest || f > strongest_f) {
      strongest = u;
      strongest_f = f;
    }
  }
  if (!weakest) return;
  _apply_knockback_impulse(weakest, -HARVEST_PULL_DISTANCE);
  if (strongest != weakest) _apply_knockback_impulse(strongest, HARVEST_PUSH_DISTANCE);
  if (ChipRef c = _chip_with_behavior(Behavior::HARVEST)) chip_fired.emit(c);
}
