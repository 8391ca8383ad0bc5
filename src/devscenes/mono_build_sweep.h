// MonoBuildSweep: plays full campaigns with seven fixed squads (most of them five copies of one
// unit kind) a fixed number of times each, with a shop bot that buys at most one chip and one
// heal per shop, records the squad's health before and after every wave, writes
// "mono_build_results.txt" in the user folder, prints a summary table and quits.
//
//   riftsquad --headless --scene=MonoBuildSweep --fixed-fps=60 [-- --jobs=N] [-- --help]
//
// The sweep itself takes no options; "--jobs=N" only spreads its runs over N processes and
// "--wave-limit=S" bounds a wave that never ends.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/chip.h"
#include "data/loadout.h"
#include "devscenes/sim_common.h"
#include "devscenes/sim_jobs.h"
#include "engine/core/record.h"

struct MonoBuild {
  std::string name;
  std::string desc;
  std::array<std::string, 5> squad;
  std::array<std::pair<Behavior, Behavior>, 5> chips;
};

struct MonoRunResult {
  std::string build;
  int rep = 0;
  bool victory = false;
  int final_wave = 0;
};

struct MonoAttritionRow {
  std::string build;
  int rep = 0;
  int wave = 0;
  int deaths = 0;
  double hp_before = 0.0;
  double hp_after = 0.0;
};

class MonoBuildSweep : public sim::RunSimScene {
 public:
  static constexpr int SIM_SLOT_INDEX = 4;
  static constexpr const char* TAG = "[MonoBuild]";
  static constexpr const char* META_BACKUP_NAME = "mono_build_meta_backup.json";
  static constexpr const char* REPORT_NAME = "mono_build_results.txt";
  static const std::vector<MonoBuild>& BUILDS();

  // ---- Options (the scene's defaults) ----
  int reps_per_build = 5;
  double sim_speed = 16.0;
  std::string evo_branch = "tank";
  int jobs = 1;
  double wave_limit = sim::DEFAULT_WAVE_LIMIT_SECONDS;

  MonoBuildSweep();
  ~MonoBuildSweep() override;

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "MonoBuildSweep"; }

  // Only the process options: the sweep's own options are the scene's.
  void _read_user_args(const std::vector<std::string>& args);
  // The text --help prints (the sweep then plays nothing).
  static std::string usage();

  // The first library chip with that behaviour (a level-0 copy), or null.
  static ChipRef _find_chip_by_behavior(Behavior b);
  // The loadout of a row: each slot's chips in pair order, behaviours without a chip skipped.
  static Loadout loadout_for(const MonoBuild& build);

  // ---- Bookkeeping (also driven by tests with made-up results) ----
  std::vector<MonoRunResult> _results;
  std::vector<MonoAttritionRow> _wave_attrition;
  std::vector<std::string> _report_lines(const std::string& date) const;
  std::vector<std::string> _summary_lines() const;
  std::string report_path() const;

  // ---- Sweep state ----
  int _build_idx = 0;
  int _rep_idx = 0;
  const MonoBuild* _current_build = nullptr;
  double _wave_start_hp = 0.0;

 private:
  struct PlanEntry {
    int build = 0;  // row of BUILDS
    int rep = 0;
  };
  void _make_plan();
  void _start_next_run();
  void _on_wave_started(int wave, int total);
  void _on_evo_pick(const std::vector<std::string>& branches);
  void _on_shop_opened(int wave_finished, const std::vector<ChipRef>& offer);
  void _process_chapter_gate(int wave_finished);
  void _auto_buy_random(const std::vector<ChipRef>& offer);
  void _heal_most_damaged();
  void _resume();
  void _on_battle_ended(bool victory);
  void _finish_all();
  void _play_with_jobs();
  std::vector<std::string> _summary_table() const;

  std::vector<PlanEntry> _plan;
  int _plan_pos = 0;
  int _plan_end = 0;
  std::unique_ptr<sim::FileGuard> _meta_guard;
  std::vector<std::string> _user_args;
  sim::ChildRole _child;
  bool _player_tutorial_complete = false;
  bool _finished = false;
  bool _run_active = false;
  sim::StallWatch _stall;
};
