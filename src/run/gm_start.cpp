// Run controller: starting and resuming a run, arena themes, meta progression of the run and
// the developer jump to a later wave.
#include <algorithm>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/arena_themes.h"
#include "data/ascension_library.h"
#include "data/campaign_chapters.h"
#include "data/evolution_ladder.h"
#include "data/save_system.h"
#include "engine/core/log.h"
#include "run/combat_telemetry.h"
#include "run/game_manager.h"
#include "run/gold_ledger.h"
#include "run/tutorial_config.h"

namespace {
// Unlock that _load_meta_for_run turns into one more free reroll per shop.
constexpr const char* QOL_EXTRA_REROLL = "qol_extra_reroll";
}

// A full retry hands back the very object the last run was started with, already changed in
// place (ascension applied, enemy multipliers adapted). Its values as first handed in are
// restored, so the run derives them afresh instead of stacking them. A copy that still holds
// exactly the values the last run derived (a host that rebuilt the configuration of a resumed
// run the same way) is recognised too.
void GameManager::_remember_config_origin(const RunConfigRef& cfg) {
  const bool same_object = cfg == _config_origin_ref;
  // Identity catches the reused object and the value comparison a rebuilt one. The comparison
  // needs _config_history, since before the first run there are no derived values to match.
  // Without the restore a multiplier of 1.5 applied at each start would stand at 2.25 after the
  // second.
  if (same_object || (_config_history && *cfg == _config_derived)) {
    *cfg = _config_origin;
    _config_origin_ref = cfg;
    return;
  }
  _config_origin_ref = cfg;
  // Stored by value, because start_run goes on to change the object itself.
  _config_origin = *cfg;
}

// Starts a run from wave state to first battle. A null configuration or missing arena is refused
// before anything changes. The order matters: configuration first, then seed and themes, then meta
// and marks, and the squad last, since spawning reads all of them.
void GameManager::start_run(const RunConfigRef& cfg, const Loadout& loadout, int slot_index) {
  if (!cfg) {
    eng::log_warning("GameManager: start_run got a null configuration; ignoring");
    return;
  }
  Arena* ar = arena();
  if (!ar) {
    eng::log_warning("GameManager: start_run before bind; ignoring");
    return;
  }
  // Has to come before the ascension tier is applied, so that the remembered values are the
  // untouched ones.
  _remember_config_origin(cfg);
  _config = cfg;
  _player_loadout = loadout;
  _active_slot_index = slot_index;

  if (_config->apply_meta) AscensionLibrary::apply(*_config, _config->selected_ascension_tier);

  // Taken after ascension, so the base includes the tier's effect.
  _base_enemy_dmg_mult = _config->enemy_dmg_mult;
  ar->enemy_summoner_cap_bonus = static_cast<int>(_config->summoner_cap_bonus);

  // The slot's former run is dropped here, and the memory of the last write with it, so that it is
  // not compared with a record that no longer exists.
  SaveSystem::clear_run(_config->slot_name(), _active_slot_index);
  _last_slot_write.reset();
  ar->clear_all();

  MetaProgressRef meta = SaveSystem::ensure_meta();
  // Holds the wave before the one to play. A campaign with the tutorial still open therefore
  // starts one below FIRST_TUTORIAL_WAVE.
  _current_wave = (_config->is_campaign() && !meta->tutorial_complete)
                     ? TutorialConfig::FIRST_TUTORIAL_WAVE - 1
                     : 0;

  _evo_branch.clear();
  _current_evo_tier.clear();
  _awaiting_evo_pick = false;
  _run_stats->reset();

  // Zero means no seed was chosen. The draw repeats because the generator may itself return 0; a
  // seed that is already set is kept.
  if (_run_seed == 0) {
    while (_run_seed == 0) _run_seed = static_cast<int64_t>(_rng.randi());
  }
  _config->run_seed = _run_seed;
  // Copied after the tier and the seed are in, as this is what _remember_config_origin compares a
  // later configuration with.
  _config_derived = *_config;
  _config_history = true;

  // Themes have a generator of their own, derived from the run seed, so other random draws do not
  // change the theme order and the same seed repeats it.
  _theme_rng.seed(static_cast<uint64_t>(_run_seed) ^ THEME_SEED_XOR);
  _resolve_initial_theme();

  _load_meta_for_run();

  _essence_banked_this_run = 0;
  _essence_lifetime_credited_this_run = 0;
  _run_seconds = 0.0;
  _run_seconds_total = 0.0;
  _run_timer_emit_t = 0.0;

  // Must run before the squad is spawned: it switches resilience off, which would otherwise
  // multiply the new heroes' stats.
  _reset_run_marks();

  _permadead_slots.clear();
  // Read by every spawn, so it is set before the squad is built.
  _veterancy_active = _config->apply_meta;

  _current_shop_offer.clear();
  _wave_settle_timer = 0.0;
  _last_death_gold_bonus = 0;

  // Uses the talent modifiers loaded above. A developer jump below replaces this amount.
  _set_gold(STARTING_GOLD + static_cast<int>(_meta_run_modifiers.starting_gold_bonus));

  _spawn_player_units();
  // Needs the squad in the arena, because it evolves the heroes there.
  _apply_dev_jump();

  set_phase(Phase::BATTLE);
  _begin_next_wave();
}

