// Death: reanimation in two timed phases, the order of death chips and announcements, the body
// left behind, the enemy-death achievements and the split into smaller copies.
#include <cmath>

#include "effects/effects_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

// Kills units with oversized hits and follows what comes next: reanimation, chips and signals,
// removal of the body, achievement reports and split copies. Signals are captured by listeners
// connected before the blow, while reports arrive through the fixture's recording sink. Units that
// do not tick are used when only the immediate result of a death counts; timed phases use ticking
// ones. A freed unit stays in the tree until a later tick, so tests look at it before stepping and
// afterwards compare only its address.
class DeathTest : public EffectsTest {
 protected:
  struct Announcements {
    int killed = 0;
    int died = 0;
    Unit* last_killer = nullptr;
  };
  // Each record is allocated separately because the listeners keep its address. Stored by value,
  // the records would move when the vector grows and leave the listeners with dangling pointers.
  Announcements& watch(Unit* u) {
    watched.push_back(std::make_unique<Announcements>());
    Announcements* a = watched.back().get();
    u->killed.connect([a](Unit* by, Unit*) {
      ++a->killed;
      a->last_killer = by;
    });
    u->died.connect([a](Unit*) { ++a->died; });
    return *a;
  }
  // Reads the arena's own lists, skipping handles whose unit is gone. Unlike units_of, which walks
  // the tree, it shows what the arena has registered, in registration order, which the split tests
  // use to match copies to positions.
  std::vector<Unit*> registered(Unit::Team team) const {
    std::vector<Unit*> out;
    for (const auto& h : team == Unit::Team::PLAYER ? arena->player_units : arena->enemy_units)
      if (Unit* u = h.get()) out.push_back(u);
    return out;
  }
  // Compares addresses only and never dereferences the argument, so it can be asked about a unit
  // that has already been freed.
  bool exists(const Unit* u) const {
    for (Unit* x : children_of_type<Unit>())
      if (x == u) return true;
    return false;
  }
  std::vector<std::unique_ptr<Announcements>> watched;
};

TEST_F(DeathTest, ReanimateLiesDownASecondThenRisesOverTheNextAndDiesForGoodNextTime) {
  Unit* u = plain(Unit::Team::ENEMY, CENTER, {chip(Behavior::ON_DEATH_REANIMATE, 0.5)},
                  [](Unit& x) { x.max_hp = 200.0; });
  Unit* hero = still(Unit::Team::PLAYER, CENTER + eng::Vec2{300.0, 0.0});
  // Target, taunt and poison are all set beforehand so that the zero and empty checks after the
  // fall show that lying down cleared them.
  UnitTestAccess::set_target(*u, eng::Handle<Unit>(hero));
  UnitTestAccess::set_taunt_src(*u, eng::Handle<Unit>(hero));
  UnitTestAccess::set_taunt_timer(*u, 1.0);
  u->apply_poison(hero, 5.0, 3.0);
  auto& seen = watch(u);
  auto& fired = record_fired(u);
  const uint32_t layer = u->collision_layer;

  u->take_damage(500.0, hero);
  EXPECT_EQ(count_of(fired, Behavior::ON_DEATH_REANIMATE), 1);
  EXPECT_EQ(seen.killed + seen.died, 0);
  EXPECT_EQ(UnitTestAccess::reanimate_phase(*u), 1);
  EXPECT_DOUBLE_EQ(u->hp, 0.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::reanimate_target_hp(*u), 100.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*u), 0.0);
  EXPECT_FALSE(UnitTestAccess::target(*u));
  EXPECT_FALSE(UnitTestAccess::taunt_src(*u));
  EXPECT_DOUBLE_EQ(UnitTestAccess::taunt_timer(*u), 0.0);
  EXPECT_EQ(u->collision_layer, 0u);
  // Still registered, but no query of living units returns it while it lies down.
  ASSERT_EQ(arena->enemy_units.size(), 1u);
  EXPECT_TRUE(arena->enemy_units[0].refers_to(u));
  tick();
  EXPECT_TRUE(arena->get_opponents_of(static_cast<int>(Unit::Team::PLAYER)).empty());

  // Lying down for 60 ticks at 0 health, ignoring damage.
  for (int t = 2; t < 60; ++t) {
    // With the tick before the loop this makes 59 in all, the last on which the unit still lies
    // down. The next one, after the ignored hit, is the sixtieth and starts the rise.
    tick();
    ASSERT_EQ(UnitTestAccess::reanimate_phase(*u), 1) << t;
  }
  u->take_damage(50.0, hero);
  EXPECT_DOUBLE_EQ(u->hp, 0.0);
  // Numbers shown for the killing blow are dropped, so the single entry found after the next tick
  // must come from the start of the rise.
  shown.numbers.clear();
  tick();
  EXPECT_EQ(UnitTestAccess::reanimate_phase(*u), 2);
  ASSERT_EQ(shown.numbers.size(), 1u);
  // Healing is shown as a negative amount. The whole 100 appears at once as the rise begins,
  // although health itself then grows over 60 ticks.
  EXPECT_DOUBLE_EQ(shown.numbers[0].amount, -100.0);

  // Rising for 60 ticks, health growing linearly, still immune.
  for (int t = 1; t < 60; ++t) {
    tick();
    ASSERT_EQ(UnitTestAccess::reanimate_phase(*u), 2) << t;
    // The target of 100 is spread evenly over the rise, so tick 30 gives 50 and tick 59 about
    // 98.33.
    ASSERT_NEAR(u->hp, 100.0 * t / 60.0, 1e-6) << t;
  }
  u->take_damage(50.0, hero);
  EXPECT_NEAR(u->hp, 100.0 * 59.0 / 60.0, 1e-6);
  tick();
  EXPECT_EQ(UnitTestAccess::reanimate_phase(*u), 0);
  EXPECT_DOUBLE_EQ(u->hp, 100.0);
  EXPECT_EQ(u->collision_layer, layer);
  // The saved layer must be emptied again on standing up, otherwise the next switch-off would take
  // the old value for one still in use.
  EXPECT_EQ(UnitTestAccess::saved_collision_layer(*u), -1);

  // The chip is spent, so the same blow now goes straight to both announcements and the firing
  // count stays at 1.
  u->take_damage(500.0, hero);
  EXPECT_EQ(seen.killed, 1);
  EXPECT_EQ(seen.died, 1);
  EXPECT_EQ(seen.last_killer, hero);
  EXPECT_EQ(count_of(fired, Behavior::ON_DEATH_REANIMATE), 1);
  tick();
  EXPECT_FALSE(exists(u));
}

