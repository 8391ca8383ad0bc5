/*
 * Judges taps, double taps and long presses from the press point, the last held position and a
 * press number, while the caller keeps the time.
 */
#include "ui/widgets/card_gesture.h"

uint64_t CardGesture::press(eng::Vec2 pos, bool double_click) {
  press_pos_ = pos;
  pointer_pos_ = pos;
  down_ = true;
  double_click_ = double_click;
  long_fired_ = false;
  return ++press_id_;
}

void CardGesture::motion(eng::Vec2 pos) {
  if (down_) pointer_pos_ = pos;
}

CardGesture::Release CardGesture::release(eng::Vec2 pos) {
  if (!down_) return Release::NONE;
  down_ = false;
  pointer_pos_ = pos;
  if (long_fired_) return Release::NONE;
  if (!within_tolerance(press_pos_, pos)) return Release::NONE;
  return double_click_ ? Release::DOUBLE : Release::TAP;
}

void CardGesture::cancel() {
  down_ = false;
  double_click_ = false;
}

bool CardGesture::long_press_due(uint64_t press_id) {
  // A timer started by press 3 finds press_id_ at 4 once a new press has begun, and does nothing.
  if (press_id != press_id_ || !down_ || long_fired_) return false;
  if (!within_tolerance(press_pos_, pointer_pos_)) return false;
  long_fired_ = true;
  return true;
}