void GameManager::_reset_run_marks() {
  // A number no coming wave can have, so the failed-wave tests in resume_run do not match in a run
  // without a failure.
  _last_failed_wave = -99;
  _retry_count = 0;
  _retry_bonus_applied_for_failure = false;
  _retry_revive_applied_for_failure = false;
  _shown_transition_narrations.clear();
  _last_retry_bonus_gold = 0;
  _shop_is_wipe_recovery = false;
  _retry_last_wave_used_this_run = false;
  _hero_recruited_this_run = false;
  _glass_cannon_disqualified_this_run = false;
  _resilience_stacks = 0;
  _pending_resilience_retry = false;
  _shop_action_taken = false;
  _resilience_active = false;
  _resilience_mult = 1.0;
}

void GameManager::resume_run(const SaveDataRef& record, const Loadout& loadout, int slot_index) {
  if (!record) {
    eng::log_warning("GameManager: resume_run got a null save record; ignoring");
    return;
  }
  resume_run(*record, loadout, slot_index);
}

// Rebuilds a saved run and opens its shop rather than a battle. The loadout comes from the caller,
// and its entries carry the saved health and fallen marks. Without an arena or a configuration the
// call returns before the current run is replaced.
void GameManager::resume_run(const SaveData& record, const Loadout& loadout, int slot_index) {
  _last_slot_write.reset();  // the slot may have been written since (a retry lowers its gold)
  Arena* ar = arena();
  if (!ar) {
    eng::log_warning("GameManager: resume_run before bind; ignoring");
    return;
  }
  // 1. A configuration rebuilt from the record; what the first play changed is not carried.
  RunConfigRef cfg = record.to_run_config();
  if (!cfg) {
    eng::log_warning("GameManager: resume_run could not rebuild the configuration; ignoring");
    return;
  }
  _config = cfg;
  _base_enemy_dmg_mult = _config->enemy_dmg_mult;
  _player_loadout = loadout;
  _active_slot_index = slot_index;
  ar->clear_all();
  ar->enemy_summoner_cap_bonus = static_cast<int>(_config->summoner_cap_bonus);

  // 2. Seed and theme generator, then the saved theme.
  _run_seed = record.run_seed;
  _config->run_seed = _run_seed;
  _theme_rng.seed(static_cast<uint64_t>(_run_seed) ^ THEME_SEED_XOR);
  // Comes after the seeding, which would otherwise put the generator back to its start and repeat
  // themes already drawn.
  _theme_rng.set_state(record.theme_rng_state);
  _apply_theme_id(record.active_theme_id);
  // A full retry after a resumed run starts from the saved fields without the tier applied,
  // and applies the tier again itself.
  {
    // A scratch copy used to build the origin configuration. Loadout and offer are cleared because
    // only the configuration is wanted from it.
    SaveData untiered = record;
    untiered.selected_ascension_tier = 0;
    untiered.loadout.clear();
    untiered.shop_offer.clear();
    RunConfigRef origin = untiered.to_run_config();
    // The tier number goes back in without its effects, so the next start_run applies it once.
    origin->selected_ascension_tier = record.selected_ascension_tier;
    origin->run_seed = _run_seed;
    // Points at the live configuration, so a full retry that hands in this object is recognised
    // and reset to the origin.
    _config_origin_ref = _config;
    _config_origin = *origin;
    _config_derived = *_config;
    _config_history = true;
  }

  // 3. Gold, wave and evolution.
  _set_gold(static_cast<int>(record.gold));
  _current_wave = static_cast<int>(record.current_wave);
  _last_death_gold_bonus = 0;
  _evo_branch = record.evo_branch;
  _current_evo_tier = record.current_evo_tier;
  _awaiting_evo_pick = false;

  // 4. Meta progression.
  _load_meta_for_run();

  // 5. Counters, statistics, retry state and clocks.
  _essence_banked_this_run = record.essence_banked_this_run;
  _essence_lifetime_credited_this_run = record.essence_lifetime_credited_this_run;
  _run_stats->restore_from_save(record.run_stats_slots, record.run_stats_waves_aggregated);
  _retry_count = static_cast<int>(record.retry_count);
  _last_failed_wave = static_cast<int>(record.last_failed_wave);
  _retry_bonus_applied_for_failure = record.retry_bonus_applied;
  _retry_revive_applied_for_failure = record.retry_revive_applied;
  _shop_is_wipe_recovery = record.shop_is_wipe_recovery;
  _shown_transition_narrations = record.shown_transition_narrations;
  _run_seconds = record.run_seconds;
  _run_seconds_total = record.run_seconds_total;
  _run_timer_emit_t = 0.0;

  // Wave-loop state of whatever ran before is dropped.
  _wave_settle_timer = 0.0;
  _post_wave_clear_timer = 0.0;
  _post_wipe_timer = 0.0;
  _post_victory_timer = 0.0;
  _unmaker_entrance_pending = false;
  _unmaker_awaiting_spawn = false;
  // Listeners hear of the end of fatigue only if it was on.
  if (_fatigue_active) {
    _fatigue_active = false;
    fatigue_changed.emit(false);
  }

  // 6. Fallen slots.
  _permadead_slots.clear();
  _veterancy_active = _config->apply_meta;
  if (_veterancy_active) {
    // The index in the loadout is the slot number. The set must be filled before the squad is
    // spawned, which leaves these slots empty.
    for (size_t i = 0; i < _player_loadout.size(); ++i)
      if (_player_loadout[i].vet_permadead) _permadead_slots.insert(static_cast<int>(i));
  }

  // 7. The squad, at full health.
  _spawn_player_units();

  // 8. Health: the first resume into a failed wave revives everyone at 30%.
  const int next_wave = _current_wave + 1;
  // Fixed in a constant because the flag is set just below, while the shop counters further down
  // still need the answer.
  const bool retry_entry = next_wave == _last_failed_wave && !_retry_revive_applied_for_failure;
  if (retry_entry) {
    _retry_revive_applied_for_failure = true;
    for (Unit* u : live_squad()) u->hp = u->max_hp * REVIVE_HP_FRAC;
  } else {
    for (Unit* u : live_squad()) {
      const int64_t slot = u->loadout_slot;
      if (slot < 0 || slot >= static_cast<int64_t>(_player_loadout.size())) continue;
      // Spawned heroes are at full health, and a saved value of 0 or less leaves them so. Others
      // are held between 1 and max_hp: a saved 0.4 becomes 1.
      const double saved = _player_loadout[static_cast<size_t>(slot)].hp;
      if (saved > 0.0) u->hp = std::clamp(saved, 1.0, std::max(1.0, u->max_hp));
    }
  }

  // 9. Telemetry of the saved wave.
  _telemetry->reset(_current_wave);

  // 10. Shop counters.
  if (record.shop_counters_saved && !retry_entry) {
    _ledger->restore_shop_counters(
        static_cast<int>(record.upgrades_this_shop), static_cast<int>(record.rerolls_this_shop),
        static_cast<int>(record.heals_this_shop), static_cast<int>(record.bonus_upgrades_this_shop),
        static_cast<int>(record.bonus_heals_this_shop));
  } else {
    _ledger->reset_rerolls();
    _ledger->reset_heals();
    _ledger->reset_upgrades();
    _apply_boss_wave_shop_bonus();
  }

  // 11. Into the shop.
  set_phase(Phase::SHOP);
  wave_started.emit(_current_wave, static_cast<int>(_config->total_waves));

  // 12. The offer comes first, so that a slot written for the retry bonus holds this shop's
  // offer rather than an empty or older one.
  _current_shop_offer.clear();
  // Duplicates keep the record's chips apart from the ones the shop works on. Null entries are
  // dropped, and an offer left empty is rolled anew.
  for (const ChipRef& c : record.shop_offer)
    if (c) _current_shop_offer.push_back(c->duplicate());
  if (_current_shop_offer.empty()) _current_shop_offer = _roll_chip_offer(effective_offer_count());
  _maybe_force_anchor_breaker_offer();

  // 13. Retry bonus, once per failure.
  _last_retry_bonus_gold = 0;
  // The bonus has its own flag, separate from the revival's, so each is given once per failure
  // even if the other was used earlier.
  if (next_wave == _last_failed_wave && _retry_bonus_enabled() && !_retry_bonus_applied_for_failure)
    _apply_retry_bonus();

  // Sent last, so listeners see the final offer and the gold after any bonus.
  shop_opened.emit(_current_wave, _current_shop_offer);
}

