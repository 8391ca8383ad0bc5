/*
 * Computes where a control sits from its anchors, offsets and minimum size, and resolves the theme
 * values it draws with. Most setters only store a value and queue work on the tree's Gui. The
 * layout pass then enters through _run_layout, which has each due control place its children
 * through _layout_children; a child that gets a new size becomes due itself, so the same walk
 * carries on into it. Theme getters read this control's overrides first and then search the themes
 * up the tree, so nothing found there is cached here.
 */
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/render/draw_order.h"
#include "engine/ui/gui.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "engine/render/viewport.h"

namespace eng {

Control::Control() = default;
Control::Control(std::string name) : Node2D(std::move(name)) {}
Control::~Control() = default;

// Null while the control is outside a tree. Callers test for it, so a screen can be built and
// configured before it is added.
Gui* Control::gui_now() const { return get_tree() ? &get_tree()->get_gui() : nullptr; }
Gui* Control::get_gui() const { return gui_now(); }

Control* Control::get_parent_control() const {
  Node* p = get_parent();
  return p ? p->as_control() : nullptr;
}

Rect2 Control::get_parent_anchor_rect() const {
  // Anchors work in the parent's coordinates, so the rectangle starts at the origin whatever the
  // parent's own position. A top-level control refers to the viewport even under a parent control.
  if (Control* p = get_parent_control(); p && !top_level) return {Vec2(), p->get_size()};
  SceneTree* t = get_tree();
  return {Vec2(), t ? t->get_viewport().get_size() : current_viewport().get_size()};
}

Rect2 Control::get_global_rect() const {
  Vec2 g = to_global(Vec2());
  // Only scale enters the size; a rotation in the transforms does not change the extents.
  return {g, size_ * get_global_scale()};
}

// ---- rectangle and anchors --------------------------------------------------------------------

Rect2 Control::rect_from_anchors(const Rect2& pr) const {
  // Each edge is the parent's origin plus anchor times parent size plus offset. In a parent 800
  // wide, anchors 0.5 and 0.5 with offsets -100 and 100 give edges 300 and 500.
  double l = pr.position.x + anchors_[SIDE_LEFT] * pr.size.x + offsets_[SIDE_LEFT];
  double t = pr.position.y + anchors_[SIDE_TOP] * pr.size.y + offsets_[SIDE_TOP];
  double r = pr.position.x + anchors_[SIDE_RIGHT] * pr.size.x + offsets_[SIDE_RIGHT];
  double b = pr.position.y + anchors_[SIDE_BOTTOM] * pr.size.y + offsets_[SIDE_BOTTOM];
  Vec2 min = get_combined_minimum_size();
  // Widens a span that is below the minimum. For 300..500 and a need of 260 the missing 60 gives
  // 300..560 with END, 240..500 with BEGIN and 270..530 with BOTH. Edges that crossed have a
  // negative length and are pushed apart the same way.
  auto grow = [](double& lo, double& hi, double need, GrowDirection d) {
    if (hi - lo >= need) return;
    double extra = need - (hi - lo);
    if (d == GrowDirection::BEGIN) lo -= extra;
    else if (d == GrowDirection::END) hi += extra;
    else {
      lo -= extra * 0.5;
      hi += extra * 0.5;
    }
  };
  grow(l, r, min.x, grow_h_);
  grow(t, b, min.y, grow_v_);
  return {l, t, r - l, b - t};
}

void Control::_apply_anchors(const Rect2& parent_rect) {
  Rect2 r = rect_from_anchors(parent_rect);
  _set_layout_rect(r.position, r.size);
}

void Control::_set_layout_rect(Vec2 pos, Vec2 size) {
  position = pos;
  size.x = std::max(0.0, size.x);
  size.y = std::max(0.0, size.y);
  // The position is already stored, and a pure move needs nothing more because children are placed
  // relative to this control.
  if (size == size_) return;
  // Stored before the hook and the signal so that both see the new size.
  size_ = size;
  _size_changed();
  resized.emit();
  queue_sort();  // the children follow (at once when the parent is being laid out)
}

void Control::set_position(Vec2 pos) {
  // Shifting opposite offsets by the same amount moves the control without resizing it: going from
  // x 40 to 100 adds 60 to left and right. The distance is measured from the stored position,
  // which anchor changes update only once they are applied.
  Vec2 d = pos - position;
  offsets_[SIDE_LEFT] += d.x;
  offsets_[SIDE_RIGHT] += d.x;
  offsets_[SIDE_TOP] += d.y;
  offsets_[SIDE_BOTTOM] += d.y;
  position = pos;
}

void Control::set_size(Vec2 size) {
  Rect2 pr = get_parent_anchor_rect();
  Vec2 min = get_combined_minimum_size();
  // Raised to the minimum first, so the offsets computed below already describe a size that needs
  // no growing.
  size = {std::max(size.x, min.x), std::max(size.y, min.y)};
  // Keep the left / top edge; the right / bottom offsets give the new size.
  double l = pr.position.x + anchors_[SIDE_LEFT] * pr.size.x + offsets_[SIDE_LEFT];
  double t = pr.position.y + anchors_[SIDE_TOP] * pr.size.y + offsets_[SIDE_TOP];
  // Solves the edge formula for the offset. With a parent 800 wide, left edge 20, right anchor 1
  // and width 300, the right offset becomes 20 + 300 - 800 = -480, which puts the right edge at
  // 320.
  offsets_[SIDE_RIGHT] = l + size.x - (pr.position.x + anchors_[SIDE_RIGHT] * pr.size.x);
  offsets_[SIDE_BOTTOM] = t + size.y - (pr.position.y + anchors_[SIDE_BOTTOM] * pr.size.y);
  // The container decides the real size when it sorts, so get_size keeps its old value until then.
  // Elsewhere the new rectangle applies at once.
  if (Control* p = get_parent_control(); p && p->as_container()) {
    p->queue_sort();
    return;
  }
  _apply_anchors(pr);
}

void Control::set_rect(const Rect2& rect) {
  set_position(rect.position);
  set_size(rect.size);
}

void Control::set_anchor(Side side, double anchor) {
  // The offset stays as it is, so the edge jumps: in a parent 800 wide, moving the right anchor
  // from 0 to 1 shifts that edge by 800 at the next layout.
  anchors_[side] = anchor;
  if (Gui* g = gui_now()) g->_queue_anchor(this);
}

void Control::set_offset(Side side, double offset) {
  offsets_[side] = offset;
  if (Gui* g = gui_now()) g->_queue_anchor(this);
}

namespace {
// Anchors (left, top, right, bottom) of a preset.
void preset_anchors(LayoutPreset p, double a[4]) {
  // Cases set only what differs from 0. Equal anchors on an axis pin the control to a point; 0 and
  // 1 stretch it with the parent.
  double l = 0, t = 0, r = 0, b = 0;
  switch (p) {
    case LayoutPreset::TOP_LEFT: break;
    case LayoutPreset::TOP_RIGHT: l = r = 1; break;
    case LayoutPreset::BOTTOM_LEFT: t = b = 1; break;
    case LayoutPreset::BOTTOM_RIGHT: l = r = t = b = 1; break;
    case LayoutPreset::CENTER_LEFT: t = b = 0.5; break;
    case LayoutPreset::CENTER_TOP: l = r = 0.5; break;
    case LayoutPreset::CENTER_RIGHT: l = r = 1; t = b = 0.5; break;
    case LayoutPreset::CENTER_BOTTOM: l = r = 0.5; t = b = 1; break;
    case LayoutPreset::CENTER: l = r = t = b = 0.5; break;
    case LayoutPreset::LEFT_WIDE: b = 1; break;
    case LayoutPreset::TOP_WIDE: r = 1; break;
    case LayoutPreset::RIGHT_WIDE: l = r = 1; b = 1; break;
    case LayoutPreset::BOTTOM_WIDE: t = b = 1; r = 1; break;
    case LayoutPreset::VCENTER_WIDE: t = b = 0.5; r = 1; break;
    case LayoutPreset::HCENTER_WIDE: l = r = 0.5; b = 1; break;
    case LayoutPreset::FULL_RECT: r = b = 1; break;
  }
  a[SIDE_LEFT] = l;
  a[SIDE_TOP] = t;
  a[SIDE_RIGHT] = r;
  a[SIDE_BOTTOM] = b;
}
}  // namespace

void Control::set_anchors_preset(LayoutPreset preset) {
  // Offsets are kept, so they now count from the new anchors and the rectangle may change size as
  // well as place.
  preset_anchors(preset, anchors_);
  if (Gui* g = gui_now()) g->_queue_anchor(this);
}

void Control::set_offsets_preset(LayoutPreset preset, double m) {
  double a[4];
  // Works from the preset's anchors, not from anchors_, so the result fits only if the same preset
  // is set as anchors.
  preset_anchors(preset, a);
  Vec2 min = get_combined_minimum_size();
  // The minimum is read at this moment. If content grows later, the offsets stay and the grow
  // direction chosen below decides which edge gives way.
  Vec2 sz{std::max(size_.x, min.x), std::max(size_.y, min.y)};
  auto axis = [&](double lo_a, double hi_a, double len, double& lo_o, double& hi_o, GrowDirection& grow) {
    if (lo_a == hi_a) {
      if (lo_a == 0.0) {
        lo_o = m;
        hi_o = m + len;
        grow = GrowDirection::END;
      } else if (lo_a == 1.0) {
        // For TOP_RIGHT with margin 10 and length 200 the offsets are -210 and -10, so in a parent
        // 800 wide the control spans 590..790 and later grows to the left, away from the edge.
        lo_o = -m - len;
        hi_o = -m;
        grow = GrowDirection::BEGIN;
      } else {
        // Centred on the anchor; the margin plays no part.
        lo_o = -len * 0.5;
        hi_o = len * 0.5;
        grow = GrowDirection::BOTH;
      }
    } else {
      // A stretched axis ignores the current length and is inset by the margin on both sides: 10
      // in a parent 800 wide gives 10..790. The grow direction is left alone.
      lo_o = m;
      hi_o = -m;
    }
  };
  axis(a[SIDE_LEFT], a[SIDE_RIGHT], sz.x, offsets_[SIDE_LEFT], offsets_[SIDE_RIGHT], grow_h_);
  axis(a[SIDE_TOP], a[SIDE_BOTTOM], sz.y, offsets_[SIDE_TOP], offsets_[SIDE_BOTTOM], grow_v_);
  if (Gui* g = gui_now()) g->_queue_anchor(this);
}

void Control::set_anchors_and_offsets_preset(LayoutPreset preset, double margin) {
  preset_anchors(preset, anchors_);
  set_offsets_preset(preset, margin);
}

void Control::set_h_grow_direction(GrowDirection d) {
  // Matters only while the minimum exceeds the span of the offsets. set_offsets_preset may
  // overwrite it, so set a different direction after the preset.
  grow_h_ = d;
  if (Gui* g = gui_now()) g->_queue_anchor(this);
}
void Control::set_v_grow_direction(GrowDirection d) {
  grow_v_ = d;
  if (Gui* g = gui_now()) g->_queue_anchor(this);
}

// ---- minimum size -----------------------------------------------------------------------------

void Control::set_custom_minimum_size(Vec2 size) {
  if (size == custom_min_) return;
  custom_min_ = size;
  update_minimum_size();
}

Vec2 Control::get_minimum_size() const {
  // Computed on first use and then kept, so a subclass whose content changes must call
  // update_minimum_size or the old value stays in use.
  if (!min_valid_) {
    min_cache_ = _get_minimum_size();
    min_valid_ = true;
  }
  return min_cache_;
}

Vec2 Control::get_combined_minimum_size() const {
  Vec2 m = get_minimum_size();
  // The custom size can only raise the minimum, per axis: content of 300x40 with a custom 260x64
  // gives 300x64.
  return {std::max(m.x, custom_min_.x), std::max(m.y, custom_min_.y)};
}

void Control::update_minimum_size() {
  min_valid_ = false;
  if (Gui* g = gui_now()) g->_queue_min(this);
}

void Control::set_h_size_flags(int flags) {
  if (flags == h_flags_) return;
  h_flags_ = flags;
  // Flags and ratio are read by whoever places this control, so the parent is sorted, not the
  // control itself.
  if (Control* p = get_parent_control()) p->queue_sort();
}
void Control::set_v_size_flags(int flags) {
  if (flags == v_flags_) return;
  v_flags_ = flags;
  if (Control* p = get_parent_control()) p->queue_sort();
}
void Control::set_stretch_ratio(double ratio) {
  if (ratio == stretch_ratio_) return;
  stretch_ratio_ = ratio;
  if (Control* p = get_parent_control()) p->queue_sort();
}

void Control::queue_sort() {
  // Outside a tree the request is kept in the flag, where _run_layout finds it later.
  if (Gui* g = gui_now()) g->_queue_sort(this);
  else sort_pending_ = true;
}

void Control::set_visible(bool on) {
  if (visible == on) return;
  visible = on;
  if (Gui* g = gui_now()) g->_visibility_changed(this);
  else last_visible_ = on;
}

// ---- layout pass ------------------------------------------------------------------------------

void Control::_layout_children() {
  const Rect2 own{Vec2(), size_};
  const int n = get_child_count();
  for (int i = 0; i < n; ++i) {
    Control* c = get_child(i)->as_control();
    // Hidden children are placed too; only top-level ones and non-controls are skipped.
    if (!c || c->top_level) continue;
    c->_apply_anchors(own);
  }
}

void Control::_run_layout() {
  // A control that is not due ends the walk here, and its descendants are not visited through it.
  if (!sort_pending_) return;
  // Cleared before placing, so a request made while the children are being placed is not wiped
  // out.
  sort_pending_ = false;
  _layout_children();
  // Children whose size changed (or that were due anyway) place their own children now.
  const int n = get_child_count();
  for (int i = 0; i < n; ++i) {
    Node* ch = get_child(i);
    if (Control* c = ch->as_control()) {
      c->_run_layout();
    } else {
      // A plain node or Node2D in between: its control children anchor to the viewport.
      for (Node* g : ch->get_children())
        if (Control* gc = g->as_control()) gc->_run_layout();
    }
  }
}

// ---- input ------------------------------------------------------------------------------------

void Control::accept_event() {
  if (Gui* g = gui_now()) g->_accept_event();
}

bool Control::is_hovered() const {
  Gui* g = gui_now();
  return g && g->get_hovered() == this;
}

// ---- theme ------------------------------------------------------------------------------------

void Control::theme_dirty() {
  // The hook runs first, so a subclass can refresh what it derives from the theme before its
  // minimum size is asked for again.
  _theme_changed();
  update_minimum_size();
  queue_sort();
}

void Control::set_theme(ThemeRef theme) {
  theme_ = std::move(theme);
  // Every descendant may read from it.
  std::vector<Node*> stack{this};
  // Goes through plain nodes as well, and into descendants with a theme of their own, since a
  // value missing there is still searched for up here.
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (Control* c = n->as_control()) c->theme_dirty();
    for (Node* ch : n->get_children()) stack.push_back(ch);
  }
}

