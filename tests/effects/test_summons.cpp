// Summons and raised dead: intervals, caps with the arena's bonus, how new units are built,
// placed and tinted, and how a maker keeps track of them.
#include <cmath>

#include "effects/effects_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

class SummonsTest : public EffectsTest {
 protected:
  static ChipRef summon_chip(double interval, const std::string& kind, int max_alive) {
    ChipRef c = chip(Behavior::SUMMON, interval);
    c->summon_unit_id = kind;
    c->summon_max = max_alive;
    return c;
  }
  static ChipRef raise_chip(double interval, double unlock_frac) {
    ChipRef c = chip(Behavior::RAISE_DEAD, interval);
    c->hp_unlock_frac = unlock_frac;
    return c;
  }
  std::vector<Unit*> living(const std::vector<eng::Handle<Unit>>& list) {
    std::vector<Unit*> out;
    for (const auto& h : list)
      if (Unit* u = h.get(); u && u->hp > 0.0) out.push_back(u);
    return out;
  }
};

TEST_F(SummonsTest, SummonerCallsScaledChiplessMinionsOfItsKindUpToItsCap) {
  // The catalogue's dark wizard: every 4 s a spirit, two at most.
  Unit* wizard = kind("medieval_dark_wizard", Unit::Team::ENEMY, CENTER, [](Unit& u) { u.speed = 0.0; });
  ASSERT_TRUE(wizard);
  ChipRef sc = UnitTestAccess::summon_chip(*wizard);
  ASSERT_TRUE(sc);
  const UnitDefRef minion_def = UnitCatalog::get_by_id(sc->summon_unit_id);
  ASSERT_TRUE(minion_def);
  auto& fired = record_fired(wizard);

  tick(ticks_in(4.0) - 1);
  EXPECT_TRUE(UnitTestAccess::summoned(*wizard).empty());
  tick();
  ASSERT_EQ(UnitTestAccess::summoned(*wizard).size(), 1u);
  EXPECT_TRUE(UnitTestAccess::ever_summoned(*wizard));
  Unit* m = UnitTestAccess::summoned(*wizard)[0].get();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->def_id, minion_def->id);
  EXPECT_EQ(m->team, Unit::Team::ENEMY);
  EXPECT_DOUBLE_EQ(m->max_hp, std::max(1.0, 0.5 * minion_def->max_hp));
  EXPECT_DOUBLE_EQ(m->hp, m->max_hp);
  EXPECT_DOUBLE_EQ(m->attack_damage, 0.6 * minion_def->attack_damage);
  EXPECT_DOUBLE_EQ(m->body_radius, 0.75 * minion_def->body_radius);
  EXPECT_DOUBLE_EQ(m->anim_sprite_scale, 0.75 * minion_def->anim_sprite_scale);
  EXPECT_FLOAT_EQ(m->body_color.r, minion_def->body_color.r * 0.75f);
  EXPECT_FLOAT_EQ(m->body_color.b, minion_def->body_color.b * 0.75f);
  EXPECT_FLOAT_EQ(m->modulate.g, 0.75f);
  EXPECT_TRUE(m->chips.empty());
  EXPECT_TRUE(m->is_summoned());
  // First of two: angle 0, the summoner's radius + 20 to the right.
  EXPECT_NEAR(m->position.x, CENTER.x + wizard->body_radius + 20.0, 1e-9);
  EXPECT_NEAR(m->position.y, CENTER.y, 1e-9);
  ASSERT_EQ(shown.vfx.size(), 1u);
  EXPECT_EQ(shown.vfx[0].dir, Unit::SUMMON_VFX_DIR);
  EXPECT_DOUBLE_EQ(shown.vfx[0].scale, 0.45);

  tick(ticks_in(4.0));
  ASSERT_EQ(UnitTestAccess::summoned(*wizard).size(), 2u);
  Unit* second = UnitTestAccess::summoned(*wizard)[1].get();
  // Second of two: angle pi, on the other side. (It may have moved a tick toward nothing.)
  EXPECT_NEAR(second->position.x, CENTER.x - wizard->body_radius - 20.0, 1e-6);
  EXPECT_EQ(count_of(fired, Behavior::SUMMON), 2);

  // At the cap the next interval passes silently, and the one after it too.
  tick(ticks_in(8.0));
  EXPECT_EQ(UnitTestAccess::summoned(*wizard).size(), 2u);
  EXPECT_EQ(count_of(fired, Behavior::SUMMON), 2);
  EXPECT_NEAR(UnitTestAccess::summon_timer(*wizard), 4.0, 1e-9);

  // One dies: it leaves the list at once, and the next interval replaces it at the angle of
  // the one that is left (1 of 2: pi).
  Unit* first = UnitTestAccess::summoned(*wizard)[0].get();
  first->take_damage(1e9, nullptr);
  EXPECT_EQ(UnitTestAccess::summoned(*wizard).size(), 1u);
  tick(ticks_in(4.0));
  ASSERT_EQ(UnitTestAccess::summoned(*wizard).size(), 2u);
  EXPECT_NEAR(UnitTestAccess::summoned(*wizard)[1]->position.x, CENTER.x - wizard->body_radius - 20.0, 1e-6);
  EXPECT_EQ(count_of(fired, Behavior::SUMMON), 3);
}

