/*
 * Turns a camera's centre and zoom into the visible world rectangle and into screen positions, and
 * registers the camera as a scene tree's current one.
 */
#include "engine/core/camera.h"

#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"

namespace eng {

void Camera2D::make_current() {
  if (SceneTree* t = get_tree() ? get_tree() : SceneTree::current()) t->set_current_camera(this);
}
bool Camera2D::is_current() const {
  SceneTree* t = get_tree();
  return t && t->get_current_camera() == this;
}
Vec2 Camera2D::get_viewport_size() const {
  SceneTree* t = get_tree();
  return t ? t->get_viewport().get_size() : current_viewport().get_size();
}
Rect2 Camera2D::get_visible_rect() const {
  Vec2 vs = get_viewport_size();
  Vec2 size{vs.x / zoom.x, vs.y / zoom.y};
  return {get_screen_center() - size * 0.5, size};
}
// With an 800x600 viewport, zoom 2 and centre (100, 100), world (150, 100) is 50 units right of
// centre and lands at (500, 300).
Vec2 Camera2D::world_to_screen(Vec2 w) const {
  Vec2 half = get_viewport_size() * 0.5;
  Vec2 d = w - get_screen_center();
  return half + Vec2{d.x * zoom.x, d.y * zoom.y};
}

}  // namespace eng
