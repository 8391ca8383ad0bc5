// Second Wind and the teleport blink: thresholds, the hop, the two fades with their immunity,
// the cool-down that waits for the animation, and the collision switch.
#include "effects/effects_fixture.h"
#include "engine/render/particles.h"
#include "devsupport/unit_test_access.h"

namespace {

// Pushes units across health thresholds with direct damage, then steps the scene tree and compares
// stats, position, opacity and collision bits with worked-out values. Ticking units are used where
// an animation has to run, and non-ticking ones where only the immediate effect matters. State
// that units do not expose is read or set through UnitTestAccess. Timings are counted in whole
// ticks of 1/60 s, so a change in a duration moves the tick on which a phase ends.
class BlinkTest : public EffectsTest {};

TEST_F(BlinkTest, SecondWindStrengthensOnceWhenHealthCrossesItsThreshold) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::SECOND_WIND, 0.5)},
                  [](Unit& x) { x.attack_damage = 20.0; x.attack_cooldown = 1.2; });
  auto& fired = record_fired(u);
  u->take_damage(45.0, nullptr, true);  // 100 -> 55: above the threshold
  EXPECT_TRUE(fired.empty());
  u->take_damage(5.0, nullptr, true);  // 55 -> 50: crosses
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(u->attack_damage, 20.0 * 1.35);
  EXPECT_DOUBLE_EQ(u->attack_cooldown, 1.2 * 0.75);

  // Healed back over 50 % and crossing again, or a new wave: nothing more for the unit's life.
  u->heal(40.0);
  // The unit stands at 90 after the heal, so the next 60 damage takes it to 30 and across the 50
  // threshold again. A second trigger would multiply the already raised damage, giving 36.45
  // instead of 27.
  u->reset_once_per_battle_flags();
  u->take_damage(60.0, nullptr, true);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(u->attack_damage, 20.0 * 1.35);
}

