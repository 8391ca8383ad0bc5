// Combat figures per squad slot: CombatTelemetry collects the current wave's by listening to
// the units' combat signals; RunStats adds up the waves the squad cleared and round-trips
// through the run save. Units are remembered by their never-reused instance id, slots by
// their loadout index; nothing here keeps a Unit pointer.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/chip.h"
#include "engine/core/object.h"
#include "engine/core/record.h"

class Unit;

class CombatTelemetry : public eng::Object {
 public:
  // Firings of one chip behaviour: the first chip record seen firing it and the count.
  struct ChipCount {
    ChipRef chip;
    int count = 0;
  };

  class SlotStats {
   public:
    int slot = -1;
    std::string def_id;
    std::string display_name;
    double dmg_dealt = 0.0;
    double dmg_taken = 0.0;
    int kills = 0;
    double heals_received = 0.0;
    double dmg_dealt_via_summons = 0.0;
    int kills_via_summons = 0;
    // Behaviour index -> firings, kept in the order entries were first added.
    std::vector<std::pair<int, ChipCount>> chip_counts;

    // Entry of a behaviour, or nullptr.
    ChipCount* find_chip_count(int behavior_index);
    const ChipCount* find_chip_count(int behavior_index) const;
    // Entry of a behaviour, created (with `chip`, count 0) when missing.
    ChipCount& chip_count_entry(int behavior_index, const ChipRef& chip);
    // Chip fired most (earliest entry wins ties); null when nothing fired.
    ChipRef top_chip() const;
    int top_chip_count() const;
    // dmg_dealt + dmg_dealt_via_summons + 50 per kill (own and summons').
    double mvp_score() const;
  };
  using SlotStatsRef = std::shared_ptr<SlotStats>;

  // "wave", "rows" (by slot, lowest first; the live records) and "mvp" (null without rows).
  struct Snapshot {
    int wave = 0;
    std::vector<SlotStatsRef> rows;
    SlotStatsRef mvp;
    bool empty() const { return rows.empty(); }
  };

  static constexpr double MVP_KILL_WEIGHT = 50.0;

  // Kinds the squad killed this wave, each once, in first-kill order.
  std::vector<std::string> enemies_killed_this_wave;

  CombatTelemetry();
  ~CombatTelemetry() override;

  // Forgets the figures and killed kinds and stores the wave. Connected units stay connected.
  void reset(int wave);
  // A player hero gets (or refreshes) its slot's row; every player unit is connected.
  void register_player_unit(Unit* u);
  // Connects a unit's combat signals once in the telemetry's life.
  void wire_unit(Unit* u);
  bool is_wired(const Unit* u) const;
  // Units remembered as wired; freed ones are forgotten at the next reset.
  size_t wired_count() const { return _wired_units.size(); }
  Snapshot snapshot() const;

  int wave() const { return _wave; }
  // Row of a slot, or null.
  SlotStatsRef slot_stats(int slot) const;
  const std::map<int, SlotStatsRef>& slots() const { return _slots; }
  bool killed_kind_this_wave(const std::string& def_id) const;

  // The MVP rule shared with RunStats: highest score, ties to the lowest slot, first row when
  // all are zero.
  static SlotStatsRef pick_mvp(const std::vector<SlotStatsRef>& rows);

 private:
  void _on_dealt_damage(Unit* attacker, Unit* victim, double amount);
  void _on_killed(Unit* attacker, Unit* victim);
  void _on_healed(Unit* u, double amount);
  void _on_chip_fired(const ChipRef& chip, eng::ObjectId unit_id);
  SlotStats* _hero_row(const Unit* u) const;
  SlotStats* _summoner_row(const Unit* u) const;

  std::map<int, SlotStatsRef> _slots;
  std::unordered_set<eng::ObjectId> _wired_units;
  int _wave = 0;
};

class RunStats {
 public:
  using SlotStats = CombatTelemetry::SlotStats;
  using SlotStatsRef = CombatTelemetry::SlotStatsRef;
  using Snapshot = CombatTelemetry::Snapshot;

  void reset();
  // Adds a wave's figures; a snapshot without rows changes nothing (not even the count).
  // A slot whose kind changed starts afresh under the new kind.
  void fold_in_snapshot(const Snapshot& wave_snapshot);
  // "wave" is the number of waves folded in.
  Snapshot snapshot() const;
  int waves_aggregated() const { return _waves_aggregated; }
  SlotStatsRef slot_stats(int slot) const;

  // Saved slot records, by slot: "slot", "def_id", "display_name", "dmg_dealt", "dmg_taken",
  // "kills", "heals_received", "dmg_dealt_via_summons", "kills_via_summons", "chip_counts"
  // (behaviour index as text -> {"chip": chip record, "count": n}).
  std::vector<eng::Json> to_save_array() const;
  void restore_from_save(const std::vector<eng::Json>& saved_slots, int64_t waves_aggregated_count);

  // Largest damage or healing total a saved row may carry.
  static constexpr double MAX_SAVED_AMOUNT = 1e15;

  static eng::Json slot_to_json(const SlotStats& s);
  static SlotStatsRef slot_from_json(const eng::Json& j);

 private:
  std::map<int, SlotStatsRef> _slots;
  int _waves_aggregated = 0;
};
