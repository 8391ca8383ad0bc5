// The chaos balance simulations: a bot plays the real chaos scene with a fixed squad at 8x
// speed, takes every choice by fixed preferences and reports how long the squad lasts. Each run
// gets a fresh chaos scene; a run that outlasts the safety cap is stopped without a run end.
// The player's meta file is copied aside before the first run and put back after the last.
#pragma once
#include <string>
#include <vector>

#include "chaos/chaos_director.h"
#include "data/talent_library.h"
#include "devscenes/verify_common.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"

namespace chaos_sim {

inline constexpr double TIME_SCALE = 8.0;
inline constexpr double SAFETY_CAP_SECONDS = 900.0;

// Card titles that count as growth and as power, each list in order of preference.
extern const std::vector<std::string> GROWTH_PREFIXES;
extern const std::vector<std::string> POWER_PREFIXES;

struct LoadoutSpec {
  std::string def;
  std::vector<Behavior> chips;
};
extern const std::vector<LoadoutSpec> DEFAULT_LOADOUT;

// The squad of every run: for each behaviour a copy of the first library chip that has it.
Loadout build_default_loadout();

struct CardChoice {
  int index = -1;  // -1: no card to take
  bool growth = false;
};
// Which card the bot takes from these titles, and whether it counts as growth.
CardChoice choose_card(const std::vector<std::string>& titles, int growth_picks, int power_picks);

// "m:ss" of whole seconds, the value cut to whole seconds first.
std::string fmt_time(double seconds);

struct RunResult {
  double elapsed = 0.0;
  int max_squad = 0;
  std::vector<std::string> pick_log;
  int growth_picks = 0;
  int power_picks = 0;
};

struct Totals {
  double avg_elapsed = 0.0, min_elapsed = 0.0, max_elapsed = 0.0;
  double avg_squad = 0.0;
  int min_squad = 0, max_squad = 0;
};
Totals totals(const std::vector<RunResult>& runs);

// One batch of runs, played one after another on fresh chaos scenes. Subclasses say what to
// print around each run and how a run's scene is prepared.
class ChaosSimScene : public eng::Node2D {
 public:
  ChaosSimScene(const std::string& scene, const char* tag, std::string what_it_does);
  void _ready() override;
  void _process(double delta) override;

 protected:
  // Number of runs in the batch.
  virtual int run_count() const = 0;
  // Before run `index` (0-based) is set up.
  virtual void on_run_starting(int index) = 0;
  // Two frames after the chaos scene was added, before the squad is fielded.
  virtual void prepare_director(int index, ChaosDirector& d) { (void)index, (void)d; }
  virtual void on_run_finished(int index, const RunResult& r) = 0;
  virtual void on_batch_finished() = 0;
  // The line printed when a run reaches the safety cap.
  virtual std::string cap_line() const = 0;

  void say(const std::string& text) const;
  const char* const tag;

 private:
  enum class Stage { BEGIN_RUN, WAIT_START, FIELD, PLAY, END_RUN, DONE };
  void _take_choice(ChaosDirector& d);
  int _squad_size(const ChaosDirector& d) const;

  std::string _scene;
  std::string _what;
  Stage _stage = Stage::BEGIN_RUN;
  int _run = 0;
  int _wait = 0;
  RunResult _current;
  eng::Handle<ChaosDirector> _director;
  verify::MetaFileGuard _guard;
};

class ChaosModeAutoPlaytestSim : public ChaosSimScene {
 public:
  static constexpr int RUNS = 5;
  ChaosModeAutoPlaytestSim();

 protected:
  int run_count() const override { return RUNS; }
  void on_run_starting(int index) override;
  void on_run_finished(int index, const RunResult& r) override;
  void on_batch_finished() override;
  std::string cap_line() const override;

 private:
  std::vector<RunResult> _results;
};

class ChaosPacingProfileSim : public ChaosSimScene {
 public:
  static constexpr int RUNS_PER_PROFILE = 5;
  struct Profile {
    std::string name;
    TalentRanks talents;
    std::vector<std::string> extra_recruits;
  };
  static const std::vector<Profile>& PROFILES();
  ChaosPacingProfileSim();

 protected:
  int run_count() const override;
  void on_run_starting(int index) override;
  void prepare_director(int index, ChaosDirector& d) override;
  void on_run_finished(int index, const RunResult& r) override;
  void on_batch_finished() override;
  std::string cap_line() const override;

 private:
  std::vector<RunResult> _profile_runs;
};

}  // namespace chaos_sim