TEST_F(BlinkTest, TeleportHopsAwayFromTheNearestFoeThroughTwoImmuneFades) {
  const eng::Vec2 start{800.0, 500.0};
  Unit* u = plain(Unit::Team::PLAYER, start, {chip(Behavior::TELEPORT, 0.3)});
  // The offset (-60, -80) has length 100, so this foe is nearer than the other at 300 and alone
  // sets the direction of the hop.
  Unit* near_foe = still(Unit::Team::ENEMY, start + eng::Vec2{-60.0, -80.0});  // 100 px away
  still(Unit::Team::ENEMY, start + eng::Vec2{0.0, 300.0});
  auto& fired = record_fired(u);
  const uint32_t layer = u->collision_layer;
  const uint32_t mask = u->collision_mask;

  // Writing the health field directly sets the starting point without a hit. The damage that
  // follows is then the one step that crosses 30 %.
  u->hp = 35.0;
  u->take_damage(15.0, near_foe, true);  // 35 % -> 20 %
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(UnitTestAccess::teleport_phase(*u), Unit::TeleportPhase::VANISHING);
  EXPECT_DOUBLE_EQ(UnitTestAccess::teleport_cooldown_remaining(*u), Unit::TELEPORT_COOLDOWN);
  // Away from the foe is (60, 80) / 100 = (0.6, 0.8). Over 420 px that adds (252, 336), so the
  // unit should land at (1052, 836).
  const eng::Vec2 dest = start + eng::Vec2{0.6, 0.8} * 420.0;
  EXPECT_NEAR(UnitTestAccess::teleport_destination(*u).x, dest.x, 1e-9);
  EXPECT_NEAR(UnitTestAccess::teleport_destination(*u).y, dest.y, 1e-9);
  EXPECT_EQ(u->collision_layer, 0u);
  EXPECT_EQ(u->collision_mask, 0u);

  // 0.18 s of fading out (11 ticks at 60 per second), immune and unmoved.
  for (int t = 1; t <= 10; ++t) {
    // 0.18 s is 10.8 ticks, so the tenth tick still leaves about 0.013 s and an opacity near 0.07;
    // the eleventh ends the phase.
    tick();
    ASSERT_EQ(UnitTestAccess::teleport_phase(*u), Unit::TeleportPhase::VANISHING) << t;
    EXPECT_NEAR(u->modulate.a, (0.18 - t / 60.0) / 0.18, 1e-5);
  }
  u->take_damage(50.0, near_foe, true);
  EXPECT_DOUBLE_EQ(u->hp, 20.0);
  EXPECT_EQ(u->position, start);
  // The position changes in a single step on this tick, while the unit is invisible. The part of
  // the tick beyond 0.18 s is not carried over, so the fade-in starts from exactly 0.
  tick();
  EXPECT_EQ(UnitTestAccess::teleport_phase(*u), Unit::TeleportPhase::ARRIVING);
  EXPECT_NEAR(u->position.x, dest.x, 1e-9);
  EXPECT_NEAR(u->position.y, dest.y, 1e-9);
  EXPECT_FLOAT_EQ(u->modulate.a, 0.0f);

  // 0.18 s of fading in; the cool-down stands still all the while.
  for (int t = 1; t <= 10; ++t) {
    tick();
    ASSERT_EQ(UnitTestAccess::teleport_phase(*u), Unit::TeleportPhase::ARRIVING) << t;
    EXPECT_NEAR(u->modulate.a, t / 60.0 / 0.18, 1e-5);
  }
  EXPECT_DOUBLE_EQ(UnitTestAccess::teleport_cooldown_remaining(*u), Unit::TELEPORT_COOLDOWN);
  tick();
  EXPECT_EQ(UnitTestAccess::teleport_phase(*u), Unit::TeleportPhase::NONE);
  EXPECT_FLOAT_EQ(u->modulate.a, 1.0f);
  EXPECT_EQ(u->collision_layer, layer);
  EXPECT_EQ(u->collision_mask, mask);
  // The tick that finished the arrival did not count towards the cool-down. This is the first that
  // does, hence exactly one tick less than the full value.
  tick();
  EXPECT_NEAR(UnitTestAccess::teleport_cooldown_remaining(*u), Unit::TELEPORT_COOLDOWN - 1.0 / 60.0, 1e-9);

  // Two puffs, one at each end.
  auto puffs = children_of_type<eng::Particles2D>();
  ASSERT_EQ(puffs.size(), 2u);
  EXPECT_EQ(puffs[0]->position, start);
  EXPECT_EQ(puffs[0]->amount, 16);
  EXPECT_EQ(puffs[0]->z_index, 5);
  EXPECT_EQ(puffs[0]->color, Unit::_TELEPORT_PUFF_COLOR);

  // Past the cool-down, a hit from 20 % to 10 % does not teleport: it did not cross 30 %.
  tick(ticks_in(6.5));
  EXPECT_DOUBLE_EQ(UnitTestAccess::teleport_cooldown_remaining(*u), 0.0);
  u->take_damage(10.0, near_foe, true);
  EXPECT_EQ(UnitTestAccess::teleport_phase(*u), Unit::TeleportPhase::NONE);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(BlinkTest, TeleportPuffIsRemovedHalfASecondAfterItStarts) {
  Unit* u = still(Unit::Team::PLAYER, CENTER);
  UnitTestAccess::spawn_teleport_puff(*u, {500.0, 400.0});
  ASSERT_EQ(children_of_type<eng::Particles2D>().size(), 1u);
  // Half a second is 30 ticks: the puff must still be there after 29 and be gone after 31. Its
  // unit does not tick, so the puff has to expire without help from it.
  tick(ticks_in(0.5) - 1);
  EXPECT_EQ(children_of_type<eng::Particles2D>().size(), 1u);
  tick(2);
  EXPECT_TRUE(children_of_type<eng::Particles2D>().empty());
}

TEST_F(BlinkTest, TeleportWithNobodyAroundGoesRightAndIsClampedIntoTheArena) {
  Unit* u = plain(Unit::Team::PLAYER, {1700.0, 500.0}, {chip(Behavior::TELEPORT, 0.3)});
  u->hp = 31.0;
  u->take_damage(2.0, nullptr, true);
  // With no foe the hop is 420 to the right, 1700 + 420 = 2120. The stored destination is not yet
  // limited to the arena; only the final position is.
  EXPECT_EQ(UnitTestAccess::teleport_destination(*u), (eng::Vec2{2120.0, 500.0}));
  tick(ticks_in(0.36) + 2);
  EXPECT_EQ(UnitTestAccess::teleport_phase(*u), Unit::TeleportPhase::NONE);
  const eng::Rect2 safe = arena->safe_rect();
  // The unit ends its radius of 16 plus a margin of 2 inside the right edge, that is 18 px from
  // it.
  EXPECT_DOUBLE_EQ(u->position.x, safe.position.x + safe.size.x - u->body_radius - 2.0);
  EXPECT_DOUBLE_EQ(u->position.y, 500.0);
}

TEST_F(BlinkTest, CollisionSwitchRestoresTheStateBeforeTheFirstSwitchOff) {
  Unit* u = still(Unit::Team::PLAYER, CENTER);
  u->collision_layer = 0b101;
  u->collision_mask = 0b011;
  UnitTestAccess::set_collidable(*u, true);  // nothing saved: nothing happens
  EXPECT_EQ(u->collision_layer, 0b101u);
  UnitTestAccess::set_collidable(*u, false);
  // The bits are already 0 here. Saving them again would overwrite 0b101 and 0b011, and the later
  // switch-on would restore zeros.
  UnitTestAccess::set_collidable(*u, false);
  EXPECT_EQ(u->collision_layer, 0u);
  EXPECT_EQ(u->collision_mask, 0u);
  UnitTestAccess::set_collidable(*u, true);
  EXPECT_EQ(u->collision_layer, 0b101u);
  EXPECT_EQ(u->collision_mask, 0b011u);
  // -1 marks an empty save slot, which 0 could not do because 0 is a possible layer value.
  EXPECT_EQ(UnitTestAccess::saved_collision_layer(*u), -1);
  EXPECT_EQ(UnitTestAccess::saved_collision_mask(*u), -1);
}

}  // namespace
