// Beam pierce, chain, freeze, knockback and harvest: who is reached, with how much, how far
// units are moved and when each chip is announced.
#include "effects/effects_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

// Sets up an attacker among targets, triggers one effect directly through UnitTestAccess or
// through a real attack, and reads the outcome from lost health, timers and knockback velocity.
// The recorder from record_fired is attached before the effect, so announcements can be counted as
// well as results. Tests that loop over several cases empty the arena first, because leftover
// units would be valid targets for the next case.
class HitEffectsTest : public EffectsTest {
 protected:
  // Large enough that no hit in these tests kills a dummy, so the whole damage shows up as lost
  // health.
  static constexpr double TOUGH = 10000.0;
  Unit* dummy(Unit::Team team, eng::Vec2 pos) {
    return still(team, pos, {}, [](Unit& u) { u.max_hp = TOUGH; });
  }
  // Only meaningful for units whose max_hp is TOUGH and that started at full health; for others
  // the difference is not damage.
  static double lost(const Unit* u) { return TOUGH - u->hp; }
};

// The two vectors run in parallel: expected_loss[i] belongs to others[i], so they must have the
// same length.
struct ChainCase {
  const char* name;
  int jumps;
  std::vector<eng::Vec2> others;  // offsets from the primary victim
  std::vector<double> expected_loss;  // per other, of a primary hit of 100
};