struct CapCase {
  const char* name;
  Unit::Team team;
  int summon_max;
  int arena_bonus;
  size_t expected;
};

TEST_F(SummonsTest, CapIsAtLeastOneAndRisesByTheArenaBonusForEnemiesOnly) {
  const CapCase cases[] = {
      {"enemy with a bonus", Unit::Team::ENEMY, 1, 1, 2},
      {"player ignores the bonus", Unit::Team::PLAYER, 1, 1, 1},
      {"zero still allows one", Unit::Team::ENEMY, 0, 0, 1},
      {"negative total still one", Unit::Team::ENEMY, -3, 1, 1},
      {"plain three", Unit::Team::PLAYER, 3, 0, 3},
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.name);
    arena->clear_all();
    tick();
    arena->enemy_summoner_cap_bonus = c.arena_bonus;
    Unit* s = still(c.team, CENTER, {summon_chip(1.0, "undead_walker", c.summon_max)});
    for (int i = 0; i < 6; ++i) UnitTestAccess::fire_summon(*s);
    EXPECT_EQ(living(UnitTestAccess::summoned(*s)).size(), c.expected);
  }
}

TEST_F(SummonsTest, SummonsNeverSummonAndUnknownKindsSummonNothing) {
  // A summon carries no chips; even one handed a summon chip never uses it.
  Unit* s = still(Unit::Team::ENEMY, CENTER, {summon_chip(1.0, "undead_walker", 3)});
  UnitTestAccess::fire_summon(*s);
  ASSERT_EQ(UnitTestAccess::summoned(*s).size(), 1u);
  Unit* minion = UnitTestAccess::summoned(*s)[0].get();
  minion->chips = {summon_chip(0.5, "undead_walker", 3)};
  UnitTestAccess::set_summon_timer(*minion, 0.5);
  tick(ticks_in(2.0));
  EXPECT_TRUE(UnitTestAccess::summoned(*minion).empty());

  // An empty kind falls back to the era's basic minion, which names no row: nothing happens,
  // nothing is announced, and the next interval tries again.
  Unit* blank = plain(Unit::Team::ENEMY, CENTER + eng::Vec2{0.0, 300.0}, {summon_chip(1.0, "", 2)},
                      [](Unit& u) { u.tags = {"medieval"}; });
  Unit* unknown = plain(Unit::Team::ENEMY, CENTER + eng::Vec2{0.0, -300.0}, {summon_chip(1.0, "no_such_kind", 2)});
  auto& blank_fired = record_fired(blank);
  auto& unknown_fired = record_fired(unknown);
  tick(ticks_in(1.0));
  EXPECT_TRUE(UnitTestAccess::summoned(*blank).empty());
  EXPECT_TRUE(UnitTestAccess::summoned(*unknown).empty());
  EXPECT_TRUE(blank_fired.empty());
  EXPECT_TRUE(unknown_fired.empty());
  EXPECT_NEAR(UnitTestAccess::summon_timer(*unknown), 1.0, 1e-9);
  EXPECT_FALSE(UnitTestAccess::ever_summoned(*unknown));
}

TEST_F(SummonsTest, SummonsOfAHeroAreCreditedToItsSlotAndClearedWithTheWave) {
  Unit* shaman = still(Unit::Team::PLAYER, CENTER, {summon_chip(6.0, "undead_walker", 3)},
                       [](Unit& u) { u.loadout_slot = 1; });
  UnitTestAccess::fire_summon(*shaman);
  UnitTestAccess::fire_summon(*shaman);
  ASSERT_EQ(UnitTestAccess::summoned(*shaman).size(), 2u);
  EXPECT_EQ(UnitTestAccess::summoned(*shaman)[0]->summoner_slot(), 1);
  EXPECT_EQ(UnitTestAccess::summoned(*shaman)[0]->loadout_slot, -1);
  UnitTestAccess::set_summon_timer(*shaman, 0.3);

  arena->clear_enemy_remnants();
  tick();
  EXPECT_TRUE(UnitTestAccess::summoned(*shaman).empty());
  EXPECT_EQ(units_of(Unit::Team::PLAYER).size(), 1u);
  EXPECT_DOUBLE_EQ(UnitTestAccess::summon_timer(*shaman), 6.0);

  // A summon freed without dying is forgotten at the next attempt.
  UnitTestAccess::fire_summon(*shaman);
  UnitTestAccess::summoned(*shaman)[0]->queue_free();
  tick();
  UnitTestAccess::fire_summon(*shaman);
  EXPECT_EQ(UnitTestAccess::summoned(*shaman).size(), 1u);
}

