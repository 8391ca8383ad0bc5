// Target choice per targeting chip, the decision schedule, separation and the arena clamp.
#include <cmath>
#include <limits>

#include "combat/combat_fixture.h"
#include "devsupport/unit_test_access.h"

using TargetingTest = CombatTest;

namespace {

// Opponents at growing distance to the right of CENTER, each standing out in one way.
struct Field {
  Unit* near = nullptr;      // nearest, 80 of 100
  Unit* ranged = nullptr;    // tagged ranged, 90 of 100
  Unit* summoner = nullptr;  // tagged summoner, 400 of 500 (biggest)
  Unit* healer = nullptr;    // healer tagged support, 20 of 100 (weakest)
  Unit* anchor = nullptr;    // tagged rift_anchor, full
};

}  // namespace

// Both tests that use this fixture ask for a target through UnitTestAccess::pick_target()
// directly, so no movement or attack gets between the setup and the choice.
class TargetChoiceTest : public CombatTest {
 protected:
  Field make_field() {
    // Position, maximum health, tags and the healer flag go in while the unit is being made;
    // current health is written afterwards, so it stands whatever health the spawn gave.
    auto opp = [&](double dx, double max_hp, double hp, std::vector<std::string> tags, bool healer) {
      Unit* u = still(Unit::Team::ENEMY, CENTER + eng::Vec2{dx, 0}, {}, [&](Unit& x) {
        x.max_hp = max_hp;
        x.tags = tags;
        x.is_healer = healer;
      });
      u->hp = hp;
      return u;
    };
    Field f;
    f.near = opp(100, 100, 80, {"melee"}, false);
    f.ranged = opp(200, 100, 90, {"ranged"}, false);
    f.summoner = opp(300, 500, 400, {"summoner"}, false);
    // At 400 the healer has to stay beyond the picker's effective range. A player unit prefers an
    // enemy healer in range over its chips, so a closer healer would win the rows that expect
    // near.
    f.healer = opp(400, 100, 20, {"support"}, true);
    f.anchor = opp(500, 100, 100, {"rift_anchor"}, false);
    return f;
  }
};

TEST_F(TargetChoiceTest, EachTargetingChipPicksItsKind) {
  struct Case {
    const char* name;
    std::vector<Behavior> chips;
    // A pointer to member lets the table name an opponent before the field exists; f.*(c.expected)
    // turns it into the real unit later.
    Unit* Field::*expected;
    bool chip_set;  // targeting_chip() is the first chip of the deciding rule
    // Compared only when chip_set is true. In the other rows it has no effect, because those
    // expect targeting_chip() to be null.
    Behavior deciding;
  };
  const Case cases[] = {
      {"no chip", {}, &Field::near, false, Behavior::CLOSEST_ENEMY},
      {"closest", {Behavior::CLOSEST_ENEMY}, &Field::near, true, Behavior::CLOSEST_ENEMY},
      {"lowest hp", {Behavior::LOWEST_HP_ENEMY}, &Field::healer, true, Behavior::LOWEST_HP_ENEMY},
      {"highest hp", {Behavior::HIGHEST_HP_ENEMY}, &Field::summoner, true, Behavior::HIGHEST_HP_ENEMY},
      {"skirmisher", {Behavior::SKIRMISHER}, &Field::ranged, true, Behavior::SKIRMISHER},
      {"summoner", {Behavior::TARGET_SUMMONER}, &Field::summoner, true, Behavior::TARGET_SUMMONER},
      {"support", {Behavior::TARGET_SUPPORT}, &Field::healer, true, Behavior::TARGET_SUPPORT},
      {"rift anchor", {Behavior::TARGET_RIFT_ANCHOR}, &Field::anchor, true, Behavior::TARGET_RIFT_ANCHOR},
      // The rule order decides, not the chip order.
      {"skirmisher + lowest", {Behavior::SKIRMISHER, Behavior::LOWEST_HP_ENEMY}, &Field::healer, true,
       Behavior::LOWEST_HP_ENEMY},
      {"support + skirmisher", {Behavior::TARGET_SUPPORT, Behavior::SKIRMISHER}, &Field::ranged, true,
       Behavior::SKIRMISHER},
      {"inert second closest", {Behavior::SECOND_CLOSEST}, &Field::near, false, Behavior::CLOSEST_ENEMY},
  };
  // The opponents are built once and shared by the rows, so a row must not change their health or
  // position.
  Field f = make_field();
  for (const Case& c : cases) {
    std::vector<ChipRef> chips;
    for (Behavior b : c.chips) chips.push_back(chip(b));
    Unit* u = still(Unit::Team::PLAYER, CENTER, chips);
    Unit* t = UnitTestAccess::pick_target(*u);
    EXPECT_EQ(t, f.*(c.expected)) << c.name;
    if (c.chip_set) {
      ASSERT_NE(u->targeting_chip(), nullptr) << c.name;
      EXPECT_EQ(u->targeting_chip()->behavior, c.deciding) << c.name;
    } else {
      EXPECT_EQ(u->targeting_chip(), nullptr) << c.name;
    }
    // Each row gets its own picker, which is queued for removal here while the field stays for the
    // next row.
    u->queue_free();
  }
}

