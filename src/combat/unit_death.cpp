// Death. For now a unit at 0 health dies plainly: it announces the kill (to its last damage
// source while that still exists) and its death, and its body is freed at the end of the
// frame. No reanimation, death chip, enemy-death achievement or lingering corpse happens here
// yet, and no reanimation phase is ever entered.
#include "combat/unit.h"

void Unit::_die() {
  Unit* attacker = _last_damage_source.get();
  killed.emit(attacker, this);
  died.emit(this);
  velocity = eng::Vec2{};
  queue_free();
}

void Unit::_tick_reanimate(double /*delta*/) {}
