/*
 * Runs the obelisk's destruction as a small timed animation in _process, which does nothing until
 * play_destruction sets the flag and saves the starting look. Colour and scale are then computed
 * from the elapsed time, and the node queues its own deletion at the end.
 */
#include "arena/era_obelisk.h"

#include <algorithm>

namespace {
// Quadratic ease-in-out over t in [0, 1].
double ease_quad_in_out(double t) {
  return t < 0.5 ? 2.0 * t * t : 1.0 - (-2.0 * t + 2.0) * (-2.0 * t + 2.0) / 2.0;
}
}  // namespace

eng::Vec2 EraObelisk::anchor_position() const {
  if (auto* marker = dynamic_cast<eng::Node2D*>(get_node(ANCHOR_POINT_NAME)))
    return marker->get_global_position();
  return get_global_position();
}

void EraObelisk::switch_off_unit_layer() {
  // Layer 1 is where units move: they walk through obelisks.
  set_collision_layer_value(1, false);
  set_collision_mask_value(1, false);
}

void EraObelisk::_enter_tree() {
  add_to_group(GROUP_NAME);
  switch_off_unit_layer();
  StaticBody2D::_enter_tree();
}

void EraObelisk::play_destruction() {
  switch_off_unit_layer();
  if (destroying_) return;
  destroying_ = true;
  destroy_t_ = 0.0;
  // The flash blends from this tint and the shrink is relative to this scale, so an obelisk that
  // was tinted or resized in its scene does not jump when the effect starts.
  start_modulate_ = modulate;
  start_scale_ = scale;
}

void EraObelisk::_process(double delta) {
  if (!destroying_ || is_queued_for_deletion()) return;
  destroy_t_ += delta;
  if (destroy_t_ < FLASH_TIME) {
    modulate = start_modulate_.lerp(FLASH_MODULATE, static_cast<float>(ease_quad_in_out(destroy_t_ / FLASH_TIME)));
    return;
  }
  // Halfway through the fade, at 0.37 s, k is 0.5: opacity is half and the scale is 0.6 of its
  // starting value. The min stops a long frame from overshooting the end.
  double k = ease_quad_in_out(std::min(1.0, (destroy_t_ - FLASH_TIME) / FADE_TIME));
  modulate = FLASH_MODULATE.lerp(eng::Color{1.0f, 1.0f, 1.0f, 0.0f}, static_cast<float>(k));
  scale = start_scale_.lerp(start_scale_ * SHRINK_TO, k);
  if (destroy_t_ >= FLASH_TIME + FADE_TIME) queue_free();
}
