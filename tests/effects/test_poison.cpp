// Poison: half-second ticks over its three seconds on the ticks they add up to, how a new
// poison merges with a running one, credit, the wave flag, and every way poison ends.
#include "effects/effects_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

class PoisonTest : public EffectsTest {
 protected:
  // A ticking victim that cannot reach or be reached by anyone, and records its damage ticks.
  Unit* victim(Unit::Team team = Unit::Team::PLAYER, double max_hp = 1000.0) {
    Unit* v = plain(team, CENTER, {}, [max_hp](Unit& u) { u.max_hp = max_hp; });
    return v;
  }
  // Physics frame numbers at which `u` lost health during the next `n` ticks, with the amounts.
  std::vector<std::pair<int, double>> losses(Unit* u, int n) {
    std::vector<std::pair<int, double>> out;
    for (int t = 1; t <= n; ++t) {
      const double before = u->hp;
      tick();
      if (u->hp < before) out.emplace_back(t, before - u->hp);
    }
    return out;
  }
};

struct PoisonCase {
  const char* name;
  double dps;
  double per_tick;
};

TEST_F(PoisonTest, PoisonDealsSixHalfSecondTicksOverItsThreeSecondsThenEnds) {
  const PoisonCase cases[] = {
      {"ten per second", 10.0, 5.0},
      {"Toxin at level 0 (20 over 3 s)", 20.0 / 3.0, 10.0 / 3.0},
      {"plague cloud rate", 6.0, 3.0},
      {"Venom of a hero (40 over 3 s)", 40.0 / 3.0, 20.0 / 3.0},
  };
  for (const PoisonCase& c : cases) {
    SCOPED_TRACE(c.name);
    arena->clear_all();
    tick();
    Unit* v = victim();
    v->apply_poison(nullptr, c.dps, Unit::POISON_DURATION);
    auto got = losses(v, 200);
    ASSERT_EQ(got.size(), 6u);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, 30 * static_cast<int>(i + 1));
      EXPECT_NEAR(got[i].second, c.per_tick, 1e-9);
    }
    EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*v), 0.0);
    EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*v), 0.0);
    EXPECT_FALSE(UnitTestAccess::poison_source(*v));
  }
}

TEST_F(PoisonTest, AToxinHitPoisonsASurvivorForAThirdOfItsParameterPerSecond) {
  Unit* attacker = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30.0, 0.0}, {chip(Behavior::POISON, 20.0)});
  Unit* v = still(Unit::Team::PLAYER, CENTER);
  auto& fired = record_fired(attacker);
  UnitTestAccess::perform_attack(*attacker, v);
  EXPECT_EQ(count_of(fired, Behavior::POISON), 1);
  EXPECT_NEAR(UnitTestAccess::poison_dps(*v), 20.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*v), 3.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_tick_timer(*v), 0.5);
  EXPECT_TRUE(UnitTestAccess::poison_source(*v).refers_to(attacker));
  EXPECT_TRUE(arena->hero_poisoned_this_wave);
}

TEST_F(PoisonTest, NewPoisonKeepsTheStrongerRateAndTheLongerTimeAndTheRunningRhythm) {
  Unit* v = victim();
  v->apply_poison(nullptr, 10.0, 3.0);
  tick(ticks_in(1.0));
  EXPECT_NEAR(UnitTestAccess::poison_remaining(*v), 2.0, 1e-9);
  tick(10);  // mid-rhythm: next tick due in 0.33 s
  const double rhythm = UnitTestAccess::poison_tick_timer(*v);
  v->apply_poison(nullptr, 4.0, 3.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*v), 10.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*v), 3.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_tick_timer(*v), rhythm);
  v->apply_poison(nullptr, 20.0, 1.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*v), 20.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*v), 3.0);
}

TEST_F(PoisonTest, APoisonThatRunsOutBetweenTicksLeavesNoRateForTheNextOne) {
  Unit* v = victim();
  v->apply_poison(nullptr, 30.0, 3.0);
  tick(10);  // the rhythm is now 20 ticks from a tick when the time runs out
  v->apply_poison(nullptr, 1.0, 3.0);
  tick(ticks_in(3.0));
  ASSERT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*v), 0.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*v), 0.0);
  v->apply_poison(nullptr, 2.0, 3.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*v), 2.0);
}

