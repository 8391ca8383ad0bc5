// The unit record: set-up, the chip list operations and lookups, and the factory.
#include <algorithm>

#include "combat/combat_fixture.h"
#include "combat/unit_factory.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "devsupport/unit_test_access.h"

namespace {

// Exercises a unit's chip list and the state hung on it: slots, lookups, timers, once-only flags,
// saved collision bits and the summon and poison records, then the factory that builds units from
// catalogue entries. The fixture's still() runs the tweak first and setup second, so signature
// chips have to be assigned inside the tweak to end up in the list behind the player chips. The
// tests then call the unit's own operations and read its private state through UnitTestAccess. The
// factory tests need neither arena nor scene tree, because a built unit stays outside both until
// someone sets it up.
std::vector<ChipRef> n_chips(int n, Behavior b = Behavior::AGGRESSIVE) {
  std::vector<ChipRef> out;
  // The index goes in as the parameter, so three chips carry 0, 1 and 2; each is an object of its
  // own, which lets the tests tell slots apart by comparing references.
  for (int i = 0; i < n; ++i) out.push_back(CombatTest::chip(b, i));
  return out;
}

}  // namespace

using UnitChipsTest = CombatTest;

TEST_F(UnitChipsTest, SetupBindsTeamFillsHealthAndJoinsGroups) {
  Unit* u = still(Unit::Team::ENEMY, CENTER, {}, [](Unit& x) {
    x.max_hp = 250.0;
    // A stale value on purpose: setup has to overwrite it with max_hp, so reading 250 afterwards
    // proves the fill, while 3 would mean the old health was kept.
    x.hp = 3.0;
    x.body_radius = 22.0;
  });
  EXPECT_EQ(u->team, Unit::Team::ENEMY);
  EXPECT_EQ(u->arena(), arena);
  EXPECT_DOUBLE_EQ(u->hp, 250.0);
  EXPECT_TRUE(u->is_in_group("units"));
  EXPECT_TRUE(u->is_in_group("team_1"));
  EXPECT_FALSE(u->is_in_group("team_0"));
  EXPECT_EQ(u->z_index, 2);
  EXPECT_DOUBLE_EQ(u->get_shape_radius(), 22.0);
  EXPECT_TRUE(u->get_collision_layer_value(1));
  EXPECT_TRUE(u->get_collision_mask_value(1));
}

TEST_F(UnitChipsTest, ChipListIsPlayerChipsThenSignatureChips) {
  ChipRef sig = chip(Behavior::TAUNT, 1.5);
  auto player = n_chips(2);
  Unit* u = still(Unit::Team::PLAYER, CENTER, player, [&](Unit& x) { x.signature_chips = {sig}; });
  ASSERT_EQ(u->chips.size(), 3u);
  EXPECT_EQ(u->chips[0], player[0]);  // shared with the caller, not copied
  EXPECT_EQ(u->chips[1], player[1]);
  EXPECT_EQ(u->chips[2], sig);
  // The signature chip has to be cut off the end again, leaving exactly the two references handed
  // in.
  EXPECT_EQ(u->get_player_chips(), player);
}

// The count is what remains of the list after the signature chips, floored at zero: one entry
// against three signature chips would give -2 and must read 0, or the conversion to a vector size
// would go wrong.
TEST_F(UnitChipsTest, PlayerChipCountNeverNegative) {
  struct Case {
    int signature;
    int player;
    int forced_list_size;  // -1: as set up
    int expected;
  };
  const Case cases[] = {
      {2, 1, -1, 1},
      {0, 3, -1, 3},
      {1, 0, -1, 0},
      {3, 0, 1, 0},  // more signature chips than entries
  };
  for (const Case& c : cases) {
    Unit* u = still(Unit::Team::PLAYER, CENTER, n_chips(c.player),
                    [&](Unit& x) { x.signature_chips = n_chips(c.signature, Behavior::TAUNT); });
    // Shrinking the list behind the unit's back is how the fourth case gets fewer entries than
    // signature chips, since setup puts all of them in.
    if (c.forced_list_size >= 0) u->chips.resize(static_cast<size_t>(c.forced_list_size));
    EXPECT_EQ(u->player_chip_count(), c.expected) << c.signature << "/" << c.player;
    EXPECT_EQ(static_cast<int>(u->get_player_chips().size()), c.expected);
  }
}

