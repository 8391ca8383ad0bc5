/*
 * Builds input events of each kind, matches them against named actions and prints them for logs.
 * The action checks on InputEvent end in InputMap::event_is_action, which looks the name up in one
 * fixed table of keys and back-request flags. That lookup ignores whether a key went down or up;
 * is_action_pressed adds the press and repeat checks on top. The builders set the fields their
 * kind needs and leave the rest at the defaults of InputEvent.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace eng {
namespace {

struct Binding {
  std::vector<int> keys;
  // True when the phone's back request also triggers the action.
  bool back = false;
};

const std::map<std::string, Binding>& actions() {
  // Built on the first call and shared afterwards, so it does not depend on the order in which
  // global objects are initialised.
  static const std::map<std::string, Binding> a = {
      {"ui_cancel", {{KEY_ESCAPE}, true}},
      {"ui_accept", {{KEY_ENTER, KEY_KP_ENTER, KEY_SPACE}, false}},
  };
  return a;
}

}  // namespace

bool InputEvent::is_action(const std::string& action) const { return InputMap::event_is_action(*this, action); }
bool InputEvent::is_action_pressed(const std::string& action, bool allow_echo) const {
  // A back request has no release or repeat, so it counts as a press whatever its pressed flag
  // says.
  if (type == InputType::BACK) return is_action(action);
  // Releases never pass. A held key's repeats pass only when the caller sets allow_echo.
  if (!pressed || (echo && !allow_echo)) return false;
  return is_action(action);
}

InputEvent InputEvent::mouse_button(Vec2 pos, int button, bool pressed, bool double_click) {
  InputEvent e;
  e.type = InputType::MOUSE_BUTTON;
  e.position = e.global_position = pos;
  e.button_index = button;
  e.pressed = pressed;
  // Only a press can be a double click; the flag is dropped on the release.
  e.double_click = double_click && pressed;
  int bit = button == MOUSE_BUTTON_LEFT ? MOUSE_MASK_LEFT
            : button == MOUSE_BUTTON_RIGHT ? MOUSE_MASK_RIGHT
            : button == MOUSE_BUTTON_MIDDLE ? MOUSE_MASK_MIDDLE : 0;
  // Holds just this button's own bit, not other buttons that may be down: a right press gives 2,
  // its release 0. Wheel buttons have no bit and give 0.
  e.button_mask = pressed ? bit : 0;
  return e;
}
InputEvent InputEvent::mouse_motion(Vec2 pos, Vec2 relative, int button_mask) {
  InputEvent e;
  e.type = InputType::MOUSE_MOTION;
  e.position = e.global_position = pos;
  e.relative = relative;
  e.button_mask = button_mask;
  return e;
}
// from_touch stays false here: that flag marks mouse events standing for a touch, not the touch
// itself.
InputEvent InputEvent::touch(Vec2 pos, bool pressed, int finger, bool double_tap) {
  InputEvent e;
  e.type = InputType::TOUCH;
  e.position = e.global_position = pos;
  e.pressed = pressed;
  e.finger = finger;
  e.double_click = double_tap && pressed;
  return e;
}
InputEvent InputEvent::touch_drag(Vec2 pos, Vec2 relative, int finger) {
  InputEvent e;
  e.type = InputType::TOUCH_DRAG;
  e.position = e.global_position = pos;
  e.relative = relative;
  e.finger = finger;
  return e;
}
InputEvent InputEvent::key(int keycode, bool pressed, bool echo, int modifiers) {
  InputEvent e;
  e.type = InputType::KEY;
  e.keycode = keycode;
  e.pressed = pressed;
  e.echo = echo;
  e.modifiers = modifiers;
  return e;
}
InputEvent InputEvent::text_input(std::string text) {
  InputEvent e;
  e.type = InputType::TEXT;
  e.text = std::move(text);
  return e;
}
InputEvent InputEvent::back_request() {
  InputEvent e;
  e.type = InputType::BACK;
  // Set so that code testing the pressed flag directly also reacts to the request.
  e.pressed = true;
  return e;
}

bool InputMap::event_is_action(const InputEvent& ev, const std::string& action) {
  auto it = actions().find(action);
  // An unknown action name matches nothing and is not reported, so a misspelt name just gives
  // false.
  if (it == actions().end()) return false;
  const Binding& b = it->second;
  switch (ev.type) {
    case InputType::KEY:
      // Modifiers are not compared: Shift with Enter still matches ui_accept.
      return std::find(b.keys.begin(), b.keys.end(), ev.keycode) != b.keys.end();
    case InputType::BACK:
      return b.back;
    default:
      // Mouse, touch and typed text events never match an action.
      return false;
  }
}

std::string describe(const InputEvent& ev) {
  // The formatted kinds hold only numbers and short fixed words. Typed text can have any length,
  // so its case returns a string directly instead of going through this buffer.
  char buf[160];
  switch (ev.type) {
    case InputType::MOUSE_BUTTON:
      std::snprintf(buf, sizeof buf, "mouse %d %s (%.0f, %.0f)%s%s", ev.button_index, ev.pressed ? "down" : "up",
                    ev.global_position.x, ev.global_position.y, ev.double_click ? " double" : "",
                    ev.from_touch ? " from touch" : "");
      break;
    case InputType::MOUSE_MOTION:
      std::snprintf(buf, sizeof buf, "mouse motion (%.0f, %.0f)%s", ev.global_position.x, ev.global_position.y,
                    ev.from_touch ? " from touch" : "");
      break;
    case InputType::TOUCH:
      std::snprintf(buf, sizeof buf, "touch %s (%.0f, %.0f) #%d", ev.pressed ? "down" : "up", ev.global_position.x,
                    ev.global_position.y, ev.finger);
      break;
    case InputType::TOUCH_DRAG:
      std::snprintf(buf, sizeof buf, "touch drag (%.0f, %.0f) #%d", ev.global_position.x, ev.global_position.y,
                    ev.finger);
      break;
    case InputType::KEY:
      std::snprintf(buf, sizeof buf, "key %d %s%s", ev.keycode, ev.pressed ? "down" : "up", ev.echo ? " repeat" : "");
      break;
    case InputType::TEXT:
      return "text '" + ev.text + "'";
    case InputType::BACK:
      return "back request";
  }
  return buf;
}

}  // namespace eng
