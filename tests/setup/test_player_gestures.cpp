// A player building a squad by hand: on a desktop with clicks, double clicks and right clicks;
// on a phone with taps, double taps, long presses and drags. What the set-up hands on at Start.
#include "setup_fixture.h"

namespace {

using namespace setup_test;
using B = Behavior;

const std::vector<std::string> FIVE = {"prehistoric_berserker", "prehistoric_shaman", "medieval_archer",
                                       "undead_warrior", "prehistoric_barbarian"};

struct Gestures : SetupFixture {
  ActionBar* bar() const { return setup->action_bar(); }
  int count_of(B b) const {
    int n = 0;
    for (int i = 0; i < SetupUI::SQUAD_SIZE; ++i)
      for (const ChipRef& c : slot(i)->get_chips())
        if (c->behavior == b) ++n;
    return n;
  }
  bool next_ready() const { return !bar()->next_btn->is_disabled() && UIStyle::has_golden_pulse(bar()->next_btn); }
  bool start_ready() const { return !bar()->start_btn->is_disabled() && UIStyle::has_golden_pulse(bar()->start_btn); }
};

TEST_F(Gestures, DesktopClicksShowDoubleClicksActRightClicksClear) {
  make();
  ASSERT_EQ(setup->squad_step()->get_class(), std::string("SquadSelection"));

  // A click only shows the unit.
  click(roster_card("prehistoric_berserker"));
  EXPECT_EQ(setup->squad_step()->detail_panel()->current_id(), "prehistoric_berserker");
  EXPECT_EQ(unit_in(0), "");
  EXPECT_TRUE(changed.empty());

  // A double click places it in the selected slot and moves on to the next empty one.
  double_click(roster_card("prehistoric_berserker"));
  EXPECT_EQ(unit_in(0), "prehistoric_berserker");
  EXPECT_EQ(setup->_selected_idx, 1);
  ASSERT_EQ(changed.size(), 1u);

  // A locked unit is shown but never placed.
  RosterCard* locked = roster_card("medieval_knight");
  ASSERT_NE(locked, nullptr);
  ASSERT_TRUE(locked->is_locked());
  double_click(locked);
  EXPECT_EQ(unit_in(1), "");
  EXPECT_EQ(changed.size(), 1u);

  for (size_t i = 1; i < FIVE.size(); ++i) {
    EXPECT_FALSE(next_ready()) << i;
    double_click(roster_card(FIVE[i]));
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(unit_in(i), FIVE[i]);
  EXPECT_TRUE(next_ready()) << "Continue pulses once every slot holds a unit";

  right_click(slot(2));
  EXPECT_EQ(unit_in(2), "");
  EXPECT_TRUE(bar()->next_btn->is_disabled());
  EXPECT_FALSE(UIStyle::has_golden_pulse(bar()->next_btn));
  click(slot(2));
  double_click(roster_card("medieval_archer"));
  click(bar()->next_btn);
  ASSERT_EQ(setup->_step, SetupUI::Step::CHIPS);
  EXPECT_FALSE(setup->squad_step()->is_visible());
  EXPECT_TRUE(setup->rune_step()->is_visible());

  // Each hero: target the first skill slot, then double-click a skill.
  for (int i = 0; i < 5; ++i) {
    click(slot_widget(i, 0));
    EXPECT_EQ(setup->_selected_chip_slot, 0);
    double_click(library_card(B::IRON_SKIN));
    EXPECT_EQ(slot(i)->get_chip_at(0)->behavior, B::IRON_SKIN) << i;
  }
  click(library_card(B::PARRY));  // a click only shows it
  EXPECT_EQ(count_of(B::PARRY), 0);
  EXPECT_EQ(setup->rune_step()->detail()->current()->behavior, B::PARRY);
  double_click(library_card(B::PARRY));
  EXPECT_EQ(count_of(B::PARRY), 1);
  EXPECT_TRUE(start_ready());

  ASSERT_EQ(slot(4)->get_chips().size(), 2u) << "Parry went to the selected hero";
  right_click(slot_widget(4, 0));
  EXPECT_EQ(chips_in(4)[1], B::PARRY) << "positions stay";
  right_click(slot_widget(4, 1));
  EXPECT_EQ(slot(4)->get_chips().size(), 0u);
  EXPECT_TRUE(bar()->start_btn->is_disabled());
  click(bar()->start_btn);
  EXPECT_TRUE(started.empty());
  click(slot(4));
  setup->rune_step()->detail()->show_rune(chip(B::LOW_HP_FLEE));
  click(setup->rune_step()->detail()->action_button());  // the detail panel's equip button
  ASSERT_NE(slot(4)->get_chip_at(0), nullptr);
  EXPECT_EQ(slot(4)->get_chip_at(0)->behavior, B::LOW_HP_FLEE);

  click(bar()->start_btn);
  ASSERT_EQ(started.size(), 1u);
  const Loadout& out = started[0];
  ASSERT_EQ(out.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i].def_id, FIVE[i]);
    ASSERT_GE(out[i].chips.size(), 1u);
    EXPECT_LE(out[i].chips.size(), 3u);
    for (const ChipRef& c : out[i].chips) {
      ASSERT_NE(c, nullptr);
      for (const ChipRef& mine : slot(i)->get_chips()) EXPECT_NE(c.get(), mine.get()) << "handed on as copies";
    }
  }

