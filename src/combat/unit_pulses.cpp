// Area bursts and periodic pulses: the one-off Panic Burst, the telegraphed periodic pulse, the
// damage aura, the heal aura, the poison cleanse and the explosion on death. Each hits every
// living unit of one side whose centre lies in a circle around the carrier; damage goes through
// the victim's intake with the carrier as source, so reductions apply and kills are credited.
// Victims are read from the arena's view of the moment, and checked for health again because a death
// earlier in the same loop can cascade.
#include <algorithm>

#include "arena/arena.h"
#include "combat/effect_timers.h"
#include "combat/unit.h"

namespace {

constexpr eng::Color PULSE_LINE_COLOR{0.95f, 0.55f, 0.25f};
constexpr eng::Color AURA_LINE_COLOR{0.55f, 0.85f, 1.0f};
constexpr eng::Color HEAL_AURA_LINE_COLOR{0.4f, 1.0f, 0.6f};
constexpr eng::Color CLEANSE_LINE_COLOR{0.55f, 1.0f, 0.85f};

bool within(const Unit* a, const Unit* b, double radius) {
  return a->position.distance_squared_to(b->position) <= radius * radius;
}

// Every living unit of `units` within `radius` of `center` takes `damage` from `source`.
bool damage_in_circle(const UnitList& units, const Unit* center, double radius,
                      double damage, Unit* source) {
  bool any = false;
  for (Unit* u : units) {
    if (u->hp <= 0.0 || !within(center, u, radius)) continue;
    u->take_damage(damage, source);
    any = true;
  }
  return any;
}

}  // namespace

void Unit::_fire_panic_burst() {
  if (ChipRef c = _chip_with_behavior(Behavior::PANIC_BURST)) chip_fired.emit(c);
  damage_in_circle(_list_opponents(), this, PANIC_BURST_RADIUS, max_hp * PANIC_BURST_SCALE, this);
}

// ---- Periodic pulse -------------------------------------------------------------------------

void Unit::_tick_periodic_pulse(double delta) {
  ChipRef chip = _chip_with_behavior(Behavior::PERIODIC_PULSE);
  if (!chip) {
    _pulses.telegraph_active = false;
    return;
  }
  if (effect_timer::interval_elapsed(_pulses.pulse_timer, delta, chip->effective_param())) {
    _pulses.telegraph_active = false;
    queue_redraw();
    _fire_periodic_pulse();
    return;
  }
  const bool was_active = _pulses.telegraph_active;
  _pulses.telegraph_active = _pulses.pulse_timer <= PULSE_TELEGRAPH_LEAD + TIMER_EPSILON;
  if (_pulses.telegraph_active || was_active) queue_redraw();
}

void Unit::_fire_periodic_pulse() {
  if (ChipRef c = _chip_with_behavior(Behavior::PERIODIC_PULSE)) chip_fired.emit(c);
  _last_attack_line_timer = PULSE_LINE_TIME;
  _last_attack_to = position + eng::Vec2{PULSE_RADIUS, 0.0};
  _last_attack_color = PULSE_LINE_COLOR;

  const double damage = PULSE_DAMAGE_FLAT + PULSE_DAMAGE_SCALE * max_hp;
  std::vector<Unit*> in_range = _list_opponents().to_vector();
  std::erase_if(in_range, [this](const Unit* u) { return u->hp <= 0.0 || !within(this, u, PULSE_RADIUS); });
  const eng::Vec2 from = position;
  std::stable_sort(in_range.begin(), in_range.end(), [from](const Unit* a, const Unit* b) {
    return from.distance_squared_to(a->position) < from.distance_squared_to(b->position);
  });
  if (in_range.size() > static_cast<size_t>(PULSE_MAX_TARGETS)) in_range.resize(PULSE_MAX_TARGETS);
  for (Unit* u : in_range) {
    if (u->hp > 0.0) u->take_damage(damage, this);
  }
}

// ---- Aura pulse -----------------------------------------------------------------------------

