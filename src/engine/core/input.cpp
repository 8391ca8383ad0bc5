#include "engine/core/input.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace eng {
namespace {

struct Binding {
  std::vector<int> keys;
  std::vector<int> buttons;
  bool back = false;
};

std::map<std::string, Binding>& actions() {
  static std::map<std::string, Binding> a;
  static bool init = false;
  if (!init) {
    init = true;
    a["ui_cancel"] = {{KEY_ESCAPE}, {}, true};
    a["ui_accept"] = {{KEY_ENTER, KEY_KP_ENTER, KEY_SPACE}, {}, false};
  }
  return a;
}

}  // namespace

bool InputEvent::is_action(const std::string& action) const { return InputMap::event_is_action(*this, action); }
bool InputEvent::is_action_pressed(const std::string& action, bool allow_echo) const {
  if (type == InputType::BACK) return is_action(action);
  if (!pressed || (echo && !allow_echo)) return false;
  return is_action(action);
}
bool InputEvent::is_action_released(const std::string& action) const {
  return type != InputType::BACK && !pressed && is_action(action);
}

InputEvent InputEvent::mouse_button(Vec2 pos, int button, bool pressed, bool double_click) {
  InputEvent e;
  e.type = InputType::MOUSE_BUTTON;
  e.position = e.global_position = pos;
  e.button_index = button;
  e.pressed = pressed;
  e.double_click = double_click && pressed;
  int bit = button == MOUSE_BUTTON_LEFT ? MOUSE_MASK_LEFT
            : button == MOUSE_BUTTON_RIGHT ? MOUSE_MASK_RIGHT
            : button == MOUSE_BUTTON_MIDDLE ? MOUSE_MASK_MIDDLE : 0;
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
  e.pressed = true;
  return e;
}

void InputMap::add_action(const std::string& action) { actions()[action]; }
bool InputMap::has_action(const std::string& action) { return actions().count(action) != 0; }
void InputMap::erase_action(const std::string& action) { actions().erase(action); }
void InputMap::action_add_key(const std::string& action, int keycode) { actions()[action].keys.push_back(keycode); }
void InputMap::action_add_mouse_button(const std::string& action, int button) {
  actions()[action].buttons.push_back(button);
}
void InputMap::action_add_back_request(const std::string& action) { actions()[action].back = true; }

bool InputMap::event_is_action(const InputEvent& ev, const std::string& action) {
  auto it = actions().find(action);
  if (it == actions().end()) return false;
  const Binding& b = it->second;
  switch (ev.type) {
    case InputType::KEY:
      return std::find(b.keys.begin(), b.keys.end(), ev.keycode) != b.keys.end();
    case InputType::MOUSE_BUTTON:
      return std::find(b.buttons.begin(), b.buttons.end(), ev.button_index) != b.buttons.end();
    case InputType::BACK:
      return b.back;
    default:
      return false;
  }
}

void InputMap::reset() {
  actions().clear();
  actions()["ui_cancel"] = {{KEY_ESCAPE}, {}, true};
  actions()["ui_accept"] = {{KEY_ENTER, KEY_KP_ENTER, KEY_SPACE}, {}, false};
}

const char* input_type_name(InputType type) {
  switch (type) {
    case InputType::MOUSE_BUTTON: return "mouse button";
    case InputType::MOUSE_MOTION: return "mouse motion";
    case InputType::TOUCH: return "touch";
    case InputType::TOUCH_DRAG: return "touch drag";
    case InputType::KEY: return "key";
    case InputType::TEXT: return "text";
    case InputType::BACK: return "back";
  }
  return "?";
}

std::string describe(const InputEvent& ev) {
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
