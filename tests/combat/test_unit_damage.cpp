// The damage pipeline (reductions, absorptions, health loss, numbers, thresholds, revive),
// healing, the outgoing damage factors of the chips and the on-hit rows of an attack.
#include "combat/combat_fixture.h"
#include "devsupport/unit_test_access.h"

#include <functional>
#include <utility>

using DamageTest = CombatTest;

namespace {
// Follows a hit from the attacker's factors through the victim's defences to health loss, floating
// numbers, signals and death, and then the chip effects an attack sets off. Most units are still
// ones, so their timers stand and a test calls take_damage, heal or perform_attack directly; where
// a cooldown or an effect has to run out, the unit is spawned ticking with speed 0 and the tree is
// stepped at 60 ticks a second. The fixture's presenter and achievement sink collect what was
// shown and reported. Looped cases share one arena, so they are spread out by rows, and some set
// health to 0 to take their units out of later cases.
constexpr eng::Vec2 VICTIM_POS{900, 500};
}

TEST_F(DamageTest, ReductionsApplyInOrderAndMultiply) {
  struct Case {
    const char* name;
    std::vector<Behavior> victim_chips;  // with their parameters below
    bool aegis_ally;
    double hp;  // of 100
    double taken_mult;
    bool bypass;
    double expected_loss;
  };
  const Case cases[] = {
      {"plain", {}, false, 100, 1.0, false, 100.0},
      {"aegis", {}, true, 100, 1.0, false, 75.0},
      {"unstoppable below", {Behavior::UNSTOPPABLE}, false, 40, 1.0, false, 65.0},
      {"unstoppable above", {Behavior::UNSTOPPABLE}, false, 100, 1.0, false, 100.0},
      {"iron skin", {Behavior::IRON_SKIN}, false, 100, 1.0, false, 80.0},
      {"glass cannon", {Behavior::GLASS_CANNON}, false, 100, 1.0, false, 133.0},
      {"taken multiplier", {}, false, 100, 2.0, false, 200.0},
      {"all of them", {Behavior::UNSTOPPABLE, Behavior::IRON_SKIN, Behavior::GLASS_CANNON}, true, 40, 2.0,
       false, 100 * 0.75 * 0.65 * 0.8 * 1.33 * 2.0},
      {"bypass ignores all", {Behavior::UNSTOPPABLE, Behavior::IRON_SKIN, Behavior::GLASS_CANNON}, true, 40,
       2.0, true, 100.0},
  };
  double y = 100;
  for (const Case& c : cases) {
    std::vector<ChipRef> chips;
    for (Behavior b : c.victim_chips)
      chips.push_back(chip(b, b == Behavior::UNSTOPPABLE ? 0.5 : b == Behavior::IRON_SKIN ? 0.2 : 0.5));
    Unit* v = still(Unit::Team::PLAYER, {900, y}, chips, [&](Unit& x) {
      // Ten times the usual health, so that even the 200 point hit is far from killing and the
      // loss can be read without being cut off at zero.
      x.max_hp = 1000;
      x.dmg_taken_multiplier = c.taken_mult;
    });
    // The case at 40 starts from 400 of 1000, under the 0.5 threshold of the unstoppable chip; the
    // one at 100 stays above it.
    v->hp = c.hp * 10;  // fractions as named, out of 1000
    // The carrier stands 50 away, inside its reach of 100. The victims of the neighbouring rows
    // are about 112 from it, so it does not lower their damage.
    if (c.aegis_ally) still(Unit::Team::PLAYER, {950, y}, {chip(Behavior::AEGIS, 100)});
    tick();
    // Read after the tick, so that nothing the tick does to health is counted as part of the hit.
    double before = v->hp;
    v->take_damage(100.0, nullptr, c.bypass);
    EXPECT_NEAR(before - v->hp, c.expected_loss, 1e-9) << c.name;
    y += 100;
  }
}

// The shield looks at what the reduced hit would leave, and the threshold of 50 counts as low: a
// hit of 50 leaves 50 and is absorbed, 40 leaves 60 and is not. Iron skin turns 60 into 48, which
// leaves 52, so the shield is not spent.
TEST_F(DamageTest, ShieldJudgesTheHealthLeftAfterReductions) {
  struct Case {
    double hit;
    bool iron_skin;
    bool absorbed;
  };
  // 100 of 200 health, shield at 25 %.
  const Case cases[] = {{50, false, true}, {40, false, false}, {60, false, true}, {60, true, false}};
  double y = 100;
  for (const Case& c : cases) {
    // Level 0 of 3 gives the variant that is used up by one hit. Without iron skin the second
    // entry is null, which chip lookups skip.
    std::vector<ChipRef> chips = {chip(Behavior::EMERGENCY_SHIELD, 0.25, 0, 3),
                                  c.iron_skin ? chip(Behavior::IRON_SKIN, 0.2) : nullptr};
    Unit* v = still(Unit::Team::PLAYER, {900, y}, chips, [](Unit& x) { x.max_hp = 200; });
    v->hp = 100;
    auto* fired = record_fired(v);
    v->take_damage(c.hit, nullptr);
    EXPECT_EQ(v->hp == 100, c.absorbed) << c.hit;
    EXPECT_EQ(UnitTestAccess::shield_used(*v), c.absorbed);
    EXPECT_EQ(fired->size(), c.absorbed ? 1u : 0u);
    y += 100;
  }
}

