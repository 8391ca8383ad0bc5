// Choice pauses: how cards are dealt, what each offer says, and what taking it does.
#include <algorithm>
#include <set>

#include "chaos_fixture.h"
#include "chaos/chaos_director_test_access.h"

namespace {

// Reads the director's own list, so the tests follow it when a category is added or removed.
bool is_power(ChoiceCategory c) {
  return std::find(std::begin(ChaosDirector::POWER_CATEGORIES), std::end(ChaosDirector::POWER_CATEGORIES), c) !=
         std::end(ChaosDirector::POWER_CATEGORIES);
}

class ChaosChoices : public ChaosTest {
 protected:
  // The base set-up must come first because it creates the director. Each test then begins in a
  // running fight with a single barbarian in the squad.
  void SetUp() override {
    ChaosTest::SetUp();
    director->start();
    start_fight({"prehistoric_barbarian"});
  }
};

TEST_F(ChaosChoices, EveryPauseLeadsWithOnePowerCardAndNeverRepeatsACategoryOrAUnitKind) {
  field("medieval_archer");
  // The pool repeats the kinds already fielded, so a recruit card and a reinforce card could name
  // the same unit. Without that overlap the check on unit kinds would have little to catch.
  ChaosAccess::recruitable_pool(*director) = {"prehistoric_barbarian", "medieval_archer"};
  std::set<int> sizes;
  for (int pause = 0; pause < 300; ++pause) {
    ChaosAccess::open_choice_pause(*director);
    const std::vector<ChaosOffer>& cards = ChaosAccess::screens(*director).choice_box.cards;
    ASSERT_FALSE(cards.empty());
    ASSERT_TRUE(ChaosAccess::screens(*director).choice_panel.visible);
    EXPECT_TRUE(is_power(cards.front().category)) << cards.front().title;
    std::set<int> categories;
    std::set<std::string> kinds;
    for (const ChaosOffer& c : cards) {
      EXPECT_TRUE(categories.insert(static_cast<int>(c.category)).second) << c.title;
      // Heal and boost cards field nobody and leave spawn_id empty; counting them would report two
      // such cards as a repeated kind.
      if (!c.spawn_id.empty()) {
        EXPECT_TRUE(kinds.insert(c.spawn_id).second) << c.title;
      }
    }
    sizes.insert(static_cast<int>(cards.size()));
    // Closing without taking a card keeps the offers' effects from piling up over the 300 rounds.
    ChaosAccess::close_choice_pause(*director);
  }
  // A set holding only 3 means that each of the 300 pauses dealt exactly three cards.
  EXPECT_EQ(sizes, std::set<int>{3});
}

TEST_F(ChaosChoices, TakingACardAppliesItAndResumesAtTheChosenSpeed) {
  ChaosAccess::open_choice_pause(*director);
  EXPECT_FALSE(director->is_running());
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
  const int before = ChaosAccess::run(*director).choices_made();
  // Three cards have indices 0 to 2, so 3 is the first one out of range. It must be refused
  // without ending the pause, or the valid pick after it would fail.
  EXPECT_FALSE(director->pick_choice(3));
  ASSERT_TRUE(director->pick_choice(0));
  EXPECT_EQ(ChaosAccess::run(*director).choices_made(), before + 1);
  EXPECT_FALSE(ChaosAccess::screens(*director).choice_panel.visible);
  EXPECT_TRUE(director->is_running());
  EXPECT_DOUBLE_EQ(tree.time_scale, ChaosDirector::SPEEDS[director->speed_step()]);
  EXPECT_FALSE(director->pick_choice(0));  // the pause is over

  // The clock deals the next pause after 12 s of fight, not of frames.
  advance(11.9);
  EXPECT_FALSE(ChaosAccess::screens(*director).choice_panel.visible);
  // Together the two steps reach 12.1 s and so bracket the 12 s mark. The pause stops the clock on
  // the way, and advance returns early instead of waiting for game time that no longer moves.
  advance(0.2);
  EXPECT_TRUE(ChaosAccess::screens(*director).choice_panel.visible);
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
}

TEST_F(ChaosChoices, WithTheWholeSquadDownOnlyTheBoostsAreDealt) {
  // squad() returns a fresh list of the living, so killing units does not disturb the loop.
  for (Unit* u : squad()) kill(u);
  // Recruiting draws on this pool and not on living units, so it has to be emptied separately to
  // leave nothing but boosts.
  ChaosAccess::recruitable_pool(*director).clear();
  ChaosAccess::open_choice_pause(*director);
  ASSERT_FALSE(ChaosAccess::screens(*director).choice_box.cards.empty());
  for (const ChaosOffer& c : ChaosAccess::screens(*director).choice_box.cards) {
    EXPECT_NE(c.category, ChoiceCategory::HEAL);
    EXPECT_NE(c.category, ChoiceCategory::REINFORCE);
    EXPECT_NE(c.category, ChoiceCategory::UPGRADE);
  }
}

// One row of the reinforcement table: seconds of fight so far, units the card should add, and its
// exact texts.
struct ReinforceCase {
  double elapsed;
  int count;
  const char* title;
  const char* body;
};

class ChaosReinforce : public ChaosChoices, public ::testing::WithParamInterface<ReinforceCase> {};

TEST_P(ChaosReinforce, CountAndTextsFollowTheFightTime) {
  const ReinforceCase& c = GetParam();
  // The fight time is set directly, so no frames need stepping and nothing else in the fight
  // changes before the card is built.
  ChaosAccess::run(*director).elapsed = c.elapsed;
  const ChaosOffer offer = ChaosAccess::build_offer(*director, ChoiceCategory::REINFORCE);
  EXPECT_EQ(offer.title, c.title);
  EXPECT_EQ(offer.description, c.body);
  // The barbarian is the only kind in the squad, so the kind on the card is certain although
  // offers are drawn at random.
  EXPECT_EQ(offer.spawn_id, "prehistoric_barbarian");
  const size_t before = squad().size();
  offer.apply();
  // Counting living units before and after ties the number in the title to what apply really
  // fields.
  EXPECT_EQ(squad().size(), before + static_cast<size_t>(c.count));
  EXPECT_EQ(ChaosAccess::run(*director).picks_reinforce, 1);
}

// The rows at 74.9 and 75.0 pin the first step: 75 s itself already gives two units. The later
// rows show the count reached by that time, not the exact second it changes. A single unit also
// has a wording of its own.
INSTANTIATE_TEST_SUITE_P(
    Tiers, ChaosReinforce,
    ::testing::Values(
        ReinforceCase{0.0, 1, "Reinforce: +1 Barbarian", "Field another Barbarian alongside your current one, same loadout."},
        ReinforceCase{74.9, 1, "Reinforce: +1 Barbarian", "Field another Barbarian alongside your current one, same loadout."},
        ReinforceCase{75.0, 2, "Reinforce: +2 Barbarian", "Field 2 more Barbarian, same loadout."},
        ReinforceCase{180.0, 3, "Reinforce: +3 Barbarian", "Field 3 more Barbarian, same loadout."},
        ReinforceCase{230.0, 4, "Reinforce: +4 Barbarian", "Field 4 more Barbarian, same loadout."},
        ReinforceCase{400.0, 5, "Reinforce: +5 Barbarian", "Field 5 more Barbarian, same loadout."}));

TEST_F(ChaosChoices, FixedOffersCarryTheirTexts) {
  const struct {
    ChoiceCategory category;
    const char* title;
    const char* body;
  } cases[] = {
      {ChoiceCategory::HEAL, "Field Medic", "Fully heal every unit currently in the fight."},
      {ChoiceCategory::BOOST_HP, "Vitality Surge",
       "+20% max HP. Applies to every unit now, and every unit recruited later."},
      {ChoiceCategory::BOOST_DMG, "Battle Fury", "+20% damage. Applies to every unit now, and every unit recruited later."},
      {ChoiceCategory::BOOST_SPEED, "Adrenaline",
       "+13% move speed. Applies to every unit now, and every unit recruited later."},
  };
  // These texts depend on neither the squad nor the fight time, and the cards show no portrait and
  // field no unit.
  for (const auto& c : cases) {
    const ChaosOffer o = ChaosAccess::build_offer(*director, c.category);
    EXPECT_EQ(o.title, c.title);
    EXPECT_EQ(o.description, c.body);
    EXPECT_TRUE(o.icon.empty());
    EXPECT_TRUE(o.spawn_id.empty());
  }
}

TEST_F(ChaosChoices, ARecruitComesWithItsSignatureChipsOnlyAndItsFlavourAsTheBody) {
  // A pool of one makes the random pick certain.
  ChaosAccess::recruitable_pool(*director) = {"medieval_archer"};
  const ChaosOffer o = ChaosAccess::build_offer(*director, ChoiceCategory::RECRUIT);
  const UnitDefRef def = UnitCatalog::get_by_id("medieval_archer");
  EXPECT_EQ(o.title, "Recruit: " + def->display_name);
  EXPECT_EQ(o.description, def->flavor);
  EXPECT_EQ(o.icon, def->portrait_path);
  EXPECT_EQ(o.spawn_id, "medieval_archer");
  o.apply();
  // New units are appended to the arena's list, so the last living one is the recruit.
  Unit* recruit = squad().back();
  EXPECT_EQ(recruit->def_id, "medieval_archer");
  // This count covers chips given by the player; the signature chips a unit brings along are not
  // part of it.
  EXPECT_EQ(recruit->player_chip_count(), 0);
  EXPECT_EQ(ChaosAccess::run(*director).picks_recruit, 1);

  // With nobody left to recruit the offer comes back empty, which callers must check before using
  // it.
  ChaosAccess::recruitable_pool(*director).clear();
  EXPECT_TRUE(ChaosAccess::build_offer(*director, ChoiceCategory::RECRUIT).empty());
}

TEST_F(ChaosChoices, UpgradeCardNamesTheKindTheChipAndTheRanks) {
  // duplicate gives the test a chip of its own, so raising its level does not alter the shared
  // library entry.
  ChipRef toxin = library("Toxin")->duplicate();
  // Levels count from 0 and ranks from 1: level 4 is shown as rank 5, and the upgrade to level 5
  // as rank 6.
  toxin->level = 4;
  Unit* bowman = field("prehistoric_bowman", {toxin});
  // With the others dead, the bowman's chip is the one the upgrade card can name.
  for (Unit* u : squad())
    if (u != bowman) kill(u);
  const ChaosOffer o = ChaosAccess::build_offer(*director, ChoiceCategory::UPGRADE);
  EXPECT_EQ(o.title, "Upgrade: Toxin");
  EXPECT_EQ(o.description, "Every " + bowman->display_name + "'s Toxin, rank 5 to 6.");
  o.apply();
  EXPECT_EQ(toxin->level, 5);
  EXPECT_EQ(ChaosAccess::run(*director).picks_upgrade, 1);
}

TEST_F(ChaosChoices, AreaChipsAreDrawnThreeTimesAsOftenAsOthers) {
  Unit* bowman = field("prehistoric_bowman", {library("Chain Strike")->duplicate(), library("Toxin")->duplicate()});
  for (Unit* u : squad())
    if (u != bowman) kill(u);
  int area = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    // Targets are only picked and never upgraded, so the chip levels and the odds stay the same
    // over all draws.
    const ChaosUpgradeTarget t = ChaosAccess::pick_upgrade_target(*director);
    ASSERT_FALSE(t.empty());
    area += t.chip->behavior == Behavior::ON_HIT_CHAIN ? 1 : 0;
  }
  // Weights of 3 and 1 give 3 / (3 + 1) = 0.75. Over 4000 draws the standard deviation is about
  // 0.007, so 0.04 leaves wide room for chance yet would still catch even odds of 0.5.
  EXPECT_NEAR(static_cast<double>(area) / draws, 0.75, 0.04);
}

