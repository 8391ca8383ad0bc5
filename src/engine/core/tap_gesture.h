// Tap, double tap and long press from the left-button events a control receives (mouse, or the
// mouse events made from touches; raw touches are ignored so a tap counts once). A tap is a
// release within `slop` pixels of its press; a double tap is a second press soon after a tap
// (or one flagged as a double click); a long press is a press held `long_press_seconds` of wall
// clock without moving past the slop, after which the release reports nothing.
//
//   card->gui_input.connect([this](const eng::InputEvent& e) {
//     int g = tap_.on_input(e, get_tree()->get_wall_time());
//     if (g & eng::GESTURE_TAP) picked.emit(def_id);
//     if (g & eng::GESTURE_DOUBLE_TAP) activated.emit(def_id);
//   }, this);
//   // every frame: if (tap_.update(get_tree()->get_wall_time()) & eng::GESTURE_LONG_PRESS) ...
#pragma once
#include "engine/core/input.h"

namespace eng {

enum GestureFlags : int { GESTURE_NONE = 0, GESTURE_TAP = 1, GESTURE_DOUBLE_TAP = 2, GESTURE_LONG_PRESS = 4 };

class TapGesture {
 public:
  double slop = 16.0;
  double long_press_seconds = 0.45;
  bool long_press_enabled = true;
  double double_tap_seconds = 0.4;

  // Feeds one event (positions in any one coordinate space); returns the gestures it completed.
  int on_input(const InputEvent& ev, double wall_now);
  // Call each frame while pressed; GESTURE_LONG_PRESS once when held long enough.
  int update(double wall_now);
  bool is_pressed() const { return pressed_; }
  void cancel() { pressed_ = false; }

 private:
  bool pressed_ = false;
  bool moved_ = false;
  bool long_fired_ = false;
  bool double_pending_ = false;
  Vec2 press_pos_;
  double press_time_ = 0;
  double last_tap_time_ = -1e9;
  Vec2 last_tap_pos_;
};

}  // namespace eng
