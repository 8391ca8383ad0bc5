/*
 * Turns pointer events and direct activation into button signals, and draws the resulting state. A
 * press arms held_, and the release or the press itself leads to fire(), which flips the toggle
 * state through set_pressed() and then emits pressed. set_pressed() also switches off the other
 * buttons of a shared group. Drawing starts from get_draw_mode(), which reduces the flags to one
 * state that picks the style box, colour or picture. fire() and _gui_input() hold a Handle to
 * their own button, since a signal handler may destroy it.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/style_box.h"

namespace eng {

// ---- group ------------------------------------------------------------------------------------

BaseButton* ButtonGroup::get_pressed_button() const {
  for (const auto& h : buttons_)
    if (BaseButton* b = h.get(); b && b->is_pressed()) return b;
  return nullptr;
}
std::vector<BaseButton*> ButtonGroup::get_buttons() const {
  std::vector<BaseButton*> out;
  for (const auto& h : buttons_)
    if (BaseButton* b = h.get()) out.push_back(b);
  return out;
}

// ---- behaviour --------------------------------------------------------------------------------

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {}
BaseButton::~BaseButton() = default;

// Disabling also drops a press in progress, without emitting button_up. If the button is enabled
// again before the release, _gui_input() finds held_ false and ignores that release.
void BaseButton::set_disabled(bool on) {
  if (on == disabled_) return;
  disabled_ = on;
  if (on) held_ = false;
}

void BaseButton::set_button_group(ButtonGroupRef group) {
  if (group_) {
    auto& v = group_->buttons_;
    // Removes this button and, in passing, handles that no longer refer to anything. Because it
    // leaves before it joins, setting the same group twice does not list it twice.
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Handle<BaseButton>& h) { return h.refers_to(this) || !h; }),
            v.end());
  }
  group_ = std::move(group);
  if (group_) {
    toggle_mode_ = true;
    group_->buttons_.push_back(Handle<BaseButton>(this));
  }
}

void BaseButton::set_pressed_no_signal(bool on) { toggled_on_ = on; }

void BaseButton::set_pressed(bool on) {
  if (!toggle_mode_ || on == toggled_on_) return;
  // The pressed button of a group cannot be switched off directly unless allow_unpress is set;
  // pressing another one does that.
  if (group_ && !on && !group_->allow_unpress && group_->get_pressed_button() == this) return;
  // Own state first, then the others: with only A on and B being pressed, A's handlers run with A
  // off and B already on, so get_pressed_button() gives them B. B's own toggled(true) comes last.
  toggled_on_ = on;
  if (on && group_)
    for (BaseButton* b : group_->get_buttons())
      if (b != this && b->toggled_on_) {
        b->toggled_on_ = false;
        b->_toggled(false);
        b->toggled.emit(false);
      }
  _toggled(on);
  toggled.emit(on);
}

bool BaseButton::activate() {
  if (disabled_ || !is_visible_in_tree()) return false;
  fire();
  return true;
}

// Signals go out in the order toggled, pressed, then the group's pressed. Clicking the pressed
// button of a group that forbids unpressing changes no state but still emits both pressed signals.
void BaseButton::fire() {
  Handle<BaseButton> self(this);
  if (toggle_mode_) {
    bool target = !toggled_on_;
    // A group keeps one pressed unless it allows none.
    if (!(group_ && !target && !group_->allow_unpress)) set_pressed(target);
    if (!self) return;
  }
  _pressed();
  pressed.emit();
  if (self && group_ && toggled_on_) group_->pressed.emit(this);
}

// A held button counts as down only under the pointer, so a plain click shows HOVER_PRESSED.
// PRESSED is left for a button that is toggled on while the pointer is elsewhere.
DrawMode BaseButton::get_draw_mode() const {
  if (disabled_) return DrawMode::DISABLED;
  bool hovered = is_hovered();
  // Dragged off while held, it shows its resting state.
  bool down = (held_ && hovered) || toggled_on_;
  if (down) return hovered ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
  return hovered ? DrawMode::HOVER : DrawMode::NORMAL;
}

void BaseButton::_gui_input(const InputEvent& ev) {
  if (!ev.is_mouse_button() || ev.button_index != MOUSE_BUTTON_LEFT) return;
  if (disabled_) {
    accept_event();
    return;
  }
  Handle<BaseButton> self(this);
  if (ev.pressed) {
    if (held_) return;  // a second press while held (a touch and its own mouse copy)
    held_ = true;
    accept_event();
    button_down.emit();
    if (self && action_on_press) fire();
  } else {
    if (!held_) return;
    held_ = false;
    accept_event();
    bool inside = _has_point(ev.position);
    if (inside && !action_on_press) fire();
    if (self) button_up.emit();
  }
}

// Clearing held_ makes a later release do nothing, so the press never fires; button_up still
// answers the earlier button_down.
void BaseButton::_pointer_cancelled() {
  if (!held_) return;
  held_ = false;
  button_up.emit();
}

// ---- text button ------------------------------------------------------------------------------

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), text_(std::move(text)) {}

void Button::set_text(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  update_minimum_size();
}
void Button::set_icon(TextureRef icon) {
  icon_ = std::move(icon);
  update_minimum_size();
}
void Button::set_expand_icon(bool on) {
  expand_icon_ = on;
  update_minimum_size();
}

StyleBoxRef Button::get_current_stylebox() const {
  const char* name = "normal";
  switch (get_draw_mode()) {
    case DrawMode::NORMAL: name = "normal"; break;
    case DrawMode::HOVER: name = "hover"; break;
    case DrawMode::PRESSED: name = "pressed"; break;
    case DrawMode::HOVER_PRESSED: name = has_theme_stylebox("hover_pressed") ? "hover_pressed" : "pressed"; break;
    case DrawMode::DISABLED: name = "disabled"; break;
  }
  StyleBoxRef sb = get_theme_stylebox(name);
  return sb ? sb : get_theme_stylebox("normal");
}

Color Button::get_current_font_color() const {
  const char* name = "font_color";
  switch (get_draw_mode()) {
    case DrawMode::NORMAL: break;
    case DrawMode::HOVER: name = "font_hover_color"; break;
    case DrawMode::PRESSED: name = "font_pressed_color"; break;
    case DrawMode::HOVER_PRESSED: name = "font_hover_pressed_color"; break;
    case DrawMode::DISABLED: name = "font_disabled_color"; break;
  }
  return has_theme_color(name) ? get_theme_color(name) : get_theme_color("font_color");
}

Vec2 Button::_get_minimum_size() const {
  Vec2 m;
  FontRef f = get_theme_font();
  const int size = get_theme_font_size();
  if (f && !text_.empty()) {
    Vec2 t = f->get_string_size(text_, size);
    m = {t.x, t.y};
  } else if (f) {
    m.y = f->get_height(size);
  }
  // An expanding icon takes its size from the button, so it cannot count here. Otherwise text of
  // 80 x 20, an icon of 24 x 24 and a separation of 4 give 108 x 24 before the margins.
  if (icon_ && !expand_icon_) {
    Vec2 is = icon_->get_size();
    m.x += is.x + (text_.empty() ? 0 : get_theme_constant("h_separation"));
    m.y = std::max(m.y, is.y);
  }
  // The largest margins of the states, so the button does not jump when hovered.
  Vec2 pad;
  for (const char* s : {"normal", "hover", "pressed", "disabled"})
    if (StyleBoxRef sb = get_theme_stylebox(s)) {
      Vec2 p = sb->get_minimum_size();
      pad = {std::max(pad.x, p.x), std::max(pad.y, p.y)};
    }
  return m + pad;
}

void Button::_draw(Canvas& canvas) {
  const Rect2 rect{Vec2(), get_size()};
  StyleBoxRef sb = get_current_stylebox();
  if (sb) sb->draw(canvas, rect);
  Rect2 inner = sb ? sb->content_rect(rect) : rect;
  FontRef f = get_theme_font();
  const int size = get_theme_font_size();
  double text_w = 0;
  TextLayout layout;
  if (f && !text_.empty()) {
    layout = f->layout(text_, size, TextLayoutOptions{});
    text_w = layout.size.x;
  }
  double icon_w = 0;
  Vec2 icon_size;
  if (icon_) {
    icon_size = icon_->get_size();
    if (expand_icon_) {
      // Scales the icon to the inner height and keeps its aspect: 16 x 16 in a height of 32
      // becomes 32 x 32. The inner max avoids a division by zero.
      double s = std::min(inner.size.y / std::max(1.0, icon_size.y), 1e9);
      icon_size = icon_size * s;
    }
    icon_w = icon_size.x + (text_.empty() ? 0 : get_theme_constant("h_separation"));
  }
  const double total = text_w + icon_w;
  // Icon and text are centred as one row: a total of 108 in a width of 200 starts 46 in. Wider
  // content gets a negative offset and sticks out on both sides.
  double x = inner.position.x + std::floor((inner.size.x - total) * 0.5);
  if (icon_) {
    Rect2 ir{x, inner.position.y + std::floor((inner.size.y - icon_size.y) * 0.5), icon_size.x, icon_size.y};
    canvas.draw_texture_rect(icon_.get(), ir, Rect2(), is_disabled() ? Color(1, 1, 1, 0.5f) : Color::white(), false);
    x += icon_w;
  }
  if (!layout.lines.empty()) {
    double y = inner.position.y + std::floor((inner.size.y - layout.size.y) * 0.5);
    canvas.draw_text(layout, {x, y}, get_current_font_color(), get_theme_constant("outline_size"),
                     get_theme_color("font_outline_color"));
  }
}

// ---- picture button ---------------------------------------------------------------------------

TextureButton::TextureButton(std::string name) : BaseButton(std::move(name)) {}

// The normal picture sets the minimum size, so this setter reports the change; assigning the
// public field directly does not.
void TextureButton::set_texture_normal(TextureRef t) {
  texture_normal = std::move(t);
  update_minimum_size();
}

Vec2 TextureButton::_get_minimum_size() const {
  if (ignore_texture_size || !texture_normal) return {};
  return texture_normal->get_size();
}

void TextureButton::_draw(Canvas& canvas) {
  TextureRef tex = texture_normal;
  Color tint = Color::white();
  switch (get_draw_mode()) {
    case DrawMode::DISABLED:
      if (texture_disabled) tex = texture_disabled;
      else tint = Color(0.6f, 0.6f, 0.6f, 0.8f);
      break;
    case DrawMode::PRESSED:
    case DrawMode::HOVER_PRESSED:
      // Darkening asks for is_held(), so a button that is merely toggled on and has no pressed
      // picture looks like a resting one.
      if (texture_pressed) tex = texture_pressed;
      else if (darken_while_held && is_held()) tint = Color::white().darkened(held_darkening);
      break;
    case DrawMode::HOVER:
      if (texture_hover) tex = texture_hover;
      break;
    case DrawMode::NORMAL:
      break;
  }
  if (!tex) return;
  Rect2 dst{Vec2(), get_size()};
  if (ignore_texture_size) {
    // Keep the picture's aspect, centred.
    Vec2 ts = tex->get_size();
    // The smaller ratio fits both ways: a 50 x 50 picture in 200 x 100 gets the scale 2 and is
    // drawn as 100 x 100 at (50, 0).
    double s = std::min(dst.size.x / std::max(1.0, ts.x), dst.size.y / std::max(1.0, ts.y));
    Vec2 d = ts * s;
    dst = {(dst.size - d) * 0.5, d};
  }
  TextureDrawOptions o;
  o.flip_h = flip_h;
  o.flip_v = flip_v;
  o.filter = texture_filter;
  canvas.draw_texture_rect_ex(tex.get(), dst, Rect2(), tint, o);
}

}  // namespace eng
