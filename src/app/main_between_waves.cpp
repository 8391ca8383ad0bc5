// The screen sequence Main steps through (what each step shows). Between waves: the road from a
// cleared wave to the shop planned as such a sequence (unlock notices, the tutorial's skipped shop,
// the wave statistics, the chapter-end unlocks, the chapter narration, the demo end or the chip
// shop), and the way back to battle. Also the wave-start overlays that stop the battle: the
// evolution pick and toast, the boss intro and the final boss's entrance.
#include "app/main_scene.h"

#include "arena/arena.h"
#include "arena/chapter_intro_vfx.h"
#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "combat/unit.h"
#include "data/campaign_chapters.h"
#include "data/campaign_unlock_library.h"
#include "data/campaign_waves.h"
#include "data/dev_flags.h"
#include "data/evolution_ladder.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "data/story_library.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "run/combat_telemetry.h"
#include "run/game_manager.h"
#include "run/tutorial_config.h"
#include "run/wave_queue.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/in_run/unlock_toast.h"
#include "ui/setup/setup_ui.h"

namespace {

// Runs the screens after a cleared wave as a planned sequence, one step at a time. _on_shop_opened
// holds the battle, has _plan_after_wave gather the facts and the data for the steps, and
// _show_step presents the current step. When a screen closes, its handler calls _on_step_closed,
// which shows the next step or drops the finished sequence. The chip shop ends differently:
// _on_shop_done drops the sequence itself, releases the hold and sends the player to the setup or
// back to battle. The wave-start overlays stay outside the sequence and pair their own holds with
// releases.
std::string joined(const std::vector<std::string>& ids) {
  std::string out = "[";
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + ids[i];
  return out + "]";
}

// A missing config counts as not a campaign, so callers need no null check of their own.
bool is_campaign(const RunConfigRef& c) { return c && c->preset == Preset::CAMPAIGN; }

}  // namespace

// Leaves out the dead, summoned units and units already queued for deletion. It returns handles
// rather than pointers because the sequence keeps the squad across several screens, during which a
// unit may go away.
std::vector<eng::Handle<Unit>> Main::_living_squad_handles() const {
  std::vector<eng::Handle<Unit>> out;
  for (const auto& h : arena->player_units) {
    Unit* u = h.get();
    if (u && u->is_alive() && !u->is_summoned() && !u->is_queued_for_deletion()) out.emplace_back(u);
  }
  return out;
}

// ---------------------------------------------------------------- the screen sequence

void Main::_start_sequence(ScreenSequence sequence) {
  // Replaces whatever sequence was running; its remaining steps are dropped without being shown.
  _sequence = std::move(sequence);
  _show_step();
}

// Returns false, and changes nothing here, when no sequence runs or when the sequence does not
// accept the close of this step. Callers use the result to try another step, as
// _on_unlock_picks_confirmed does.
bool Main::_on_step_closed(ScreenSequence::Step step) {
  if (!_sequence || !_sequence->close(step)) return false;
  // A finished sequence is removed, so a later close finds none and returns false.
  if (_sequence->is_over())
    _sequence.reset();
  else
    _show_step();
  return true;
}