TEST_F(HitEffectsTest, ChainJumpsToTheNearestUnhitFoeWithinReachAndFallsOffPerHop) {
  // Each hop deals 0.6 of the one before: 100 gives 60, 36, 21.6, 12.96 and 7.776. Reach is 140 px
  // measured from the unit hit last, not from the primary, which is why a foe at 300 can be
  // reached over 100 and 200, while one at 400 is out of reach from 100. Jumps are capped at five
  // whatever the chip asks.
  const ChainCase cases[] = {
      {"two hops", 2, {{100, 0}, {200, 0}, {300, 0}}, {60.0, 36.0, 0.0}},
      {"only one in reach", 2, {{100, 0}, {400, 0}}, {60.0, 0.0}},
      {"nobody in reach", 3, {{141, 0}}, {0.0}},
      {"never back to a hit one", 5, {{100, 0}}, {60.0}},
      {"reach is inclusive", 1, {{140, 0}}, {60.0}},
      {"nearest first", 1, {{0, 120}, {90, 0}}, {0.0, 60.0}},
      {"seven asked, five given", 7,
       {{100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}},
       {60.0, 36.0, 21.6, 12.96, 7.776, 0.0}},
      {"zero jumps", 0, {{50, 0}}, {0.0}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the foes of the previous row would stand within reach and change the hops.
    arena->clear_all();
    tick();
    const eng::Vec2 origin{400.0, 300.0};
    Unit* attacker = still(Unit::Team::PLAYER, origin - eng::Vec2{0.0, 60.0}, {chip(Behavior::ON_HIT_CHAIN, c.jumps)});
    Unit* primary = dummy(Unit::Team::ENEMY, origin);
    std::vector<Unit*> others;
    for (eng::Vec2 off : c.others) others.push_back(dummy(Unit::Team::ENEMY, origin + off));
    auto& fired = record_fired(attacker);
    UnitTestAccess::fire_chain(*attacker, primary, 100.0, c.jumps);
    bool any = false;
    for (size_t i = 0; i < others.size(); ++i) {
      EXPECT_NEAR(lost(others[i]), c.expected_loss[i], 1e-9) << "other " << i;
      any = any || c.expected_loss[i] > 0.0;
    }
    EXPECT_DOUBLE_EQ(lost(primary), 0.0);  // the primary's own hit is the attack's
    // A chain is announced once however many hops it makes, and not at all when it finds nobody.
    EXPECT_EQ(count_of(fired, Behavior::ON_HIT_CHAIN), any ? 1 : 0);
  }
}

TEST_F(HitEffectsTest, ChainStrikeFromTheAttackUsesTheWholePartOfItsLevelledParameter) {
  // The levelled value is 2 + 3 * 1 = 5 jumps, so of the six foes in line the last must stay
  // unhurt.
  ChipRef chain = chip(Behavior::ON_HIT_CHAIN, 2.0);
  chain->param_step = 1.0;
  chain->level = 3;  // 5.0
  Unit* attacker = still(Unit::Team::PLAYER, {400.0, 240.0}, {chain});
  Unit* primary = dummy(Unit::Team::ENEMY, {400.0, 270.0});
  std::vector<Unit*> line;
  for (int i = 1; i <= 6; ++i) line.push_back(dummy(Unit::Team::ENEMY, {400.0 + 100.0 * i, 270.0}));
  UnitTestAccess::perform_attack(*attacker, primary);
  EXPECT_DOUBLE_EQ(lost(primary), 10.0);
  // The fifth hop carries 10 * 0.6^5 = 0.7776.
  EXPECT_NEAR(lost(line[4]), 10.0 * std::pow(0.6, 5), 1e-9);
  EXPECT_DOUBLE_EQ(lost(line[5]), 0.0);
}

TEST_F(HitEffectsTest, BeamPierceReachesFoesInItsBandBehindTheVictimUpToTheEffectiveRange) {
  // Attacker at the origin of the beam, victim 100 px to the right, range 300.
  const eng::Vec2 at{400.0, 500.0};
  // The 0.6 of the chip plays no part in the direct calls below: fire_beam_pierce is handed the
  // finished damage, so struck foes lose the full 30.
  Unit* attacker = still(Unit::Team::PLAYER, at, {chip(Behavior::BEAM_PIERCE, 0.6)}, [](Unit& u) { u.attack_range = 300.0; });
  Unit* victim = dummy(Unit::Team::ENEMY, at + eng::Vec2{100.0, 0.0});
  struct Spot {
    const char* name;
    eng::Vec2 offset;
    bool hit;
  };
  // The band reaches 24 px to either side of the line, edge included, and runs from the victim's
  // distance of 100 to the range of 300, end included.
  const Spot spots[] = {
      {"20 px off the line behind", {200.0, 20.0}, true},
      {"24 px off, at the band's edge", {150.0, -24.0}, true},
      {"30 px off the line", {200.0, 30.0}, false},
      {"nearer than the victim", {60.0, 0.0}, false},
      {"at the effective range", {300.0, 0.0}, true},
      {"past the effective range", {301.0, 0.0}, false},
      {"behind the attacker", {-100.0, 0.0}, false},
  };
  std::vector<Unit*> units;
  for (const Spot& s : spots) units.push_back(dummy(Unit::Team::ENEMY, at + s.offset));
  Unit* ally = dummy(Unit::Team::PLAYER, at + eng::Vec2{200.0, 0.0});
  auto& fired = record_fired(attacker);
  UnitTestAccess::fire_beam_pierce(*attacker, victim, 30.0);
  for (size_t i = 0; i < units.size(); ++i)
    EXPECT_DOUBLE_EQ(lost(units[i]), spots[i].hit ? 30.0 : 0.0) << spots[i].name;
  EXPECT_DOUBLE_EQ(lost(victim), 0.0);
  EXPECT_DOUBLE_EQ(lost(ally), 0.0);
  // Three foes were struck, but the beam is announced once.
  EXPECT_EQ(fired.size(), 1u);

  // A victim at or beyond the effective range (reached by body radii) leaves no band; nor does
  // one on top of the attacker.
  Unit* far_victim = dummy(Unit::Team::ENEMY, at + eng::Vec2{0.0, 300.0});
  // Stands right behind the far victim, where a beam carried on past it would strike.
  Unit* behind_far = dummy(Unit::Team::ENEMY, at + eng::Vec2{0.0, 320.0});
  UnitTestAccess::fire_beam_pierce(*attacker, far_victim, 30.0);
  // With no distance between attacker and victim there is no direction to draw a band along.
  Unit* on_top = dummy(Unit::Team::ENEMY, at);
  UnitTestAccess::fire_beam_pierce(*attacker, on_top, 30.0);
  EXPECT_DOUBLE_EQ(lost(behind_far), 0.0);
  // Still the one announcement of the first shot: a beam without a band is silent.
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(HitEffectsTest, FreezeRootsTheVictimAndItsNeighboursAndFiveEarnFrozenSolid) {
  // The victim counts towards the five: 3 neighbours make 4 frozen units and earn nothing, 4 make
  // 5.
  for (int neighbours : {3, 4}) {
    SCOPED_TRACE(neighbours);
    arena->clear_all();
    tick();
    // The list belongs to the fixture and is not tied to the arena's units, so each pass empties
    // it itself.
    achievements.clear();
    Unit* mage = still(Unit::Team::PLAYER, {300.0, 500.0}, {chip(Behavior::FREEZE, 90.0)});
    Unit* victim = dummy(Unit::Team::ENEMY, {500.0, 500.0});
    // A leftover of 2 s would show up in the final timer if the freeze were added to what is
    // running.
    UnitTestAccess::set_freeze_timer(*victim, 2.0);  // set, not added to
    std::vector<Unit*> around;
    for (int i = 0; i < neighbours; ++i)
      around.push_back(dummy(Unit::Team::ENEMY, eng::Vec2{500.0, 500.0} + eng::Vec2::from_angle(i * 1.5) * 89.0));
    // 91 px away against a radius of 90, while the neighbours stand at 89. Distance is taken
    // between centres, so a body overlapping the rim is not enough.
    Unit* outside = dummy(Unit::Team::ENEMY, {500.0, 591.0});
    auto& fired = record_fired(mage);
    UnitTestAccess::fire_freeze(*mage, victim, 90.0);
    EXPECT_DOUBLE_EQ(UnitTestAccess::freeze_timer(*victim), Unit::FREEZE_DURATION);
    for (Unit* u : around) EXPECT_DOUBLE_EQ(UnitTestAccess::freeze_timer(*u), Unit::FREEZE_DURATION);
    EXPECT_DOUBLE_EQ(UnitTestAccess::freeze_timer(*outside), 0.0);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(achievements, neighbours >= 4 ? std::vector<std::string>{"frozen_solid"} : std::vector<std::string>{});
  }
}

TEST_F(HitEffectsTest, FrozenUnitStandsAndDoesNothingUntilTheFreezeRunsOut) {
  Unit* walker = plain(Unit::Team::ENEMY, {500.0, 500.0}, {}, [](Unit& u) { u.speed = 120.0; });
  // Gives the walker an opponent to walk towards; without one, standing still would prove nothing
  // about the freeze.
  still(Unit::Team::PLAYER, {1200.0, 500.0});
  UnitTestAccess::set_freeze_timer(*walker, Unit::FREEZE_DURATION);
  // One tick short of 1.2 s the walker must not have moved. The two ticks after that leave room
  // for the timer to run out and for the first step.
  tick(ticks_in(1.2) - 1);
  EXPECT_DOUBLE_EQ(walker->position.x, 500.0);
  tick(2);
  EXPECT_GT(walker->position.x, 500.0);
}

TEST_F(HitEffectsTest, KnockbackShovesTheVictimForATenthOfASecondAndSparesRiftAnchors) {
  for (double distance : {100.0, 130.0}) {
    SCOPED_TRACE(distance);
    arena->clear_all();
    tick();
    Unit* rider = still(Unit::Team::PLAYER, {600.0, 500.0}, {chip(Behavior::KNOCKBACK, distance)});
    Unit* victim = plain(Unit::Team::ENEMY, {700.0, 500.0});
    auto& fired = record_fired(rider);
    UnitTestAccess::fire_knockback(*rider, victim, distance);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_DOUBLE_EQ(UnitTestAccess::flash(*victim), 0.2);
    EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_timer(*victim), Unit::KNOCKBACK_DURATION);
    // A speed falling evenly to zero covers half of start speed times duration, hence the factor
    // 2: for 100 px it starts at 2000 px/s over 0.1 s.
    EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_velocity(*victim).x, 2.0 * distance / 0.1);
    // The slide speed falls linearly over six ticks: 6/6, 5/6, ... 1/6 of the start speed.
    double expected_x = 700.0;
    for (int k = 0; k < 6; ++k) {
      tick();
      // The step uses the speed before it is reduced, so the first tick moves at full speed: 2000
      // / 60 = 33.3 px for a distance of 100, then 27.8 and so on.
      expected_x += (2.0 * distance / 0.1) * (1.0 - k / 6.0) / 60.0;
      EXPECT_NEAR(victim->position.x, expected_x, 1e-6) << "tick " << k;
    }
    // The six steps add up to 21/6 = 3.5 ticks at start speed, against 3 for a continuous slide,
    // so the victim ends 7/6 of the asked distance away: 116.67 px for 100.
    EXPECT_NEAR(victim->position.x - 700.0, distance * 7.0 / 6.0, 1e-6);
    EXPECT_DOUBLE_EQ(victim->position.y, 500.0);
    // Further ticks must add nothing once the slide is over.
    tick(3);
    EXPECT_NEAR(victim->position.x - 700.0, distance * 7.0 / 6.0, 1e-6);
  }

  Unit* rider = still(Unit::Team::PLAYER, {600.0, 800.0}, {chip(Behavior::KNOCKBACK, 100.0)});
  Unit* anchor = plain(Unit::Team::ENEMY, {700.0, 800.0}, {}, [](Unit& u) { u.tags = {"rift_anchor"}; });
  auto& fired = record_fired(rider);
  UnitTestAccess::fire_knockback(*rider, anchor, 100.0);
  tick(10);
  // The chip is announced even though the anchor did not move.
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(anchor->position, (eng::Vec2{700.0, 800.0}));
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_timer(*anchor), 0.0);
}