TEST_F(ChaosChoices, ChipsRiseToTheCeilingAndNoFurther) {
  // The first bowman's chip is at the top, so the second one's stands for the kind.
  ChipRef at_top = library("Toxin")->duplicate();
  at_top->level = ChaosDirector::CHAOS_CHIP_LEVEL_CEILING;
  Unit* a = field("prehistoric_bowman", {at_top});
  ChipRef near_top = library("Toxin")->duplicate();
  near_top->level = ChaosDirector::CHAOS_CHIP_LEVEL_CEILING - 1;
  field("prehistoric_bowman", {near_top});
  for (Unit* u : squad())
    if (u->def_id != "prehistoric_bowman") kill(u);

  const ChaosUpgradeTarget t = ChaosAccess::pick_upgrade_target(*director);
  ASSERT_EQ(t.chip, near_top);
  // The upgrade goes to both bowmen: one chip rises from 39 to 40, while the other is already at
  // 40 and must stay there.
  ChaosAccess::do_upgrade(*director, t);
  EXPECT_EQ(near_top->level, 40);
  EXPECT_EQ(at_top->level, 40);  // the fan-out stops at the top too
  // Both chips are at the ceiling now, so there is no target left to offer.
  EXPECT_TRUE(ChaosAccess::pick_upgrade_target(*director).empty());
  // Naming a full chip outright must change nothing either, so the limit holds in the upgrade
  // itself and not just in the picking.
  ChaosAccess::do_upgrade(*director, {a, at_top});
  EXPECT_EQ(near_top->level, 40);

  // A target naming a chip alone raises that chip only.
  ChipRef loose = library("Toxin")->duplicate();
  // Without a unit there is no kind to spread to, so the chip goes from 0 to 1 by itself.
  ChaosAccess::do_upgrade(*director, {{}, loose});
  EXPECT_EQ(loose->level, 1);
}

