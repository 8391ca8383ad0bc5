// Leaving the menu: the talent screen, the infinite-run set-up, chaos mode and quitting; a new run
// (story first when asked for, then the squad set-up, then the run); a continued run; the story
// sequences; the battle view every run start enters.
#include "app/main_scene.h"

#include "arena/arena.h"
#include "chaos/chaos_director.h"
#include "data/campaign_chapters.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/story_library.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "run/game_manager.h"
#include "run/tutorial_config.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/story_screen.h"
#include "ui/meta/talent_panel.h"
#include "ui/nudge_manager.h"
#include "ui/setup/setup_ui.h"

// ---------------------------------------------------------------- menu-level screens

void Main::_on_talents_requested() {
  // The panel is refreshed while still hidden, so it appears with current values.
  _main_menu->hide();
  _talent_panel->refresh();
  _talent_panel->show();
}

void Main::_on_talent_panel_back() {
  _talent_panel->hide();
  _main_menu->show();
}

void Main::_on_ir_setup_requested() {
  // The session flag goes up as soon as the set-up opens. Going back clears it, while starting
  // leaves it set for the run.
  DevFlags::set_ir_session(true);
  _main_menu->hide();
  _ir_setup_panel->refresh();
  _ir_setup_panel->show();
}

void Main::_on_ir_setup_back() {
  DevFlags::set_ir_session(false);
  _ir_setup_panel->hide();
  _main_menu->show();
}

void Main::_on_ir_setup_start_requested(int tier) {
  _ir_setup_panel->hide();
  // The menu is shown again because `begin_run` is its own method and takes the new configuration
  // from there.
  _main_menu->show();
  RunConfigRef config = RunConfig::infinite_run("prehistoric", "mixed", tier, true, false);
  _main_menu->begin_run(config, "infinite", MainMenuPanel::Screen::INFINITE);
}

void Main::_on_chaos_mode_requested() {
  _main_menu->hide();
  arena->visible = false;
  _chaos_mode->visible = true;
  _chaos_mode->start();
}

void Main::_on_chaos_return_to_menu() {
  _chaos_mode->visible = false;
  arena->visible = true;
  // Makes the main camera current again, so that the arena and menu aren't left with the view
  // chaos mode used.
  camera->make_current();
  _main_menu->reset_to_root();
  _main_menu->show();
}

void Main::_on_quit() { get_tree()->quit(0); }

// ---------------------------------------------------------------- a new run

void Main::_on_start_run_requested(const RunConfigRef& config, int slot_index) {
  if (!config) {
    eng::log_warning("Main: _on_start_run_requested got no configuration; ignoring");
    return;
  }
  // Stored first, because `_apply_tutorial_setup` below and the later start steps read the pending
  // pair and not these arguments.
  _pending_config = config;
  _pending_slot_index = slot_index;
  DevFlags::set_ir_session(config->preset == Preset::INFINITE_RUN);
  manager->set_run_seed(0);
  // The developer settings go in before the story flag and start wave are read below. The pending
  // configuration shares this object, so it carries them too.
  DevFlags::apply_to(config);
  _main_menu->hide();

  _setup_ui->reset_squad();
  // Whatever an earlier run left of the tutorial is dropped, so confirming the squad starts a run
  // and doesn't resume one.
  _tutorial_reentry = false;
  _tutorial_loadout.clear();
  _setup_ui->set_hints_suppressed(config->preset == Preset::INFINITE_RUN);

  // A run starting at wave 8 gets the squad and rune limits of wave 8; a start wave of 0 or 1 uses
  // the first tutorial wave.
  const int setup_wave = config->start_wave >= 2 ? static_cast<int>(config->start_wave) : TutorialConfig::FIRST_TUTORIAL_WAVE;
  _apply_tutorial_setup(setup_wave);

  // With a story to tell, the method ends once the sequence is started, and neither the set-up nor
  // the welcome pages are shown from here.
  if (config->show_story && !DevFlags::should_skip_story()) {
    _queue_campaign_intro();
    return;
  }
  _setup_ui->show();
  NudgeManager& hints = NudgeManager::instance();
  // The gauntlet is tested before the preset, so an infinite-run configuration that is also a
  // gauntlet gets the gauntlet's pages.
  if (config->standalone_boss_gauntlet) {
    hints.show_nudge_pages(BOSS_GAUNTLET_WELCOME_KEY, _setup_ui, BOSS_GAUNTLET_WELCOME_PAGES);
  } else if (config->preset == Preset::INFINITE_RUN) {
    hints.show_nudge_pages(IR_WELCOME_KEY, _setup_ui, IR_WELCOME_PAGES);
  }
}

