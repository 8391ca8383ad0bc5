// Boss-gauntlet simulations: three scenes that play the ten boss waves of the standalone
// gauntlet on the real run engine without a player.
//   BossGauntletSim            -- the waves start in order, 1 to 10, with a strong squad
//   BossGauntletRank2Sim       -- an extra trimmed boss on chosen waves; how often the strong
//                                 squad still wins, without a lost wave, without a lost unit
//   BossGauntletNecromancerSim -- one gauntlet with a sustain squad and real shop spending;
//                                 how boss damage splits between real units and minions
// Each run's meta record is a fresh one holding only the scene's talent table; the player's
// meta file is copied aside first and put back on every path that quits. A repetition that
// stalls (a squad that cannot break a boss, a wipe-recovery shop nobody recruits from, whose
// wave then replays without units) is ended by its time-out on the frame clock.
//
//   riftsquad --headless --fixed-fps=60 --scene=BossGauntletSim -- --reps=6 --jobs=6
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/loadout.h"
#include "data/talent_library.h"
#include "devscenes/sim_common.h"
#include "devscenes/sim_jobs.h"
#include "engine/core/record.h"

class Arena;
class GameManager;
class Unit;

// The skeleton the three scenes share: binding, the three engine signals, the meta-file
// guard, repetitions with a real-time limit, the heal loop and the optional parallel split.
class GauntletSimBase : public sim::RunSimScene {
 public:
  static constexpr int SIM_SLOT_INDEX = 4;
  static constexpr int TEST_VET_LEVEL = 20;
  static constexpr double HEAL_BELOW_FRACTION = 0.99;
  static constexpr int MAX_HEALS = 10;

  static const TalentRanks MAXED_TALENTS;
  static const TalentRanks REALISTIC_TALENTS;

  double sim_speed = 12.0;
  int reps = 1;
  int jobs = 1;

  GauntletSimBase(const std::string& name, std::string tag, std::string backup_name,
                  int64_t timeout_msec);
  ~GauntletSimBase() override;

  void _ready() override;
  void _process(double delta) override;

  // A copy of the library chip of each behaviour at its top level; behaviours the library
  // lacks are left out.
  static std::vector<ChipRef> maxed_chips(const std::vector<Behavior>& behaviors);
  // The five strong units with their two chips each.
  static Loadout strong_squad();
  // One entry per id, each with Hold Ground and Panic Burst.
  static Loadout sustain_squad(const std::vector<std::string>& ids);
  // True when the started waves read 1, 2, 3, ... in order.
  static bool waves_in_order(const std::vector<int>& started);
  // The gauntlet's wave table as text: "[[a, b], [c], ...]".
  static std::string waves_table_text();

  // The heal loop: the most hurt living unit below 99% while heals last (at most 10 heals).
  void _heal_loop();
  static void heal_loop(GameManager* gm, Arena* arena);

  const std::string& tag() const { return _tag; }
  int64_t timeout_msec() const { return _timeout_msec; }

  // Reads the options; true on "--help".
  virtual bool _read_options(const std::vector<std::string>& args) = 0;

 protected:
  virtual std::string _help_text() const = 0;
  // After the options are read and the meta file is copied aside, before the first run
  // (the parent of a parallel batch calls it too).
  virtual void _on_begin() {}
  virtual void _print_start() = 0;
  virtual Loadout _squad() const { return strong_squad(); }
  virtual const TalentRanks& _talents() const { return MAXED_TALENTS; }
  virtual bool _boost_vet() const { return true; }
  virtual void _on_rep_start() {}
  virtual void _on_wave_started(int wave, int total) = 0;
  virtual void _on_shop(int wave_finished) = 0;
  virtual void _on_ended(bool victory) = 0;
  virtual void _on_timeout() = 0;
  // The verdict of the batch, printed and returned as the exit code.
  virtual int _on_finish() = 0;
  virtual bool _supports_jobs() const { return true; }
  // Parallel batches: one record per repetition, folded back in the parent.
  virtual eng::Json _rep_record() const { return eng::Json::object(); }
  virtual void _absorb(const eng::Json& /*record*/) {}

  // Ends the repetition in progress and starts the next one on the next frame.
  void _next_rep_later();
  void _start_next();
  void _finish();
  void _restore_meta();
  // "--speed=N" and "--reps=N", the options every repeated gauntlet batch reads; false for others.
  bool _read_speed_or_reps(const std::string& arg);
  // Quits at once (a time-out that fails the batch), restoring the meta file first.
  void _abort(int code);
  void _resume_later();
  int64_t _elapsed_msec() const;
  bool _is_child() const { return _child.active; }

  int _rep = 0;         // index of the repetition in progress (or the next one)
  int _rep_end = 0;     // repetitions end here (the batch, or a child's range)
  bool _rep_active = false;
  std::optional<uint64_t> _rep_start_ms;
  std::vector<eng::Json> _records;

