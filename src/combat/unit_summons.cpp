// Summons and raised dead. No unit summons or raises anyone yet: the timers keep the values
// set-up armed them with. reset_summon_state is complete.
#include "combat/unit.h"

void Unit::_tick_summon(double /*delta*/) {}
void Unit::_tick_raise_dead(double /*delta*/) {}

void Unit::reset_summon_state() {
  _summoned.clear();
  _raised.clear();
  if (ChipRef c = _chip_with_behavior(Behavior::SUMMON)) _summon_timer = c->effective_param();
  if (ChipRef c = _chip_with_behavior(Behavior::RAISE_DEAD)) _raise_dead_timer = c->effective_param();
}
