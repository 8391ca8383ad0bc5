// The main scene root: the program starts here. It owns the arena, the battle camera, the run
// controller and the interface layer, creates every screen once at start-up and conducts every
// change of screen for the rest of the process. It holds no game rules of its own: it listens to
// the screens and to the run controller and calls them.
//
// Code layout: main_scene.cpp (start-up, screens, wiring, developer session folder),
// main_runs.cpp (menu-level screens, starting and continuing runs, story sequences, the battle
// view), main_between_waves.cpp (showing the steps of a screen sequence, the road from a cleared
// wave to the shop and the wave-start overlays), main_run_end.cpp (the end of a run, the result
// and retries, the return to the menu), main_input.cpp (pause, tutorial re-set-up, developer quick
// starts, phase and theme reactions, battle input).
//
// Screen flow: the screens shown one after another (the intro before the set-up, the road from a
// cleared wave to the shop, the end of a run) are a ScreenSequence planned when it starts; Main
// shows the step it names and moves it on when that screen closes.
//
// The game clock: every overlay that stops the battle takes a hold on the time scale through the
// battle session (BattleSession, eng::time_holds) and releases it when it closes, so overlays
// nest: the scale comes back only when the last one closes, and to the value the first one found.
//
// Screens live as long as the scene (plain pointers to children of the interface layer); the
// story screen and the final boss's entrance effect come and go and are held by handle.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen_sequence.h"
#include "data/chip.h"
#include "data/loadout.h"
#include "data/run_config.h"
#include "data/save_data.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"
#include "engine/platform/os.h"
#include "run/combat_telemetry.h"
#include "ui/in_run/battle_session.h"
#include "ui/style/ui_style.h"

class Arena;
class BossIntroPanel;
class ChapterIntroVFX;
class ChaosDirector;
class ChipShopPanel;
class CombatHUD;
class CombatSfxRouter;
class DemoEndScreen;
class EvoAppliedToast;
class EvoPickPanel;
class GameManager;
class IRSetupPanel;
class MainMenuPanel;
class PausePanel;
class ResultPanel;
class SetupUI;
class StoryScreen;
class TalentPanel;
class Unit;
class UnlockPickPanel;
class UnlockToast;
class WaveStatsPanel;
struct CampaignUnlockOffer;

namespace eng {
class Camera2D;
class CanvasLayer;
class Control;
struct InputEvent;
}  // namespace eng

class Main : public eng::Node2D {
 public:
  using Snapshot = CombatTelemetry::Snapshot;

  static constexpr int QUICKSTART_SLOT = 4;
  static constexpr double SHOP_PREVIEW_DELAY_SEC = 0.4;
  // A moved or resized window is written to the preferences once it has been still this long.
  static constexpr double WINDOW_SAVE_DELAY_SEC = 0.5;
  // Folder inside the user folder where a session with developer flags plays.
  static constexpr const char* DEV_SESSION_DIR = "dev_session";
  static constexpr const char* ZOOM_HINT_KEY = "battle_zoom";
  static constexpr const char* ZOOM_HINT_TEXT =
      "Battle feels too far out? Use the − and + ZOOM buttons up top to bring it in closer.";
  static constexpr const char* BOSS_GAUNTLET_WELCOME_KEY = "boss_gauntlet_welcome";
  static constexpr const char* IR_WELCOME_KEY = "ir_welcome";
  static const std::vector<std::string> BOSS_GAUNTLET_WELCOME_PAGES;
  static const std::vector<std::string> IR_WELCOME_PAGES;

  Main();
  ~Main() override;

  void _ready() override;
  void _process(double delta) override;
  void _exit_tree() override;
  const char* get_class() const override { return "Main"; }
  // Any user argument that is a developer flag ("--dev-...").
  static bool has_dev_flags(const std::vector<std::string>& user_args);
  // The game arguments "-- --help" lists; and those of `user_args` the game does not know.
  static std::string usage();
  static std::vector<std::string> unknown_args(const std::vector<std::string>& user_args);

 private:
  // Tests and developer scenes reach the scene's screens and handlers through this seam
  // (app/main_test_access.h), never through the members below.
  friend struct MainTestAccess;

