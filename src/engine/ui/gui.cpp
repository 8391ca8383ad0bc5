/*
 * Keeps control layout up to date and delivers input events to controls for one scene tree. Layout
 * requests collect in three queues of object ids, which update_layout drains in rounds after
 * polling for theme, viewport and visibility changes. A pushed event passes the hooks, is
 * hit-tested against a freshly built draw list, goes through the target's ancestors, then bubbles
 * up from the target, and falls to the unhandled handlers if nobody consumed it. Hover, capture
 * and tooltip state is held as ids and looked up again before use, because callbacks may free
 * controls. The tooltip is driven once per frame from the hover state that routing leaves behind.
 */
#include "engine/ui/gui.h"

#include <algorithm>

#include "engine/render/canvas_layer.h"
#include "engine/ui/container.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/theme.h"
#include "engine/render/viewport.h"

namespace eng {
namespace {

// Gives null when the object is gone or is no control. The cast is unchecked, so an id passed here
// must belong to a Node.
Control* control_of(ObjectId id) {
  Object* o = instance_from_id(id);
  return o ? static_cast<Node*>(o)->as_control() : nullptr;
}

int depth_of(const Node* n) {
  int d = 0;
  for (const Node* p = n->get_parent(); p; p = p->get_parent()) ++d;
  return d;
}

Control* nearest_control_ancestor(const Node* n) {
  for (Node* p = n->get_parent(); p; p = p->get_parent())
    if (Control* c = p->as_control()) return c;
  return nullptr;
}

// Wheel events are left out here and in is_release, so scrolling neither takes nor ends a pointer
// capture.
bool is_press(const InputEvent& e) {
  return (e.is_mouse_button() && !e.is_wheel() && e.pressed) || (e.is_touch() && e.pressed);
}
// F11, or Enter with Alt held.
bool is_fullscreen_key(const InputEvent& e) {
  return e.is_key() && (e.keycode == KEY_F11 || (e.keycode == KEY_ENTER && (e.modifiers & KEY_MOD_ALT)));
}
bool is_release(const InputEvent& e) {
  return (e.is_mouse_button() && !e.is_wheel() && !e.pressed) || (e.is_touch() && !e.pressed);
}

}  // namespace

Gui::Gui(SceneTree& tree) : tree_(tree) {}
Gui::~Gui() = default;

// ---- bookkeeping ------------------------------------------------------------------------------

void Gui::_control_entered(Control* c) {
  ObjectId id = c->get_instance_id();
  if (!control_index_.count(id)) {
    control_index_[id] = controls_.size();
    controls_.push_back(id);
  }
  // Start from the current value, so that poll_changes does not report entering the tree as a
  // visibility change.
  c->last_visible_ = c->visible;
  c->min_valid_ = false;
  // The flags must be cleared before queueing: one left set from an earlier stay would make the
  // _queue_ calls return early, and the control would miss its first layout.
  c->sort_pending_ = false;
  c->min_pending_ = false;
  c->anchor_pending_ = false;
  _queue_min(c);
  _queue_sort(c);
  _queue_anchor(c);
}

void Gui::_control_exiting(Control* c) {
  ObjectId id = c->get_instance_id();
  if (auto it = control_index_.find(id); it != control_index_.end()) {
    // Removal in constant time: the last id moves into the freed slot. With [A, B, C], removing A
    // gives [C, B] and C's index becomes 0.
    size_t i = it->second;
    ObjectId last = controls_.back();
    controls_[i] = last;
    control_index_[last] = i;
    controls_.pop_back();
    // Erase comes last: when the control is itself the last element, the lines above write its own
    // entry again.
    control_index_.erase(id);
  }
  if (hovered_ == id) hovered_ = 0;
  // Captures held by the leaving control are dropped without a _pointer_cancelled call.
  for (auto it = capture_.begin(); it != capture_.end();) it = it->second == id ? capture_.erase(it) : std::next(it);
  if (Control* p = c->get_parent_control()) {
    p->queue_sort();
    if (p->as_container()) p->update_minimum_size();
  }
}

void Gui::_child_order_changed(Node* child) {
  if (Node* p = child->get_parent())
    if (Control* pc = p->as_control()) pc->queue_sort();
}

void Gui::_queue_sort(Control* c) {
  // The flag keeps a control from being queued twice. The queue holds ids, so a control freed
  // while waiting is simply skipped when the queue is drained.
  if (c->sort_pending_) return;
  c->sort_pending_ = true;
  sort_queue_.push_back(c->get_instance_id());
}

void Gui::_queue_min(Control* c) {
  // Invalidated even when already queued, so that a minimum computed since the first request is
  // not kept.
  c->min_valid_ = false;
  if (c->min_pending_) return;
  c->min_pending_ = true;
  min_queue_.push_back(c->get_instance_id());
}

void Gui::_queue_anchor(Control* c) {
  if (c->anchor_pending_) return;
  c->anchor_pending_ = true;
  anchor_queue_.push_back(c->get_instance_id());
}

void Gui::_visibility_changed(Control* c) {
  // Recorded before anything else, so the next poll does not report the same change again.
  c->last_visible_ = c->visible;
  if (Control* p = c->get_parent_control(); p && !c->top_level) {
    p->queue_sort();
    if (p->as_container()) p->update_minimum_size();
  } else {
    _queue_anchor(c);
  }
  c->visibility_changed.emit();
}

void Gui::set_default_theme(ThemeRef theme) {
  default_theme_ = std::move(theme);
  theme_generation_seen_ = 0;  // every control reads again
}

// ---- layout -----------------------------------------------------------------------------------

bool Gui::is_layout_dirty() const { return !sort_queue_.empty() || !min_queue_.empty() || !anchor_queue_.empty(); }

// `visible` can be written directly, with no setter, so changes are found by comparing it with
// last_visible_. Theme and viewport changes are found the same way, against the values of the
// previous poll.
void Gui::poll_changes() {
  uint64_t gen = Theme::generation();
  bool theme_moved = gen != theme_generation_seen_;
  theme_generation_seen_ = gen;
  Vec2 vs = tree_.get_viewport().get_size();
  bool resized = vs != last_viewport_size_;
  last_viewport_size_ = vs;
  // Index loop: a visibility handler may add or remove controls.
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control* c = control_of(controls_[i]);
    if (!c) continue;
    if (theme_moved) {
      c->_theme_changed();
      _queue_min(c);
      _queue_sort(c);
    }
    if (resized && !c->get_parent_control()) _queue_anchor(c);
    if (c->visible != c->last_visible_) _visibility_changed(c);
  }
}