TEST_F(ChaosChoices, UpgradesReachEveryUnitOfTheKindButNoOtherKind) {
  ChipRef mine = library("Toxin")->duplicate();
  ChipRef same_kind = library("Toxin")->duplicate();
  // The same chip on another kind of unit, so the unit's kind is the only thing that can keep it
  // from rising.
  ChipRef other_kind = library("Toxin")->duplicate();
  Unit* a = field("prehistoric_bowman", {mine});
  field("prehistoric_bowman", {same_kind});
  field("medieval_archer", {other_kind});
  ChaosAccess::do_upgrade(*director, {a, mine});
  // Exactly 1 shows that the named chip is not raised twice, once as the target and once as part
  // of its kind.
  EXPECT_EQ(mine->level, 1);
  EXPECT_EQ(same_kind->level, 1);
  EXPECT_EQ(other_kind->level, 0);
}

TEST_F(ChaosChoices, BoostsCompoundKeepHealthFractionsAndReachLaterUnits) {
  // The fixture otherwise sets damage and speed to 0 after each frame, which would wipe out the
  // values this test compares.
  keep_pacified = false;
  Unit* u = squad().front();
  u->max_hp = 100.0;
  u->hp = 50.0;
  u->attack_damage = 10.0;
  u->speed = 100.0;
  ChaosAccess::do_boost_hp(*director);
  EXPECT_NEAR(u->max_hp, 120.0, 1e-9);
  // Health grows with its maximum: 50 of 100 becomes 60 of 120, still one half.
  EXPECT_NEAR(u->hp, 60.0, 1e-9);
  ChaosAccess::do_boost_hp(*director);
  ChaosAccess::do_boost_dmg(*director);
  ChaosAccess::do_boost_speed(*director);
  // Boosts multiply and do not add: 1.2 * 1.2 = 1.44, not 1.4.
  EXPECT_NEAR(ChaosAccess::run(*director).hp_mult, 1.44, 1e-12);
  EXPECT_NEAR(ChaosAccess::run(*director).dmg_mult, 1.2, 1e-12);
  EXPECT_NEAR(ChaosAccess::run(*director).speed_mult, 1.13, 1e-12);
  EXPECT_NEAR(u->attack_damage, 12.0, 1e-9);
  EXPECT_NEAR(u->speed, 113.0, 1e-9);
  // All boosts share one counter: two for health, one for damage and one for speed.
  EXPECT_EQ(ChaosAccess::run(*director).picks_boost, 4);

  ChaosAccess::do_heal(*director);
  EXPECT_DOUBLE_EQ(u->hp, u->max_hp);
  EXPECT_EQ(ChaosAccess::run(*director).picks_heal, 1);

  Unit* late = field("prehistoric_barbarian");
  const UnitDefRef def = UnitCatalog::get_by_id("prehistoric_barbarian");
  // A unit fielded later starts from its catalogue values and receives the run's combined
  // multipliers at once, so it is level with units that took each boost in turn.
  EXPECT_NEAR(late->max_hp, def->max_hp * 1.44, 1e-9);
  EXPECT_NEAR(late->attack_damage, def->attack_damage * 1.2, 1e-9);
  EXPECT_NEAR(late->speed, def->speed * 1.13, 1e-9);
}

