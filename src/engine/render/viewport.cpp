/*
 * Holds the logical canvas size apart from the physical screen values, which an override masks
 * without erasing.
 */
#include "engine/render/viewport.h"

#include "engine/core/scene_tree.h"

namespace eng {

void Viewport::set_size(Vec2 size) {
  size = {std::max(1.0, std::round(size.x)), std::max(1.0, std::round(size.y))};
  if (size == size_) return;
  // Stored before the signal, so handlers calling get_size() see the new value.
  size_ = size;
  size_changed.emit();
}

Vec2 Viewport::logical_size_for_window(int width, int height) {
  if (width <= 0 || height <= 0) return {DESIGN_WIDTH, DESIGN_HEIGHT};
  // A 1000 x 1000 window has aspect 1, raised to 4/3, giving 1440 x 1080.
  double aspect = std::clamp(static_cast<double>(width) / height, MIN_ASPECT, MAX_ASPECT);
  return {std::round(DESIGN_HEIGHT * aspect), DESIGN_HEIGHT};
}

Vec2 Viewport::get_screen_size() const { return override_ ? override_->first : screen_size_; }
Rect2 Viewport::get_safe_area() const { return override_ ? override_->second : safe_area_; }

void Viewport::set_screen(Vec2 screen_size, Rect2 safe_area) {
  // Stored even under an override, so clearing that reveals the latest values.
  screen_size_ = screen_size;
  safe_area_ = safe_area;
}
void Viewport::set_screen_override(Vec2 screen_size, Rect2 safe_area) { override_ = {screen_size, safe_area}; }
void Viewport::clear_screen_override() { override_.reset(); }

Viewport& current_viewport() {
  if (SceneTree* t = SceneTree::current()) return t->get_viewport();
  // Shared by every call made without a tree, so a size set here persists.
  static Viewport fallback;
  return fallback;
}

}  // namespace eng