// Runs until no request is left, because a changed minimum can change the parent's, and so on
// upwards. Each turn swaps the queue out first, so requests raised meanwhile land in a fresh queue
// for the next turn.
bool Gui::process_min_queue() {
  bool any = false;
  while (!min_queue_.empty()) {
    std::vector<ObjectId> q;
    q.swap(min_queue_);
    std::vector<std::pair<int, Control*>> list;
    for (ObjectId id : q) {
      Control* c = control_of(id);
      if (c && c->min_pending_) {
        if (c->get_tree() == &tree_) list.push_back({depth_of(c), c});
        else c->min_pending_ = false;
      }
    }
    // Deepest first: a container's minimum reads its children's.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [d, c] : list) {
      // Already handled in this batch, for example when its id was queued twice.
      if (!c->min_pending_) continue;
      c->min_pending_ = false;
      c->min_valid_ = false;
      Vec2 m = c->get_combined_minimum_size();
      // An unchanged minimum ends the climb here: neither the parent nor the anchors are
      // disturbed.
      if (m == c->last_combined_min_) continue;
      any = true;
      c->last_combined_min_ = m;
      c->minimum_size_changed.emit();
      Control* p = c->get_parent_control();
      if (p && !c->top_level) {
        p->queue_sort();
        if (p->as_container()) p->update_minimum_size();
      } else {
        _queue_anchor(c);
      }
    }
  }
  return any;
}

bool Gui::process_anchor_queue() {
  if (anchor_queue_.empty()) return false;
  std::vector<ObjectId> q;
  q.swap(anchor_queue_);
  for (ObjectId id : q) {
    Control* c = control_of(id);
    if (!c || !c->anchor_pending_) continue;
    c->anchor_pending_ = false;
    if (c->get_tree() != &tree_) continue;
    Control* p = c->get_parent_control();
    // A child is placed by its parent's layout, so the request is passed on to the parent. Only
    // controls without a control parent, or top-level ones, apply their anchors here.
    if (p && !c->top_level) {
      p->queue_sort();
    } else {
      c->_apply_anchors(c->get_parent_anchor_rect());
      _queue_sort(c);
    }
  }
  return true;
}