void Main::_show_step() {
  using Step = ScreenSequence::Step;
  using Kind = ScreenSequence::Kind;
  if (!_sequence || _sequence->is_over()) return;
  // This refers into _sequence, which a closing screen can advance or reset. The cases below
  // therefore copy the lists they pass on, such as the offers and the squad: a screen that closed
  // at once would otherwise pull them away while the callee still reads them.
  const ScreenSequence& s = *_sequence;
  switch (s.current()) {
    case Step::UNLOCK_TOAST: {
      // The plan only asked whether this list was empty; the rows themselves are fetched now, when
      // the notice is shown.
      std::vector<UnlockDef> rows = manager->take_last_unlocks_awarded();
      _combat_hud->hide();
      _unlock_toast->present(rows);
      return;
    }
    case Step::TUTORIAL_SETUP: {
      // The survivors are restored to full health before the setup opens for the next wave. Fallen
      // units are left as they are.
      for (Unit* u : _units_of(s.squad))
        if (u->is_alive()) u->hp = u->max_hp;
      _tutorial_reopen_setup(s.wave + 1);
      return;
    }
    case Step::WAVE_STATS: {
      // Both snapshots are taken when the panel opens: one covers the wave, the other the whole
      // run.
      const Snapshot wave_snapshot = manager->telemetry()->snapshot();
      const Snapshot run_snapshot = manager->run_stats()->snapshot();
      // At the end of a run the statistics are a defeat's; between waves, a wiped squad's.
      const bool defeat = s.kind() == Kind::AFTER_RUN || manager->shop_is_wipe_recovery();
      _combat_hud->hide();
      _wave_stats_panel->present(wave_snapshot, defeat, run_snapshot);
      return;
    }
    case Step::UNLOCK_REVEAL: {
      // Only the log line depends on grant_all_remaining. The granting itself is done in
      // _present_unlock_reveal for both kinds.
      const std::vector<CampaignUnlockOffer> offers = s.unlock_offers;
      const std::string ids = joined(CampaignUnlockLibrary::unlock_ids_of(offers));
      if (s.grant_all_remaining)
        eng::print_line("[Main] Grant-all-remaining unlocks: %s", ids.c_str());
      else
        eng::print_line("[Main] Auto-granted unlocks: %s", ids.c_str());
      _present_unlock_reveal(offers);
      return;
    }
    case Step::UNLOCK_PICK: {
      const std::vector<CampaignUnlockOffer> offers = s.unlock_offers;
      _unlock_pick->present(offers, s.unit_picks, s.chip_picks);
      return;
    }
    case Step::STORIES: {
      const std::vector<std::string> keys = s.stories;
      // The transition is marked as told when it is shown, not when it is planned. The music
      // started here plays on behind the following steps until _on_shop_done stops it.
      if (s.kind() == Kind::AFTER_WAVE) {
        // The run saves that this chapter's transition was told.
        if (!s.chapter_id.empty()) manager->mark_transition_narration_shown(s.chapter_id);
        _combat_hud->hide();
        if (AudioDirector* audio = AudioDirector::instance()) audio->play_transition_music();
      } else if (s.kind() == Kind::AFTER_RUN) {
        _combat_hud->hide();
      }
      _start_story_sequence(keys);
      return;
    }
    case Step::DEMO_END: _show_demo_end_screen(); return;
    case Step::CHIP_SHOP: {
      const int wave = s.wave;
      const std::vector<ChipRef> offer = s.offer;
      const std::vector<eng::Handle<Unit>> squad = s.squad;
      _present_chip_shop(wave, offer, squad);
      return;
    }
    case Step::SETUP: _setup_ui->show(); return;
    case Step::RESULT: _show_defeat_or_victory_result(s.victory); return;
    case Step::VICTORY_RESULT: _show_victory_result(); return;
  }
}

// ---------------------------------------------------------------- the shop sequence

void Main::_on_shop_opened(int wave_finished, const std::vector<ChipRef>& offered) {
  // The hold is taken before planning and covers every step of the sequence; _on_shop_done gives
  // it back.
  _battle.hold(BattleSession::Hold::SHOP);
  _start_sequence(_plan_after_wave(wave_finished, offered, _living_squad_handles()));
}

// True as soon as one row has any damage dealt or taken, healing received or kill, including those
// made through summons. Null rows are skipped, and a snapshot with no rows or only zeros gives
// false.
bool Main::_snapshot_has_activity(const Snapshot& snapshot) {
  for (const auto& row : snapshot.rows) {
    if (!row) continue;
    if (row->dmg_dealt > 0 || row->dmg_taken > 0 || row->heals_received > 0 || row->dmg_dealt_via_summons > 0 ||
        row->kills > 0 || row->kills_via_summons > 0)
      return true;
  }
  return false;
}

