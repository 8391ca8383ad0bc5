// CardGestureInput: a card's events into the gesture machine, the long press on the tree's
// wall clock (it runs while the game is paused and ignores the time scale).
#include "engine/ui/control.h"
#include "engine/core/input.h"
#include "engine/core/scene_tree.h"
#include "ui/widgets/card_gesture.h"

CardGestureInput::CardGestureInput(eng::Control* owner, std::function<void()> on_long_press,
                                   std::function<bool()> long_press_enabled)
    : owner_(owner), on_long_press_(std::move(on_long_press)), long_press_enabled_(std::move(long_press_enabled)) {}

CardAction CardGestureInput::handle(const eng::InputEvent& ev) {
  // Canvas positions: the distance rule is about the finger, not the card's own frame.
  if (ev.is_mouse_motion()) {
    gesture_.motion(ev.global_position);
    return CardAction::NONE;
  }
  if (!ev.is_mouse_button() || ev.button_index != eng::MOUSE_BUTTON_LEFT) return CardAction::NONE;
  if (ev.pressed) {
    uint64_t id = gesture_.press(ev.global_position, ev.double_click);
    eng::SceneTree* tree = owner_->get_tree();
    if (tree && long_press_enabled_ && long_press_enabled_()) {
      auto timer = tree->create_timer(CardGesture::LONG_PRESS_SEC, false, /*ignore_time_scale=*/true);
      // Tied to the owner: a card freed meanwhile never hears the timer.
      timer->timeout.connect(
          [this, id] {
            if (gesture_.long_press_due(id) && on_long_press_) on_long_press_();
          },
          owner_);
    }
    return CardAction::NONE;
  }
  switch (gesture_.release(ev.global_position)) {
    case CardGesture::Release::TAP:
      owner_->accept_event();
      return CardAction::TAP;
    case CardGesture::Release::DOUBLE:
      owner_->accept_event();
      return CardAction::DOUBLE;
    case CardGesture::Release::NONE:
      break;
  }
  return CardAction::NONE;
}
