// Controls: the retained UI layer. A screen is a tree of controls built once in C++, shown and
// hidden as the game goes on; controls report upward by signals and are changed by calls.
//
// Building a screen:
//   class PausePanel : public eng::Control {        // or any container / PanelContainer
//    public:
//     PausePanel() : Control("PausePanel") {
//       set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);   // fill the parent
//       auto* box = add_new<eng::VBoxContainer>("Buttons");
//       box->set_anchors_and_offsets_preset(eng::LayoutPreset::CENTER);
//       box->add_theme_constant_override("separation", 12);
//       auto* title = box->add_new<eng::Label>("Title", "PAUSED");
//       title->set_theme_type_variation("TitleLabel");
//       auto* resume = box->add_new<eng::Button>("Continue", "  Continue  ");
//       resume->set_custom_minimum_size({260, 64});
//       resume->pressed.connect([this] { hide(); continue_requested.emit(); }, this);
//     }
//     eng::Signal<> continue_requested;
//   };
//   eng::ScreenRegistry::add("scenes/ui/PausePanel", [] { return std::make_unique<PausePanel>(); });
//   auto screen = eng::ScreenRegistry::instantiate("scenes/ui/PausePanel");   // by scene path
//   ui_layer->add_child(std::move(screen));      // usually under a CanvasLayer
//
// Children are found by name as the scene paths promise: get_node("TopBar/MainRow/WaveBox").
// Hold controls that may be freed through eng::Handle<T>, never plain pointers.
//
// Rectangles: a control's rectangle is its position (Node2D::position, in the parent's
// coordinates) and size. Inside a container the container sets it (size flags, stretch ratio,
// minimum size); elsewhere anchors and offsets place it against the parent control's rectangle,
// or against the viewport for a control whose parent is not a control. Use set_position /
// set_size (they move the offsets); the layout stage overwrites direct writes to `position`.
// Layout runs in the tree's layout stage, on dirty subtrees only: minimum sizes bottom-up,
// then rectangles top-down (Gui::update_layout runs it at once, e.g. in tests).
//
// Look: own tint `self_modulate` (this control only), `modulate` (passed to the children),
// `scale` about `pivot_offset`, clip_contents. Theme values (style boxes, fonts, font sizes,
// colours, constants) are looked up: this control's override, then the nearest ancestor with a
// theme, then the tree's default theme, then the built-in one (see theme.h). Theme values are
// read live, so a theme scaled after a control was built still applies when it is shown.
//
// Input: pointer events reach the topmost control under the pointer (reverse draw order, with
// clips and canvas layers) whose mouse_filter is not IGNORE; `gui_input` then bubbles to the
// parents while their filter is PASS (STOP ends it; accept_event() ends it anywhere). A press
// captures the pointer until its release. Controls never take keyboard focus. Defaults: a plain
// Control, Panel, PanelContainer, ColorRect, buttons and scroll containers STOP; the other
// containers, TextureRect and ProgressBar PASS; Label and separators IGNORE. A full-screen
// screen root that must let the battle behind it be clicked sets mouse_filter = IGNORE.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/render/text.h"

namespace eng {

class Theme;
class StyleBox;
class Gui;
class Container;
using ThemeRef = std::shared_ptr<Theme>;
using StyleBoxRef = std::shared_ptr<StyleBox>;

enum class MouseFilter { STOP, PASS, IGNORE };

// Size flags of a control inside a container (bits; SHRINK_BEGIN is 0).
enum SizeFlags : int {
  SIZE_SHRINK_BEGIN = 0,
  SIZE_FILL = 1,
  SIZE_EXPAND = 2,
  SIZE_EXPAND_FILL = 3,
  SIZE_SHRINK_CENTER = 4,
  SIZE_SHRINK_END = 8,
};

enum Side : int { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };

enum class LayoutPreset {
  TOP_LEFT,
  TOP_RIGHT,
  BOTTOM_LEFT,
  BOTTOM_RIGHT,
  CENTER_LEFT,
  CENTER_TOP,
  CENTER_RIGHT,
  CENTER_BOTTOM,
  CENTER,
  LEFT_WIDE,
  TOP_WIDE,
  RIGHT_WIDE,
  BOTTOM_WIDE,
  VCENTER_WIDE,
  HCENTER_WIDE,
  FULL_RECT,
};

// Which way a control grows past its offsets when its minimum size is larger.
enum class GrowDirection { BEGIN, END, BOTH };

class Control : public Node2D {
 public:
  Control();
  explicit Control(std::string name);
  ~Control() override;

