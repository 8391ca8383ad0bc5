/*
 * Keeps a number within bounds and shows it as a progress bar or a slider. New values pass through
 * clamp_value, and set_value emits value_changed only when the result differs. Changing the bounds
 * or page may also move the value, but that emits only changed. The bar and slider draw from the
 * ratio, and the slider turns pointer positions back into one.
 */
#include "engine/ui/range.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/canvas.h"
#include "engine/ui/style_box.h"

namespace eng {

Range::Range(std::string name) : Control(std::move(name)) {}

// Steps count from min_: with min 5 and step 10, 17 becomes 15. Clamping comes last, so the top
// end is reachable off the grid: with 0..100 and step 40, 100 snaps to 120 and returns to 100. The
// upper bound never drops below min_, as std::clamp requires, even when the page exceeds the
// range.
double Range::clamp_value(double v) const {
  if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
  double hi = std::max(min_, max_ - page_);
  return std::clamp(v, min_, hi);
}

void Range::set_min(double v) {
  min_ = v;
  value_ = clamp_value(value_);
  changed.emit();
}
void Range::set_max(double v) {
  max_ = v;
  value_ = clamp_value(value_);
  changed.emit();
}
void Range::set_step(double v) {
  step_ = std::max(0.0, v);
  changed.emit();
}
void Range::set_page(double v) {
  page_ = std::max(0.0, v);
  value_ = clamp_value(value_);
  changed.emit();
}
void Range::set_value_no_signal(double v) { value_ = clamp_value(v); }
void Range::set_value(double v) {
  double nv = clamp_value(v);
  // Lets a handler write the same value back without setting off another signal.
  if (nv == value_) return;
  value_ = nv;
  value_changed.emit(value_);
}
double Range::get_as_ratio() const {
  // The page shortens the range: with 0..100 and page 20, a value of 80 is ratio 1. An empty range
  // gives 0 instead of dividing by zero.
  double span = std::max(min_, max_ - page_) - min_;
  return span > 0 ? (value_ - min_) / span : 0.0;
}
void Range::set_as_ratio(double r) { set_value(min_ + std::clamp(r, 0.0, 1.0) * (std::max(min_, max_ - page_) - min_)); }

// ---- progress bar -----------------------------------------------------------------------------

ProgressBar::ProgressBar(std::string name) : Range(std::move(name)) {
  mouse_filter = MouseFilter::PASS;
  // Range's default step of 1 would leave a 0..1 bar only empty or full.
  set_step(0);
}

Vec2 ProgressBar::_get_minimum_size() const {
  Vec2 m;
  if (StyleBoxRef bg = get_theme_stylebox("background")) m = bg->get_minimum_size();
  if (show_percentage)
    if (FontRef f = get_theme_font()) m.y = std::max(m.y, f->get_height(get_theme_font_size()));
  return m;
}

void ProgressBar::_draw(Canvas& canvas) {
  const Rect2 r{Vec2(), get_size()};
  if (StyleBoxRef bg = get_theme_stylebox("background")) bg->draw(canvas, r);
  double ratio = std::clamp(get_as_ratio(), 0.0, 1.0);
  if (StyleBoxRef fill = get_theme_stylebox("fill"); fill && ratio > 0) {
    // A small share still gets the style box's minimum width: 1% of 200 is 2, drawn as 8 if the
    // box needs 8.
    double w = std::max(fill->get_minimum_size().x, std::round(r.size.x * ratio));
    fill->draw(canvas, {0, 0, w, r.size.y});
  }
  if (show_percentage)
    if (FontRef f = get_theme_font()) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::round(ratio * 100)));
      TextLayoutOptions o;
      o.width = r.size.x;
      o.align = HorizontalAlignment::CENTER;
      TextLayout l = f->layout(buf, get_theme_font_size(), o);
      canvas.draw_text(l, {0, std::floor((r.size.y - l.size.y) * 0.5)}, get_theme_color("font_color"));
    }
}

// ---- slider -----------------------------------------------------------------------------------

HSlider::HSlider(std::string name) : Range(std::move(name)) {}

Vec2 HSlider::_get_minimum_size() const {
  Vec2 m{0, 16};
  if (StyleBoxRef g = get_theme_stylebox("grabber")) m.y = std::max(m.y, g->get_minimum_size().y);
  if (StyleBoxRef t = get_theme_stylebox("slider")) m.y = std::max(m.y, t->get_minimum_size().y);
  return m;
}

namespace {
// Shared by input and drawing, so the pointer maps to where the grabber is drawn.
double grabber_width(const Control& c) {
  StyleBoxRef g = c.get_theme_stylebox("grabber");
  return g ? std::max(12.0, g->get_minimum_size().x) : 16.0;
}
}  // namespace

// Puts the grabber's middle under the pointer. At width 216 with a 16 wide grabber, x = 108 gives
// (108 - 8) / 200 = 0.5.
void HSlider::set_from_x(double x) {
  double gw = grabber_width(*this);
  double span = std::max(1.0, get_size().x - gw);
  set_as_ratio((x - gw * 0.5) / span);
}

void HSlider::_gui_input(const InputEvent& ev) {
  if (!editable) return;
  if (ev.is_mouse_button() && ev.button_index == MOUSE_BUTTON_LEFT) {
    accept_event();
    if (ev.pressed) {
      dragging_ = true;
      // Taken before the jump, so a press that moves the value counts as a change in drag_ended.
      value_at_press_ = get_value();
      set_from_x(ev.position.x);
    } else if (dragging_) {
      dragging_ = false;
      drag_ended.emit(get_value() != value_at_press_);
    }
  } else if (ev.is_mouse_motion() && dragging_) {
    accept_event();
    set_from_x(ev.position.x);
  }
}

void HSlider::_draw(Canvas& canvas) {
  const Vec2 s = get_size();
  const double gw = grabber_width(*this);
  const double th = 6;
  Rect2 track{0, std::floor((s.y - th) * 0.5), s.x, th};
  if (StyleBoxRef t = get_theme_stylebox("slider")) t->draw(canvas, track);
  double gx = std::round((s.x - gw) * std::clamp(get_as_ratio(), 0.0, 1.0));
  if (StyleBoxRef a = get_theme_stylebox("grabber_area"))
    if (gx + gw * 0.5 > 0) a->draw(canvas, {0, track.position.y, gx + gw * 0.5, th});
  if (StyleBoxRef g = get_theme_stylebox("grabber")) g->draw(canvas, {gx, 0, gw, s.y});
}

}  // namespace eng