// Collects the prologue and then the first chapter's intro, in playing order. A key the library
// lacks is left out, so the list can hold two, one or no stories.
void Main::_queue_campaign_intro() {
  std::vector<std::string> keys;
  if (StoryLibrary::has_key("prologue")) keys.push_back("prologue");
  const CampaignChapter& first = ChapterLibrary::first();
  if (!first.intro_key.empty() && StoryLibrary::has_key(first.intro_key)) keys.push_back(first.intro_key);
  _start_sequence(ScreenSequence::before_run(std::move(keys)));
}

// Handles a confirmed squad in two cases: a new run, or the tutorial's set-up re-opened between
// waves. Both enter the battle view first, which restarts the clock the re-opened set-up had
// stopped.
void Main::_on_start_requested(const Loadout& loadout) {
  Loadout run_loadout = _snapshot_loadout(loadout);
  // A separate copy from the one given to the run, so changes to the run's chip lists don't alter
  // the squad a retry starts with.
  _last_loadout = _snapshot_loadout(loadout);
  if (_should_track_tutorial_loadout()) _tutorial_loadout = _snapshot_loadout(loadout);
  _setup_ui->hide();
  _enter_battle_view();
  // The run is already under way here, so its squad is expanded and play resumes. The flag is
  // cleared first, so it counts for one confirmation only.
  if (_tutorial_reentry) {
    _tutorial_reentry = false;
    manager->tutorial_expand_squad(run_loadout);
    manager->resume_after_shop();
    return;
  }
  manager->start_run(std::make_shared<RunConfig>(*_pending_config), run_loadout, _pending_slot_index);
}

Loadout Main::_snapshot_loadout(const Loadout& loadout) {
  // Shallow copies of the entries with their own chip lists (the chip records are shared).
  Loadout out;
  out.reserve(loadout.size());
  for (const LoadoutEntry& e : loadout) {
    LoadoutEntry copy = e;
    // Adding a chip to the copy leaves the source list as it was, but editing a chip record shows
    // in both.
    copy.chips = std::vector<ChipRef>(e.chips.begin(), e.chips.end());
    out.push_back(std::move(copy));
  }
  return out;
}

// Only a campaign with the tutorial unfinished remembers its squad between waves.
// `_tutorial_reopen_setup` puts that squad back, or the manager's loadout if none was kept.
bool Main::_should_track_tutorial_loadout() const {
  return _pending_config && _pending_config->preset == Preset::CAMPAIGN && !SaveSystem::ensure_meta()->tutorial_complete;
}

void Main::_on_setup_loadout_changed(const Loadout& loadout) {
  if (_should_track_tutorial_loadout()) _tutorial_loadout = _snapshot_loadout(loadout);
}

void Main::_on_setup_back_to_menu() {
  // Backing out between waves abandons a live run, so it takes the full return. Before a run there
  // is no battle to clear, and the short path below is enough.
  if (_tutorial_reentry) {
    _tutorial_reentry = false;
    _on_return_to_menu();
    return;
  }
  DevFlags::set_ir_session(false);
  _sequence.reset();
  _tutorial_loadout.clear();
  _setup_ui->hide();
  _main_menu->reset_to_root();
  _main_menu->show();
}