// Below the top level a used flag blocks the shield until the flags are reset; at the top level a
// 5 second cooldown takes the flag's place, and only that variant reports the achievement.
TEST_F(DamageTest, ShieldOncePerBattleUnlessFullyUpgraded) {
  Unit* once = still(Unit::Team::PLAYER, {900, 200}, {chip(Behavior::EMERGENCY_SHIELD, 0.5, 1, 3)});
  once->take_damage(80, nullptr);
  EXPECT_DOUBLE_EQ(once->hp, 100);
  EXPECT_DOUBLE_EQ(UnitTestAccess::flash(*once), Unit::FLASH_SHIELD);
  once->take_damage(80, nullptr);
  EXPECT_DOUBLE_EQ(once->hp, 20);
  once->reset_once_per_battle_flags();
  // Health is refilled because 80 on the remaining 20 would be a killing hit, not the same trigger
  // as before.
  once->hp = 100;
  once->take_damage(80, nullptr);
  EXPECT_DOUBLE_EQ(once->hp, 100);
  EXPECT_TRUE(achievements.empty());

  // Ticking, unlike the first unit, because the cooldown has to run down.
  Unit* full = spawn(Unit::Team::PLAYER, {900, 400}, {chip(Behavior::EMERGENCY_SHIELD, 0.5, 3, 3)},
                     [](Unit& x) { x.speed = 0; });
  full->take_damage(80, nullptr);
  EXPECT_DOUBLE_EQ(full->hp, 100);
  EXPECT_FALSE(UnitTestAccess::shield_used(*full));
  EXPECT_DOUBLE_EQ(UnitTestAccess::shield_cooldown_remaining(*full), 5.0);
  EXPECT_EQ(achievements, std::vector<std::string>{"shield_wall"});
  full->take_damage(10, nullptr);  // not low enough to trigger anyway
  // 300 ticks are exactly 5 seconds; the extra one keeps a rounding remainder from holding the
  // cooldown just above zero.
  tick(301);                       // the cooldown runs out after 5 s
  full->take_damage(60, nullptr);  // 90 -> 30: absorbed again
  EXPECT_DOUBLE_EQ(full->hp, 90);
}

// The hit that would leave 20 % or less is swallowed and opens a window of 1.5 seconds in which
// normal hits do nothing. Bypassing damage still lands in it, and once the window closes the chip
// stays spent.
TEST_F(DamageTest, LastStandIgnoresEveryHitForOneAndAHalfSecondsBypassExcepted) {
  Unit* v = spawn(Unit::Team::PLAYER, CENTER, {chip(Behavior::LAST_STAND, 0.2)}, [](Unit& x) { x.speed = 0; });
  auto* fired = record_fired(v);
  v->take_damage(50, nullptr);
  EXPECT_DOUBLE_EQ(v->hp, 50);
  v->take_damage(35, nullptr);  // would leave 15 %: last stand starts instead
  EXPECT_DOUBLE_EQ(v->hp, 50);
  EXPECT_TRUE(UnitTestAccess::last_stand_active(*v));
  EXPECT_EQ(fired->size(), 1u);
  // One second in, so the window is still open for the 500 point hit.
  tick(60);
  v->take_damage(500, nullptr);
  EXPECT_DOUBLE_EQ(v->hp, 50);
  EXPECT_DOUBLE_EQ(UnitTestAccess::flash(*v), Unit::FLASH_LAST_STAND_BLOCK);
  v->take_damage(5, nullptr, true);  // fatigue gets through even now
  EXPECT_DOUBLE_EQ(v->hp, 45);
  // Together with the first 60 ticks this makes 91, about 1.52 seconds, just past the end of the
  // window.
  tick(31);
  EXPECT_FALSE(UnitTestAccess::last_stand_active(*v));
  // 45 - 40 leaves 5 %, well under the threshold, yet nothing steps in because the chip has
  // already been used.
  v->take_damage(40, nullptr);  // used for this wave
  EXPECT_DOUBLE_EQ(v->hp, 5);
}

TEST_F(DamageTest, ParryNegatesOneHitPerCooldownIncludingChipDamage) {
  Unit* v = spawn(Unit::Team::ENEMY, CENTER, {chip(Behavior::PARRY, 2.0)}, [](Unit& x) { x.speed = 0; });
  Unit* src = still(Unit::Team::PLAYER, CENTER + eng::Vec2{300, 0});
  v->take_damage(30, src);
  EXPECT_DOUBLE_EQ(v->hp, 100);
  EXPECT_EQ(UnitTestAccess::last_damage_source(*v).get(), src);  // recorded even though blocked
  EXPECT_DOUBLE_EQ(UnitTestAccess::parry_cooldown_remaining(*v), 2.0);
  // The cooldown is still at its full 2 seconds, so this hit goes through: 100 - 30 = 70.
  v->take_damage(30, src);
  EXPECT_DOUBLE_EQ(v->hp, 70);
  tick(121);
  // After 121 ticks the parry is ready again. The hit has no attacker, which shows that parrying
  // does not depend on a source.
  v->take_damage(30, nullptr);
  EXPECT_DOUBLE_EQ(v->hp, 70);
}

