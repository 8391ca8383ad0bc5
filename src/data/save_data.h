// The record of one run slot: the part of the run configuration needed to rebuild it, plus the
// run controller's state between waves (always a shop). Filled by the run controller's snapshot,
// written and read by SaveSystem, turned back into a configuration on continue. No I/O here.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/loadout.h"
#include "data/run_config.h"
#include "engine/core/record.h"

struct SaveData;
using SaveDataRef = std::shared_ptr<SaveData>;

struct SaveData {
  // Stored records of any other version are discarded, never migrated.
  static constexpr int64_t CURRENT_VERSION = 3;
  static constexpr int64_t NO_FAILED_WAVE = -99;
  // The largest spawn pulses and pauses a stored run may ask for.
  static constexpr int64_t MAX_PULSE_SIZE = 1000;
  static constexpr double MAX_PULSE_GAP = 3600.0;

  int64_t version = CURRENT_VERSION;
  // From the run configuration.
  Preset preset = Preset::INFINITE_RUN;
  int64_t total_waves = -1;
  bool show_story = false;
  bool apply_meta = true;  // unlike RunConfig: a record lacking it applies meta
  int64_t run_seed = 0;
  std::string arena_theme_id = "prehistoric";
  std::string arena_mode = "mixed";  // unlike RunConfig's "fixed"
  int64_t pulse_size = 4;
  double pulse_gap = 6.0;
  int64_t selected_ascension_tier = 0;
  bool progressive_squad = false;
  bool standalone_squad_run = false;
  bool standalone_boss_gauntlet = false;
  // From the run controller's snapshot.
  int64_t current_wave = 0;  // last wave cleared; the run resumes in the shop after it
  std::string active_theme_id = "prehistoric";
  uint64_t theme_rng_state = 0;  // whole state of the theme generator (eng::Rng)
  int64_t gold = 0;
  Loadout loadout;
  std::vector<ChipRef> shop_offer;  // empty: the resumed shop rolls a new offer
  std::string evo_branch;
  std::string current_evo_tier;
  int64_t essence_banked_this_run = 0;
  int64_t essence_lifetime_credited_this_run = 0;
  std::vector<eng::Json> run_stats_slots;  // per squad slot, owned by the run statistics
  int64_t run_stats_waves_aggregated = 0;
  int64_t retry_count = 0;
  int64_t last_failed_wave = -99;  // -99: none
  bool retry_bonus_applied = false;
  bool retry_revive_applied = false;
  bool shop_is_wipe_recovery = false;
  bool shop_counters_saved = false;  // the five counters below are valid
  int64_t upgrades_this_shop = 0;
  int64_t rerolls_this_shop = 0;
  int64_t heals_this_shop = 0;
  int64_t bonus_upgrades_this_shop = 0;
  int64_t bonus_heals_this_shop = 0;
  double run_seconds = 0.0;
  double run_seconds_total = 0.0;
  int64_t saved_at_unix = 0;
  std::vector<std::string> shown_transition_narrations;

  // Copies the twelve saved configuration fields from `config` (run_seed is the run
  // controller's own and is set apart).
  void copy_config_fields(const RunConfig& config);

  // A fresh configuration: the stored fields copied, then the ascension tier applied once
  // (whatever apply_meta says). Developer start values and per-wave multipliers stay default.
  RunConfigRef to_run_config() const;

  // Every field under its own name; enums by index; theme_rng_state as an unsigned integer.
  eng::Json to_json() const;
  // Null (with a "SaveData: from_json ..." warning) for a record of the wrong shape: not an
  // object, a field of the wrong type, a preset or chip index out of range, a chip or loadout
  // entry that does not read back. Missing fields take the defaults above. The version is read,
  // not checked. Numbers are held to what the run engine can play (a campaign wave within the
  // campaign, gold and counts within 32 bits, finite clocks), with a warning for each value
  // that had to change.
  static SaveDataRef from_json(const eng::Json& json);

  // Deep copy (chips duplicated).
  SaveDataRef duplicate() const&;
  // The same deep record, taking this one's fields over instead of copying them.
  SaveDataRef duplicate() &&;

  bool operator==(const SaveData& other) const;
};
