// The battle camera over the 1920 x 1080 arena: held on the arena centre (static mode) or
// following the squad's centroid, at the theme's base zoom times the player's manual zoom step
// (remembered in the preferences), with panning while zoomed in and room kept for HUD insets.
// A plain object owned by the run controller; the camera is held by handle.
#pragma once
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/rng.h"

class Arena;
namespace eng {
class Camera2D;
}

// Build-time switch of the manual battle zoom (HUD zoom buttons and the one-time hint).
class BattleZoomConfig {
 public:
  static constexpr bool ENABLED = true;
};

class CameraRig {
 public:
  static constexpr double CAMERA_LERP = 4.0;
  static constexpr double MANUAL_ZOOM_STEPS[3] = {1.0, 1.2, 1.4};
  static constexpr int MANUAL_ZOOM_STEP_COUNT = 3;
  static constexpr eng::Vec2 REFERENCE_VIEW{1920.0, 1080.0};
  // What view_size answers when the camera has no viewport.
  static constexpr eng::Vec2 FALLBACK_VIEW{1024.0, 768.0};

  // Without a generator the rig makes its own, seeded from entropy.
  CameraRig(eng::Camera2D* camera, Arena* arena, eng::Rng* rng = nullptr);

  void snap_to(eng::Vec2 position);
  void set_hud_bottom_inset(double px);
  void set_hud_left_inset(double px);
  double get_hud_bottom_inset() const { return _hud_bottom_inset; }
  double get_hud_left_inset() const { return _hud_left_inset; }

  // One frame of movement; nothing when inactive.
  void follow(double delta, bool active);
  void set_static(bool on, eng::Vec2 center);
  bool is_static() const { return _static; }
  // New base zoom: resets the pan and re-reads the stored zoom step.
  void set_zoom(eng::Vec2 zoom);
  void zoom_in();
  void zoom_out();
  bool can_zoom_in() const;
  bool can_zoom_out() const;
  bool can_pan() const;
  void pan_by(eng::Vec2 screen_drag);

  // World size visible at the base zoom.
  eng::Vec2 view_size() const;
  // The camera's position, (0, 0) without a camera.
  eng::Vec2 position() const;

  eng::Vec2 base_zoom() const { return _base_zoom; }
  int manual_zoom_idx() const { return _manual_zoom_idx; }
  double manual_zoom_factor() const { return MANUAL_ZOOM_STEPS[_manual_zoom_idx]; }
  eng::Vec2 pan_offset() const { return _pan_offset; }
  eng::Rng& rng() { return *_rng; }

 private:
  eng::Camera2D* _cam() const;
  Arena* _arena_ptr() const;
  // The camera's visible viewport size, or false when it has none.
  bool _viewport_size(eng::Vec2& out) const;
  void _apply_zoom();
  void _clamp_pan();

  eng::Handle<eng::Camera2D> _camera;
  eng::Handle<Arena> _arena;
  eng::Rng* _rng = nullptr;
  std::unique_ptr<eng::Rng> _own_rng;
  double _hud_bottom_inset = 0.0;
  double _hud_left_inset = 0.0;
  bool _static = false;
  eng::Vec2 _base_zoom{1.0, 1.0};
  int _manual_zoom_idx = 0;
  eng::Vec2 _pan_offset;
};