TEST_F(DeathTest, ReanimateReturnsItsParameterOfHealthClampedToFivePercentAndFull) {
  struct Case {
    double param;
    double expected;
  };
  // Out of 200 health, 0.01 would give 2 and is raised to 5 %, which is 10. 2.0 would give 400 and
  // is cut to 200, and 0.5 passes through as 100.
  for (Case c : {Case{0.01, 10.0}, Case{2.0, 200.0}, Case{0.5, 100.0}}) {
    Unit* u = still(Unit::Team::ENEMY, CENTER, {chip(Behavior::ON_DEATH_REANIMATE, c.param)},
                    [](Unit& x) { x.max_hp = 200.0; });
    u->take_damage(1000.0, nullptr);
    EXPECT_DOUBLE_EQ(UnitTestAccess::reanimate_target_hp(*u), c.expected) << c.param;
  }
}

TEST_F(DeathTest, DeathFiresItsChipsThenKilledThenDiedAndFreesABodyWithoutAnimation) {
  // The hero has 1000 health instead of 100 so that he outlives the blast and the drop in his
  // health can be measured when the death is announced.
  Unit* hero = still(Unit::Team::PLAYER, CENTER + eng::Vec2{60.0, 0.0}, {}, [](Unit& x) { x.max_hp = 1000.0; });
  Unit* u = still(Unit::Team::ENEMY, CENTER, {chip(Behavior::ON_DEATH_EXPLODE, 80.0), chip(Behavior::ON_DEATH_PLAGUE, 50.0)});
  std::vector<std::string> order;
  u->chip_fired.connect([&](ChipRef c) { order.push_back(behavior_name(c->behavior)); });
  u->killed.connect([&](Unit* by, Unit*) { order.push_back(by == hero ? "killed by hero" : "killed"); });
  u->died.connect([&](Unit*) {
    order.push_back("died");
    EXPECT_LT(hero->hp, 1000.0);  // the blast landed before the death was announced
  });
  u->take_damage(1000.0, hero);
  EXPECT_EQ(order, (std::vector<std::string>{"ON_DEATH_EXPLODE", "ON_DEATH_PLAGUE", "killed by hero", "died"}));
  // The body is only queued here and freed during the next tick, which is why its dying flag can
  // still be read.
  EXPECT_TRUE(u->is_queued_for_deletion());
  EXPECT_FALSE(UnitTestAccess::dying(*u));
  tick();
  EXPECT_FALSE(exists(u));
}

