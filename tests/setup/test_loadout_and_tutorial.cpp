// The loadout the set-up records and hands on, the tutorial's limits (fixed, open and closed
// cards in each step, the first wave's hero and starter skill), the random squad and random
// skills.
#include <set>

#include "engine/core/rng.h"
#include "setup_fixture.h"

namespace {

using namespace setup_test;
using B = Behavior;

// SECOND_CLOSEST stands for an empty position here and becomes a null chip, so {IRON_SKIN,
// SECOND_CLOSEST, PARRY} gives a list of three with a gap in the middle. Tests that use this
// helper cannot hand over a real SECOND_CLOSEST skill.
LoadoutEntry entry(const char* id, std::vector<B> chips) {
  LoadoutEntry e(id);
  for (B b : chips) e.chips.push_back(b == B::SECOND_CLOSEST ? nullptr : chip(b));
  return e;
}

struct Record : SetupFixture {};

TEST_F(Record, ChangesCarryTheRecordedSlotsAndStartCarriesEveryActiveSlot) {
  make();
  // Slots 0 and 1 are still empty when slot 2 gets its hero, so the change must pad the list: two
  // entries with an empty id, then the archer at index 2.
  setup->_select_slot(2);
  setup->_on_roster_picked("medieval_archer");
  ASSERT_EQ(changed.size(), 1u);
  ASSERT_EQ(changed[0].size(), 3u) << "grown up to the slot that changed";
  EXPECT_EQ(changed[0][0].def_id, "");
  EXPECT_EQ(changed[0][1].def_id, "");
  EXPECT_EQ(changed[0][2].def_id, "medieval_archer");

  // Nothing is announced by the owner's own calls or by a change of step.
  changed.clear();
  setup->set_tutorial_constraints(2, 3);
  // The first hero has a gap between two skills and the second has four skills, one above the cap
  // of three. Both irregular shapes are used again for Start below.
  setup->apply_loadout({entry("medieval_archer", {B::IRON_SKIN, B::SECOND_CLOSEST, B::PARRY}),
                        entry("prehistoric_shaman", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY, B::LOW_HP_FLEE})});
  setup->_goto_step(SetupUI::Step::CHIPS);
  setup->_goto_step(SetupUI::Step::SQUAD);
  setup->reset_squad();
  EXPECT_TRUE(changed.empty());

  // An applied squad goes into battle with its gaps closed and never more than three skills.
  setup->apply_loadout({entry("medieval_archer", {B::IRON_SKIN, B::SECOND_CLOSEST, B::PARRY}),
                        entry("prehistoric_shaman", {B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY, B::LOW_HP_FLEE})});
  // The last step set above was SQUAD, so Next leads to the skills step and Start can follow from
  // there.
  setup->_on_next_pressed();
  setup->_on_start_pressed();
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(started[0].size(), 2u);
  // The null between the two skills is dropped, which leaves two. Of the second hero's four skills
  // the first three stay in their order and LOW_HP_FLEE is cut.
  EXPECT_EQ(behaviors(started[0][0].chips), (std::vector<B>{B::IRON_SKIN, B::PARRY}));
  EXPECT_EQ(behaviors(started[0][1].chips), (std::vector<B>{B::LOWEST_HP_ENEMY, B::IRON_SKIN, B::PARRY}));
}

