// One battle as the player plays it, whatever the mode: the arena it is fought on, the camera
// rig over it, the HUD's speed and zoom buttons, the chosen battle speed, panning by the mouse or
// the first finger once the camera is zoomed in, and the holds that stop the clock while an
// overlay (the pause screen, the shop, an evolution pick, a boss entrance) is up. The main scene
// and chaos mode each keep one and plug their own rules in; neither repeats this loop.
//
// Owns nothing it is given: the arena and the HUD are children of the mode's scene, the rig
// belongs to the mode (or to the run controller). The clock it drives is the tree of its owner
// node (the current tree while the owner is not in one).
#pragma once
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class Arena;
class CameraRig;
class CombatHUD;
namespace eng {
class Node;
class SceneTree;
struct InputEvent;
}  // namespace eng

class BattleSession {
 public:
  // What a mode changes of the shared loop.
  struct Rules {
    // The speeds the HUD may choose; a factor not among them is ignored. Empty: any factor.
    std::vector<double> speed_steps;
    // A speed chosen while the battle is not live waits for apply_speed() instead of reaching
    // the clock at once (chaos: the choice pause and the set-up keep time where it is).
    bool speed_waits_until_live = false;
  };
  // The overlays that stop the clock. Each kind holds it at most once at a time.
  enum class Hold : int { PAUSE = 0, SHOP, EVOLUTION, BOSS_INTRO, COUNT };

  explicit BattleSession(eng::Node* owner);
  BattleSession(eng::Node* owner, Rules rules);
  BattleSession(const BattleSession&) = delete;
  BattleSession& operator=(const BattleSession&) = delete;

  // The arena and the rig the battle is played on (either may be null: nothing moves then).
  void attach(Arena* arena, CameraRig* rig);
  // The HUD's speed and zoom buttons drive this session from now on; the connections go with
  // the owner.
  void link_hud(CombatHUD* hud);
  Arena* arena() const { return _arena; }
  CameraRig* camera_rig() const { return _rig; }
  CombatHUD* hud() const;

  // ---- The fight ----
  // Live: the battle is being fought (pans follow the pointer; with speed_waits_until_live a
  // chosen speed reaches the clock). Leaving it ends a pan in progress.
  void set_live(bool live);
  bool is_live() const { return _live; }
  // What a mode's start shares: this session's holds released (each as eng::time_holds
  // releases), no pan in progress, not live.
  void reset();

  // ---- Speed and the clock ----
  // A speed from the HUD (or a caller acting as it): stored when allowed by the steps, and put
  // on the clock unless it has to wait. False when the factor is not one of the steps.
  bool on_hud_speed(double factor);
  // Stores a speed without touching the clock; false when it is not one of the steps.
  bool choose_speed(double factor);
  double speed() const { return _speed; }
  // Index of the chosen speed among the steps; -1 without steps or when it is none of them.
  int speed_step() const;
  // The clock to the chosen speed.
  void apply_speed();
  void set_time_scale(double scale);
  // 1.0 without a tree.
  double time_scale() const;

  // ---- Holds ----
  // Takes the hold of `kind` unless it is held already (eng::time_holds: holds nest, and the
  // clock comes back when the last one goes, to the value the first one found).
  void hold(Hold kind);
  // True when it was held.
  bool release(Hold kind);
  bool is_held(Hold kind) const;
  // Forgets every hold on the tree's clock, leaving the scale as it is (the caller sets it).
  void release_all_holds();

  // ---- Zoom ----
  // +1 a step in, anything else a step out; the HUD's buttons follow.
  void zoom_step(int direction);
  void refresh_zoom_buttons();

  // ---- Panning ----
  // An unhandled event: a drag of the first finger or of the held left mouse button pans the
  // camera while the battle is live and the rig can pan, and the event is then handled.
  void handle_pan_input(const eng::InputEvent& event);
  void forget_pan();
  int pan_touch_index() const { return _pan_touch_index; }
  bool is_mouse_panning() const { return _pan_mouse_dragging; }

 private:
  eng::SceneTree* _tree() const;
  bool _pan_allowed() const;

  eng::Node* _owner;
  Rules _rules;
  Arena* _arena = nullptr;
  CameraRig* _rig = nullptr;
  eng::Handle<CombatHUD> _hud;
  bool _live = false;
  double _speed = 1.0;
  std::array<int, static_cast<size_t>(Hold::COUNT)> _holds{};  // tokens, 0: not held
  int _pan_touch_index = -1;
  bool _pan_mouse_dragging = false;
};