// Takes a single batch, unlike process_min_queue: sorts requested during the pass wait for the
// next round, when new minimums and anchors have been worked through first.
bool Gui::process_sort_queue() {
  if (sort_queue_.empty()) return false;
  std::vector<ObjectId> q;
  q.swap(sort_queue_);
  std::vector<std::pair<int, Control*>> list;
  for (ObjectId id : q) {
    Control* c = control_of(id);
    if (!c || !c->sort_pending_) continue;
    if (c->get_tree() != &tree_) {
      c->sort_pending_ = false;
      continue;
    }
    list.push_back({depth_of(c), c});
  }
  // Shallowest first: a parent places its children before they place theirs.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [d, c] : list) {
    if (!c->sort_pending_) continue;
    // Counts layout runs, so a control laid out in two rounds of one update adds 2.
    ++last_layout_count_;
    c->_run_layout();
  }
  return true;
}

void Gui::update_layout() {
  // Handlers called during layout may come back here, for instance through hit_test. The nested
  // call returns at once and the outer loop picks up what they queued.
  if (in_layout_) return;
  in_layout_ = true;
  last_layout_count_ = 0;
  poll_changes();
  // Wrapping text and flows change their minimum height with their width: a few rounds settle.
  for (int round = 0; round < 16 && is_layout_dirty(); ++round) {
    // The order matters: sizes are placed from minimums, and applying anchors queues a sort that
    // the last step can run in the same round. Whatever is still dirty after 16 rounds stays
    // queued for the next call.
    process_min_queue();
    process_anchor_queue();
    process_sort_queue();
  }
  in_layout_ = false;
}

// ---- hit testing ------------------------------------------------------------------------------

void Gui::refresh_draw_list() {
  collect_draw_list(tree_, tree_.get_viewport().get_size(), draw_list_);
  // The map stores positions in draw_list_, so it has to be rebuilt together with the list.
  item_index_.clear();
  for (size_t i = 0; i < draw_list_.items.size(); ++i)
    if (draw_list_.items[i].node->as_control()) item_index_[draw_list_.items[i].node->get_instance_id()] = i;
}

const DrawItem* Gui::item_for(const Control* c) {
  auto it = item_index_.find(c->get_instance_id());
  if (it == item_index_.end() || it->second >= draw_list_.items.size() ||
      draw_list_.items[it->second].node != c)
    return nullptr;
  return &draw_list_.items[it->second];
}

Control* Gui::hit_test(Vec2 pos) {
  // Positions must be settled before the draw list is collected, or the point would be tested
  // against old rectangles.
  update_layout();
  refresh_draw_list();
  for (size_t i = draw_list_.items.size(); i-- > 0;) {
    const DrawItem& it = draw_list_.items[i];
    Control* c = it.node->as_control();
    if (!c || c->mouse_filter == MouseFilter::IGNORE) continue;
    // A negative clip index means the item is not clipped. Clips are tested in canvas coordinates,
    // the control's own shape in its local ones.
    if (it.clip >= 0 && !draw_list_.clips[static_cast<size_t>(it.clip)].has_point(pos)) continue;
    if (c->_has_point(it.xform.inverse().apply(pos))) return c;
  }
  return nullptr;
}

Transform2D Gui::get_screen_transform(const Control* c) {
  // While an event is routed the list of its hit test is current; outside, build it afresh.
  if (routing_depth_ > 0)
    if (const DrawItem* it = item_for(c)) return it->xform;
  refresh_draw_list();
  if (const DrawItem* it = item_for(c)) return it->xform;
  // Hidden: the canvas transform alone.
  Vec2 o = c->to_global(Vec2()), x = c->to_global(Vec2(1, 0)) - o, y = c->to_global(Vec2(0, 1)) - o;
  // The axes are the images of the unit vectors less the origin. A control scaled by 2 and placed
  // at (10, 5) gives {2, 0, 0, 2, 10, 5}.
  return {x.x, x.y, y.x, y.y, o.x, o.y};
}

Control* Gui::get_hovered() const { return control_of(hovered_); }

Control* Gui::get_pointer_capture(int pointer) const {
  auto it = capture_.find(pointer);
  return it == capture_.end() ? nullptr : control_of(it->second);
}

