// Unit behaviour verification scenes: each places a few live units, forces one combat mechanic
// and prints what happened with a verdict. Nothing in the game loads them; they start with
// --scene=NAME and quit by themselves. None installs the combat achievement grants, so their
// fights never touch the player's meta record.
#pragma once
#include <vector>

#include "devscenes/verify_common.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

// Harvest pull and push, a second wind that never compounds, the gauntlet-clear unlock.
class HarvesterSim : public verify::ArenaScene {
 public:
  static constexpr const char* TAG = "[Harvester Sim]";
  static constexpr int HARVEST_WAIT_TICKS = 10;

  HarvesterSim();
  void _ready() override;
  void _process(double delta) override;

  bool _run_harvest_scenario_finish();
  bool _run_second_wind_scenario();
  bool _run_unlock_scenario();

 private:
  void _run_harvest_scenario_start();
  void _free_units();

  enum class Step { HARVEST_WAIT, REST, DONE };
  Step _step = Step::DONE;
  bool _pass = true;
  uint64_t _fired_at_tick = 0;
  eng::Handle<Unit> _harvester;
  eng::Handle<Unit> _weak;
  eng::Handle<Unit> _strong;
  eng::Vec2 _weak_before;
  eng::Vec2 _strong_before;
  std::vector<eng::Handle<Unit>> _built;
};

// A hold-ground unit shoved past the drift tolerance takes its new spot as its anchor.
class HoldGroundAnchorDriftVerifySim : public verify::ArenaScene {
 public:
  static constexpr const char* TAG = "[HoldGroundAnchorDriftVerify]";
  HoldGroundAnchorDriftVerifySim();
  void _ready() override;
};

// Rift anchors ignore knockback; ordinary enemies are still knocked back. A plain scene.
class KnockbackAnchorVerifySim : public eng::Node {
 public:
  static constexpr const char* TAG = "[KnockbackAnchorVerify]";
  KnockbackAnchorVerifySim();
  void _ready() override;
};

// Parry negates one hit, then cools down; an upgraded parry cools down faster.
class ParryVerifySim : public verify::ArenaScene {
 public:
  static constexpr const char* TAG = "[ParryVerify]";
  ParryVerifySim();
  void _ready() override;
};

// Highest-health targeting prefers real units; the summoner chip's penalty needs a summoner.
class TargetPriorityFixSim : public verify::ArenaScene {
 public:
  static constexpr const char* TAG = "[TargetPriority Sim]";
  TargetPriorityFixSim();
  void _ready() override;
  void _process(double delta) override;

  bool _run_prefer_real_units_scenario();
  bool _run_conditional_penalty_scenario();

 private:
  void _free_built();
  int _step = 0;
  bool _pass = true;
  std::vector<eng::Handle<Unit>> _built;
};

// A timed free fight: a knockback attacker must push a hold-ground dummy, and a teleporter must
// blink at least twice, a cooldown apart, over a large distance.
class TeleportKnockbackSim : public verify::ArenaScene {
 public:
  static constexpr const char* TAG = "[TP-KB Sim]";
  static constexpr double TP_MAX_HP = 250.0;
  static constexpr double TP_RESCUE_AT = 40.0;
  static constexpr double TP_RESCUE_TO = 180.0;
  static constexpr double SIM_TIME_BUDGET = 40.0;
  static constexpr double SIM_TIME_SCALE = 1.5;
  static constexpr double MIN_DRIFT = 40.0;
  static constexpr double MIN_JUMP = 200.0;
  static constexpr double GAP_SLACK = 0.2;

  TeleportKnockbackSim();
  void _ready() override;
  void _process(double delta) override;

 private:
  void _on_teleporter_chip_fired(const ChipRef& chip);
  void _finish();

  bool _running = false;
  double _elapsed = 0.0;
  eng::Handle<Unit> _dummy;
  eng::Handle<Unit> _teleporter;
  eng::Vec2 _dummy_spawn;
  double _max_drift = 0.0;
  eng::Vec2 _tp_last_above;
  double _max_jump = 0.0;
  std::vector<double> _tp_fire_times;
};