  // ---- children (Part of the scene for its whole life) ----
  Arena* arena = nullptr;
  eng::Camera2D* camera = nullptr;
  GameManager* manager = nullptr;
  eng::CanvasLayer* ui = nullptr;

  // ---- screens, in drawing order ----
  MainMenuPanel* _main_menu = nullptr;
  SetupUI* _setup_ui = nullptr;
  CombatHUD* _combat_hud = nullptr;
  ResultPanel* _result_panel = nullptr;
  WaveStatsPanel* _wave_stats_panel = nullptr;
  UnlockToast* _unlock_toast = nullptr;
  ChipShopPanel* _chip_shop = nullptr;
  EvoPickPanel* _evo_pick = nullptr;
  UnlockPickPanel* _unlock_pick = nullptr;
  EvoAppliedToast* _evo_applied_toast = nullptr;
  BossIntroPanel* _boss_intro = nullptr;
  PausePanel* _pause_panel = nullptr;
  TalentPanel* _talent_panel = nullptr;
  IRSetupPanel* _ir_setup_panel = nullptr;
  DemoEndScreen* _demo_end_screen = nullptr;
  ChaosDirector* _chaos_mode = nullptr;
  CombatSfxRouter* _sfx_router = nullptr;
  eng::Handle<StoryScreen> _story_screen;
  eng::Handle<ChapterIntroVFX> _unmaker_entrance_vfx;

  // ---- flow state ----
  // The run being set up, played or last played, as the player chose it (never changed by the
  // run): every start hands the run controller a fresh copy of it.
  RunConfigRef _pending_config;
  int _pending_slot_index = 0;
  Loadout _last_loadout;
  Loadout _tutorial_loadout;
  bool _tutorial_reentry = false;
  // The screens still to come before the set-up, between two waves or at the end of a run, in
  // order, with what they show; none outside such a sequence.
  std::optional<ScreenSequence> _sequence;
  // Story entries still to show in the story step on screen.
  std::vector<std::string> _pending_stories;
  // The battle as played: arena, the run controller's camera rig, the HUD's speed and zoom,
  // panning while a wave is fought, and the holds the overlays take on the clock.
  BattleSession _battle{this};
  // Where the player's own files are, and where this session plays when it is a developer one.
  std::string _player_user_dir;
  std::string _dev_session_dir;
  // Set before the scene enters the tree by a developer scene that plays through it: this
  // session plays in the developer folder even without developer flags.
  bool _play_in_dev_folder = false;

  // ---- menu-level screens, runs and stories (main_runs.cpp) ----
  void _on_start_run_requested(const RunConfigRef& config, int slot_index);
  void _on_continue_requested(const SaveDataRef& save, int slot_index);
  void _on_talents_requested();
  void _on_talent_panel_back();
  void _on_ir_setup_requested();
  void _on_ir_setup_back();
  void _on_ir_setup_start_requested(int tier);
  void _on_chaos_mode_requested();
  void _on_chaos_return_to_menu();
  void _on_quit();
  void _on_start_requested(const Loadout& loadout);
  void _on_setup_loadout_changed(const Loadout& loadout);
  void _on_setup_back_to_menu();
  void _queue_campaign_intro();
  // The screen sequence: shows its first step; a closed screen moves it on to the next.
  void _start_sequence(ScreenSequence sequence);
  void _show_step();
  // True when `step` was the step on screen (the next one then shows).
  bool _on_step_closed(ScreenSequence::Step step);
  void _start_story_sequence(const std::vector<std::string>& keys);
  void _show_next_story();
  void _open_story_screen();
  void _close_story_screen();
  void _on_story_continue();
  void _on_story_skip_all();
  void _enter_battle_view();
  bool _should_track_tutorial_loadout() const;
  static Loadout _snapshot_loadout(const Loadout& loadout);
  // The configuration a saved run was chosen with: its fields, its tier not yet applied.
  static RunConfigRef _chosen_config_of(const SaveData& save);