// Moves the captures of all pointers, not just one. Entries the thief already holds are left
// alone, and a null thief leaves the pointers without a holder.
void Gui::steal_pointer(Control* thief) {
  ObjectId tid = thief ? thief->get_instance_id() : 0;
  for (auto& [pid, id] : capture_) {
    if (id == tid) continue;
    Control* old = control_of(id);
    // Reassigned before the callback, so the old holder already sees the new one if it asks.
    id = tid;
    if (old) old->_pointer_cancelled();
  }
}

// ---- routing ----------------------------------------------------------------------------------

int Gui::add_input_hook(Hook hook, const Object* owner) {
  // Hooks and handlers draw from one counter, so an id names one entry across both lists.
  int id = next_id_++;
  // The separate owned flag tells an entry added without an owner from one whose owner has died;
  // only the latter is dropped.
  hooks_.push_back({id, owner ? owner->get_instance_id() : 0, owner != nullptr, std::move(hook)});
  return id;
}
void Gui::remove_input_hook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const HookEntry& h) { return h.id == id; }),
               hooks_.end());
}
int Gui::add_unhandled_input_handler(Handler handler, const Object* owner) {
  int id = next_id_++;
  handlers_.push_back({id, owner ? owner->get_instance_id() : 0, owner != nullptr, std::move(handler)});
  return id;
}
void Gui::remove_unhandled_input_handler(int id) {
  handlers_.erase(
      std::remove_if(handlers_.begin(), handlers_.end(), [id](const HandlerEntry& h) { return h.id == id; }),
      handlers_.end());
}
void Gui::set_input_as_handled() { handled_ = true; }

InputEvent Gui::localized(const InputEvent& ev, const Control* c) {
  InputEvent l = ev;
  Transform2D inv = get_screen_transform(c).inverse();
  l.position = inv.apply(ev.global_position);
  // A movement has no origin, so the translation is subtracted again. With scale 2 and offset 10,
  // a move of 6 maps to -2, the zero point to -5, and the difference is the wanted 3.
  l.relative = inv.apply(ev.relative) - inv.apply(Vec2());
  return l;
}

void Gui::push_input(const InputEvent& in) {
  InputEvent ev = in;
  // Lets a caller fill in only `position`: with (40, 30) there and a global position of (0, 0),
  // the global one becomes (40, 30).
  if (ev.is_pointer() && ev.global_position == Vec2() && ev.position != Vec2()) ev.global_position = ev.position;
  if (ev.is_pointer()) ev.position = ev.global_position;
  input_pushed.emit(ev);
  if (is_fullscreen_key(ev)) {
    // A window's own keys: before any hook or screen, in every scene.
    if (ev.pressed && !ev.echo) os::toggle_fullscreen();
    // Releases and key repeats are swallowed too, so holding the key toggles once and no handler
    // sees half a key stroke.
    return;
  }
  const bool touchy = ev.is_touch() || ev.is_touch_drag();
  // A platform's own mouse copy of a touch: we make ours, exactly one per touch.
  if (emulate_mouse_from_touch && touch_seen_ && ev.from_touch && (ev.is_mouse_button() || ev.is_mouse_motion()))
    return;
  if (touchy) touch_seen_ = true;
  route(ev);
  if (!emulate_mouse_from_touch || !touchy || ev.finger != 0) return;
  const Vec2 p = ev.global_position;
  if (ev.is_touch_drag()) {
    InputEvent m = InputEvent::mouse_motion(p, ev.relative, MOUSE_MASK_LEFT);
    m.from_touch = true;
    route(m);
  } else if (ev.pressed) {
    // The motion goes first so that the control under the finger is hovered before it is pressed.
    // The step is measured from the last mouse position: from (100, 100) to a touch at (130, 90)
    // it is (30, -10).
    InputEvent mv = InputEvent::mouse_motion(p, p - mouse_pos_, 0);
    mv.from_touch = true;
    route(mv);
    InputEvent b = InputEvent::mouse_button(p, MOUSE_BUTTON_LEFT, true, ev.double_click);
    b.from_touch = true;
    route(b);
  } else {
    InputEvent b = InputEvent::mouse_button(p, MOUSE_BUTTON_LEFT, false);
    b.from_touch = true;
    route(b);
    set_hovered(nullptr);  // the finger is gone: nothing stays hovered
  }
}