// The cap is three player chips, and signature chips do not use it up: with two player chips and
// one signature chip the list already has three entries, yet the add succeeds.
TEST_F(UnitChipsTest, AddPlayerChipRespectsCapAndGoesBeforeSignatureChips) {
  struct Case {
    int player;
    bool null_chip;
    bool expected;
  };
  const Case cases[] = {{0, false, true}, {2, false, true}, {3, false, false}, {1, true, false}};
  for (const Case& c : cases) {
    ChipRef sig = chip(Behavior::TAUNT, 1.0);
    Unit* u = still(Unit::Team::PLAYER, CENTER, n_chips(c.player),
                    [&](Unit& x) { x.signature_chips = {sig}; });
    // A copy of the whole list, so that a refused add can be shown to have changed neither length
    // nor order.
    auto before = u->chips;
    ChipRef added = c.null_chip ? nullptr : chip(Behavior::SPLASH, 40.0);
    EXPECT_EQ(u->add_player_chip(added), c.expected) << c.player;
    if (!c.expected) {
      EXPECT_EQ(u->chips, before);
      continue;
    }
    ASSERT_EQ(u->chips.size(), before.size() + 1);
    // The new chip takes the slot just behind the last player chip. With two player chips it lands
    // at index 2 and the signature chip moves to 3, so lookups still meet player chips first.
    EXPECT_EQ(u->chips[static_cast<size_t>(c.player)], added);
    EXPECT_EQ(u->chips.back(), sig);
    EXPECT_EQ(u->player_chip_count(), c.player + 1);
  }
}

// With two player chips and one signature chip, index 2 is valid for the list but belongs to the
// signature chip, so it is refused just like -1 and a null replacement.
TEST_F(UnitChipsTest, ReplacePlayerChipOnlyWithinPlayerSlots) {
  struct Case {
    int index;
    bool null_chip;
    bool expected;
  };
  const Case cases[] = {{0, false, true}, {1, false, true}, {2, false, false},
                        {-1, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    ChipRef sig = chip(Behavior::TAUNT, 1.0);
    Unit* u = still(Unit::Team::PLAYER, CENTER, n_chips(2), [&](Unit& x) { x.signature_chips = {sig}; });
    auto before = u->chips;
    ChipRef repl = c.null_chip ? nullptr : chip(Behavior::HEX, 0.2);
    EXPECT_EQ(u->replace_player_chip(c.index, repl), c.expected) << c.index;
    if (c.expected) {
      EXPECT_EQ(u->chips[static_cast<size_t>(c.index)], repl);
      EXPECT_EQ(u->chips.size(), before.size());
    } else {
      EXPECT_EQ(u->chips, before);  // a signature chip is never replaced
    }
  }
}

// Both chips have the same behaviour, and list order decides between them: the player chip stands
// first, so 0.5 counts and the signature chip's 0.1 is neither added nor announced.
TEST_F(UnitChipsTest, FirstChipOfABehaviourWinsForParamAndAnnouncement) {
  ChipRef player_steal = chip(Behavior::ON_HIT_LIFESTEAL, 0.5);
  ChipRef sig_steal = chip(Behavior::ON_HIT_LIFESTEAL, 0.1);
  Unit* a = still(Unit::Team::PLAYER, CENTER, {player_steal},
                  [&](Unit& x) { x.signature_chips = {sig_steal}; });
  Unit* v = still(Unit::Team::ENEMY, CENTER + eng::Vec2{30, 0}, {}, [](Unit& x) { x.max_hp = 1000; });
  EXPECT_DOUBLE_EQ(a->param_of(Behavior::ON_HIT_LIFESTEAL, 9.0), 0.5);
  // The second argument is the fallback, returned when no chip has the behaviour.
  EXPECT_DOUBLE_EQ(a->param_of(Behavior::SPLASH, 9.0), 9.0);
  EXPECT_EQ(a->chip_with_behavior(Behavior::ON_HIT_LIFESTEAL), player_steal);
  EXPECT_EQ(a->chip_with_behavior(Behavior::SPLASH), nullptr);

  std::vector<ChipRef> fired;
  a->chip_fired.connect([&](ChipRef c) { fired.push_back(c); });
  // Health is lowered to leave room for the life steal, which could not show at full health.
  // Summing both chips would give 56 instead of 55.
  a->hp = 50.0;
  UnitTestAccess::perform_attack(*a, v);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0], player_steal);
  EXPECT_DOUBLE_EQ(a->hp, 55.0);  // 10 damage x 0.5
}