void Control::set_theme_type_variation(const std::string& variation) {
  if (variation == variation_) return;
  variation_ = variation;
  theme_dirty();
}

std::string Control::get_theme_type() const { return variation_.empty() ? std::string(get_theme_class()) : variation_; }

void Control::add_theme_stylebox_override(const std::string& name, StyleBoxRef box) {
  // A null box still counts as an override: the getter returns it and the themed box stays hidden.
  // A null font override, in contrast, is passed over.
  sb_over_[name] = std::move(box);
  theme_dirty();
}
void Control::add_theme_font_override(const std::string& name, FontRef font) {
  font_over_[name] = std::move(font);
  theme_dirty();
}
void Control::add_theme_font_size_override(const std::string& name, int size) {
  // A size of 0 or less is stored but skipped by get_theme_font_size.
  size_over_[name] = size;
  theme_dirty();
}
// A colour changes neither size nor placement and is read live, so no layout is requested.
void Control::add_theme_color_override(const std::string& name, Color color) { color_over_[name] = color; }
void Control::add_theme_constant_override(const std::string& name, int value) {
  const_over_[name] = value;
  theme_dirty();
}
void Control::remove_theme_font_size_override(const std::string& name) {
  if (size_over_.erase(name)) theme_dirty();
}
void Control::remove_theme_color_override(const std::string& name) { color_over_.erase(name); }

