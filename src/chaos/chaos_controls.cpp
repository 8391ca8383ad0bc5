// Chaos director: what the player controls during a run besides the cards — battle speed, the
// camera's zoom steps, and the pause screen opened by the cancel action or the back request.
#include <algorithm>

#include "chaos/chaos_director.h"
#include "run/camera_rig.h"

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
}

bool ChaosDirector::_is_pause_eligible() const {
  // A choice pause does not prevent it: the pause screen opens over the cards.
  return !_pause_panel.visible && !_end_panel.visible && !_setup_ui.visible;
}

void ChaosDirector::_open_pause() {
  _pre_pause_time_scale = _time_scale();
  _set_time_scale(0.0);
  _pause_panel.visible = true;
  pause_changed.emit(true);
}

void ChaosDirector::_on_pause_continue() {
  _pause_panel.visible = false;
  // Opened over a choice pause, this is 0 again: the cards still wait.
  _set_time_scale(_pre_pause_time_scale);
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