TEST_F(PoisonTest, TicksAreCreditedToTheLastPoisonerWhileItExists) {
  Unit* v = victim(Unit::Team::PLAYER, 12.0);
  Unit* archer = still(Unit::Team::ENEMY, CENTER + eng::Vec2{500.0, 0.0});
  Unit* credited = nullptr;
  bool announced = false;
  v->killed.connect([&](Unit* by, Unit*) {
    credited = by;
    announced = true;
  });
  v->apply_poison(archer, 10.0, 3.0);
  tick(ticks_in(1.0));  // two ticks: 10 of 12 lost
  EXPECT_DOUBLE_EQ(v->hp, 2.0);
  tick(ticks_in(0.5));
  EXPECT_TRUE(announced);
  EXPECT_EQ(credited, archer);

  // A cloud's sourceless poison takes the credit away from an attacker.
  Unit* w = plain(Unit::Team::PLAYER, CENTER + eng::Vec2{0.0, 300.0});
  w->apply_poison(archer, 10.0, 3.0);
  w->apply_poison(nullptr, 6.0, 3.0);
  EXPECT_FALSE(UnitTestAccess::poison_source(*w));
}

TEST_F(PoisonTest, OnlyPoisonedPlayerUnitsSetTheWaveFlag) {
  Unit* enemy = still(Unit::Team::ENEMY, CENTER);
  enemy->apply_poison(nullptr, 6.0, 3.0);
  EXPECT_FALSE(arena->hero_poisoned_this_wave);
  Unit* hero = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0.0, 200.0});
  hero->apply_poison(enemy, 6.0, 3.0);
  EXPECT_TRUE(arena->hero_poisoned_this_wave);
  arena->clear_enemy_remnants();
  EXPECT_FALSE(arena->hero_poisoned_this_wave);
}

TEST_F(PoisonTest, PoisonEndsByClearCleanseReviveAndPausesWhileFrozenNever) {
  // clear_poison on an unpoisoned unit touches only the tick timer.
  Unit* clean = still(Unit::Team::PLAYER, CENTER);
  UnitTestAccess::set_poison_tick_timer(*clean, 0.3);
  clean->clear_poison();
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_tick_timer(*clean), 0.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*clean), 0.0);

  // Frozen units keep taking their poison ticks.
  Unit* frozen = victim();
  frozen->apply_poison(nullptr, 10.0, 3.0);
  UnitTestAccess::set_freeze_timer(*frozen, 5.0);
  tick(ticks_in(0.5));
  EXPECT_DOUBLE_EQ(frozen->hp, 995.0);

  // The emergency revive ends the poison that would have killed.
  Unit* saved = victim(Unit::Team::PLAYER, 100.0);
  saved->emergency_revive_charges = 1;
  saved->hp = 4.0;
  saved->apply_poison(nullptr, 10.0, 3.0);
  tick(ticks_in(0.5));
  EXPECT_DOUBLE_EQ(saved->hp, 30.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*saved), 0.0);
  tick(ticks_in(1.0));
  EXPECT_DOUBLE_EQ(saved->hp, 30.0);
}

TEST_F(PoisonTest, PoisonTicksGoThroughTheIntakeAndStopAtTimeScaleZero) {
  Unit* tough = victim();
  tough->signature_chips.clear();
  tough->chips = {chip(Behavior::IRON_SKIN, 0.5)};
  tough->apply_poison(nullptr, 10.0, 3.0);
  tick(ticks_in(0.5));
  EXPECT_DOUBLE_EQ(tough->hp, 997.5);  // iron skin halves the 5

  tree.time_scale = 0.0;
  tick(200);
  EXPECT_DOUBLE_EQ(tough->hp, 997.5);
  EXPECT_NEAR(UnitTestAccess::poison_remaining(*tough), 2.5, 1e-9);
  tree.time_scale = 1.0;
}

}  // namespace