namespace {

// Walks the themes in lookup order and, in each, the type and its bases; `get` returns true
// when it found the value.
template <class F>
bool lookup(const Control* self, const std::string& type, F&& get) {
  auto in_theme = [&](const Theme& th) {
    std::string t = type;
    // Follows a variation to its bases, at most 8 types in all, so bases that refer to each other
    // in a circle cannot loop forever.
    for (int guard = 0; guard < 8 && !t.empty(); ++guard) {
      if (get(th, t)) return true;
      t = th.get_type_variation_base(t);
    }
    return false;
  };
  // Bases of a variation may be declared in a theme further down the chain: try the chain of
  // types each theme knows, then the plain class type as the last resort.
  for (const Node* n = self; n; n = n->get_parent()) {
    const Control* c = n->as_control();
    // A theme's whole chain of types is tried before moving further up. A value for the base type
    // in a near theme therefore wins over one for the exact variation in a farther theme.
    if (c && c->get_theme() && in_theme(*c->get_theme())) return true;
  }
  if (SceneTree* t = self->get_tree()) {
    if (const ThemeRef& d = t->get_gui().get_default_theme(); d && in_theme(*d)) return true;
  }
  if (in_theme(*Theme::get_builtin())) return true;
  return false;
}

std::string resolve_type(const Control* self, const std::string& type) {
  return type.empty() ? self->get_theme_type() : type;
}

}  // namespace