// Neither opponent carries a tag, so the first two chips find nobody and the third decides by
// distance, 50 against 90. The reported chip is therefore the one that decided, not the first one
// in the list.
TEST_F(TargetChoiceTest, TagRulesFallThroughWhenNobodyQualifies) {
  Unit* near = still(Unit::Team::ENEMY, CENTER + eng::Vec2{50, 0});
  still(Unit::Team::ENEMY, CENTER + eng::Vec2{90, 0});
  Unit* u = still(Unit::Team::PLAYER, CENTER,
                  {chip(Behavior::SKIRMISHER), chip(Behavior::TARGET_SUMMONER), chip(Behavior::CLOSEST_ENEMY)});
  EXPECT_EQ(UnitTestAccess::pick_target(*u), near);
  ASSERT_NE(u->targeting_chip(), nullptr);
  EXPECT_EQ(u->targeting_chip()->behavior, Behavior::CLOSEST_ENEMY);
}

TEST_F(TargetingTest, NoOpponentsNoTargetAndChipCleared) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::LOWEST_HP_ENEMY)});
  // Plants a chip by hand first. Without it a null chip after the pick could simply mean that none
  // had ever been set, and the clearing would go untested.
  UnitTestAccess::set_targeting_chip(*u, u->chips[0]);
  EXPECT_EQ(UnitTestAccess::pick_target(*u), nullptr);
  EXPECT_EQ(u->targeting_chip(), nullptr);
}

TEST_F(TargetingTest, TankBusterIgnoresSummonedWhileOthersLive) {
  // The summoned units are both nearer and bigger (900 and 300 against 200) than the others, so
  // the summoned flag is what keeps them from being chosen.
  Unit* big_summon = still(Unit::Team::ENEMY, CENTER + eng::Vec2{60, 0}, {}, [](Unit& x) {
    x.max_hp = 900;
    UnitTestAccess::set_is_summoned(x, true);
  });
  Unit* small_summon = still(Unit::Team::ENEMY, CENTER + eng::Vec2{70, 0}, {}, [](Unit& x) {
    x.max_hp = 300;
    UnitTestAccess::set_is_summoned(x, true);
  });
  Unit* tie_low = still(Unit::Team::ENEMY, CENTER + eng::Vec2{80, 0}, {}, [](Unit& x) { x.max_hp = 200; });
  Unit* tie_high = still(Unit::Team::ENEMY, CENTER + eng::Vec2{90, 0}, {}, [](Unit& x) { x.max_hp = 200; });
  // Both ordinary enemies have a maximum of 200, which leaves current health as the tie-break. The
  // wounded one is also the nearer and the first spawned, so neither distance nor list order could
  // produce tie_high by accident.
  tie_low->hp = 150;
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::HIGHEST_HP_ENEMY)});
  EXPECT_EQ(UnitTestAccess::pick_target(*u), tie_high);  // equal max: the higher current health

  tie_low->hp = 0;
  tie_high->hp = 0;
  tick();  // the living lists are rebuilt per tick
  // With the two ordinary enemies dead, summoned units become valid targets again and the usual
  // rule applies among them: 900 beats 300.
  EXPECT_EQ(UnitTestAccess::pick_target(*u), big_summon);
  (void)small_summon;
}

