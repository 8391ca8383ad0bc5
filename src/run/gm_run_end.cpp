// Run controller: the end of a run (records, slot deletion or patching, meta rewards), the
// resolution of a wiped squad, and the campaign retry machinery.
#include <algorithm>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/achievements.h"
#include "data/ascension_library.h"
#include "data/dev_flags.h"
#include "data/meta_unlock_library.h"
#include "data/save_system.h"
#include "run/combat_telemetry.h"
#include "run/game_manager.h"
#include "run/tutorial_config.h"

// Closes a run and pays out what it earned. A wiped squad goes to a recovery shop if the mode is
// IR and the gold covers a recruit; otherwise it ends in _end_battle, which abandon_run also calls
// after clearing the pending timers and waits. _end_battle settles the save slot and, when the
// configuration applies meta rewards, runs _grant_meta_for_run before it enters the result phase.
// The retry helpers build on the failure flags that a loss resets.
void GameManager::_resolve_wipe_outcome() {
  if (_config->is_ir() && _gold >= recruit_cost_for(_current_wave)) {
    _open_shop();
    return;
  }
  _end_battle(false);
}

// After the shop of wave 7 the counter goes to 8, and _grant_meta_for_run credits 8 - 1 = 7
// cleared waves. Giving up during the battle of wave 8 leaves the counter alone and credits the
// same 7.
void GameManager::abandon_run() {
  if (_phase != Phase::BATTLE && _phase != Phase::SHOP && _phase != Phase::TUTORIAL_SETUP) return;
  // From an ordinary shop the player gives up the coming wave; from a wipe-recovery shop, or
  // in battle, the wave being fought is the one lost.
  if (_phase != Phase::BATTLE && !_shop_is_wipe_recovery) ++_current_wave;
  // Cleared only now, because the test above still had to read it.
  _shop_is_wipe_recovery = false;
  _wave_settle_timer = 0.0;
  _post_wave_clear_timer = 0.0;
  _post_wipe_timer = 0.0;
  _post_victory_timer = 0.0;
  _awaiting_evo_pick = false;
  _unmaker_entrance_pending = false;
  _unmaker_awaiting_spawn = false;
  _end_battle(false);
}

void GameManager::_end_battle(bool victory) {
  _last_slot_write.reset();  // cleared or patched below
  if (_fatigue_active) {
    _fatigue_active = false;
    fatigue_changed.emit(false);
  }
  _last_run_seconds = _run_seconds_total;
  _last_new_best_time = false;
  const std::string mode = _config->slot_name();
  Arena* ar = arena();

  if (victory) {
    SaveSystem::clear_run(mode, _active_slot_index);
    if (_config->is_campaign()) {
      MetaProgressRef meta = SaveSystem::ensure_meta();
      bool changed = false;
      // A stored time of zero or less means there is no record yet. The comparison is strict, so
      // an equal time keeps the older squad.
      if (meta->best_campaign_seconds <= 0.0 || meta->best_campaign_seconds > _run_seconds_total) {
        meta->best_campaign_seconds = _run_seconds_total;
        meta->best_campaign_squad = capture_live_loadout();
        _last_new_best_time = true;
        changed = true;
      }
      AchievementContext ctx;
      ctx.is_campaign = true;
      ctx.loadout_size = static_cast<int>(_player_loadout.size());
      ctx.squad_spans_all_four_eras = _squad_spans_all_four_eras();
      ctx.hero_died_this_wave = ar && ar->hero_died_this_wave;
      ctx.hero_died_this_run = ar && ar->hero_died_this_run;
      ctx.evo_branch = _evo_branch;
      ctx.retry_last_wave_used = _retry_last_wave_used_this_run;
      ctx.hero_recruit_swapped = _hero_recruited_this_run;
      ctx.glass_cannon_removed = _glass_cannon_disqualified_this_run;
      ctx.squad_has_glass_cannon = _squad_has_glass_cannon_equipped();
      // Read before the grant call, which works on the same record. A first win on a branch then
      // forces a save even when no achievement was granted.
      const bool had_branch = !_evo_branch.empty() && meta->has_completed_branch(_evo_branch);
      if (!AchievementLibrary::grant_for_campaign_victory(meta.get(), ctx).empty()) changed = true;
      if (!_evo_branch.empty() && !had_branch) changed = true;
      if (changed) SaveSystem::save_meta(meta);
    }
    _run_stats->fold_in_snapshot(_telemetry->snapshot());
  } else {
    _last_failed_wave = _current_wave;
    // Both flags belong to a single failure, so each new loss lowers them again.
    _retry_bonus_applied_for_failure = false;
    _retry_revive_applied_for_failure = false;
    if (_config->is_ir()) {
      SaveSystem::clear_run(mode, _active_slot_index);
    } else {
      // The slot still holds the shop after the last cleared wave: the failed wave can be
      // retried from it.
      SaveSystem::patch_run_seconds_total(mode, _active_slot_index, _run_seconds_total);
      SaveSystem::patch_run_gold(mode, _active_slot_index, _gold);
      SaveSystem::patch_run_loadout(mode, _active_slot_index, capture_live_loadout());
      SaveSystem::patch_last_failed_wave(mode, _active_slot_index, _current_wave, false, false);
    }
  }

  if (_config->apply_meta) {
    // Raises the banked and credited essence counters, so it has to run before they are patched
    // into the slot that a lost non-IR run keeps for its retry.
    _grant_meta_for_run(victory);
    if (victory || !_config->is_ir())
      SaveSystem::patch_essence_run_state(mode, _active_slot_index, _essence_banked_this_run,
                                          _essence_lifetime_credited_this_run);
  } else {
    _last_unlocks_awarded.clear();
  }

  // The phase and the unlock list are final before the signal goes out, so listeners can read
  // both.
  set_phase(Phase::RESULT);
  battle_ended.emit(victory);
}

