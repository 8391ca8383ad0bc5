// HudPreview: a real run controller bound to an arena plays an endless run, with the battle HUD
// over it; an option opens one of the in-run overlays over the battle (time stopped, as the
// game does it). For looking at the screens and for their reference screenshots.
//
//   --scene=HudPreview -- [--overlay=boss|evo_pick|evo_toast|unlock|pause|demo_end]
//                         [--ui-scale=1.4] [--shot=PATH] [--texts=PATH] [--seconds=N] [--help]
//
// --ui-scale above 1 also gives the canvas a phone's aspect (19.5:9). --shot writes the frame,
// downscaled to at most 960 pixels wide, once the battle has settled (and an overlay has
// finished its typing), then quits; --seconds quits after that many wall-clock seconds.
//
// The scene plays in run slot 4 and reads the meta record, but it leaves the player's meta
// file, run slots, preferences and settings exactly as it found them: their bytes are taken at
// start and put back when the scene ends (files it created are removed).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devsupport/user_folder_guards.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "ui/in_run/battle_session.h"

class Arena;
class GameManager;
class CombatHUD;
class BossIntroPanel;
class EvoPickPanel;
class EvoAppliedToast;
class UnlockToast;
class PausePanel;
class DemoEndScreen;

namespace eng {
class Camera2D;
class CanvasLayer;
class Control;
struct Image;
}  // namespace eng

class HudPreview : public eng::Node {
 public:
  static constexpr const char* TAG = "[HudPreview]";
  static constexpr int SLOT_INDEX = 4;
  static constexpr double PHONE_ASPECT = 19.5 / 9.0;
  static constexpr double MAX_SHOT_WIDTH = 960.0;
  static inline const std::vector<std::string> OVERLAYS = {"boss", "evo_pick", "evo_toast", "unlock", "pause",
                                                           "demo_end"};

  struct Options {
    std::string overlay;       // "" for the HUD alone
    double ui_scale = 1.0;
    std::string shot_path;     // "" for none
    std::string texts_path;  // the visible texts, written with the shot; "" for none
    double seconds = -1.0;     // wall-clock seconds before quitting; < 0 = never (without --shot)
    double battle_seconds = 7.0;  // wall-clock seconds of battle before an overlay or the shot
    uint64_t seed = 20260611;
    bool help = false;  // print the usage and do nothing else
  };
  // The text --help prints.
  static std::string usage();
  // Options from the user arguments; nullopt and a message for a bad one.
  static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);

  HudPreview();  // options from the command line
  explicit HudPreview(const Options& options);
  ~HudPreview() override;

  // Wall-clock seconds after start at which the shot is taken.
  double shot_time() const;
  // The frame as the tree draws it now, downscaled to at most MAX_SHOT_WIDTH.
  static std::optional<eng::Image> capture(eng::SceneTree& tree);
  // The canvas size the options ask for.
  static double canvas_width(double ui_scale);

  const Options& options() const { return _opt; }
  GameManager* gm() const;
  CombatHUD* hud() const;
  eng::Control* overlay_control() const;
  bool overlay_opened() const { return _overlay_opened; }
  bool files_restored() const { return _keeper.restored(); }

  void _ready() override;
  void _process(double delta) override;
  void _exit_tree() override;
  const char* get_class() const override { return "HudPreview"; }

 private:
  void _build_world();
  void _build_screens();
  void _start_run();
  // A fresh run from START_WAVE with the preview's squad.
  void _begin_run();
  void _open_overlay();
  void _close_overlay();
  void _finish(int code);
  double _wall() const;

  Options _opt;
  bool _options_ok = true;
  std::string _options_error;
  PlayerFilesKeeper _keeper{"HudPreview", "meta, run slots and preferences"};
  bool _started = false;
  bool _overlay_opened = false;
  bool _shot_done = false;
  double _start_wall = 0.0;
  double _pre_overlay_time_scale = 1.0;

  BattleSession _battle{this};  // the HUD's speed and zoom, as a run's
  eng::Handle<Arena> _arena;
  eng::Handle<GameManager> _gm;
  eng::Handle<eng::Camera2D> _camera;
  eng::Handle<eng::CanvasLayer> _ui;
  eng::Handle<CombatHUD> _hud;
  eng::Handle<BossIntroPanel> _boss;
  eng::Handle<EvoPickPanel> _evo_pick;
  eng::Handle<EvoAppliedToast> _evo_toast;
  eng::Handle<UnlockToast> _unlock;
  eng::Handle<PausePanel> _pause;
  eng::Handle<DemoEndScreen> _demo_end;
};

void register_hud_preview();