TEST_F(ChaosChoices, ReinforcementsCopyThePlayerChipsOfTheFirstUnitOfTheKind) {
  ChipRef toxin = library("Toxin")->duplicate();
  toxin->level = 2;
  Unit* bowman = field("prehistoric_bowman", {toxin});
  ChaosAccess::do_reinforce(*director, "prehistoric_bowman", 2);
  std::vector<Unit*> bowmen;
  for (Unit* u : squad())
    if (u->def_id == "prehistoric_bowman") bowmen.push_back(u);
  // The bowman already there plus the two reinforcements.
  ASSERT_EQ(bowmen.size(), 3u);
  EXPECT_EQ(bowmen.front(), bowman);
  for (size_t i = 1; i < bowmen.size(); ++i) {
    ASSERT_EQ(bowmen[i]->player_chip_count(), 1);
    // Each reinforcement must hold its own copy. With a shared chip, an upgrade going through the
    // units of a kind would meet the same object several times.
    EXPECT_NE(bowmen[i]->chips.front(), toxin);
    EXPECT_EQ(bowmen[i]->chips.front()->level, 2);
  }
  // A kind nobody fields yet arrives with no player chips.
  ChaosAccess::do_reinforce(*director, "medieval_archer", 1);
  EXPECT_EQ(squad().back()->def_id, "medieval_archer");
  EXPECT_EQ(squad().back()->player_chip_count(), 0);
}

}  // namespace
