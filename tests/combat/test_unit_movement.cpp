// Movement decisions of the decision step: keep distance, hit and run, low-health flight,
// hold ground, formation, the attack pause, and who gets attacked.
#include "combat/combat_fixture.h"
#include "devsupport/unit_test_access.h"

using MovementTest = CombatTest;

namespace {

// Sign of the velocity along the line to the target: +1 toward, -1 away, 0 standing.
int heading(const Unit* u, const Unit* target) {
  // The dot product keeps only the part of the velocity along the line, so a purely sideways move
  // also counts as 0. The small tolerance absorbs rounding.
  double along = u->velocity.dot(target->position - u->position);
  if (std::abs(along) < 1e-9) return 0;
  return along > 0 ? 1 : -1;
}

}  // namespace

// Each case places a pair at a set distance, runs the decision step once by hand and reads the
// chosen direction from the velocity, with no tick in between that could change the distance.
TEST_F(MovementTest, KeepDistanceKitesAroundThePreferredDistance) {
  struct Case {
    double range;
    double param;
    double distance;
    int expected;
  };
  // The dead zone reaches 10 px either side of the preferred distance. With 80 preferred it spans
  // 70 to 90, so 95 advances, 85 stands and 65 retreats; with 40 it spans 30 to 50, so 45 stands
  // and 25 retreats.
  const Case cases[] = {
      // Range 40: preferred distance capped at 40 whatever the chip says.
      {40, 200, 100, +1}, {40, 200, 45, 0}, {40, 200, 25, -1},
      // Range 300: preferred = the parameter, dead zone +-10.
      {300, 150, 165, +1}, {300, 150, 155, 0}, {300, 150, 145, 0}, {300, 150, 135, -1},
      // Range 100: capped at range - 20 = 80.
      {100, 150, 95, +1}, {100, 150, 85, 0}, {100, 150, 65, -1},
  };
  double y = 120;
  for (const Case& c : cases) {
    Unit* u = still(Unit::Team::PLAYER, {600, y}, {chip(Behavior::KEEP_DISTANCE, c.param)}, [&](Unit& x) {
      x.attack_range = c.range;
      UnitTestAccess::set_cooldown(x, 1e9);
    });
    Unit* t = still(Unit::Team::ENEMY, {600 + c.distance, y});
    tick();
    // Set after the tick, so a target picked during that tick cannot replace the one under test.
    UnitTestAccess::set_target(*u, eng::Handle<Unit>(t));
    put_off_schedule(u);
    UnitTestAccess::evaluate_chips(*u, 0.0);
    EXPECT_EQ(heading(u, t), c.expected) << c.range << " " << c.param << " " << c.distance;
    // Outside the dead zone the unit moves at its full 120 px/s; inside it there is no speed to
    // check.
    if (c.expected != 0) {
      EXPECT_NEAR(u->velocity.length(), 120.0, 1e-9);
    }
    ASSERT_NE(u->movement_chip(), nullptr);
    EXPECT_EQ(u->movement_chip()->behavior, Behavior::KEEP_DISTANCE);
    u->hp = 0;
    t->hp = 0;
    // The next pair gets its own row, level with each other, so the line between them stays
    // horizontal and distance is just the difference in x.
    y += 90;
  }
}

TEST_F(MovementTest, AggressiveApproachesToEightyFivePercentOfReach) {
  struct Case {
    double distance;
    int expected;
  };
  // Reach = max(40 + 0, 16 + 16 + 2) = 40, so the chaser stops inside 34.
  const Case cases[] = {{200, +1}, {35, +1}, {34, 0}, {20, 0}};
  double y = 150;
  for (const Case& c : cases) {
    Unit* u = still(Unit::Team::PLAYER, {600, y}, {chip(Behavior::AGGRESSIVE)}, [](Unit& x) { UnitTestAccess::set_cooldown(x, 1e9); });
    Unit* t = still(Unit::Team::ENEMY, {600 + c.distance, y});
    tick();
    UnitTestAccess::set_target(*u, eng::Handle<Unit>(t));
    put_off_schedule(u);
    UnitTestAccess::evaluate_chips(*u, 0.0);
    EXPECT_EQ(heading(u, t), c.expected) << c.distance;
    // Compares with the unit's own chip entry, not just its behavior.
    EXPECT_EQ(u->movement_chip(), u->chips[0]);
    u->hp = 0;
    t->hp = 0;
    y += 200;
  }
}

