// The cross-run progress record: essence, talents, unlocks, ascension, per-mode bests, tutorial
// and story flags, achievements and the collections some achievements count. One per edition.
// Pure data: obtain it with SaveSystem::ensure_meta() and write it back with save_meta(); nothing
// here reads or writes files.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/loadout.h"
#include "engine/core/record.h"

struct MetaProgress {
  // Stored records of any other version are discarded, never migrated.
  static constexpr int64_t CURRENT_VERSION = 2;

  int64_t version = CURRENT_VERSION;
  int64_t essence = 0;
  std::map<std::string, int64_t> unlocked_talents;  // talent id -> owned rank
  std::vector<std::string> unlocks;
  int64_t highest_ascension_cleared = -1;  // -1: none
  int64_t selected_ascension_tier = 0;
  int64_t run_count = 0;
  int64_t highest_wave_reached = 0;
  bool boss_gauntlet_cleared = false;
  double best_campaign_seconds = 0.0;  // 0.0: never cleared
  Loadout best_campaign_squad;
  int64_t campaign_clears = 0;
  std::map<int64_t, int64_t> best_ir_wave_per_tier;  // tier -> waves cleared
  int64_t best_squad_run_wave = 0;
  int64_t squad_run_count = 0;
  Loadout best_squad_run_squad;
  double best_chaos_seconds = 0.0;
  int64_t best_chaos_enemies_defeated = 0;
  int64_t chaos_run_count = 0;
  std::vector<std::string> best_chaos_squad;  // unit definition ids (stored as {"def_id": ...})
  int64_t total_essence_earned = 0;
  bool tutorial_complete = false;
  bool ir_early_unlocked = false;
  bool ondrith_arena_seen = false;
  std::vector<std::string> resolved_unlock_gates;
  std::vector<std::string> steam_achievements_unlocked;
  std::vector<std::string> chips_ever_equipped;
  std::vector<std::string> campaign_branches_completed;
  std::vector<std::string> enemies_defeated;

  // 0 when the talent is absent.
  int64_t talent_rank(const std::string& talent_id) const;
  // Raises the owned rank to `rank`; never lowers it.
  void grant_talent_rank(const std::string& talent_id, int64_t rank);

  bool has_unlock(const std::string& unlock_id) const;
  // True only when the id was not held before.
  bool grant_unlock(const std::string& unlock_id);
  bool has_steam_achievement(const std::string& achievement_id) const;
  bool grant_steam_achievement(const std::string& achievement_id);
  bool has_equipped_chip(const std::string& chip_name) const;
  void record_chip_equipped(const std::string& chip_name);
  bool has_completed_branch(const std::string& branch) const;
  void record_branch_completed(const std::string& branch);
  bool has_defeated_enemy(const std::string& def_id) const;
  void record_enemy_defeated(const std::string& def_id);
  bool has_resolved_gate(const std::string& chapter_id) const;
  void mark_gate_resolved(const std::string& chapter_id);

  // highest_ascension_cleared + 1 (0 when nothing is cleared). The tier table's top is the
  // caller's to apply.
  int64_t max_selectable_ascension_tier() const;
  bool can_select_ascension_tier(int64_t tier) const;
  // True when `tier` raised highest_ascension_cleared.
  bool mark_ascension_cleared(int64_t tier);

  // Every field under its own name.
  eng::Json to_json() const;
  // Null (with a "MetaProgress: from_json ..." warning) when the record has the wrong shape:
  // not an object, a field of the wrong type, or a loadout entry that does not read back.
  // Missing fields take their defaults. The version is read, not checked. Numbers are held to
  // what the game can use (tallies far below the 64-bit limit, tiers within the tier table,
  // finite times), with a warning for each value that had to change.
  static std::shared_ptr<MetaProgress> from_json(const eng::Json& json);

  bool operator==(const MetaProgress& other) const;
};

using MetaProgressRef = std::shared_ptr<MetaProgress>;
