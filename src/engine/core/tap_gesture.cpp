/*
 * Turns left-button events into taps, double taps and long presses. on_input records the press and
 * judges the release, while update watches the clock in between; both must be given times from the
 * same clock.
 */
#include "engine/core/tap_gesture.h"

namespace eng {

int TapGesture::on_input(const InputEvent& ev, double now) {
  if (ev.is_mouse_motion()) {
    if (pressed_ && ev.position.distance_to(press_pos_) > slop) moved_ = true;
    return GESTURE_NONE;
  }
  if (!ev.is_mouse_button() || ev.button_index != MOUSE_BUTTON_LEFT) return GESTURE_NONE;
  if (ev.pressed) {
    pressed_ = true;
    moved_ = false;
    long_fired_ = false;
    press_pos_ = ev.position;
    press_time_ = now;
    double_pending_ = ev.double_click ||
                      (now - last_tap_time_ <= double_tap_seconds && ev.position.distance_to(last_tap_pos_) <= slop);
    return GESTURE_NONE;
  }
  if (!pressed_) return GESTURE_NONE;
  pressed_ = false;
  if (long_fired_) return GESTURE_NONE;  // the long press was the gesture
  if (moved_ || ev.position.distance_to(press_pos_) > slop) {
    double_pending_ = false;
    return GESTURE_NONE;
  }
  int out = GESTURE_TAP;
  if (double_pending_) {
    out |= GESTURE_DOUBLE_TAP;
    // Puts the last tap far in the past. Taps at 0, 0.2 and 0.4 s give a tap, a double tap and a
    // plain tap, unless the event itself is flagged as a double click.
    last_tap_time_ = -1e9;  // a third tap starts over
  } else {
    last_tap_time_ = now;
    last_tap_pos_ = ev.position;
  }
  double_pending_ = false;
  return out;
}

int TapGesture::update(double now) {
  if (!pressed_ || long_fired_ || moved_ || !long_press_enabled) return GESTURE_NONE;
  if (now - press_time_ + 1e-9 < long_press_seconds) return GESTURE_NONE;
  long_fired_ = true;
  return GESTURE_LONG_PRESS;
}

}  // namespace eng
