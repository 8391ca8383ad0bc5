// Crowds large enough for the arena's neighbourhood grids: on a fixed seed, every question the
// grids answer (nearest target of every kind, who is in reach, whom to keep apart from) gets the
// answer of the walk over the whole side, ties included, and what the grids and the collision
// world remember of each unit is the unit's own.
#include <map>

#include "combat/combat_fixture.h"
#include "combat/unit_factory.h"
#include "data/chip_library.h"
#include "engine/core/body.h"

namespace {

struct Kind {
  const char* id;
  std::vector<Behavior> chips;
};

// Chips the player library does not sell, with a parameter that makes them act.
const std::map<Behavior, double> EXTRA_PARAMS = {
    {Behavior::FREEZE, 90.0},        {Behavior::HARVEST, 2.0},     {Behavior::TARGET_RANDOM, 0.0},
    {Behavior::CLOSEST_ENEMY, 0.0},  {Behavior::AGGRESSIVE, 0.0},  {Behavior::BEAM_PIERCE, 0.5},
    {Behavior::ON_DEATH_SPLIT, 2.0},
};

// Targeting, movement and effect chips that ask the grid, move units about mid-tick or change
// what collides: every way a remembered position could go stale.
const std::vector<Kind> SQUAD = {
    {"medieval_knight", {Behavior::TARGET_SUPPORT, Behavior::KNOCKBACK, Behavior::ON_HIT_BURST}},
    {"medieval_archer", {Behavior::SKIRMISHER, Behavior::KEEP_DISTANCE, Behavior::ON_HIT_CHAIN}},
    {"prehistoric_shaman", {Behavior::PACK_FOLLOW}},
    {"modern_riot_shield", {Behavior::TARGET_SUMMONER, Behavior::HOLD_GROUND, Behavior::HARVEST}},
    {"undead_warrior", {Behavior::LOWEST_HP_ENEMY, Behavior::TELEPORT, Behavior::FREEZE}},
    {"modern_marksman", {Behavior::TARGET_RANDOM, Behavior::HIT_AND_RUN, Behavior::BEAM_PIERCE}},
    {"prehistoric_barbarian", {Behavior::CLOSEST_ENEMY, Behavior::AGGRESSIVE, Behavior::SPLASH}},
    {"undead_wizard", {Behavior::HIGHEST_HP_ENEMY, Behavior::ON_DEATH_SPLIT}},
};
const std::vector<Kind> HORDE = {
    {"undead_walker", {}},   {"undead_priest", {}},        {"undead_spitter", {}},
    {"undead_exploder", {}}, {"prehistoric_witchdoctor", {}}, {"medieval_ghost_archer", {}},
    {"medieval_paladin", {}}, {"undead_mini_spider", {}},
};

}  // namespace

class CrowdTest : public CombatTest {
 protected:
  Unit* field(const Kind& k, Unit::Team team, eng::Vec2 pos, double hp_mult = 1.0) {
    auto u = UnitFactory::make(k.id, team);
    EXPECT_TRUE(u) << k.id;
    if (!u) return nullptr;
    u->max_hp *= hp_mult;
    std::vector<ChipRef> chips;
    for (Behavior b : k.chips) {
      auto extra = EXTRA_PARAMS.find(b);
      ChipRef c = extra != EXTRA_PARAMS.end() ? chip(b, extra->second) : ChipLibrary::find_by_behavior(b);
      EXPECT_TRUE(c) << behavior_name(b);
      if (c) chips.push_back(extra != EXTRA_PARAMS.end() ? c : c->duplicate());
    }
    u->position = pos;
    u->setup(arena, team, chips);
    return arena->register_unit(std::move(u));
  }
};

TEST_F(CrowdTest, GridAnswersEqualTheFullWalkOnAFixedSeed) {
  eng::global_rng().seed(424242);
  arena->set_check_grid_answers(true);
  arena->set_verify_grids(true);
  tree.physics().set_verify_remembered(true);
  // A checkerboard lattice: every unit starts with opponents at exactly equal distances, so ties
  // are decided all the time; the units join in a scrambled order, so being listed first has
  // nothing to do with place.
  const int cols = 12, rows = 8, cells = cols * rows;
  for (int n = 0; n < cells; ++n) {
    const int i = (n * 29) % cells;
    const int c = i % cols, r = i / cols;
    const eng::Vec2 at{600.0 + 40.0 * c, 300.0 + 40.0 * r};
    if ((c + r) % 2 == 0)
      field(SQUAD[static_cast<size_t>(n) % SQUAD.size()], Unit::Team::PLAYER, at);
    else  // a tougher horde, so both sides stay crowds for most of the fight
      field(HORDE[static_cast<size_t>(n) % HORDE.size()], Unit::Team::ENEMY, at, 4.0);
  }
  // Until a side thins out below a crowd (the grids stand aside then), or 20 s.
  const auto crowds = [&] {
    return arena->get_allies_of(0).size() >= Arena::GRID_MIN_UNITS &&
           arena->get_opponents_of(0).size() >= Arena::GRID_MIN_UNITS;
  };
  int ticks = 0;
  for (; ticks < 60 * 20 && crowds(); ++ticks) tick();

  EXPECT_GT(ticks, 300);
  EXPECT_GT(arena->grid_answers_checked(), 20000u);
  EXPECT_EQ(arena->grid_answers_differed(), 0u);
  EXPECT_EQ(arena->grid_mismatches(), 0u);
  EXPECT_EQ(tree.physics().remembered_mismatches(), 0u);
}
