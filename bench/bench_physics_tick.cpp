// One fixed-rate physics tick of a battle: every unit's decision step, movement and collision,
// for two even teams facing each other. Units are too tough to die, so every tick measures the
// same crowd. Every size has the same formation, only longer: each side a block of the same
// depth and spacing, as many rows as its units need, centred on the arena's safe rectangle
// (2000 units fill it). So the cost per unit shows how the tick scales with the crowd, not how
// deep or packed the crowd is.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "arena/arena.h"
#include "combat/unit.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"

namespace {

constexpr double SPACING = 26.0;
constexpr double RADIUS = 12.0;  // leaves a gap between neighbours at that spacing
constexpr int DEPTH = 28;        // columns per side; 1000 units then take 36 rows
constexpr double FRONT_GAP = 40.0;
// Ticks before timing (10 s): the fronts meet and the crowd settles into its fight.
constexpr int WARMUP_TICKS = 600;
// Every size and every run times the same stretch of the fight (5 s of it).
constexpr int TIMED_TICKS = 300;

// Two even teams of `n` units in all, each a block `cols` columns deep facing the other across
// the middle of a floor `floor_scale` times the arena's; the ticks after the fronts meet are timed.
void time_fight(benchmark::State& state, int n, int cols, double floor_scale) {
  eng::SceneTree tree;
  eng::SceneTree::set_current(&tree);
  eng::global_rng().seed(1);
  Arena* arena = tree.get_root()->add_new<Arena>();
  arena->set_floor_size(Arena::ARENA_SIZE * floor_scale);
  const eng::Vec2 middle = arena->safe_rect().center();
  const int rows = ((n + 1) / 2 + cols - 1) / cols;
  const double top = middle.y - SPACING * (rows - 1) * 0.5;
  for (int i = 0; i < n; ++i) {
    const bool player = i % 2 == 0;
    const int k = i / 2;
    auto u = std::make_unique<Unit>();
    u->max_hp = 1e12;
    u->attack_damage = 1.0;
    u->body_radius = RADIUS;
    const double dx = FRONT_GAP * 0.5 + SPACING * (k % cols);
    u->position = {player ? middle.x - dx : middle.x + dx, top + SPACING * (k / cols)};
    u->setup(arena, player ? Unit::Team::PLAYER : Unit::Team::ENEMY, {});
    arena->register_unit(std::move(u));
  }
  for (int i = 0; i < WARMUP_TICKS; ++i) tree.process_frame(eng::PHYSICS_TICK);
  for (auto _ : state) tree.process_frame(eng::PHYSICS_TICK);
  state.SetItemsProcessed(state.iterations() * n);
  eng::SceneTree::set_current(nullptr);
}

void BM_PhysicsTick(benchmark::State& state) {
  time_fight(state, static_cast<int>(state.range(0)), DEPTH, 1.0);
}

// The same fight at one density for every count: the floor grows with the crowd (400 units on
// the arena's own floor), and each side stands in a square block, so walls stay far and the cost
// per unit shows the tick's scaling alone.
void BM_PhysicsTickDensity(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int per_side = (n + 1) / 2;
  const int rows = static_cast<int>(std::ceil(std::sqrt(per_side)));
  time_fight(state, n, (per_side + rows - 1) / rows, std::sqrt(n / 400.0));
}

}  // namespace

BENCHMARK(BM_PhysicsTickDensity)->Arg(100)->Arg(400)->Arg(2000)->Iterations(TIMED_TICKS);
BENCHMARK(BM_PhysicsTick)->Arg(20)->Arg(100)->Arg(400)->Arg(1000)->Arg(2000)->Iterations(TIMED_TICKS);

BENCHMARK_MAIN();
