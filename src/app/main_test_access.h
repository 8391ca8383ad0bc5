// The seam through which tests and developer scenes reach inside the main scene: its children and
// screens, the run it has pending, and the handlers its screens' signals call, each under a name
// that says what the caller drives. Main's members stay private; the game itself never includes
// this header.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "ui/meta/story_screen.h"

struct MainTestAccess {
  // ---- children ----
  static Arena* arena(const Main* m) { return m->arena; }
  static eng::Camera2D* camera(const Main* m) { return m->camera; }
  static GameManager* manager(const Main* m) { return m->manager; }
  static eng::CanvasLayer* ui(const Main* m) { return m->ui; }

  // ---- screens ----
  static MainMenuPanel* main_menu(const Main* m) { return m->_main_menu; }
  static SetupUI* setup_ui(const Main* m) { return m->_setup_ui; }
  static CombatHUD* combat_hud(const Main* m) { return m->_combat_hud; }
  static ResultPanel* result_panel(const Main* m) { return m->_result_panel; }
  static WaveStatsPanel* wave_stats_panel(const Main* m) { return m->_wave_stats_panel; }
  static UnlockToast* unlock_toast(const Main* m) { return m->_unlock_toast; }
  static ChipShopPanel* chip_shop(const Main* m) { return m->_chip_shop; }
  static EvoPickPanel* evo_pick(const Main* m) { return m->_evo_pick; }
  static UnlockPickPanel* unlock_pick(const Main* m) { return m->_unlock_pick; }
  static EvoAppliedToast* evo_applied_toast(const Main* m) { return m->_evo_applied_toast; }
  static BossIntroPanel* boss_intro(const Main* m) { return m->_boss_intro; }
  static PausePanel* pause_panel(const Main* m) { return m->_pause_panel; }
  static TalentPanel* talent_panel(const Main* m) { return m->_talent_panel; }
  static IRSetupPanel* ir_setup_panel(const Main* m) { return m->_ir_setup_panel; }
  static DemoEndScreen* demo_end_screen(const Main* m) { return m->_demo_end_screen; }
  static ChaosDirector* chaos_mode(const Main* m) { return m->_chaos_mode; }
  // The story screen while one is up (nullptr otherwise).
  static StoryScreen* story_screen(const Main* m) { return m->_story_screen.get(); }

  // ---- flow state, read ----
  static const RunConfigRef& pending_config(const Main* m) { return m->_pending_config; }
  static int pending_slot_index(const Main* m) { return m->_pending_slot_index; }
  static const Loadout& last_loadout(const Main* m) { return m->_last_loadout; }
  static bool tutorial_reentry(const Main* m) { return m->_tutorial_reentry; }
  static const std::optional<ScreenSequence>& sequence(const Main* m) { return m->_sequence; }
  static const std::vector<std::string>& pending_stories(const Main* m) { return m->_pending_stories; }
  static BattleSession& battle(Main* m) { return m->_battle; }
  // The player's own user folder, and the developer folder this session plays in (empty when
  // it plays in the player's).
  static const std::string& player_user_dir(const Main* m) { return m->_player_user_dir; }
  static const std::string& dev_session_dir(const Main* m) { return m->_dev_session_dir; }
  static bool offers_ir_early_unlock(const Main* m) { return m->_should_offer_ir_early_unlock(); }

  // ---- set-up by a developer scene ----
  // Before the scene enters the tree: this session plays in the developer folder even without
  // developer flags.
  static void play_in_dev_folder(Main* m) { m->_play_in_dev_folder = true; }
  // The run the next start from the squad set-up plays, in that save slot.
  static void set_pending_run(Main* m, RunConfigRef config, int slot_index) {
    m->_pending_config = std::move(config);
    m->_pending_slot_index = slot_index;
  }

  // ---- what the screens' signals ask for ----
  static void request_start_run(Main* m, const RunConfigRef& config, int slot_index) {
    m->_on_start_run_requested(config, slot_index);
  }
  static void request_continue(Main* m, const SaveDataRef& save, int slot_index) {
    m->_on_continue_requested(save, slot_index);
  }
  static void request_talents(Main* m) { m->_on_talents_requested(); }
  static void request_ir_setup(Main* m) { m->_on_ir_setup_requested(); }
  static void request_chaos_mode(Main* m) { m->_on_chaos_mode_requested(); }
  static void chaos_return_to_menu(Main* m) { m->_on_chaos_return_to_menu(); }
  // The squad set-up's Start with that squad.
  static void start_from_setup(Main* m, const Loadout& loadout) { m->_on_start_requested(loadout); }
  static void pause_quit_to_menu(Main* m) { m->_on_pause_quit_to_menu(); }
  static void return_to_menu(Main* m) { m->_on_return_to_menu(); }
  static void show_demo_end_screen(Main* m) { m->_show_demo_end_screen(); }

  // ---- developer quick starts ----
  static void w30_quickstart(Main* m) { m->_dev_w30_quickstart(); }
  static void start_quick_run(Main* m, const RunConfigRef& config, const Loadout& loadout) {
    m->_start_quick_run(config, loadout);
  }
  static Loadout first_eligible_squad() { return Main::_first_eligible_squad(); }
};