void Gui::route(InputEvent ev) {
  // A counter, not a flag, because a handler may push another event while this one is routed. The
  // destructor restores it on every return path.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) { ++d; }
    ~Depth() { --d; }
  } depth(routing_depth_);
  handled_ = false;
  {
    // Iterates over a copy, since a hook may add or remove hooks. Such changes count from the next
    // event.
    auto snapshot = hooks_;
    for (auto& h : snapshot) {
      if (h.owned && !is_instance_valid(h.owner)) {
        remove_input_hook(h.id);
        continue;
      }
      if (h.fn(ev) || handled_) {
        handled_ = true;
        return;
      }
    }
  }
  if (!ev.is_pointer()) {
    unhandled(ev);
    return;
  }
  // Fingers and the mouse capture separately, so a touch and the mouse event made from it each
  // have their own entry.
  const int pid = (ev.is_touch() || ev.is_touch_drag()) ? ev.finger : MOUSE_POINTER;
  const Vec2 pos = ev.global_position;
  if (ev.is_mouse_button() || ev.is_mouse_motion()) {
    mouse_pos_ = pos;
    mouse_mask_ = ev.button_mask;
  }
  // Needed even while the pointer is captured: hover follows what lies under the pointer, and the
  // draw list built here supplies the transforms for delivery.
  Control* hit = hit_test(pos);
  // Has to precede the press block below: a change of hover clears tooltip_dismissed_, which a
  // press must leave set.
  if (ev.is_mouse_motion() || (ev.is_mouse_button() && !ev.is_wheel())) set_hovered(hit);
  Control* target = get_pointer_capture(pid);
  if (!target) target = hit;
  if (is_press(ev)) {
    hide_tooltip();
    tooltip_dismissed_ = true;  // a press answers the tooltip: it waits for the next hover
  }
  if (ev.is_mouse_button() || ev.is_mouse_motion()) hover_from_touch_ = ev.from_touch;
  // Captured before delivery, so an ancestor can already steal the pointer during the press. A
  // second button pressed meanwhile keeps the first target.
  if (is_press(ev) && target && !get_pointer_capture(pid)) capture_[pid] = target->get_instance_id();
  bool consumed = target ? deliver_pointer(target, ev) : false;
  // Freed only after delivery, so the holder still gets its release. The mouse stays captured
  // until its last button is up; a finger is freed at once.
  if (is_release(ev) && (pid != MOUSE_POINTER || ev.button_mask == 0)) capture_.erase(pid);
  if (!consumed && !handled_) unhandled(ev);
}

bool Gui::deliver_pointer(Control* target, InputEvent& ev) {
  // Ancestors may take the event first, outermost first.
  std::vector<ObjectId> chain;
  // Collected innermost first and walked backwards below: for Root > List > Button the chain is
  // [List, Root], and Root is asked before List.
  for (Control* c = nearest_control_ancestor(target); c; c = nearest_control_ancestor(c))
    chain.push_back(c->get_instance_id());
  std::vector<ObjectId> observed;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Control* c = control_of(*it);
    if (!c) continue;
    InputEvent l = localized(ev, c);
    if (c->_observes_descendant_input()) {
      // Remembered so that the bubbling below does not emit gui_input a second time for the same
      // control.
      observed.push_back(*it);
      c->gui_input.emit(l);
      if (handled_ || !control_of(*it)) return true;
    }
    if (c->_intercept_input(l) || handled_) return true;
  }
  bool stopped = false;
  ObjectId cur = target->get_instance_id();
  while (Control* c = control_of(cur)) {
    // The next stop is fixed before any handler runs, because the handler may free this control
    // and its parent link with it.
    Control* up = nearest_control_ancestor(c);
    ObjectId next = up ? up->get_instance_id() : 0;
    if (c->mouse_filter != MouseFilter::IGNORE) {
      InputEvent l = localized(ev, c);
      if (std::find(observed.begin(), observed.end(), cur) == observed.end()) c->gui_input.emit(l);
      // A handler may have freed the control (a screen torn down by its own button).
      if (!handled_ && (c = control_of(cur))) c->_gui_input(l);
      if (handled_ || !(c = control_of(cur))) return true;
      // A wheel event goes on past STOP, but it still counts as consumed at the end and so does
      // not reach the unhandled handlers.
      if (c->mouse_filter == MouseFilter::STOP) {
        stopped = true;
        if (!ev.is_wheel()) return true;
      }
    }
    cur = next;
  }
  return stopped;
}

void Gui::unhandled(const InputEvent& ev) {
  auto snapshot = handlers_;
  for (auto& h : snapshot) {
    if (h.owned && !is_instance_valid(h.owner)) {
      remove_unhandled_input_handler(h.id);
      continue;
    }
    h.fn(ev);
    if (handled_) return;
  }
}