void Unit::_tick_aura_pulse(double delta) {
  ChipRef chip = _chip_with_behavior(Behavior::PERIODIC_AURA_PULSE);
  if (!chip) return;
  if (effect_timer::interval_elapsed(_pulses.aura_timer, delta, chip->effective_param()))
    _fire_aura_pulse();
}

void Unit::_fire_aura_pulse() {
  // The carrier's plain attack damage: the chip damage factors of attacks do not apply.
  const double damage = AURA_PULSE_DAMAGE_FRAC * attack_damage;
  if (!damage_in_circle(_list_opponents(), this, AURA_PULSE_RADIUS, damage, this)) return;
  if (ChipRef c = _chip_with_behavior(Behavior::PERIODIC_AURA_PULSE)) chip_fired.emit(c);
  _last_attack_line_timer = PULSE_LINE_TIME;
  _last_attack_to = position + eng::Vec2{AURA_PULSE_RADIUS, 0.0};
  _last_attack_color = AURA_LINE_COLOR;
}

// ---- Heal aura ------------------------------------------------------------------------------

void Unit::_tick_heal_aura(double delta) {
  ChipRef chip = _chip_with_behavior(Behavior::HEAL_AURA_PULSE);
  if (!chip) return;
  if (effect_timer::interval_elapsed(_pulses.heal_aura_timer, delta, chip->effective_param()))
    _fire_heal_aura();
}

void Unit::_fire_heal_aura() {
  if (!arena()) return;
  const double amount = HEAL_AURA_AMOUNT * heal_output_mult;
  bool any = false;
  for (Unit* ally : _list_allies()) {
    if (ally == this || ally->hp <= 0.0 || !(ally->hp < ally->max_hp)) continue;
    if (!within(this, ally, HEAL_AURA_RADIUS)) continue;
    ally->heal(amount);
    any = true;
  }
  if (!any) return;
  if (ChipRef c = _chip_with_behavior(Behavior::HEAL_AURA_PULSE)) chip_fired.emit(c);
  _last_attack_line_timer = PULSE_LINE_TIME;
  _last_attack_to = position + eng::Vec2{HEAL_AURA_RADIUS, 0.0};
  _last_attack_color = HEAL_AURA_LINE_COLOR;
}

// ---- Cleanse pulse --------------------------------------------------------------------------

void Unit::_tick_cleanse_pulse(double delta) {
  ChipRef chip = _chip_with_behavior(Behavior::CLEANSE_PULSE);
  if (!chip) return;
  if (effect_timer::interval_elapsed(_pulses.cleanse_timer, delta, chip->effective_param()))
    _fire_cleanse_pulse();
}

void Unit::_fire_cleanse_pulse() {
  if (!arena()) return;
  bool any = false;
  // The carrier is among its allies, so it cures itself too.
  for (Unit* ally : _list_allies()) {
    if (ally->hp <= 0.0 || !(ally->_poison.remaining > 0.0)) continue;
    if (!within(this, ally, CLEANSE_PULSE_RADIUS)) continue;
    // The tick rhythm is left alone, as a fresh poison would keep it.
    ally->_poison.remaining = 0.0;
    ally->_poison.dps = 0.0;
    ally->_poison.source.reset();
    any = true;
  }
  if (!any) return;
  if (ChipRef c = _chip_with_behavior(Behavior::CLEANSE_PULSE)) chip_fired.emit(c);
  _last_attack_line_timer = PULSE_LINE_TIME;
  _last_attack_to = position + eng::Vec2{CLEANSE_PULSE_RADIUS, 0.0};
  _last_attack_color = CLEANSE_LINE_COLOR;
}

// ---- Death explosion ------------------------------------------------------------------------

void Unit::_fire_death_explosion() {
  ChipRef chip = _chip_with_behavior(Behavior::ON_DEATH_EXPLODE);
  if (!chip) return;
  chip_fired.emit(chip);
  const bool hit = damage_in_circle(_list_opponents(), this, chip->effective_param(),
                                    DEATH_EXPLODE_SCALE * max_hp, this);
  if (!hit && def_id == "undead_exploder") _report_achievement("pop_from_a_distance");
}
