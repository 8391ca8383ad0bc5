/*
 * Builds the arena and camera first, because binding the controller takes pointers to both, then
 * hands over to add_run_controller as the last step. The returned RunWorld holds plain pointers to
 * nodes created through the parent.
 */
#include "run/run_world.h"

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "engine/core/camera.h"
#include "engine/core/node.h"
#include "run/game_manager.h"

RunWorld assemble_run_world(eng::Node& parent, RunWorldOptions options) {
  RunWorld world;
  if (options.presented) ArenaBackdrops::install_scene_probe();
  world.arena = parent.add_new<Arena>();
  if (options.presented) {
    world.arena->set_presenter(std::make_unique<ArenaPresentation>());
    world.arena->position = {0, 0};
  }
  world.camera = parent.add_new<eng::Camera2D>("Camera");
  if (options.presented) {
    world.camera->position = Arena::ARENA_CENTER;
    world.camera->make_current();
  }
  // The achievement sink is moved on to the controller, so options no longer holds it afterwards.
  world.manager = add_run_controller(parent, world.arena, world.camera, std::move(options.achievements),
                                     options.rng_seed);
  return world;
}

GameManager* add_run_controller(eng::Node& parent, Arena* arena, eng::Camera2D* camera,
                                std::unique_ptr<AchievementSink> achievements, std::optional<uint64_t> rng_seed) {
  auto* manager = parent.add_new<GameManager>();
  manager->set_name("GameManager");
  manager->bind(arena, camera, std::move(achievements));
  // Tests whether a seed was given, not its value, so a seed of 0 still seeds.
  if (rng_seed) manager->seed_rng(*rng_seed);
  return manager;
}
