// Area bursts and periodic pulses: timers and telegraph on the tick they add up to, circles,
// amounts, victim caps and when each is announced and drawn.
#include "effects/effects_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so units and recorded signals do not
// carry over from one test to the next. Inside a table-driven test they do, which is why the loops
// below clear the arena at the start of each case.
class PulsesTest : public EffectsTest {};

TEST_F(PulsesTest, PeriodicPulseTelegraphsFromItsLeadAndFiresOnTheIntervalTick) {
  Unit* carrier = plain(Unit::Team::ENEMY, CENTER, {chip(Behavior::PERIODIC_PULSE, 3.0)});
  // Bound by reference because the list keeps growing while the carrier announces its effects; a
  // copy taken here would stay empty.
  auto& fired = record_fired(carrier);
  // Interval 3.0 s: the ring appears 2.4 s in (tick 144) and the pulse comes at 3.0 s (tick 180).
  for (int t = 1; t <= 180; ++t) {
    // Checking after every single tick pins both edges: the ring is off at 143, on from 144 to 179
    // and off again at 180, the tick on which the pulse is announced.
    tick();
    const bool expect_ring = t >= 144 && t < 180;
    ASSERT_EQ(UnitTestAccess::pulse_telegraph_active(*carrier), expect_ring) << "tick " << t;
    ASSERT_EQ(fired.size(), t < 180 ? 0u : 1u) << "tick " << t;
  }
  // The timer counts down and is already reloaded with the full interval on the tick that fires.
  EXPECT_DOUBLE_EQ(UnitTestAccess::pulse_timer(*carrier), 3.0);
  // Each following interval ends on its own whole tick too.
  tick(179);
  EXPECT_EQ(fired.size(), 1u);
  tick();
  EXPECT_EQ(fired.size(), 2u);

  // An upgrade takes effect from the next reset: the running interval ends as it began.
  carrier->chips.front()->param_step = -1.0;
  // The interval becomes 3.0 + 1 * -1.0 = 2.0 s, but the timer was loaded with 3.0 at the last
  // pulse. The third pulse therefore still takes 180 ticks, and only the reload after it reads
  // 2.0, which puts the fourth 120 ticks later.
  carrier->chips.front()->level = 1;
  tick(180);
  EXPECT_EQ(fired.size(), 3u);
  EXPECT_DOUBLE_EQ(UnitTestAccess::pulse_timer(*carrier), 2.0);
  tick(120);
  EXPECT_EQ(fired.size(), 4u);
}

TEST_F(PulsesTest, FrozenPulseCarrierPausesItsTimerAndRing) {
  Unit* carrier = plain(Unit::Team::ENEMY, CENTER, {chip(Behavior::PERIODIC_PULSE, 3.0)});
  // 150 ticks are 2.5 s, so 0.5 s is left and the ring has been up since tick 144.
  tick(150);
  ASSERT_TRUE(UnitTestAccess::pulse_telegraph_active(*carrier));
  const double left = UnitTestAccess::pulse_timer(*carrier);
  UnitTestAccess::set_freeze_timer(*carrier, 1.2);
  // The freeze of 1.2 s lasts 72 ticks, so all 60 of these fall inside it. A timer that kept
  // running would have used up its 0.5 s after 30 ticks, fired and dropped the ring.
  tick(60);
  EXPECT_DOUBLE_EQ(UnitTestAccess::pulse_timer(*carrier), left);
  EXPECT_TRUE(UnitTestAccess::pulse_telegraph_active(*carrier));
}