// Needs _config set first. Spawning, starting gold and the reroll allowance all read what is
// loaded here.
void GameManager::_load_meta_for_run() {
  if (!_config || !_config->apply_meta) {
    // Runs without meta progression get neutral values, so nothing carries over from an earlier
    // run of the same controller.
    _meta_for_run = nullptr;
    _meta_owned_talents.clear();
    _meta_run_modifiers = TalentRunModifiers{};
    _meta_run_prev_high = 0;
    _ledger->set_free_rerolls_per_shop(0);
    return;
  }
  _meta_for_run = SaveSystem::ensure_meta();
  _meta_owned_talents = _meta_for_run->unlocked_talents;
  _meta_run_modifiers = TalentLibrary::compute_run_modifiers(_meta_owned_talents);
  int free_rerolls = static_cast<int>(_meta_run_modifiers.free_rerolls_per_shop);
  // Adds to the talent value: one free reroll from talents and this unlock make two per shop.
  if (_meta_for_run->has_unlock(QOL_EXTRA_REROLL)) ++free_rerolls;
  _ledger->set_free_rerolls_per_shop(free_rerolls);
  _meta_run_prev_high = _meta_for_run->highest_wave_reached;
}

// ---- Themes ----

bool GameManager::_campaign_cleared_for_ondrith() const {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  return meta->best_campaign_seconds > 0.0 || meta->ondrith_arena_seen;
}

