/*
 * Ages a poison field every frame, drawing it fainter as it ages and poisoning opponents in reach
 * at a fixed interval. One elapsed time drives both the fade and the end of life, while a separate
 * timer paces the poison.
 */
#include "arena/plague_cloud.h"

#include <algorithm>

#include "arena/arena.h"
#include "combat/effect_timers.h"
#include "combat/unit.h"
#include "engine/render/canvas.h"

PlagueCloud::PlagueCloud() : eng::Node2D("PlagueCloud") {
  add_to_group(Arena::RUN_TRANSIENT_GROUP);
}

void PlagueCloud::setup(Arena* arena, int team, double radius, double lifetime) {
  _arena = eng::Handle<Arena>(arena);
  _team = team;
  _radius = std::max(MIN_RADIUS, radius);
  _lifetime = std::max(MIN_LIFETIME, lifetime);
  _elapsed = 0.0;
  // Starting with a full interval holds back the first pass.
  _tick_timer = PLAGUE_CLOUD_TICK_INTERVAL;
  z_index = -1;  // beneath the units
}

double PlagueCloud::fade() const {
  return std::clamp(1.0 - _elapsed / _lifetime, 0.0, 1.0);
}

void PlagueCloud::_process(double delta) {
  if (is_queued_for_deletion()) return;
  _elapsed += delta;
  // Tested before the tick, so the frame that ends the cloud poisons nobody.
  if (_elapsed >= _lifetime - Unit::TIMER_EPSILON || !_arena.get()) {
    queue_free();
    return;
  }
  if (effect_timer::interval_elapsed(_tick_timer, delta, PLAGUE_CLOUD_TICK_INTERVAL)) _poison_pass();
  queue_redraw();
}

void PlagueCloud::_poison_pass() {
  Arena* arena = _arena.get();
  if (!arena) return;
  const double rate = PLAGUE_CLOUD_POISON_DAMAGE / Unit::POISON_DURATION;
  const double r2 = _radius * _radius;
  for (Unit* u : arena->opponents_view(_team)) {
    // Compares squared distances to the unit's position, ignoring its body size; a unit exactly on
    // the rim is still poisoned.
    if (u->hp <= 0.0 || u->position.distance_squared_to(position) > r2) continue;
    u->apply_poison(nullptr, rate, Unit::POISON_DURATION);
  }
}

void PlagueCloud::_draw(eng::Canvas& canvas) {
  const double t = fade();
  canvas.draw_circle(eng::Vec2{}, _radius,
                     FILL_COLOR.with_alpha(static_cast<float>(FILL_OPACITY * t)), true);
  canvas.draw_arc(eng::Vec2{}, _radius, 0.0, eng::TAU, RIM_SEGMENTS,
                  RIM_COLOR.with_alpha(static_cast<float>(RIM_OPACITY * t)), RIM_WIDTH);
}
