// Chaos director: what the player controls during a run besides the cards — battle speed, the
// camera's zoom steps, panning by mouse or finger, the pause screen opened by the cancel
// action or the back request, and the cancel key's way back from the set-up.
#include <algorithm>

#include "chaos/chaos_director.h"
#include "chaos/chaos_setup_screen.h"
#include "engine/ui/gui.h"
#include "engine/core/input.h"
#include "engine/core/scene_tree.h"
#include "run/camera_rig.h"
#include "ui/in_run/combat_hud.h"

void ChaosDirector::_on_hud_speed_changed(double factor) {
  const double* end = SPEEDS + SPEED_COUNT;
  const double* it = std::find(SPEEDS, end, factor);
  if (it == end) return;
  _speed_idx = static_cast<int>(it - SPEEDS);
  // Outside the fight the choice pause or the pause screen keeps time stopped; closing a choice
  // pause picks the new speed up.
  if (_running) _set_time_scale(factor);
}

void ChaosDirector::_on_hud_zoom_step_requested(int direction) {
  if (!_cam_rig) return;
  if (direction > 0)
    _cam_rig->zoom_in();
  else
    _cam_rig->zoom_out();
  _refresh_zoom_buttons();
}

void ChaosDirector::_refresh_zoom_buttons() {
  if (CombatHUD* hud = _combat_hud.get(); hud && _cam_rig)
    hud->set_zoom_buttons_state(_cam_rig->can_zoom_in(), _cam_rig->can_zoom_out());
}

bool ChaosDirector::_is_pause_eligible() const {
  // A choice pause does not prevent it: the pause screen opens over the cards.
  const ChaosSetupScreen* setup = _setup_ui.get();
  return !_pause_panel.visible && !_end_panel.visible && !(setup && setup->is_visible());
}

void ChaosDirector::_open_pause() {
  _pre_pause_time_scale = _time_scale();
  _set_time_scale(0.0);
  _pause_panel.visible = true;
  _sync_screens();
  pause_changed.emit(true);
}

void ChaosDirector::_on_pause_continue() {
  _pause_panel.visible = false;
  // Opened over a choice pause, this is 0 again: the cards still wait.
  _set_time_scale(_pre_pause_time_scale);
  _sync_screens();
  pause_changed.emit(false);
}

bool ChaosDirector::_on_cancel_or_back() {
  if (!is_visible_in_tree()) return false;
  if (_pause_panel.visible) {
    _on_pause_continue();
    return true;
  }
  if (!_is_pause_eligible()) return false;
  _open_pause();
  return true;
}

void ChaosDirector::_handle_pan_input(const eng::InputEvent& event) {
  if (!_running || !_cam_rig || !_cam_rig->can_pan()) {
    _pan_touch_index = -1;
    _pan_mouse_dragging = false;
    return;
  }
  eng::SceneTree* tree = get_tree();
  auto handled = [tree] {
    if (tree) tree->get_gui().set_input_as_handled();
  };
  if (event.is_touch()) {
    if (event.pressed && _pan_touch_index < 0)
      _pan_touch_index = event.finger;
    else if (!event.pressed && event.finger == _pan_touch_index)
      _pan_touch_index = -1;
    return;
  }
  if (event.is_touch_drag()) {
    if (event.finger != _pan_touch_index) return;
    _cam_rig->pan_by(event.relative);
    handled();
    return;
  }
  // The mouse copies the control layer makes of a touch would pan the camera a second time.
  if (event.from_touch) return;
  if (event.is_mouse_button() && event.button_index == eng::MOUSE_BUTTON_LEFT) {
    _pan_mouse_dragging = event.pressed;
    return;
  }
  if (event.is_mouse_motion() && _pan_mouse_dragging) {
    _cam_rig->pan_by(event.relative);
    handled();
  }
}

void ChaosDirector::_unhandled_input(const eng::InputEvent& event) {
  if (!is_visible_in_tree()) return;
  _handle_pan_input(event);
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
