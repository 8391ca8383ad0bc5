// The logical canvas everything is laid out and drawn on. Its height is the design height 1080
// and its width follows the window's aspect (a 16:9 window gives 1920 x 1080); beyond 4:3 and
// 21:9 the window letterboxes. Nothing in the engine assumes a width: cameras, the renderer,
// offscreen shots, the audio listener and top-level controls all ask here. The backend also
// reports the physical screen size and the safe area (the part of a phone's screen that no
// notch or rounded corner covers); tests override both.
#pragma once
#include <optional>

#include "engine/core/math.h"
#include "engine/core/signal.h"

namespace eng {

class Viewport {
 public:
  static constexpr double DESIGN_WIDTH = 1920.0;
  static constexpr double DESIGN_HEIGHT = 1080.0;
  static constexpr double MIN_ASPECT = 4.0 / 3.0;
  static constexpr double MAX_ASPECT = 21.0 / 9.0;

  // Logical size (whole pixels).
  Vec2 get_size() const { return size_; }
  Rect2 get_visible_rect() const { return {Vec2(), size_}; }
  // Sets the logical size directly (headless runs, tests); emits size_changed when it changes.
  void set_size(Vec2 size);
  // The logical size for a window of this many pixels: height 1080, width by aspect (clamped).
  static Vec2 logical_size_for_window(int width, int height);

  // Physical screen size and safe area in screen pixels; the override wins when set.
  Vec2 get_screen_size() const;
  Rect2 get_safe_area() const;
  void set_screen(Vec2 screen_size, Rect2 safe_area);  // from the backend
  void set_screen_override(Vec2 screen_size, Rect2 safe_area);
  void clear_screen_override();

  Signal<> size_changed;

 private:
  Vec2 size_{DESIGN_WIDTH, DESIGN_HEIGHT};
  Vec2 screen_size_{DESIGN_WIDTH, DESIGN_HEIGHT};
  Rect2 safe_area_{0, 0, DESIGN_WIDTH, DESIGN_HEIGHT};
  std::optional<std::pair<Vec2, Rect2>> override_;
};

// The viewport of the current tree (a default 1920 x 1080 one when no tree runs).
Viewport& current_viewport();

}  // namespace eng
