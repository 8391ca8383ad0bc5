// Chaos mode: one endless fight on one arena. The director is the root of the chaos scene and
// conducts the whole mode by itself, without the run controller: the set-up, the run clock,
// the escalating enemy batches, a free pick-one-of-three every twelve seconds of fight, the run
// end with its essence and records, and the way back to the menu.
//
// What its screens show the director keeps as plain state under the names the screens use (the
// choice panel and its cards, the end panel, its labels and rows, the pause screen); the screens
// follow that state and call back in, and every change is also announced through a signal.
// Entering the scene builds the screen layer: the battle HUD as the top bar, the set-up screen,
// the choice and end panels and the pause screen (chaos_screens.cpp).
//
// Code layout: chaos_director.cpp (scene, start, fielding, the per-frame step, pacing, enemies),
// chaos_choices.cpp (choice pauses, offers and their actions), chaos_run_end.cpp (run end,
// essence, records, leaving), chaos_controls.cpp (the pause screen, the cancel key),
// chaos_screens.cpp (building the screens and keeping them in step). The battle itself (speed,
// zoom, panning, the pause's hold on the clock) is the shared BattleSession; the director keeps
// only the mode's own rules.
//
// The state is private. Screens and the main scene use the operations and queries below; tests
// and developer scenes reach the internals through ChaosDirectorTestAccess
// (chaos/chaos_director_test_access.h), one named operation each.
// Units are held by handle; raw Unit pointers returned here are valid for the current call.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/achievement_sink.h"
#include "data/arena_themes.h"
#include "data/chip.h"
#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/talent_library.h"
#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"
#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "chaos/chaos_setup_screen.h"
#include "ui/in_run/battle_session.h"

class Arena;
class CameraRig;
class CombatHUD;
class PausePanel;
class Unit;
namespace eng {
class Camera2D;
class CanvasLayer;
class Control;
class HBoxContainer;
class Label;
class VBoxContainer;
struct InputEvent;
}  // namespace eng

enum class ChoiceCategory : int { RECRUIT = 0, REINFORCE, UPGRADE, HEAL, BOOST_HP, BOOST_DMG, BOOST_SPEED };

// One card of a choice pause. An offer with no title is empty: its category had nothing to give.
struct ChaosOffer {
  ChoiceCategory category = ChoiceCategory::HEAL;
  std::string title;
  std::string description;  // empty: the card has no body
  std::string icon;         // asset path of the card's picture; empty: none
  std::function<void()> apply;  // bound to what was drawn when the offer was built
  std::string spawn_id;     // the unit kind a Recruit or Reinforce card fields
  bool empty() const { return title.empty(); }
};

// A chip to raise: on one unit (and with it every living unit of its kind), or by itself.
struct ChaosUpgradeTarget {
  eng::Handle<Unit> unit;
  ChipRef chip;
  bool has_unit() const { return unit.id() != 0; }
  bool empty() const { return !chip; }
};

// What a screen shows. The director sets these and its screens follow them; each also names
// the control that draws it.
struct ChaosPanelState {
  bool visible = false;
  eng::Handle<eng::Control> node;
};
struct ChaosLabelState {
  std::string text;
  bool visible = true;
  eng::Handle<eng::Label> node;
};
struct ChaosCardRow {
  std::vector<ChaosOffer> cards;  // in the order dealt
  eng::Handle<eng::HBoxContainer> node;  // the row of card controls, one per offer
};
struct ChaosStatRow {
  std::string name;
  std::string value;
};
struct ChaosStatRows {
  std::vector<ChaosStatRow> rows;
  eng::Handle<eng::VBoxContainer> node;
};

// One run's counters and the boosts its picks bought; start() puts them back to these values.
struct ChaosRunStats {
  double elapsed = 0.0;       // seconds of fight
  double spawn_timer = 0.0;
  double choice_timer = 0.0;
  int enemies_spawned = 0;
  int enemies_killed = 0;
  int bosses_killed = 0;
  int peak_squad_size = 0;
  int picks_recruit = 0;
  int picks_reinforce = 0;
  int picks_upgrade = 0;
  int picks_heal = 0;
  int picks_boost = 0;
  std::vector<std::string> run_fielded_ids;  // every unit kind fielded, in first-fielded order
  int next_loadout_slot = 0;
  double hp_mult = 1.0;
  double dmg_mult = 1.0;
  double speed_mult = 1.0;
  int choices_made() const { return picks_recruit + picks_reinforce + picks_upgrade + picks_heal + picks_boost; }
};

