// Achievement and meta-record verification scenes: they set the run controller's and the
// arena's state by hand, call the queries and grants the run end uses, and print the results.
// Pass-or-fail scenes end with a RESULT line; report scenes print values beside what is
// expected and end with DONE, exit code 0.
#pragma once
#include <memory>

#include "devscenes/verify_common.h"
#include "engine/core/node.h"
#include "engine/core/node2d.h"
#include "run/meta_achievement_sink.h"

class Arena;
class GameManager;

// Core hero list, full-squad comparison, anchor counter reset, united-front era fallback.
class AchievementFixesVerifySim : public eng::Node {
 public:
  static constexpr const char* TAG = "[AchievementFixesVerify]";
  AchievementFixesVerifySim();
  void _ready() override;
};

// The conqueror checker, the one-time flawless grant and the arena's hero-death flags.
class AchievementFlawlessSim : public verify::ArenaScene {
 public:
  static constexpr const char* TAG = "[AchievementFlawlessSim]";
  AchievementFlawlessSim();
  ~AchievementFlawlessSim() override;
  void _ready() override;

  bool _run_conqueror_checker_scenario();
  bool _run_flawless_grant_now_scenario();
  bool _run_hero_died_this_run_scenario();

 private:
  MetaAchievementSink _achievements;
};

// The run-end grants of a boss-gauntlet victory, with and without a hero death.
class GauntletFlawlessIntegrationSim : public eng::Node2D {
 public:
  static constexpr const char* TAG = "[GauntletFlawlessIntegrationSim]";
  static constexpr const char* META_BACKUP_NAME = "gauntlet_flawless_sim_meta_backup.json";

  GauntletFlawlessIntegrationSim();
  ~GauntletFlawlessIntegrationSim() override;
  void _ready() override;

  void _reset_run_state();
  bool _run_flawless_scenario();
  bool _run_death_scenario();

 private:
  void _run_victory(bool hero_died, bool& cleared, bool& conqueror, bool& flawless);

  Arena* _arena = nullptr;
  GameManager* _gm = nullptr;
  std::unique_ptr<eng::Camera2D> _camera;  // placed in no scene
  verify::MetaFileGuard _meta_guard;
};

// The glass-cannon query: a fallen bearer's loadout entry and a live bearer's chips count.
class GlassCannonAchievementVerifySim : public eng::Node {
 public:
  static constexpr const char* TAG = "[GlassCannonVerify]";
  GlassCannonAchievementVerifySim();
  void _ready() override;
};

// The stored meta record against the prepared developer state.
class MetaSaveVerifySim : public eng::Node {
 public:
  static constexpr const char* TAG = "[MetaSaveVerify]";
  MetaSaveVerifySim();
  void _ready() override;
};

// xeno_rider is never offered to the player and never enters the infinite-run enemy pool.
class RiderGateVerifySim : public eng::Node {
 public:
  static constexpr const char* TAG = "[RiderGateVerify]";
  RiderGateVerifySim();
  void _ready() override;
};
