// Run controller: the road of one wave. Wave start, the settle delay, queue set-up with the
// difficulty adapted to the squad, the per-frame update with its clocks, overtime and fatigue,
// the final boss's entrance and anchor shield, and the warm-up list of a wave's unit art.
#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/campaign_waves.h"
#include "data/dev_flags.h"
#include "data/projectile_looks.h"
#include "data/unit_animation_loader.h"
#include "data/unit_catalog.h"
#include "engine/core/rng.h"
#include "run/camera_rig.h"
#include "run/combat_telemetry.h"
#include "run/enemy_spawner.h"
#include "run/game_manager.h"
#include "run/tutorial_config.h"
#include "run/wave_archetypes.h"
#include "run/wave_queue.h"

namespace {
// Null handles, units already queued for deletion and units at zero health all count as dead, so
// callers can pass h.get() straight in.
bool alive(const Unit* u) { return u && !u->is_queued_for_deletion() && u->hp > 0.0; }
}  // namespace

// ---- Wave start ----

void GameManager::_begin_next_wave(bool retry) {
  // A retry replays the same wave number. The step comes first because the warm-up, thresholds,
  // telemetry and signals below all read _current_wave.
  if (!retry) ++_current_wave;
  // A total of zero or less means a run without a last wave, so this victory exit is never taken.
  // With a total of 20, stepping to 21 ends the run as won.
  if (_config->total_waves > 0 && _current_wave > _config->total_waves) {
    _end_battle(true);
    return;
  }
  _warmup_assets_for_wave(_current_wave);
  Arena* ar = arena();
  if (ar && CLEAR_REMNANTS_BETWEEN_WAVES) ar->clear_enemy_remnants();
  _maybe_rotate_theme();
  if (RECENTER_BETWEEN_WAVES) _recenter_player_units();
  if (ar) {
    for (const auto& h : ar->player_units)
      if (Unit* u = h.get(); alive(u)) u->reset_once_per_battle_flags();
  }
  _last_death_gold_bonus = 0;

  // _process tests these countdowns before it runs the wave, so one left above zero would divert
  // the new wave into an old shop, wipe or victory.
  _post_wave_clear_timer = 0.0;
  _post_wipe_timer = 0.0;
  _post_victory_timer = 0.0;
  _wave_age_timer = 0.0;
  _fatigue_tick_timer = 0.0;
  _unmaker_shield_tick_timer = 0.0;

  // Armed afresh on each start, so a retry of the final wave has to earn the entrance again. While
  // this is set, _process runs the entrance check in place of the shield and the wave cannot end.
  _unmaker_entrance_pending = _config->is_campaign() && _current_wave == FINAL_CAMPAIGN_WAVE &&
                              CampaignWaves::get_spec(_current_wave).boss_delayed_entry;
  _unmaker_awaiting_spawn = false;
  _unmaker_entrance_anchors_seen_max = 0;

  _wave_timer_emit_t = 0.0;
  // The signal goes out only when overtime was really on, so listeners hear a change and not a
  // repeated false.
  if (_fatigue_active) {
    _fatigue_active = false;
    fatigue_changed.emit(false);
  }
  // Tells listeners about the zeroed clock and the new threshold at once instead of after the
  // first timer interval.
  wave_timer_tick.emit(0.0, _current_fatigue_threshold(), false);

  _telemetry->reset(_current_wave);
  if (ar) {
    for (const auto& h : ar->player_units)
      if (Unit* u = h.get(); u && !u->is_queued_for_deletion()) _telemetry->register_player_unit(u);
  }

  wave_started.emit(_current_wave, static_cast<int>(_config->total_waves));

  _handle_evolution_at_wave_start();
  // While a pick is awaited the settle delay stays unarmed, and _process stops on the same flag,
  // so neither spawning nor the wave clock starts.
  if (_awaiting_evo_pick) return;
  _arm_wave_settle();
}

// _process counts this down and calls _begin_wave_queue when it runs out. Its early return also
// keeps the end-of-wave check from reading the queue of the wave before.
void GameManager::_arm_wave_settle() { _wave_settle_timer = WAVE_SETTLE_SEC; }

// ---- Queue set-up ----