TEST_F(TargetingTest, SquadPrefersAnEnemyHealerInRangeEnemiesDoNot) {
  // Player side: an enemy healer within effective range beats a nearer brawler.
  Unit* brawler = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0});
  // The healer is 90 away and the brawler 30, on opposite sides. A range of 100 covers the healer;
  // the 80 set further down does not, and the choice falls back to the chip.
  Unit* healer = still(Unit::Team::ENEMY, CENTER + eng::Vec2{-90, 0}, {}, [](Unit& x) { x.is_healer = true; });
  Unit* hero = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::CLOSEST_ENEMY)},
                     [](Unit& x) { x.attack_range = 100; });
  EXPECT_EQ(UnitTestAccess::pick_target(*hero), healer);
  // The healer preference is not a chip rule, so a pick made by it leaves no targeting chip, even
  // though the unit carries one.
  EXPECT_EQ(hero->targeting_chip(), nullptr);
  hero->attack_range = 80;  // now out of effective range (reach would still cover it)
  EXPECT_EQ(UnitTestAccess::pick_target(*hero), brawler);

  // Enemy side, same layout mirrored: always the nearest.
  Unit* p_brawler = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 230});
  // Measured from the enemy at y 200, this healer is 90 away and the brawler at y 230 is 30 away,
  // the same distances as in the player half. The different result thus comes from the team.
  still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 110}, {}, [](Unit& x) { x.is_healer = true; });
  Unit* enemy = still(Unit::Team::ENEMY, CENTER + eng::Vec2{0, 200}, {}, [](Unit& x) { x.attack_range = 100; });
  EXPECT_EQ(UnitTestAccess::pick_target(*enemy), p_brawler);
}

TEST_F(TargetingTest, TauntOverridesChipsButNotHealers) {
  Unit* near = still(Unit::Team::ENEMY, CENTER + eng::Vec2{40, 0});
  // The taunter is the farther one and no weaker than near, so neither distance nor the lowest
  // health chip would pick it.
  Unit* taunter = still(Unit::Team::ENEMY, CENTER + eng::Vec2{300, 0});
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::LOWEST_HP_ENEMY)});
  UnitTestAccess::set_taunt_src(*u, eng::Handle<Unit>(taunter));
  UnitTestAccess::set_taunt_timer(*u, 1.0);
  EXPECT_EQ(UnitTestAccess::pick_target(*u), taunter);
  EXPECT_EQ(u->targeting_chip(), nullptr);
  // The taunt source stays set here. An expired timer alone is enough to release the unit and hand
  // the choice back to its chip.
  UnitTestAccess::set_taunt_timer(*u, 0.0);
  EXPECT_EQ(UnitTestAccess::pick_target(*u), near);  // lowest: both full, first in list order

  // A dead taunter no longer binds.
  UnitTestAccess::set_taunt_timer(*u, 1.0);
  // The timer has just been set to 1.0 and the tick uses up about 1/60 s of it, so the release
  // that follows comes from the death and not from time running out.
  taunter->hp = 0;
  tick();
  EXPECT_EQ(UnitTestAccess::pick_target(*u), near);
}