// The cooldown of 0.1 s is far shorter than the 0.5 s retreat, so a lack of attacks in between
// must come from the retreat. The target's huge health keeps it alive for the second strike.
TEST_F(MovementTest, HitAndRunRetreatsWithoutAttackingThenReturns) {
  Unit* u = spawn(Unit::Team::PLAYER, CENTER, {chip(Behavior::HIT_AND_RUN, 0.5)},
                  [](Unit& x) { x.attack_cooldown = 0.1; });
  Unit* t = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0}, {}, [](Unit& x) { x.max_hp = 1e6; });
  int attacks = 0;
  u->dealt_damage.connect([&](Unit*, Unit*, double) { ++attacks; });
  auto* fired = record_fired(u);
  tick(2);
  ASSERT_EQ(attacks, 1);
  EXPECT_EQ(fired->size(), 1u);
  EXPECT_GT(UnitTestAccess::retreat_timer(*u), 0.4);
  double start = u->position.distance_to(t->position);
  // At 120 px/s, 20 ticks cover about 40 px, which leaves some slack over the 30 px asked for
  // below.
  tick(20);  // 1/3 s: still retreating, never attacking despite the short cooldown
  EXPECT_EQ(attacks, 1);
  EXPECT_GT(u->position.distance_to(t->position), start + 30.0);
  ASSERT_NE(u->movement_chip(), nullptr);
  EXPECT_EQ(u->movement_chip()->behavior, Behavior::HIT_AND_RUN);
  tick(120);
  EXPECT_GE(attacks, 2);  // came back after the retreat and struck again
}

TEST_F(MovementTest, HoldGroundCancelsHitAndRun) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::HOLD_GROUND), chip(Behavior::HIT_AND_RUN, 0.8)});
  Unit* t = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0});
  auto* fired = record_fired(u);
  // The attack is made directly, so the empty timer and empty record show that the hit itself
  // started no retreat, even with a parameter of 0.8.
  UnitTestAccess::perform_attack(*u, t);
  EXPECT_DOUBLE_EQ(UnitTestAccess::retreat_timer(*u), 0.0);
  EXPECT_TRUE(fired->empty());
}

TEST_F(MovementTest, LowHealthFlightRunsAwayForTwoAndAHalfSeconds) {
  Unit* u = spawn(Unit::Team::PLAYER, CENTER, {chip(Behavior::LOW_HP_FLEE, 0.3)});
  Unit* t = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0}, {}, [](Unit& x) { x.max_hp = 1e6; });
  int attacks = 0;
  u->dealt_damage.connect([&](Unit*, Unit*, double) { ++attacks; });
  // 25 of 100 health is under the 0.3 threshold, so the flight starts within the next ticks
  // although the opponent is in reach.
  u->hp = 25;
  tick(2);
  EXPECT_TRUE(UnitTestAccess::flee_timer(*u) > 0.0);
  EXPECT_EQ(heading(u, t), -1);
  ASSERT_NE(u->movement_chip(), nullptr);
  EXPECT_EQ(u->movement_chip()->behavior, Behavior::LOW_HP_FLEE);
  // 142 ticks in all are about 2.37 s, just short of the end of the flight; the 20 after them
  // bring it to 2.7 s.
  tick(140);
  EXPECT_EQ(attacks, 0);
  EXPECT_TRUE(UnitTestAccess::flee_timer(*u) > 0.0);
  tick(20);  // past 2.5 s: below 40 %, so not re-armed: it fights again
  EXPECT_DOUBLE_EQ(UnitTestAccess::flee_timer(*u), 0.0);
  EXPECT_FALSE(UnitTestAccess::flee_armed(*u));
  // Health is still under the threshold here, so only the disarmed state keeps a second flight
  // from starting while the unit returns to strike.
  tick(240);
  EXPECT_GT(attacks, 0);
  EXPECT_FALSE(UnitTestAccess::flee_timer(*u) > 0.0);
}

