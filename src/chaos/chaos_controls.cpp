// Chaos director: the pause screen opened by the cancel action or the back request, and the
// cancel key's way back from the set-up. Speed, zoom and panning are the battle session's.
#include "chaos/chaos_director.h"
#include "chaos/chaos_setup_screen.h"
#include "engine/ui/gui.h"
#include "engine/core/input.h"
#include "engine/core/scene_tree.h"

bool ChaosDirector::_is_pause_eligible() const {
  // A choice pause does not prevent it: the pause screen opens over the cards.
  const ChaosSetupScreen* setup = _setup_ui.get();
  return !_screens.pause_panel.visible && !_screens.end_panel.visible && !(setup && setup->is_visible());
}

void ChaosDirector::_open_pause() {
  _session.hold(BattleSession::Hold::PAUSE);
  _screens.pause_panel.visible = true;
  _sync_screens();
  pause_changed.emit(true);
}

void ChaosDirector::_on_pause_continue() {
  _screens.pause_panel.visible = false;
  // Opened over a choice pause, the clock stays at 0: the cards still wait.
  _session.release(BattleSession::Hold::PAUSE);
  _sync_screens();
  pause_changed.emit(false);
}

bool ChaosDirector::_on_cancel_or_back() {
  if (!is_visible_in_tree()) return false;
  if (_screens.pause_panel.visible) {
    _on_pause_continue();
    return true;
  }
  if (!_is_pause_eligible()) return false;
  _open_pause();
  return true;
}

void ChaosDirector::_unhandled_input(const eng::InputEvent& event) {
  if (!is_visible_in_tree()) return;
  _session.handle_pan_input(event);
  eng::SceneTree* tree = get_tree();
  if (tree && tree->get_gui().is_input_handled()) return;
  // The cancel action holds Escape and the phone's back request alike.
  const bool cancel = event.is_action_pressed("ui_cancel") || event.type == eng::InputType::BACK;
  if (!cancel) return;
  bool taken = _on_cancel_or_back();
  // The cancel key on the set-up goes back as the set-up's own buttons do; the phone's back
  // request does nothing there.
  ChaosSetupScreen* setup = _setup_ui.get();
  if (!taken && event.type != eng::InputType::BACK && setup && setup->is_visible_in_tree())
    taken = setup->close_open_drawer() || setup->press_back();
  if (taken && tree) tree->get_gui().set_input_as_handled();
}
