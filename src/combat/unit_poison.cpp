// Poison, the one damage over time: applied by an attacker's Poison chip or a plague cloud, it
// deals its damage per second in half-second ticks through the damage intake until its time
// runs out. A new poison never adds to a running one: the stronger rate and the longer time
// win, and the tick rhythm carries on. The plague cloud a death leaves is made here too.
#include <algorithm>

#include "arena/arena.h"
#include "arena/plague_cloud.h"
#include "combat/effect_timers.h"
#include "combat/unit.h"

void Unit::_apply_poison(Unit* source, double dps, double duration) {
  // The last poisoner takes the credit, even a sourceless cloud.
  _poison.source = eng::Handle<Unit>(source);
  _poison.dps = std::max(_poison.dps, dps);
  _poison.remaining = std::max(_poison.remaining, duration);
  if (_poison.tick_timer <= TIMER_EPSILON) _poison.tick_timer = POISON_TICK_INTERVAL;
  if (team == Team::PLAYER) {
    if (Arena* a = arena()) a->hero_poisoned_this_wave = true;
  }
}

void Unit::_tick_poison(double delta) {
  if (_poison.remaining <= 0.0) return;
  const bool ran_out = effect_timer::run_down(_poison.remaining, delta);
  if (effect_timer::interval_elapsed(_poison.tick_timer, delta, POISON_TICK_INTERVAL)) {
    const double damage = _poison.dps * POISON_TICK_INTERVAL;
    if (damage > 0.0) take_damage(damage, _poison.source.get());
  }
  // Cleared whenever the time is up, tick due or not: a spent rate or source left behind would
  // feed into the next poison's "larger of the two".
  if (ran_out || _poison.remaining <= 0.0) {
    _poison.remaining = 0.0;
    _poison.dps = 0.0;
    _poison.source.reset();
  }
}

void Unit::clear_poison() {
  _poison.remaining = 0.0;
  _poison.dps = 0.0;
  _poison.source.reset();
  _poison.tick_timer = 0.0;
}

void Unit::_fire_plague_cloud() {
  ChipRef chip = _chip_with_behavior(Behavior::ON_DEATH_PLAGUE);
  Arena* a = arena();
  if (!chip || !a) return;
  chip_fired.emit(chip);
  PlagueCloud* cloud = a->add_child(std::make_unique<PlagueCloud>());
  cloud->position = position;
  cloud->setup(a, static_cast<int>(team), chip->effective_param(), DEATH_PLAGUE_DURATION);
}