TEST_F(DeathTest, AKillerThatIsGoneIsNotCreditedAndAUnitWithoutArenaStillDies) {
  Unit* killer = still(Unit::Team::PLAYER, CENTER + eng::Vec2{200.0, 0.0});
  Unit* u = still(Unit::Team::ENEMY, CENTER);
  auto& seen = watch(u);
  u->take_damage(10.0, killer);
  killer->queue_free();
  tick();
  // The last blow has no attacker, so the earlier hit by the freed killer must not be credited.
  // The count of 1 matters too, since last_killer starts out null even if nothing was announced.
  u->take_damage(1000.0, nullptr);
  EXPECT_EQ(seen.killed, 1);
  EXPECT_EQ(seen.last_killer, nullptr);

  // Detached, without an arena: no death chips, but the announcements and the body go on.
  auto loner = UnitFactory::build(plain_def(), Unit::Team::ENEMY);
  // This unit never enters the tree and stays owned by the local pointer. No tick can free it, so
  // the test checks the deletion mark instead of its absence.
  loner->setup(nullptr, Unit::Team::ENEMY, {chip(Behavior::ON_DEATH_EXPLODE, 500.0)});
  auto& loner_seen = watch(loner.get());
  auto& loner_fired = record_fired(loner.get());
  loner->take_damage(1000.0, nullptr);
  EXPECT_TRUE(loner_fired.empty());
  EXPECT_EQ(loner_seen.killed, 1);
  EXPECT_EQ(loner_seen.died, 1);
  EXPECT_TRUE(loner->is_queued_for_deletion());
}

TEST_F(DeathTest, ABodyWithADeathAnimationLingersItsLengthAndThreeQuarters) {
  Unit* u = plain(Unit::Team::ENEMY, CENTER);
  const uint32_t layer = u->collision_layer;
  u->hp = 0.0;
  // Called directly with a chosen length, so the test needs no real death animation. 1.2 + 0.75
  // gives a timer of 1.95 s, or 117 ticks.
  UnitTestAccess::leave_body(*u, 1.2);
  EXPECT_TRUE(UnitTestAccess::dying(*u));
  EXPECT_DOUBLE_EQ(UnitTestAccess::dying_timer(*u), 1.95);
  EXPECT_EQ(u->collision_layer, 0u);
  // Guards the check before it: a layer of 0 proves nothing unless the unit had a non-zero one to
  // begin with.
  EXPECT_NE(layer, 0u);
  // The body must still be there after 115 ticks and gone after 118, a tick or two either side of
  // 117.
  tick(ticks_in(1.95) - 2);
  EXPECT_TRUE(exists(u));
  EXPECT_EQ(u->position, CENTER);
  tick(3);
  EXPECT_FALSE(exists(u));
}

// One row of the achievement table. `prepare` may be empty; otherwise it runs on the finished unit
// just before the killing blow. An empty `expected` means that no report may be made at all, not
// even an empty one.
struct AchievementCase {
  const char* name;
  std::string kind;
  std::function<void(Unit&, Arena&)> prepare;
  std::vector<std::string> expected;
};