// ---------------------------------------------------------------- continue

RunConfigRef Main::_chosen_config_of(const SaveData& save) {
  SaveData untiered = save;
  untiered.selected_ascension_tier = 0;
  RunConfigRef config = untiered.to_run_config();
  config->selected_ascension_tier = save.selected_ascension_tier;
  return config;
}

void Main::_on_continue_requested(const SaveDataRef& save, int slot_index) {
  // Tested before anything is changed, so a refused save leaves the pending pair and the open
  // screens as they were.
  if (!save || save->loadout.empty()) {
    eng::log_warning("Main: _on_continue_requested got empty/null save; ignoring");
    return;
  }
  Loadout loadout = _snapshot_loadout(save->loadout);
  _pending_config = _chosen_config_of(*save);
  _pending_slot_index = slot_index;
  DevFlags::set_ir_session(_pending_config->preset == Preset::INFINITE_RUN);
  // Kept so that a retry after a continued run has a squad to start with.
  _last_loadout = _snapshot_loadout(loadout);
  _tutorial_loadout.clear();
  _main_menu->hide();
  _close_story_screen();
  _setup_ui->hide();
  _enter_battle_view();
  // The manager receives the save itself with its tier intact, not the rebuilt configuration.
  manager->resume_run(save, loadout, slot_index);
}

// ---------------------------------------------------------------- stories

// A story sequence is the story step of the screen sequence: its end or its skip closes the step.
void Main::_start_story_sequence(const std::vector<std::string>& keys) {
  _pending_stories = keys;
  _show_next_story();
}

// Shows one story per call and is called again by the screen's continue signal. With two keys, the
// first two calls present them and the third closes the screen and the step; an empty list closes
// the step at once.
void Main::_show_next_story() {
  if (_pending_stories.empty()) {
    _close_story_screen();
    _on_step_closed(ScreenSequence::Step::STORIES);
    return;
  }
  // Copied, because erasing the front entry would leave a reference pointing at the wrong key.
  const std::string key = _pending_stories.front();
  _pending_stories.erase(_pending_stories.begin());
  _open_story_screen();
  if (StoryScreen* s = _story_screen.get()) s->present(StoryLibrary::get_entry(key));
}

void Main::_open_story_screen() {
  // One screen serves the whole sequence, so its signals are connected once and a continue doesn't
  // fire twice.
  if (_story_screen.get()) return;
  auto* screen = ui->add_new<StoryScreen>();
  screen->continue_requested.connect([this] { _on_story_continue(); }, this, "_on_story_continue");
  screen->skip_all_requested.connect([this] { _on_story_skip_all(); }, this, "_on_story_skip_all");
  _story_screen = screen;
}

// Removes the screen without telling the sequence, which leaves callers free to drop the sequence
// or close the step themselves. Calling it with no screen open does no harm.
void Main::_close_story_screen() {
  if (StoryScreen* s = _story_screen.get()) {
    s->hide();
    ui->detach_and_free(s);
  }
  _story_screen.reset();
}

void Main::_on_story_continue() { _show_next_story(); }

void Main::_on_story_skip_all() {
  // The remaining keys go first, so no later call can present a skipped story.
  _pending_stories.clear();
  _close_story_screen();
  _on_step_closed(ScreenSequence::Step::STORIES);
}

// ---------------------------------------------------------------- the battle view

void Main::_enter_battle_view() {
  _result_panel->hide();
  _combat_hud->show();
  // Whatever stopped the clock before is over now, and so is any sequence of screens.
  _sequence.reset();
  _battle.release_all_holds();
  // Follows the release of the holds, so play begins at normal speed; the HUD's speed control is
  // then reset to go with it.
  get_tree()->time_scale = 1.0;
  _combat_hud->reset_speed();
  _battle.refresh_zoom_buttons();
}