TEST_F(HitEffectsTest, AKnockedBackHoldGroundUnitStaysWhereItLands) {
  Unit* holder = plain(Unit::Team::PLAYER, {600.0, 500.0}, {chip(Behavior::HOLD_GROUND)});
  // Kept alive by its large health, as the holder may strike it during the 71 ticks of this test.
  Unit* rider = still(Unit::Team::ENEMY, {560.0, 500.0}, {chip(Behavior::KNOCKBACK, 100.0)},
                      [](Unit& u) { u.max_hp = TOUGH; });
  tick();
  // The anchor has to be at the starting spot first, or the check that it followed the unit would
  // prove nothing.
  EXPECT_EQ(UnitTestAccess::hold_ground_anchor(*holder), (eng::Vec2{600.0, 500.0}));
  UnitTestAccess::fire_knockback(*rider, holder, 100.0);
  tick(10);
  const eng::Vec2 landed = holder->position;
  EXPECT_NEAR(landed.x, 600.0 + 100.0 * 7.0 / 6.0, 1e-6);
  // A full second, long enough for any return to the old anchor to show.
  tick(60);
  EXPECT_EQ(holder->position, landed);  // nothing pulls it back to the old spot
  EXPECT_LE(UnitTestAccess::hold_ground_anchor(*holder).distance_to(landed), Unit::HOLD_GROUND_DRIFT_TOLERANCE);
}