// Covers a threshold above the 40 % re-arm level. No ticks run: the loops count the timer down by
// hand and then ask should_flee, which also starts flights, so the order inside the loop matters.
TEST_F(MovementTest, FleeThresholdAboveRearmKeepsFleeingInTheBand) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::LOW_HP_FLEE, 0.45)});
  u->hp = 42;  // between 40 % and 45 %: armed and below the threshold on every test
  // 400 steps are about 6.7 s, longer than two flights of 2.5 s, so a gap between flights would
  // show up.
  for (int i = 0; i < 400; ++i) {
    UnitTestAccess::set_flee_timer(*u, std::max(0.0, UnitTestAccess::flee_timer(*u) - eng::PHYSICS_TICK));
    ASSERT_TRUE(UnitTestAccess::should_flee(*u)) << i;
  }
  u->hp = 30;  // below 40 %: one more flight, then done
  double fled = 0.0;
  for (int i = 0; i < 400; ++i) {
    UnitTestAccess::set_flee_timer(*u, std::max(0.0, UnitTestAccess::flee_timer(*u) - eng::PHYSICS_TICK));
    if (UnitTestAccess::should_flee(*u)) fled += eng::PHYSICS_TICK;
  }
  // The tolerance is slightly more than one tick of 1/60 s, so being one step off passes and two
  // steps off fails.
  EXPECT_NEAR(fled, 2.5, 0.02);
}

// Holding ground removes the movement of a flight but not its ban on attacking. The opponent at 40
// px is in reach the whole time, so the first attack after 2.5 s marks the end of the flight.
TEST_F(MovementTest, HoldGroundAndFleeNeitherMovesNorAttacks) {
  Unit* u = spawn(Unit::Team::PLAYER, CENTER, {chip(Behavior::HOLD_GROUND), chip(Behavior::LOW_HP_FLEE, 0.3)});
  still(Unit::Team::ENEMY, CENTER + eng::Vec2{40, 0}, {}, [](Unit& x) { x.max_hp = 1e6; });
  int attacks = 0;
  u->dealt_damage.connect([&](Unit*, Unit*, double) { ++attacks; });
  u->hp = 20;
  eng::Vec2 start = u->position;
  tick(145);  // just under 2.5 s
  EXPECT_EQ(attacks, 0);
  EXPECT_EQ(u->position, start);
  tick(20);
  EXPECT_GT(attacks, 0);
}

// The first evaluation sets the anchor; later ones keep it for a 20 px shift and move it for an 80
// px one. Positions are written directly, so each evaluation sees exactly that displacement.
TEST_F(MovementTest, HoldGroundReAnchorsWhereItWasShoved) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::HOLD_GROUND)}, [](Unit& x) { UnitTestAccess::set_cooldown(x, 1e9); });
  still(Unit::Team::ENEMY, CENTER + eng::Vec2{300, 0});
  tick();
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_EQ(UnitTestAccess::hold_ground_anchor(*u), CENTER);
  EXPECT_EQ(u->velocity, eng::Vec2{});
  u->position = CENTER + eng::Vec2{0, 20};  // within the tolerance: anchor kept
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_EQ(UnitTestAccess::hold_ground_anchor(*u), CENTER);
  u->position = CENTER + eng::Vec2{80, 0};  // a knock-back shove
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_EQ(UnitTestAccess::hold_ground_anchor(*u), (CENTER + eng::Vec2{80, 0}));
  EXPECT_EQ(u->velocity, eng::Vec2{});  // nothing pulls it back
  // Holding ground stretches the range of 40 to 56 px, still far short of the opponent.
  EXPECT_DOUBLE_EQ(UnitTestAccess::effective_range(*u), 40 * 1.4);
}

