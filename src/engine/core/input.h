// Input events. One event type carries every kind the game reacts to: mouse buttons (left,
// right, middle and the wheel as buttons 4 to 7, with a double-click flag), mouse motion,
// touches (down / up with a finger index) and touch drags, keys (pressed or released, with a
// repeat flag), typed text, and the phone's back request. Positions are logical canvas pixels
// (see Viewport); inside Control::gui_input they are local to the control that receives them.
//
// A mouse event that stands for a touch carries `from_touch`: the control layer makes those
// itself from every touch (one press per finger-0 touch), so code that wants one reaction per
// tap ignores either the touches or the flagged mouse events, never both.
//
// Everything reaches the game through SceneTree::push_input: the window backend, the headless
// drivers and tests alike (see ui_testing.h for synthetic gestures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class InputType { MOUSE_BUTTON, MOUSE_MOTION, TOUCH, TOUCH_DRAG, KEY, TEXT, BACK };

enum MouseButton : int {
  MOUSE_BUTTON_NONE = 0,
  MOUSE_BUTTON_LEFT = 1,
  MOUSE_BUTTON_RIGHT = 2,
  MOUSE_BUTTON_MIDDLE = 3,
  MOUSE_BUTTON_WHEEL_UP = 4,
  MOUSE_BUTTON_WHEEL_DOWN = 5,
  MOUSE_BUTTON_WHEEL_LEFT = 6,
  MOUSE_BUTTON_WHEEL_RIGHT = 7,
};
// Bits of InputEvent::button_mask.
enum MouseButtonMask : int { MOUSE_MASK_LEFT = 1, MOUSE_MASK_RIGHT = 2, MOUSE_MASK_MIDDLE = 4 };

// Key codes: printable keys are their lower-case ASCII code ('a', '1', ' '); the rest below.
enum Key : int {
  KEY_NONE = 0,
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_ESCAPE = 27,
  KEY_SPACE = 32,
  KEY_DELETE = 127,
  KEY_LEFT = 0x1000,
  KEY_RIGHT,
  KEY_UP,
  KEY_DOWN,
  KEY_HOME,
  KEY_END,
  KEY_PAGEUP,
  KEY_PAGEDOWN,
  KEY_KP_ENTER,
  KEY_SHIFT,
  KEY_CTRL,
  KEY_ALT,
  KEY_F1 = 0x1100,  // F1 .. F12 follow
  KEY_F11 = KEY_F1 + 10,
};
enum KeyModifier : int { KEY_MOD_SHIFT = 1, KEY_MOD_CTRL = 2, KEY_MOD_ALT = 4 };

struct InputEvent {
  InputType type = InputType::MOUSE_MOTION;
  Vec2 position;         // local to the receiving control inside gui_input, else canvas
  Vec2 global_position;  // canvas position, always
  Vec2 relative;         // motion and drags: movement since the last event
  int button_index = MOUSE_BUTTON_NONE;
  int button_mask = 0;   // buttons held (motion) or held after this event (buttons)
  bool pressed = false;  // buttons, touches and keys
  bool double_click = false;
  double factor = 1.0;   // wheel: how many notches
  int finger = 0;        // touches and drags
  bool from_touch = false;
  int keycode = KEY_NONE;
  int modifiers = 0;
  bool echo = false;     // a key repeat
  std::string text;      // TEXT

  bool is_mouse_button() const { return type == InputType::MOUSE_BUTTON; }
  bool is_mouse_motion() const { return type == InputType::MOUSE_MOTION; }
  bool is_touch() const { return type == InputType::TOUCH; }
  bool is_touch_drag() const { return type == InputType::TOUCH_DRAG; }
  bool is_key() const { return type == InputType::KEY; }
  bool is_wheel() const {
    return type == InputType::MOUSE_BUTTON && button_index >= MOUSE_BUTTON_WHEEL_UP &&
           button_index <= MOUSE_BUTTON_WHEEL_RIGHT;
  }
  // Mouse, touch or drag: routed to controls by position.
  bool is_pointer() const {
    return type == InputType::MOUSE_BUTTON || type == InputType::MOUSE_MOTION || type == InputType::TOUCH ||
           type == InputType::TOUCH_DRAG;
  }
  // A left press / release (mouse or synthesised from a touch).
  bool is_left_press() const { return is_mouse_button() && button_index == MOUSE_BUTTON_LEFT && pressed; }
  bool is_left_release() const { return is_mouse_button() && button_index == MOUSE_BUTTON_LEFT && !pressed; }
  // A key press that is not a repeat.
  bool is_key_press(int key) const { return is_key() && pressed && !echo && keycode == key; }

  // Actions of the InputMap ("ui_cancel", "ui_accept", ...). Repeats never count as presses.
  bool is_action(const std::string& action) const;
  bool is_action_pressed(const std::string& action, bool allow_echo = false) const;

  // Builders (tests, backends).
  static InputEvent mouse_button(Vec2 pos, int button, bool pressed, bool double_click = false);
  static InputEvent mouse_motion(Vec2 pos, Vec2 relative, int button_mask = 0);
  static InputEvent touch(Vec2 pos, bool pressed, int finger = 0, bool double_tap = false);
  static InputEvent touch_drag(Vec2 pos, Vec2 relative, int finger = 0);
  static InputEvent key(int keycode, bool pressed = true, bool echo = false, int modifiers = 0);
  static InputEvent text_input(std::string text);
  static InputEvent back_request();
};

// Named actions bound to keys and the back request: "ui_cancel" = Escape and the back request,
// "ui_accept" = Enter, keypad Enter and Space.
class InputMap {
 public:
  static bool event_is_action(const InputEvent& ev, const std::string& action);
};

// A short readable form ("touch down (10, 20) #0") for logs and test failures.
std::string describe(const InputEvent& ev);

}  // namespace eng
