// ChaosPreview: the real chaos scene, staged on one of its screens for looking at them and for
// their reference screenshots.
//
//   --scene=ChaosPreview -- [--chaos-screen=setup|welcome|fight|choice|pause|end]
//                           [--ui-scale=1.4] [--shot=PATH] [--texts=PATH] [--shot-width=N] [--seconds=N]
//                           [--stage-seed=N] [--help]
//
//   setup    the squad set-up over the empty arena
//   welcome  the one-time welcome hint over the set-up (shown whether or not it was seen)
//   fight    a squad of five some seconds into the fight, with the HUD as top bar
//   choice   the first choice pause
//   pause    the pause screen opened by Escape during the fight
//   end      the end panel after a card taken and the squad wiped
//
// --ui-scale above 1 also gives the canvas a phone's aspect (19.5:9). --shot writes the frame,
// downscaled to at most 640 pixels wide (--shot-width, up to 960), once the screen has settled,
// then quits; --seconds quits after that many wall-clock seconds; headless without either, the
// scene quits 0.5 s after the screen shows. --stage-seed stages another theme, fight and cards.
// With a window the mode stays live (Escape pauses it, as in the game); Q quits.
//
// The player's files are left exactly as found: the meta record the director reads (and, on the
// end screen, writes), the preferences and the hint settings are taken at start and put back
// when the scene ends, and files it created are removed. Which hints count as seen is changed
// for this process only.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "chaos/chaos_director.h"
#include "data/loadout.h"
#include "devsupport/user_folder_guards.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

class ChaosPreview : public eng::Node {
 public:
  static constexpr const char* TAG = "[ChaosPreview]";
  static inline const std::vector<std::string> SCREENS = {"setup", "welcome", "fight", "choice", "pause", "end"};
  // References are kept small: a busy arena frame at 960 pixels outgrows what the repository takes.
  static constexpr double SHOT_WIDTH = 640.0;
  static constexpr double MAX_SHOT_WIDTH = 960.0;

  struct Options {
    std::string screen = "fight";
    double ui_scale = 1.0;
    std::string shot_path;  // "" for none
    std::string texts_path;  // the visible texts, written with the shot; "" for none
    double shot_width = SHOT_WIDTH;  // the shot is downscaled to at most this many pixels wide
    double seconds = -1.0;  // wall-clock seconds before quitting; < 0 = never (without --shot)
    // The staged run's seed: a theme, a fight and a first pause with a card of each kind.
    uint64_t seed = 13;
    bool help = false;
  };
  static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);
  static std::string usage();

  // The squad the staged fights field: five units of four eras, one to three skills each.
  static Loadout preview_squad();

  ChaosPreview();  // options from the command line
  explicit ChaosPreview(const Options& options);
  ~ChaosPreview() override;

  const Options& options() const { return _opt; }
  ChaosDirector* director() const { return _director.get(); }
  bool presented() const { return _presented; }

  void _ready() override;
  void _process(double delta) override;
  void _exit_tree() override;
  const char* get_class() const override { return "ChaosPreview"; }

 private:
  enum class Step { SETTLE_SETUP, FIGHT, AWAIT_CHOICE, AFTER_PICK, AWAIT_END, SETTLE, DONE };

  void _begin_fight();
  void _present(double settle);
  void _shoot();
  void _finish(int code);
  double _wall() const;

  Options _opt;
  bool _options_ok = true;
  std::string _options_error;
  PlayerFilesKeeper _keeper{"ChaosPreview", "meta, preferences and settings"};
  bool _presented = false;
  Step _step = Step::SETTLE_SETUP;
  double _start_wall = 0.0;
  double _step_wall = 0.0;
  double _settle = 0.0;
  double _presented_wall = 0.0;
  int _key_hook = 0;
  eng::Handle<ChaosDirector> _director;
};

void register_chaos_preview();
