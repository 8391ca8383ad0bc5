// EndScreensPreview: one end-of-wave or end-of-run screen, filled from prepared snapshots, over
// a plain ground with time stopped (as the game shows them). For looking at the screens and for
// their reference screenshots.
//
//   --scene=EndScreensPreview -- --screen=NAME [--ui-scale=1.4] [--shot=PATH] [--texts=PATH] [--seconds=N]
//                                [--help]
//
// Screens: victory, defeat (result screen); wave (a wave with summons), wave_skills (its skill
// tab, or the carousel's second page on phones), tutorial (a lost tutorial wave); unlock_pick,
// unlock_reveal (the chapter unlocks in both modes); details (the unit and skill detail panels;
// on phones the unit panel in its drawer). An unknown screen ends the scene with exit code 1.
// --ui-scale above 1 gives the canvas a phone's aspect (19.5:9). --shot writes the frame,
// downscaled to at most 960 pixels wide, once the screen has settled, then quits. Without a
// display and without --shot or --seconds it quits 0.5 s after the screen shows; Escape quits.
// It reads and writes nothing in the user folder.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/campaign_unlock_library.h"
#include "data/loadout.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "run/combat_telemetry.h"

namespace eng {
class CanvasLayer;
class Control;
struct Image;
}  // namespace eng

class EndScreensPreview : public eng::Node {
 public:
  using Snapshot = CombatTelemetry::Snapshot;
  static constexpr const char* TAG = "[EndScreensPreview]";
  static constexpr double PHONE_ASPECT = 19.5 / 9.0;
  static constexpr double MAX_SHOT_WIDTH = 960.0;
  // Wall-clock seconds after the screen shows before the shot (the victory reveal is done).
  static constexpr double SETTLE_SECONDS = 1.5;
  static constexpr double HEADLESS_QUIT_SECONDS = 0.5;
  static inline const std::vector<std::string> SCREENS = {"victory", "defeat",      "wave",          "wave_skills",
                                                          "tutorial", "unlock_pick", "unlock_reveal", "details"};

  struct Options {
    std::string screen = "wave";
    double ui_scale = 1.0;
    std::string shot_path;
    std::string texts_path;  // the visible texts, written with the shot; "" for none
    double seconds = -1.0;
    bool help = false;  // print the usage and do nothing else
  };
  // The text --help prints.
  static std::string usage();
  static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);

  // ---- prepared data (also used by the tests) ----
  // Wave 12 of five heroes: a shaman whose summons dealt 210.4 and killed 2 besides her own 120
  // and 1, a warrior whose skills never fired, the marksman the MVP.
  static Snapshot wave_with_summons();
  // The run so far to go with it (12 waves).
  static Snapshot run_with_summons();
  // Tutorial wave -2, lost, three heroes; and its run (2 waves).
  static Snapshot tutorial_wave();
  static Snapshot tutorial_run();
  // A cleared campaign's totals (30 waves) and its squad.
  static Snapshot campaign_totals();
  static Loadout campaign_squad();
  // The gate of the medieval chapter (three units, seven skills) and the undead one.
  static std::vector<CampaignUnlockOffer> pick_offers();
  static std::vector<CampaignUnlockOffer> reveal_offers();
  // A row as the telemetry would hold it; chips by behaviour with their firing counts.
  static CombatTelemetry::SlotStatsRef make_row(int slot, const std::string& def_id, double dmg, double taken, int kills,
                                                double heals, double dmg_summons = 0, int kills_summons = 0,
                                                const std::vector<std::pair<Behavior, int>>& fired = {});

  EndScreensPreview();
  explicit EndScreensPreview(const Options& options);

  static std::optional<eng::Image> capture(eng::SceneTree& tree);
  static double canvas_width(double ui_scale);
  // The screen's root control once shown.
  eng::Control* screen_control() const { return _screen.get(); }

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "EndScreensPreview"; }

 private:
  void _build_backdrop();
  void _show_screen();
  void _finish(int code);
  double _wall() const;

  Options _opt;
  bool _options_ok = true;
  std::string _options_error;
  bool _started = false;
  bool _finished = false;
  bool _shot_done = false;
  double _start_wall = 0.0;
  eng::Handle<eng::CanvasLayer> _ui;
  eng::Handle<eng::Control> _screen;
};

void register_end_screens_preview();