TEST_F(PulsesTest, PeriodicPulseHitsTheThreeNearestAndIsShownEvenWithNobodyInRange) {
  Unit* carrier = still(Unit::Team::ENEMY, CENTER, {chip(Behavior::PERIODIC_PULSE, 3.0)},
                        [](Unit& u) { u.max_hp = 1000.0; });
  auto& fired = record_fired(carrier);
  // Calling the pulse directly skips the timer. With no foe on the field it is still announced,
  // and its line ends at the rim of the circle, 140 to the right of the carrier.
  UnitTestAccess::fire_periodic_pulse(*carrier);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(UnitTestAccess::last_attack_line_timer(*carrier), Unit::PULSE_LINE_TIME);
  EXPECT_EQ(UnitTestAccess::last_attack_to(*carrier), (CENTER + eng::Vec2{140.0, 0.0}));
  EXPECT_EQ(UnitTestAccess::last_attack_color(*carrier), (eng::Color{0.95f, 0.55f, 0.25f}));

  // The gaps are deliberately out of order: the three nearest are 50, 90 and 120, while the first
  // three created are 130, 50 and 139. Picking victims in creation order would fail the health
  // check below.
  const double gaps[] = {130.0, 50.0, 139.0, 90.0, 120.0};  // all within 140
  std::vector<Unit*> foes;
  for (double g : gaps) foes.push_back(still(Unit::Team::PLAYER, CENTER + eng::Vec2{0.0, g}, {}, [](Unit& u) { u.max_hp = 500.0; }));
  Unit* outside = still(Unit::Team::PLAYER, CENTER + eng::Vec2{-141.0, 0.0});
  UnitTestAccess::fire_periodic_pulse(*carrier);
  // The amount is a flat 40 plus 2% of the carrier's maximum health: 40 + 20 = 60, so each of the
  // three victims ends at 440.
  const double damage = 40.0 + 0.02 * 1000.0;
  const double expected_hp[] = {500.0, 500.0 - damage, 500.0, 500.0 - damage, 500.0 - damage};
  for (size_t i = 0; i < foes.size(); ++i) EXPECT_DOUBLE_EQ(foes[i]->hp, expected_hp[i]) << "gap " << gaps[i];
  EXPECT_DOUBLE_EQ(outside->hp, 100.0);
  EXPECT_EQ(fired.size(), 2u);
}

// The three pulses that show themselves only when they touched somebody.
struct QuietPulseCase {
  const char* name;
  Behavior behavior;
  double radius;
  eng::Color line_color;
};

TEST_F(PulsesTest, AuraHealAndCleansePulsesAnnounceAndDrawOnlyWhenTheyTouchSomeone) {
  const QuietPulseCase cases[] = {
      {"aura", Behavior::PERIODIC_AURA_PULSE, 110.0, {0.55f, 0.85f, 1.0f}},
      {"heal", Behavior::HEAL_AURA_PULSE, 90.0, {0.4f, 1.0f, 0.6f}},
      {"cleanse", Behavior::CLEANSE_PULSE, 120.0, {0.55f, 1.0f, 0.85f}},
  };
  for (const QuietPulseCase& c : cases) {
    SCOPED_TRACE(c.name);
    arena->clear_all();
    tick();
    Unit* carrier = still(Unit::Team::PLAYER, CENTER, {chip(c.behavior, 2.0)});
    auto& fired = record_fired(carrier);
    // Exactly one branch runs per case. The pulse is fired directly, so the chip's interval of 2.0
    // plays no part here.
    auto fire = [&] {
      if (c.behavior == Behavior::PERIODIC_AURA_PULSE) UnitTestAccess::fire_aura_pulse(*carrier);
      if (c.behavior == Behavior::HEAL_AURA_PULSE) UnitTestAccess::fire_heal_aura(*carrier);
      if (c.behavior == Behavior::CLEANSE_PULSE) UnitTestAccess::fire_cleanse_pulse(*carrier);
    };
    // Somebody just outside the circle, of the kind the pulse would touch.
    const bool harms = c.behavior == Behavior::PERIODIC_AURA_PULSE;
    // The aura hurts foes, while heal and cleanse touch allies, so the targets must stand on the
    // side this pulse acts on. On the wrong side, the silence checked first would prove nothing
    // about the radius.
    const Unit::Team side = harms ? Unit::Team::ENEMY : Unit::Team::PLAYER;
    // Health of 50 leaves room for a heal to show, and the poison gives the cleanse something to
    // remove.
    auto prepare = [&](Unit& u) {
      u.hp = 50.0;
      if (c.behavior == Behavior::CLEANSE_PULSE) {
        UnitTestAccess::set_poison_remaining(u, 2.0);
        UnitTestAccess::set_poison_dps(u, 5.0);
      }
    };
    Unit* far = still(side, CENTER + eng::Vec2{c.radius + 1.0, 0.0});
    prepare(*far);
    fire();
    EXPECT_TRUE(fired.empty());
    EXPECT_DOUBLE_EQ(UnitTestAccess::last_attack_line_timer(*carrier), 0.0);

    // Exactly on the radius counts as inside. This unit stands along y while the line is expected
    // along x, so the check on the line's end shows that it marks the circle's size and does not
    // point at the unit touched.
    Unit* near = still(side, CENTER + eng::Vec2{0.0, c.radius});
    prepare(*near);
    fire();
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_DOUBLE_EQ(UnitTestAccess::last_attack_line_timer(*carrier), Unit::PULSE_LINE_TIME);
    EXPECT_EQ(UnitTestAccess::last_attack_to(*carrier), (CENTER + eng::Vec2{c.radius, 0.0}));
    EXPECT_EQ(UnitTestAccess::last_attack_color(*carrier), c.line_color);
    if (harms) {
      EXPECT_DOUBLE_EQ(near->hp, 50.0 - 0.5 * carrier->attack_damage);
    } else if (c.behavior == Behavior::HEAL_AURA_PULSE) {
      // The base heal is 6 at the default heal output, so 50 becomes 56.
      EXPECT_DOUBLE_EQ(near->hp, 56.0);
    } else {
      EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*near), 0.0);
      EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*near), 0.0);
    }
    EXPECT_DOUBLE_EQ(far->hp, 50.0);
  }
}