TEST_F(TargetingTest, HealerTargetsTheMostWoundedAllyOrNothing) {
  // An opponent close by makes the null result below meaningful: a healer does not turn to enemies
  // when no ally needs it.
  still(Unit::Team::ENEMY, CENTER + eng::Vec2{40, 0});
  Unit* healer = still(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) { x.is_healer = true; });
  Unit* a = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 100}, {}, [](Unit& x) { x.max_hp = 200; });
  Unit* b = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 200});
  EXPECT_EQ(UnitTestAccess::pick_target(*healer), nullptr);  // nobody wounded: stands still
  // Wounds are ranked by share of health, not by points. Unit a has 120 of 200 and b has 70 of
  // 100, so a comes first at 60% although it has more points left.
  a->hp = 120;  // 60%
  b->hp = 70;   // 70%
  healer->hp = 10;  // the healer never heals itself
  EXPECT_EQ(UnitTestAccess::pick_target(*healer), a);
  // The list behind the pick is ordered from most to least wounded. It holds two entries, not
  // three: the healer is left out despite having the fewest points.
  auto wounded = UnitTestAccess::list_allies_wounded(*healer);
  ASSERT_EQ(wounded.size(), 2u);
  EXPECT_EQ(wounded[0], a);
  EXPECT_EQ(wounded[1], b);
}

TEST_F(TargetingTest, RandomTargetIsHeldUntilItsTimeRunsOutOrItFalls) {
  std::vector<Unit*> enemies;
  for (int i = 0; i < 6; ++i)
    enemies.push_back(still(Unit::Team::ENEMY, CENTER + eng::Vec2{400.0 + 40 * i, 300}));
  // Uses spawn() and real ticks because the hold timer is under test. With speed 0 the unit cannot
  // walk towards its target and change the distances.
  Unit* u = spawn(Unit::Team::PLAYER, CENTER, {chip(Behavior::TARGET_RANDOM)}, [](Unit& x) { x.speed = 0; });
  tick(2);
  Unit* first = UnitTestAccess::target(*u).get();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(u->targeting_chip()->behavior, Behavior::TARGET_RANDOM);
  // Eighty ticks contain about twenty scheduled choices. If each one drew afresh among six
  // enemies, staying on the same unit throughout would be practically impossible.
  for (int i = 0; i < 80; ++i) {  // about 1.33 s, re-chosen every 4th tick
    tick();
    ASSERT_EQ(UnitTestAccess::target(*u).get(), first) << "tick " << i;
  }
  first->hp = 0;
  tick();
  Unit* second = UnitTestAccess::target(*u).get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The death ends the old hold early, and the new target starts a hold of its own instead of
  // inheriting what was left of the old one.
  EXPECT_GT(UnitTestAccess::random_target_timer(*u), 1.4);
}

TEST_F(TargetingTest, LostTargetIsReplacedAtOnceOthersOnlyOnSchedule) {
  Unit* far = still(Unit::Team::ENEMY, CENTER + eng::Vec2{400, 0});
  Unit* u = still(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) { x.speed = 0; });
  // The target is set by hand before the nearer enemy exists, so the unit starts with a living
  // target that a new choice would replace.
  UnitTestAccess::set_target(*u, eng::Handle<Unit>(far));
  Unit* nearer = still(Unit::Team::ENEMY, CENTER + eng::Vec2{200, 0});
  tick();  // new units join the living lists

  put_off_schedule(u);
  // A delta of 0.0 runs the decision without letting time pass, so the schedule is the one thing
  // that differs between the two calls.
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_EQ(UnitTestAccess::target(*u).get(), far);  // kept between scheduled frames
  put_on_schedule(u);
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_EQ(UnitTestAccess::target(*u).get(), nearer);

  // Killing the current target and ticking takes it off the living list. Off schedule a living
  // target would be kept, so the switch back to far shows that a lost target bypasses the
  // schedule.
  nearer->hp = 0;
  tick();
  put_off_schedule(u);
  UnitTestAccess::evaluate_chips(*u, 0.0);
  EXPECT_EQ(UnitTestAccess::target(*u).get(), far);  // lost target: re-chosen off schedule
}

