// Turns a unit kind released by the wave queue into a live enemy: builds it, scales it for
// the wave and the run's difficulty, gives it its chip kit and the ascension affixes, picks
// its entry point (era obelisk, portal or just outside the camera view) and registers it with
// the arena. Uses the run controller's generator, so entry points vary from play to play.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "data/chip.h"
#include "data/run_config.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/rng.h"

class Arena;
class CameraRig;
class Unit;

class EnemySpawner {
 public:
  static constexpr int SCALE_ONSET_WAVE = 3;
  static constexpr double SCALE_PER_WAVE = 0.05;
  static constexpr int SOFT_CAP_WAVE = 28;
  static constexpr double BOSS_ENTRY_OFFSET_X = 80.0;
  // Death-explosion radius of the "Scorched" affix: the radius an explosion without a chip
  // uses, so every enemy of that tier blasts alike.
  static constexpr double SCORCHED_RADIUS = 110.0;
  static constexpr eng::Vec2 NO_RIG_VIEW{1024.0, 768.0};

  // `rig` may be null; without a generator the spawner makes its own from entropy.
  EnemySpawner(Arena* arena, CameraRig* rig, eng::Rng* rng);

  // The new enemy (valid for the current call), or null for a kind the factory does not know.
  // `on_died` is connected to the unit's died signal when set; with a `receiver` the connection
  // is dropped once that object is gone.
  Unit* spawn(const std::string& def_id, int wave, std::function<void(Unit*)> on_died = {},
              const RunConfig* config = nullptr, const eng::Object* receiver = nullptr);
  Unit* spawn(const std::string& def_id, int wave, std::function<void(Unit*)> on_died,
              const RunConfigRef& config, const eng::Object* receiver = nullptr) {
    return spawn(def_id, wave, std::move(on_died), config.get(), receiver);
  }

  // Wave multiplier of enemy health and damage.
  static double scale_factor(int wave);
  // The tier affix chips, fresh each call.
  static ChipRef make_lifesteal_affix();
  static ChipRef make_explode_affix();

  // Entry point for a unit with these tags and body radius (uses the generator).
  eng::Vec2 choose_entry_point(const Unit& u);

 private:
  eng::Handle<Arena> _arena;
  CameraRig* _rig = nullptr;
  eng::Rng* _rng = nullptr;
  std::unique_ptr<eng::Rng> _own_rng;
};