TEST_F(PulsesTest, HealAuraSkipsItsCarrierAndScalesWithHealOutputWhileCleanseCuresItsCarrier) {
  Unit* healer = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::HEAL_AURA_PULSE, 1.0)},
                       [](Unit& u) { u.heal_output_mult = 1.5; });
  // Well below its maximum, so a heal on itself would be visible; staying at 40 shows the carrier
  // is left out, not merely capped.
  healer->hp = 40.0;
  Unit* ally = still(Unit::Team::PLAYER, CENTER + eng::Vec2{60.0, 0.0});
  // The base 6 times the output of 1.5 offers 9, and 97 + 9 = 106 is cut to 100.
  ally->hp = 97.0;
  UnitTestAccess::fire_heal_aura(*healer);
  EXPECT_DOUBLE_EQ(healer->hp, 40.0);
  EXPECT_DOUBLE_EQ(ally->hp, 100.0);  // 9 offered, capped at the maximum

  Unit* curer = still(Unit::Team::ENEMY, CENTER + eng::Vec2{0.0, 300.0}, {chip(Behavior::CLEANSE_PULSE, 3.0)});
  curer->apply_poison(nullptr, 6.0, 3.0);
  // An odd value halfway through the poison's rhythm, so that both a reset and a clear would be
  // noticed.
  UnitTestAccess::set_poison_tick_timer(*curer, 0.2);
  UnitTestAccess::fire_cleanse_pulse(*curer);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*curer), 0.0);
  EXPECT_FALSE(UnitTestAccess::poison_source(*curer));
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_tick_timer(*curer), 0.2);  // the rhythm is not reset
}