TEST_F(TargetingTest, NeighbouringInstanceNumbersReChooseOnDifferentFrames) {
  Unit* a = still(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) { x.speed = 0; });
  Unit* b = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 300}, {}, [](Unit& x) { x.speed = 0; });
  // The schedule is offset by instance number, so the final check needs consecutive numbers.
  // Creating another unit between a and b would break this precondition, which is why the enemy
  // comes after both.
  ASSERT_EQ(b->instance_number(), a->instance_number() + 1);
  Unit* e = still(Unit::Team::ENEMY, CENTER + eng::Vec2{600, 150});
  tick();
  // Both units need a living target from the start. Without one the lost-target rule would choose
  // at once, off schedule, and add a false frame to the lists.
  UnitTestAccess::set_target(*a, eng::Handle<Unit>(e));
  UnitTestAccess::set_target(*b, eng::Handle<Unit>(e));
  auto scheduled_frames = [&](Unit* u) {
    std::vector<uint64_t> frames;
    for (int i = 0; i < 8; ++i) {
      // The chip serves as a marker. Neither unit carries chips, so a pick resets it to null,
      // while a frame without a pick leaves it in place; that reveals which frames made a choice.
      UnitTestAccess::set_targeting_chip(*u, chip(Behavior::SECOND_CLOSEST));  // cleared only by a pick
      uint64_t f = tree.get_physics_frames();
      UnitTestAccess::evaluate_chips(*u, 0.0);
      if (!u->targeting_chip()) frames.push_back(f);
      tick();
    }
    return frames;
  };
  auto fa = scheduled_frames(a);
  ASSERT_EQ(fa.size(), 2u);
  // Eight consecutive frames hold exactly two choices, four frames apart.
  EXPECT_EQ(fa[1] - fa[0], 4u);
  auto fb = scheduled_frames(b);
  ASSERT_EQ(fb.size(), 2u);
  // The frames of b are collected after those of a, so only their places in the four-frame cycle
  // can be compared. If a chooses on frames with remainder 3, b must choose on remainder 2, as (2
  // + 1) % 4 is 3.
  EXPECT_EQ((fb[0] + 1) % 4, fa[0] % 4);  // one frame earlier in the cycle
}

TEST_F(TargetingTest, SeparationPushMatchesTheFormula) {
  struct Case {
    Unit::Team team;
    double gap;
    double expected;  // push magnitude before speed and weight
  };
  // The push is (1 - gap / R) squared, with R 96 for players and 160 for enemies. A gap of 48
  // gives (1 - 0.5)^2 = 0.25 for players and (1 - 0.3)^2 = 0.49 for enemies.
  const Case cases[] = {
      {Unit::Team::PLAYER, 48, 0.25},
      {Unit::Team::PLAYER, 96, 0.0},  // at R exactly: ignored
      {Unit::Team::ENEMY, 48, 0.49},
      {Unit::Team::ENEMY, 159, (1 - 159.0 / 160) * (1 - 159.0 / 160)},
      {Unit::Team::ENEMY, 160, 0.0},
  };
  double y = 150;
  for (const Case& c : cases) {
    Unit* a = still(c.team, {800, y});
    Unit* b = still(c.team, {800 + c.gap, y});
    tick();
    eng::Vec2 push = UnitTestAccess::separation_offset(*a);
    // Unit a stands on the left, so it is pushed towards negative x and b by the same amount
    // towards positive x.
    EXPECT_NEAR(push.x, -c.expected, 1e-9) << c.gap;
    EXPECT_NEAR(push.y, 0.0, 1e-9);
    EXPECT_NEAR(UnitTestAccess::separation_offset(*b).x, c.expected, 1e-9);
    // Rows are 150 apart, which is less than the enemy radius of 160. The finished pair has to die
    // so that the next tick drops it from the living lists; otherwise it would push the following
    // pair.
    a->hp = 0;
    b->hp = 0;
    y += 150;
  }
}

