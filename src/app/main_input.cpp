// The pause screen and what opens it (the cancel key, the phone's back request, the shop's menu
// button), the cancel key's way back on the screens outside a run, the squad set-up re-opened
// between tutorial waves, the developer quick starts, and the battle view's reactions to
// phases, wave starts and arena themes; its pan, zoom, speed and clock holds are the battle
// session's (BattleSession).
#include "app/main_scene.h"

#include <algorithm>

#include "app/dev_quick_start_squads.h"
#include "arena/arena.h"
#include "audio/audio_director.h"
#include "combat/unit.h"
#include "data/arena_themes.h"
#include "data/dev_flags.h"
#include "data/evolution_ladder.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "run/camera_rig.h"
#include "ui/in_run/battle_session.h"
#include "run/game_manager.h"
#include "run/tutorial_config.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/story_screen.h"
#include "ui/meta/talent_panel.h"
#include "ui/nudge_manager.h"
#include "ui/setup/setup_ui.h"

namespace {

bool in_run(GameManager::Phase p) {
  return p == GameManager::Phase::BATTLE || p == GameManager::Phase::SHOP || p == GameManager::Phase::TUTORIAL_SETUP;
}

}  // namespace

// ---------------------------------------------------------------- pause

bool Main::_is_pause_eligible() const {
  if (!in_run(manager->phase())) return false;
  // The demo end screen draws above the pause screen: a pause opened under it would stop
  // nothing the player can see.
  const StoryScreen* story = _story_screen.get();
  return !(_evo_pick->is_visible() || (story && story->is_visible()) || _result_panel->is_visible() ||
           _boss_intro->is_visible() || _wave_stats_panel->is_visible() || _main_menu->is_visible() ||
           _demo_end_screen->is_visible());
}

void Main::_open_pause() {
  if (_pause_panel->is_visible()) return;
  _battle.hold(BattleSession::Hold::PAUSE);
  _pause_panel->present();
}

void Main::_on_pause_continue() {
  _pause_panel->hide();
  _battle.release(BattleSession::Hold::PAUSE);
}

void Main::_on_pause_quit_to_menu() {
  // The whole return: every overlay goes, the transition music stops, deferred steps are
  // dropped. The run slot keeps what the run controller last wrote.
  _pause_panel->hide();
  _on_return_to_menu();
}

// ---------------------------------------------------------------- input

void Main::_on_unhandled_input(const eng::InputEvent& event) {
  if (event.type == eng::InputType::BACK) {
    get_tree()->get_gui().set_input_as_handled();
    _on_go_back_requested();
    return;
  }
  _battle.handle_pan_input(event);
  if (!event.is_action_pressed("ui_cancel")) return;
  auto take = [this] {
    if (_pause_panel->is_visible()) {
      _on_pause_continue();
      return true;
    }
    // An open detail drawer lies over the set-up, in a run or not: it closes first.
    if (_setup_ui->is_visible() && _setup_ui->close_open_drawer()) return true;
    if (_is_pause_eligible()) {
      _open_pause();
      return true;
    }
    return _on_cancel_outside_run();
  };
  if (take()) get_tree()->get_gui().set_input_as_handled();
}

bool Main::_on_cancel_outside_run() {
  // In a run the cancel key only pauses; its other screens (statistics, story, result) stay.
  if (in_run(manager->phase()) || manager->phase() == GameManager::Phase::RESULT) return false;
  const StoryScreen* story = _story_screen.get();
  if ((story && story->is_visible()) || _demo_end_screen->is_visible()) return false;
  // The topmost menu-level screen takes it, as its Back button would.
  auto press = [](eng::BaseButton* b) { return b && b->activate(); };
  if (_ir_setup_panel->is_visible()) return press(_ir_setup_panel->back_button());
  if (_talent_panel->is_visible()) return press(_talent_panel->back_button());
  if (_setup_ui->is_visible()) return _setup_ui->press_back();
  if (_main_menu->is_visible()) return _main_menu->press_back();
  return false;
}

void Main::_on_go_back_requested() {
  if (_pause_panel->is_visible()) {
    _on_pause_continue();
  } else if (_is_pause_eligible()) {
    _open_pause();
  } else if (_main_menu->is_visible()) {
    if (_main_menu->is_at_root())
      _on_quit();
    else
      _main_menu->reset_to_root();
  }
}

// ---------------------------------------------------------------- phases, waves, themes

void Main::_on_phase_changed(int new_phase) {
  const auto p = static_cast<GameManager::Phase>(new_phase);
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->set_in_battle(in_run(p));
    audio->set_combat_ambient_active(p == GameManager::Phase::BATTLE);
  }
  if (p == GameManager::Phase::BATTLE) {
    _combat_hud->show();
  } else {
    _combat_hud->hide();
    _combat_hud->clear();
  }
  manager->set_camera_hud_bottom_inset(0.0);
  manager->set_camera_hud_left_inset(0.0);
  arena->set_runtime_left_inset(0.0);
  // Only a wave being fought pans; a pan held when the battle ends is over, even if no further
  // event reaches the battle view.
  _battle.set_live(p == GameManager::Phase::BATTLE);
}