// A parry stops the health loss but not the attack: the attacker still reports 10, steals 5 and
// splashes half of 10 onto the neighbour 30 away. Effects therefore work from the damage sent, not
// from the health the victim lost.
TEST_F(DamageTest, ParriedAttackStillCountsAndStillRunsItsRows) {
  Unit* a = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::ON_HIT_LIFESTEAL, 0.5), chip(Behavior::SPLASH, 80)});
  Unit* v = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0}, {chip(Behavior::PARRY, 3.0)});
  Unit* other = still(Unit::Team::ENEMY, CENTER + eng::Vec2{60, 0});
  a->hp = 50;
  std::vector<double> dealt;
  a->dealt_damage.connect([&](Unit*, Unit*, double amount) { dealt.push_back(amount); });
  UnitTestAccess::perform_attack(*a, v);
  EXPECT_DOUBLE_EQ(v->hp, 100);
  EXPECT_EQ(dealt, std::vector<double>{10.0});
  EXPECT_DOUBLE_EQ(a->hp, 55);       // life steal on the full hit
  EXPECT_DOUBLE_EQ(other->hp, 95);  // splash 50 %
}

// The style depends on the kill, its excess and who struck. The number shows the full 300 although
// only 100 health was there to lose.
TEST_F(DamageTest, NumberStylesAndOverkill) {
  Unit* hero = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::EXECUTE, 0.5)});
  Unit* e1 = still(Unit::Team::ENEMY, VICTIM_POS + eng::Vec2{0, 100});
  Unit* e2 = still(Unit::Team::ENEMY, VICTIM_POS + eng::Vec2{0, 200});
  Unit* e3 = still(Unit::Team::ENEMY, VICTIM_POS + eng::Vec2{0, 300});

  e1->take_damage(300, hero);  // 300 on 100: overkill
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_DOUBLE_EQ(numbers[0].amount, 300);
  EXPECT_EQ(numbers[0].style, DamageNumber::Style::OVERKILL);
  EXPECT_EQ(numbers[0].position, e1->position);
  EXPECT_EQ(achievements, std::vector<std::string>{"overkill"});

  e2->hp = 40;
  // The third argument is the bypass and the fourth the execute mark. A hit of 50 on 40 kills with
  // just 10 to spare, so the execute style is not displaced by overkill.
  e2->take_damage(50, hero, false, true);  // execute kill without overkill
  EXPECT_EQ(numbers.back().style, DamageNumber::Style::EXECUTE_KILL);
  // The mark alone is not enough: the victim goes from 100 to 50 and lives, so the number stays
  // plain.
  e3->take_damage(50, hero, false, true);  // execute mark, but it survives
  EXPECT_EQ(numbers.back().style, DamageNumber::Style::NORMAL);

  // Enemy hits on heroes never score, whatever the size.
  Unit* enemy = still(Unit::Team::ENEMY, CENTER + eng::Vec2{0, 400});
  Unit* h2 = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, -200});
  h2->take_damage(900, enemy, false, true);
  EXPECT_EQ(numbers.back().style, DamageNumber::Style::NORMAL);
  // Still the single report from the first kill; 900 on a hero with 100 health added none.
  EXPECT_EQ(achievements.size(), 1u);
}

TEST_F(DamageTest, KillAnnouncesKilledThenDiedOnceAndFreesTheBody) {
  Unit* hero = still(Unit::Team::PLAYER, CENTER);
  Unit* e = still(Unit::Team::ENEMY, VICTIM_POS + eng::Vec2{0, 100});
  std::vector<std::string> events;
  e->killed.connect([&](Unit* attacker, Unit* victim) {
    // A wrong argument puts a question mark into the list, so the one comparison below checks
    // order, count and arguments together.
    events.push_back(attacker == hero && victim == e ? "killed" : "killed?");
  });
  e->died.connect([&](Unit* u) { events.push_back(u == e ? "died" : "died?"); });
  // The handle does not keep the body alive; it turns empty once the body is freed. After the tick
  // below the raw pointer must no longer be used.
  eng::Handle<Unit> h(e);
  e->take_damage(150, hero);
  e->take_damage(150, hero);  // already dead: nothing
  EXPECT_EQ(events, (std::vector<std::string>{"killed", "died"}));
  EXPECT_DOUBLE_EQ(e->hp, 0.0);
  tick();
  EXPECT_FALSE(h);
}

// A lethal hit spends a charge and sets health to the given fraction of the maximum, 0.3 x 200 =
// 60. The poison is wiped too, and neither died nor healed is sent, so listeners never learn of a
// death.
TEST_F(DamageTest, EmergencyReviveKeepsTheUnitFightingSilently) {
  Unit* v = still(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) {
    x.max_hp = 200;
    x.emergency_revive_charges = 1;
    x.emergency_revive_frac = 0.3;
  });
  UnitTestAccess::set_poison_remaining(*v, 2.0);
  UnitTestAccess::set_poison_dps(*v, 5.0);
  int signals = 0;
  v->died.connect([&](Unit*) { ++signals; });
  v->healed.connect([&](Unit*, double) { ++signals; });
  v->take_damage(500, nullptr);
  EXPECT_DOUBLE_EQ(v->hp, 60);
  EXPECT_EQ(v->emergency_revive_charges, 0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*v), 0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*v), 0);
  EXPECT_EQ(signals, 0);
  // Two numbers come out of one call: the 500 of the hit, then the revive as -60, since heals are
  // shown as negative amounts.
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_DOUBLE_EQ(numbers[0].amount, 500);
  EXPECT_DOUBLE_EQ(numbers[1].amount, -60);  // the green number

  Unit* tiny = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 100}, {}, [](Unit& x) {
    // With so little health the fraction comes to less than one point, so the floor of 1 decides.
    // The second hit finds no charge left and kills.
    x.max_hp = 2;
    x.emergency_revive_charges = 1;
  });
  tiny->take_damage(10, nullptr);
  EXPECT_DOUBLE_EQ(tiny->hp, 1.0);  // never below 1
  tiny->take_damage(10, nullptr);
  EXPECT_DOUBLE_EQ(tiny->hp, 0.0);
}

