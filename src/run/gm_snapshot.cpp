// Run controller: the snapshot a run slot keeps, and the capture of the live loadout that the
// snapshot, the best-squad records and the defeat patch use.
#include <utility>

#include "arena/arena.h"
#include "combat/unit.h"
#include "run/combat_telemetry.h"
#include "run/game_manager.h"
#include "run/gold_ledger.h"

namespace {
// Deep copy: each chip is duplicated, so later changes to the source chips do not reach the copy.
// A null entry stays null in its place, so a list of three with an empty middle still has three
// entries and the indices match.
std::vector<ChipRef> copy_chips(const std::vector<ChipRef>& chips) {
  std::vector<ChipRef> out;
  out.reserve(chips.size());
  for (const ChipRef& c : chips) out.push_back(c ? c->duplicate() : nullptr);
  return out;
}

// One field list for both: a snapshot about to be dropped gives its lists away instead of
// copying them (the run-stats records are the bulk of a save).
template <class Snap>
void write_snapshot_fields(Snap&& s, SaveData& d) {
  // Every forward names a different member, so moving one out leaves the rest of the snapshot
  // readable for the lines below. For an lvalue the same lines copy. A field added to RunSnapshot
  // needs a line here and one in snapshot_for_save, or the record keeps its default.
  d.current_wave = std::forward<Snap>(s).current_wave;
  d.gold = std::forward<Snap>(s).gold;
  d.active_theme_id = std::forward<Snap>(s).active_theme_id;
  d.theme_rng_state = std::forward<Snap>(s).theme_rng_state;
  d.loadout = std::forward<Snap>(s).loadout;
  d.shop_offer = std::forward<Snap>(s).shop_offer;
  d.evo_branch = std::forward<Snap>(s).evo_branch;
  d.current_evo_tier = std::forward<Snap>(s).current_evo_tier;
  d.essence_banked_this_run = std::forward<Snap>(s).essence_banked_this_run;
  d.essence_lifetime_credited_this_run = std::forward<Snap>(s).essence_lifetime_credited_this_run;
  d.run_stats_slots = std::forward<Snap>(s).run_stats_slots;
  d.run_stats_waves_aggregated = std::forward<Snap>(s).run_stats_waves_aggregated;
  d.retry_count = std::forward<Snap>(s).retry_count;
  d.last_failed_wave = std::forward<Snap>(s).last_failed_wave;
  d.retry_bonus_applied = std::forward<Snap>(s).retry_bonus_applied;
  d.retry_revive_applied = std::forward<Snap>(s).retry_revive_applied;
  d.run_seconds = std::forward<Snap>(s).run_seconds;
  d.run_seconds_total = std::forward<Snap>(s).run_seconds_total;
  d.shown_transition_narrations = std::forward<Snap>(s).shown_transition_narrations;
  d.shop_is_wipe_recovery = std::forward<Snap>(s).shop_is_wipe_recovery;
  d.shop_counters_saved = std::forward<Snap>(s).shop_counters_saved;
  d.upgrades_this_shop = std::forward<Snap>(s).upgrades_this_shop;
  d.rerolls_this_shop = std::forward<Snap>(s).rerolls_this_shop;
  d.heals_this_shop = std::forward<Snap>(s).heals_this_shop;
  d.bonus_upgrades_this_shop = std::forward<Snap>(s).bonus_upgrades_this_shop;
  d.bonus_heals_this_shop = std::forward<Snap>(s).bonus_heals_this_shop;
}

}  // namespace

// Chosen for a snapshot that lives on: its members are copied and it can be written again.
void RunSnapshot::write_into(SaveData& d) const& { write_snapshot_fields(*this, d); }

// Chosen for an expiring snapshot, as in make_save_record. Its lists and strings are moved out, so
// their contents must not be relied on afterwards.
void RunSnapshot::write_into(SaveData& d) && { write_snapshot_fields(std::move(*this), d); }

// Builds one entry per slot in slot order, because the index is the slot number on resume. Chips
// are duplicated, so the result stays as it was while the fight goes on.
Loadout GameManager::capture_live_loadout() const {
  Loadout out;
  out.reserve(_player_loadout.size());
  for (size_t i = 0; i < _player_loadout.size(); ++i) {
    const LoadoutEntry& entry = _player_loadout[i];
    LoadoutEntry e;
    e.def_id = entry.def_id;
    e.vet_level = entry.vet_level;
    e.vet_xp = entry.vet_xp;
    e.vet_peak_level = entry.vet_peak_level;
    e.vet_permadead = entry.vet_permadead;
    // A hero still in the arena is ahead of its loadout entry, so its chips, health and veteran
    // numbers win. The permadead mark comes from the entry in both cases.
    if (const Unit* hero = _find_player_unit_by_slot(static_cast<int>(i))) {
      e.chips = copy_chips(hero->get_player_chips());
      e.hp = hero->hp;
      e.vet_level = static_cast<int>(hero->vet_level);
      e.vet_xp = static_cast<int>(hero->vet_xp);
      e.vet_peak_level = static_cast<int>(hero->vet_peak_level);
    } else {
      e.chips = copy_chips(entry.chips);
      // Marks a slot with no unit in the arena. resume_run takes over a saved value above 0 and
      // otherwise leaves the health the spawn gave.
      e.hp = -1.0;
    }
    out.push_back(std::move(e));
  }
  return out;
}

RunSnapshot GameManager::snapshot_for_save() const {
  RunSnapshot s;
  s.current_wave = _current_wave;
  s.gold = _gold;
  s.active_theme_id = _active_theme_id;
  // The position within the random sequence, not the seed. resume_run seeds first and then sets
  // this state, so the theme draws continue where they stopped.
  s.theme_rng_state = _theme_rng.get_state();
  s.loadout = capture_live_loadout();
  s.shop_offer = _current_shop_offer;  // a new list of the same chip records
  s.evo_branch = _evo_branch;
  s.current_evo_tier = _current_evo_tier;
  s.essence_banked_this_run = _essence_banked_this_run;
  s.essence_lifetime_credited_this_run = _essence_lifetime_credited_this_run;
  s.run_stats_slots = _run_stats->to_save_array();
  s.run_stats_waves_aggregated = _run_stats->waves_aggregated();
  s.retry_count = _retry_count;
  s.last_failed_wave = _last_failed_wave;
  s.retry_bonus_applied = _retry_bonus_applied_for_failure;
  s.retry_revive_applied = _retry_revive_applied_for_failure;
  s.run_seconds = _run_seconds;
  s.run_seconds_total = _run_seconds_total;
  s.shown_transition_narrations = _shown_transition_narrations;
  s.shop_is_wipe_recovery = _shop_is_wipe_recovery;
  // Tells resume_run that the five counters below are real. Without the flag it resets the
  // counters instead of restoring zeros as if they had been saved.
  s.shop_counters_saved = true;
  s.upgrades_this_shop = _ledger->upgrades_used();
  s.rerolls_this_shop = _ledger->rerolls_used();
  s.heals_this_shop = _ledger->heals_used();
  s.bonus_upgrades_this_shop = _ledger->bonus_upgrades();
  s.bonus_heals_this_shop = _ledger->bonus_heals();
  return s;
}

// Configuration fields go in first and the run snapshot second, so the snapshot wins for any field
// both write. The snapshot is a temporary, which picks the moving write_into.
SaveData GameManager::make_save_record() const {
  SaveData d;
  if (_config) d.copy_config_fields(*_config);
  d.run_seed = _run_seed;
  snapshot_for_save().write_into(d);
  return d;
}