double GameManager::_progressive_squad_softness(int living_heroes) const {
  // One hero gives t = 0 and exactly the floor; a full squad gives t = 1 and 1.0. In between the
  // curve is flat at both ends: t = 0.5 eases to 0.25 * 2 = 0.5, midway between floor and 1. The
  // cast avoids integer division, and the clamp covers counts outside the squad size.
  double t = (living_heroes - 1) / static_cast<double>(TutorialConfig::SQUAD_SIZE - 1);
  t = std::clamp(t, 0.0, 1.0);
  return PROGRESSIVE_SOFT_FLOOR + (1.0 - PROGRESSIVE_SOFT_FLOOR) * t * t * (3.0 - 2.0 * t);
}

// Returns the ratio of a slower-growing budget line to the library's own base budget. Past the
// start wave the soft line climbs by growth per wave. If the base were 100 at the start wave and
// 120 two waves later, a growth of 5 would give 110 / 120, about 0.92.
double GameManager::_full_squad_run_budget_mult(int wave) const {
  if (wave <= FULL_SQUAD_RUN_BUDGET_SOFT_START_WAVE) return 1.0;
  const double b_wave = WaveArchetypeLibrary::base_budget(wave);
  if (b_wave <= 0.0) return 1.0;
  const double growth = WaveArchetypeLibrary::BUDGET_PER_WAVE * FULL_SQUAD_RUN_BUDGET_SOFT_RATE;
  const double b_soft = WaveArchetypeLibrary::base_budget(FULL_SQUAD_RUN_BUDGET_SOFT_START_WAVE) +
                        growth * (wave - FULL_SQUAD_RUN_BUDGET_SOFT_START_WAVE);
  return b_soft / b_wave;
}

// Runs when the settle delay ends, so the difficulty follows the squad as it stands then. The
// multipliers are written into the shared config before begin receives it.
void GameManager::_begin_wave_queue() {
  if (_config->progressive_squad) {
    int living = 0;
    for (Unit* u : live_squad())
      if (u->hp > 0.0) ++living;
    const double s = _progressive_squad_softness(std::max(1, living));
    _config->enemy_hp_mult = s;
    _config->enemy_budget_mult = s;
    // Scaled from the stored base and not from the current multiplier, otherwise the softness
    // would compound from wave to wave.
    _config->enemy_dmg_mult = _base_enemy_dmg_mult * s;
  } else if (_config->standalone_squad_run) {
    // Here only the budget is softened; the health and damage multipliers keep their values.
    _config->enemy_budget_mult = _full_squad_run_budget_mult(_current_wave);
  }
  _waves->begin(_current_wave, _run_seed, _config);
}

// ---- Per-frame update ----

