// 2D camera: its global position is the centre of the view; visible size = viewport / zoom.
#pragma once
#include "engine/core/node2d.h"

namespace eng {

class Camera2D : public Node2D {
 public:
  // A camera draws nothing, so it never hides the scenery beneath from being kept.
  Camera2D() { static_draw = true; }
  explicit Camera2D(std::string name) : Node2D(std::move(name)) { static_draw = true; }
  Vec2 zoom{1.0, 1.0};
  Vec2 offset;

  void make_current();
  bool is_current() const;
  Vec2 get_screen_center() const { return get_global_position() + offset; }
  Rect2 get_visible_rect() const;
  // The logical canvas the camera shows through: its tree's viewport (the current tree's when
  // the camera is not in one).
  Vec2 get_viewport_size() const;
  // World -> screen pixel (logical canvas).
  Vec2 world_to_screen(Vec2 world) const;
  const char* get_class() const override { return "Camera2D"; }
};

}  // namespace eng
