/*
 * Works out a node's global transform, z-order, visibility and colour by climbing its parents on
 * each call; nothing is cached, so a change to any ancestor shows at once. Transforms, z and
 * colour climb through parent_2d() and end at a plain Node, while visibility follows every parent
 * and passes over plain ones.
 */
#include "engine/node2d.h"

namespace eng {

Node2D* parent_2d(const Node* n) {
  // A plain Node in between breaks the transform chain: what sits under it is placed
  // directly on the canvas.
  Node* p = n ? n->get_parent() : nullptr;
  return p ? p->as_node2d() : nullptr;
}

Vec2 Node2D::to_global(Vec2 local) const {
  // Scale, then rotate, then move; to_local() undoes these in reverse. At position (10, 0) with
  // scale 2 and no rotation, (3, 0) becomes (16, 0).
  Vec2 p = local * scale;
  if (rotation != 0.0) p = p.rotated(rotation);
  p += position;
  if (top_level) return p;
  const Node2D* par = parent_2d(this);
  return par ? par->to_global(p) : p;
}

Vec2 Node2D::get_global_position() const {
  if (top_level) return position;
  const Node2D* par = parent_2d(this);
  return par ? par->to_global(position) : position;
}

Vec2 Node2D::to_local(Vec2 global) const {
  const Node2D* par = top_level ? nullptr : parent_2d(this);
  Vec2 in_parent = par ? par->to_local(global) : global;
  Vec2 d = in_parent - position;
  if (rotation != 0.0) d = d.rotated(-rotation);
  // A zero scale has no inverse, so that axis gives 0 instead of a division by zero.
  return {scale.x != 0 ? d.x / scale.x : 0.0, scale.y != 0 ? d.y / scale.y : 0.0};
}

void Node2D::set_global_position(Vec2 p) {
  const Node2D* par = top_level ? nullptr : parent_2d(this);
  // position is in the parent's space, so the parent's inverse is applied and this node's own
  // rotation and scale play no part.
  position = par ? par->to_local(p) : p;
}

double Node2D::get_global_rotation() const {
  const Node2D* par = top_level ? nullptr : parent_2d(this);
  return rotation + (par ? par->get_global_rotation() : 0.0);
}

Vec2 Node2D::get_global_scale() const {
  const Node2D* par = top_level ? nullptr : parent_2d(this);
  return par ? scale * par->get_global_scale() : scale;
}

int Node2D::get_effective_z() const {
  // Only z_as_relative cuts this chain, not top_level. A z_index of 2 under a parent whose
  // effective z is 5 gives 7.
  if (!z_as_relative) return z_index;
  const Node2D* par = parent_2d(this);
  return z_index + (par ? par->get_effective_z() : 0);
}

bool Node2D::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->get_parent()) {
    if (const Node2D* n2 = n->as_node2d(); n2 && !n2->visible) return false;
  }
  return true;
}

Color Node2D::get_effective_modulate() const {
  Color c = modulate;
  // self_modulate is left out, and a top_level node still takes its ancestors' colour.
  for (const Node2D* p = parent_2d(this); p; p = parent_2d(p)) c = c * p->modulate;
  return c;
}

}  // namespace eng
