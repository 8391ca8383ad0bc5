#include "engine/core/node2d.h"

#include "engine/render/canvas_layer.h"

namespace eng {

Node2D* parent_2d(const Node* n) {
  // A plain Node in between breaks the transform chain: what sits under it is placed
  // directly on the canvas.
  Node* p = n ? n->get_parent() : nullptr;
  return p ? p->as_node2d() : nullptr;
}

namespace {
// Local point -> parent space, rotation and scale about the pivot.
Vec2 to_parent(const Node2D& n, Vec2 local) {
  Vec2 p = (local - n.pivot_offset) * n.scale;
  if (n.rotation != 0.0) p = p.rotated(n.rotation);
  return p + n.position + n.pivot_offset;
}
}  // namespace

Vec2 Node2D::to_global(Vec2 local) const {
  Vec2 p = to_parent(*this, local);
  if (top_level) return p;
  const Node2D* par = parent_2d(this);
  return par ? par->to_global(p) : p;
}

Vec2 Node2D::get_global_position() const {
  Vec2 p = to_parent(*this, Vec2());
  if (top_level) return p;
  const Node2D* par = parent_2d(this);
  return par ? par->to_global(p) : p;
}

Vec2 Node2D::to_local(Vec2 global) const {
  const Node2D* par = top_level ? nullptr : parent_2d(this);
  Vec2 in_parent = par ? par->to_local(global) : global;
  Vec2 d = in_parent - position - pivot_offset;
  if (rotation != 0.0) d = d.rotated(-rotation);
  return Vec2{scale.x != 0 ? d.x / scale.x : 0.0, scale.y != 0 ? d.y / scale.y : 0.0} + pivot_offset;
}

void Node2D::set_global_position(Vec2 p) {
  const Node2D* par = top_level ? nullptr : parent_2d(this);
  // The origin sits at position + pivot - pivot * scale (rotated) in the parent.
  position += (par ? par->to_local(p) : p) - to_parent(*this, Vec2());
}

Vec2 Node2D::get_global_scale() const {
  const Node2D* par = top_level ? nullptr : parent_2d(this);
  return par ? scale * par->get_global_scale() : scale;
}

bool Node2D::is_visible_in_tree() const {
  for (const Node* n = this; n; n = n->get_parent()) {
    if (const Node2D* n2 = n->as_node2d()) {
      if (!n2->visible) return false;
    } else if (const CanvasLayer* cl = n->as_canvas_layer()) {
      if (!cl->visible) return false;
    }
  }
  return true;
}

}  // namespace eng