TEST_F(DeathTest, EnemyDeathsEarnTheirAchievementsInOneBatch) {
  const AchievementCase cases[] = {
      {"witch doctor that never summoned", "prehistoric_witchdoctor", {}, {"doctors_orders"}},
      {"dark wizard that never summoned", "medieval_dark_wizard", {}, {"caster_down"}},
      {"dark wizard that summoned", "medieval_dark_wizard", [](Unit& u, Arena&) { UnitTestAccess::set_ever_summoned(u, true); }, {}},
      {"other summoner", "undead_wizard", {}, {}},
      {"priest that never healed", "undead_priest", {}, {"silence_the_choir"}},
      {"priest that healed", "undead_priest", [](Unit& u, Arena&) { UnitTestAccess::set_ever_healed_ally(u, true); }, {}},
      {"dark knight after rising", "undead_dark_knight", [](Unit& u, Arena&) { UnitTestAccess::set_reanimate_used(u, true); }, {"grave_robber"}},
      {"brood mother, nobody poisoned", "undead_giant_spider", {}, {"web_broken"}},
      {"brood mother, a hero poisoned", "undead_giant_spider",
       [](Unit&, Arena& a) { a.hero_poisoned_this_wave = true; }, {}},
      {"hexed brood mother, nobody poisoned", "undead_giant_spider",
       [](Unit& u, Arena&) { UnitTestAccess::set_hex_timer(u, 1.0); }, {"web_broken", "cursed"}},
      {"unmaker with four anchors broken", "ondrith_unmaker",
       [](Unit&, Arena& a) { a.anchors_broken_this_wave = 4; }, {"anchor_breaker"}},
      {"unmaker with two anchors broken", "ondrith_unmaker",
       [](Unit&, Arena& a) { a.anchors_broken_this_wave = 2; }, {"minimal_ondrith"}},
      {"unmaker with three anchors broken", "ondrith_unmaker",
       [](Unit&, Arena& a) { a.anchors_broken_this_wave = 3; }, {}},
  };
  for (const AchievementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share one arena, and some set its wave fields. The hexed brood mother expects
    // web_broken right after a case that marked a hero as poisoned, so this clean-up has to bring
    // those fields back as well. The recordings are emptied last, after the tick that frees the
    // old units.
    arena->clear_all();
    arena->clear_enemy_remnants();
    tick();
    achievements.clear();
    batches.clear();
    Unit* u = kind(c.kind, Unit::Team::ENEMY, CENTER, {}, false);
    ASSERT_TRUE(u);
    if (UnitTestAccess::reanimate_used(*u) == false && u->has_behavior(Behavior::ON_DEATH_REANIMATE))
      UnitTestAccess::set_reanimate_used(*u, true);  // straight to the final death
    // Runs after the reanimation flag has been handled, so a case has the last word on the unit's
    // state.
    if (c.prepare) c.prepare(*u, *arena);
    u->take_damage(1e9, nullptr);
    // The dark knight's reanimation is spent either way; its case sets the flag explicitly.
    EXPECT_EQ(achievements, c.expected);
    // Counts reports rather than ids: the hexed brood mother earns two achievements, but they must
    // arrive together in one report.
    EXPECT_EQ(batches.size(), c.expected.empty() ? 0u : 1u);
  }
  // The same kinds on the player's side earn nothing.
  achievements.clear();
  Unit* hero_priest = kind("undead_priest", Unit::Team::PLAYER, CENTER, {}, false);
  hero_priest->take_damage(1e9, nullptr);
  EXPECT_TRUE(achievements.empty());
}