// What the mode's screens show.
struct ChaosScreenState {
  ChaosPanelState choice_panel;
  ChaosCardRow choice_box;
  ChaosPanelState end_panel;
  ChaosLabelState end_label;
  ChaosLabelState end_best_label{"", false, {}};
  ChaosStatRows end_stats_box;
  ChaosPanelState pause_panel;  // its node is the pause screen
};

class ChaosDirector : public eng::Node2D {
 public:
  static constexpr const char* SCENE_PATH = "scenes/ChaosMode";

  // ---- Pacing ----
  static constexpr double ENEMY_SPAWN_INTERVAL_START = 2.4;
  static constexpr double ENEMY_SPAWN_INTERVAL_FLOOR = 0.5;
  static constexpr double RAMP_DURATION = 420.0;
  static constexpr double SPAWN_RAMP_EASE_POWER = 1.4;
  static constexpr int SQUAD_SIZE_PER_EXTRA_SPAWN = 15;
  static constexpr double ENEMY_STRENGTH_PER_MINUTE = 0.1;
  static constexpr double ENEMY_STRENGTH_PER_SPAWN_BLOCK = 0.06;
  static constexpr int SPAWN_BLOCK_SIZE = 60;
  static constexpr double BOSS_SPAWN_CHANCE = 0.08;
  static constexpr double HOLDER_BACKLINE_PORTAL_OFFSET = 180.0;
  static constexpr double CAMERA_ZOOM = 0.85;
  static constexpr double SPEEDS[4] = {1.0, 2.0, 3.0, 4.0};
  static constexpr int SPEED_COUNT = 4;
  static constexpr double SQUAD_PLACEMENT_JITTER = 120.0;
  static inline const std::vector<std::string> ARENA_THEME_POOL = {"prehistoric", "medieval", "undead",
                                                                   "modern", "ondrith"};
  struct KindTier {
    double at;
    std::vector<std::string> ids;
  };
  static inline const std::vector<KindTier> ENEMY_TIERS = {
      {0.0, {"prehistoric_nomad", "undead_walker"}},
      {25.0, {"medieval_revenant", "modern_looter"}},
      {50.0, {"prehistoric_bowman", "undead_spitter"}},
      {75.0, {"undead_exploder", "modern_hazmat"}},
      {100.0, {"modern_shotgunner", "medieval_paladin"}},
      {125.0, {"prehistoric_ogre", "medieval_ghost_archer"}},
      {150.0, {"undead_dark_knight", "modern_grenadier"}},
      {175.0, {"prehistoric_witchdoctor", "medieval_dark_wizard", "undead_priest", "modern_paramedic"}},
      {200.0, {"undead_plague_brute"}},
  };
  static inline const std::vector<KindTier> BOSS_TIERS = {
      {140.0, {"prehistoric_golem", "medieval_dark_lord"}},
      {220.0, {"undead_giant_spider", "modern_riot_captain"}},
  };

  // ---- Choices ----
  static constexpr double CHOICE_INTERVAL = 12.0;
  static constexpr int CHOICES_PER_PAUSE = 3;
  static constexpr double BOOST_HP_PCT = 0.2;
  static constexpr double BOOST_DMG_PCT = 0.2;
  static constexpr double BOOST_SPEED_PCT = 0.13;
  static constexpr int CHAOS_CHIP_LEVEL_CEILING = 40;
  static constexpr Behavior AOE_CHIP_BEHAVIORS[3] = {Behavior::SPLASH, Behavior::ON_HIT_CHAIN,
                                                     Behavior::PERIODIC_AURA_PULSE};
  static constexpr int AOE_UPGRADE_WEIGHT = 3;
  static constexpr ChoiceCategory ALL_CHOICE_CATEGORIES[7] = {
      ChoiceCategory::RECRUIT, ChoiceCategory::REINFORCE, ChoiceCategory::UPGRADE, ChoiceCategory::HEAL,
      ChoiceCategory::BOOST_HP, ChoiceCategory::BOOST_DMG, ChoiceCategory::BOOST_SPEED};
  static constexpr ChoiceCategory POWER_CATEGORIES[5] = {ChoiceCategory::UPGRADE, ChoiceCategory::HEAL,
                                                         ChoiceCategory::BOOST_HP, ChoiceCategory::BOOST_DMG,
                                                         ChoiceCategory::BOOST_SPEED};
  struct CountTier {
    double at;
    int count;
  };
  static constexpr CountTier REINFORCE_COUNT_TIERS[5] = {{0.0, 1}, {75.0, 2}, {180.0, 3}, {230.0, 4}, {400.0, 5}};