// Only reads the state and collects facts; no unlock is granted and no story marked until the step
// concerned is shown. ScreenSequence::after_wave picks the steps from the facts, and the data
// those steps need is attached to the sequence afterwards.
ScreenSequence Main::_plan_after_wave(int wave, const std::vector<ChipRef>& offer,
                                      std::vector<eng::Handle<Unit>> squad) {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const RunConfig* cfg = _pending_config.get();
  ScreenSequence::AfterWave facts;
  facts.unlock_notices = !manager->last_unlocks_awarded().empty();
  facts.tutorial_skips_shop = TutorialConfig::skip_shop(wave, meta.get(), cfg);
  facts.tutorial_skips_stats = TutorialConfig::skip_stats(wave, meta.get(), cfg);
  facts.wave_had_activity = _snapshot_has_activity(manager->telemetry()->snapshot());
  const CampaignChapter& chapter = ChapterLibrary::for_wave(wave);
  // True only on a chapter's final wave: in a chapter that ends at wave 10, wave 10 qualifies and
  // wave 9 does not.
  facts.chapter_end = is_campaign(_pending_config) && !chapter.id.empty() && chapter.wave_range.last == wave;

  // The chapter's unlock gate: granted outright (revealed) or picked from, while any is left.
  std::vector<CampaignUnlockOffer> offers;
  int units = 0;
  int chips = 0;
  bool grant_all = false;
  if (facts.chapter_end) {
    const std::string& id = chapter.id;
    // The gate takes one of three forms, tested in this order: everything still pending is
    // granted, the chapter's own offers are granted, or the player picks. An already resolved pick
    // gate offers nothing again.
    if (CampaignUnlockLibrary::is_grant_all_remaining(id)) {
      offers = CampaignUnlockLibrary::pending_grant_all_offers(meta.get());
      facts.reveal = grant_all = !offers.empty();
    } else if (!CampaignUnlockLibrary::all_offers(id).empty()) {
      std::vector<CampaignUnlockOffer> available = CampaignUnlockLibrary::available_offers(id, meta.get());
      if (CampaignUnlockLibrary::is_auto_grant(id)) {
        facts.reveal = !available.empty();
        offers = std::move(available);
      } else if (!meta->has_resolved_gate(id)) {
        // The allowed picks are capped by what is still available: with two unit picks allowed and
        // one unit offer left, the player gets one. If both counts come to 0, no pick step is
        // planned.
        units = std::min(CampaignUnlockLibrary::unit_picks(id),
                         static_cast<int>(CampaignUnlockLibrary::unit_offers(available).size()));
        chips = std::min(CampaignUnlockLibrary::chip_picks(id),
                         static_cast<int>(CampaignUnlockLibrary::chip_offers(available).size()));
        facts.pick = units + chips > 0;
        // The move has to come after both counts, since they read the same list.
        offers = std::move(available);
      }
    }
    facts.stories = _transition_stories(wave);
    facts.demo_cut = DemoBuild::is_demo_cutoff_wave(wave);
  }

  ScreenSequence sequence = ScreenSequence::after_wave(facts);
  sequence.wave = wave;
  sequence.offer = offer;
  sequence.squad = std::move(squad);
  if (facts.reveal || facts.pick) sequence.unlock_offers = std::move(offers);
  sequence.unit_picks = units;
  sequence.chip_picks = chips;
  sequence.grant_all_remaining = grant_all;
  // Left empty away from a chapter end. The story step and the unlock pick both test for that
  // before they mark anything as shown or resolved.
  sequence.chapter_id = facts.chapter_end ? chapter.id : std::string();
  return sequence;
}

// Returns at most two keys, the outro of the finished chapter followed by the intro of the next.
// The result is empty outside a campaign, when stories are skipped, before the chapter's last
// wave, or once the run has told this transition.
std::vector<std::string> Main::_transition_stories(int wave) const {
  std::vector<std::string> keys;
  if (!is_campaign(_pending_config) || DevFlags::should_skip_story()) return keys;
  const CampaignChapter& chapter = ChapterLibrary::for_wave(wave);
  const std::string& id = chapter.id;
  // Told once per run: a continued run does not tell it again.
  if (id.empty() || chapter.wave_range.last != wave || manager->has_shown_transition_narration(id)) return keys;
  const auto& chapters = ChapterLibrary::all();
  const CampaignChapter* next = nullptr;
  // The loop stops one short so that i + 1 stays a valid index. The last chapter thus finds no
  // successor, and its outro is not told here.
  for (size_t i = 0; i + 1 < chapters.size(); ++i)
    if (chapters[i].id == id) next = &chapters[i + 1];
  if (!next) return keys;
  // A key without an entry in the story library is left out, so either half may appear alone.
  if (!chapter.outro_key.empty() && StoryLibrary::has_key(chapter.outro_key)) keys.push_back(chapter.outro_key);
  if (!next->intro_key.empty() && StoryLibrary::has_key(next->intro_key)) keys.push_back(next->intro_key);
  return keys;
}

