// The canvases a screen must fit and the check it must pass on each: the viewport keeps the
// height 1080 and lets the width follow the window from 4:3 to 21:9, at the desktop and the phone
// UI scale. Every visible pressable control (buttons, sliders, cards that take a press) lies
// within the canvas, and no two of them overlap, so each can be pressed where it is drawn.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/ui/range.h"
#include "engine/ui/scroll_container.h"
#include "engine/render/viewport.h"
#include "support/rect_checks.h"

namespace layout_sweep {

struct Canvas {
  double width = 1920.0;
  double ui_scale = 1.0;
  eng::Vec2 size() const { return {width, eng::Viewport::DESIGN_HEIGHT}; }
};

inline void PrintTo(const Canvas& c, std::ostream* os) { *os << c.width << " x 1080 at UI scale " << c.ui_scale; }

// 4:3, 16:10, 16:9 and 21:9, each at both scales.
inline std::vector<Canvas> canvases() {
  std::vector<Canvas> out;
  for (double scale : {1.0, 1.4})
    for (double w : {1440.0, 1728.0, 1920.0, 2520.0}) out.push_back({w, scale});
  return out;
}

inline std::string canvas_name(const ::testing::TestParamInfo<Canvas>& info) {
  return eng::strprintf("w%.0f_%s", info.param.width, info.param.ui_scale > 1.0 ? "phone" : "desktop");
}

// Controls that take a press: buttons, sliders and the game's card widgets.
inline bool is_pressable(const eng::Control* c) {
  if (dynamic_cast<const eng::BaseButton*>(c) || dynamic_cast<const eng::HSlider*>(c)) return true;
  if (c->mouse_filter != eng::MouseFilter::STOP) return false;
  static const char* const CARDS[] = {"ShopOfferCard", "RosterCard", "UnitCard", "ChipIcon", "ChipSlot",
                                      "ChipLibraryCard", "ChaosChoiceCard"};
  for (const char* name : CARDS)
    if (std::string(c->get_class()) == name) return true;
  return false;
}

struct Pressable {
  const eng::Control* control;
  eng::Rect2 rect;  // as drawn, cut to the clipping controls around it
};

inline bool intersect(const eng::Rect2& a, const eng::Rect2& b, eng::Rect2& out) {
  const double x0 = std::max(a.position.x, b.position.x), y0 = std::max(a.position.y, b.position.y);
  const double x1 = std::min(a.end().x, b.end().x), y1 = std::min(a.end().y, b.end().y);
  if (x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

inline void gather(const eng::Control* c, const eng::Rect2& clip, bool clipped, std::vector<Pressable>& out) {
  if (!c->is_visible() || c->is_queued_for_deletion()) return;
  eng::Rect2 r = c->get_global_rect();
  if (clipped && !intersect(r, clip, r)) return;  // scrolled out of view
  if (is_pressable(c) && r.size.x > 0 && r.size.y > 0) out.push_back({c, r});
  eng::Rect2 inner_clip = clip;
  bool inner_clipped = clipped;
  if (c->is_clipping_contents() || dynamic_cast<const eng::ScrollContainer*>(c)) {
    eng::Rect2 own = c->get_global_rect();
    if (clipped && !intersect(own, clip, own)) return;
    inner_clip = own;
    inner_clipped = true;
  }
  for (eng::Node* n : c->get_children())
    if (const eng::Control* child = n->as_control()) gather(child, inner_clip, inner_clipped, out);
}

inline bool is_ancestor(const eng::Node* a, const eng::Node* b) {
  for (const eng::Node* p = b->get_parent(); p; p = p->get_parent())
    if (p == a) return true;
  return false;
}

// One line per fault: a pressable control that leaves the canvas, or two that overlap.
inline std::vector<std::string> pressable_faults(const eng::Control* root, eng::Vec2 canvas) {
  std::vector<Pressable> all;
  gather(root, {}, false, all);
  std::vector<std::string> faults;
  const eng::Rect2 view{eng::Vec2(), canvas};
  const std::string root_path = root->get_path();
  auto describe = [&root_path](const Pressable& p) {
    std::string path = p.control->get_path();
    if (path.rfind(root_path, 0) == 0) path = path.substr(root_path.size());
    return eng::strprintf("%s (%.0f,%.0f %.0fx%.0f)", path.c_str(), p.rect.position.x,
                          p.rect.position.y, p.rect.size.x, p.rect.size.y);
  };
  for (const Pressable& p : all)
    if (!rect_inside(p.rect, view)) faults.push_back(describe(p) + " leaves the canvas");
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      if (is_ancestor(all[i].control, all[j].control) || is_ancestor(all[j].control, all[i].control)) continue;
      eng::Rect2 both;
      // A pixel of rounding where neighbours meet is no overlap.
      if (intersect(all[i].rect, all[j].rect, both) && both.size.x > 1.0 && both.size.y > 1.0)
        faults.push_back(describe(all[i]) + " overlaps " + describe(all[j]));
    }
  return faults;
}

// Fails the test with the faults of `root`, named `screen`, on `canvas`.
inline void expect_pressables_fit(const eng::Control* root, const Canvas& canvas, const std::string& screen) {
  std::vector<std::string> faults = pressable_faults(root, canvas.size());
  const size_t total = faults.size();
  if (faults.size() > 8) faults.resize(8);
  EXPECT_TRUE(faults.empty()) << screen << " at " << canvas.width << " x 1080, UI scale " << canvas.ui_scale << ": "
                              << total << " faults\n  " << ::testing::PrintToString(faults);
}

}  // namespace layout_sweep