// A reaction needs the hit that carries health from above its threshold to below it, and the unit
// has to survive that hit. Bypassing damage skips the reductions but not these reactions.
TEST_F(DamageTest, ThresholdReactionsFireOnTheCrossingHitBypassIncluded) {
  Unit* v = still(Unit::Team::PLAYER, CENTER,
                  {chip(Behavior::PANIC_BURST, 0.5), chip(Behavior::SECOND_WIND, 0.5), chip(Behavior::TELEPORT, 0.5)},
                  [](Unit& x) { x.emergency_revive_charges = 1; });
  v->take_damage(40, nullptr, true);  // 100 -> 60: no crossing
  EXPECT_FALSE(UnitTestAccess::panic_used(*v));
  v->take_damage(20, nullptr, true);  // 60 -> 40: crosses 50 %
  EXPECT_TRUE(UnitTestAccess::panic_used(*v));
  EXPECT_TRUE(UnitTestAccess::second_wind_used(*v));
  EXPECT_DOUBLE_EQ(UnitTestAccess::teleport_cooldown_remaining(*v), 6.0);

  Unit* w = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 100}, {chip(Behavior::PANIC_BURST, 0.5)});
  // 100 to below zero passes 50 % as well, but with no revive charge the unit is dead and the
  // panic chip stays unused.
  w->take_damage(200, nullptr);  // lethal: no reaction while dead
  EXPECT_FALSE(UnitTestAccess::panic_used(*w));

  // The crossing set off a blink, and a blinking unit ignores hits, so the phase is put back
  // before the next one can land.
  UnitTestAccess::set_teleport_phase(*v, Unit::TeleportPhase::NONE);
  // 100 on 40 would kill; the revive brings the unit back at 30 % of 100.
  v->take_damage(100, nullptr, true);  // fatigue still meets the emergency revive
  EXPECT_DOUBLE_EQ(v->hp, 30);
}

TEST_F(DamageTest, DeadReanimatingAndBlinkingUnitsTakeNothing) {
  Unit* v = still(Unit::Team::PLAYER, CENTER);
  UnitTestAccess::set_reanimate_phase(*v, 2);
  // Even the bypass flag does not get through to a unit that is reanimating.
  v->take_damage(50, nullptr, true);
  EXPECT_DOUBLE_EQ(v->hp, 100);
  UnitTestAccess::set_reanimate_phase(*v, 0);
  UnitTestAccess::set_teleport_phase(*v, Unit::TeleportPhase::VANISHING);
  v->take_damage(50, nullptr);
  EXPECT_DOUBLE_EQ(v->hp, 100);
  UnitTestAccess::set_teleport_phase(*v, Unit::TeleportPhase::NONE);
  v->hp = 0;
  v->take_damage(50, nullptr);
  // Zero health is final for heal too: it does not raise the dead, and no number appears.
  v->heal(50);
  EXPECT_DOUBLE_EQ(v->hp, 0);
  EXPECT_TRUE(numbers.empty());
}

// What is announced is the health gained, not the amount asked for: 30 on 80 of 100 gives 20,
// shown as -20. At full health the flash still plays, but there is no signal and no number.
TEST_F(DamageTest, HealingCapsAtMaxAndAnnouncesOnlyARise) {
  Unit* v = still(Unit::Team::PLAYER, CENTER);
  std::vector<double> healed;
  v->healed.connect([&](Unit*, double amount) { healed.push_back(amount); });
  v->heal(30);  // full health: nothing shown, nothing said
  EXPECT_TRUE(healed.empty());
  EXPECT_TRUE(numbers.empty());
  EXPECT_DOUBLE_EQ(UnitTestAccess::flash(*v), Unit::FLASH_HEAL);
  v->hp = 80;
  v->heal(30);
  EXPECT_DOUBLE_EQ(v->hp, 100);
  EXPECT_EQ(healed, std::vector<double>{20.0});
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_DOUBLE_EQ(numbers[0].amount, -20.0);
  v->heal(-40);  // a negative heal is no damage
  EXPECT_DOUBLE_EQ(v->hp, 100);
}