TEST_F(TargetingTest, SeparationBecomesVelocityOnScheduleAndIsCached) {
  auto stand = [](Unit& x) {
    x.attack_range = 200;  // target within 85 % of reach: no approach
    // The huge cooldown keeps attacks out of the test, so the velocity read below holds nothing
    // but separation.
    UnitTestAccess::set_cooldown(x, 1e9);
  };
  Unit* a = still(Unit::Team::PLAYER, {776, 500}, {}, stand);
  Unit* b = still(Unit::Team::PLAYER, {824, 500}, {}, stand);
  still(Unit::Team::ENEMY, {800, 400});
  tick();
  for (Unit* u : {a, b}) {
    put_on_schedule(u);
    UnitTestAccess::evaluate_chips(*u, 0.0);
  }
  // The gap is 48, so the push is 0.25, and speed and weight together scale it by 168: 0.25 * 168
  // = 42.
  EXPECT_NEAR(a->velocity.x, -42.0, 1e-9);
  EXPECT_NEAR(b->velocity.x, 42.0, 1e-9);
  // Off schedule the cached push is reused even after the allies moved.
  b->position = {900, 500};
  put_off_schedule(a);
  // Unit b now stands 124 away, outside the player radius of 96. A fresh calculation would give 0,
  // so the unchanged -42 can only be the cached push.
  UnitTestAccess::evaluate_chips(*a, 0.0);
  EXPECT_NEAR(a->velocity.x, -42.0, 1e-9);

  Unit* e1 = still(Unit::Team::ENEMY, {800, 800}, {}, [](Unit& x) { UnitTestAccess::set_cooldown(x, 1e9); x.attack_range = 400; });
  Unit* e2 = still(Unit::Team::ENEMY, {848, 800}, {}, [](Unit& x) { UnitTestAccess::set_cooldown(x, 1e9); x.attack_range = 400; });
  tick();
  put_on_schedule(e1);
  UnitTestAccess::evaluate_chips(*e1, 0.0);
  // The enemy pair has the same gap of 48 but the wider radius, so the push is 0.49; scaled by 360
  // this gives 176.4.
  EXPECT_NEAR(e1->velocity.x, -176.4, 1e-9);
  (void)e2;
}

TEST_F(TargetingTest, CoincidentAlliesArePushedOneWayAndOnlyWithATarget) {
  Unit* a = still(Unit::Team::PLAYER, {700, 500}, {}, [](Unit& x) { UnitTestAccess::set_cooldown(x, 1e9); x.attack_range = 900; });
  Unit* b = still(Unit::Team::PLAYER, {700, 500}, {}, [](Unit& x) { UnitTestAccess::set_cooldown(x, 1e9); x.attack_range = 900; });
  tick();
  // No opponent: no target, no push.
  put_on_schedule(a);
  UnitTestAccess::evaluate_chips(*a, 0.0);
  EXPECT_EQ(a->velocity, eng::Vec2{});

  // Called directly, the calculation does return a push for the same two units, so the zero
  // velocity above came from the missing target. At distance 0 the formula gives its maximum, (1 -
  // 0)^2 = 1.
  eng::Vec2 pa = UnitTestAccess::separation_offset(*a);
  eng::Vec2 pb = UnitTestAccess::separation_offset(*b);
  EXPECT_NEAR(pa.length(), 1.0, 1e-12);
  EXPECT_NEAR(pa.x, pb.x, 1e-12);
  EXPECT_NEAR(pa.y, pb.y, 1e-12);
  // Two units on one point have no direction between them, so the angle in degrees comes from
  // their instance numbers. XOR gives the same value from either side, which is why both pushes
  // agree: 6 and 7 give 1 degree for both.
  double deg = static_cast<double>((a->instance_number() ^ b->instance_number()) % 360);
  // The remainder brings the angle into the half-turn range around zero that angle() reports; 270
  // degrees, for example, becomes -90.
  EXPECT_NEAR(pa.angle(), std::remainder(deg * eng::PI / 180.0, eng::TAU), 1e-9);
}

