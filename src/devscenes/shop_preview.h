// ShopPreview: a real run controller bound to an arena plays one wave (every enemy falls as it
// enters, at a raised speed) and opens the real between-wave shop after it, with time stopped as
// the game does it. For looking at the shop, driving it headless and for its reference shots.
//
//   --scene=ShopPreview -- [--mode=campaign|endless] [--wave=N] [--gold=N] [--tour]
//                          [--ui-scale=1.4] [--canvas-width=N] [--shot=PATH] [--texts=PATH]
//                          [--seconds=N] [--help]
//
// --wave is the wave whose shop opens (the one just fought), --gold the gold in hand when the
// shop shows, --tour shows the first-visit tour (otherwise it counts as seen for this run of the
// program only). --ui-scale above 1 also gives the canvas a phone's aspect (19.5:9);
// --canvas-width shows another width the viewport allows (1440 for 4:3, 2520 for 21:9). --shot
// writes the frame, downscaled to at most 960 pixels wide, once the shop (and the tour) has
// settled, then quits; --seconds quits after that many wall-clock seconds of shop.
//
// The scene plays in run slot 4 and reads the meta record, but it leaves the player's meta
// file, run slots, preferences and settings exactly as it found them: their bytes are taken at
// start and put back when the scene ends (files it created are removed).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/chip.h"
#include "devsupport/user_folder_guards.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

class Arena;
class GameManager;
class ChipShopPanel;

namespace eng {
class Camera2D;
class CanvasLayer;
}  // namespace eng

class ShopPreview : public eng::Node {
 public:
  static constexpr const char* TAG = "[ShopPreview]";
  static constexpr int SLOT_INDEX = 4;
  static constexpr double FIGHT_TIME_SCALE = 8.0;
  // Wall-clock seconds the shop shows before the shot; the tour also fades in.
  static constexpr double SHOP_SETTLE = 0.6;
  static constexpr double TOUR_SETTLE = 1.0;

  struct Options {
    std::string mode = "endless";  // "campaign" or "endless"
    int wave = 12;
    int gold = 120;
    bool tour = false;
    double ui_scale = 1.0;
    double canvas_width = 0.0;  // 0: the scale's own canvas
    std::string shot_path;
    std::string texts_path;  // the visible texts, written with the shot; "" for none
    double seconds = -1.0;  // < 0: never (without --shot)
    uint64_t seed = 20260611;
    bool help = false;  // print the usage and do nothing else
  };
  // The text --help prints.
  static std::string usage();
  // Options from the user arguments; nullopt and a message for a bad one.
  static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);

  ShopPreview();  // options from the command line
  explicit ShopPreview(const Options& options);
  ~ShopPreview() override;

  const Options& options() const { return _opt; }
  GameManager* gm() const;
  ChipShopPanel* shop() const;
  bool shop_presented() const { return _presented; }
  bool files_restored() const { return _keeper.restored(); }

  void _ready() override;
  void _process(double delta) override;
  void _exit_tree() override;
  const char* get_class() const override { return "ShopPreview"; }

 private:
  void _build();
  void _start_run();
  void _drive_fight();
  void _on_shop_opened(int wave, const std::vector<ChipRef>& offer);
  void _finish(int code);
  double _wall() const;

  Options _opt;
  bool _options_ok = true;
  std::string _options_error;
  PlayerFilesKeeper _keeper{"ShopPreview", "meta, run slots and settings"};
  bool _started = false;
  bool _presented = false;
  bool _shot_done = false;
  double _present_wall = 0.0;
  double _pre_shop_time_scale = 1.0;
  int _fight_frames = 0;

  eng::Handle<Arena> _arena;
  eng::Handle<GameManager> _gm;
  eng::Handle<eng::Camera2D> _camera;
  eng::Handle<eng::CanvasLayer> _ui;
  eng::Handle<ChipShopPanel> _shop;
};

void register_shop_preview();