void GameManager::_process(double delta) {
  // The camera rig is updated in every phase and told whether a battle runs; all the clocks below
  // stand still outside battle.
  if (_rig) _rig->follow(delta, _phase == Phase::BATTLE);
  if (_phase != Phase::BATTLE) return;

  // Each countdown below returns early, so spawning, wave age and run time are frozen while it
  // runs. The queue starts on the frame this one expires and gets its first tick on the next.
  if (_wave_settle_timer > 0.0) {
    _wave_settle_timer -= delta;
    if (_wave_settle_timer <= 0.0) {
      _wave_settle_timer = 0.0;
      _begin_wave_queue();
    }
    return;
  }
  if (_post_victory_timer > 0.0) {
    _post_victory_timer -= delta;
    if (_post_victory_timer <= 0.0) {
      _post_victory_timer = 0.0;
      _end_battle(true);
    }
    return;
  }
  if (_post_wave_clear_timer > 0.0) {
    // The squad can still fall after the last enemy is gone. The clear is then cancelled and
    // becomes a wipe; its timer must be zeroed, or this branch would keep shadowing the wipe
    // countdown below.
    if (!_any_player_alive()) {
      _post_wave_clear_timer = 0.0;
      _post_wipe_timer = POST_WIPE_DELAY;
      return;
    }
    _post_wave_clear_timer -= delta;
    if (_post_wave_clear_timer <= 0.0) {
      _post_wave_clear_timer = 0.0;
      _open_shop();
    }
    return;
  }
  if (_post_wipe_timer > 0.0) {
    _post_wipe_timer -= delta;
    if (_post_wipe_timer <= 0.0) {
      _post_wipe_timer = 0.0;
      _resolve_wipe_outcome();
    }
    return;
  }
  if (_awaiting_evo_pick) return;

  // Spawning.
  const std::string due = _waves->tick(delta);
  if (!due.empty() && _spawner) _spawn_enemy(due);

  // Overtime.
  _wave_age_timer += delta;
  const double threshold = _current_fatigue_threshold();
  if (_wave_age_timer >= threshold) {
    // Entered once per wave, since the flag holds until the next wave start. Whatever is still
    // queued comes in together, so stalling cannot thin out the wave.
    if (!_fatigue_active) {
      _fatigue_active = true;
      fatigue_changed.emit(true);
      if (_spawner)
        for (const std::string& id : _waves->flush_remaining()) _spawn_enemy(id);
    }
    // Fatigue damage holds off until the queue has released everything.
    if (_waves->is_exhausted()) {
      _fatigue_tick_timer += delta;
      if (_fatigue_tick_timer >= FATIGUE_TICK_INTERVAL) {
        // Subtracting the interval keeps the remainder, so uneven frames do not slow the rhythm:
        // with an interval of 1 second, 1.04 leaves 0.04. The other clocks here do the same.
        _fatigue_tick_timer -= FATIGUE_TICK_INTERVAL;
        _apply_fatigue_tick(_wave_age_timer - threshold);
      }
    }
  }

  // Final-boss checks.
  _unmaker_shield_tick_timer += delta;
  // One timer serves both boss stages: the entrance check until it fires, then the shield. A
  // broken anchor therefore weakens the shield at the next interval, not on the same frame.
  if (_unmaker_shield_tick_timer >= UNMAKER_SHIELD_TICK_INTERVAL) {
    _unmaker_shield_tick_timer -= UNMAKER_SHIELD_TICK_INTERVAL;
    if (_unmaker_entrance_pending)
      _maybe_trigger_unmaker_entrance();
    else
      _apply_unmaker_anchor_shield();
  }

  // Announcements.
  _wave_timer_emit_t += delta;
  if (_wave_timer_emit_t >= WAVE_TIMER_TICK_INTERVAL) {
    _wave_timer_emit_t -= WAVE_TIMER_TICK_INTERVAL;
    wave_timer_tick.emit(_wave_age_timer, threshold, _fatigue_active);
  }
  // Reached only while the wave itself runs, so settle delays, end-of-wave delays and evolution
  // picks add nothing to the run time.
  _run_seconds += delta;
  _run_seconds_total += delta;
  _run_timer_emit_t += delta;
  if (_run_timer_emit_t >= WAVE_TIMER_TICK_INTERVAL) {
    _run_timer_emit_t -= WAVE_TIMER_TICK_INTERVAL;
    run_timer_tick.emit(_run_seconds_total);
  }

  // The end of the wave: a wipe first, so a squad and a last enemy falling together is a wipe.
  if (!_any_player_alive()) {
    _post_wipe_timer = POST_WIPE_DELAY;
    return;
  }
  if (!_waves->is_exhausted() || _final_boss_outstanding()) return;
  Arena* ar = arena();
  if (!ar) return;
  // Stricter than alive(): a unit at zero health that is not yet queued for deletion still holds
  // the wave open.
  for (const auto& h : ar->enemy_units)
    if (Unit* u = h.get(); u && !u->is_queued_for_deletion()) return;
  if (_config->total_waves > 0 && _current_wave >= _config->total_waves)
    _post_victory_timer = POST_VICTORY_DELAY;
  else
    _post_wave_clear_timer = POST_WAVE_CLEAR_DELAY;
}

// The final wave is not over while its boss has yet to enter: the entrance is still awaited,
// or it was announced and the host has not spawned the boss yet.
bool GameManager::_final_boss_outstanding() const {
  return _unmaker_entrance_pending || _unmaker_awaiting_spawn;
}