TEST_F(PulsesTest, PeriodicTimersOfAuraHealAndCleanseRunTheirIntervals) {
  // Three chips on one carrier, each with its own timer. After 150 ticks the aura has fired once,
  // at tick 90, the heal twice, at 60 and 120, and the cleanse once, at 150.
  plain(Unit::Team::PLAYER, CENTER,
                  {chip(Behavior::PERIODIC_AURA_PULSE, 1.5), chip(Behavior::HEAL_AURA_PULSE, 1.0),
                   chip(Behavior::CLEANSE_PULSE, 2.5)});
  // At 100 the foe is inside the aura's 110, and the ally at 80 is inside both the heal's 90 and
  // the cleanse's 120. Each aura pulse takes 5 from the foe.
  Unit* foe = still(Unit::Team::ENEMY, CENTER + eng::Vec2{100.0, 0.0}, {}, [](Unit& x) { x.max_hp = 1000.0; });
  Unit* ally = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0.0, 80.0});
  ally->hp = 10.0;
  UnitTestAccess::set_poison_remaining(*ally, 100.0);  // not ticking: never runs out by itself
  UnitTestAccess::set_poison_dps(*ally, 1.0);
  tick(89);
  EXPECT_DOUBLE_EQ(foe->hp, 1000.0);
  tick();  // 1.5 s
  EXPECT_DOUBLE_EQ(foe->hp, 995.0);
  EXPECT_DOUBLE_EQ(ally->hp, 10.0 + 6.0);  // heal at 1.0 s only
  tick(60);  // 2.5 s: cleanse, heal at 2.0 s
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*ally), 0.0);
  EXPECT_DOUBLE_EQ(ally->hp, 10.0 + 12.0);
}

// Health and hit are percentages of the maximum; the test doubles both because its unit has 200.
struct PanicCase {
  double hp_before;
  double hit;
  bool fires;
};

TEST_F(PulsesTest, PanicBurstFiresOnlyOnTheHitThatCrossesItsThresholdOncePerBattle) {
  // The threshold of 0.5 is 100 health. 120 - 30 = 90 crosses it and 160 - 60 = 100 lands exactly
  // on it, so both fire. 100 - 20 starts on the threshold, not above it, and 102 - 1 = 101 stays
  // above, so neither fires.
  const PanicCase cases[] = {{60.0, 15.0, true}, {50.0, 10.0, false}, {80.0, 30.0, true}, {51.0, 0.5, false}};
  for (const PanicCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp_before << " - " << c.hit);
    arena->clear_all();
    tick();
    Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::PANIC_BURST, 0.5)}, [](Unit& x) { x.max_hp = 200.0; });
    u->hp = c.hp_before * 2.0;
    Unit* near = still(Unit::Team::ENEMY, CENTER + eng::Vec2{130.0, 0.0}, {}, [](Unit& x) { x.max_hp = 500.0; });
    Unit* far = still(Unit::Team::ENEMY, CENTER + eng::Vec2{0.0, 131.0}, {}, [](Unit& x) { x.max_hp = 500.0; });
    auto& fired = record_fired(u);
    u->take_damage(c.hit * 2.0, near, true);
    EXPECT_EQ(UnitTestAccess::panic_used(*u), c.fires);
    EXPECT_EQ(count_of(fired, Behavior::PANIC_BURST), c.fires ? 1 : 0);
    // The burst deals 55% of its owner's maximum, 0.55 * 200 = 110, leaving 390. The radius is 130
    // inclusive: the unit at 131 is spared.
    EXPECT_DOUBLE_EQ(near->hp, c.fires ? 500.0 - 0.55 * 200.0 : 500.0);
    EXPECT_DOUBLE_EQ(far->hp, 500.0);
  }
  // Spent for the wave: healing back and crossing again does nothing until the flags reset.
  Unit* u = still(Unit::Team::PLAYER, CENTER + eng::Vec2{0.0, 400.0}, {chip(Behavior::PANIC_BURST, 0.5)});
  auto& fired = record_fired(u);
  u->hp = 60.0;
  // 60 - 15 = 45 crosses the line at 50 and spends the burst. Healing to 85 and dropping to 45
  // again would qualify but for the used flag. No foe is within reach here, and the burst is
  // announced all the same.
  u->take_damage(15.0, nullptr, true);
  u->heal(40.0);
  u->take_damage(40.0, nullptr, true);
  EXPECT_EQ(fired.size(), 1u);
  u->reset_once_per_battle_flags();
  u->heal(40.0);
  u->take_damage(40.0, nullptr, true);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(PulsesTest, DeathExplosionHitsItsRadiusAndAnExploderAloneEarnsItsAchievementOnce) {
  // The catalogue's exploder: 50 health, radius 80.
  Unit* exploder = kind("undead_exploder", Unit::Team::ENEMY, CENTER, {}, false);
  ASSERT_TRUE(exploder);
  Unit* near = still(Unit::Team::PLAYER, CENTER + eng::Vec2{80.0, 0.0}, {}, [](Unit& x) { x.max_hp = 500.0; });
  Unit* far = still(Unit::Team::PLAYER, CENTER + eng::Vec2{-81.0, 0.0}, {}, [](Unit& x) { x.max_hp = 500.0; });
  auto& fired = record_fired(exploder);
  exploder->take_damage(1000.0, nullptr);
  EXPECT_EQ(count_of(fired, Behavior::ON_DEATH_EXPLODE), 1);
  // The blast deals 110% of the exploder's maximum health, 1.1 * 50 = 55, and the radius of 80
  // includes its edge.
  EXPECT_DOUBLE_EQ(near->hp, 500.0 - 1.1 * 50.0);
  EXPECT_DOUBLE_EQ(far->hp, 500.0);
  // The blast touched a foe, so it does not count as exploding alone.
  EXPECT_TRUE(achievements.empty());

  for (int i = 0; i < 2; ++i) {
    // 300 away from the first scene, well beyond the radius of 80, so neither surviving player
    // unit is touched. Two rounds give two entries: each lone explosion reports once.
    Unit* lonely = kind("undead_exploder", Unit::Team::ENEMY, CENTER + eng::Vec2{0.0, 300.0}, {}, false);
    auto& lonely_fired = record_fired(lonely);
    lonely->take_damage(1000.0, nullptr);
    EXPECT_EQ(count_of(lonely_fired, Behavior::ON_DEATH_EXPLODE), 1);  // announced anyway
  }
  EXPECT_EQ(achievements, (std::vector<std::string>{"pop_from_a_distance", "pop_from_a_distance"}));

  // Any other kind that explodes alone earns nothing.
  Unit* other = still(Unit::Team::ENEMY, CENTER + eng::Vec2{0.0, -300.0}, {chip(Behavior::ON_DEATH_EXPLODE, 60.0)});
  other->take_damage(1000.0, nullptr);
  EXPECT_EQ(achievements.size(), 2u);
}

