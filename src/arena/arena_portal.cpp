/*
 * Works out where a gate lets its enemies out and fades the gate's sprite in and out. _ready
 * decides once whether the gate pulses, and _process then derives the alpha from a single wrapped
 * clock.
 */
#include "arena/arena_portal.h"

#include <cmath>

#include "arena/arena.h"

namespace {
// Sine ease-in-out over t in [0, 1].
double ease_sine_in_out(double t) { return -(std::cos(eng::PI * t) - 1.0) / 2.0; }
}  // namespace

eng::Vec2 ArenaPortal::spawn_position() const {
  if (auto* marker = dynamic_cast<eng::Node2D*>(get_node(SPAWN_POINT_NAME)))
    return marker->get_global_position();
  eng::Vec2 p = get_global_position();
  eng::Vec2 to_center = Arena::ARENA_CENTER - p;
  // A gate within 0.1 px of the centre (0.01 squared) has no usable direction to step in.
  if (to_center.length_squared() < 0.01) return p;
  return p + to_center.normalized() * SPAWN_FORWARD_PX;
}

void ArenaPortal::_enter_tree() {
  StaticBody2D::_enter_tree();
  add_to_group(GROUP_NAME);
}

void ArenaPortal::_ready() {
  // A hidden portal still serves as a spawn point; it just does not glow.
  pulsing_ = visible && dynamic_cast<eng::Node2D*>(get_node(GATE_SPRITE_NAME)) != nullptr;
  pulse_t_ = 0.0;
}

void ArenaPortal::_process(double delta) {
  if (!pulsing_) return;
  auto* gate = dynamic_cast<eng::Node2D*>(get_node(GATE_SPRITE_NAME));
  if (!gate) return;
  // One cycle lasts 2.4 s: at 0.6 s the alpha is 0.675, at 1.2 s it reaches 0.35, and the second
  // half climbs back to 1.
  pulse_t_ = std::fmod(pulse_t_ + delta, 2.0 * PULSE_DURATION);
  double a;
  if (pulse_t_ < PULSE_DURATION)
    a = 1.0 + (PULSE_MIN_ALPHA - 1.0) * ease_sine_in_out(pulse_t_ / PULSE_DURATION);
  else
    a = PULSE_MIN_ALPHA +
        (1.0 - PULSE_MIN_ALPHA) * ease_sine_in_out((pulse_t_ - PULSE_DURATION) / PULSE_DURATION);
  gate->modulate.a = static_cast<float>(a);
}
