// 2D nodes: a position, rotation, scale, z-order, visibility and colour modulation that
// children inherit (channels may exceed 1 for flashes and glows). Drawing is immediate: the
// renderer calls _draw every frame on every visible canvas item, beneath its children.
#pragma once
#include "engine/math.h"
#include "engine/node.h"

namespace eng {

class Canvas;

class Node2D : public Node {
 public:
  using Node::Node;

  Vec2 position;
  double rotation = 0.0;  // radians
  Vec2 scale{1.0, 1.0};
  int z_index = 0;
  bool z_as_relative = true;
  bool visible = true;
  Color modulate = Color::white();       // inherited by children
  Color self_modulate = Color::white();  // this node only
  // Draw children above this node's own drawing but below... nothing else: kept simple.
  bool top_level = false;  // ignores the parents' transform

  Vec2 get_global_position() const;
  void set_global_position(Vec2 p);
  double get_global_rotation() const;
  Vec2 get_global_scale() const;
  // Local point -> global, global -> local (rotation and scale included).
  Vec2 to_global(Vec2 local) const;
  Vec2 to_local(Vec2 global) const;
  int get_effective_z() const;
  bool is_visible_in_tree() const;
  Color get_effective_modulate() const;  // product of ancestors' modulate and ours

  // Override to draw; coordinates are local to this node.
  virtual void _draw(Canvas& /*canvas*/) {}
  void queue_redraw() {}  // drawing is immediate; kept for readability at call sites

  Node2D* as_node2d() override { return this; }
  const Node2D* as_node2d() const override { return this; }
  const char* get_class() const override { return "Node2D"; }
};

// The parent when it is a Node2D (or nullptr).
Node2D* parent_2d(const Node* n);

}  // namespace eng