// The one place where the active theme changes. The id is stored and announced even without an
// arena, and also when it is the same as before.
void GameManager::_apply_theme_id(const std::string& theme_id) {
  _active_theme_id = theme_id;
  if (Arena* ar = arena()) ar->apply_theme(ArenaThemeLibrary::get_by_id(theme_id));
  theme_changed.emit(_active_theme_id);
}

// The campaign takes the theme of wave 1's chapter, the random and mixed modes draw one, and other
// modes use the configured id. That id also serves if the campaign has no chapter for the wave.
void GameManager::_resolve_initial_theme() {
  std::string id = _config->arena_theme_id;
  if (_config->is_campaign()) {
    const CampaignChapter& ch = ChapterLibrary::for_wave(1);
    if (!ch.empty()) id = ch.arena_theme_id;
  } else if (_config->arena_mode == "random" || _config->arena_mode == "mixed") {
    id = ArenaThemeLibrary::pick_random_ir(_theme_rng, "", _campaign_cleared_for_ondrith());
  }
  _apply_theme_id(id);
}

// In the campaign the theme follows the chapter and changes only when the chapter's theme differs
// from the active one. Other modes rotate only if mixed.
void GameManager::_maybe_rotate_theme() {
  if (_config->is_campaign()) {
    const CampaignChapter& ch = ChapterLibrary::for_wave(_current_wave);
    if (ch.empty() || ch.arena_theme_id == _active_theme_id) return;
    _apply_theme_id(ch.arena_theme_id);
    if (Arena* ar = arena()) ar->clear_enemy_remnants();
    // The new theme may bring or remove the altar, which decides between ring and column.
    _recenter_player_units();
    if (_active_theme_id == Arena::FINAL_ERA_THEME_ID) {
      MetaProgressRef meta = SaveSystem::ensure_meta();
      // Saved on the first visit only, so later visits write nothing.
      if (!meta->ondrith_arena_seen) {
        meta->ondrith_arena_seen = true;
        SaveSystem::save_meta(meta);
      }
    }
    return;
  }
  if (_config->arena_mode != "mixed") return;
  // The first wave of each block changes the theme. With n for MIXED_ROTATE_WAVES these are waves
  // n + 1, 2n + 1 and so on; wave 1 keeps the initial theme.
  if (_current_wave <= 1 || (_current_wave - 1) % MIXED_ROTATE_WAVES != 0) return;
  _apply_theme_id(ArenaThemeLibrary::pick_random_ir(_theme_rng, _active_theme_id,
                                                    _campaign_cleared_for_ondrith()));
}