TEST_F(HitEffectsTest, KnockbackOfCoincidentUnitsGoesRightAndNegativeDistancePulls) {
  Unit* pusher = still(Unit::Team::PLAYER, {600.0, 500.0});
  Unit* same_spot = still(Unit::Team::ENEMY, {600.0, 500.0});
  UnitTestAccess::apply_knockback_impulse(*pusher, same_spot, 60.0);
  // Units on the same spot have no direction between them, so the push falls back to the right: 2
  // * 60 / 0.1 = 1200.
  EXPECT_EQ(UnitTestAccess::knockback_velocity(*same_spot), (eng::Vec2{1200.0, 0.0}));
  Unit* above = still(Unit::Team::ENEMY, {600.0, 300.0});
  // y grows downward, so a push would send this unit to negative y. The negative distance flips
  // that, and 2 * 150 / 0.1 gives +3000.
  UnitTestAccess::apply_knockback_impulse(*pusher, above, -150.0);
  EXPECT_NEAR(UnitTestAccess::knockback_velocity(*above).x, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_velocity(*above).y, 3000.0);  // toward the pusher, downward
}

TEST_F(HitEffectsTest, HarvestPullsTheWeakestAndPushesTheStrongestOnItsInterval) {
  Unit* reaper = plain(Unit::Team::PLAYER, {600.0, 500.0}, {chip(Behavior::HARVEST, 4.0)});
  Unit* weak = still(Unit::Team::ENEMY, {900.0, 500.0});
  Unit* strong = still(Unit::Team::ENEMY, {600.0, 300.0});
  Unit* middling = still(Unit::Team::ENEMY, {300.0, 500.0});
  // Only current health decides the roles: 20 is the weakest, the untouched unit the strongest,
  // and the one at 50 lies between and is left alone.
  weak->hp = 20.0;
  middling->hp = 50.0;
  auto& fired = record_fired(reaper);
  // One tick before the 4 s interval is over nothing may have fired.
  tick(ticks_in(4.0) - 1);
  EXPECT_TRUE(fired.empty());
  tick();
  EXPECT_EQ(fired.size(), 1u);
  // The weakest is pulled 150 px, towards the reaper on its left; the strongest, above the reaper,
  // is pushed 180 px further up.
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_velocity(*weak).x, -2.0 * 150.0 / 0.1);
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_velocity(*strong).y, -2.0 * 180.0 / 0.1);
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_timer(*middling), 0.0);
  // The timer starts again at the full interval on the tick it fires.
  EXPECT_DOUBLE_EQ(UnitTestAccess::harvest_timer(*reaper), 4.0);
}

