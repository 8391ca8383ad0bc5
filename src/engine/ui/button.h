// Buttons. BaseButton holds the behaviour: a left press inside arms it (button_down), the
// release inside fires `pressed` (and, in toggle mode, flips is_pressed and fires `toggled`),
// button_up follows every release; a disabled button ignores the pointer but still
// stops it. A drag that a scroll container takes away cancels the press. Presses come from the
// mouse or from the mouse events made from touches, so a tap presses once.
//   Button         text (and an optional icon) on the style box of its state: "normal",
//                  "hover", "pressed", "hover_pressed", "disabled"; font colours
//                  "font_color", "font_hover_color", "font_pressed_color",
//                  "font_hover_pressed_color", "font_disabled_color"
//   TextureButton  pictures per state (normal, pressed, hover, disabled), flips, and darkens
//                  while held when no pressed picture is given
//   ButtonGroup    toggle buttons of which one at a time is pressed
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/render/texture.h"

namespace eng {

class BaseButton;

class ButtonGroup : public std::enable_shared_from_this<ButtonGroup> {
 public:
  BaseButton* get_pressed_button() const;
  std::vector<BaseButton*> get_buttons() const;
  bool allow_unpress = false;
  Signal<BaseButton*> pressed;

 private:
  friend class BaseButton;
  std::vector<Handle<BaseButton>> buttons_;
};
using ButtonGroupRef = std::shared_ptr<ButtonGroup>;

enum class DrawMode { NORMAL, PRESSED, HOVER, DISABLED, HOVER_PRESSED };

class BaseButton : public Control {
 public:
  explicit BaseButton(std::string name = {});
  ~BaseButton() override;

  void set_disabled(bool on);
  bool is_disabled() const { return disabled_; }
  void set_toggle_mode(bool on) { toggle_mode_ = on; }
  // Toggle state; setting it fires `toggled` (not `pressed`) when it changes.
  void set_pressed(bool on);
  // Sets the state without any signal.
  void set_pressed_no_signal(bool on);
  bool is_pressed() const { return toggled_on_; }
  void set_button_group(ButtonGroupRef group);
  // Fires on the press instead of on the release.
  bool action_on_press = false;

  // Held down by the pointer right now.
  bool is_held() const { return held_; }
  // Presses it as a click would (a key standing for the button), only while it is shown and
  // enabled; false when it was not pressed.
  bool activate();
  DrawMode get_draw_mode() const;

  Signal<> pressed;
  Signal<> button_down;
  Signal<> button_up;
  Signal<bool> toggled;

  void _gui_input(const InputEvent& ev) override;
  void _pointer_cancelled() override;
  void _on_mouse_entered() override {}
  void _on_mouse_exited() override {}
  const char* get_class() const override { return "BaseButton"; }

 protected:
  virtual void _pressed() {}
  virtual void _toggled(bool) {}

 private:
  void fire();
  bool disabled_ = false;
  bool toggle_mode_ = false;
  bool toggled_on_ = false;
  bool held_ = false;
  ButtonGroupRef group_;
};

class Button : public BaseButton {
 public:
  explicit Button(std::string name = {}, std::string text = {});

  void set_text(const std::string& text);
  const std::string& get_text() const { return text_; }
  void set_icon(TextureRef icon);
  void set_expand_icon(bool on);

  // The style box of the current state.
  StyleBoxRef get_current_stylebox() const;
  Color get_current_font_color() const;

  Vec2 _get_minimum_size() const override;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "Button"; }
  const char* get_class() const override { return "Button"; }

 private:
  std::string text_;
  TextureRef icon_;
  bool expand_icon_ = false;
};

class TextureButton : public BaseButton {
 public:
  explicit TextureButton(std::string name = {});

  TextureRef texture_normal, texture_pressed, texture_hover, texture_disabled;
  void set_texture_normal(TextureRef t);
  bool flip_h = false;
  bool flip_v = false;
  // Without a pressed picture, the normal one darkens by this while held.
  bool darken_while_held = true;
  float held_darkening = 0.25f;
  // Stretch the picture over the whole rectangle (keeping its aspect) instead of using its size.
  bool ignore_texture_size = false;
  TextureFilter texture_filter = TextureFilter::INHERIT;

  Vec2 _get_minimum_size() const override;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "TextureButton"; }
  const char* get_class() const override { return "TextureButton"; }
};

}  // namespace eng
