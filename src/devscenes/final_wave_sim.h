// FinalWaveSim: plays the last campaign wave (the Unmaker behind its four rift anchors) again
// and again over a grid of cells — squads with 2 to 5 anchor breakers against four variants of
// the boss — and measures wins, clear times, what was left standing and whether any unit left
// the final era's walled area. Prints a win-rate matrix, writes "final_wave_sim_results.txt" in
// the user folder and quits.
//
//   riftsquad --headless --scene=FinalWaveSim --fixed-fps=60 -- --reps=2 --boss-variants=slower
//
// The boss and anchor rows of the unit catalogue are changed in place for the whole sweep.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "devscenes/sim_common.h"
#include "devscenes/sim_jobs.h"
#include "engine/core/math.h"
#include "engine/core/record.h"

struct FinalWaveCell {
  int anchor_count = 0;
  std::string boss_variant;
  std::string squad_name;  // set once its first run has started
};

struct FinalWaveRunResult {
  std::string squad;
  int anchor_count = 0;
  std::string boss_variant;
  int rep = 0;
  bool victory = false;
  double clear_seconds = 0.0;
  int survivors = 0;
  double hp_remaining = 0.0;
  int anchors_alive = 0;
  double boss_hp_frac = 0.0;
  double bounds_violation_px = 0.0;
  // Not in the report: the run's worst overshoot unrounded and described, for the sweep's worst.
  double violation_raw = 0.0;
  std::string violation_desc;

  eng::Json to_json() const;
  static FinalWaveRunResult from_json(const eng::Json& j);
};

// Figures of one cell (squad x variant).
struct FinalWaveCellStats {
  int runs = 0;
  int wins = 0;
  double win_rate = 0.0;
  double avg_time = 0.0;
};

class FinalWaveSim : public sim::RunSimScene {
 public:
  static constexpr int SIM_SLOT_INDEX = 4;
  static constexpr const char* TAG = "[FinalWaveSim]";
  static constexpr const char* META_BACKUP_NAME = "final_wave_sim_meta_backup.json";
  static constexpr const char* REPORT_NAME = "final_wave_sim_results.txt";
  static constexpr const char* UNMAKER_ID = "ondrith_unmaker";
  static constexpr double BOUNDS_CHECK_MARGIN = 40.0;
  static const std::vector<int>& ANCHOR_COUNTS();
  static const std::vector<std::string>& ALL_BOSS_VARIANTS();
  static const std::vector<std::string>& ANCHOR_IDS();

  // ---- Options (defaults; the user arguments override them) ----
  int reps_per_cell = 6;
  double sim_speed = 16.0;
  int chip_upgrade_level = 2;
  double anchor_hp_mult = 1.0;
  double boss_hp_mult = 1.0;
  double boss_slower_cooldown_mult = 1.3;
  bool with_formation = false;
  std::vector<std::string> BOSS_VARIANTS = ALL_BOSS_VARIANTS();
  int jobs = 1;
  double wave_limit = sim::DEFAULT_WAVE_LIMIT_SECONDS;

  FinalWaveSim();
  ~FinalWaveSim() override;

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "FinalWaveSim"; }

  // Reads the options; true when "--help" asked for the usage lines instead of a sweep. A
  // quiet read (a child process of a parallel sweep) leaves the warnings to the parent.
  bool _read_user_args(const std::vector<std::string>& args, bool quiet = false);
  static std::string help_text();

  // ---- Bounds and catalogue changes (also used by tests) ----
  // How far a point lies outside the walled area grown by the margin; 0 inside.
  static double overshoot(eng::Vec2 p);
  void _capture_baselines();
  void _apply_global_hp_mults();
  // Resets the boss row to its baselines, then changes it as the variant says.
  void _apply_boss_variant(const std::string& variant);

  // ---- Bookkeeping (also driven by tests with made-up results) ----
  std::vector<FinalWaveRunResult> _results;
  int _violation_trials = 0;
  double _worst_violation_px = 0.0;
  std::string _worst_violation_desc;
  FinalWaveCellStats _cell_stats(const std::string& squad, const std::string& variant) const;
  std::vector<std::string> _summary_lines() const;
  std::vector<std::string> _report_lines(const std::string& date) const;
  // Folds one finished run into the violation counters; the console note it gets.
  std::string _count_violation(const FinalWaveRunResult& r);
  std::string report_path() const;

  // ---- Sweep state ----
  std::vector<FinalWaveCell> _queue;
  int _rep_idx = 0;
  double _elapsed_accum = 0.0;
  bool _timing_active = false;
  double _trial_worst_violation_px = 0.0;
  std::string _trial_worst_violation_desc;
  bool _meta_backup_exists = false;

 private:
  void _build_queue();
  void _start_next();
  void _on_wave_started(int wave, int total);
  void _on_battle_ended(bool victory);
  void _check_bounds_violation();
  void _finish_all();
  void _write_report();
  void _print_summary();
  // False when the player's files could not be kept aside: the batch then does not start.
  bool _backup_meta();
  void _restore_meta();
  void _play_with_jobs();

  // Baselines read from the catalogue at start.
  double _boss_base_cooldown = 1.0;
  std::vector<ChipRef> _boss_base_chips;
  double _boss_base_hp = 0.0;
  std::vector<double> _anchor_base_hp;

  std::unique_ptr<sim::FileGuard> _meta_guard;
  std::vector<std::string> _user_args;
  sim::ChildRole _child;
  int _total_runs = 0;
  int _run_pos = 0;  // plan position of the current run (cells x reps, anchor count first)
  int _run_end = 0;
  bool _run_active = false;
  bool _finished = false;
  bool _report_failed = false;
  sim::StallWatch _stall;
};
