// Poison. A poisoning hit leaves no poison yet and there is nothing to tick; the plague cloud
// on death is not left either. clear_poison is complete.
#include "combat/unit.h"

void Unit::_apply_poison(Unit* /*source*/, double /*dps*/, double /*duration*/) {}
void Unit::_tick_poison(double /*delta*/) {}
void Unit::_fire_plague_cloud() {}

void Unit::clear_poison() {
  _poison_remaining = 0.0;
  _poison_dps = 0.0;
  _poison_source.reset();
  _poison_tick_timer = 0.0;
}