// The null entry stands first, so a lookup has to step over it to reach the hex chip, and must not
// take it for a match with some other behaviour.
TEST_F(UnitChipsTest, EmptyChipEntriesAreIgnoredByLookups) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {nullptr, chip(Behavior::HEX, 0.3)});
  EXPECT_TRUE(u->has_behavior(Behavior::HEX));
  EXPECT_FALSE(u->has_behavior(Behavior::CLOSEST_ENEMY));
  EXPECT_DOUBLE_EQ(u->param_of(Behavior::HEX, 0.0), 0.3);
}

TEST_F(UnitChipsTest, PeriodicTimersArmOnSetupAndSyncButNotOnSingleChanges) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::PERIODIC_PULSE, 5.0)}, [&](Unit& x) {
    x.signature_chips = {chip(Behavior::HARVEST, 4.0)};
    // A marker value that arming would overwrite; it survives setup because the unit has no summon
    // chip yet.
    UnitTestAccess::set_summon_timer(x, 1.25);  // absent behaviour: left alone
  });
  EXPECT_DOUBLE_EQ(UnitTestAccess::pulse_timer(*u), 5.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::harvest_timer(*u), 4.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::summon_timer(*u), 1.25);
  EXPECT_DOUBLE_EQ(UnitTestAccess::aura_pulse_timer(*u), 0.0);

  ASSERT_TRUE(u->add_player_chip(chip(Behavior::PERIODIC_AURA_PULSE, 3.0)));
  EXPECT_DOUBLE_EQ(UnitTestAccess::aura_pulse_timer(*u), 0.0);  // acts on the next tick
  // Slot 0 held the pulse chip, so from here on the unit has no pulse behaviour, which the last
  // check relies on.
  ASSERT_TRUE(u->replace_player_chip(0, chip(Behavior::CLEANSE_PULSE, 7.0)));
  EXPECT_DOUBLE_EQ(UnitTestAccess::cleanse_pulse_timer(*u), 0.0);

  UnitTestAccess::set_pulse_timer(*u, 0.5);
  // Sync swaps the whole player part, keeps the signature chip at the back and arms the timers of
  // the behaviours now present: the summon timer goes from the marker 1.25 to 6.
  u->sync_player_chips({chip(Behavior::HEAL_AURA_PULSE, 2.0), chip(Behavior::SUMMON, 6.0)});
  EXPECT_EQ(u->player_chip_count(), 2);
  EXPECT_EQ(u->chips.back()->behavior, Behavior::HARVEST);
  EXPECT_DOUBLE_EQ(UnitTestAccess::heal_aura_timer(*u), 2.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::summon_timer(*u), 6.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::harvest_timer(*u), 4.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::pulse_timer(*u), 0.5);  // no pulse chip any more: untouched
}

// The timer starts from the levelled parameter: 6.0 plus two levels of -1.0 gives 4.0 seconds, not
// the base 6.0.
TEST_F(UnitChipsTest, ArmingUsesTheUpgradedParameter) {
  ChipRef pulse = chip(Behavior::PERIODIC_PULSE, 6.0);
  pulse->param_step = -1.0;
  pulse->level = 2;
  Unit* u = still(Unit::Team::PLAYER, CENTER, {pulse});
  EXPECT_DOUBLE_EQ(UnitTestAccess::pulse_timer(*u), 4.0);
}