StyleBoxRef Control::get_theme_stylebox(const std::string& name, const std::string& type) const {
  if (type.empty())
    if (auto it = sb_over_.find(name); it != sb_over_.end()) return it->second;
  StyleBoxRef out;
  std::string t = resolve_type(this, type);
  // A variation that yields nothing falls back to the class type, searched through all themes
  // again. For an explicitly requested type there is no such fallback and the result is null.
  if (!lookup(this, t, [&](const Theme& th, const std::string& ty) { return (out = th.get_stylebox(name, ty)) != nullptr; }) &&
      t != get_theme_class() && type.empty())
    lookup(this, get_theme_class(), [&](const Theme& th, const std::string& ty) { return (out = th.get_stylebox(name, ty)) != nullptr; });
  return out;
}

FontRef Control::get_theme_font(const std::string& name, const std::string& type) const {
  if (type.empty())
    if (auto it = font_over_.find(name); it != font_over_.end() && it->second) return it->second;
  FontRef out;
  std::string t = resolve_type(this, type);
  auto get = [&](const Theme& th, const std::string& ty) { return (out = th.get_font(name, ty)) != nullptr; };
  if (lookup(this, t, get)) return out;
  // Unlike for style boxes, the class type is also tried when the caller named a type.
  if (t != get_theme_class() && lookup(this, get_theme_class(), get)) return out;
  // Default fonts, nearest theme first.
  for (const Node* n = this; n; n = n->get_parent())
    if (const Control* c = n->as_control(); c && c->get_theme() && c->get_theme()->default_font)
      return c->get_theme()->default_font;
  if (SceneTree* tr = get_tree())
    if (const ThemeRef& d = tr->get_gui().get_default_theme(); d && d->default_font) return d->default_font;
  // Reached when no theme on the way up and no tree default sets a font.
  return Theme::get_builtin()->default_font ? Theme::get_builtin()->default_font : Font::get_default();
}