void Main::_on_wave_stats_done() { _on_step_closed(ScreenSequence::Step::WAVE_STATS); }

void Main::_on_unlock_toast_dismissed() { _on_step_closed(ScreenSequence::Step::UNLOCK_TOAST); }

// The unlocks are granted and saved before the panel appears, so quitting during the reveal does
// not lose them.
void Main::_present_unlock_reveal(const std::vector<CampaignUnlockOffer>& offers) {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  for (const CampaignUnlockOffer& o : offers) meta->grant_unlock(o.unlock_id);
  SaveSystem::save_meta(meta);
  _unlock_pick->present_reveal(offers);
}

// Handles the confirmation for picks and reveals alike, since both are shown by the same panel.
// The grants are saved before the sequence moves on.
void Main::_on_unlock_picks_confirmed(const std::vector<std::string>& selected_ids) {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  for (const std::string& id : selected_ids) meta->grant_unlock(id);
  // Only a pick resolves its gate; a reveal leaves nothing to resolve.
  if (_sequence && _sequence->at(ScreenSequence::Step::UNLOCK_PICK) && !_sequence->chapter_id.empty())
    meta->mark_gate_resolved(_sequence->chapter_id);
  SaveSystem::save_meta(meta);
  eng::print_line("[Main] Campaign unlocks granted: %s", joined(selected_ids).c_str());
  // The pick is tried first, and the reveal only if that close was refused. One confirmation
  // therefore closes at most one step.
  if (!_on_step_closed(ScreenSequence::Step::UNLOCK_PICK)) _on_step_closed(ScreenSequence::Step::UNLOCK_REVEAL);
}

void Main::_show_demo_end_screen() {
  // Without a config, or with an empty slot name, there is no stored run to clear and only the
  // arena is emptied.
  const std::string slot = _pending_config ? _pending_config->slot_name() : std::string();
  if (!slot.empty()) SaveSystem::clear_run(slot, _pending_slot_index);
  arena->clear_all();
  _combat_hud->hide();
  _demo_end_screen->present();
}

// The handles become unit pointers only now, because other screens may have been open since the
// squad was recorded.
void Main::_present_chip_shop(int wave, const std::vector<ChipRef>& offer, const std::vector<eng::Handle<Unit>>& squad) {
  _chip_shop->present(wave, offer, _units_of(squad), manager->shop_is_wipe_recovery());
}

void Main::_on_shop_done() {
  // The shop is the sequence's last step.
  _sequence.reset();
  if (AudioDirector* audio = AudioDirector::instance()) audio->stop_transition_music();
  // Released on both ways out of this method, whether the setup reopens or the battle resumes.
  _battle.release(BattleSession::Hold::SHOP);
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const int wave = manager->current_wave();
  const RunConfig* cfg = _pending_config.get();
  // Graduation is settled before the check below, which reads the same meta object and so already
  // sees tutorial_complete.
  if (TutorialConfig::is_graduation_wave(wave, meta.get(), cfg)) {
    meta->tutorial_complete = true;
    SaveSystem::save_meta(meta);
    _tutorial_loadout.clear();
  }
  // The setup reopens only if the next wave brings more squad slots than the one just cleared:
  // going from 2 to 3 reopens it, staying at 3 resumes the battle. The early return matters, as
  // resume_after_shop must not run while the player is still choosing.
  if (TutorialConfig::is_active(wave + 1, meta.get(), cfg) &&
      TutorialConfig::squad_slots(wave + 1, meta.get(), cfg) > TutorialConfig::squad_slots(wave, meta.get(), cfg)) {
    _tutorial_reopen_setup(wave + 1);
    return;
  }
  manager->resume_after_shop();
}

