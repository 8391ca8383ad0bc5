/*
 * Flattens the scene tree into a list of draw items in one depth-first walk, then sorts it by
 * layer and z. The walk hands view, parent transform, tint, z and clip index down as arguments,
 * while items and clip rectangles gather in the caller's list. The sort is stable, so items equal
 * in both keys keep tree order.
 */
#include "engine/render/draw_order.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/control.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"

namespace eng {
namespace {

struct Collector {
  Transform2D world_view;
  DrawList& out;

  void walk(Node* n, const Transform2D& view, int layer, const Transform2D& parent_global, Color pmod, int pz,
            int clip) {
    const int count = n->get_child_count();
    for (int i = 0; i < count; ++i) {
      Node* child = n->get_child(i);
      // A canvas layer inherits no tint, z, clip or parent transform, and an outer layer's view
      // does not reach it either.
      if (CanvasLayer* cl = child->as_canvas_layer()) {
        if (!cl->visible) continue;
        Transform2D lx = Transform2D::trs(cl->offset, cl->rotation, cl->scale);
        walk(cl, cl->follow_viewport ? world_view * lx : lx, cl->layer, Transform2D{}, Color::white(), 0, -1);
        continue;
      }
      Node2D* n2 = child->as_node2d();
      if (!n2) {
        // A node without a 2D side passes everything on, so 2D nodes below it still inherit from
        // the nearest 2D ancestor.
        walk(child, view, layer, parent_global, pmod, pz, clip);
        continue;
      }
      if (!n2->visible) continue;  // hidden subtree
      Transform2D local = n2->get_local_transform();
      Transform2D g = n2->top_level ? local : parent_global * local;
      Color mod = pmod * n2->modulate;
      int z = n2->z_as_relative ? pz + n2->z_index : n2->z_index;
      Transform2D full = view * g;
      // self_modulate tints this item alone; children receive mod without it.
      out.items.push_back({layer, z, n2, full, mod * n2->self_modulate, clip});
      int child_clip = clip;
      if (const Control* c = child->as_control(); c && c->is_clipping_contents()) {
        Rect2 r = full.xform_rect(Rect2(Vec2(), c->get_size()));
        if (clip >= 0) r = rect_intersection(r, out.clips[static_cast<size_t>(clip)]);
        out.clips.push_back(r);
        child_clip = static_cast<int>(out.clips.size()) - 1;
      }
      walk(n2, view, layer, g, mod, z, child_clip);
    }
  }
};

}  // namespace

Transform2D camera_view_transform(SceneTree& tree, Vec2 view_size) {
  const Camera2D* cam = tree.get_current_camera();
  if (!cam) return {};
  Vec2 c = cam->get_screen_center();
  Vec2 z = cam->zoom;
  // With width 1920, centre x 100 and zoom 2 the offset is 960 - 200 = 760, so world x 100 lands
  // on 960.
  return {z.x, 0, 0, z.y, view_size.x * 0.5 - c.x * z.x, view_size.y * 0.5 - c.y * z.y};
}

void collect_draw_list(SceneTree& tree, Vec2 view_size, DrawList& out) {
  out.clear();
  Collector col{camera_view_transform(tree, view_size), out};
  col.walk(tree.get_root(), col.world_view, 0, Transform2D{}, Color::white(), 0, -1);
  std::stable_sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.z < b.z;
  });
}

}  // namespace eng
