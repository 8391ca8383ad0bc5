// Second wind and the teleport blink. Neither acts yet: the damage intake marks them spent or
// starts the cooldown and calls here, and no blink phase is ever entered. The collision switch
// is complete.
#include "combat/unit.h"

void Unit::_fire_second_wind() {}
void Unit::_fire_teleport() {}
void Unit::_tick_teleport_anim(double /*delta*/) {}

void Unit::_set_collidable(bool on) {
  if (!on) {
    if (_saved_collision_layer < 0) {
      _saved_collision_layer = collision_layer;
      _saved_collision_mask = collision_mask;
    }
    collision_layer = 0;
    collision_mask = 0;
    return;
  }
  if (_saved_collision_layer >= 0) {
    collision_layer = static_cast<uint32_t>(_saved_collision_layer);
    collision_mask = static_cast<uint32_t>(_saved_collision_mask);
  }
  _saved_collision_layer = -1;
  _saved_collision_mask = -1;
}