TEST_F(MovementTest, FormationFollowsTheFrontlineAllyNearestTheTarget) {
  Unit* t = still(Unit::Team::ENEMY, {1400, 500});
  Unit* front = still(Unit::Team::PLAYER, {1200, 500});
  still(Unit::Team::PLAYER, {1300, 520}, {}, [](Unit& x) { x.is_healer = true; });  // nearer, but a healer
  Unit* u = still(Unit::Team::PLAYER, {800, 500}, {chip(Behavior::PACK_FOLLOW, 60)}, [](Unit& x) { UnitTestAccess::set_cooldown(x, 1e9); });
  tick();
  // The front ally is 200 px from the target and the healer about 102 px, so distance alone would
  // have picked the healer.
  EXPECT_EQ(UnitTestAccess::pack_follow_anchor(*u, t->position), front);
  UnitTestAccess::set_target(*u, eng::Handle<Unit>(t));
  put_off_schedule(u);
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_NEAR(u->velocity.x, 120.0, 1e-9);  // toward the ally (same line here)
  EXPECT_EQ(u->movement_chip()->behavior, Behavior::PACK_FOLLOW);
  // 50 px from the ally is inside the parameter of 60. The target is still 250 px away, so the
  // stop comes from the formation and not from reaching the target.
  u->position = {1150, 500};  // within the stand-off of the ally
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_NEAR(u->velocity.length(), 0.0, 1e-9);
}

// The 10 s cooldown allows a single shot, so the standstill and the later chase both follow from
// that one attack. The target walks off at 200 px/s because its preferred distance of 600 is far
// beyond the starting 150.
TEST_F(MovementTest, RangedAttackerStandsStillForHalfASecondAfterShooting) {
  Unit* u = spawn(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) {
    x.projectile_dir = "assets/projectiles/arrow/";
    x.attack_range = 200;
    x.attack_cooldown = 10;
  });
  Unit* t = spawn(Unit::Team::ENEMY, CENTER + eng::Vec2{150, 0}, {}, [](Unit& x) {
    x.max_hp = 1e6;
    x.speed = 200;
    UnitTestAccess::set_cooldown(x, 1e9);
    x.signature_chips = {CombatTest::chip(Behavior::KEEP_DISTANCE, 600)};  // walks away
    x.attack_range = 900;
  });
  tick(2);
  ASSERT_EQ(projectiles, 1);
  EXPECT_GT(UnitTestAccess::attack_pause_timer(*u), 0.4);
  eng::Vec2 start = u->position;
  // 28 ticks after the start are about 0.47 s, still inside the pause; ten more pass its end and
  // leave a few ticks of chasing.
  tick(26);
  EXPECT_NEAR(u->position.distance_to(start), 0.0, 1e-9);
  tick(10);
  EXPECT_GT(u->position.distance_to(start), 10.0);  // chases the target that walked off
  EXPECT_GT(t->position.x, CENTER.x + 150);
}

TEST_F(MovementTest, HealerNeverSwingsAtAnOpponentInItsWay) {
  Unit* healer = spawn(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) {
    x.is_healer = true;
    x.speed = 0;
  });
  Unit* ally = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 400});
  Unit* foe = still(Unit::Team::ENEMY, CENTER + eng::Vec2{25, 0}, {}, [](Unit& x) { x.max_hp = 500; });
  // Wounding the ally gives the healer someone to choose, so the foe at 25 px is only an opponent
  // in the way and not its target.
  ally->hp = 50;
  int acts = 0;
  healer->dealt_damage.connect([&](Unit*, Unit*, double) { ++acts; });
  tick(60);
  EXPECT_EQ(acts, 0);
  EXPECT_DOUBLE_EQ(foe->hp, 500);
  EXPECT_EQ(UnitTestAccess::target(*healer).get(), ally);
}

// The chosen target at 500 px is out of reach while two others stand at 35 and 39 px, both inside
// 40. The nearer one takes the 10 damage, and the chosen target keeps its full health.
TEST_F(MovementTest, OpportunisticAttackHitsTheNearestOpponentInReach) {
  Unit* u = still(Unit::Team::PLAYER, CENTER);
  Unit* far_target = still(Unit::Team::ENEMY, CENTER + eng::Vec2{500, 0});
  Unit* in_way = still(Unit::Team::ENEMY, CENTER + eng::Vec2{0, 35});
  still(Unit::Team::ENEMY, CENTER + eng::Vec2{0, -39});
  tick();
  EXPECT_EQ(UnitTestAccess::closest_opponent_in_attack_reach(*u), in_way);
  UnitTestAccess::set_target(*u, eng::Handle<Unit>(far_target));
  put_off_schedule(u);
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_DOUBLE_EQ(in_way->hp, 90.0);
  EXPECT_DOUBLE_EQ(far_target->hp, 100.0);
}