// ---- Developer jump ----

void GameManager::_apply_dev_jump() {
  int target = static_cast<int>(_config->start_wave);
  // A target below 2 means a normal start, which leaves gold, wave and squad as start_run set
  // them.
  if (target < 2) return;
  // A total of 0 or less sets no limit. Otherwise a jump to 40 in a run of 30 waves lands on 30.
  if (_config->total_waves > 0) target = std::min<int>(target, static_cast<int>(_config->total_waves));

  if (_config->is_campaign()) {
    if (!_config->start_evo_branch.empty()) _evo_branch = _config->start_evo_branch;
    // Past the branching wave a branch must exist, as the later tiers depend on it, so BRANCH_A
    // stands in for a missing choice.
    if (target > EvolutionLadder::EVO_2_WAVE && _evo_branch.empty())
      _evo_branch = EvolutionLadder::BRANCH_A;
    const bool tank = _evo_branch == EvolutionLadder::BRANCH_A;
    struct Rung {
      int wave;
      std::string tier;
    };
    // In rising wave order, which the early exit of the loop relies on.
    const Rung rungs[] = {
        {EvolutionLadder::EVO_1_WAVE, EvolutionLadder::TIER_EVO_1},
        {EvolutionLadder::EVO_2_WAVE, EvolutionLadder::tier_for_branch(_evo_branch)},
        {EvolutionLadder::EVO_3_WAVE,
         tank ? EvolutionLadder::TIER_EVO_3A : EvolutionLadder::TIER_EVO_3B},
        {EvolutionLadder::EVO_4_WAVE,
         tank ? EvolutionLadder::TIER_EVO_4A : EvolutionLadder::TIER_EVO_4B},
    };
    for (const Rung& r : rungs) {
      // A tier whose wave is the target itself is not applied, because that wave has yet to be
      // played.
      if (r.wave >= target) break;
      if (r.wave == EvolutionLadder::EVO_2_WAVE && _evo_branch.empty()) continue;
      _apply_evolution_to_squad(r.tier);
    }
  }

  int g = STARTING_GOLD;
  if (_config->start_gold >= 0) {
    g = static_cast<int>(_config->start_gold);
  } else {
    // Sums the income of the skipped waves. A jump to wave 4 adds waves 1 to 3: three times
    // GOLD_PER_WAVE_BASE plus six times GOLD_PER_WAVE_SCALE.
    for (int w = 1; w <= target - 1; ++w) g += GOLD_PER_WAVE_BASE + GOLD_PER_WAVE_SCALE * w;
  }
  _set_gold(g);
  // One below the target, since start_run then begins the next wave.
  _current_wave = target - 1;
  eng::log_warning("[Dev] Jumping to wave %d (branch=%s, gold=%d)", target,
                   _evo_branch.empty() ? "-" : _evo_branch.c_str(), _gold);
}