TEST_F(TargetingTest, ClampKeepsUnitsInTheirRectangle) {
  auto ondrith = std::make_shared<ArenaTheme>();
  ondrith->theme_id = "ondrith";
  arena->apply_theme(ondrith);  // the chase rectangle differs from the safe one here
  Unit* u = still(Unit::Team::PLAYER, {-400, 500});
  UnitTestAccess::clamp_to_arena(*u);
  EXPECT_DOUBLE_EQ(u->position.x, -276 + 18.0);  // safe rectangle + radius + 2

  Unit* anchor = still(Unit::Team::ENEMY, {-560, 40}, {}, [](Unit& x) { x.tags = {"rift_anchor"}; });
  UnitTestAccess::clamp_to_arena(*anchor);
  EXPECT_EQ(anchor->position, (eng::Vec2{-560, 40}));  // never clamped
  // With the rift anchor as its target the unit is held to the wider chase rectangle, whose left
  // edge is -576 instead of -276. It stops at -558, where the safe rectangle would have pulled it
  // back to -258.
  u->position = {-600, 500};
  UnitTestAccess::set_target(*u, eng::Handle<Unit>(anchor));
  UnitTestAccess::clamp_to_arena(*u);
  EXPECT_DOUBLE_EQ(u->position.x, -576 + 18.0);
  // Each clamp stores its result as the last valid position, which is what a later repair of a
  // broken position goes back to.
  EXPECT_EQ(UnitTestAccess::last_valid_pos(*u), u->position);
}

TEST_F(TargetingTest, NotANumberPositionIsRepaired) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // This unit has never been clamped and so has no valid position to return to. The repair then
  // uses the arena centre and also drops the velocity.
  Unit* fresh = still(Unit::Team::PLAYER, {nan, 500});
  fresh->velocity = {50, 50};
  UnitTestAccess::clamp_to_arena(*fresh);
  EXPECT_EQ(fresh->position, Arena::ARENA_CENTER);
  EXPECT_EQ(fresh->velocity, eng::Vec2{});

  Unit* u = still(Unit::Team::PLAYER, {700, 600});
  // This first clamp changes nothing visible but records (700, 600). Without it the repair below
  // would end at the arena centre.
  UnitTestAccess::clamp_to_arena(*u);
  // One bad coordinate is enough to trigger the repair. Comparisons with NaN are false, so plain
  // limit checks would let it through.
  u->position = {700, nan};
  UnitTestAccess::clamp_to_arena(*u);
  EXPECT_EQ(u->position, (eng::Vec2{700, 600}));
}

TEST_F(TargetingTest, UnitWithoutArenaFindsNothingAndClampsToTheFloor) {
  auto u = std::make_unique<Unit>();
  // With a null arena there are no living lists and no theme rectangle, so the queries must come
  // back empty and the clamp must use the plain floor.
  u->setup(nullptr, Unit::Team::PLAYER, {});
  EXPECT_TRUE(UnitTestAccess::list_opponents(*u).empty());
  EXPECT_EQ(UnitTestAccess::pick_target(*u), nullptr);
  u->position = {5000, -20};
  UnitTestAccess::clamp_to_arena(*u);
  // The margin is again 18 on each side: x 5000 comes back to 1920 - 18 = 1902 and y -20 rises to
  // 18.
  EXPECT_EQ(u->position, (eng::Vec2{1920 - 18.0, 18.0}));
  // A body wider than the floor is centred rather than clamped into an empty range.
  u->body_radius = 1000;
  // With a radius of 1000 the margin is 1002, so the left limit of 1002 would lie beyond the right
  // limit of 1920 - 1002 = 918. std::clamp is undefined for such crossed limits, so this case
  // needs its own branch.
  UnitTestAccess::clamp_to_arena(*u);
  EXPECT_EQ(u->position, Arena::ARENA_CENTER);
}
