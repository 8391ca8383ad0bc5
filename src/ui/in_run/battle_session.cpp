// The shared battle loop: speed, holds, zoom and panning for every mode (battle_session.h).
#include "ui/in_run/battle_session.h"

#include <algorithm>
#include <utility>

#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "engine/ui/gui.h"
#include "run/camera_rig.h"
#include "ui/in_run/combat_hud.h"

BattleSession::BattleSession(eng::Node* owner) : _owner(owner) {}
BattleSession::BattleSession(eng::Node* owner, Rules rules) : _owner(owner), _rules(std::move(rules)) {}

// Both pointers are plain and not watched, so a mode must attach again, with null if need be,
// before the rig is destroyed: zooming and panning call through it.
void BattleSession::attach(Arena* arena, CameraRig* rig) {
  _arena = arena;
  _rig = rig;
}

void BattleSession::link_hud(CombatHUD* hud) {
  _hud = hud;
  if (!hud) return;
  hud->speed_changed.connect([this](double f) { on_hud_speed(f); }, _owner, "_on_speed_changed");
  hud->zoom_step_requested.connect([this](int d) { zoom_step(d); }, _owner, "_on_zoom_step_requested");
}

CombatHUD* BattleSession::hud() const { return _hud.get(); }

// Looked up on each call instead of stored, so the session follows its owner into or out of a
// tree.
eng::SceneTree* BattleSession::_tree() const {
  eng::SceneTree* tree = _owner ? _owner->get_tree() : nullptr;
  return tree ? tree : eng::SceneTree::current();
}

// ---------------------------------------------------------------- the fight

void BattleSession::set_live(bool live) {
  _live = live;
  if (!live) forget_pan();
}

void BattleSession::reset() {
  // Releasing a kind that is not held does nothing, so the loop needs no test.
  for (size_t i = 0; i < _holds.size(); ++i) release(static_cast<Hold>(i));
  set_live(false);
}

// ---------------------------------------------------------------- speed and the clock

bool BattleSession::choose_speed(double factor) {
  // The match is exact: with steps 1, 2 and 4, a factor of 1.5 is refused and the earlier speed
  // stays.
  if (!_rules.speed_steps.empty() &&
      std::find(_rules.speed_steps.begin(), _rules.speed_steps.end(), factor) == _rules.speed_steps.end())
    return false;
  _speed = factor;
  return true;
}

bool BattleSession::on_hud_speed(double factor) {
  if (!choose_speed(factor)) return false;
  // True is returned even when the clock has to wait: speed() already gives the new factor while
  // time_scale() is still the old one.
  if (_live || !_rules.speed_waits_until_live) apply_speed();
  return true;
}

int BattleSession::speed_step() const {
  const auto& steps = _rules.speed_steps;
  const auto it = std::find(steps.begin(), steps.end(), _speed);
  return it == steps.end() ? -1 : static_cast<int>(it - steps.begin());
}

void BattleSession::apply_speed() { set_time_scale(_speed); }

void BattleSession::set_time_scale(double scale) {
  if (eng::SceneTree* tree = _tree()) tree->time_scale = scale;
}

double BattleSession::time_scale() const {
  const eng::SceneTree* tree = _tree();
  return tree ? tree->time_scale : 1.0;
}

// ---------------------------------------------------------------- holds

void BattleSession::hold(Hold kind) {
  int& token = _holds[static_cast<size_t>(kind)];
  eng::SceneTree* tree = _tree();
  // A second hold of the same kind must not overwrite the token, or the first could no longer be
  // released. Without a tree nothing is taken and the token stays 0.
  if (token != 0 || !tree) return;
  token = eng::time_holds::hold(*tree);
}

bool BattleSession::release(Hold kind) {
  int& token = _holds[static_cast<size_t>(kind)];
  if (token == 0) return false;
  const int held = token;
  // Cleared before the tree is looked up, so the kind can be held again even if there is no tree
  // to release it on.
  token = 0;
  eng::SceneTree* tree = _tree();
  return tree && eng::time_holds::release(*tree, held);
}

bool BattleSession::is_held(Hold kind) const {
  const int token = _holds[static_cast<size_t>(kind)];
  const eng::SceneTree* tree = _tree();
  // The token alone is not proof: a clear of the tree's holds made elsewhere leaves it nonzero
  // here.
  return token != 0 && tree && eng::time_holds::is_held(*tree, token);
}

void BattleSession::release_all_holds() {
  if (eng::SceneTree* tree = _tree()) eng::time_holds::clear(*tree);
  // The tokens go with the holds, so a later release() does not hand in a stale one.
  _holds.fill(0);
}

// ---------------------------------------------------------------- zoom

void BattleSession::zoom_step(int direction) {
  if (_rig) {
    if (direction > 0)
      _rig->zoom_in();
    else
      _rig->zoom_out();
  }
  // Runs without a rig too, which turns both buttons off.
  refresh_zoom_buttons();
}

void BattleSession::refresh_zoom_buttons() {
  if (CombatHUD* hud = _hud.get()) hud->set_zoom_buttons_state(_rig && _rig->can_zoom_in(), _rig && _rig->can_zoom_out());
}

// ---------------------------------------------------------------- panning

void BattleSession::forget_pan() {
  _pan_touch_index = -1;
  _pan_mouse_dragging = false;
}

bool BattleSession::_pan_allowed() const { return _live && _rig && _rig->can_pan(); }

void BattleSession::handle_pan_input(const eng::InputEvent& event) {
  if (!_pan_allowed()) {
    // Dropping the pan here means a finger or button still down when panning becomes possible
    // again does nothing until it is pressed anew.
    forget_pan();
    return;
  }
  eng::SceneTree* tree = _tree();
  auto pan = [&] {
    _rig->pan_by(event.relative);
    if (tree) tree->get_gui().set_input_as_handled();
  };
  // With finger 0 panning, finger 1 is ignored. When finger 0 lifts, finger 1 does not take over;
  // the next finger pressed does.
  switch (event.type) {
    case eng::InputType::TOUCH:
      // Only the first finger down pans; the others are left to the screens.
      if (event.pressed && _pan_touch_index < 0)
        _pan_touch_index = event.finger;
      else if (!event.pressed && event.finger == _pan_touch_index)
        _pan_touch_index = -1;
      break;
    case eng::InputType::TOUCH_DRAG:
      if (event.finger == _pan_touch_index) pan();
      break;
    case eng::InputType::MOUSE_BUTTON:
      // A touch's mouse copy is the touch itself, already followed above: it would pan twice.
      if (event.from_touch || event.button_index != eng::MOUSE_BUTTON_LEFT) break;
      // Press and release both pass here, so letting go of the left button ends the drag.
      _pan_mouse_dragging = event.pressed;
      break;
    case eng::InputType::MOUSE_MOTION:
      if (_pan_mouse_dragging && !event.from_touch) pan();
      break;
    default:
      break;
  }
}