// The heal is 20 x 1.5 = 30. The ally can take only 10 of it, yet dealt_damage carries the full
// amount, negative to mark it as healing.
TEST_F(DamageTest, HealerAttackHealsTheAllyAndReportsTheFullAmount) {
  Unit* healer = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::ON_HIT_LIFESTEAL, 1.0)}, [](Unit& x) {
    x.is_healer = true;
    x.attack_damage = 20;
    x.heal_output_mult = 1.5;
  });
  Unit* ally = still(Unit::Team::PLAYER, CENTER + eng::Vec2{30, 0});
  ally->hp = 90;
  healer->hp = 50;
  std::vector<double> dealt;
  healer->dealt_damage.connect([&](Unit*, Unit*, double amount) { dealt.push_back(amount); });
  auto* fired = record_fired(healer);
  UnitTestAccess::perform_attack(*healer, ally);
  EXPECT_DOUBLE_EQ(ally->hp, 100);
  EXPECT_EQ(dealt, std::vector<double>{-30.0});
  EXPECT_TRUE(UnitTestAccess::ever_healed_ally(*healer));
  EXPECT_TRUE(fired->empty());  // a healer's chips do not react to its heals
  // With life steal at 1.0 a reaction to the heal would have raised the healer well above 50.
  EXPECT_DOUBLE_EQ(healer->hp, 50);
  EXPECT_EQ(UnitTestAccess::last_attack_color(*healer), (eng::Color{0.4f, 1.0f, 0.6f}));
  EXPECT_DOUBLE_EQ(UnitTestAccess::attack_pause_timer(*healer), 0.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::last_attack_line_timer(*healer), 0.12);
}

// Factors multiply as well: 1.5 for glass cannon, 1.25 for holding ground and 1.3 for a weak
// victim make 2.4375. The health limits are strict, so a victim at exactly 30 % or exactly 25 %
// earns no bonus.
TEST_F(DamageTest, OutgoingFactors) {
  struct Case {
    const char* name;
    std::vector<ChipRef> chips;
    double victim_frac;  // of 100
    bool summoner_elsewhere;
    double expected;
  };
  const Case cases[] = {
      {"glass cannon executioner holding ground, victim at 20 %",
       {chip(Behavior::GLASS_CANNON, 0.5), chip(Behavior::LOWEST_HP_ENEMY), chip(Behavior::HOLD_GROUND)}, 0.2,
       false, 1.5 * 1.25 * 1.3},
      {"executioner at 30 %: no bonus", {chip(Behavior::LOWEST_HP_ENEMY)}, 0.3, false, 1.0},
      {"executioner at 29 %", {chip(Behavior::LOWEST_HP_ENEMY)}, 0.29, false, 1.3},
      {"execute 0.25 at 24.9 %", {chip(Behavior::EXECUTE, 0.25)}, 0.249, false, 1.5},
      {"execute 0.25 at 25 %", {chip(Behavior::EXECUTE, 0.25)}, 0.25, false, 1.0},
      {"target summoner, ordinary victim while one lives", {chip(Behavior::TARGET_SUMMONER)}, 1.0, true, 0.85},
      {"target summoner, no summoner left", {chip(Behavior::TARGET_SUMMONER)}, 1.0, false, 1.0},
      {"target support, ordinary victim, no support", {chip(Behavior::TARGET_SUPPORT)}, 1.0, false, 1.0},
  };
  double y = 100;
  for (const Case& c : cases) {
    Unit* a = still(Unit::Team::PLAYER, {500, y}, c.chips);
    Unit* v = still(Unit::Team::ENEMY, {540, y});
    v->hp = 100 * c.victim_frac;
    Unit* s = nullptr;
    // The penalty of 0.85 applies only while a better target lives somewhere, however far off, so
    // this summoner stands well away from the pair.
    if (c.summoner_elsewhere) s = still(Unit::Team::ENEMY, {1500, y}, {}, [](Unit& x) { x.tags = {"summoner"}; });
    tick();
    EXPECT_NEAR(UnitTestAccess::damage_multiplier(*a, v), c.expected, 1e-12) << c.name;
    a->hp = 0;
    v->hp = 0;
    // A summoner left alive would spoil the next case, which expects 1.0 because there is none.
    if (s) s->hp = 0;
    y += 100;
  }
}

// Each chip judges on its own: 1.25 if the victim is of its kind, 0.85 if not while one of its
// kind lives. The summoner thus gets 1.25 x 0.85 x 0.85 = 0.903125, and the grunt, matching none,
// 0.614125.
TEST_F(DamageTest, PriorityChipsBonusAgainstTheirKind) {
  Unit* a = still(Unit::Team::PLAYER, CENTER,
                  {chip(Behavior::TARGET_SUMMONER), chip(Behavior::TARGET_SUPPORT), chip(Behavior::TARGET_RIFT_ANCHOR)});
  Unit* summoner = still(Unit::Team::ENEMY, {1200, 200}, {}, [](Unit& x) { x.tags = {"summoner"}; });
  Unit* healer = still(Unit::Team::ENEMY, {1200, 400}, {}, [](Unit& x) { x.is_healer = true; });
  Unit* anchor = still(Unit::Team::ENEMY, {1200, 600}, {}, [](Unit& x) { x.tags = {"rift_anchor"}; });
  Unit* grunt = still(Unit::Team::ENEMY, {1200, 800});
  tick();
  EXPECT_NEAR(UnitTestAccess::damage_multiplier(*a, summoner), 1.25 * 0.85 * 0.85, 1e-12);
  EXPECT_NEAR(UnitTestAccess::damage_multiplier(*a, healer), 0.85 * 1.25 * 0.85, 1e-12);
  EXPECT_NEAR(UnitTestAccess::damage_multiplier(*a, anchor), 0.85 * 0.85 * 1.25, 1e-12);
  EXPECT_NEAR(UnitTestAccess::damage_multiplier(*a, grunt), 0.85 * 0.85 * 0.85, 1e-12);
}

