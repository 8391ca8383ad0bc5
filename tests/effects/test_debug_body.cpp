// The debug probe: only in debug builds, toggled by fresh P presses, placed at the squad's
// centroid, steered by the navigation actions and solid on the units' layer.
#include "devsupport/debug_test_body.h"
#include "effects/effects_fixture.h"

namespace {

class DebugBodyTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    DebugTestBody::set_debug_build_for_tests(true);
  }
  void TearDown() override {
    DebugTestBody::set_debug_build_for_tests(std::nullopt);
    DebugTestBody::action_strength = nullptr;
    EffectsTest::TearDown();
  }
  size_t probes() const { return children_of_type<DebugTestBody>().size(); }
};

TEST_F(DebugBodyTest, InAReleaseBuildThePKeyDoesNothing) {
  DebugTestBody::set_debug_build_for_tests(false);
  EXPECT_FALSE(DebugTestBody::on_key_press(*arena, true, false));
  EXPECT_EQ(probes(), 0u);
}

TEST_F(DebugBodyTest, FreshPPressesToggleOneProbeAndRepeatsAndOtherKeysAreIgnored) {
  EXPECT_FALSE(DebugTestBody::on_key_press(*arena, false, false));
  EXPECT_TRUE(DebugTestBody::on_key_press(*arena, true, false));
  EXPECT_FALSE(DebugTestBody::on_key_press(*arena, true, true));  // held: repeats
  EXPECT_FALSE(DebugTestBody::on_key_press(*arena, true, true));
  EXPECT_EQ(probes(), 1u);
  DebugTestBody* probe = DebugTestBody::current(*arena);
  ASSERT_TRUE(probe);
  // With no player units: the arena's centre.
  EXPECT_EQ(probe->position, Arena::ARENA_CENTER);
  EXPECT_EQ(probe->z_index, 2);
  EXPECT_DOUBLE_EQ(probe->get_shape_radius(), DebugTestBody::RADIUS);
  EXPECT_EQ(probe->collision_layer, 1u);
  EXPECT_EQ(probe->collision_mask, 1u);

  EXPECT_TRUE(DebugTestBody::on_key_press(*arena, true, false));
  EXPECT_EQ(DebugTestBody::current(*arena), nullptr);
  tick();
  EXPECT_EQ(probes(), 0u);
}

TEST_F(DebugBodyTest, ProbeStartsAtTheSquadCentroidAndAProbeFreedElsewhereCountsAsAbsent) {
  still(Unit::Team::PLAYER, {600.0, 400.0});
  still(Unit::Team::PLAYER, {800.0, 600.0});
  still(Unit::Team::ENEMY, {1500.0, 500.0});
  DebugTestBody* probe = DebugTestBody::toggle(*arena);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->position, (eng::Vec2{700.0, 500.0}));

  arena->clear_enemy_remnants();  // the probe is no unit: it goes with the remnants
  tick();
  EXPECT_EQ(DebugTestBody::current(*arena), nullptr);
  EXPECT_TRUE(DebugTestBody::on_key_press(*arena, true, false));
  EXPECT_EQ(probes(), 1u);
}

TEST_F(DebugBodyTest, ProbeMovesAtItsSpeedAlongTheActionsAndStopsAtUnits) {
  DebugTestBody* probe = DebugTestBody::toggle(*arena);
  ASSERT_TRUE(probe);
  tick();  // acts from the tick after it joined
  const eng::Vec2 start = probe->position;
  tick();
  EXPECT_EQ(probe->position, start);  // no input layer: it stands

  double right = 1.0, down = 1.0;
  DebugTestBody::action_strength = [&](DebugTestBody::Action a) {
    switch (a) {
      case DebugTestBody::Action::RIGHT: return right;
      case DebugTestBody::Action::DOWN: return down;
      default: return 0.0;
    }
  };
  tick(60);
  const eng::Vec2 moved = probe->position - start;
  EXPECT_NEAR(moved.length(), DebugTestBody::SPEED, 1e-6);  // diagonal held to length 1
  EXPECT_NEAR(moved.x, moved.y, 1e-6);

  // A unit in the way stops it on the units' layer.
  down = 0.0;
  right = 0.5;
  Unit* wall = still(Unit::Team::PLAYER, probe->position + eng::Vec2{100.0, 0.0}, {}, [](Unit& u) { u.body_radius = 30.0; });
  tick(120);
  EXPECT_LE(probe->position.distance_to(wall->position), 30.0 + DebugTestBody::RADIUS + 1.0);
  EXPECT_GE(probe->position.distance_to(wall->position), 30.0 + DebugTestBody::RADIUS - 1.0);
}

}  // namespace