  // ---- rectangle ----
  Vec2 get_position() const { return position; }
  Vec2 get_size() const { return size_; }
  Rect2 get_rect() const { return {position, size_}; }
  // In canvas coordinates (the parents' transforms applied, canvas layer and camera not).
  Rect2 get_global_rect() const;
  // Move / resize by changing the offsets (anchors stay); a container overrides both later.
  void set_position(Vec2 pos);
  void set_size(Vec2 size);
  void set_rect(const Rect2& rect);
  Control* get_parent_control() const;
  // The rectangle anchors refer to: the parent control's, else the viewport's.
  Rect2 get_parent_anchor_rect() const;

  // ---- anchors and offsets ----
  void set_anchor(Side side, double anchor);
  void set_offset(Side side, double offset);
  double get_offset(Side side) const { return offsets_[side]; }
  void set_anchors_preset(LayoutPreset preset);
  // Offsets so the control keeps its current (or minimum) size at the preset's place,
  // `margin` pixels in from the edges.
  void set_offsets_preset(LayoutPreset preset, double margin = 0.0);
  void set_anchors_and_offsets_preset(LayoutPreset preset, double margin = 0.0);
  void set_h_grow_direction(GrowDirection d);
  void set_v_grow_direction(GrowDirection d);

  // ---- minimum size and container hints ----
  void set_custom_minimum_size(Vec2 size);
  Vec2 get_custom_minimum_size() const { return custom_min_; }
  // Own minimum (content) size; the combined one also honours custom_minimum_size.
  Vec2 get_minimum_size() const;
  Vec2 get_combined_minimum_size() const;
  // Tells the layout that _get_minimum_size may have changed.
  void update_minimum_size();
  void set_h_size_flags(int flags);
  void set_v_size_flags(int flags);
  int get_h_size_flags() const { return h_flags_; }
  int get_v_size_flags() const { return v_flags_; }
  void set_stretch_ratio(double ratio);
  double get_stretch_ratio() const { return stretch_ratio_; }
  // Asks the layout stage to place this control's children again.
  void queue_sort();

  // ---- visibility (the `visible` field works too; the layout stage notices it) ----
  void set_visible(bool on);
  bool is_visible() const { return visible; }
  void show() { set_visible(true); }
  void hide() { set_visible(false); }

  // ---- drawing ----
  void set_clip_contents(bool on) { clip_contents_ = on; }
  bool is_clipping_contents() const { return clip_contents_; }

  // ---- input ----
  MouseFilter mouse_filter = MouseFilter::STOP;
  std::string tooltip_text;
  // Ends the routing of the event being delivered (no parent, no unhandled handler sees it).
  void accept_event();
  bool is_hovered() const;
  Gui* get_gui() const;

  // ---- theme ----
  void set_theme(ThemeRef theme);
  const ThemeRef& get_theme() const { return theme_; }
  // A named variation of the control's type in the theme ("TitleLabel" for a label).
  void set_theme_type_variation(const std::string& variation);
  const std::string& get_theme_type_variation() const { return variation_; }
  // The theme type: the variation when set, else the class's theme type.
  std::string get_theme_type() const;
  virtual const char* get_theme_class() const { return "Control"; }

  void add_theme_stylebox_override(const std::string& name, StyleBoxRef box);
  void add_theme_font_override(const std::string& name, FontRef font);
  void add_theme_font_size_override(const std::string& name, int size);
  void add_theme_color_override(const std::string& name, Color color);
  void add_theme_constant_override(const std::string& name, int value);
  void remove_theme_font_size_override(const std::string& name);
  void remove_theme_color_override(const std::string& name);
  bool has_theme_font_size_override(const std::string& name) const { return size_over_.count(name) != 0; }

