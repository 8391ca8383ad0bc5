/*
 * Scrolls one child vertically by placing it at minus scroll_, the single offset that wheel, touch
 * and bar all change. Wheel and touch go through set_scroll_vertical, which moves the bar
 * silently; input on the bar comes back through its value_changed signal. _sort_children sizes the
 * content and bar, then updates the bar's range and clamps the offset to it.
 */
#include "engine/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/style_box.h"

namespace eng {

// ---- bar --------------------------------------------------------------------------------------

VScrollBar::VScrollBar(std::string name) : Range(std::move(name)) { set_step(0); }

Vec2 VScrollBar::_get_minimum_size() const { return {double(std::max(4, get_theme_constant("scroll_bar_width"))), 0}; }

Rect2 VScrollBar::get_grabber_rect() const {
  const Vec2 s = get_size();
  double span = get_max() - get_min();
  if (span <= 0) return {0, 0, s.x, s.y};
  // The grabber's share of the bar is the page's share of the range: a 200 high bar with page 200
  // of 1000 gets 40. The minimum of 24 gives way on shorter bars, which also keeps the clamp
  // limits in order.
  double h = std::clamp(s.y * get_page() / span, std::min(s.y, 24.0), s.y);
  double y = (s.y - h) * std::clamp(get_as_ratio(), 0.0, 1.0);
  return {0, std::round(y), s.x, std::round(h)};
}

void VScrollBar::_draw(Canvas& canvas) {
  if (StyleBoxRef t = get_theme_stylebox("scroll")) t->draw(canvas, {Vec2(), get_size()});
  StyleBoxRef g = get_theme_stylebox(dragging_ || is_hovered() ? "grabber_highlight" : "grabber");
  // A theme without the highlight box falls back to the plain one.
  if (!g) g = get_theme_stylebox("grabber");
  if (g) g->draw(canvas, get_grabber_rect());
}

void VScrollBar::_gui_input(const InputEvent& ev) {
  if (ev.is_mouse_button() && ev.button_index == MOUSE_BUTTON_LEFT) {
    accept_event();
    if (ev.pressed) {
      Rect2 g = get_grabber_rect();
      if (!g.has_point(ev.position)) {
        // A press on the track pages towards it.
        set_value(get_value() + (ev.position.y < g.position.y ? -get_page() : get_page()));
        return;
      }
      dragging_ = true;
      // Motion is measured from the press, not from the last event, so a pointer that overshoots
      // the end and returns still matches the grabber.
      drag_from_y_ = ev.position.y;
      drag_from_value_ = get_value();
    } else {
      dragging_ = false;
    }
  } else if (ev.is_mouse_motion() && dragging_) {
    accept_event();
    Rect2 g = get_grabber_rect();
    // The grabber's free travel stands for the whole scroll range: with 160 pixels of travel and a
    // range of 800, moving 10 pixels scrolls 50.
    double travel = std::max(1.0, get_size().y - g.size.y);
    double span = std::max(0.0, get_max() - get_page() - get_min());
    set_value(drag_from_value_ + (ev.position.y - drag_from_y_) / travel * span);
  }
}

// ---- container --------------------------------------------------------------------------------

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
  mouse_filter = MouseFilter::STOP;
  set_clip_contents(true);
  bar_ = add_new<VScrollBar>("_v_scroll");
  bar_->top_level = false;
  bar_->value_changed.connect([this](double v) {
    if (v != scroll_) {
      scroll_ = v;
      apply_offset();
    }
  }, this);
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode m) {
  vertical_scroll_mode = m;
  update_minimum_size();
  queue_sort();
}

// The first visible control that is neither the bar nor top-level is the content; further children
// are not scrolled.
Control* ScrollContainer::get_content() const {
  const int n = get_child_count();
  for (int i = 0; i < n; ++i) {
    Control* c = get_child(i)->as_control();
    if (c && c != bar_ && c->visible && !c->top_level) return c;
  }
  return nullptr;
}

double ScrollContainer::get_scroll_range() const {
  Control* c = get_content();
  // content_height_ dates from the last sort, while the minimum size is read now, so content that
  // has since grown is covered.
  return c ? std::max(c->get_combined_minimum_size().y, content_height_) : 0.0;
}
double ScrollContainer::get_page() const { return get_size().y; }

bool ScrollContainer::bar_shown() const {
  switch (vertical_scroll_mode) {
    case ScrollMode::SHOW_ALWAYS: return true;
    case ScrollMode::AUTO: {
      Control* c = get_content();
      // Half a pixel of tolerance keeps rounding from bringing up the bar: 200.4 in a 200 high box
      // shows none.
      return c && c->get_combined_minimum_size().y > get_size().y + 0.5;
    }
    default: return false;
  }
}

