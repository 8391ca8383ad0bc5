// A drawing layer of its own: the 2D nodes under it are drawn in screen space (no camera), above
// or below the world by `layer` (the world is layer 0), and sorted by z and tree order inside it.
// Interface layers and screen-fixed overlays sit under one.
#pragma once
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace eng {

class CanvasLayer : public Node {
 public:
  using Node::Node;
  int layer = 1;
  bool visible = true;
  Vec2 offset;
  double rotation = 0.0;
  Vec2 scale{1.0, 1.0};
  // Drawn through the current camera like the world, but still in its own layer.
  bool follow_viewport = false;

  void set_visible(bool on) { visible = on; }
  bool is_visible() const { return visible; }
  void show() { visible = true; }
  void hide() { visible = false; }

  CanvasLayer* as_canvas_layer() override { return this; }
  const CanvasLayer* as_canvas_layer() const override { return this; }
  const char* get_class() const override { return "CanvasLayer"; }
};

}  // namespace eng