TEST_F(PulsesTest, ExplosionCascadesThroughOtherExplodersBeforeTheFirstDeathIsAnnounced) {
  Unit* first = still(Unit::Team::ENEMY, CENTER, {chip(Behavior::ON_DEATH_EXPLODE, 100.0)});
  Unit* hero = still(Unit::Team::PLAYER, CENTER + eng::Vec2{60.0, 0.0}, {chip(Behavior::ON_DEATH_EXPLODE, 100.0)});
  // 140 from the first exploder, beyond its radius of 100, but only 80 from the hero, so damage
  // here can come only from the hero's blast.
  Unit* second_victim = still(Unit::Team::ENEMY, CENTER + eng::Vec2{140.0, 0.0}, {}, [](Unit& x) { x.max_hp = 500.0; });
  std::vector<std::string> order;
  first->died.connect([&](Unit*) { order.push_back("first"); });
  hero->died.connect([&](Unit*) { order.push_back("hero"); });
  // The first blast deals 1.1 * 100 = 110 and kills the hero inside this very call. The hero's own
  // explosion and death signal finish before the first unit emits its own, hence the order checked
  // at the end.
  first->take_damage(1000.0, nullptr);
  // The hero (100 health) dies in the first blast and its own blast reaches the far enemy.
  EXPECT_DOUBLE_EQ(hero->hp, 0.0);
  EXPECT_DOUBLE_EQ(second_victim->hp, 500.0 - 110.0);
  EXPECT_EQ(order, (std::vector<std::string>{"hero", "first"}));
}

}  // namespace