// Being toughest is measured against the whole enemy side, so both units with 300 get the bonus.
// The summon with 250 has to wait until they are gone, which shows that summons are part of the
// comparison.
TEST_F(DamageTest, TankBusterCountsTiesAndSummonsAsToughest) {
  Unit* a = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::HIGHEST_HP_ENEMY)});
  Unit* big1 = still(Unit::Team::ENEMY, {1200, 200}, {}, [](Unit& x) { x.max_hp = 300; });
  Unit* big2 = still(Unit::Team::ENEMY, {1200, 400}, {}, [](Unit& x) { x.max_hp = 300; });
  Unit* small = still(Unit::Team::ENEMY, {1200, 600});
  Unit* summon = still(Unit::Team::ENEMY, {1200, 800}, {}, [](Unit& x) {
    x.max_hp = 250;
    UnitTestAccess::set_is_summoned(x, true);
  });
  tick();
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*a, big1), 1.25);
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*a, big2), 1.25);
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*a, small), 1.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*a, summon), 1.0);
  big1->hp = big2->hp = 0;
  tick();
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*a, summon), 1.25);
}

TEST_F(DamageTest, HexCutsTheHexedUnitsDamageForThreeSeconds) {
  Unit* hexer = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::HEX, 0.25)});
  Unit* e = spawn(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0}, {}, [](Unit& x) {
    x.max_hp = 1000;
    // The unit must tick for the hex to run out, so a huge cooldown keeps it from attacking and
    // speed 0 keeps it in place.
    UnitTestAccess::set_cooldown(x, 1e9);
    x.speed = 0;
  });
  UnitTestAccess::perform_attack(*hexer, e);
  EXPECT_DOUBLE_EQ(UnitTestAccess::hex_timer(*e), 3.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*e, hexer), 0.75);
  // Two of the three seconds pass, so the hex is still active when it is renewed.
  tick(120);
  hexer->chips[0] = chip(Behavior::HEX, 0.5);
  // Renewing replaces and does not stack: the multiplier becomes 1 - 0.5 = 0.5, not 0.75 x 0.5 =
  // 0.375.
  UnitTestAccess::perform_attack(*hexer, e);  // restarts with the newer fraction
  EXPECT_DOUBLE_EQ(UnitTestAccess::hex_timer(*e), 3.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*e, hexer), 0.5);
  tick(181);
  EXPECT_DOUBLE_EQ(UnitTestAccess::damage_multiplier(*e, hexer), 1.0);
}

// Two carriers stand 40 from the ward, yet 100 becomes 75 and not 56.25, so one aura counts at
// most. A carrier can be covered by another carrier but never by itself.
TEST_F(DamageTest, AegisGivesOneReductionAndNeverShieldsItsCarrier) {
  Unit* ward = still(Unit::Team::PLAYER, CENTER);
  Unit* c1 = still(Unit::Team::PLAYER, CENTER + eng::Vec2{40, 0}, {chip(Behavior::AEGIS, 100)});
  still(Unit::Team::PLAYER, CENTER + eng::Vec2{-40, 0}, {chip(Behavior::AEGIS, 100)});
  Unit* lonely = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 400}, {chip(Behavior::AEGIS, 100)});
  tick();
  EXPECT_DOUBLE_EQ(UnitTestAccess::apply_aegis_reduction(*ward, 100), 75);
  EXPECT_DOUBLE_EQ(UnitTestAccess::apply_aegis_reduction(*c1, 100), 75);   // the other carrier is 80 away
  EXPECT_DOUBLE_EQ(UnitTestAccess::apply_aegis_reduction(*lonely, 100), 100);
  // About 41 from both carriers, so distance cannot be the reason it gets no protection.
  Unit* enemy = still(Unit::Team::ENEMY, CENTER + eng::Vec2{0, 10});
  tick();
  EXPECT_DOUBLE_EQ(UnitTestAccess::apply_aegis_reduction(*enemy, 100), 100);  // only allies shield
}

namespace {
// Runs a script inside the next physics tick, where hits land in a real fight.
class InTick : public eng::Node {
 public:
  // Holds one tick's work; it has to be set again before each tick that should run something.
  std::function<void()> script;
  void _physics_process(double) override {
    // The exchange empties the member before the call, so a script runs once and later ticks find
    // nothing to do.
    if (script) std::exchange(script, nullptr)();
  }
};
}  // namespace

