// The control layer of one scene tree: the layout stage and input routing.
//
// Routing of an event given to SceneTree::push_input:
//  1. Global hooks (add_input_hook), in the order added, see every event first; one returning
//     true consumes it.
//  2. Pointer events go to a control: the one holding the pointer's capture (a press captures
//     it until the release), else the topmost control under the point in reverse draw order,
//     skipping hidden layers, clipped-away parts and controls whose filter is IGNORE. The
//     target's control ancestors may take the event first (_intercept_input); then gui_input
//     bubbles from the target to its parents while their filter is PASS; STOP or
//     accept_event() ends it. Wheel events keep bubbling past controls that do not accept
//     them, so a list of buttons still scrolls.
//  3. What no control took, and every key, text and back event, goes to the unhandled-input
//     handlers in the order added, until one calls set_input_as_handled().
// F11 and Alt+Enter never reach them: they flip the window's full screen (os::toggle_fullscreen).
// Touches: each touch of finger 0 is routed as a touch and then as a mouse event made from it
// (flagged from_touch): press, motion and release. Once a touch has been seen, mouse events that
// arrive already flagged from_touch (a platform's own copies) are dropped, so a tap reaches a
// button once, never twice.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_order.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

class SceneTree;
class Control;
class Node;
class Theme;
using ThemeRef = std::shared_ptr<Theme>;

class Gui {
 public:
  explicit Gui(SceneTree& tree);
  ~Gui();

  // ---- layout ----
  // Lays out every dirty control now (the tree's layout stage calls it every frame).
  void update_layout();
  bool is_layout_dirty() const;
  // How many controls the last update_layout placed (benchmarks, tests).
  int get_last_layout_count() const { return last_layout_count_; }

  // ---- themes ----
  // The tree's default theme, below the controls' own themes and above the built-in one.
  void set_default_theme(ThemeRef theme);
  const ThemeRef& get_default_theme() const { return default_theme_; }

  // ---- input ----
  void push_input(const InputEvent& event);
  using Hook = std::function<bool(const InputEvent&)>;
  using Handler = std::function<void(const InputEvent&)>;
  // `owner` (optional) ties the hook or handler to an object's lifetime.
  int add_input_hook(Hook hook, const Object* owner = nullptr);
  void remove_input_hook(int id);
  int add_unhandled_input_handler(Handler handler, const Object* owner = nullptr);
  void remove_unhandled_input_handler(int id);
  void set_input_as_handled();
  bool is_input_handled() const { return handled_; }
  // Makes mouse events from touches (on by default).
  bool emulate_mouse_from_touch = true;

  // The control a pointer at `canvas_pos` would reach (nullptr for none).
  Control* hit_test(Vec2 canvas_pos);
  Control* get_hovered() const;
  Control* get_pointer_capture(int pointer = MOUSE_POINTER) const;
  // Hands a pointer's capture to `thief`; the old holder gets _pointer_cancelled.
  void steal_pointer(Control* thief);
  static constexpr int MOUSE_POINTER = -1;

  // Control-local -> target pixels, with the transforms used for drawing (canvas layer and
  // camera included).
  Transform2D get_screen_transform(const Control* c);

  // Tooltips: the hovered control's tooltip_text shows near the pointer after this many
  // wall-clock seconds (not for touches), in a panel of theme type "TooltipPanel" holding a
  // label of type "TooltipLabel", on a canvas layer above everything. It goes when the
  // pointer leaves or presses, when its control is hidden, and when a screen covers the
  // control under a pointer at rest (that screen then takes the hover); after a press it
  // comes back only with the next hover.
  double tooltip_delay = 0.5;
  bool tooltips_enabled = true;
  Control* get_tooltip() const;
  // Per-frame work before the layout stage (the tree calls it).
  void _frame(double wall_time);

  // Seen by every event before routing (tests can record what was pushed).
  Signal<const InputEvent&> input_pushed;

  // ---- bookkeeping (SceneTree and Control) ----
  void _control_entered(Control* c);
  void _control_exiting(Control* c);
  void _child_order_changed(Node* child);
  void _queue_sort(Control* c);
  void _queue_min(Control* c);
  void _queue_anchor(Control* c);
  void _accept_event() { handled_ = true; }
  void _visibility_changed(Control* c);

 private:
  void route(InputEvent ev);
  bool deliver_pointer(Control* target, InputEvent& ev);
  void unhandled(const InputEvent& ev);
  void set_hovered(Control* c);
  void refresh_draw_list();
  const DrawItem* item_for(const Control* c);
  InputEvent localized(const InputEvent& ev, const Control* c);
  void poll_changes();
  bool process_min_queue();
  bool process_anchor_queue();
  bool process_sort_queue();

  SceneTree& tree_;
  ThemeRef default_theme_;
  uint64_t theme_generation_seen_ = 0;

  std::vector<ObjectId> controls_;
  std::unordered_map<ObjectId, size_t> control_index_;
  std::vector<ObjectId> sort_queue_;
  std::vector<ObjectId> min_queue_;
  std::vector<ObjectId> anchor_queue_;
  bool in_layout_ = false;
  int last_layout_count_ = 0;
  Vec2 last_viewport_size_;

  struct HookEntry {
    int id;
    ObjectId owner;
    bool owned;
    Hook fn;
  };
  struct HandlerEntry {
    int id;
    ObjectId owner;
    bool owned;
    Handler fn;
  };
  std::vector<HookEntry> hooks_;
  std::vector<HandlerEntry> handlers_;
  int next_id_ = 1;
  bool handled_ = false;

  DrawList draw_list_;
  std::unordered_map<ObjectId, size_t> item_index_;
  std::unordered_map<int, ObjectId> capture_;  // pointer -> control
  ObjectId hovered_ = 0;
  Vec2 mouse_pos_;
  int mouse_mask_ = 0;
  bool touch_seen_ = false;
  int routing_depth_ = 0;
  bool hover_from_touch_ = false;
  double hover_since_ = 0.0;
  double wall_time_ = 0.0;
  ObjectId tooltip_layer_ = 0;
  ObjectId tooltip_ = 0;
  ObjectId tooltip_for_ = 0;
  bool tooltip_dismissed_ = false;
  double tooltip_cover_check_ = 0.0;
  static constexpr double TOOLTIP_COVER_CHECK_SEC = 0.1;
  void hide_tooltip();
};

}  // namespace eng
