// The end of a run: the final outro or the last wave's statistics, the unlock notices, the result
// screen and its choices (retry the run, retry the last wave, the early infinite-run unlock), and
// the full return to the menu.
#include "app/main_scene.h"

#include "arena/arena.h"
#include "arena/chapter_intro_vfx.h"
#include "audio/audio_director.h"
#include "data/achievements.h"
#include "data/campaign_chapters.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/story_library.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "run/combat_telemetry.h"
#include "run/game_manager.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/in_run/unlock_toast.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/setup/setup_ui.h"

// Takes the result of a finished battle and turns it into facts for the screen sequence. No end
// screen is opened here directly: the sequence started on the last line decides what follows.
void Main::_on_battle_ended(bool victory) {
  _battle.release_all_holds();
  // Written after the holds are released, so zero is the scale that stands and the clock is
  // stopped behind the end screens. `_enter_battle_view` and `_on_return_to_menu` set it back to
  // 1.
  get_tree()->time_scale = 0.0;
  // Overlays of the battle that drew above the end screens have nothing left to stop.
  _boss_intro->hide();
  _evo_pick->hide();
  _evo_applied_toast->hide();
  _pause_panel->hide();
  // The end sequence: the final outro of a campaign won, or a defeat's statistics, then the
  // notices and the result.
  ScreenSequence::AfterRun facts;
  facts.victory = victory;
  const bool campaign = _pending_config && _pending_config->preset == Preset::CAMPAIGN;
  if (victory && campaign) {
    const auto& chapters = ChapterLibrary::all();
    // An outro is queued only if the last chapter names one and the library has it. Otherwise
    // `final_outro` keeps its default, so a missing story never becomes a step.
    if (!chapters.empty()) {
      const std::string& outro = chapters.back().outro_key;
      if (!outro.empty() && StoryLibrary::has_key(outro)) facts.final_outro = {outro};
    }
  }
  // Activity is looked up for a defeat only; after a victory the field keeps its default.
  if (!victory) facts.wave_had_activity = _snapshot_has_activity(manager->telemetry()->snapshot());
  facts.unlock_notices = !manager->last_unlocks_awarded().empty();
  _start_sequence(ScreenSequence::after_run(facts));
}

// Fills the result screen for either outcome. Unlike `_show_victory_result`, the victory branch
// here leaves the campaign clear count alone.
void Main::_show_defeat_or_victory_result(bool victory) {
  const double run_seconds = manager->last_run_seconds();
  const bool new_best = manager->last_new_best_time();
  const bool campaign = _pending_config && _pending_config->preset == Preset::CAMPAIGN;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  // A previous best is passed only for a campaign won without beating it. With a stored best of
  // 1500 seconds and a win in 1600, `prev_best` is 1500; a defeat, a new best or another preset
  // gives 0.
  const double prev_best = (!victory || new_best || !campaign) ? 0.0 : meta->best_campaign_seconds;
  const bool gauntlet = _pending_config && _pending_config->standalone_boss_gauntlet;
  _combat_hud->hide();
  if (victory) {
    _result_panel->show_result(true, -1, 0, run_seconds, new_best, prev_best, manager->run_stats()->snapshot(),
                               manager->player_loadout(), false, false, gauntlet);
    return;
  }
  const bool is_ir = _pending_config && _pending_config->preset == Preset::INFINITE_RUN;
  // A defeat is described from the run slot, because the retry of the last wave starts from that
  // save. Without a pending configuration there is no slot to read, and the save counts as absent.
  SaveDataRef save = _pending_config ? SaveSystem::load_run(_pending_config->slot_name(), _pending_slot_index) : nullptr;
  const bool offer = _should_offer_ir_early_unlock();
  if (!save) {
    // With no save the cost is -1 and the wave 0, the same pair a victory passes, while the early
    // unlock offer is still handed on.
    _result_panel->show_result(false, -1, 0, run_seconds, false, 0.0, {}, {}, offer, is_ir, gauntlet);
    return;
  }
  // Only a campaign save gets a retry price; other presets pass -1.
  const int cost = save->preset == Preset::CAMPAIGN ? GameManager::retry_cost_for_save(save) : -1;
  eng::print_line("Main: Current wave is %d", static_cast<int>(save->current_wave));
  _result_panel->show_result(false, cost, static_cast<int>(save->current_wave), run_seconds, false, 0.0, {}, {}, offer,
                             is_ir, gauntlet);
}

// Each call on a campaign adds one clear and writes the meta progress to storage, so call it once
// per victory.
void Main::_show_victory_result() {
  const bool campaign = _pending_config && _pending_config->preset == Preset::CAMPAIGN;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const bool new_best = manager->last_new_best_time();
  const double prev_best = (new_best || !campaign) ? 0.0 : meta->best_campaign_seconds;
  if (campaign) {
    meta->campaign_clears += 1;
    SaveSystem::save_meta(meta);
    eng::print_line("[Main] Campaign clears: %d", static_cast<int>(meta->campaign_clears));
  }
  _combat_hud->hide();
  _result_panel->show_result(true, -1, 0, manager->last_run_seconds(), new_best, prev_best, manager->run_stats()->snapshot(),
                             manager->player_loadout(), false, false, false);
}

