// A staged battle frame for screenshots and render timing: an arena with its presentation and
// an era theme, the static battle camera, two lines of real units facing each other, and the
// effects combat leaves (projectiles in flight, impacts, damage numbers, callouts). Units stand
// still (no physics), so the same stage always gives the same picture.
#pragma once
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"

class Arena;
namespace eng {
class Camera2D;
}

class BattleStage {
 public:
  struct Options {
    std::string theme_id = "prehistoric";
    int units = 24;        // units on the field, half on each side
    int projectiles = 8;   // flights started (and as many damage numbers)
    int callouts = 3;
    double settle_seconds = 0.3;  // frames run before the picture
  };

  explicit BattleStage(const Options& options);
  ~BattleStage();
  BattleStage(const BattleStage&) = delete;
  BattleStage& operator=(const BattleStage&) = delete;

  eng::SceneTree& tree() { return tree_; }
  Arena* arena() const { return arena_; }
  eng::Camera2D* camera() const { return camera_; }
  // Runs `seconds` of 60 Hz frames.
  void advance(double seconds);
  // Starts the effects again (a benchmark keeps the field busy).
  void spawn_effects(int projectiles, int callouts);

 private:
  eng::SceneTree tree_;
  eng::SceneTree* previous_ = nullptr;
  Arena* arena_ = nullptr;
  eng::Camera2D* camera_ = nullptr;
  Options options_;
};