// ---------------------------------------------------------------- wave-start overlays

void Main::_on_evolution_pick_required(const std::vector<std::string>&) {
  _battle.hold(BattleSession::Hold::EVOLUTION);
  _evo_pick->present();
}

void Main::_on_evo_branch_picked(const std::string& branch) {
  // The pick's hold ends before the evolution is applied, because _on_evolution_applied takes the
  // same EVOLUTION hold for its toast. Releasing afterwards could end the toast's hold instead.
  _battle.release(BattleSession::Hold::EVOLUTION);
  manager->pick_evolution(branch);
}

void Main::_on_evolution_applied(const std::string& tier_id, const std::string& branch) {
  // These two tiers get no toast, and neither does an evolution applied outside the battle phase.
  // Both checks precede the hold, which only dismissing the toast would release.
  if (tier_id == EvolutionLadder::TIER_EVO_2A || tier_id == EvolutionLadder::TIER_EVO_2B) return;
  if (manager->phase() != GameManager::Phase::BATTLE) return;
  _battle.hold(BattleSession::Hold::EVOLUTION);
  _evo_applied_toast->present(tier_id, branch);
}

void Main::_on_evo_applied_toast_dismissed() { _battle.release(BattleSession::Hold::EVOLUTION); }

void Main::_on_wave_started_check_boss_intro(int wave, int) {
  if (manager->phase() != GameManager::Phase::BATTLE || !is_campaign(_pending_config)) return;
  if (std::find(std::begin(WaveQueue::CAMPAIGN_BOSS_WAVES), std::end(WaveQueue::CAMPAIGN_BOSS_WAVES), wave) ==
      std::end(WaveQueue::CAMPAIGN_BOSS_WAVES))
    return;
  if (!CampaignWaves::has(wave)) return;
  const CampaignWaveSpec& spec = CampaignWaves::get_spec(wave);
  // A boss wave without a tag, or with a tag that has no story entry, starts without an intro.
  if (spec.boss_tag_key.empty() || !StoryLibrary::has_key(spec.boss_tag_key)) return;
  // The boss may be null when the spec names none; the panel is still presented, with the story
  // entry and portrait path.
  UnitDefRef boss = spec.boss_id.empty() ? nullptr : UnitCatalog::get_by_id(spec.boss_id);
  // Taken only after every early return, so a skipped intro cannot leave the battle held.
  _battle.hold(BattleSession::Hold::BOSS_INTRO);
  if (AudioDirector* audio = AudioDirector::instance()) audio->play_sfx(SfxLibrary::resolve_boss_intro(spec.boss_tag_key));
  StoryEntryRef entry = StoryLibrary::get_entry(spec.boss_tag_key);
  _boss_intro->present(boss, entry.get(), spec.boss_portrait_path);
}

void Main::_on_boss_intro_continue() { _battle.release(BattleSession::Hold::BOSS_INTRO); }

void Main::_on_unmaker_entrance_ready(eng::Vec2 altar_position) {
  auto* vfx = arena->add_new<ChapterIntroVFX>();
  vfx->position = altar_position;
  // The handler is connected and the handle stored before play is called, so an effect that
  // finished at once would still lead to the spawn.
  vfx->finished.connect([this, altar_position] { _on_unmaker_entrance_vfx_finished(altar_position); }, this,
                        "_on_unmaker_entrance_vfx_finished");
  _unmaker_entrance_vfx = vfx;
  vfx->play({});
}

void Main::_on_unmaker_entrance_vfx_finished(eng::Vec2 altar_position) {
  // The effect is queued for deletion rather than deleted, because this runs from its own finished
  // signal.
  if (ChapterIntroVFX* vfx = _unmaker_entrance_vfx.get()) vfx->queue_free();
  _unmaker_entrance_vfx.reset();
  // The spawn does not depend on the handle: the boss appears even if the effect is already gone.
  manager->spawn_unmaker_at(altar_position);
}
