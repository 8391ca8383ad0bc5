/*
 * Places and zooms the battle camera. The follow step either sets it on the arena centre plus the
 * pan offset or eases it towards the squad, while zoom changes update the base zoom and step and
 * then re-limit the pan. Camera and arena are looked up through handles on use and checked for
 * null, so the rig's own state can change without a camera.
 */
#include "run/camera_rig.h"

#include <algorithm>

#include "arena/arena.h"
#include "arena/display_scale.h"
#include "data/dev_flags.h"
#include "data/user_prefs.h"
#include "engine/core/camera.h"

CameraRig::CameraRig(eng::Camera2D* camera, Arena* arena, eng::Rng* rng)
    : _camera(camera), _arena(arena), _rng(rng) {
  if (!_rng) {
    _own_rng = std::make_unique<eng::Rng>();
    _rng = _own_rng.get();
  }
}

eng::Camera2D* CameraRig::_cam() const { return _camera.get(); }
Arena* CameraRig::_arena_ptr() const { return _arena.get(); }

bool CameraRig::_viewport_size(eng::Vec2& out) const {
  // A camera draws only once it is in a running tree; detached, it has no viewport.
  eng::Camera2D* cam = _cam();
  if (!cam || !cam->is_inside_tree()) return false;
  out = cam->get_viewport_size();
  return true;
}

void CameraRig::snap_to(eng::Vec2 p) {
  if (eng::Camera2D* cam = _cam()) cam->set_global_position(p);
}

void CameraRig::set_hud_bottom_inset(double px) { _hud_bottom_inset = std::max(0.0, px); }
void CameraRig::set_hud_left_inset(double px) { _hud_left_inset = std::max(0.0, px); }

eng::Vec2 CameraRig::position() const {
  eng::Camera2D* cam = _cam();
  return cam ? cam->get_global_position() : eng::Vec2{};
}

eng::Vec2 CameraRig::view_size() const {
  eng::Vec2 vp;
  if (!_viewport_size(vp)) return FALLBACK_VIEW;
  if (_base_zoom.x == 0.0) return vp;
  // A zero y would divide by zero: keep that axis undivided like the x case.
  return {vp.x / _base_zoom.x, _base_zoom.y == 0.0 ? vp.y : vp.y / _base_zoom.y};
}

void CameraRig::follow(double delta, bool active) {
  eng::Camera2D* cam = _cam();
  Arena* arena = _arena_ptr();
  if (!cam || !arena || !active) return;
  eng::Vec2 inset_shift{_hud_left_inset / 2.0, _hud_bottom_inset / 2.0};
  if (_static) {
    cam->set_global_position(Arena::ARENA_CENTER + inset_shift + _pan_offset);
    return;
  }
  eng::Vec2 target = arena->player_centroid() + inset_shift;
  eng::Vec2 view = view_size();
  const eng::Vec2 size = Arena::ARENA_SIZE;
  // Keeps the view inside the arena: a 1280 wide view on 1920 may centre from 640 to 1280. A view
  // as large as the arena takes the middle, which also keeps clamp's lower bound below its upper
  // one.
  auto fit = [](double t, double v, double s) {
    if (v >= s) return s / 2.0;
    return std::clamp(t, v / 2.0, s - v / 2.0);
  };
  target = {fit(target.x, view.x, size.x), fit(target.y, view.y, size.y)};
  // At 1/60 s this covers about 7% of the remaining way; from 0.25 s up it lands on the target
  // without overshooting.
  double t = std::clamp(CAMERA_LERP * delta, 0.0, 1.0);
  cam->set_global_position(cam->get_global_position().lerp(target, t));
}

void CameraRig::set_static(bool on, eng::Vec2 center) {
  _static = on;
  if (on) snap_to(center);
}

void CameraRig::set_zoom(eng::Vec2 zoom) {
  double correction = 1.0;
  eng::Vec2 vp;
  if (DevFlags::ARENA_VIEW_CORRECTION && DisplayScale::is_mobile() && _viewport_size(vp)) {
    // A 2400 x 1080 viewport gives 1.25, so at zoom 1 its width still shows 1920 world units.
    // Smaller viewports keep 1.
    correction = std::max(1.0, std::max(vp.x / REFERENCE_VIEW.x, vp.y / REFERENCE_VIEW.y));
  }
  _base_zoom = zoom * correction;
  // The stored step indexes MANUAL_ZOOM_STEPS, so it is brought into range before use.
  _manual_zoom_idx = std::clamp(UserPrefs::get_battle_zoom_idx(), 0, MANUAL_ZOOM_STEP_COUNT - 1);
  _pan_offset = {};
  _apply_zoom();
}

void CameraRig::_apply_zoom() {
  if (eng::Camera2D* cam = _cam()) cam->zoom = _base_zoom * manual_zoom_factor();
  _clamp_pan();
}

void CameraRig::_clamp_pan() {
  double m = manual_zoom_factor();
  if (m <= 1.0) {
    _pan_offset = {};
    return;
  }
  // Zooming by m hides 1 - 1/m of the base view, half on either side: at 1.2 a 1920 wide view may
  // pan 160 each way.
  eng::Vec2 half = view_size() * 0.5 * (1.0 - 1.0 / m);
  _pan_offset = {std::clamp(_pan_offset.x, -half.x, half.x),
                 std::clamp(_pan_offset.y, -half.y, half.y)};
}

void CameraRig::zoom_in() {
  _manual_zoom_idx = std::min(_manual_zoom_idx + 1, MANUAL_ZOOM_STEP_COUNT - 1);
  UserPrefs::set_battle_zoom_idx(_manual_zoom_idx);
  _apply_zoom();
}

void CameraRig::zoom_out() {
  _manual_zoom_idx = std::max(_manual_zoom_idx - 1, 0);
  UserPrefs::set_battle_zoom_idx(_manual_zoom_idx);
  _apply_zoom();
}

bool CameraRig::can_zoom_in() const { return _manual_zoom_idx < MANUAL_ZOOM_STEP_COUNT - 1; }
bool CameraRig::can_zoom_out() const { return _manual_zoom_idx > 0; }
bool CameraRig::can_pan() const { return _manual_zoom_idx > 0; }

void CameraRig::pan_by(eng::Vec2 screen_drag) {
  eng::Camera2D* cam = _cam();
  if (!can_pan() || !cam || cam->zoom.x == 0.0 || cam->zoom.y == 0.0) return;
  // Dividing by the zoom turns pixels into world units, and subtracting makes the arena move with
  // the drag: 140 px right at zoom 1.4 is 100 units left for the camera.
  _pan_offset -= eng::Vec2{screen_drag.x / cam->zoom.x, screen_drag.y / cam->zoom.y};
  _clamp_pan();
}