  click(bar()->back_btn);
  EXPECT_EQ(setup->_step, SetupUI::Step::SQUAD);
  EXPECT_EQ(unit_in(4), FIVE[4]) << "units and skills stay";
  click(bar()->main_menu_btn);
  EXPECT_EQ(menu_requests, 1);
}

TEST_F(Gestures, PhoneTapsActLongPressesOpenTheDrawerAndDoubleTapsActOnce) {
  make(/*phone=*/true);
  auto* squad = dynamic_cast<SquadSelectionMobile*>(setup->squad_step());
  auto* runes = dynamic_cast<RuneSelectionMobile*>(setup->rune_step());
  ASSERT_NE(squad, nullptr);
  ASSERT_NE(runes, nullptr);

  tap(roster_card("prehistoric_berserker"));
  EXPECT_EQ(unit_in(0), "prehistoric_berserker") << "a tap places at once";
  EXPECT_FALSE(squad->_detail_overlay.is_open());

  double_tap(roster_card("prehistoric_shaman"));
  EXPECT_EQ(unit_in(1), "prehistoric_shaman");
  EXPECT_EQ(unit_in(2), "") << "a double tap places once";
  EXPECT_EQ(changed.size(), 2u);

  tap(roster_card("medieval_knight"));  // locked
  EXPECT_EQ(unit_in(2), "");

  // A drag over the roster scrolls; it places nothing.
  input.drag(at(roster_card("medieval_archer")), at(roster_card("medieval_archer")) + eng::Vec2(0, -220));
  settle();
  EXPECT_EQ(unit_in(2), "");

  input.touch_down(at(roster_card("medieval_archer")));
  frames(40);  // held past the long press
  EXPECT_FALSE(squad->_detail_overlay.is_open()) << "the drawer waits for the finger to lift";
  input.touch_up(at(roster_card("medieval_archer")));
  frames(1);
  settle();
  EXPECT_TRUE(squad->_detail_overlay.is_open());
  EXPECT_EQ(unit_in(2), "") << "a long press places nothing";
  EXPECT_EQ(squad->detail_panel()->current_id(), "medieval_archer");
  tap(squad->detail_panel()->action_button());
  EXPECT_EQ(unit_in(2), "medieval_archer");
  EXPECT_FALSE(squad->_detail_overlay.is_open());

  tap(roster_card("undead_warrior"));
  tap(roster_card("prehistoric_barbarian"));
  tap(setup->action_bar()->next_btn);
  ASSERT_EQ(setup->_step, SetupUI::Step::CHIPS);

  setup->_select_slot(0);
  tap(library_card(B::IRON_SKIN));
  EXPECT_EQ(slot(0)->get_chip_at(0)->behavior, B::IRON_SKIN);
  double_tap(library_card(B::PARRY));
  EXPECT_EQ(count_of(B::PARRY), 1) << "a double tap equips once";

  long_press(library_card(B::LOW_HP_FLEE));
  EXPECT_TRUE(runes->_detail_overlay.is_open());
  EXPECT_EQ(count_of(B::LOW_HP_FLEE), 0) << "a long press equips nothing";
  runes->_detail_overlay.close();

  // A tap on a filled slot targets it (phones never clear); the same skill there is refused,
  // and the drawer opens on the refused skill with the reason.
  tap(slot_widget(0, 0));
  EXPECT_EQ(slot(0)->get_chip_at(0)->behavior, B::IRON_SKIN);
  EXPECT_EQ(setup->_selected_chip_slot, 0);
  tap(library_card(B::IRON_SKIN));
  EXPECT_TRUE(runes->_detail_overlay.is_open());
  EXPECT_EQ(refusal_shown(), "Iron Skin is already equipped in this slot.");

  // Hiding the step closes its drawer.
  setup->_on_back_pressed();
  EXPECT_FALSE(runes->_detail_overlay.is_open());
}

// The first card of a category starts selected, and a card stays selected after its tap: on a
// phone neither makes a tap count for less. Each separate tap asks once, a double tap once.
TEST_F(Gestures, PhoneEveryTapOnAnAvailableSkillAsksToEquipIt) {
  make(/*phone=*/true);
  auto* runes = dynamic_cast<RuneSelectionMobile*>(setup->rune_step());
  ASSERT_NE(runes, nullptr);
  std::vector<B> asked;
  runes->chip_pressed.connect([&](const ChipRef& c) { asked.push_back(c->behavior); });
  for (const std::string& id : FIVE) tap(roster_card(id));
  tap(setup->action_bar()->next_btn);
  ASSERT_EQ(setup->_step, SetupUI::Step::CHIPS);

  for (const auto& [cat, caption] : RuneSelection::_eligible_categories(runes->grid()->_meta.get())) {
    runes->filter()->select_category(cat);
    settle();
    const std::vector<ChipLibraryCard*> cards = runes->grid()->get_cards();
    ASSERT_FALSE(cards.empty()) << caption;
    ChipLibraryCard* first = cards[0];
    ASSERT_EQ(runes->grid()->_selected_card.get(), first) << caption << ": selected on its own";
    const B b = first->chip->behavior;
    asked.clear();
    tap(first);
    EXPECT_EQ(asked, std::vector<B>{b}) << caption << ": the card selected on its own";
    seconds(1.0);  // well apart: two taps, not a double tap
    tap(first);
    EXPECT_EQ(asked, (std::vector<B>{b, b})) << caption << ": the same card again";
    seconds(1.0);
    double_tap(first);
    EXPECT_EQ(asked.size(), 3u) << caption << ": a double tap asks once";
    seconds(1.0);
  }
}

}  // namespace
