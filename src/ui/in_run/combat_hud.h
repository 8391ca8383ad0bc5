// The battle HUD: the top bar over the arena while a wave is fought (wave counter, gold, the
// wave timer with its overtime display, the run clock, one compact card per squad unit, the
// speed and zoom buttons) and the centred banner for wave starts and veteran rank-ups.
//
// Built by the screen builder under SCENE_PATH ("TopBar/MainRow/InfoSection/WaveBox", ".../GoldBox",
// ".../FatigueBox", "TopBar/MainRow/PartyRow", RunValue, BannerLabel, ZoomSection, ZoomIn, ZoomOut,
// Speed1..Speed4); other screens reach its parts through the methods below, never by path. The HUD
// takes no pointer input itself: everything but its buttons lets the pointer through to the
// arena. Its banners and the overtime pulse run on game time (the HUD pins itself to the game
// clock), so they follow the battle speed and stand still at time scale 0.
//
// The speed step is the one thing it stores (UserPrefs, only when it changes). Units are held by
// handle in the cards; nothing here reads a freed unit.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/tween.h"

class Unit;
class PartyUnitCard;

namespace eng {
class Button;
class Label;
}  // namespace eng

class CombatHUD : public eng::Control {
 public:
  static constexpr const char* SCENE_PATH = "scenes/hud/HUD";

  static constexpr eng::Color FATIGUE_DIM{0.85f, 0.85f, 0.9f, 1.0f};
  static constexpr eng::Color FATIGUE_HOT{1.0f, 0.35f, 0.3f, 1.0f};
  static constexpr eng::Color SPEED_NORMAL{0.7f, 0.7f, 0.7f, 1.0f};
  static constexpr eng::Color SPEED_ACTIVE{1.0f, 0.75f, 0.2f, 1.0f};
  static constexpr eng::Color RANK_UP_TINT{1.0f, 0.9f, 0.4f, 1.0f};
  static constexpr double BANNER_FADE_IN = 0.35;
  static constexpr double BANNER_HOLD = 1.2;
  static constexpr double RANK_UP_HOLD_SHARE = 0.6;
  static constexpr double BANNER_FADE_OUT = 0.6;
  static constexpr double _MOBILE_WAVE_BOX_WIDTH = 240.0;
  static constexpr int SPEED_STEP_COUNT = 4;
  static constexpr double _speeds[SPEED_STEP_COUNT] = {1.0, 2.0, 3.0, 4.0};

  CombatHUD();
  ~CombatHUD() override;
  // A HUD from its registered builder.
  static std::unique_ptr<CombatHUD> create();

  // ---- Signals ----
  eng::Signal<double> speed_changed;      // the factor of the chosen (or restored) step
  eng::Signal<int> zoom_step_requested;   // +1 zoom in, -1 zoom out

  // ---- Operations (each ignores a call whose element is missing) ----
  void set_wave(int wave, int total);
  void set_gold(int amount);
  void set_wave_timer(double elapsed, double threshold, bool active);
  void set_fatigue_active(bool active);
  void set_run_timer(double seconds);
  void show_wave_banner(int wave, int total);
  void show_rank_up_banner(const std::string& unit_name, const std::string& new_title);
  // Fresh compact cards for the units, in the given order; null entries are skipped.
  void set_units(const std::vector<Unit*>& units);
  // Frees every card and every other child of the party row.
  void clear();
  // Accepted and ignored: the HUD keeps its own look on every era.
  void set_theme_tint(eng::Color tint);
  // Reads the saved step again, highlights it and emits speed_changed (even when unchanged).
  void reset_speed();
  void set_zoom_buttons_state(bool can_zoom_in, bool can_zoom_out);
  // Presses speed step `idx` (0..3) as the player would; out-of-range steps are ignored.
  void select_speed(int idx);
  // The wave, gold and overtime boxes of the top bar, shown or hidden together (a mode without
  // waves or gold hides them).
  void set_info_boxes_visible(bool visible);

  // ---- Texts and rules (pure) ----
  // Run and best times: whole seconds (negative as 0), "%d:%02d" below an hour, else
  // "%d:%02d:%02d".
  static std::string fmt_run_clock(double seconds);
  // "12 / 30", "12 / ∞" for an endless run, "3 / 5" for tutorial wave -2.
  static std::string wave_counter_text(int wave, int total);
  // "WAVE 12", or "TUTORIAL 5/5" for wave 0.
  static std::string wave_banner_text(int wave);
  struct WaveTimerView {
    std::string text;
    eng::Color color;
    bool force_opaque = false;  // the value drops any pulse opacity
  };
  // The wave timer: the countdown to overtime, or the time spent in it.
  static WaveTimerView wave_timer_view(double elapsed, double threshold, bool active);
  // Opacity of the overtime pulse at phase `t` seconds: 0.55 .. 1.0.
  static double fatigue_pulse_alpha(double t);
  // A stored speed step held to 0..3.
  static int clamp_speed_idx(int idx);

  // ---- State for screens and tests ----
  int speed_idx() const { return _speed_idx; }
  bool fatigue_active() const { return _fatigue_active; }
  int card_count() const;
  PartyUnitCard* card(int index) const;
  eng::Label* banner_label() const;
  eng::Control* wave_box() const;
  eng::Control* gold_box() const;
  eng::Control* fatigue_box() const;
  // The row that holds the unit cards; a mode may put its own title there instead.
  eng::Control* party_row() const;

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "CombatHUD"; }

 private:
  void _build();
  void _highlight_speed();
  void _show_banner(const std::string& text, eng::Color tint, double hold);
  eng::Label* _label(const char* name) const;
  eng::Control* _control(const char* name) const;

  int _speed_idx = 1;
  bool _fatigue_active = false;
  double _fatigue_pulse_t = 0.0;
  bool _created = false;
  std::vector<eng::Handle<PartyUnitCard>> _cards;
  std::shared_ptr<eng::Tween> _banner_tween;
  eng::Handle<eng::Button> _speed_buttons[SPEED_STEP_COUNT];
};