void Gui::set_hovered(Control* h) {
  ObjectId hid = h ? h->get_instance_id() : 0;
  if (hid == hovered_) return;
  Control* old = control_of(hovered_);
  // State is updated before the callbacks, so a handler asking get_hovered() during the exit
  // already gets the new control.
  hovered_ = hid;
  hover_since_ = wall_time_;
  hide_tooltip();
  tooltip_dismissed_ = false;
  if (old) {
    old->_on_mouse_exited();
    old->mouse_exited.emit();
  }
  // Looked up again by id, since an exit handler may have freed the new control.
  if (Control* now = control_of(hid)) {
    now->_on_mouse_entered();
    now->mouse_entered.emit();
  }
}

}  // namespace eng

namespace eng {

Control* Gui::get_tooltip() const { return control_of(tooltip_); }

void Gui::hide_tooltip() {
  // Zero means no tooltip is showing. The panel is only hidden, so the next tooltip can reuse it.
  tooltip_for_ = 0;
  if (Control* t = control_of(tooltip_)) t->visible = false;
}

void Gui::_frame(double wall_time) {
  wall_time_ = wall_time;
  Control* h = control_of(hovered_);
  if (!tooltips_enabled || !h || h->tooltip_text.empty() || hover_from_touch_ || mouse_mask_ != 0 ||
      tooltip_dismissed_ || !h->is_visible_in_tree()) {
    if (tooltip_for_) hide_tooltip();
    return;
  }
  const bool shown = tooltip_for_ == hovered_;
  // The small margin absorbs rounding: a wait computed as 0.4999999999 still meets a delay of 0.5.
  if (!shown && wall_time - hover_since_ + 1e-9 < tooltip_delay) return;
  // A screen opened over the control without the pointer moving: the pointer now rests on
  // that screen, which takes the hover (and the tooltip goes). Checked a few times a second.
  if (!shown || wall_time - tooltip_cover_check_ >= TOOLTIP_COVER_CHECK_SEC) {
    tooltip_cover_check_ = wall_time;
    Control* top = hit_test(mouse_pos_);
    // A descendant lying on top does not cover the control, so its tooltip may stay.
    if (top != h && !(top && h->is_ancestor_of(top))) {
      set_hovered(top);
      return;
    }
  }
  if (shown) return;
  // Layer and panel are created on first use and kept by id, so they are made anew if something
  // has freed them.
  Node* layer = static_cast<Node*>(instance_from_id(tooltip_layer_));
  if (!layer) {
    auto* cl = tree_.get_root()->add_new<CanvasLayer>("_tooltip_layer");
    cl->layer = 1024;
    layer = cl;
    tooltip_layer_ = cl->get_instance_id();
  }
  auto* panel = static_cast<PanelContainer*>(static_cast<Node*>(instance_from_id(tooltip_)));
  if (!panel) {
    panel = layer->add_new<PanelContainer>("Tooltip");
    panel->set_theme_type_variation("TooltipPanel");
    // hit_test skips the panel, so it cannot take the hover from the control it describes.
    panel->mouse_filter = MouseFilter::IGNORE;
    auto* label = panel->add_new<Label>("Text");
    label->set_theme_type_variation("TooltipLabel");
    tooltip_ = panel->get_instance_id();
  }
  auto* label = static_cast<Label*>(panel->get_node("Text"));
  label->set_text(h->tooltip_text);
  tooltip_for_ = hovered_;
  panel->visible = true;
  // Beside the pointer, kept on the screen.
  Vec2 vs = tree_.get_viewport().get_size();
  Vec2 size = panel->get_combined_minimum_size();
  Vec2 p = mouse_pos_ + Vec2{14, 20};
  // The inner max keeps the upper bound from going below 0, which std::clamp does not allow, when
  // the panel is wider than the screen. With width 800, panel 120 and pointer at 750, x goes from
  // 764 to 680.
  p.x = std::clamp(p.x, 0.0, std::max(0.0, vs.x - size.x));
  // Too low for the screen, the panel flips above the pointer. With height 600, panel 30 and
  // pointer at 580, 600 + 30 does not fit, so y is 580 - 30 - 6 = 544.
  p.y = p.y + size.y > vs.y ? std::max(0.0, mouse_pos_.y - size.y - 6) : p.y;
  panel->set_position(p);
  panel->set_size(size);
}

}  // namespace eng