// An applied entry's hp and vet_level come out again at Start as long as its slot is untouched.
// Once the slot changes, the entry goes out with hp -1 and vet_level 1, because the old values
// belonged to the earlier line-up.
TEST_F(Record, AppliedKeysLastUntilTheSlotChanges) {
  make();
  LoadoutEntry veteran = entry("medieval_archer", {B::IRON_SKIN});
  veteran.hp = 42;
  veteran.vet_level = 4;
  LoadoutEntry other = entry("prehistoric_shaman", {B::PARRY});
  other.hp = 17;
  struct Case {
    const char* name;
    void (*change)(SetupUI&);
    double hp0, hp1;
  } cases[] = {
      {"untouched", [](SetupUI&) {}, 42, 17},
      {"slot 1 changed",
       [](SetupUI& s) {
         // Slot 1 loses its only skill, PARRY, and takes LOW_HP_FLEE instead, so each hero still
         // has a skill when Start is pressed. Only this slot's hp falls to -1; slot 0 keeps its
         // 42.
         s._on_slot_cleared(s.card(1), 0);
         s._select_slot(1);
         s._on_library_chip_pressed(chip(B::LOW_HP_FLEE));
       },
       42, -1},
      {"random skills", [](SetupUI& s) { s._on_randomise_chips(); }, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one set-up, so the record of starts is emptied and the veterans are applied
    // afresh. Otherwise the keys dropped by one case would be missing in the next.
    started.clear();
    setup->set_tutorial_constraints(2, 3);
    setup->apply_loadout({veteran, other});
    setup->_goto_step(SetupUI::Step::CHIPS);
    c.change(*setup);
    setup->_on_start_pressed();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0][0].hp, c.hp0);
    EXPECT_EQ(started[0][1].hp, c.hp1);
    // The level shares the fate of hp in slot 0: 42 goes with level 4, and -1 goes with level 1.
    EXPECT_EQ(started[0][0].vet_level, c.hp0 > 0 ? 4 : 1);
  }
}

TEST_F(Record, ClearedSkillsCloseUpWhenTheSkillsStepOpensAgain) {
  make();
  setup->set_tutorial_constraints(1, 3);
  setup->apply_loadout({entry("medieval_archer", {B::IRON_SKIN, B::PARRY, B::LOW_HP_FLEE})});
  setup->_goto_step(SetupUI::Step::CHIPS);
  // This leaves a gap at index 1. Going back and then forward opens the skills step again, and
  // that is when LOW_HP_FLEE moves up from index 2 to index 1.
  setup->_on_slot_cleared(slot(0), 1);
  setup->_on_back_pressed();
  setup->_on_next_pressed();
  // SECOND_CLOSEST at the end marks the empty third position, as in entry().
  EXPECT_EQ(chips_in(0), (std::vector<B>{B::IRON_SKIN, B::LOW_HP_FLEE, B::SECOND_CLOSEST}));

  // The squad handed on is a copy: the run may level its skills freely.
  setup->_on_start_pressed();
  ASSERT_EQ(started.size(), 1u);
  started[0][0].chips[0]->level = 3;
  EXPECT_EQ(slot(0)->get_chip_at(0)->level, 0);
}

// ---------------------------------------------------------------- tutorial limits

struct Tutorial : SetupFixture {};