TEST_F(SummonsTest, RaiseDeadWaitsForItsWoundThenRaisesWalkersWhereUnitsLastDied) {
  Unit* lich = plain(Unit::Team::ENEMY, CENTER, {raise_chip(2.0, 0.5)}, [](Unit& u) { u.max_hp = 200.0; });
  auto& fired = record_fired(lich);
  // Above half health the timer stands still.
  tick(ticks_in(5.0));
  EXPECT_DOUBLE_EQ(UnitTestAccess::raise_dead_timer(*lich), 2.0);
  EXPECT_TRUE(fired.empty());

  // Two deaths logged, the latest at (600, 700).
  still(Unit::Team::PLAYER, {1400.0, 300.0})->take_damage(1e9, nullptr);
  still(Unit::Team::PLAYER, {600.0, 700.0})->take_damage(1e9, nullptr);
  lich->hp = 100.0;  // exactly half: unlocked
  tick(ticks_in(2.0) - 1);
  EXPECT_TRUE(UnitTestAccess::raised(*lich).empty());
  tick();
  ASSERT_EQ(UnitTestAccess::raised(*lich).size(), 1u);
  EXPECT_EQ(count_of(fired, Behavior::RAISE_DEAD), 1);
  Unit* w = UnitTestAccess::raised(*lich)[0].get();
  const UnitDefRef walker_def = UnitCatalog::get_by_id(Unit::RAISE_DEAD_UNIT_ID);
  EXPECT_EQ(w->def_id, "undead_walker");
  EXPECT_DOUBLE_EQ(w->max_hp, walker_def->max_hp);
  EXPECT_DOUBLE_EQ(w->attack_damage, walker_def->attack_damage);
  EXPECT_FALSE(w->is_summoned());
  EXPECT_EQ(w->chips.size(), walker_def->signature_chips.size());
  EXPECT_EQ(w->position, (eng::Vec2{600.0, 700.0}));
  ASSERT_EQ(shown.vfx.size(), 1u);
  EXPECT_EQ(shown.vfx[0].position, (eng::Vec2{600.0, 700.0}));

  UnitTestAccess::fire_raise_dead(*lich);
  EXPECT_EQ(UnitTestAccess::raised(*lich)[1]->position, (eng::Vec2{1400.0, 300.0}));

  // With no death left, a random spot at the lich's radius + 30.
  UnitTestAccess::fire_raise_dead(*lich);
  const double d = UnitTestAccess::raised(*lich)[2]->position.distance_to(lich->position);
  EXPECT_NEAR(d, lich->body_radius + 30.0, 1e-9);
}

TEST_F(SummonsTest, RaiseDeadKeepsAtMostSixPlusTheEnemyBonusAndForgetsTheFallen) {
  Unit* lich = still(Unit::Team::ENEMY, CENTER, {raise_chip(2.0, 1.0)});
  auto& fired = record_fired(lich);
  for (int i = 0; i < 9; ++i) UnitTestAccess::fire_raise_dead(*lich);
  EXPECT_EQ(UnitTestAccess::raised(*lich).size(), 6u);
  EXPECT_EQ(count_of(fired, Behavior::RAISE_DEAD), 6);

  UnitTestAccess::raised(*lich)[2]->take_damage(1e9, nullptr);
  EXPECT_EQ(UnitTestAccess::raised(*lich).size(), 5u);
  arena->enemy_summoner_cap_bonus = 2;
  for (int i = 0; i < 9; ++i) UnitTestAccess::fire_raise_dead(*lich);
  EXPECT_EQ(UnitTestAccess::raised(*lich).size(), 8u);

  Unit* necro = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0.0, 300.0}, {raise_chip(2.0, 1.0)},
                      [](Unit& u) { u.loadout_slot = 3; });
  for (int i = 0; i < 9; ++i) UnitTestAccess::fire_raise_dead(*necro);
  EXPECT_EQ(UnitTestAccess::raised(*necro).size(), 6u);
  EXPECT_EQ(UnitTestAccess::raised(*necro)[0]->summoner_slot(), 3);
}

}  // namespace