double GameManager::_current_fatigue_threshold() const {
  if (_config && _config->is_campaign()) {
    const CampaignWaveSpec& spec = CampaignWaves::get_spec(_current_wave);
    // The threshold in a campaign spec is optional; when unset, the boss or ordinary default below
    // applies.
    if (spec.fatigue_threshold_sec) return *spec.fatigue_threshold_sec;
  }
  return _is_boss_wave(_current_wave) ? FATIGUE_BOSS_START_SEC : FATIGUE_START_SEC;
}

void GameManager::_apply_fatigue_tick(double seconds_in_overtime) {
  Arena* ar = arena();
  if (!ar) return;
  // The share of maximum health grows with time in overtime. With a base of 0.02 and a ramp of
  // 0.001 per second, 10 seconds in gives 0.03, so a unit with 200 maximum health takes 30 / 1000
  // of it, 6 points.
  const double frac =
      FATIGUE_HP_FRAC_PER_TICK + FATIGUE_RAMP_PER_SEC * std::max(0.0, seconds_in_overtime);
  // Copies of the lists: deaths during the tick must not disturb the walk.
  const std::vector<eng::Handle<Unit>> players = ar->player_units;
  const std::vector<eng::Handle<Unit>> enemies = ar->enemy_units;
  for (const auto* list : {&players, &enemies}) {
    for (const auto& h : *list) {
      Unit* u = h.get();
      // Tested at its turn and not up front, because an earlier hit in this same walk may have
      // killed the unit.
      if (!alive(u)) continue;
      u->take_damage(u->max_hp * frac, nullptr, true);
    }
  }
}

void GameManager::_on_enemy_died(Unit* /*u*/) {
  // Enemies that die outside battle pay nothing.
  if (_phase == Phase::BATTLE) add_gold(GOLD_PER_KILL);
}

void GameManager::_spawn_enemy(const std::string& def_id) {
  if (!_spawner) return;
  _spawner->spawn(def_id, _current_wave, [this](Unit* u) { _on_enemy_died(u); }, _config, this);
}

// ---- Final boss ----

int GameManager::_count_living_anchors() const {
  Arena* ar = arena();
  if (!ar) return 0;
  int n = 0;
  for (const auto& h : ar->enemy_units)
    if (Unit* u = h.get(); alive(u) && u->has_tag(RIFT_ANCHOR_TAG)) ++n;
  return n;
}

void GameManager::_maybe_trigger_unmaker_entrance() {
  const int living = _count_living_anchors();
  // A high-water mark, because anchors may fall between checks. With a total of 4 and a threshold
  // of 1, counts of 2, 4 and 1 on successive checks hold the boss back twice and let it in on the
  // third.
  _unmaker_entrance_anchors_seen_max = std::max(_unmaker_entrance_anchors_seen_max, living);
  // Normally the boss waits until all anchors have stood together; once every anchor has been
  // released that can no longer be required, or an anchor broken early would keep the boss out
  // (and the wave from ever ending) for good.
  if (_unmaker_entrance_anchors_seen_max < UNMAKER_TOTAL_ANCHORS && !_waves->is_exhausted()) return;
  if (living > UNMAKER_ENTRANCE_ANCHOR_THRESHOLD) return;
  // Both flags change before the signal, so the boss stays outstanding throughout. A listener may
  // call spawn_unmaker_at from inside emit; setting the awaiting flag afterwards would undo its
  // reset and the wave could never end.
  _unmaker_entrance_pending = false;
  _unmaker_awaiting_spawn = true;
  Arena* ar = arena();
  // Infinity stands for no position, so the one finite test below covers both a missing arena and
  // a missing altar.
  eng::Vec2 pos = ar ? ar->get_ondrith_altar_position() : eng::Vec2::inf();
  if (!pos.is_finite()) pos = ar ? ar->get_player_spawn_center() : Arena::ARENA_CENTER;
  unmaker_entrance_ready.emit(pos);
}

void GameManager::spawn_unmaker_at(eng::Vec2 position) {
  // Cleared before the early return, so the wave stops waiting for the host even when nothing can
  // be spawned.
  _unmaker_awaiting_spawn = false;
  if (!_spawner || !arena()) return;
  Unit* boss =
      _spawner->spawn(UNMAKER_ID, _current_wave, [this](Unit* u) { _on_enemy_died(u); }, _config, this);
  if (boss) boss->position = position;
}