// Each field is first moved off its resting value, so a reset that goes too far shows as clearly
// as one that misses a flag. Last stand, shield and panic come back; first strike, second wind,
// reanimation, stacks, charge and cooldown carry on.
TEST_F(UnitChipsTest, ResetOncePerBattleFlagsRearmsOnlyTheWaveReactions) {
  Unit* u = still(Unit::Team::PLAYER, CENTER);
  UnitTestAccess::set_last_stand_used(*u, true);
  UnitTestAccess::set_shield_used(*u, true);
  UnitTestAccess::set_panic_used(*u, true);
  UnitTestAccess::set_first_strike_used(*u, true);
  UnitTestAccess::set_second_wind_used(*u, true);
  UnitTestAccess::set_reanimate_used(*u, true);
  UnitTestAccess::set_frenzy_stacks(*u, 4);
  UnitTestAccess::set_momentum_charged(*u, true);
  UnitTestAccess::set_parry_cooldown_remaining(*u, 2.0);
  u->reset_once_per_battle_flags();
  EXPECT_FALSE(UnitTestAccess::last_stand_used(*u));
  EXPECT_FALSE(UnitTestAccess::shield_used(*u));
  EXPECT_FALSE(UnitTestAccess::panic_used(*u));
  EXPECT_TRUE(UnitTestAccess::first_strike_used(*u));
  EXPECT_TRUE(UnitTestAccess::second_wind_used(*u));
  EXPECT_TRUE(UnitTestAccess::reanimate_used(*u));
  EXPECT_EQ(UnitTestAccess::frenzy_stacks(*u), 4);
  EXPECT_TRUE(UnitTestAccess::momentum_charged(*u));
  EXPECT_DOUBLE_EQ(UnitTestAccess::parry_cooldown_remaining(*u), 2.0);
}

TEST(UnitFactoryTest, BuildCopiesTheDefinitionAndPrivatisesSignatureChips) {
  UnitDefRef def = UnitCatalog::get_by_id("medieval_knight");
  ASSERT_NE(def, nullptr);
  ASSERT_FALSE(def->signature_chips.empty());
  auto a = UnitFactory::build(def, Unit::Team::ENEMY);
  auto b = UnitFactory::build(def, Unit::Team::PLAYER);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->team, Unit::Team::ENEMY);
  EXPECT_EQ(a->def_id, "medieval_knight");
  EXPECT_EQ(a->display_name, def->display_name);
  EXPECT_DOUBLE_EQ(a->max_hp, def->max_hp);
  EXPECT_DOUBLE_EQ(a->speed, def->speed);
  EXPECT_DOUBLE_EQ(a->attack_damage, def->attack_damage);
  EXPECT_DOUBLE_EQ(a->attack_cooldown, def->attack_cooldown);
  EXPECT_DOUBLE_EQ(a->attack_range, def->attack_range);
  EXPECT_DOUBLE_EQ(a->body_radius, def->body_radius);
  EXPECT_EQ(a->body_color, def->body_color);
  EXPECT_EQ(a->is_healer, def->is_healer);
  EXPECT_EQ(a->tags, def->tags);
  EXPECT_EQ(a->projectile_dir, def->projectile_dir);
  EXPECT_EQ(a->loadout_slot, -1);
  EXPECT_FALSE(a->is_inside_tree());
  EXPECT_TRUE(a->chips.empty());  // not set up yet

  ASSERT_EQ(a->signature_chips.size(), def->signature_chips.size());
  // Chip levels change per unit, so each build needs its own copies; a shared chip would carry one
  // unit's upgrade into the catalogue and into units built from it.
  EXPECT_NE(a->signature_chips[0], def->signature_chips[0]);
  EXPECT_NE(a->signature_chips[0], b->signature_chips[0]);
  int catalogue_level = def->signature_chips[0]->level;
  a->signature_chips[0]->level += 2;
  EXPECT_EQ(def->signature_chips[0]->level, catalogue_level);
  EXPECT_EQ(b->signature_chips[0]->level, catalogue_level);
}