  // ---- between waves and wave starts (main_between_waves.cpp) ----
  void _on_shop_opened(int wave_finished, const std::vector<ChipRef>& offered);
  // The road from the cleared wave to the shop, read from the run as the shop opens.
  ScreenSequence _plan_after_wave(int wave, const std::vector<ChipRef>& offer, std::vector<eng::Handle<Unit>> squad);
  // The chapter end's transition stories: its outro and the next chapter's intro, when due.
  std::vector<std::string> _transition_stories(int wave) const;
  static bool _snapshot_has_activity(const Snapshot& snapshot);
  void _present_unlock_reveal(const std::vector<CampaignUnlockOffer>& offers);
  void _on_unlock_picks_confirmed(const std::vector<std::string>& selected_ids);
  void _show_demo_end_screen();
  void _present_chip_shop(int wave, const std::vector<ChipRef>& offer, const std::vector<eng::Handle<Unit>>& squad);
  void _on_shop_done();
  void _on_wave_stats_done();
  void _on_unlock_toast_dismissed();
  void _on_evolution_pick_required(const std::vector<std::string>& branches);
  void _on_evo_branch_picked(const std::string& branch);
  void _on_evolution_applied(const std::string& tier_id, const std::string& branch);
  void _on_evo_applied_toast_dismissed();
  void _on_wave_started_check_boss_intro(int wave, int total);
  void _on_boss_intro_continue();
  void _on_unmaker_entrance_ready(eng::Vec2 altar_position);
  void _on_unmaker_entrance_vfx_finished(eng::Vec2 altar_position);

  // ---- run end (main_run_end.cpp) ----
  void _on_battle_ended(bool victory);
  void _show_defeat_or_victory_result(bool victory);
  void _show_victory_result();
  bool _should_offer_ir_early_unlock() const;
  void _on_ir_early_unlock_requested();
  void _on_retry();
  void _on_retry_last_wave();
  void _on_demo_end_return_to_menu();
  void _on_return_to_menu();

  // ---- pause, tutorial, quick starts, phases and input (main_input.cpp) ----
  bool _is_pause_eligible() const;
  void _open_pause();
  void _on_pause_continue();
  void _on_pause_quit_to_menu();
  void _on_unhandled_input(const eng::InputEvent& event);
  // The cancel key outside a run: the Back of the menu page, talents, infinite-run set-up or
  // squad set-up on top; true when it did something (never on the menu's root page).
  bool _on_cancel_outside_run();
  void _on_go_back_requested();
  void _on_phase_changed(int new_phase);
  void _on_wave_started_refresh_party(int wave, int total);
  void _on_wave_started_banner(int wave, int total);
  void _on_theme_changed(const std::string& theme_id);
  void _apply_tutorial_setup(int wave, int filled_before = 0);
  void _tutorial_reopen_setup(int next_wave);
  void _dev_shop_preview();
  void _dev_w30_quickstart();
  void _dev_ir_ondrith_quickstart();
  // What the quick starts share: slot 4, a fresh seed, the screens out of the way, the battle
  // view, and the pending configuration and slot set to the run they start.
  void _start_quick_run(const RunConfigRef& config, const Loadout& loadout);
  static Loadout _first_eligible_squad();

  // False when a developer session's folder cannot be made (its flags are then ignored) or is
  // held by another process (_folder_in_use).
  bool _enter_dev_session_folder();
  // Locks the folder this session plays in (released with the scene); false when another
  // process holds it.
  bool _take_folder(const std::string& dir);
  void _start_services();
  void _create_screens();
  void _add_screens_to_ui();
  void _connect_signals();
  void _schedule_quick_starts();
  std::vector<Unit*> _units_of(const std::vector<eng::Handle<Unit>>& squad) const;
  std::vector<eng::Handle<Unit>> _living_squad_handles() const;
  void _log_buttons_if_changed();
  // The window where the last session left it, and its place kept in the preferences.
  void _restore_window();
  void _keep_window_place(bool now);

  bool _dev_session_refused = false;
  // Another process holds the folder this session would play in: nothing starts, and the
  // program quits with eng::fs::FOLDER_IN_USE_EXIT_CODE.
  bool _folder_in_use = false;
  std::vector<std::string> _locked_dirs;
  bool _log_buttons = false;
  std::optional<eng::os::WindowPlacement> _window_seen;
  double _window_seen_at = 0.0;
  std::string _last_button_log;
  int _button_log_countdown = 0;
  // The interface's style, made once at start-up for the chosen scale and up while the scene lives.
  std::optional<UIStyle::Scope> _style;
};

std::unique_ptr<eng::Node> make_main_scene();