TEST_F(Tutorial, FixedOpenAndClosedCardsLookAndAnswerByStep) {
  make();
  // Three slots are in play, each with one skill, and the first two are fixed. Cards 0 and 1 are
  // therefore fixed, card 2 is open, and cards 3 and 4 are closed.
  setup->set_tutorial_constraints(3, 1, 2);
  setup->apply_loadout({entry("prehistoric_barbarian", {B::LOWEST_HP_ENEMY}), entry("prehistoric_shaman", {B::KEEP_DISTANCE})});
  struct Look {
    float alpha;
    bool answers;
  };
  // Each probe first puts the selection back on card 2, so a selection left over from the card
  // before cannot pass for an answer to this click.
  auto look = [this](int i) {
    // A card that takes input becomes selected when pressed.
    setup->_select_slot(2);
    click(slot(i));
    return Look{slot(i)->modulate.a, setup->_selected_idx == i};
  };
  // The alpha tells the three states apart: 0.7 for fixed, 1.0 for open, 0.35 for closed. In the
  // squad step only the open card answers.
  const Look squad_step[] = {{0.7f, false}, {0.7f, false}, {1.0f, true}, {0.35f, false}, {0.35f, false}};
  for (int i = 0; i < 5; ++i) {
    const Look l = look(i);
    EXPECT_FLOAT_EQ(l.alpha, squad_step[i].alpha) << "squad step, card " << i;
    EXPECT_EQ(l.answers, squad_step[i].answers) << "squad step, card " << i;
  }
  // The double click places its hero in the selected slot. Slot 2 is the one gap among the three
  // active slots, and filling it lets the Next button lead on.
  setup->_select_slot(2);
  double_click(roster_card("medieval_archer"));
  EXPECT_EQ(unit_in(2), "medieval_archer");
  click(setup->action_bar()->next_btn);
  ASSERT_EQ(setup->_step, SetupUI::Step::CHIPS);
  // Being fixed concerns the hero only, so cards 0 and 1 are at full alpha and answer in this
  // step. The closed cards 3 and 4 stay as they were.
  const Look skills_step[] = {{1.0f, true}, {1.0f, true}, {1.0f, true}, {0.35f, false}, {0.35f, false}};
  for (int i = 0; i < 5; ++i) {
    const Look l = look(i);
    EXPECT_FLOAT_EQ(l.alpha, skills_step[i].alpha) << "skills step, card " << i;
    EXPECT_EQ(l.answers, skills_step[i].answers) << "skills step, card " << i;
  }
  // Cap 1: the second and third slot show locked.
  EXPECT_FALSE(dynamic_cast<ChipSlot*>(slot_widget(0, 0))->is_locked());
  EXPECT_TRUE(dynamic_cast<ChipSlot*>(slot_widget(0, 1))->is_locked());
  // A fixed hero's skills may change, the hero stays: the squad step could not refill the slot.
  right_click(slot(0));
  EXPECT_EQ(unit_in(0), "prehistoric_barbarian");
  click(setup->action_bar()->back_btn);
  EXPECT_FLOAT_EQ(slot(0)->modulate.a, 0.7f);
}

