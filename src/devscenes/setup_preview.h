// SetupPreview: the squad and rune set-up on its own, over a throwaway user folder with a
// prepared meta record, staged as a tutorial re-set-up (two fixed heroes, open slots, a closed
// one) so every kind of card shows. It prints what the set-up hands on.
//
//   --scene=SetupPreview -- [--step=squad|skills] [--ui-scale=1.4] [--shot=PATH] [--texts=PATH] [--seconds=N]
//                           [--hints] [--fresh] [--help]
//
// --ui-scale above 1 gives the canvas a phone's aspect (19.5:9) and the phone layout. --shot
// writes the frame, downscaled to at most 960 pixels wide, once the screen has settled, then
// quits; --seconds quits after that many wall-clock seconds; without a display the scene quits
// 0.5 s after it is shown. --hints lets the set-up's one-time hints show; --fresh starts from an
// empty squad with five open slots instead of the staged one.
//
// Nothing of the player's is touched: the scene works in a folder of its own that it deletes at
// the end, and puts the player's meta file, run slots, preferences and settings back byte for
// byte should anything have written them.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/loadout.h"
#include "devsupport/user_folder_guards.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "ui/setup/setup_ui.h"

namespace eng {
class CanvasLayer;
}

class SetupPreview : public eng::Node {
 public:
  static constexpr const char* TAG = "[SetupPreview]";
  static constexpr double SETTLE_SEC = 1.0;       // wall-clock seconds before the shot
  static constexpr double HEADLESS_QUIT_SEC = 0.5;

  struct Options {
    std::string step = "squad";  // "squad" or "skills"
    double ui_scale = 1.0;
    std::string shot_path;
    std::string texts_path;  // the visible texts, written with the shot; "" for none
    double seconds = -1.0;
    bool hints = false;
    bool fresh = false;
    bool help = false;  // print the usage and do nothing else
  };
  // The text --help prints.
  static std::string usage();
  static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);

  SetupPreview();  // options from the command line
  explicit SetupPreview(const Options& options);
  ~SetupPreview() override;

  // The meta record the preview starts from: a few units and one skill earned, so the roster
  // and the library show unlocked, locked and earned entries.
  static std::shared_ptr<MetaProgress> prepared_meta();
  // One line per slot: "slot 0 prehistoric_barbarian: Executioner, Iron Skin".
  static std::vector<std::string> describe(const Loadout& loadout);

  SetupUI* setup() const { return _setup.get(); }
  const std::string& work_dir() const { return _folder.path(); }
  const std::vector<Loadout>& started() const { return _started_loadouts; }
  bool finished() const { return _finished; }

  void _ready() override;
  void _process(double delta) override;
  void _exit_tree() override;
  const char* get_class() const override { return "SetupPreview"; }

 private:
  // False when the player's files could not be kept aside (the preview then does not start).
  bool _enter_work_dir();
  void _leave_work_dir();
  void _stage();
  void _finish(int code);
  double _wall() const;

  Options _opt;
  bool _options_ok = true;
  std::string _options_error;
  ScratchUserFolder _folder;
  bool _finished = false;
  bool _shot_done = false;
  double _start_wall = 0.0;
  std::vector<Loadout> _started_loadouts;
  eng::Handle<eng::CanvasLayer> _ui;
  eng::Handle<SetupUI> _setup;
};

void register_setup_preview();