TEST_F(HitEffectsTest, HarvestWithOneFoePullsOnlyAndWithNoneIsSilent) {
  Unit* reaper = still(Unit::Team::PLAYER, {600.0, 500.0}, {chip(Behavior::HARVEST, 4.0)});
  auto& fired = record_fired(reaper);
  UnitTestAccess::fire_harvest(*reaper);
  EXPECT_TRUE(fired.empty());

  // As the only foe it is both the weakest and the strongest, and the pull wins.
  Unit* lone = still(Unit::Team::ENEMY, {900.0, 500.0});
  UnitTestAccess::fire_harvest(*reaper);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_LT(UnitTestAccess::knockback_velocity(*lone).x, 0.0);  // pulled, never pushed as well

  // Anchors are neither pulled nor pushed, yet the harvest is announced.
  lone->tags = {"rift_anchor"};
  // The earlier pull is wiped from the unit, so a timer above zero at the end could only come from
  // the last harvest.
  UnitTestAccess::set_knockback_velocity(*lone, {});
  UnitTestAccess::set_knockback_timer(*lone, 0.0);
  UnitTestAccess::fire_harvest(*reaper);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(UnitTestAccess::knockback_timer(*lone), 0.0);
}

TEST_F(HitEffectsTest, AttackAppliesPierceChainFreezeAndKnockbackOnlyWhereTheRulesSay) {
  // A killing blow: no freeze or knockback on the dead victim, but pierce and chain still go on.
  Unit* attacker = still(Unit::Team::PLAYER, {400.0, 500.0},
                         {chip(Behavior::BEAM_PIERCE, 0.5), chip(Behavior::ON_HIT_CHAIN, 1.0), chip(Behavior::FREEZE, 50.0)},
                         [](Unit& u) {
                           // 40 damage against 30 health kills the victim. Pierce and chain are
                           // still reckoned from the full 40, not from the 30 it had to lose: 0.5
                           // * 40 = 20 and 0.6 * 40 = 24.
                           u.attack_damage = 40.0;
                           u.attack_range = 400.0;
                           // Given as a signature chip to show that an attack takes its effects
                           // from both chip lists.
                           u.signature_chips = {chip(Behavior::KNOCKBACK, 80.0)};
                         });
  Unit* victim = still(Unit::Team::ENEMY, {500.0, 500.0}, {}, [](Unit& u) { u.max_hp = 30.0; });
  Unit* behind = dummy(Unit::Team::ENEMY, {620.0, 500.0});
  auto& fired = record_fired(attacker);
  UnitTestAccess::perform_attack(*attacker, victim);
  EXPECT_DOUBLE_EQ(victim->hp, 0.0);
  // Pierce: 20; chain jump from the victim to the nearest (behind, 120 px): 24.
  EXPECT_DOUBLE_EQ(lost(behind), 20.0 + 24.0);
  EXPECT_EQ(count_of(fired, Behavior::FREEZE), 0);
  EXPECT_EQ(count_of(fired, Behavior::KNOCKBACK), 0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::freeze_timer(*behind), 0.0);

  // Clears what the first blow left on the cooldown, so the second attack starts under the same
  // conditions.
  UnitTestAccess::set_cooldown(*attacker, 0.0);
  UnitTestAccess::perform_attack(*attacker, behind);
  // This target survives the blow, so the two effects withheld from the dead victim now fire once
  // each.
  EXPECT_EQ(count_of(fired, Behavior::FREEZE), 1);
  EXPECT_EQ(count_of(fired, Behavior::KNOCKBACK), 1);
  EXPECT_DOUBLE_EQ(UnitTestAccess::freeze_timer(*behind), Unit::FREEZE_DURATION);
  EXPECT_GT(UnitTestAccess::knockback_velocity(*behind).x, 0.0);
}

}  // namespace
