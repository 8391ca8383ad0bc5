// 2D nodes: a position, rotation, scale, z-order, visibility and colour modulation that
// children inherit (channels may exceed 1 for flashes and glows). Drawing is immediate: the
// renderer calls _draw on every visible canvas item, beneath its children, each frame it draws
// (static scenery that has not changed is copied from a kept picture instead; see static_draw).
#pragma once
#include "engine/core/math.h"
#include "engine/core/transform2d.h"
#include "engine/core/node.h"

namespace eng {

class Canvas;

class Node2D : public Node {
 public:
  using Node::Node;

  Vec2 position;
  double rotation = 0.0;  // radians
  Vec2 scale{1.0, 1.0};
  // Rotation and scale apply about this local point (controls grow from their centre).
  Vec2 pivot_offset;
  int z_index = 0;
  bool z_as_relative = true;
  bool visible = true;
  Color modulate = Color::white();       // inherited by children
  Color self_modulate = Color::white();  // this node only
  // Draw children above this node's own drawing but below... nothing else: kept simple.
  bool top_level = false;  // ignores the parents' transform

  Vec2 get_global_position() const;
  void set_global_position(Vec2 p);
  Vec2 get_global_scale() const;
  // Local point -> global, global -> local (rotation and scale included).
  Vec2 to_global(Vec2 local) const;
  Vec2 to_local(Vec2 global) const;
  // Hidden when this node, a 2D ancestor or the canvas layer it sits in is hidden: drawing and
  // pointer hit testing both go by it.
  bool is_visible_in_tree() const;
  // Transform from local coordinates into the canvas (no canvas layer or camera).
  Transform2D get_local_transform() const { return Transform2D::trs(position, rotation, scale, pivot_offset); }

  // Override to draw; coordinates are local to this node.
  virtual void _draw(Canvas& /*canvas*/) {}
  // Scenery that paints the same pixels for as long as its transform, tint, clip and
  // draw_revision() stay the same. The renderer keeps a picture of the unchanged static items
  // at the bottom of the draw order and copies it instead of drawing them again.
  bool static_draw = false;
  // Changes whenever _draw would paint something else for another reason; nodes with their own
  // state fold it in, others call queue_redraw() when they change.
  virtual uint64_t draw_revision() const { return redraw_serial_; }
  void queue_redraw() { ++redraw_serial_; }

  Node2D* as_node2d() override { return this; }
  const Node2D* as_node2d() const override { return this; }
  const char* get_class() const override { return "Node2D"; }

 private:
  uint64_t redraw_serial_ = 0;
};

// The parent when it is a Node2D (or nullptr).
Node2D* parent_2d(const Node* n);

}  // namespace eng