void Main::_on_wave_started_refresh_party(int, int) {
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(manager->active_theme_id());
  if (theme) _combat_hud->set_theme_tint(theme->bg_modulate);
  _combat_hud->set_units(manager->live_squad());
}

void Main::_on_wave_started_banner(int wave, int total) {
  if (manager->phase() != GameManager::Phase::BATTLE) return;
  eng::print_line("[Main] battle: wave %d begins, HUD %s", wave, _combat_hud->is_visible() ? "shown" : "hidden");
  _combat_hud->show_wave_banner(wave, total);
  if (BattleZoomConfig::ENABLED)
    NudgeManager::instance().show_nudge_pages(ZOOM_HINT_KEY, _combat_hud, {ZOOM_HINT_TEXT}, true);
}

void Main::_on_theme_changed(const std::string& theme_id) {
  ArenaThemeRef theme = ArenaThemeLibrary::get_by_id(theme_id);
  if (!theme) return;
  if (AudioDirector* audio = AudioDirector::instance()) {
    audio->set_battle_music(theme->battle_music_path);
    audio->set_active_arena(theme_id);
  }
  _combat_hud->set_theme_tint(theme->bg_modulate);
  manager->set_camera_for_theme(theme->camera_zoom, theme->camera_static);
  _battle.refresh_zoom_buttons();
}

// ---------------------------------------------------------------- the tutorial's re-set-up

void Main::_apply_tutorial_setup(int wave, int filled_before) {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  _setup_ui->set_tutorial_constraints(TutorialConfig::squad_slots(wave, meta.get(), _pending_config.get()),
                                      TutorialConfig::rune_cap(wave, meta.get(), _pending_config.get()), filled_before);
}

void Main::_tutorial_reopen_setup(int next_wave) {
  _tutorial_reentry = true;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const int filled_before = TutorialConfig::squad_slots(next_wave - 1, meta.get(), _pending_config.get());
  _apply_tutorial_setup(next_wave, filled_before);
  _setup_ui->refresh_available_pickers();
  _setup_ui->apply_loadout(_tutorial_loadout.empty() ? manager->player_loadout() : _tutorial_loadout);
  _battle.release_all_holds();
  get_tree()->time_scale = 0.0;
  _combat_hud->hide();
  _setup_ui->show();
  manager->set_phase(GameManager::Phase::TUTORIAL_SETUP);
}

// ---------------------------------------------------------------- developer quick starts

Loadout Main::_first_eligible_squad() {
  Loadout out;
  for (const std::string& id : UnitCatalog::player_eligible_ids()) {
    if (out.size() >= 5) break;
    out.emplace_back(id);
  }
  return out;
}

void Main::_start_quick_run(const RunConfigRef& config, const Loadout& loadout) {
  // The between-wave and run-end steps read the pending pair, so it names the run played; the
  // last loadout stays as it was (Retry after a quick start goes back to the menu).
  _pending_config = config;
  _pending_slot_index = QUICKSTART_SLOT;
  manager->set_run_seed(0);
  _main_menu->hide();
  _close_story_screen();
  _setup_ui->hide();
  _enter_battle_view();
  manager->start_run(std::make_shared<RunConfig>(*config), loadout, QUICKSTART_SLOT);
}

void Main::_dev_shop_preview() {
  DevFlags::set_ir_session(false);
  RunConfigRef config = RunConfig::campaign();
  config->show_story = false;
  config->start_wave = 8;
  eng::print_line("[Main] shop preview: a campaign at wave 8 in slot %d of %s", QUICKSTART_SLOT,
                  eng::fs::user_dir().c_str());
  _start_quick_run(config, _first_eligible_squad());
  auto timer = get_tree()->create_timer(SHOP_PREVIEW_DELAY_SEC);
  eng::Handle<GameManager> gm(manager);
  timer->timeout.connect([gm] {
    if (GameManager* m = gm.get()) m->dev_open_shop();
  });
}

void Main::_dev_w30_quickstart() {
  if (!DevQuickStartSquads::wave_30) {
    eng::log_warning("[Main] wave-30 quick start: no test squad was handed in; nothing is played");
    return;
  }
  DevFlags::set_ir_session(false);
  RunConfigRef config = RunConfig::campaign();
  config->show_story = false;
  config->start_wave = 30;
  config->start_evo_branch = EvolutionLadder::BRANCH_A;
  const DevQuickStartSquad squad = DevQuickStartSquads::wave_30(DevFlags::w30_anchors(), DevFlags::w30_formation());
  eng::print_line("[Main] wave-30 quick start: %s in slot %d of %s", squad.name.c_str(), QUICKSTART_SLOT,
                  eng::fs::user_dir().c_str());
  _start_quick_run(config, squad.loadout);
}

void Main::_dev_ir_ondrith_quickstart() {
  DevFlags::set_ir_session(true);
  RunConfigRef config = RunConfig::infinite_run("ondrith", "fixed", 0, false, true);
  eng::print_line("[Main] final-era quick start: a full-squad run in slot %d of %s", QUICKSTART_SLOT,
                  eng::fs::user_dir().c_str());
  _start_quick_run(config, _first_eligible_squad());
}
