// The plague cloud: set-up limits, its poisoning passes every 0.6 s over its life, who it
// reaches, and the cloud a death leaves.
#include "arena/plague_cloud.h"
#include "effects/effects_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

// Places clouds straight into the arena or lets a dying unit leave one, then steps the tree and
// reads the poison state of nearby units to see when a pass came and whom it reached. Clouds free
// themselves, so whether one still exists is found by searching the arena's children and not by
// asking the cloud.
class PlagueCloudTest : public EffectsTest {
 protected:
  // The arena owns the cloud; the returned pointer is only borrowed and dangles once the cloud is
  // freed.
  PlagueCloud* cloud_at(eng::Vec2 pos, Unit::Team team, double radius, double lifetime) {
    PlagueCloud* c = arena->add_child(std::make_unique<PlagueCloud>());
    c->position = pos;
    c->setup(arena, static_cast<int>(team), radius, lifetime);
    return c;
  }
  // Compares addresses without dereferencing c, so it may be called for a cloud that is already
  // gone.
  bool alive(const PlagueCloud* c) const {
    for (PlagueCloud* p : children_of_type<PlagueCloud>())
      if (p == c) return true;
    return false;
  }
};

TEST_F(PlagueCloudTest, SetUpRaisesTinyValuesAndTheFirstPassComesAfterSixTenths) {
  PlagueCloud* c = cloud_at(CENTER, Unit::Team::ENEMY, 5.0, 0.1);
  EXPECT_DOUBLE_EQ(c->radius(), 16.0);
  EXPECT_DOUBLE_EQ(c->lifetime(), 0.5);
  EXPECT_EQ(c->z_index, -1);
  EXPECT_TRUE(c->is_in_group(Arena::RUN_TRANSIENT_GROUP));
  Unit* hero = still(Unit::Team::PLAYER, CENTER + eng::Vec2{10.0, 0.0});
  // The shortest life, 0.5 s, ends before the first pass at 0.6 s, so a hero only 10 px away is
  // never poisoned.
  tick(ticks_in(0.5) + 1);
  EXPECT_FALSE(alive(c));
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*hero), 0.0);
  EXPECT_FALSE(arena->hero_poisoned_this_wave);
}

TEST_F(PlagueCloudTest, PassesComeEverySixTenthsSixTimesInAFourSecondLife) {
  PlagueCloud* c = cloud_at(CENTER, Unit::Team::ENEMY, 90.0, 4.0);
  Unit* hero = still(Unit::Team::PLAYER, CENTER + eng::Vec2{50.0, 0.0});
  std::vector<int> pass_frames;
  for (int f = 1; f <= 260; ++f) {
    UnitTestAccess::set_poison_remaining(*hero, 0.0);  // a pass shows as poison time being given again
    tick();
    if (UnitTestAccess::poison_remaining(*hero) > 0.0) pass_frames.push_back(f);
    // One tick short of the full 240 the cloud must still be there; the loop runs on to 260 to see
    // it gone.
    if (f == 239) {
      EXPECT_TRUE(alive(c));
    }
  }
  // 0.6 s is 36 ticks. The sixth pass comes at 216, and a seventh would fall on 252, after the
  // life has ended at 240.
  EXPECT_EQ(pass_frames, (std::vector<int>{36, 72, 108, 144, 180, 216}));
  EXPECT_FALSE(alive(c));
  EXPECT_TRUE(arena->hero_poisoned_this_wave);
}

TEST_F(PlagueCloudTest, ItPoisonsOpponentsUpToItsRimWithoutSourceAndNeverItsOwnSide) {
  cloud_at(CENTER, Unit::Team::ENEMY, 100.0, 4.0);
  Unit* on_rim = still(Unit::Team::PLAYER, CENTER + eng::Vec2{100.0, 0.0});
  // Just past the rim by its centre, though its body overlaps the cloud.
  Unit* outside = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0.0, 100.001});
  Unit* ally_of_dead = still(Unit::Team::ENEMY, CENTER);
  Unit* attacker = still(Unit::Team::ENEMY, CENTER + eng::Vec2{600.0, 0.0});
  Unit* strongly_poisoned = still(Unit::Team::PLAYER, CENTER + eng::Vec2{-40.0, 0.0});
  strongly_poisoned->apply_poison(attacker, 10.0, 3.0);
  // Shortened below the cloud's 3 s, so that the pass visibly extends it.
  UnitTestAccess::set_poison_remaining(*strongly_poisoned, 1.0);
  // Runs exactly up to the first pass, so the poison it gives is read before any of its time is
  // used up.
  tick(ticks_in(0.6));
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*on_rim), 6.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*on_rim), 3.0);
  EXPECT_FALSE(UnitTestAccess::poison_source(*on_rim));
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*outside), 0.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*ally_of_dead), 0.0);
  // Keeps the stronger rate, gets at least the 3 s, and loses the attacker's credit.
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*strongly_poisoned), 10.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*strongly_poisoned), 3.0);
  EXPECT_FALSE(UnitTestAccess::poison_source(*strongly_poisoned));
}

TEST_F(PlagueCloudTest, ADeathWithThePlagueChipLeavesACloudThatClearingFrees) {
  // The catalogue's plague brute leaves a 110 px cloud.
  Unit* brute = kind("undead_plague_brute", Unit::Team::ENEMY, CENTER, {}, false);
  ASSERT_TRUE(brute);
  auto& fired = record_fired(brute);
  // The cloud appears during this call; no tick is needed before looking for it.
  brute->take_damage(10000.0, nullptr);
  EXPECT_EQ(count_of(fired, Behavior::ON_DEATH_PLAGUE), 1);
  auto clouds = children_of_type<PlagueCloud>();
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]->position, CENTER);
  EXPECT_DOUBLE_EQ(clouds[0]->radius(), UnitCatalog::SIG_PLAGUE_RADIUS);
  EXPECT_DOUBLE_EQ(clouds[0]->lifetime(), Unit::DEATH_PLAGUE_DURATION);
  EXPECT_EQ(clouds[0]->team(), static_cast<int>(Unit::Team::ENEMY));

  arena->clear_all();
  tick();
  EXPECT_TRUE(children_of_type<PlagueCloud>().empty());

  // The wave clean-up frees one too.
  cloud_at(CENTER, Unit::Team::ENEMY, 50.0, 4.0);
  arena->clear_enemy_remnants();
  tick();
  EXPECT_TRUE(children_of_type<PlagueCloud>().empty());
}

TEST_F(PlagueCloudTest, CloudWithoutArenaFreesItselfAndFadesOverItsLife) {
  PlagueCloud* orphan = arena->add_child(std::make_unique<PlagueCloud>());
  // Being a child of the arena is not enough: without an arena passed to setup the cloud goes on
  // its next tick.
  orphan->setup(nullptr, 0, 50.0, 4.0);
  tick();
  EXPECT_FALSE(alive(orphan));

  PlagueCloud* c = cloud_at(CENTER, Unit::Team::PLAYER, 50.0, 4.0);
  EXPECT_DOUBLE_EQ(c->fade(), 1.0);
  tick(ticks_in(1.0));
  // One of four seconds has passed: 1 - 1/4 = 0.75.
  EXPECT_NEAR(c->fade(), 0.75, 1e-9);
  // At time scale 0 the cloud does not age, however many ticks run.
  tree.time_scale = 0.0;
  tick(100);
  EXPECT_NEAR(c->fade(), 0.75, 1e-9);
  tree.time_scale = 1.0;
}

}  // namespace
