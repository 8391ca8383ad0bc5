// The draw order, shared by the renderer and pointer hit testing so that what is drawn on top
// is what a click reaches: canvas layer, then z-index, then tree order (a parent before its
// children). Hidden nodes and hidden canvas layers drop out with their subtrees. Each item
// carries its full transform (canvas layer or camera included) and the clip rectangle that the
// clipping controls above it impose, in target pixels.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform2d.h"

namespace eng {

class Node2D;
class SceneTree;

struct DrawItem {
  int layer = 0;
  int z = 0;
  Node2D* node = nullptr;
  Transform2D xform;    // local -> target pixels
  Color modulate;       // inherited tint times the node's own
  int clip = -1;        // index into DrawList::clips, -1 for none
};

struct DrawList {
  std::vector<DrawItem> items;  // in draw order
  std::vector<Rect2> clips;
  void clear() {
    items.clear();
    clips.clear();
  }
};

// Collects the visible canvas items of a tree as its current camera shows them on a target of
// `view_size` logical pixels.
void collect_draw_list(SceneTree& tree, Vec2 view_size, DrawList& out);
// The world-to-target transform of a tree's current camera.
Transform2D camera_view_transform(SceneTree& tree, Vec2 view_size);

}  // namespace eng
