// On-hit effects that reach beyond the victim (piercing beam, chain, freeze, knock-back) and
// the harvest pulse. None of them acts yet: the attack calls them at their rows and they
// neither hit anyone nor announce their chip.
#include "combat/unit.h"

void Unit::_fire_beam_pierce(Unit* /*primary*/, double /*pierce_damage*/) {}
void Unit::_fire_chain(Unit* /*primary*/, double /*primary_damage*/, int /*jumps*/) {}
void Unit::_fire_freeze(Unit* /*primary*/, double /*radius*/) {}
void Unit::_fire_knockback(Unit* /*victim*/, double /*distance*/) {}
void Unit::_tick_harvest(double /*delta*/) {}