int Control::get_theme_font_size(const std::string& name, const std::string& type) const {
  if (type.empty())
    if (auto it = size_over_.find(name); it != size_over_.end() && it->second > 0) return it->second;
  std::optional<int> out;
  std::string t = resolve_type(this, type);
  auto get = [&](const Theme& th, const std::string& ty) { return (out = th.get_font_size(name, ty)).has_value(); };
  // The optional holds a value here, because lookup succeeds only right after the getter filled
  // it.
  if (lookup(this, t, get)) return *out;
  if (t != get_theme_class() && lookup(this, get_theme_class(), get)) return *out;
  for (const Node* n = this; n; n = n->get_parent())
    if (const Control* c = n->as_control(); c && c->get_theme() && c->get_theme()->default_font_size > 0)
      return c->get_theme()->default_font_size;
  if (SceneTree* tr = get_tree())
    if (const ThemeRef& d = tr->get_gui().get_default_theme(); d && d->default_font_size > 0) return d->default_font_size;
  // Kept at 1 or more, so callers never get a zero or negative size.
  return std::max(1, Theme::get_builtin()->default_font_size);
}

Color Control::get_theme_color(const std::string& name, const std::string& type) const {
  if (type.empty())
    if (auto it = color_over_.find(name); it != color_over_.end()) return it->second;
  std::optional<Color> out;
  std::string t = resolve_type(this, type);
  auto get = [&](const Theme& th, const std::string& ty) { return (out = th.get_color(name, ty)).has_value(); };
  if (lookup(this, t, get)) return *out;
  if (t != get_theme_class() && lookup(this, get_theme_class(), get)) return *out;
  // White also stands for "not found"; has_theme_color can tell the two apart.
  return Color::white();
}

int Control::get_theme_constant(const std::string& name, const std::string& type) const {
  if (type.empty())
    if (auto it = const_over_.find(name); it != const_over_.end()) return it->second;
  std::optional<int> out;
  std::string t = resolve_type(this, type);
  auto get = [&](const Theme& th, const std::string& ty) { return (out = th.get_constant(name, ty)).has_value(); };
  if (lookup(this, t, get)) return *out;
  if (t != get_theme_class() && lookup(this, get_theme_class(), get)) return *out;
  // A missing constant reads as 0, the same as one set to 0.
  return 0;
}

bool Control::has_theme_stylebox(const std::string& name, const std::string& type) const {
  // Follows the getter in full, so a null override makes this false even if a theme has the box.
  return get_theme_stylebox(name, type) != nullptr;
}
bool Control::has_theme_color(const std::string& name, const std::string& type) const {
  if (type.empty() && color_over_.count(name)) return true;
  std::optional<Color> out;
  // Searches the resolved type and its bases only, without the fallback to the class type that
  // get_theme_color has.
  return lookup(this, resolve_type(this, type),
                [&](const Theme& th, const std::string& ty) { return (out = th.get_color(name, ty)).has_value(); });
}

}  // namespace eng