  // ---- Run end ----
  static constexpr double CHAOS_ESSENCE_PER_ENEMY = 0.04;
  static constexpr double CHAOS_ESSENCE_PER_BOSS = 0.16;
  static constexpr double CHAOS_ESSENCE_TIME_BONUS_PER_MIN = 0.02;
  static constexpr int CHAOS_ESSENCE_FLOOR = 10;

  // ---- Screens ----
  static constexpr eng::Vec2 CARD_SIZE{280.0, 340.0};
  static constexpr const char* CARD_STYLE_PATH = "themes/styleboxes/row_inset";
  static constexpr const char* CHAOS_WELCOME_NUDGE_KEY = "chaos_mode_welcome";
  static inline const std::vector<std::string> CHAOS_WELCOME_LINES = {
      "Chaos Mode is one continuous fight against an endless, escalating horde. Combat is fully "
      "automatic - your squad fights on its own.",
      "Every few seconds the fight pauses for a free pick-one-of-three actions.",
      "There's no win condition - only survival time. The horde gets bigger and stronger the longer "
      "you last, so spend your picks wisely.",
  };

  // ---- Signals ----
  eng::Signal<> return_to_menu_requested;  // the player left chaos mode
  // For the screen layer:
  eng::Signal<> setup_shown;          // start showed the set-up (panels hidden, clock at 0)
  eng::Signal<> fight_started;        // a squad was fielded from the set-up
  eng::Signal<> choice_pause_opened;  // cards dealt and the panel shown
  eng::Signal<> choice_pause_closed;
  eng::Signal<int> run_ended;         // essence earned; the end panel's texts and rows are set
  eng::Signal<double> run_clock_changed;  // seconds of fight, every frame of the fight
  eng::Signal<bool> pause_changed;    // the pause screen is now shown (true) or hidden
  // The frame after every start: the screens show the one-time welcome hint over the set-up.
  eng::Signal<> welcome_hint_due;

  ChaosDirector();
  ~ChaosDirector() override;