TEST_F(DeathTest, SplitterLeavesTwoGenerationsOfHalvedCopiesOnOppositeSides) {
  // The catalogue's splitter, made a 400-health hero in squad slot 2.
  Unit* parent = kind("xeno_splitter", Unit::Team::PLAYER, CENTER, [](Unit& u) {
    u.max_hp = 400.0;
    u.attack_damage = 50.0;
    u.loadout_slot = 2;
  }, false);
  ASSERT_TRUE(parent);
  // Radius and sprite scale are copied while the parent is alive, since they are needed for
  // comparison after its death.
  const double radius = parent->body_radius;
  const double sprite_scale = parent->anim_sprite_scale;
  auto& fired = record_fired(parent);
  parent->take_damage(1e9, nullptr);
  EXPECT_EQ(count_of(fired, Behavior::ON_DEATH_SPLIT), 1);
  // Read where they were placed before they act (the parent's body is still there this frame).
  std::vector<Unit*> first = registered(Unit::Team::PLAYER);
  ASSERT_EQ(first.size(), 2u);
  // Copies stand on a circle of this radius around the parent. Two of them fall at 0 and 180
  // degrees, hence the same y and an x of plus or minus the gap.
  const double gap = radius + 14.0;
  EXPECT_NEAR(first[0]->position.x, CENTER.x + gap, 1e-9);
  EXPECT_NEAR(first[0]->position.y, CENTER.y, 1e-9);
  EXPECT_NEAR(first[1]->position.x, CENTER.x - gap, 1e-9);
  EXPECT_NEAR(first[1]->position.y, CENTER.y, 1e-9);
  for (Unit* c : first) {
    EXPECT_EQ(c->def_id, "xeno_splitter");
    EXPECT_DOUBLE_EQ(c->max_hp, 200.0);
    EXPECT_DOUBLE_EQ(c->hp, 200.0);
    // Damage falls to 60 % per generation while health halves: 50 becomes 30 and then 18, against
    // 400, 200 and 100 health. Radius and sprite scale shrink to 75 %.
    EXPECT_DOUBLE_EQ(c->attack_damage, 30.0);
    EXPECT_DOUBLE_EQ(c->body_radius, 0.75 * radius);
    EXPECT_DOUBLE_EQ(c->anim_sprite_scale, 0.75 * sprite_scale);
    EXPECT_EQ(UnitTestAccess::split_depth(*c), 1);
    EXPECT_TRUE(c->is_summoned());
    EXPECT_EQ(c->summoner_slot(), 2);
    // A copy holds no squad slot of its own, so -1 here. The hero's slot 2 survives only through
    // summoner_slot, which the next generation must pass on.
    EXPECT_EQ(c->loadout_slot, -1);
    EXPECT_EQ(c->player_chip_count(), 0);
    EXPECT_TRUE(c->has_behavior(Behavior::ON_DEATH_SPLIT));
  }
  EXPECT_TRUE(achievements.empty());

  // The second generation: 100 health, depth 2, the achievement, and no further split.
  first[0]->take_damage(1e9, nullptr);
  tick();
  // The first split reported nothing. This one death reports the id twice, in step with the two
  // depth-2 copies it leaves.
  EXPECT_EQ(achievements, (std::vector<std::string>{"thats_not_supposed_to_happen", "thats_not_supposed_to_happen"}));
  std::vector<Unit*> now = units_of(Unit::Team::PLAYER);
  // Three remain: the untouched first copy and the two new ones. The parent and the copy just
  // killed are gone after the tick.
  ASSERT_EQ(now.size(), 3u);
  std::vector<Unit*> second;
  for (Unit* c : now)
    if (UnitTestAccess::split_depth(*c) == 2) second.push_back(c);
  ASSERT_EQ(second.size(), 2u);
  for (Unit* c : second) {
    EXPECT_DOUBLE_EQ(c->max_hp, 100.0);
    EXPECT_DOUBLE_EQ(c->attack_damage, 18.0);
    EXPECT_EQ(c->summoner_slot(), 2);  // still the hero's, through its slotless first copy
  }
  auto& last_fired = record_fired(second[0]);
  second[0]->take_damage(1e9, nullptr);
  tick();
  EXPECT_EQ(count_of(last_fired, Behavior::ON_DEATH_SPLIT), 0);
  // A depth-2 copy still dies normally but adds nobody, so the count falls from three to two: its
  // sibling and the remaining first copy.
  EXPECT_EQ(units_of(Unit::Team::PLAYER).size(), 2u);
}

TEST_F(DeathTest, SplitOfAnUnknownKindLeavesNothingAndAWholePartOfItsParameterOtherwise) {
  // The plain test kind is not in the catalogue, so there is nothing to build copies from. The
  // chip then does not even count as fired, while the death itself goes through.
  Unit* stranger = still(Unit::Team::ENEMY, CENTER, {chip(Behavior::ON_DEATH_SPLIT, 2.0)});
  auto& fired = record_fired(stranger);
  auto& seen = watch(stranger);
  stranger->take_damage(1e9, nullptr);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(seen.died, 1);
  tick();
  EXPECT_TRUE(units_of(Unit::Team::ENEMY).empty());

  Unit* three = kind("xeno_splitter", Unit::Team::ENEMY, CENTER, [](Unit& u) {
    // Swapped in before set-up, so the unit is set up with this chip. The fraction is cut off, not
    // rounded: 3.9 leaves three copies.
    u.signature_chips = {chip(Behavior::ON_DEATH_SPLIT, 3.9)};
  }, false);
  const double gap = three->body_radius + 14.0;
  three->take_damage(1e9, nullptr);
  std::vector<Unit*> copies = registered(Unit::Team::ENEMY);
  ASSERT_EQ(copies.size(), 3u);
  for (size_t i = 0; i < copies.size(); ++i) {
    // Three copies are spread evenly at 0, 120 and 240 degrees, starting to the right of the
    // parent, in the order they were registered.
    const eng::Vec2 expect = CENTER + eng::Vec2::from_angle(eng::TAU * static_cast<double>(i) / 3.0) * gap;
    EXPECT_NEAR(copies[i]->position.x, expect.x, 1e-9);
    EXPECT_NEAR(copies[i]->position.y, expect.y, 1e-9);
  }
}

}  // namespace