void GameManager::_apply_unmaker_anchor_shield() {
  Arena* ar = arena();
  if (!ar || !_config->is_campaign() || _current_wave != FINAL_CAMPAIGN_WAVE) return;
  Unit* boss = nullptr;
  for (const auto& h : ar->enemy_units) {
    Unit* u = h.get();
    if (alive(u) && u->def_id == UNMAKER_ID) {
      boss = u;
      break;
    }
  }
  if (!boss) return;
  // Assigned and not multiplied, so repeated calls do not stack and the value rises again as
  // anchors fall. At 0.2 per anchor, three anchors leave 0.4 of the damage, none leaves 1.0.
  boss->dmg_taken_multiplier = 1.0 - UNMAKER_SHIELD_PER_ANCHOR * _count_living_anchors();
}

// ---- Next wave ----

void GameManager::resume_after_shop() {
  // Also makes a second call harmless: the first moves the phase to BATTLE.
  if (_phase != Phase::SHOP && _phase != Phase::TUTORIAL_SETUP) return;
  // Saves before the resilience state and the shop flags below change.
  _save_run_slot();
  // A lost wave adds a stack only if the player acted in the shop. The multiplier is rebuilt from
  // the stack count: 0.1 per loss and two stacks give 1.2.
  if (_pending_resilience_retry && _shop_action_taken && DevFlags::resilience_enabled()) {
    _resilience_stacks = std::min(RESILIENCE_MAX_STACKS, _resilience_stacks + 1);
    _resilience_mult = 1.0 + RESILIENCE_BUFF_PER_LOSS * _resilience_stacks;
    _resilience_active = _resilience_stacks > 0;
  }
  _pending_resilience_retry = false;
  _shop_action_taken = false;
  set_phase(Phase::BATTLE);
  // Copied before the flag is cleared, since it decides whether the wave number advances.
  const bool retry = _shop_is_wipe_recovery;
  _shop_is_wipe_recovery = false;
  _begin_next_wave(retry);
}

std::string GameManager::peek_next_archetype(bool retry) const {
  const int wave = retry ? _current_wave : _current_wave + 1;
  if (_config->total_waves > 0 && wave > _config->total_waves) return "";
  if (_is_boss_wave(wave)) return WaveArchetypeLibrary::BOSS_ARCHETYPE;
  if (_config->is_campaign() && CampaignWaves::has(wave)) return CampaignWaves::get_spec(wave).role;
  if (wave <= 2) return "";
  // A fresh generator seeded from run and wave gives the same answer on each peek and draws
  // nothing from a shared one.
  eng::Rng rng(static_cast<uint64_t>(WaveQueue::seed_for_wave(_run_seed, wave)));
  return WaveArchetypeLibrary::pick_archetype(wave, rng, _config);
}

// ---- Warm-up ----

// Collects the unit kinds whose art the wave will need; the looks loaders fill their caches
// from this list when they are present in the build.
void GameManager::_warmup_assets_for_wave(int wave) {
  std::vector<std::string> ids;
  auto add = [&ids](const std::string& id) {
    // Drops empty and repeated ids but keeps first-seen order.
    if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const LoadoutEntry& e : _player_loadout) add(e.def_id);
  for (const std::string& id : WaveArchetypeLibrary::pool_for_wave(wave, _config)) add(id);
  if (CampaignWaves::has(wave)) {
    const CampaignWaveSpec& spec = CampaignWaves::get_spec(wave);
    add(spec.boss_id);
    for (const std::string& id : spec.escorts) add(id);
  }
  _warmup_ids.clear();
  // Ids unknown to the catalogue are dropped here, which is why the loop below can use def without
  // a null check.
  for (const std::string& id : ids)
    if (UnitCatalog::get_by_id(id)) _warmup_ids.push_back(id);
  for (const std::string& id : _warmup_ids) {
    const UnitDefRef def = UnitCatalog::get_by_id(id);
    UnitAnimationLoader::load_for(def->animation_dir, def->row_by_dir);
    ProjectileLoader::load_for(def->projectile_dir);
    ProjectileLoader::load_impact_for(def->impact_dir);
  }
}