// Inside a tick the carriers are asked from a list kept for the tick: a carrier that dies, joins
// or changes its chips must still count as the whole side's walk counts it.
TEST_F(DamageTest, AegisInsideATickFollowsCarriersThatDieJoinOrChangeChips) {
  // The three readings fall in one tick: 75 with the carrier alive, 100 after its death, 75 once a
  // new carrier has joined. A list built once per tick and never corrected would get the last two
  // wrong.
  Unit* ward = still(Unit::Team::PLAYER, CENTER);
  Unit* carrier = still(Unit::Team::PLAYER, CENTER + eng::Vec2{40, 0}, {chip(Behavior::AEGIS, 100)});
  auto* in_tick = tree.get_root()->add_new<InTick>();
  std::vector<double> seen;
  in_tick->script = [&] {
    seen.push_back(UnitTestAccess::apply_aegis_reduction(*ward, 100));
    carrier->take_damage(1e9, nullptr, true);  // dies inside the tick
    seen.push_back(UnitTestAccess::apply_aegis_reduction(*ward, 100));
    still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 50}, {chip(Behavior::AEGIS, 100)});
    seen.push_back(UnitTestAccess::apply_aegis_reduction(*ward, 100));
  };
  tick();
  EXPECT_EQ(seen, (std::vector<double>{75, 100, 75}));

  // Between ticks a chip list may change; the next tick sees it.
  Unit* far_ward = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 300});
  Unit* plain = still(Unit::Team::PLAYER, CENTER + eng::Vec2{40, 300});
  // The new pair stands 250 or more from the carriers of the first part, outside their reach of
  // 100, so whatever protects the far ward can only come from its neighbour.
  tick();
  seen.clear();
  in_tick->script = [&] { seen.push_back(UnitTestAccess::apply_aegis_reduction(*far_ward, 100)); };
  tick();
  // The neighbour is 40 away and gains the chip without joining or leaving the arena, so the
  // carrier list has to notice a changed chip list too.
  ASSERT_TRUE(plain->add_player_chip(chip(Behavior::AEGIS, 100)));
  in_tick->script = [&] { seen.push_back(UnitTestAccess::apply_aegis_reduction(*far_ward, 100)); };
  tick();
  EXPECT_EQ(seen, (std::vector<double>{100, 75}));
}

// Six frenzy stacks at 0.05 take 0.3 off, leaving a cooldown of 0.7. Momentum gives x 1.5 and
// first strike its parameter 2.0, so 10 becomes 30. Both are spent by that attack, and the next
// one deals a plain 10.
TEST_F(DamageTest, AttackFactorsFrenzyMomentumFirstStrike) {
  Unit* a = still(Unit::Team::PLAYER, CENTER,
                  {chip(Behavior::FRENZY, 0.05), chip(Behavior::MOMENTUM, 1.0), chip(Behavior::FIRST_STRIKE, 2.0)});
  UnitTestAccess::set_frenzy_stacks(*a, 6);
  UnitTestAccess::set_momentum_charged(*a, true);
  UnitTestAccess::set_momentum_timer(*a, 1.2);
  Unit* v = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0}, {}, [](Unit& x) { x.max_hp = 1000; });
  auto* fired = record_fired(a);
  UnitTestAccess::perform_attack(*a, v);
  EXPECT_NEAR(UnitTestAccess::cooldown(*a), 0.7, 1e-12);
  EXPECT_DOUBLE_EQ(v->hp, 1000 - 10 * 1.5 * 2.0);
  EXPECT_FALSE(UnitTestAccess::momentum_charged(*a));
  EXPECT_DOUBLE_EQ(UnitTestAccess::momentum_timer(*a), 0.0);
  EXPECT_EQ(*fired, (std::vector<Behavior>{Behavior::MOMENTUM, Behavior::FIRST_STRIKE}));
  UnitTestAccess::perform_attack(*a, v);  // first strike is spent for the unit's life
  EXPECT_DOUBLE_EQ(v->hp, 1000 - 30 - 10);
  // This reset gives back the wave reactions but not first strike, so the third attack also deals
  // 10.
  a->reset_once_per_battle_flags();
  UnitTestAccess::perform_attack(*a, v);
  EXPECT_DOUBLE_EQ(v->hp, 1000 - 30 - 10 - 10);
}

// The momentum parameter is the walking time needed, here half a second: 20 ticks are 0.33 seconds
// and too few, 40 are 0.67. The enemy 900 away gives the unit something to walk towards all that
// time.
TEST_F(DamageTest, MomentumChargesOnlyWhileMoving) {
  Unit* u = spawn(Unit::Team::PLAYER, CENTER, {chip(Behavior::MOMENTUM, 0.5)});
  Unit* far = still(Unit::Team::ENEMY, CENTER + eng::Vec2{900, 0}, {}, [](Unit& x) { x.max_hp = 1000; });
  (void)far;
  tick(20);
  EXPECT_FALSE(UnitTestAccess::momentum_charged(*u));
  tick(20);
  EXPECT_TRUE(UnitTestAccess::momentum_charged(*u));
}