 private:
  void _on_wave_started_signal(int wave, int total);
  void _on_shop_opened_signal(int wave_finished, const std::vector<ChipRef>& offer);
  void _on_battle_ended_signal(bool victory);
  void _apply_vet_levels();
  void _play_with_jobs();

  std::string _tag;
  std::string _backup_name;
  int64_t _timeout_msec;
  std::unique_ptr<sim::FileGuard> _meta_guard;
  std::vector<std::string> _user_args;
  sim::ChildRole _child;
  bool _finished = false;
  bool _empty_recovery_noted = false;
};

class BossGauntletSim : public GauntletSimBase {
 public:
  static constexpr int64_t REP_TIMEOUT_MSEC = 90000;

  BossGauntletSim();
  const char* get_class() const override { return "BossGauntletSim"; }

  std::vector<int> _waves_started;
  int passed = 0;
  int failed = 0;
  int mismatches = 0;
  int timeouts = 0;

 public:
  bool _read_options(const std::vector<std::string>& args) override;

 protected:
  std::string _help_text() const override;
  void _print_start() override;
  void _on_rep_start() override;
  void _on_wave_started(int wave, int total) override;
  void _on_shop(int wave_finished) override;
  void _on_ended(bool victory) override;
  void _on_timeout() override;
  int _on_finish() override;
  eng::Json _rep_record() const override;
  void _absorb(const eng::Json& record) override;

 private:
  std::string _last_outcome;  // "pass", "fail" or "timeout"
};

class BossGauntletRank2Sim : public GauntletSimBase {
 public:
  static constexpr int64_t REP_TIMEOUT_MSEC = 120000;

  double pair_trim = 0.75;
  std::string pair_boss_id = "medieval_dark_lord";
  std::vector<int> pair_waves = {1, 2, 3, 4};

  BossGauntletRank2Sim();
  ~BossGauntletRank2Sim() override;
  const char* get_class() const override { return "BossGauntletRank2Sim"; }

  int victories = 0;
  int flawless = 0;
  int no_death = 0;

 public:
  bool _read_options(const std::vector<std::string>& args) override;

 protected:
  std::string _help_text() const override;
  void _on_begin() override;
  void _print_start() override;
  void _on_rep_start() override;
  void _on_wave_started(int wave, int total) override;
  void _on_shop(int wave_finished) override;
  void _on_ended(bool victory) override;
  void _on_timeout() override;
  int _on_finish() override;
  eng::Json _rep_record() const override;
  void _absorb(const eng::Json& record) override;

 private:
  void _spawn_paired_boss();
  void _restore_pair_def();

  bool _wave_lost = false;
  bool _unit_died = false;
  bool _last_victory = false;
  bool _trimmed = false;
  double _saved_max_hp = 0.0;
  double _saved_attack_damage = 0.0;
};

class BossGauntletNecromancerSim : public GauntletSimBase {
 public:
  static constexpr int64_t REP_TIMEOUT_MSEC = 120000;
  static constexpr int MAX_UPGRADE_ROUNDS = 5;
  static constexpr int MAX_VET_ROUNDS = 10;

  std::vector<std::string> squad_ids = {"undead_wizard", "undead_wizard", "prehistoric_shaman",
                                        "prehistoric_shaman", "prehistoric_barbarian"};
  std::string squad_label = "Sustain squad (2x Necromancer + 2x Shaman + 1 filler)";

  BossGauntletNecromancerSim();
  const char* get_class() const override { return "BossGauntletNecromancerSim"; }

  struct Snapshot {
    int real = 0;
    int summoned = 0;
    double hp = 0.0;
    double max_hp = 0.0;
  };
  Snapshot _snapshot_hp() const;

  // Tallies over the whole run.
  double real_dmg = 0.0;
  int real_hits = 0;
  double minion_dmg = 0.0;
  int minion_hits = 0;
  double sustain = 0.0;
  int upgrades_bought = 0;
  int vet_levels_bought = 0;

  void _on_boss_dealt_damage(Unit* attacker, Unit* victim, double amount);
  void _on_real_unit_healed(Unit* unit, double amount);
  // Real units' share of all boss damage (0 before any).
  double real_share() const;
  // The chip-upgrade and veteran-level purchases of one shop.
  void _buy_upgrades();
  void _buy_vet_levels();

  void _process(double delta) override;

 public:
  bool _read_options(const std::vector<std::string>& args) override;

 protected:
  std::string _help_text() const override;
  void _print_start() override;
  Loadout _squad() const override { return sustain_squad(squad_ids); }
  const TalentRanks& _talents() const override { return REALISTIC_TALENTS; }
  bool _boost_vet() const override { return false; }
  void _on_rep_start() override;
  void _on_wave_started(int wave, int total) override;
  void _on_shop(int wave_finished) override;
  void _on_ended(bool victory) override;
  void _on_timeout() override;
  int _on_finish() override { return 0; }
  bool _supports_jobs() const override { return false; }

 private:
  void _connect_new_units();

  std::set<uint64_t> _connected;
  uint64_t _wave_start_ms = 0;
  double _wave_start_hp = 0.0;
  double _wave_start_max = 0.0;
};
