/*
 * Adds or removes one steerable circle in an arena, gated by a debug switch. An accepted key press
 * toggles it; the arena's metadata holds a handle to the current body, which is how the next press
 * finds it. Once placed, the body sets its velocity from the input strengths on each physics tick.
 */
#include "devsupport/debug_test_body.h"

#include <memory>

#include "arena/arena.h"
#include "engine/render/canvas.h"
#include "engine/platform/os.h"

namespace {
// Empty means no override, so passing nullopt to set_debug_build_for_tests restores the real build
// check.
std::optional<bool>& debug_override() {
  static std::optional<bool> value;
  return value;
}
}  // namespace

DebugTestBody::DebugTestBody() : eng::CircleBody("DebugTestBody") {}

bool DebugTestBody::debug_features_enabled() {
  return debug_override().value_or(eng::os::is_debug_build());
}

void DebugTestBody::set_debug_build_for_tests(std::optional<bool> debug) { debug_override() = debug; }

bool DebugTestBody::on_key_press(Arena& arena, bool physical_p, bool echo) {
  if (!debug_features_enabled() || !physical_p || echo) return false;
  toggle(arena);
  return true;
}

DebugTestBody* DebugTestBody::current(const Arena& arena) {
  auto* h = eng::get_meta_as<eng::Handle<DebugTestBody>>(&arena, ARENA_META_KEY);
  if (!h) return nullptr;
  DebugTestBody* probe = h->get();
  // A body queued for deletion counts as absent, even while its handle still resolves.
  return probe && !probe->is_queued_for_deletion() ? probe : nullptr;
}

DebugTestBody* DebugTestBody::toggle(Arena& arena) {
  if (DebugTestBody* probe = current(arena)) {
    probe->queue_free();
    arena.remove_meta(ARENA_META_KEY);
    return nullptr;
  }
  auto probe = std::make_unique<DebugTestBody>();
  probe->position = arena.player_centroid();
  DebugTestBody* placed = arena.add_child(std::move(probe));
  arena.set_meta(ARENA_META_KEY, eng::Handle<DebugTestBody>(placed));
  return placed;
}

eng::Vec2 DebugTestBody::input_direction() {
  if (!action_strength) return {};
  eng::Vec2 dir{action_strength(Action::RIGHT) - action_strength(Action::LEFT),
                action_strength(Action::DOWN) - action_strength(Action::UP)};
  // Right and down together give (1, 1), cut to about (0.71, 0.71) so diagonals are no faster; a
  // half tilt of 0.5 stays 0.5.
  if (dir.length_squared() > 1.0) dir = dir.normalized();
  return dir;
}

void DebugTestBody::_enter_tree() {
  z_index = 2;
  // The layer units move on: it pushes against units and solid scenery.
  collision_layer = 1;
  collision_mask = 1;
  set_shape_radius(RADIUS);
  eng::CircleBody::_enter_tree();
}

void DebugTestBody::_physics_process(double /*delta*/) {
  velocity = input_direction() * SPEED;
  move_and_slide();
}

void DebugTestBody::_draw(eng::Canvas& canvas) {
  canvas.draw_circle(eng::Vec2{}, RADIUS, COLOR, true);
  canvas.draw_circle(eng::Vec2{}, RADIUS, eng::Color::white(), false, OUTLINE_WIDTH, OUTLINE_SEGMENTS);
}
