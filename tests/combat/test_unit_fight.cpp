// Two squads built from the catalogue fight in the arena until one side is gone, with chips of
// the player library steering the heroes.
#include <map>
#include <set>

#include "combat/combat_fixture.h"
#include "combat/unit_factory.h"
#include "data/chip_library.h"

namespace {

struct Entry {
  const char* id;
  std::vector<Behavior> chips;
};

}  // namespace

// The signal handlers write into the fields below, so the whole fight can still be checked after
// the bodies are freed.
class FightTest : public CombatTest {
 protected:
  // Builds, wires and registers one unit. Ownership moves to the arena, so the caller gets a raw
  // pointer that is good only while the unit lives, and a handle goes into all for later checks.
  // The explicit null return is needed because a failed EXPECT does not leave the function.
  Unit* field(const Entry& e, Unit::Team team, eng::Vec2 pos, int slot) {
    auto u = UnitFactory::make(e.id, team);
    EXPECT_TRUE(u) << e.id;
    if (!u) return nullptr;
    std::vector<ChipRef> chips;
    for (Behavior b : e.chips) {
      ChipRef c = ChipLibrary::find_by_behavior(b);
      EXPECT_TRUE(c) << behavior_name(b);
      chips.push_back(c);
    }
    u->position = pos;
    u->loadout_slot = slot;
    // The id is stored instead of the pointer, since the log is read after the bodies are gone.
    u->died.connect([this](Unit* dead) { events.push_back({"died", dead->get_instance_id()}); });
    u->killed.connect([this](Unit*, Unit* victim) { events.push_back({"killed", victim->get_instance_id()}); });
    u->healed.connect([this](Unit*, double amount) { healed_total += amount; });
    if (team == Unit::Team::PLAYER)
      u->chip_fired.connect([this](ChipRef c) { fired.insert(c->behavior); });
    u->setup(arena, team, chips);
    Unit* raw = arena->register_unit(std::move(u));
    all.emplace_back(raw);
    return raw;
  }

  // One log for both teams, in the order the signals arrive; the final check needs each killed
  // entry directly before its died entry.
  std::vector<std::pair<std::string, eng::ObjectId>> events;
  std::set<Behavior> fired;
  std::vector<eng::Handle<Unit>> all;
  double healed_total = 0.0;
};

TEST_F(FightTest, SquadsFightUntilOneSideIsGone) {
  // Seeded before the units are made, so draws from the global generator repeat from run to run.
  eng::global_rng().seed(7);
  const std::vector<Entry> squad = {
      {"medieval_knight", {Behavior::TARGET_SUPPORT, Behavior::HOLD_GROUND, Behavior::ON_HIT_BURST}},
      {"medieval_archer", {Behavior::LOWEST_HP_ENEMY, Behavior::KEEP_DISTANCE, Behavior::EXECUTE}},
      {"prehistoric_shaman", {}},
      {"modern_riot_shield", {Behavior::HIGHEST_HP_ENEMY, Behavior::IRON_SKIN, Behavior::EMERGENCY_SHIELD}},
      {"undead_warrior", {Behavior::HIT_AND_RUN, Behavior::ON_HIT_LIFESTEAL, Behavior::FRENZY}},
  };
  const std::vector<Entry> wave = {
      {"undead_walker", {}}, {"undead_walker", {}}, {"undead_priest", {}},
      {"undead_spitter", {}}, {"medieval_archer", {}}, {"undead_exploder", {}},
  };
  std::map<eng::ObjectId, std::string> names;
  for (size_t i = 0; i < squad.size(); ++i) {
    Unit* u = field(squad[i], Unit::Team::PLAYER, {700, 360 + 80.0 * i}, static_cast<int>(i));
    ASSERT_NE(u, nullptr);
    names[u->get_instance_id()] = squad[i].id;
  }
  for (size_t i = 0; i < wave.size(); ++i) {
    Unit* u = field(wave[i], Unit::Team::ENEMY, {1500, 300 + 90.0 * i}, -1);
    ASSERT_NE(u, nullptr);
  }
  // field appends in call order and the squad goes first, so index 1 is the medieval_archer entry.
  Unit* archer = all[1].get();

  std::set<Behavior> targeting_seen, movement_seen;
  int ticks = 0;
  const int cap = 60 * 240;
  for (; ticks < cap; ++ticks) {
    tick();
    // The handle turns false once the archer is freed; the raw pointer is then cleared and not
    // followed again.
    if (archer && all[1]) {
      if (archer->targeting_chip()) targeting_seen.insert(archer->targeting_chip()->behavior);
      if (archer->movement_chip()) movement_seen.insert(archer->movement_chip()->behavior);
    } else {
      archer = nullptr;
    }
    for (Unit* u : arena->get_allies_of(0)) {
      eng::Rect2 r = arena->safe_rect();
      ASSERT_TRUE(u->position.x >= r.position.x && u->position.x <= r.end().x) << names[u->get_instance_id()];
      ASSERT_TRUE(u->position.y >= r.position.y && u->position.y <= r.end().y);
    }
    // Leaving here keeps ticks below cap, while running out of the loop leaves them equal, which
    // the assertion after it catches.
    if (arena->get_allies_of(0).empty() || arena->get_opponents_of(0).empty()) break;
  }
  ASSERT_LT(ticks, cap) << "the fight never ended";
  tick();  // the last bodies are freed

  const bool heroes_won = !arena->get_allies_of(0).empty();
  // If both sides fell on the same tick, heroes_won is false and the player list is the one
  // checked.
  const auto& losers = heroes_won ? arena->enemy_units : arena->player_units;
  EXPECT_TRUE(losers.empty());

  // Every fallen unit said killed then died exactly once, and its body is gone.
  std::map<eng::ObjectId, int> died;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].first != "died") continue;
    ++died[events[i].second];
    ASSERT_GT(i, 0u);
    EXPECT_EQ(events[i - 1], (std::pair<std::string, eng::ObjectId>{"killed", events[i].second}));
  }
  int fallen = 0;
  for (const auto& h : all) {
    if (h) {
      // count is used because died[...] would insert a zero entry for a survivor and raise
      // died.size(), which is compared with fallen below.
      EXPECT_EQ(died.count(h.id()), 0u);
      EXPECT_GT(h->hp, 0.0);
    } else {
      ++fallen;
      EXPECT_EQ(died[h.id()], 1);
    }
  }
  EXPECT_EQ(fallen, static_cast<int>(died.size()));
  // The beaten side is lost whole, 6 in the wave or 5 in the squad; losses among the winners come
  // on top.
  EXPECT_GE(fallen, heroes_won ? 6 : 5);

  // The chips steered and fired.
  EXPECT_TRUE(fired.count(Behavior::HIT_AND_RUN));
  EXPECT_TRUE(fired.count(Behavior::ON_HIT_LIFESTEAL));
  EXPECT_TRUE(targeting_seen.count(Behavior::LOWEST_HP_ENEMY));
  EXPECT_TRUE(movement_seen.count(Behavior::KEEP_DISTANCE));
  EXPECT_GT(healed_total, 0.0);  // the shaman healed its squad (and life steal healed)
}