  // Lookups; an empty `type` means this control's own type (overrides apply only then).
  StyleBoxRef get_theme_stylebox(const std::string& name, const std::string& type = {}) const;
  FontRef get_theme_font(const std::string& name = "font", const std::string& type = {}) const;
  int get_theme_font_size(const std::string& name = "font_size", const std::string& type = {}) const;
  Color get_theme_color(const std::string& name, const std::string& type = {}) const;
  int get_theme_constant(const std::string& name, const std::string& type = {}) const;
  bool has_theme_stylebox(const std::string& name, const std::string& type = {}) const;
  bool has_theme_color(const std::string& name, const std::string& type = {}) const;

  // ---- signals ----
  Signal<const InputEvent&> gui_input;
  Signal<> mouse_entered;
  Signal<> mouse_exited;
  Signal<> resized;
  Signal<> minimum_size_changed;
  Signal<> visibility_changed;

  // ---- for subclasses ----
  virtual Vec2 _get_minimum_size() const { return {}; }
  // Pointer events that reached this control (positions local).
  virtual void _gui_input(const InputEvent& /*event*/) {}
  // Pointer events on their way to a descendant, before it sees them; true takes the event
  // (a scroll container starting a touch drag takes the pointer from the button under it).
  virtual bool _intercept_input(const InputEvent& /*event*/) { return false; }
  // True when gui_input should also fire for the events on their way to descendants (once).
  virtual bool _observes_descendant_input() const { return false; }
  virtual bool _has_point(Vec2 local) const { return Rect2(Vec2(), size_).has_point(local); }
  // The pointer this control held was taken away (a drag became a scroll): forget the press.
  virtual void _pointer_cancelled() {}
  virtual void _on_mouse_entered() {}
  virtual void _on_mouse_exited() {}
  // Called when the size changed, before the children are placed again.
  virtual void _size_changed() {}
  // Places the children: anchors for a plain control, the container's rule for a container.
  virtual void _layout_children();
  // Theme values this control reads may have changed.
  virtual void _theme_changed() {}

  // Used by containers to place a child; engine use.
  void _set_layout_rect(Vec2 pos, Vec2 size);
  // Places this control by its anchors and offsets inside `parent_rect` (parent coordinates).
  void _apply_anchors(const Rect2& parent_rect);
  // Lays out the children now if they are due (the layout stage).
  void _run_layout();

  virtual Container* as_container() { return nullptr; }
  Control* as_control() override { return this; }
  const Control* as_control() const override { return this; }
  const char* get_class() const override { return "Control"; }

 private:
  friend class Gui;
  Rect2 rect_from_anchors(const Rect2& parent_rect) const;
  void theme_dirty();
  Gui* gui_now() const;

  Vec2 size_;
  double anchors_[4] = {0, 0, 0, 0};
  double offsets_[4] = {0, 0, 0, 0};
  GrowDirection grow_h_ = GrowDirection::END;
  GrowDirection grow_v_ = GrowDirection::END;
  Vec2 custom_min_;
  mutable Vec2 min_cache_;
  mutable bool min_valid_ = false;
  Vec2 last_combined_min_{-1, -1};
  int h_flags_ = SIZE_FILL;
  int v_flags_ = SIZE_FILL;
  double stretch_ratio_ = 1.0;
  bool clip_contents_ = false;
  // Layout bookkeeping (Gui).
  bool sort_pending_ = false;
  bool min_pending_ = false;
  bool anchor_pending_ = false;
  bool last_visible_ = true;

  ThemeRef theme_;
  std::string variation_;
  std::map<std::string, StyleBoxRef> sb_over_;
  std::map<std::string, FontRef> font_over_;
  std::map<std::string, int> size_over_;
  std::map<std::string, Color> color_over_;
  std::map<std::string, int> const_over_;
};

}  // namespace eng
