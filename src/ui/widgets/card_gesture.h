// The pointer gestures of the selectable cards (roster cards, chip library cards): a tap is a
// left release within 16 px of its press, a double-click press makes that release an activation,
// and on phones a hold of 0.45 s of wall-clock time without straying 16 px is a long press,
// after which the release does nothing. Touches reach the cards as the left-button events the
// control layer makes from them, so the cards read only those and one tap acts once.
//
// CardGesture is the bare state machine (no controls, no clocks): tests drive it directly.
// CardGestureInput ties it to a control: it reads the control's events and runs the long-press
// timer on the tree's wall clock.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/math.h"

namespace eng {
class Control;
struct InputEvent;
}  // namespace eng

class CardGesture {
 public:
  static constexpr double TAP_DRAG_TOLERANCE = 16.0;
  static constexpr double LONG_PRESS_SEC = 0.45;

  enum class Release { NONE, TAP, DOUBLE };

  // A left press. Returns its number, which the long-press check names so that the timer of an
  // earlier press can never fire during a later one.
  uint64_t press(eng::Vec2 pos, bool double_click);
  // Where the held pointer is now.
  void motion(eng::Vec2 pos);
  // The left release: TAP or DOUBLE when it counts, NONE after a long press, past the drag
  // tolerance, or without a press.
  Release release(eng::Vec2 pos);
  // The pointer was taken away (a list started scrolling): the press is forgotten.
  void cancel();
  // The long-press wait of press `press_id` is over: true when the long press fires now (the
  // press is still held and within the tolerance, and nothing fired yet).
  bool long_press_due(uint64_t press_id);

  bool is_down() const { return down_; }
  bool long_press_fired() const { return long_fired_; }

  static bool within_tolerance(eng::Vec2 from, eng::Vec2 to) {
    return from.distance_to(to) <= TAP_DRAG_TOLERANCE;
  }

 private:
  eng::Vec2 press_pos_;
  eng::Vec2 pointer_pos_;
  bool down_ = false;
  bool double_click_ = false;
  bool long_fired_ = false;
  uint64_t press_id_ = 0;
};

// What a card should do after one input event.
enum class CardAction { NONE, TAP, DOUBLE, LONG_PRESS };

class CardGestureInput {
 public:
  // `on_long_press` runs when a long press fires (later, from the timer); the owner plays its
  // sound and emits its signal there. `long_press_enabled` is asked at each press (phones).
  CardGestureInput(eng::Control* owner, std::function<void()> on_long_press,
                   std::function<bool()> long_press_enabled);

  // Feeds one event the card received (positions local to it). Returns TAP or DOUBLE on a
  // counting release and marks the event handled; NONE otherwise.
  CardAction handle(const eng::InputEvent& event);
  void cancel() { gesture_.cancel(); }
  const CardGesture& gesture() const { return gesture_; }

 private:
  eng::Control* owner_;  // the gesture is a member of its owner and dies with it
  std::function<void()> on_long_press_;
  std::function<bool()> long_press_enabled_;
  CardGesture gesture_;
};