TEST(UnitFactoryTest, EveryCatalogueKindBuilds) {
  for (const UnitDefRef& def : UnitCatalog::all()) {
    auto u = UnitFactory::make(def->id, Unit::Team::ENEMY);
    ASSERT_TRUE(u) << def->id;
    EXPECT_EQ(u->def_id, def->id);
  }
}

TEST(UnitFactoryTest, UnknownIdLogsAndReturnsNothing) {
  std::vector<std::string> lines;
  eng::set_log_quiet(true);
  eng::set_log_sink([&](eng::LogLevel, const std::string& s) { lines.push_back(s); });
  auto u = UnitFactory::make("no_such_unit", Unit::Team::PLAYER);
  // The sink writes into a local vector by reference, so it is detached before the checks: a
  // failing ASSERT returns at once and would leave it pointing at a dead vector.
  eng::set_log_sink({});
  eng::set_log_quiet(false);
  EXPECT_EQ(u, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("UnitFactory: unknown unit id 'no_such_unit'"), std::string::npos);
  EXPECT_EQ(UnitFactory::build(nullptr, Unit::Team::PLAYER), nullptr);
}

TEST_F(UnitChipsTest, CollisionSwitchSavesAndRestoresBits) {
  Unit* u = still(Unit::Team::ENEMY, CENTER);
  // Layer and mask get different patterns, so restoring one into the other would be noticed.
  u->collision_layer = 0b101;
  u->collision_mask = 0b011;
  UnitTestAccess::set_collidable(*u, false);
  UnitTestAccess::set_collidable(*u, false);  // a second switch-off must not save the cleared bits
  EXPECT_EQ(u->collision_layer, 0u);
  EXPECT_EQ(u->collision_mask, 0u);
  EXPECT_EQ(UnitTestAccess::saved_collision_layer(*u), 0b101);
  UnitTestAccess::set_collidable(*u, true);
  EXPECT_EQ(u->collision_layer, 0b101u);
  EXPECT_EQ(u->collision_mask, 0b011u);
  // -1 stands for nothing saved; 0 could not, because it is itself a possible set of bits.
  EXPECT_EQ(UnitTestAccess::saved_collision_layer(*u), -1);
  EXPECT_EQ(UnitTestAccess::saved_collision_mask(*u), -1);
}

TEST_F(UnitChipsTest, SummonStateAndPoisonReset) {
  Unit* u = still(Unit::Team::PLAYER, CENTER, {chip(Behavior::SUMMON, 6.0)});
  Unit* minion = still(Unit::Team::PLAYER, CENTER + eng::Vec2{50, 0});
  UnitTestAccess::add_summoned(*u, minion);
  UnitTestAccess::add_raised(*u, minion);
  UnitTestAccess::set_summon_timer(*u, 0.2);
  UnitTestAccess::set_raise_dead_timer(*u, 0.7);  // no raise-dead chip: left alone
  u->reset_summon_state();
  EXPECT_TRUE(UnitTestAccess::summoned(*u).empty());
  EXPECT_TRUE(UnitTestAccess::raised(*u).empty());
  EXPECT_DOUBLE_EQ(UnitTestAccess::summon_timer(*u), 6.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::raise_dead_timer(*u), 0.7);

  UnitTestAccess::set_poison_remaining(*u, 2.0);
  UnitTestAccess::set_poison_dps(*u, 3.0);
  // The minion is still alive, so an empty handle afterwards can only come from clear_poison
  // dropping it.
  UnitTestAccess::set_poison_source(*u, eng::Handle<Unit>(minion));
  UnitTestAccess::set_poison_tick_timer(*u, 0.3);
  u->clear_poison();
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_remaining(*u), 0.0);
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_dps(*u), 0.0);
  EXPECT_FALSE(UnitTestAccess::poison_source(*u));
  EXPECT_DOUBLE_EQ(UnitTestAccess::poison_tick_timer(*u), 0.0);
}
