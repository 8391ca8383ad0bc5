// One fixed-rate physics tick of a battle: every unit's decision step, movement and collision,
// for two even teams facing each other. Units are too tough to die, so every tick measures the
// same crowd.
#include <benchmark/benchmark.h>

#include <memory>

#include "arena/arena.h"
#include "combat/unit.h"
#include "engine/rng.h"
#include "engine/scene_tree.h"

namespace {

void BM_PhysicsTick(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::SceneTree tree;
  eng::SceneTree::set_current(&tree);
  eng::global_rng().seed(1);
  Arena* arena = tree.get_root()->add_new<Arena>();
  const int cols = 10;
  for (int i = 0; i < n; ++i) {
    const bool player = i % 2 == 0;
    const int k = i / 2;
    auto u = std::make_unique<Unit>();
    u->max_hp = 1e12;
    u->attack_damage = 1.0;
    const double x0 = player ? 350.0 : 1150.0;
    u->position = {x0 + 40.0 * (k % cols), 100.0 + 40.0 * (k / cols)};
    u->setup(arena, player ? Unit::Team::PLAYER : Unit::Team::ENEMY, {});
    arena->register_unit(std::move(u));
  }
  tree.process_frame(eng::PHYSICS_TICK);  // units act from the tick after they joined
  for (auto _ : state) tree.process_frame(eng::PHYSICS_TICK);
  state.SetItemsProcessed(state.iterations() * n);
  eng::SceneTree::set_current(nullptr);
}

}  // namespace

BENCHMARK(BM_PhysicsTick)->Arg(20)->Arg(100)->Arg(400);

BENCHMARK_MAIN();
