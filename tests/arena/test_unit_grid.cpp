// The neighbourhood grid against a plain walk: the nearest unit (the first listed of equals),
// bounded and filtered searches, and box visits, from points inside, on cell borders and far
// outside the grid; and views that keep their list when the arena rebuilds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "arena/arena_fixture.h"
#include "arena/unit_grid.h"

namespace {

// The answer the game's walk over a list gives.
int walk_nearest(const std::vector<Unit*>& units, eng::Vec2 from, double max_d2, bool odd_only) {
  int best = -1;
  double best_d2 = 0.0;
  for (size_t i = 0; i < units.size(); ++i) {
    const double d2 = from.distance_squared_to(units[i]->position);
    if (d2 > max_d2 || (odd_only && i % 2 == 0)) continue;
    if (best < 0 || d2 < best_d2) {
      best = static_cast<int>(i);
      best_d2 = d2;
    }
  }
  return best;
}

}  // namespace

TEST(UnitGridTest, AnswersAsTheWalkDoesTiesIncluded) {
  // A lattice at the cell size and a looser ring: many points at exactly equal distances.
  std::vector<std::unique_ptr<Unit>> owned;
  std::vector<Unit*> units;
  auto add = [&](eng::Vec2 p, double radius) {
    owned.push_back(std::make_unique<Unit>());
    owned.back()->position = p;
    owned.back()->body_radius = radius;
    units.push_back(owned.back().get());
  };
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 8; ++j) add({300.0 + UnitGrid::CELL * i, 200.0 + UnitGrid::CELL * j}, 16.0);
  for (int k = 0; k < 16; ++k) add(eng::Vec2{900.0, 500.0} + eng::Vec2::from_angle(k * eng::TAU / 16) * 250.0, 30.0);

  UnitGrid grid;
  ASSERT_TRUE(grid.build(units));
  EXPECT_EQ(grid.max_radius(), 30.0);

  const std::vector<eng::Vec2> points = {
      {300.0, 200.0},                                   // on a unit
      {300.0 + UnitGrid::CELL * 0.5, 200.0},            // halfway: two equal answers
      {300.0 + UnitGrid::CELL * 2.5, 200.0 + UnitGrid::CELL * 3.5},  // four equal answers
      {900.0, 500.0},                                   // centre of the ring
      {-5000.0, 300.0}, {900.0, 9000.0}, {1e7, -1e7},   // far outside the grid
      {300.0 + UnitGrid::CELL * 3, 100.0},              // on a cell border
  };
  for (const eng::Vec2 from : points) {
    for (double max_d2 : {double{INFINITY}, 40.0 * 40.0, 200.0 * 200.0}) {
      for (bool odd_only : {false, true}) {
        const int got = grid.nearest(
            from, [&](const Unit* u, double) {
              const size_t i = static_cast<size_t>(std::find(units.begin(), units.end(), u) - units.begin());
              return !odd_only || i % 2 == 1;
            },
            max_d2);
        EXPECT_EQ(got, walk_nearest(units, from, max_d2, odd_only))
            << from.x << "," << from.y << " max_d2=" << max_d2 << " odd_only=" << odd_only;
      }
    }
    // A box visit holds every unit within the box, each once.
    const double r = 150.0;
    std::multiset<uint32_t> seen;
    grid.visit_box(from - eng::Vec2{r, r}, from + eng::Vec2{r, r}, [&](uint32_t i, eng::Vec2, double) { seen.insert(i); });
    for (size_t i = 0; i < units.size(); ++i) {
      const eng::Vec2 d = units[i]->position - from;
      if (std::abs(d.x) <= r && std::abs(d.y) <= r) {
        EXPECT_EQ(seen.count(static_cast<uint32_t>(i)), 1u) << i;
      }
    }
  }

  // A unit that moves is found at its new place; one that leaves the covered area asks for a
  // rebuild instead of being lost.
  units[0]->position = {300.0 + UnitGrid::CELL * 5.5, 200.0 + UnitGrid::CELL * 7.2};
  grid.moved(0, units[0]);
  EXPECT_FALSE(grid.needs_rebuild());
  EXPECT_EQ(grid.nearest(units[0]->position, [](const Unit*, double) { return true; }), 0);
  units[1]->position = {-1e6, 0.0};
  grid.moved(1, units[1]);
  EXPECT_TRUE(grid.needs_rebuild());
}

TEST(UnitGridTest, PositionsAGridCannotHoldAreRefused) {
  std::vector<std::unique_ptr<Unit>> owned;
  std::vector<Unit*> units;
  for (eng::Vec2 p : {eng::Vec2{0.0, 0.0}, eng::Vec2{std::nan(""), 5.0}}) {
    owned.push_back(std::make_unique<Unit>());
    owned.back()->position = p;
    units.push_back(owned.back().get());
  }
  UnitGrid grid;
  EXPECT_FALSE(grid.build(units));
  units[1]->position = {1e12, 1e12};  // far too spread for cells
  EXPECT_FALSE(grid.build(units));
  EXPECT_FALSE(grid.usable());
}

TEST_F(ArenaTest, AViewKeepsItsListWhenTheArenaRebuildsIt) {
  Unit* e1 = add_enemy({100, 0});
  Unit* e2 = add_enemy({200, 0});
  tree.process_frame(eng::PHYSICS_TICK);
  const UnitList held = arena->opponents_view(static_cast<int>(Unit::Team::PLAYER));
  ASSERT_EQ(held.size(), 2u);
  // A death in the middle of a walk over the view: the arena's next list leaves it out, the
  // view in hand stays as it was.
  kill(e1);
  const UnitList fresh = arena->opponents_view(static_cast<int>(Unit::Team::PLAYER));
  EXPECT_EQ(std::vector<Unit*>(held.begin(), held.end()), (std::vector<Unit*>{e1, e2}));
  EXPECT_EQ(std::vector<Unit*>(fresh.begin(), fresh.end()), (std::vector<Unit*>{e2}));
  // Outside a physics tick nothing is answered from a grid.
  EXPECT_EQ(arena->grid_of(fresh), nullptr);
}