void GameManager::_grant_meta_for_run(bool victory) {
  MetaProgressRef meta = _meta_record();
  // Counts cleared waves: a lost run leaves out the wave it fell on, and the clamp covers a loss
  // at wave 0.
  const int w = std::max(0, victory ? _current_wave : _current_wave - 1);

  const int64_t target = _compute_essence_target(w);
  // The target covers the whole run and shops may have banked part of it, so only the rest is
  // paid. The clamp keeps a lower target from taking essence back.
  int64_t delta = std::max<int64_t>(0, target - _essence_banked_this_run);
  int64_t total = _essence_banked_this_run + delta;
  // Lifts the run's total to the floor. Suppose a floor of 10, a target of 6 and 2 already banked:
  // delta is 4 and total 6, then 4 more make delta 8 and total 10.
  if (total < ESSENCE_FLOOR) {
    delta += ESSENCE_FLOOR - total;
    total = ESSENCE_FLOOR;
  }
  if (delta > 0) {
    meta->essence += delta;
    _essence_banked_this_run += delta;
  }

  const int64_t tier = _config->selected_ascension_tier;
  if (_config->standalone_squad_run) {
    ++meta->squad_run_count;
    if (w > meta->best_squad_run_wave) {
      meta->best_squad_run_wave = w;
      meta->best_squad_run_squad = capture_live_loadout();
    }
  } else {
    ++meta->run_count;
    // Uses find so that a tier without a record reads as 0 and gains no map entry unless it is
    // beaten.
    auto it = meta->best_ir_wave_per_tier.find(tier);
    const int64_t best = it == meta->best_ir_wave_per_tier.end() ? 0 : it->second;
    if (w > best) meta->best_ir_wave_per_tier[tier] = w;
    if (w >= AscensionLibrary::clear_wave_for_tier(tier)) meta->mark_ascension_cleared(tier);
  }

  // Lifetime earnings are tracked apart from the bank, since shop banking leaves them alone. If a
  // first loss credited 10 and the retry ends with a total of 25, only 15 are added.
  const int64_t uncredited = std::max<int64_t>(0, total - _essence_lifetime_credited_this_run);
  meta->total_essence_earned += uncredited;
  _essence_lifetime_credited_this_run = total;

  if (w > meta->highest_wave_reached) meta->highest_wave_reached = w;

  if (victory && _config->standalone_boss_gauntlet) {
    meta->boss_gauntlet_cleared = true;
    AchievementContext ctx;
    Arena* ar = arena();
    ctx.hero_died_this_run = ar && ar->hero_died_this_run;
    ctx.loadout_size = static_cast<int>(_player_loadout.size());
    ctx.squad_spans_all_four_eras = _squad_spans_all_four_eras();
    AchievementLibrary::grant_for_gauntlet_victory(meta.get(), ctx);
  }

  // Runs after the records above are raised, so the unlock and achievement checks see this run's
  // results.
  _last_unlocks_awarded = UnlockLibrary::check_and_grant(meta);
  AchievementLibrary::check_and_grant(meta);
  SaveSystem::save_meta(meta);
}

bool GameManager::_retry_bonus_enabled() const {
  return _config->is_campaign() ? RETRY_BONUS_CAMPAIGN : RETRY_BONUS_IR;
}

bool GameManager::_squad_has_glass_cannon_equipped() const {
  for (size_t i = 0; i < _player_loadout.size(); ++i) {
    const Unit* hero = _find_player_unit_by_slot(static_cast<int>(i));
    // A live hero's own chips take precedence; the loadout entry is read only when no unit is
    // found for the slot.
    const std::vector<ChipRef> chips = hero ? hero->get_player_chips() : _player_loadout[i].chips;
    for (const ChipRef& c : chips)
      if (c && c->behavior == Behavior::GLASS_CANNON) return true;
  }
  return false;
}

// Sets the flag for this failure but does not test it, so a second call would pay again. The
// caller has to check first.
void GameManager::_apply_retry_bonus() {
  _retry_bonus_applied_for_failure = true;
  ++_retry_count;
  const int bonus = std::min(RETRY_BONUS_GOLD_PER_ATTEMPT * _retry_count, MAX_RETRY_BONUS);
  add_gold(bonus);
  // Measured after the bonus is added. Suppose 5 per attempt, a cap of 12 and a floor of 20: the
  // third attempt earns min(15, 12) = 12, gold goes from 4 to 16, and a top-up of 4 makes the
  // reported bonus 16.
  const int top_up = _gold < RETRY_GOLD_FLOOR ? RETRY_GOLD_FLOOR - _gold : 0;
  if (top_up > 0) add_gold(top_up);
  _last_retry_bonus_gold = bonus + top_up;
  if (_config->is_campaign() && DevFlags::resilience_enabled()) {
    _pending_resilience_retry = true;
    _shop_action_taken = false;
  }
  _save_run_slot();
}

int GameManager::retry_cost_for_save(const SaveData* record) {
  if (!record) return 0;
  // The cast drops the fraction, so the price rounds down: at a fraction of 0.25, 30 gold costs 7.
  return static_cast<int>(static_cast<double>(record->gold) * RETRY_COST_FRAC);
}
