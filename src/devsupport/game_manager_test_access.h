// The run controller's seam for tests and developer scenes: named operations that stage a run
// state by hand (a wave, a purse, a squad, the shop's notes, the run's meta record) and reach
// the few internals a check reads or calls directly (the run-end grants, the squad queries
// behind three achievements). The game's own layers never include it: it lies in the developer
// support, above them, so the layer check refuses it there.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "arena/arena.h"
#include "data/chip.h"
#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/run_config.h"
#include "data/talent_library.h"
#include "run/game_manager.h"

struct GameManagerTestAccess {
  // ---- Staging a run state ----
  static void set_phase(GameManager& gm, GameManager::Phase p) { gm._phase = p; }
  static void set_config(GameManager& gm, RunConfigRef config) { gm._config = std::move(config); }
  static void set_current_wave(GameManager& gm, int wave) { gm._current_wave = wave; }
  // Through the ledger, as the run's own changes go: gold_changed is announced.
  static void set_gold(GameManager& gm, int amount) { gm._set_gold(amount); }
  static void set_active_theme_id(GameManager& gm, std::string id) { gm._active_theme_id = std::move(id); }
  static void set_player_loadout(GameManager& gm, Loadout loadout) { gm._player_loadout = std::move(loadout); }
  // The loadout edited in place (a slot added or dropped under a live squad).
  static Loadout& player_loadout(GameManager& gm) { return gm._player_loadout; }
  static void set_essence_this_run(GameManager& gm, int64_t banked, int64_t lifetime_credited) {
    gm._essence_banked_this_run = banked;
    gm._essence_lifetime_credited_this_run = lifetime_credited;
  }
  static void set_shop_is_wipe_recovery(GameManager& gm, bool recovery) { gm._shop_is_wipe_recovery = recovery; }
  // The notes a shop shows beside its offer: the retry bonus, the death bonus, resilience.
  static void set_last_retry_bonus_gold(GameManager& gm, int gold) { gm._last_retry_bonus_gold = gold; }
  static void set_last_death_gold_bonus(GameManager& gm, int gold) { gm._last_death_gold_bonus = gold; }
  static void set_resilience(GameManager& gm, bool active, double mult) {
    gm._resilience_active = active;
    gm._resilience_mult = mult;
  }
  static void add_unlock_awarded(GameManager& gm, UnlockDef unlock) {
    gm._last_unlocks_awarded.push_back(std::move(unlock));
  }
  static void clear_unlocks_awarded(GameManager& gm) { gm._last_unlocks_awarded.clear(); }
  // The offer a bound shop shows (the trailer stages its own).
  static void set_shop_offer(GameManager& gm, std::vector<ChipRef> offer) { gm._current_shop_offer = std::move(offer); }
  // The arena of a controller that was never bound (no rig, no spawner: squad queries only).
  static void set_arena(GameManager& gm, Arena* arena) { gm._arena = arena; }

  // ---- The run's meta state and the run-end grants ----
  static void set_meta_for_run(GameManager& gm, MetaProgressRef meta) { gm._meta_for_run = std::move(meta); }
  static void set_meta_run_prev_high(GameManager& gm, int64_t high) { gm._meta_run_prev_high = high; }
  static void set_meta_run_modifiers(GameManager& gm, TalentRunModifiers mods) { gm._meta_run_modifiers = mods; }
  static void grant_meta_for_run(GameManager& gm, bool victory) { gm._grant_meta_for_run(victory); }

  // ---- What only tests look at ----
  static int active_slot_index(const GameManager& gm) { return gm._active_slot_index; }
  static bool unmaker_entrance_pending(const GameManager& gm) { return gm._unmaker_entrance_pending; }
  static bool unmaker_awaiting_spawn(const GameManager& gm) { return gm._unmaker_awaiting_spawn; }
  static bool fatigue_active(const GameManager& gm) { return gm._fatigue_active; }
  static double current_fatigue_threshold(const GameManager& gm) { return gm._current_fatigue_threshold(); }
  static double wave_age(const GameManager& gm) { return gm._wave_age_timer; }
  static int last_failed_wave(const GameManager& gm) { return gm._last_failed_wave; }
  static int resilience_stacks(const GameManager& gm) { return gm._resilience_stacks; }
  static bool is_slot_permadead(const GameManager& gm, int slot) { return gm._permadead_slots.count(slot) != 0; }
  static uint64_t theme_rng_state(const GameManager& gm) { return gm._theme_rng.get_state(); }
  static const MetaProgressRef& meta_for_run(const GameManager& gm) { return gm._meta_for_run; }
  static const TalentRunModifiers& meta_run_modifiers(const GameManager& gm) { return gm._meta_run_modifiers; }
  static bool wave_queue_exhausted(const GameManager& gm) { return gm._wave_queue_exhausted(); }
  // Unit kinds whose art the current wave needs (squad, wave pool, campaign boss and escorts).
  static const std::vector<std::string>& warmup_ids(const GameManager& gm) { return gm._warmup_ids; }

  // ---- Squad queries behind the full-roster, glass-cannon and united-front achievements ----
  static bool squad_spans_all_four_eras(const GameManager& gm) { return gm._squad_spans_all_four_eras(); }
  static bool squad_has_glass_cannon_equipped(const GameManager& gm) { return gm._squad_has_glass_cannon_equipped(); }
};