  // A new chaos scene: the director with its arena (era backdrops, portals) and its camera.
  // The same is built for SCENE_PATH by the screen registry (registered at start).
  static std::unique_ptr<ChaosDirector> instantiate();
  static void register_scene();
  // Where the fight's units report the achievements they earn; the director keeps it. Without
  // one (previews, simulations) the fight earns nothing.
  void set_achievement_sink(std::unique_ptr<AchievementSink> sink);
  // Off: entering the tree builds the screens but starts nothing (the main scene starts the mode
  // when the player asks for it).
  void set_auto_start_on_ready(bool on) { _auto_start_on_ready = on; }

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "ChaosDirector"; }

  // A new run: everything reset, a theme drawn, the set-up shown.
  void start();
  // Takes the card at `index` of the open pause: its action, then the pause closes. False when
  // no pause is open or there is no such card.
  bool pick_choice(int index);

  // ---- Queries ----
  Arena* arena() const { return _arena; }            // child "Arena", lives as long as the director
  eng::Camera2D* camera() const { return _camera; }  // child "Camera"
  const ChaosRunStats& run_stats() const { return _run; }
  const ChaosScreenState& screen_state() const { return _screens; }
  // The fight is on (not on the set-up, in a choice pause or over).
  bool is_running() const { return _session.is_live(); }
  // Index of the chosen battle speed in SPEEDS.
  int speed_step() const;
  CombatHUD* hud() const;
  ChaosSetupScreen* setup_screen() const;
  PausePanel* pause_screen() const;

 private:
  friend class ChaosDirectorTestAccess;

  // ---- Run loop and pacing (chaos_director.cpp) ----
  void _ensure_rig();
  void _build_ui();
  void _on_setup_start_requested(const Loadout& loadout);
  Unit* _spawn_player_with_chips(const std::string& def_id, const std::vector<ChipRef>& chips);
  Unit* _spawn_player(const std::string& def_id, const std::vector<Behavior>& behaviors);
  static std::vector<ChipRef> _resolve_chips(const std::vector<Behavior>& behaviors);
  Unit* _spawn_one_enemy();
  std::string _pick_enemy_id();
  eng::Vec2 _pick_enemy_spawn_position(const std::string& id);
  static bool _is_boss_id(const std::string& id);
  void _on_enemy_died(bool is_boss);
  double _ramp_t() const;
  double _current_spawn_interval() const;
  int _current_spawn_count() const;
  double _current_strength_mult() const;
  std::vector<std::string> _unlocked_enemy_ids() const;
  std::vector<std::string> _unlocked_boss_ids() const;
  int _alive_players() const;
  // Living squad units in the order of the arena's squad list.
  std::vector<Unit*> _living_squad() const;
  eng::Vec2 _clamp_to_safe_rect(eng::Vec2 pos) const;
  static double _rand_range(double from, double to);
  void _refresh_hud();

  // ---- Screens (chaos_screens.cpp) ----
  // A full-screen dark backdrop named `name` under `parent` that stops the pointer.
  eng::Control* _build_panel(eng::Control* parent, const std::string& name);
  // Centres `control` on its parent, reaching `half_w` and `half_h` out on each side.
  static void _anchor_centered(eng::Control* control, double half_w, double half_h);
  // The "CHAOS MODE" title, alone in the HUD's party row.
  void _build_chaos_title(eng::Control* party_row);
  // The screens to the state above: visibility, texts, and the layer to the director.
  void _sync_screens();
  // The card controls of the open pause, in the order dealt (empty when none is built).
  std::vector<eng::Control*> _card_controls() const;
  void _clear_choice_cards();
  void _clear_stat_rows();
  eng::Control* _add_card_control(const ChaosOffer& offer, int index);
  eng::Control* _add_stat_row_control(const ChaosStatRow& row);
  void _show_welcome_hint();

  // ---- Choice pauses (chaos_choices.cpp) ----
  void _open_choice_pause();
  void _close_choice_pause();
  void _add_choice_card(const ChaosOffer& offer);
  ChaosOffer _build_offer(ChoiceCategory category);
  void _do_recruit(const std::string& def_id);
  void _do_reinforce(const std::string& def_id, int count);
  void _do_upgrade(const ChaosUpgradeTarget& target);
  void _do_heal();
  void _do_boost_hp();
  void _do_boost_dmg();
  void _do_boost_speed();
  static std::vector<std::string> _compute_recruitable_pool(const MetaProgress& meta);
  std::string _pick_recruit_id() const;
  std::string _pick_fielded_id() const;
  std::vector<std::string> _fielded_def_ids() const;
  std::vector<ChipRef> _chips_for_fielded(const std::string& def_id) const;
  ChaosUpgradeTarget _pick_upgrade_target() const;
  int _current_reinforce_count() const;
  static std::string _display_name(const std::string& def_id);
  static std::string _unit_flavor(const std::string& def_id);
  static std::string _unit_icon(const std::string& def_id);
  static std::string _chip_icon(const ChipRef& chip);

  // ---- Run end (chaos_run_end.cpp) ----
  void _end_run();
  int _persist_chaos_record();
  // max(floor, whole part of (kills x 0.04 + bosses x 0.16) x (1 + minutes x 0.02) x yield).
  static int _essence_earned(int kills, int bosses, double elapsed, double yield_mult);
  // The run clock's text as the HUD shows it (CombatHUD::fmt_run_clock).
  static std::string _fmt_time(double seconds);
  void _add_stat_row(const std::string& name, const std::string& value);
  void _return_to_menu();

  // ---- Pause and the cancel key (chaos_controls.cpp) ----
  bool _is_pause_eligible() const;
  void _open_pause();
  void _on_pause_continue();
  // The cancel action or the platform's back request: continue from the pause screen, else open
  // it when allowed. True when handled.
  bool _on_cancel_or_back();
  // Every unhandled event while the director is visible: panning (the session's), then the
  // cancel action and the back request.
  void _unhandled_input(const eng::InputEvent& event);

  // ---- State ----
  Arena* _arena = nullptr;
  eng::Camera2D* _camera = nullptr;
  bool _auto_start_on_ready = true;
  ChaosRunStats _run;
  std::unique_ptr<CameraRig> _cam_rig;
  eng::Rng _rng;  // own stream (theme, enemy kinds, boss rolls, portals), shared with the rig
  // The battle: its live flag is the fight running; speed steps are SPEEDS, and a speed chosen
  // outside the fight waits for it; the pause screen holds the clock.
  BattleSession _session;
  ArenaThemeRef _arena_theme;
  std::unique_ptr<AchievementSink> _achievements;
  TalentRanks _owned_talents;
  MetaProgressRef _owned_meta;
  std::vector<std::string> _recruitable_pool;

  // Screens, built when the scene is entered.
  eng::Handle<eng::CanvasLayer> _ui_layer;  // above the arena; follows the director's visibility
  eng::Handle<eng::Control> _ui_root;       // full screen, lets the pointer through
  eng::Handle<CombatHUD> _combat_hud;
  eng::Handle<ChaosSetupScreen> _setup_ui;
  eng::Handle<PausePanel> _pause_screen;
  ChaosScreenState _screens;

  bool _welcome_hint_pending = false;
  int64_t _started_at_frame = 0;
  uint64_t _frame_open_at = UINT64_MAX;  // the frame counter when the running frame began
};
