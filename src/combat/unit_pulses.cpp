// Area bursts and periodic pulses (panic burst, periodic pulse, damage aura, heal aura,
// cleanse, death explosion). None of them acts yet: the damage intake and the tick call these
// at their moments, and the periodic timers keep the values set-up armed them with.
#include "combat/unit.h"

void Unit::_fire_panic_burst() {}
void Unit::_tick_periodic_pulse(double /*delta*/) {}
void Unit::_tick_aura_pulse(double /*delta*/) {}
void Unit::_tick_heal_aura(double /*delta*/) {}
void Unit::_tick_cleanse_pulse(double /*delta*/) {}
void Unit::_fire_death_explosion() {}
