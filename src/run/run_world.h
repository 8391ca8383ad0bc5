// The world a run plays in, assembled the one way the game does it: the arena, the camera over
// it and the run controller bound to both, as children of one parent node in that order. The
// main scene, the screen previews and the test fixtures all build it here, so a change to how
// the three are wired reaches every one of them.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "combat/achievement_sink.h"

class Arena;
class GameManager;

namespace eng {
class Camera2D;
class Node;
}  // namespace eng

struct RunWorld {
  Arena* arena = nullptr;
  eng::Camera2D* camera = nullptr;
  GameManager* manager = nullptr;
};

struct RunWorldOptions {
  // The arena as the player sees it: the scenery probe installed, a presenter drawing the
  // backdrops (whose portals give the real spawn points), and the camera made current over the
  // arena's centre. Off, a bare arena with an idle camera, for headless tests whose spawn
  // points and pictures were set by that.
  bool presented = true;
  // Where the arena's units report the achievements they earn; none, combat earns nothing.
  std::unique_ptr<AchievementSink> achievements;
  // Seeds the controller's general generator for repeatable runs; unset, it stays seeded from
  // entropy.
  std::optional<uint64_t> rng_seed;

  // A bare world (see `presented`) whose controller is seeded when a seed is given: the headless
  // tests' world.
  static RunWorldOptions bare(std::optional<uint64_t> rng_seed = std::nullopt) {
    RunWorldOptions o;
    o.presented = false;
    o.rng_seed = rng_seed;
    return o;
  }
};

RunWorld assemble_run_world(eng::Node& parent, RunWorldOptions options = {});
// A run controller (named "GameManager") added under `parent` and bound to an arena and camera
// that already exist; assemble_run_world ends with it.
GameManager* add_run_controller(eng::Node& parent, Arena* arena, eng::Camera2D* camera,
                                std::unique_ptr<AchievementSink> achievements = nullptr,
                                std::optional<uint64_t> rng_seed = std::nullopt);