// The rows run in a fixed order whatever the chip order. If the first hit kills, taunt and hex
// drop out because they need a living victim, and the kill rows follow at the end.
TEST_F(DamageTest, OnHitRowsByVictimFate) {
  struct Case {
    const char* name;
    double victim_hp;
    std::vector<Behavior> expected;
  };
  const Case cases[] = {
      {"victim survives", 1000,
       {Behavior::ON_HIT_BURST, Behavior::SPLASH, Behavior::TAUNT, Behavior::ON_HIT_LIFESTEAL,
        Behavior::HIT_AND_RUN, Behavior::HEX, Behavior::RICOCHET}},
      {"victim dies to the primary hit", 5,
       {Behavior::ON_HIT_BURST, Behavior::SPLASH, Behavior::ON_HIT_LIFESTEAL, Behavior::HIT_AND_RUN,
        Behavior::RICOCHET, Behavior::ON_KILL_HEAL, Behavior::FRENZY}},
  };
  double y = 150;
  for (const Case& c : cases) {
    // Spawned without chips because the nine needed here are far more than add_player_chip allows;
    // the list is written directly instead.
    Unit* a = still(Unit::Team::PLAYER, {600, y}, {}, [](Unit& x) { x.attack_damage = 20; });
    // Listed in reverse so that the row order, not the chip order, shows in the firings.
    a->chips = {chip(Behavior::FRENZY, 0.05),  chip(Behavior::ON_KILL_HEAL, 0.1), chip(Behavior::RICOCHET, 0.5),
                chip(Behavior::HEX, 0.2),      chip(Behavior::HIT_AND_RUN, 0.5),  chip(Behavior::ON_HIT_LIFESTEAL, 0.5),
                chip(Behavior::TAUNT, 2.0),    chip(Behavior::SPLASH, 60),        chip(Behavior::ON_HIT_BURST, 60)};
    // Low health leaves room for both heals, so neither is cut off at the maximum.
    a->hp = 10;
    Unit* v = still(Unit::Team::ENEMY, {630, y}, {}, [&](Unit& x) { x.max_hp = c.victim_hp; });
    Unit* n = still(Unit::Team::ENEMY, {670, y}, {}, [](Unit& x) { x.max_hp = 1000; });
    tick();
    auto* fired = record_fired(a);
    UnitTestAccess::perform_attack(*a, v);
    EXPECT_EQ(*fired, c.expected) << c.name;
    // The neighbour took burst 40 %, splash 50 % and the ricochet 50 % of 20.
    EXPECT_DOUBLE_EQ(n->hp, 1000 - 8 - 10 - 10) << c.name;
    bool alive = c.victim_hp > 20;
    EXPECT_EQ(UnitTestAccess::taunt_src(*v).get() == a, alive);
    EXPECT_EQ(UnitTestAccess::hex_timer(*v) > 0, alive);
    EXPECT_EQ(UnitTestAccess::frenzy_stacks(*a), alive ? 0 : 1);
    // Life steal returns half of 20, and the kill heal 0.1 of the 100 maximum: 20 in all if the
    // victim lives, 30 if it dies.
    EXPECT_DOUBLE_EQ(a->hp, 10 + 10 + (alive ? 0 : 10));  // life steal, kill heal
    n->hp = 0;
    y += 200;
  }
}

// Distance is measured from the victim, not the attacker, and the limit of 140 itself is out of
// reach. The unit at 139 takes half of 10.
TEST_F(DamageTest, RicochetNeedsANeighbourStrictlyWithinRange) {
  Unit* a = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::RICOCHET, 0.5)});
  Unit* v = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0}, {}, [](Unit& x) { x.max_hp = 1000; });
  Unit* at_edge = still(Unit::Team::ENEMY, CENTER + eng::Vec2{170, 0});
  tick();
  auto* fired = record_fired(a);
  UnitTestAccess::perform_attack(*a, v);
  EXPECT_DOUBLE_EQ(at_edge->hp, 100);  // exactly 140 away: no bounce
  EXPECT_TRUE(fired->empty());
  Unit* near = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 139});
  tick();
  UnitTestAccess::perform_attack(*a, v);
  EXPECT_DOUBLE_EQ(near->hp, 95);
  // The list has been collecting since before the first attack, so one entry confirms that the
  // missed bounce fired nothing.
  EXPECT_EQ(fired->size(), 1u);
}

// The projectile is for show: the victim is down to 90 as soon as the attack returns, with no tick
// in between.
TEST_F(DamageTest, ShooterSpawnsAProjectileButDamageLandsAtOnce) {
  Unit* a = still(Unit::Team::PLAYER, CENTER, {}, [](Unit& x) { x.projectile_dir = "assets/projectiles/arrow/"; });
  Unit* v = still(Unit::Team::ENEMY, CENTER + eng::Vec2{150, 0});
  UnitTestAccess::perform_attack(*a, v);
  EXPECT_EQ(projectiles, 1);
  EXPECT_DOUBLE_EQ(v->hp, 90);
  EXPECT_DOUBLE_EQ(UnitTestAccess::last_attack_line_timer(*a), 0.0);  // no line for shooters
  EXPECT_DOUBLE_EQ(UnitTestAccess::attack_pause_timer(*a), 0.5);
  EXPECT_EQ(UnitTestAccess::last_attack_to(*a), v->position);

  Unit* melee = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 200});
  UnitTestAccess::perform_attack(*melee, v);
  EXPECT_EQ(projectiles, 1);
  EXPECT_DOUBLE_EQ(UnitTestAccess::last_attack_line_timer(*melee), 0.12);
  EXPECT_DOUBLE_EQ(UnitTestAccess::attack_pause_timer(*melee), 0.0);
  // Tagged ranged but without a projectile, which separates two rules: the pause of 0.5 comes with
  // being ranged, while the drawn line depends on there being no projectile to show.
  Unit* ranged_no_art = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0, 300}, {}, [](Unit& x) { x.tags = {"ranged"}; });
  UnitTestAccess::perform_attack(*ranged_no_art, v);
  EXPECT_DOUBLE_EQ(UnitTestAccess::attack_pause_timer(*ranged_no_art), 0.5);
  EXPECT_DOUBLE_EQ(UnitTestAccess::last_attack_line_timer(*ranged_no_art), 0.12);
}
