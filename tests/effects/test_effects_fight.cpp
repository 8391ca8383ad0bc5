// A whole battle of catalogue units whose kits summon, split, reanimate, poison, explode and
// leave plague clouds, fought to the end on the real tick.
#include <cmath>
#include <map>
#include <set>

#include "arena/plague_cloud.h"
#include "effects/effects_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

// Fights one battle between 5 heroes and 8 foes and judges it by what the arena's signals and
// per-tick samples report. Handlers connected before the first spawn collect deaths, fired chips
// and newcomers by instance id, because units can be freed before the totals are read. The loop
// samples states that come and go, such as poison and clouds, checks each unit and stops once a
// side is beaten. The final checks then read those totals.
class EffectsFightTest : public EffectsTest {};

TEST_F(EffectsFightTest, SummonersSplittersReanimatorsAndPoisonersFightToTheEnd) {
  std::map<Behavior, int> fired;
  std::map<eng::ObjectId, int> deaths;
  std::set<eng::ObjectId> registered;
  int summoned_units = 0;
  int split_copies = 0;
  bool any_hero_poisoned = false;
  bool any_enemy_poisoned = false;
  int clouds_seen = 0;

  // This has to be connected before the spawns below, since the 13 starting units are counted
  // through it too. Units that join later get their death and chip handlers here as well.
  arena->unit_registered.connect([&](Unit* u) {
    registered.insert(u->get_instance_id());
    // Split depth is tested first, so a copy that is also flagged as summoned counts only as a
    // copy.
    if (UnitTestAccess::split_depth(*u) > 0) ++split_copies;
    else if (u->is_summoned()) ++summoned_units;
    u->died.connect([&](Unit* d) { ++deaths[d->get_instance_id()]; });
    u->chip_fired.connect([&](ChipRef c) { ++fired[c->behavior]; });
  });

  struct Entry {
    const char* id;
    eng::Vec2 pos;
  };
  const Entry heroes[] = {
      {"xeno_splitter", {650, 420}},  {"undead_archer", {520, 520}}, {"undead_wizard", {520, 640}},
      {"prehistoric_barbarian", {650, 560}}, {"prehistoric_shaman", {450, 580}},
  };
  const Entry foes[] = {
      {"medieval_dark_wizard", {1500, 420}}, {"undead_dark_knight", {1300, 480}},
      {"undead_spitter", {1450, 560}},       {"undead_spitter", {1450, 700}},
      {"undead_plague_brute", {1300, 640}},  {"undead_exploder", {1250, 560}},
      {"medieval_ghost_archer", {1500, 620}}, {"xeno_splitter", {1350, 760}},
  };
  int slot = 0;
  for (const Entry& e : heroes) {
    // The slot is copied so that each hook captures its own number, 0 to 4, and not the running
    // counter.
    const int s = slot++;
    ASSERT_TRUE(kind(e.id, Unit::Team::PLAYER, e.pos, [s](Unit& u) { u.loadout_slot = s; }));
  }
  for (const Entry& e : foes) ASSERT_TRUE(kind(e.id, Unit::Team::ENEMY, e.pos));
  const size_t initial = registered.size();
  EXPECT_EQ(initial, std::size(heroes) + std::size(foes));

  const int max_ticks = ticks_in(240.0);
  int t = 0;
  auto side_alive = [&](int team) { return !arena->get_allies_of(team).empty(); };
  for (; t < max_ticks; ++t) {
    tick();
    // Latched with "or", as is the enemy check below: poison can run out again long before the
    // battle ends.
    any_hero_poisoned = any_hero_poisoned || arena->hero_poisoned_this_wave;
    for (Unit* u : arena->get_allies_of(static_cast<int>(Unit::Team::ENEMY)))
      any_enemy_poisoned = any_enemy_poisoned || UnitTestAccess::poison_remaining(*u) > 0.0;
    // Clouds free themselves, so the highest number alive at once is kept.
    clouds_seen = std::max<int>(clouds_seen, static_cast<int>(children_of_type<PlagueCloud>().size()));
    // Every living unit stays sound and on the field.
    for (Unit* u : children_of_type<Unit>()) {
      ASSERT_FALSE(std::isnan(u->position.x) || std::isnan(u->position.y));
      // The small margin only absorbs floating-point rounding.
      ASSERT_LE(u->hp, u->max_hp + 1e-9);
      if (u->hp > 0.0 && !u->has_tag("rift_anchor")) {
        ASSERT_GE(u->position.x, 0.0);
        ASSERT_LE(u->position.x, Arena::ARENA_SIZE.x);
        ASSERT_GE(u->position.y, 0.0);
        ASSERT_LE(u->position.y, Arena::ARENA_SIZE.y);
      }
    }
    const bool players = side_alive(static_cast<int>(Unit::Team::PLAYER));
    const bool enemies = side_alive(static_cast<int>(Unit::Team::ENEMY));
    // Reanimating units are down, not gone: the battle is over only when none is left rising.
    bool anyone_rising = false;
    for (Unit* u : children_of_type<Unit>()) anyone_rising = anyone_rising || UnitTestAccess::reanimate_phase(*u) != 0;
    // Breaking skips the increment, so t stays below max_ticks exactly when the battle was decided
    // in time.
    if ((!players || !enemies) && !anyone_rising) break;
  }
  ASSERT_LT(t, max_ticks) << "the battle did not end";

  // A behaviour that never fired reads as 0 from the map and fails here.
  EXPECT_GT(fired[Behavior::SUMMON], 0);
  EXPECT_GT(summoned_units, 0);
  EXPECT_GT(fired[Behavior::ON_DEATH_SPLIT], 0);
  EXPECT_GT(split_copies, 0);
  EXPECT_GT(fired[Behavior::ON_DEATH_REANIMATE], 0);
  EXPECT_GT(fired[Behavior::POISON], 0);
  EXPECT_TRUE(any_hero_poisoned);
  EXPECT_TRUE(any_enemy_poisoned);
  EXPECT_GT(fired[Behavior::ON_DEATH_PLAGUE], 0);
  EXPECT_GT(clouds_seen, 0);
  EXPECT_GT(fired[Behavior::ON_DEATH_EXPLODE], 0);
  // Nobody died twice, and every unit that is gone announced its death.
  for (const auto& [id, n] : deaths) EXPECT_EQ(n, 1) << id;
  size_t gone = 0;
  for (eng::ObjectId id : registered) gone += eng::instance_from_id(id) ? 0 : 1;
  // A unit that died on the last tick may still be in the tree, so before this extra tick deaths
  // may exceed the freed units; afterwards both must agree.
  tick();
  size_t gone_after = 0;
  for (eng::ObjectId id : registered) gone_after += eng::instance_from_id(id) ? 0 : 1;
  EXPECT_GE(deaths.size(), gone);
  EXPECT_EQ(deaths.size(), gone_after) << "a unit left the field without dying, or a corpse lingers";
}

}  // namespace
