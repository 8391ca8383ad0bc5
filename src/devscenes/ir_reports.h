// Two paper tools for the infinite run, each a scene root of its own without children; neither
// plays a battle and both finish within their first frame.
//
// IRDifficultyCurve prints, wave by wave, the enemies' threat growth against what veteran
// levels give the squad, for one ascension tier. It reads and writes nothing.
//   riftsquad --headless --fixed-fps=60 --scene=IRDifficultyCurve -- --max-wave=60 --tier=3
//
// IRProgressionSim plays a series of infinite runs on paper (a random wave reached per run) and
// applies their essence, records, ascension clears and unlocks to the real meta record, so the
// records screen can be looked at afterwards. Writing the meta record is its purpose.
//   riftsquad --headless --fixed-fps=60 --scene=IRProgressionSim -- --runs=30 --fresh
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/rng.h"

class IRDifficultyCurve : public eng::Node {
 public:
  static constexpr double XP_PER_WAVE_WORST = 1.0;
  static constexpr double XP_PER_WAVE_BEST = 2.0;

  int max_wave = 30;
  int tier = 0;
  bool show_talents = false;

  struct Case {
    int level = 1;
    double bonus = 0.0;  // fraction (0.025 = 2.5%)
    double player_index = 1.0;
    double gap = 1.0;
  };
  struct Row {
    int wave = 0;
    double scale = 1.0;
    double enemy_index = 1.0;
    int64_t budget = 0;
    Case worst;
    Case best;
  };

  IRDifficultyCurve() : eng::Node("IRDifficultyCurve") {}
  void _ready() override;
  const char* get_class() const override { return "IRDifficultyCurve"; }

  // True when "--help" asked for the usage text.
  bool _read_user_args(const std::vector<std::string>& args);
  static std::string help_text();
  // The veteran level a unit reaches with this much experience.
  static int level_for_xp(int64_t xp);
  std::vector<Row> rows() const;
  // Every line `_run` prints.
  std::vector<std::string> lines() const;
  void _run();
};

class IRProgressionSim : public eng::Node {
 public:
  static constexpr double ESSENCE_PER_WAVE = 1.5;
  static constexpr int ESSENCE_FLOOR = 5;
  struct Bonus {
    int wave;
    int essence;
  };
  static constexpr Bonus FIRST_CLEAR_BONUSES[5] = {{10, 5}, {20, 10}, {30, 15}, {40, 20}, {50, 25}};

  int num_runs = 15;
  int min_wave = 5;
  int max_wave = 25;
  int fixed_tier = -1;
  bool auto_climb = true;
  bool fresh_meta = false;
  bool verbose = false;

  struct Essence {
    int per_wave = 0;
    int bonus = 0;
    int total = 0;
    std::vector<Bonus> bonuses;  // the thresholds crossed for the first time
  };

  IRProgressionSim() : eng::Node("IRProgressionSim") {}
  void _ready() override;
  const char* get_class() const override { return "IRProgressionSim"; }

  bool _read_user_args(const std::vector<std::string>& args);
  static std::string help_text();
  static Essence essence_for(int waves, int64_t previous_highest_wave);
  // highest_ascension_cleared + 1, clamped to the tier table.
  static int _best_available_tier(int64_t highest_cleared);
  // One run: applies it to the saved meta record and returns the lines it prints.
  std::vector<std::string> _simulate_run(int run_number, int waves);
  int draw_waves();
  std::vector<std::string> _banner_lines() const;
  static std::vector<std::string> _print_records();

 private:
  eng::Rng _rng;
};