// The offer needs all of this: a full build, a campaign, enough retries, no recorded campaign time
// and no earlier early unlock. The cheap tests come first, and the meta progress is fetched only
// when they pass.
bool Main::_should_offer_ir_early_unlock() const {
  if (DemoBuild::IS_DEMO) return false;
  if (!_pending_config || _pending_config->preset != Preset::CAMPAIGN) return false;
  if (manager->retry_count() < GameManager::IR_EARLY_UNLOCK_RETRY_THRESHOLD) return false;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  return !(meta->best_campaign_seconds > 0.0 || meta->ir_early_unlocked);
}

void Main::_on_ir_early_unlock_requested() {
  if (DemoBuild::IS_DEMO) return;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  // A second request ends here, so the achievement is granted and the meta progress saved only on
  // the first.
  if (meta->ir_early_unlocked) return;
  meta->ir_early_unlocked = true;
  // The grant works on the same meta object as the flag, so the single save below stores both.
  AchievementLibrary::grant_now(meta, "into_the_rift");
  SaveSystem::save_meta(meta);
}

// Plays the same squad again from the start of the run. An empty last loadout means there is no
// squad to repeat, and the player goes to the menu instead.
void Main::_on_retry() {
  if (_last_loadout.empty()) {
    _on_return_to_menu();
    return;
  }
  _tutorial_loadout.clear();
  _enter_battle_view();
  // A fresh copy of the configuration as chosen: the tier's modifiers apply once per run.
  manager->start_run(std::make_shared<RunConfig>(*_pending_config), _snapshot_loadout(_last_loadout),
                     _pending_slot_index);
}

// Resumes the run from its slot for a price in gold. The slot is read again here, not taken from
// the result screen, and a save that is gone leads back to the menu.
void Main::_on_retry_last_wave() {
  SaveDataRef save = _pending_config ? SaveSystem::load_run(_pending_config->slot_name(), _pending_slot_index) : nullptr;
  if (!save) {
    _on_return_to_menu();
    return;
  }
  const int cost = GameManager::retry_cost_for_save(save);
  // The price can't push gold below zero: 80 gold at a cost of 50 leaves 30, while 30 gold at the
  // same cost leaves 0. The change is made on the loaded save before the run resumes from it.
  save->gold = std::max<int64_t>(0, save->gold - cost);
  _on_continue_requested(save, _pending_slot_index);
  // The mark comes after the resume, which sets up the manager from the save, and before the
  // record is made, so that the written slot is taken from a manager already marked.
  manager->mark_retry_last_wave_used();
  SaveSystem::save_run(_pending_config->slot_name(), _pending_slot_index, manager->make_save_record());
}

void Main::_on_demo_end_return_to_menu() {
  _demo_end_screen->hide();
  _on_return_to_menu();
}

// The one full way out of a run, used by quitting from the pause screen, the demo end, failed
// retries and the set-up re-opened between waves. It expects no particular screen to be open, so
// it hides them all.
void Main::_on_return_to_menu() {
  DevFlags::set_ir_session(false);
  _battle.release_all_holds();
  get_tree()->time_scale = 1.0;
  if (AudioDirector* audio = AudioDirector::instance()) audio->stop_transition_music();
  arena->clear_all();
  // The handle may be empty or its effect already gone, so it is tested first. The reset
  // afterwards drops the reference to an effect queued for deletion.
  if (ChapterIntroVFX* vfx = _unmaker_entrance_vfx.get()) vfx->queue_free();
  _unmaker_entrance_vfx.reset();

  // Every screen of a run goes, so nothing of it can reappear over the menu.
  _combat_hud->hide();
  _result_panel->hide();
  _setup_ui->hide();
  // Closing the story screen doesn't report its step as closed, so the sequence can't move on to
  // another screen during this clean-up.
  _close_story_screen();
  _evo_pick->hide();
  _unlock_pick->hide();
  _evo_applied_toast->hide();
  _boss_intro->hide();
  _wave_stats_panel->hide();
  _demo_end_screen->hide();
  _pause_panel->hide();
  _chip_shop->hide();
  _unlock_toast->hide();

  // And nothing of it runs later.
  _sequence.reset();
  _pending_stories.clear();
  _tutorial_loadout.clear();
  // Left set, this flag would make the next squad confirmation expand the old run's squad instead
  // of starting a new run.
  _tutorial_reentry = false;

  _main_menu->reset_to_root();
  _main_menu->show();
  // The phase changes last, when the overlays are hidden, the sequence is dropped and the menu is
  // up.
  manager->set_phase(GameManager::Phase::SETUP);
}
