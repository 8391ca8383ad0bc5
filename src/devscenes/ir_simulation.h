// IRSimulation: plays batches of infinite runs on the real run engine without a player. A shop
// bot (IRShopBot, ir_shop_bot.cpp) answers every between-wave shop and, between runs, spends
// the account's essence on talents, so a batch shows how far a squad gets as the account grows.
// Two modes: "ascension" (progressive squad from one unit, one group of runs per tier) and
// "squad_run" (five units, tier 0). The meta file is copied aside before the batch and put back
// after it; the report "ir_bot_sim_results.txt" goes to the user folder.
//
//   riftsquad --headless --fixed-fps=60 --scene=IRSimulation -- --runs=3 --tiers=0,1 --jobs=4
//
// Layout: ir_simulation.cpp (options, queue, runs), ir_sim_report.cpp (summaries, report,
// console summary), ir_shop_bot.cpp (the bot).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/loadout.h"
#include "data/run_config.h"
#include "devscenes/sim_common.h"
#include "devscenes/sim_jobs.h"
#include "engine/core/record.h"

class Arena;
class GameManager;
class Unit;
struct MetaProgress;

// Shop decisions of the infinite-run simulation: fixed rules on the engine's public shop
// operations and the arena's player list. Keeps no state between shops.
class IRShopBot {
 public:
  static constexpr double HEAL_THRESHOLD = 0.7;
  static constexpr int RECRUIT_SURPLUS_GOLD = 15;
  static constexpr double BASELINE_SCORE = 1.0;
  static constexpr double NEW_BEHAVIOR_BONUS = 2.5;
  static constexpr double PRICE_PENALTY_PER_GOLD = 0.05;
  static constexpr int MAX_HEALS_PER_PASS = 10;
  static constexpr int MAX_UPGRADES_PER_PASS = 10;
  static constexpr int MAX_TALENT_PURCHASES = 50;

  IRShopBot(GameManager* gm, Arena* arena) : _gm(gm), _arena(arena) {}

  // One shop, steps 2 to 7 (the cap test and the resume are the scene's).
  void run_shop(const std::vector<ChipRef>& offer);

  void _ir_heal_pass();
  // True when a unit was recruited.
  bool _ir_add_unit_pass();
  // True for a situational buy (the winner's behaviour was new to the squad).
  bool _ir_chip_pass(const std::vector<ChipRef>& offer);
  void _ir_upgrade_pass();

  static double chip_score(const Chip& chip, bool behavior_new_to_squad);
  bool _squad_has_behavior(Behavior b) const;
  std::string _find_tagged_candidate(const std::string& tag) const;
  std::string _random_eligible_candidate() const;

  // Spends the saved meta record's essence on talents, cheapest first (table order on ties),
  // and saves the record when anything was bought. Returns the ranks bought.
  static int _invest_essence_in_talents();
  // The same rule on a record in memory (no save).
  static int invest_in(MetaProgress& meta);

  // Player-eligible kinds available to the saved meta record, in catalogue order.
  static std::vector<std::string> _eligible_unit_pool();
  // Library chips available to the saved meta record, in library order.
  static std::vector<ChipRef> _eligible_chip_pool();

 private:
  std::vector<Unit*> _living() const;
  std::vector<Unit*> _existing() const;

  GameManager* _gm;
  Arena* _arena;
};

class IRSimulation : public sim::RunSimScene {
 public:
  static constexpr int SIM_SLOT_INDEX = 4;
  static constexpr const char* TAG = "[IRSim]";
  static constexpr const char* META_BACKUP_NAME = "ir_bot_sim_meta_backup.json";
  static constexpr const char* REPORT_NAME = "ir_bot_sim_results.txt";
  static constexpr const char* MODE_ASCENSION = "ascension";
  static constexpr const char* MODE_SQUAD_RUN = "squad_run";

  // ---- Options (defaults; the user arguments override them) ----
  int runs_per_tier = 10;
  double sim_speed = 16.0;
  int max_waves_cap = 300;
  std::vector<std::string> modes_to_run = {MODE_ASCENSION, MODE_SQUAD_RUN};
  std::vector<int> tiers_to_run;  // empty: every tier
  bool fresh_meta = false;
  bool auto_invest_talents = true;
  bool compare_talents = false;
  int jobs = 1;

  struct RunEntry {
    std::string mode;
    int tier = 0;
    std::string talent_mode;  // "off" or "on"
    bool fresh_meta_before = false;
  };

  struct RunResult {
    int run = 0;
    std::string mode;
    int tier = 0;
    std::string talent_mode;
    int final_wave = 0;
    bool capped = false;
    int gold_remaining = 0;
    int squad_size = 0;
    double player_seconds = 0.0;

    eng::Json to_json() const;
    static RunResult from_json(const eng::Json& j);
  };

  struct GroupSummary {
    int n = 0;
    double avg_wave = 0.0;
    int best_wave = 0;
    int worst_wave = 0;
    int capped_count = 0;
    double avg_squad_size = 0.0;
    double avg_seconds = 0.0;
  };

  IRSimulation();
  ~IRSimulation() override;

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "IRSimulation"; }

  // Reads the options; true when "--help" asked for the usage text instead of a batch.
  bool _read_user_args(const std::vector<std::string>& args);
  static std::string help_text();
  // Fills `_batch_queue` from the options (and the tier list, when empty, with every tier).
  void _build_queue();
  bool has_mode(const std::string& mode) const;

  // ---- Results and texts (also driven by tests with made-up results) ----
  static std::optional<GroupSummary> _summarize(const std::vector<RunResult>& results);
  static std::string _format_mmss(double seconds) { return sim::format_mmss(seconds); }
  std::string _tier_note(const RunEntry& e) const;
  std::string _talent_note(const RunEntry& e) const;
  std::vector<std::string> _banner_lines() const;
  std::vector<std::string> _report_lines(const std::string& date) const;
  std::vector<std::string> _summary_lines(const std::string& report_path) const;
  std::string report_path() const;

  std::vector<RunEntry> _batch_queue;
  int _queue_idx = 0;
  std::vector<RunResult> _results;

 private:
  void _start_next_run();
  bool _build_run(const RunEntry& e, RunConfigRef& cfg, Loadout& loadout);
  void _on_shop_opened(int wave_finished, const std::vector<ChipRef>& offer);
  void _resume_from_shop();
  void _on_battle_ended(bool victory);
  void _finish_run(bool capped);
  void _finish_all();
  void _abort_empty_loadout();
  // Puts back the meta file and the slot-4 saves the batch guarded.
  void _restore_saves();
  void _play_with_jobs();
  bool _is_child() const { return _child.active; }

  // Report helpers: one group block (compare mode splits it by talent mode).
  void _report_group(std::vector<std::string>& out, const std::string& label,
                     const std::vector<RunResult>& matching) const;
  static std::string _emit_group_line(const std::string& label, const GroupSummary& s);

  std::unique_ptr<IRShopBot> _bot;
  std::unique_ptr<sim::FileGuard> _meta_guard;
  std::vector<std::string> _user_args;
  sim::ChildRole _child;
  int _queue_end = 0;  // runs end at this queue position (the batch, or a child's range)
  bool _finished = false;
  bool _run_open = false;
  int _gold_at_shop_open = 0;
  // A run whose wave never ends (nothing in the engine should allow it) is given up.
  sim::StallWatch _stall;
};
