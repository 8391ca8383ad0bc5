// CampaignSimulation: plays whole 30-wave campaigns on the real run engine without a player, one
// run after another, with a shop bot taking every between-wave decision by a named strategy,
// the evolution branch fixed by an option, the chapter-end unlock gates resolved on the scene's
// own meta record, and optional retries of a lost wave through the engine's resume path. At the
// end it writes "campaign_sim_results.txt" in the user folder, prints a summary and quits.
//
//   riftsquad --headless --scene=CampaignSimulation --fixed-fps=60 -- --runs=4 --jobs=4
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "devscenes/sim_common.h"
#include "devscenes/sim_jobs.h"
#include "engine/core/record.h"

struct MetaProgress;

// One finished run (a run that retried has one result, written when it finally ends).
struct CampaignRunResult {
  int run = 0;
  std::string squad;
  std::string strategy;
  bool victory = false;
  int final_wave = 0;
  int death_wave = -1;
  int gold_remaining = 0;
  int survivors = 0;
  std::string defeat_enemies;
  int retries_used = 0;
  double player_seconds = 0.0;

  eng::Json to_json() const;
  static CampaignRunResult from_json(const eng::Json& j);
};

// What the coming campaign wave fields, as the smart bot weighs it.
struct ThreatProfile {
  bool has_summoner = false;
  bool has_poison = false;
  double avg_cost = 0.0;
  bool is_boss = false;
  int id_count = 0;
};

class CampaignSimulation : public sim::RunSimScene {
 public:
  static constexpr int SIM_SLOT_INDEX = 4;
  static constexpr const char* TAG = "[CampaignSim]";
  static constexpr const char* META_BACKUP_NAME = "campaign_sim_meta_backup.json";
  static constexpr const char* REPORT_NAME = "campaign_sim_results.txt";
  static constexpr int RECRUIT_SURPLUS_GOLD = 60;
  static constexpr double BASELINE_SCORE = 1.0;

  // ---- Options (defaults; the user arguments override them) ----
  int total_runs = 20;
  double sim_speed = 16.0;
  std::string evo_branch = "tank";
  bool use_starter_squad = true;
  std::vector<std::string> strategies_to_use = {"smart"};
  int max_retries = 0;
  int jobs = 1;
  // Game seconds one wave may take before the run is given up as a loss.
  double wave_limit = sim::DEFAULT_WAVE_LIMIT_SECONDS;

  CampaignSimulation();
  ~CampaignSimulation() override;

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "CampaignSimulation"; }

  // Reads the options; true when "--help" asked for the usage text instead of a batch.
  bool _read_user_args(const std::vector<std::string>& args);
  static std::string help_text();

  // ---- Bookkeeping (also driven by tests with made-up results) ----
  std::vector<CampaignRunResult> _results;
  std::map<int, int> _death_wave_histogram;
  std::string _last_defeat_enemies;
  // Report and console summary of the results so far.
  std::vector<std::string> _report_lines(const std::string& date) const;
  std::vector<std::string> _summary_lines() const;
  static std::string _format_mmss(double seconds) { return sim::format_mmss(seconds); }
  std::string report_path() const;

  // ---- Shop rules that need no live run ----
  static ThreatProfile _upcoming_threat_profile(int wave);
  static double _smart_chip_score(const Chip& chip, const ThreatProfile& profile,
                                  bool squad_has_cleanse, bool squad_has_target_summoner);

  // ---- Run state ----
  std::vector<std::vector<std::string>> _squad_pool;
  int _run_index = 0;
  std::vector<std::string> _current_squad;
  std::string _chip_strategy;
  std::shared_ptr<MetaProgress> _sim_meta;
  int _run_retries_used = 0;
  bool _meta_backup_exists = false;

 private:
  void _build_squad_pool();
  void _start_next_run();
  void _install_sim_meta();
  void _on_evo_pick(const std::vector<std::string>& branches);
  void _on_wave_started(int wave, int total);
  void _on_shop_opened(int wave_finished, const std::vector<ChipRef>& offer);
  void _resume_from_shop();
  void _process_chapter_gate(int wave_finished);
  void _on_battle_ended(bool victory);
  void _do_retry();
  void _finish_run(bool victory);
  void _finish_all();
  // False when the player's files could not be kept aside: the batch then does not start.
  bool _backup_meta();
  void _restore_meta();
  void _play_with_jobs();
  bool _is_child() const { return _child.active; }

  // Shop bot.
  void _auto_shop(int wave_finished, const std::vector<ChipRef>& offer);
  void _heal_most_damaged();
  void _strategy_buy_first(const std::vector<ChipRef>& offer);
  void _strategy_save_gold(const std::vector<ChipRef>& offer);
  void _strategy_aggressive_heal(const std::vector<ChipRef>& offer);
  void _strategy_smart(int wave_finished, const std::vector<ChipRef>& offer);
  void _smart_heal_pass();
  bool _smart_chip_pass(const std::vector<ChipRef>& offer, const ThreatProfile& profile);
  void _smart_upgrade_pass();
  void _smart_recruit_pass(int wave_finished);
  std::string _find_unlocked_candidate(const std::string& tag) const;
  bool _squad_has_behavior(Behavior b) const;
  Unit* _first_unit_with_free_slot() const;

  std::unique_ptr<sim::FileGuard> _meta_guard;
  std::vector<std::string> _user_args;
  sim::ChildRole _child;
  int _run_limit = 0;  // runs end at this index (the whole batch, or a child's range)
  bool _player_tutorial_complete = false;
  bool _finished = false;
  // Between a run's start and its end: signals of a run that was given up are ignored.
  bool _run_active = false;
  bool _gave_up = false;
  sim::StallWatch _stall;
};