TEST_F(Tutorial, TheFirstWaveStartsWithTheBarbarianAndExecutioner) {
  make();
  setup->reset_squad();
  // Cleared after the reset, so the single change counted below can only come from
  // set_tutorial_constraints placing the hero.
  changed.clear();
  setup->set_tutorial_constraints(1, 1);
  EXPECT_EQ(unit_in(0), "prehistoric_barbarian");
  EXPECT_EQ(chips_in(0)[0], B::LOWEST_HP_ENEMY);
  ASSERT_EQ(changed.size(), 1u) << "the hero's placement is announced";
  EXPECT_EQ(changed[0].size(), 1u);
  for (int i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(slot(i)->modulate.a, 0.35f);

  // Another hero keeps the starter skill; any skill offered then replaces it.
  setup->_on_roster_picked("medieval_archer");
  EXPECT_EQ(unit_in(0), "medieval_archer");
  EXPECT_EQ(chips_in(0)[0], B::LOWEST_HP_ENEMY);
  setup->_on_next_pressed();
  setup->_on_library_chip_pressed(chip(B::IRON_SKIN));
  // With a cap of one, the new skill takes the starter's place at index 0 instead of the next free
  // position. The other two positions read as empty.
  EXPECT_EQ(chips_in(0), (std::vector<B>{B::IRON_SKIN, B::SECOND_CLOSEST, B::SECOND_CLOSEST}));
  EXPECT_FALSE(setup->_meta->has_equipped_chip("Executioner")) << "the starter skill is not recorded as equipped";

  // The random squad gives its hero the starter skill too.
  setup->_on_back_pressed();
  setup->_on_random_squad();
  EXPECT_NE(unit_in(0), "");
  EXPECT_EQ(chips_in(0)[0], B::LOWEST_HP_ENEMY);

  // A later wave closes nothing that is open and empties what it closes.
  setup->set_tutorial_constraints(5, 3);
  // All five slots are filled first, so that the narrower limits that follow have heroes to remove
  // from slots 2 to 4.
  setup->_on_random_squad();
  setup->set_tutorial_constraints(2, 1, 1);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(unit_in(i), "") << i;
  // Two slots are active and the first is fixed, so index 1 is the only slot the player can still
  // fill.
  EXPECT_EQ(setup->_selected_idx, 1);
}

// ---------------------------------------------------------------- random squad and skills

struct Random : SetupFixture {};

// An id without a definition counts as untagged, so an empty or unknown unit fails the role check
// instead of dereferencing null.
bool has_tag(const std::string& id, const char* tag) {
  UnitDefRef def = UnitCatalog::get_by_id(id);
  return def && std::find(def->tags.begin(), def->tags.end(), tag) != def->tags.end();
}

TEST_F(Random, AFullSquadStandsSupportTankTankDpsDpsWithoutRepeats) {
  make();
  for (uint64_t seed : {1u, 2u, 3u, 44u, 2026u}) {
    SCOPED_TRACE(seed);
    // The squad is drawn from the global generator. Seeding it just before the draw makes a
    // failure repeatable with the seed named in the trace.
    eng::global_rng().seed(seed);
    changed.clear();
    setup->_on_random_squad();
    // A set drops duplicates, so five entries at the end prove five different units.
    std::set<std::string> kinds;
    for (int i = 0; i < 5; ++i) {
      ASSERT_NE(unit_in(i), "");
      EXPECT_TRUE(UnitCatalog::is_available_id(unit_in(i), setup->_meta)) << unit_in(i);
      kinds.insert(unit_in(i));
    }
    EXPECT_EQ(kinds.size(), 5u);
    EXPECT_TRUE(has_tag(unit_in(0), "support")) << unit_in(0);
    EXPECT_TRUE(has_tag(unit_in(1), "tank")) << unit_in(1);
    EXPECT_TRUE(has_tag(unit_in(2), "tank")) << unit_in(2);
    EXPECT_TRUE(has_tag(unit_in(3), "dps")) << unit_in(3);
    EXPECT_TRUE(has_tag(unit_in(4), "dps")) << unit_in(4);
    // The whole squad is announced as one change with five entries, not as one change for each
    // slot filled.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].size(), 5u);
  }
  // Four slots, three fixed: the open one takes a kind none of them holds.
  setup->set_tutorial_constraints(4, 2, 3);
  for (uint64_t seed : {5u, 6u, 7u, 8u}) {
    eng::global_rng().seed(seed);
    // The three fixed heroes are laid out again for each seed, so every draw has to avoid the same
    // three. Slot 3 is the open one and slot 4 is closed.
    setup->apply_loadout({entry("prehistoric_barbarian", {}), entry("prehistoric_shaman", {}), entry("medieval_archer", {})});
    setup->_on_random_squad();
    EXPECT_EQ(unit_in(0), "prehistoric_barbarian");
    const std::string open = unit_in(3);
    EXPECT_NE(open, "");
    for (const char* fixed : {"prehistoric_barbarian", "prehistoric_shaman", "medieval_archer"}) EXPECT_NE(open, fixed);
    EXPECT_EQ(unit_in(4), "");
  }
}

TEST_F(Random, SkillsNeverRepeatASignatureABehaviourOrASecondMovement) {
  make();
  for (int cap : {3, 2}) {
    setup->set_tutorial_constraints(5, cap);
    for (uint64_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
      SCOPED_TRACE(::testing::Message() << "cap " << cap << " seed " << seed);
      eng::global_rng().seed(seed);
      setup->_on_random_squad();
      setup->_on_next_pressed();
      setup->_on_randomise_chips();
      for (int i = 0; i < 5; ++i) {
        UnitDefRef def = UnitCatalog::get_by_id(unit_in(i));
        ASSERT_NE(def, nullptr);
        std::vector<ChipRef> chips = slot(i)->get_chips();
        // The count must equal the cap exactly: a clash is settled by taking another skill, not by
        // leaving a position empty.
        EXPECT_EQ(static_cast<int>(chips.size()), cap) << def->id;
        std::set<B> seen;
        int movement = 0;
        // The hero's own signature skills count first, each comparison adding 0 or 1. A hero with
        // one movement signature starts at 1, so a random movement skill would make 2 and fail the
        // limit below.
        for (const ChipRef& s : def->signature_chips) movement += s->category == Category::MOVEMENT;
        for (const ChipRef& c : chips) {
          EXPECT_TRUE(seen.insert(c->behavior).second) << c->chip_name << " twice on " << def->id;
          for (const ChipRef& s : def->signature_chips) EXPECT_NE(s->behavior, c->behavior) << def->id;
          EXPECT_TRUE(ChipLibrary::is_available_chip(c, setup->_meta)) << c->chip_name;
          movement += c->category == Category::MOVEMENT;
        }
        EXPECT_LE(movement, 1) << def->id;
      }
      EXPECT_TRUE(setup->_meta->chips_ever_equipped.empty()) << "random skills are not recorded";
      // Returns to the squad step, where the next seed draws its squad before moving on to skills.
      setup->_on_back_pressed();
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- owners' helpers

namespace {

struct Owners : setup_test::SetupFixture {};

TEST_F(Owners, NewRunsTakeTheLimitsOfTheirFirstWave) {
  make(false, /*visible=*/false);
  const MetaProgress* meta = setup->_meta.get();
  RunConfigRef late_campaign = RunConfig::campaign();
  // Wave 8 lies beyond the tutorial's limits, so this campaign gets five slots and three skills at
  // once.
  late_campaign->start_wave = 8;
  struct Case {
    const char* name;
    RunConfigRef config;
    int slots, cap;
    bool silenced;
    std::string hero;
  } cases[] = {
      {"campaign, tutorial ahead", RunConfig::campaign(), 1, 1, false, "prehistoric_barbarian"},
      {"campaign from wave 8", late_campaign, 5, 3, false, ""},
      {"infinite run, growing squad", RunConfig::infinite_run(), 1, 3, true, ""},
      {"full squad run", RunConfig::infinite_run("prehistoric", "mixed", 0, false, true), 5, 3, true, ""},
  };
  // One set-up serves the cases in turn, so each call must replace what the last one left. The
  // slots go 1, 5, 1, 5, and the barbarian placed by the first case must be gone in the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setup->prepare_new_run(*c.config, meta);
    EXPECT_EQ(setup->_tut_active_slots, c.slots);
    EXPECT_EQ(setup->_tut_rune_cap, c.cap);
    EXPECT_EQ(setup->_tut_prev_slots, 0);
    EXPECT_EQ(setup->_suppress_nudges, c.silenced);
    EXPECT_EQ(unit_in(0), c.hero);
    EXPECT_EQ(setup->_step, SetupUI::Step::SQUAD);
  }
  EXPECT_FALSE(setup->is_visible()) << "shown only by present()";
  setup->present();
  EXPECT_TRUE(setup->is_visible());
}

TEST_F(Owners, ATutorialReentryKeepsTheEarlierSlotsAndLaysOutTheLastSquad) {
  make(false, /*visible=*/false);
  RunConfigRef config = RunConfig::campaign();
  setup->prepare_new_run(*config, setup->_meta.get());
  // The limits of the first wave, one slot and one skill, are in force before this call, which
  // must raise them to four slots and two skills with three slots counted as earlier ones.
  setup->prepare_tutorial_reentry(-1, *config, setup->_meta.get(),
                                  {LoadoutEntry("prehistoric_barbarian", {chip(Behavior::LOWEST_HP_ENEMY)}),
                                   LoadoutEntry("prehistoric_shaman", {chip(Behavior::KEEP_DISTANCE)})});
  EXPECT_EQ(setup->_tut_active_slots, 4);
  EXPECT_EQ(setup->_tut_rune_cap, 2);
  EXPECT_EQ(setup->_tut_prev_slots, 3);
  EXPECT_EQ(unit_in(1), "prehistoric_shaman");
  // Only two heroes were handed in, yet the selection goes to index 3 and not 2: it follows the
  // number of earlier slots, not the first gap.
  EXPECT_EQ(setup->_selected_idx, 3) << "the first open slot";
}

}  // namespace