// Width follows the content because only the height scrolls. Height is demanded only when
// scrolling is disabled and the content must fit.
Vec2 ScrollContainer::_get_minimum_size() const {
  Vec2 m;
  if (Control* c = get_content()) m.x = c->get_combined_minimum_size().x;
  if (vertical_scroll_mode == ScrollMode::SHOW_ALWAYS) m.x += bar_->get_combined_minimum_size().x;
  if (vertical_scroll_mode == ScrollMode::DISABLED)
    if (Control* c = get_content()) m.y = c->get_combined_minimum_size().y;
  return m;
}

void ScrollContainer::set_scroll_vertical(double offset) {
  // Offsets are cut to whole pixels before the comparison, so a move within the same pixel does
  // nothing.
  double v = std::clamp(std::floor(offset), 0.0, get_max_scroll());
  if (v == scroll_) return;
  scroll_ = v;
  bar_->set_value_no_signal(v);
  apply_offset();
}

void ScrollContainer::apply_offset() {
  if (Control* c = get_content()) c->position.y = -scroll_;
}

void ScrollContainer::_sort_children() {
  // The bar draws over the content: keep it the last child.
  if (bar_->get_index() != get_child_count() - 1) move_child(bar_, -1);
  const Vec2 s = get_size();
  const bool shown = bar_shown();
  const double bw = shown ? bar_->get_combined_minimum_size().x : 0.0;
  bar_->visible = shown;
  if (shown) bar_->_set_layout_rect({s.x - bw, 0}, {bw, s.y});
  Control* c = get_content();
  // Reset first, so that without content the range below becomes 0.
  content_height_ = 0;
  if (c) {
    Vec2 m = c->get_combined_minimum_size();
    // Content with the fill flag stretches to the box when shorter; otherwise it keeps its minimum
    // height.
    double h = (c->get_v_size_flags() & SIZE_FILL) ? std::max(m.y, s.y) : m.y;
    content_height_ = h;
    c->_set_layout_rect({0, 0}, {std::max(m.x, s.x - bw), h});
  }
  // Range and page must be set before the value, because the bar clamps the value against them.
  bar_->set_max(get_scroll_range());
  bar_->set_page(s.y);
  scroll_ = std::clamp(scroll_, 0.0, get_max_scroll());
  bar_->set_value_no_signal(scroll_);
  apply_offset();
}

bool ScrollContainer::handle_touch(const InputEvent& ev) {
  if (!touch_drag_scroll) return false;
  if (ev.is_touch()) {
    if (ev.pressed) {
      // A second finger is ignored while the first is tracked.
      if (tracking_) return false;
      tracking_ = true;
      dragging_ = false;
      finger_ = ev.finger;
      start_y_ = ev.global_position.y;
      start_scroll_ = scroll_;
      // The press is not consumed, so a control under the finger can still be tapped.
      return false;
    }
    if (ev.finger != finger_ || !tracking_) return false;
    bool was = dragging_;
    tracking_ = dragging_ = false;
    if (was) scroll_ended.emit();
    // Only a release that ends a scroll is consumed; the release of a tap passes on.
    return was;
  }
  if (ev.is_touch_drag() && tracking_ && ev.finger == finger_) {
    double dy = ev.global_position.y - start_y_;
    if (!dragging_) {
      // Movement within the deadzone, or content that already fits, never starts a drag.
      if (std::abs(dy) <= scroll_deadzone || get_max_scroll() <= 0) return false;
      dragging_ = true;
      // The drag is ours from here: the control the finger pressed forgets its press.
      if (Gui* g = get_gui()) g->steal_pointer(this);
      scroll_started.emit();
    }
    // Counted from where the finger went down: from offset 100, moving up 30 gives 130.
    set_scroll_vertical(start_scroll_ - dy);
    return true;
  }
  return false;
}

// Shares handle_touch with _gui_input. A press that reaches both changes nothing the second time,
// as tracking_ is already set.
bool ScrollContainer::_intercept_input(const InputEvent& ev) {
  if (ev.is_touch() || ev.is_touch_drag()) return handle_touch(ev);
  return false;
}

void ScrollContainer::_gui_input(const InputEvent& ev) {
  if (ev.is_touch() || ev.is_touch_drag()) {
    if (handle_touch(ev)) accept_event();
    return;
  }
  if (ev.is_wheel() && (ev.button_index == MOUSE_BUTTON_WHEEL_UP || ev.button_index == MOUSE_BUTTON_WHEEL_DOWN)) {
    if (get_max_scroll() <= 0) return;  // nothing to scroll: an outer list may
    // Factors below 1 still scroll a full step.
    double d = wheel_scroll_step * std::max(1.0, ev.factor);
    set_scroll_vertical(scroll_ + (ev.button_index == MOUSE_BUTTON_WHEEL_UP ? -d : d));
    accept_event();
  }
}

void ScrollContainer::_pointer_cancelled() {
  // Gives listeners that saw scroll_started their matching end when the drag is cut short.
  if (dragging_) scroll_ended.emit();
  tracking_ = dragging_ = false;
}

}  // namespace eng