// Reach is the larger of two values: range plus any radius the target has beyond our 16, or both
// radii plus 2. For the big target that is max(144, 78) = 144 at range 100, and max(54, 78) = 78
// at range 10.
TEST_F(MovementTest, ReachCoversBigTargets) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) { x.attack_range = 100; });
  Unit* big = still(Unit::Team::ENEMY, CENTER + eng::Vec2{500, 0}, {}, [](Unit& x) { x.body_radius = 60; });
  Unit* small = still(Unit::Team::ENEMY, CENTER + eng::Vec2{500, 100}, {}, [](Unit& x) { x.body_radius = 4; });
  EXPECT_DOUBLE_EQ(UnitTestAccess::reach_to(*u, big), 100 + 44);  // range + the radius the target exceeds ours
  EXPECT_DOUBLE_EQ(UnitTestAccess::reach_to(*u, small), 100);
  u->attack_range = 10;
  EXPECT_DOUBLE_EQ(UnitTestAccess::reach_to(*u, small), 16 + 4 + 2.0);  // touching bodies + epsilon wins
  EXPECT_DOUBLE_EQ(UnitTestAccess::reach_to(*u, big), 16 + 60 + 2.0);
}

TEST_F(MovementTest, TimeStoppedUnitsStandButCanStartOneAttack) {
  Unit* u = spawn(Unit::Team::PLAYER, CENTER);
  Unit* t = spawn(Unit::Team::ENEMY, CENTER + eng::Vec2{200, 0}, {}, [](Unit& x) { x.max_hp = 1000; });
  tick(1);
  // Stopped only after one normal tick, with the pair 200 px apart and so out of reach of each
  // other.
  tree.time_scale = 0.0;
  eng::Vec2 pu = u->position;
  tick(30);
  EXPECT_EQ(u->position, pu);
  // Moved by hand, because a stopped unit cannot walk into reach; at 30 px it can strike at once,
  // as its cooldown is still at zero.
  u->position = t->position - eng::Vec2{30, 0};
  tick(30);
  EXPECT_DOUBLE_EQ(t->hp, 1000 - 10);  // one attack; its cooldown never runs down
  EXPECT_DOUBLE_EQ(UnitTestAccess::cooldown(*u), 1.0);
}

TEST_F(MovementTest, KnockBackWaitsOutAFreezeThenOverridesMovement) {
  // With a speed of 0 and no opponent on the field, any displacement comes from the knock-back.
  Unit* u = spawn(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) { x.speed = 0; });
  UnitTestAccess::set_freeze_timer(*u, 0.5);
  UnitTestAccess::set_knockback_velocity(*u, {600, 0});
  UnitTestAccess::set_knockback_timer(*u, Unit::KNOCKBACK_DURATION);
  // 20 ticks are about 0.33 s of the 0.5 s freeze, so neither the position nor the knock-back
  // timer may change yet.
  tick(20);
  EXPECT_EQ(u->position, CENTER);
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_timer(*u), Unit::KNOCKBACK_DURATION);
  // About ten of these ticks finish the freeze, and the rest are more than the six the knock-back
  // needs.
  tick(20);
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_timer(*u), 0.0);
  // Linear decay over 0.1 s from 600 px/s: about 30 px in six ticks.
  EXPECT_GT(u->position.x, CENTER.x + 25);
  // The band around 600 * 0.1 / 2 = 30 px leaves room for the decay being applied in whole ticks.
  EXPECT_LT(u->position.x, CENTER.x + 40);
}

// Both units have an opponent 1200 px ahead in their own row, so after two ticks both are walking
// at full speed. The armoured one loses a tenth, 120 to 108, so the chip's parameter of 0.2 is not
// itself the slowdown.
TEST_F(MovementTest, IronSkinSlowsTheMove) {
  Unit* plain = spawn(Unit::Team::PLAYER, {500, 300});
  Unit* armoured = spawn(Unit::Team::PLAYER, {500, 700}, {chip(Behavior::IRON_SKIN, 0.2)});
  still(Unit::Team::ENEMY, {1700, 300});
  still(Unit::Team::ENEMY, {1700, 700});
  tick(2);
  EXPECT_NEAR(plain->velocity.length(), 120.0, 1e-6);
  EXPECT_NEAR(armoured->velocity.length(), 108.0, 1e-6);
}
