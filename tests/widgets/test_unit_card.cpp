// The unit card: skills kept by position across unit switches, the slot cap, slot visibility
// and size, and which signals each press gives.
#include "data/chip_library.h"
#include "engine/ui/label.h"
#include "ui/widgets/chip_widgets.h"
#include "ui/widgets/unit_card.h"
#include "widget_fixture.h"

namespace {

// Drives a live UnitCard inside the fixture's scene tree: the tests change its unit and skills
// through its setters, send synthetic mouse presses, and log the signals that come back as text in
// events. Results are read from that log, from the card's own skill positions and from its child
// slots, which have to agree. make() must run first in a test, since card is null until then and
// the helpers dereference it.
ChipRef chip(Behavior b) { return ChipLibrary::find_by_behavior(b); }

struct UnitCards : widget_test::WidgetFixture {
  UnitCard* card = nullptr;
  // Kept in firing order, so one comparison checks both which signals came and their sequence.
  std::vector<std::string> events;

  UnitCard* make(const std::string& id = {}) {
    card = layer->add_child(UnitCard::create(id));
    card->set_position({300, 200});
    card->selected.connect([this](UnitCard*) { events.push_back("selected"); });
    card->slot_clicked.connect([this](UnitCard*, int i) { events.push_back("slot_clicked " + std::to_string(i)); });
    card->slot_cleared.connect([this](UnitCard*, int i) { events.push_back("slot_cleared " + std::to_string(i)); });
    card->unit_cleared.connect([this](UnitCard*) { events.push_back("unit_cleared"); });
    // Presses are aimed at global rectangles, so the new card needs its place worked out first.
    layout();
    return card;
  }
  // at() throws on a card without a unit, whose slot list is empty.
  ChipSlot* slot(int i) { return card->slots.at(i).get(); }
  // Writes "-" for an empty position so gaps stay visible, whereas get_chips() counts filled
  // positions only.
  std::vector<std::string> chip_names() {
    std::vector<std::string> out;
    for (int i = 0; i < 3; ++i) out.push_back(card->get_chip_at(i) ? card->get_chip_at(i)->chip_name : "-");
    return out;
  }
  void right_click(const eng::Control* c) {
    // A state change may have moved or rebuilt the slots since the last layout, so the centre is
    // taken afterwards.
    layout();
    input.click(centre(c), eng::MOUSE_BUTTON_RIGHT);
  }
};

TEST_F(UnitCards, KeepingSkillsDropsOnlyThoseClashingWithTheNewSignature) {
  make("medieval_archer");
  card->apply_state("medieval_archer", {chip(Behavior::ON_HIT_CHAIN), chip(Behavior::KEEP_DISTANCE),
                                        chip(Behavior::ON_HIT_BURST)});
  // The berserker's signature is Chain Strike: that skill goes, the others keep their places.
  card->set_unit_keep_chips("prehistoric_berserker");
  EXPECT_EQ(chip_names(), (std::vector<std::string>{"-", "Keep Distance", "On Hit Burst"}));
  EXPECT_EQ(card->get_chips().size(), 2u);
  EXPECT_EQ(slot(1)->chip->chip_name, "Keep Distance") << "the slots show the kept skills";
  // The barbarian's Savage Swing behaves as On Hit Burst.
  card->set_unit_keep_chips("prehistoric_barbarian");
  EXPECT_EQ(chip_names(), (std::vector<std::string>{"-", "Keep Distance", "-"}));
  card->set_unit_keep_chips("no_such_unit");
  EXPECT_EQ(chip_names(), (std::vector<std::string>{"-", "Keep Distance", "-"})) << "unknown kind keeps all";
  // Keep Distance has survived every switch so far without a clash; this call drops it regardless.
  card->set_unit_clear_chips("medieval_archer");
  EXPECT_TRUE(card->get_chips().empty());
}

TEST_F(UnitCards, ApplyStateTakesThreeByPosition) {
  make();
  // Four skills for three positions: On Kill Heal, at index 3, is dropped.
  card->apply_state("medieval_mage", {chip(Behavior::SPLASH), chip(Behavior::EXECUTE), chip(Behavior::PANIC_BURST),
                                      chip(Behavior::ON_KILL_HEAL)});
  EXPECT_EQ(chip_names(), (std::vector<std::string>{"Splash Bolt", "Execute", "Panic Burst"}));
  ASSERT_EQ(card->slots.size(), 3u);
  EXPECT_EQ(slot(2)->chip->chip_name, "Panic Burst");
  // A shorter list empties the remaining positions rather than leaving Execute and Panic Burst
  // there.
  card->apply_state("medieval_mage", {chip(Behavior::SPLASH)});
  EXPECT_EQ(chip_names(), (std::vector<std::string>{"Splash Bolt", "-", "-"}));
  // The null holds position 1 open, so Execute lands at index 2 and the count is 2.
  card->apply_state("medieval_mage", {chip(Behavior::SPLASH), nullptr, chip(Behavior::EXECUTE)});
  EXPECT_EQ(card->get_chips().size(), 2u);
  EXPECT_EQ(card->get_chip_at(5), nullptr);
  EXPECT_EQ(card->get_chip_at(-1), nullptr);
  // Valid positions are 0 to 2; the comparison below shows that 7 changed nothing.
  card->set_chip_at(7, chip(Behavior::EXECUTE));  // ignored
  card->set_chip_at(1, chip(Behavior::PARRY));
  EXPECT_EQ(chip_names(), (std::vector<std::string>{"Splash Bolt", "Parry", "Execute"}));
}

TEST_F(UnitCards, SlotCapLocksTheSlotsBeyondIt) {
  make("medieval_archer");
  // The cap is a count: 1 leaves index 0 open and locks 1 and 2.
  card->set_visible_slot_cap(1);
  layout();
  EXPECT_FALSE(slot(0)->is_locked());
  for (int i : {1, 2}) {
    EXPECT_TRUE(slot(i)->is_locked());
    EXPECT_NE(eng::find_control_by_text(slot(i), "Locked"), nullptr);
  }
  // The press does not select the card either, as the log stays wholly empty.
  click(slot(1));
  EXPECT_TRUE(events.empty()) << "a locked slot ignores clicks";
  click(slot(0));
  EXPECT_EQ(events, (std::vector<std::string>{"selected", "slot_clicked 0"}));
  // A negative cap lifts the limit, unlocking slots already locked.
  card->set_visible_slot_cap(-1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(slot(i)->is_locked());
}

TEST_F(UnitCards, HidingSlotsShrinksTheCardUnlessItsOwnerSizesIt) {
  make("medieval_archer");
  EXPECT_EQ(card->get_custom_minimum_size(), UIStyle::current().SIZE_UNIT_CARD_FULL);
  card->set_show_chip_slots(false);
  EXPECT_EQ(card->get_custom_minimum_size(), UIStyle::current().SIZE_UNIT_CARD);
  EXPECT_FALSE(slot(0)->is_visible());

  auto* managed = layer->add_child(UnitCard::create("medieval_archer"));
  // Must be set before the slots are hidden, or that call would replace the 500 x 100 minimum.
  managed->size_managed_externally = true;
  managed->set_custom_minimum_size({500, 100});
  managed->set_show_chip_slots(false);
  EXPECT_EQ(managed->get_custom_minimum_size(), eng::Vec2(500, 100));
}

TEST_F(UnitCards, RightClicksClearOnlyWhatIsThere) {
  make();
  right_click(card);
  EXPECT_TRUE(events.empty()) << "an empty card";
  card->apply_state("medieval_archer", {chip(Behavior::SPLASH)});
  layout();
  // The card does hold a unit here, yet a press on an empty slot does not fall through to
  // unit_cleared.
  right_click(slot(1));
  EXPECT_TRUE(events.empty()) << "an empty thumbnail";
  right_click(slot(0));
  EXPECT_EQ(events, (std::vector<std::string>{"slot_cleared 0"}));
  EXPECT_EQ(card->get_chip_at(0)->chip_name, "Splash Bolt") << "the card never clears itself";
  events.clear();
  // Aims 12 px in from the top left corner, on the card itself and off its slots, so the unit is
  // reported and no slot is.
  input.click(card->get_global_rect().position + eng::Vec2{12, 12}, eng::MOUSE_BUTTON_RIGHT);
  EXPECT_EQ(events, (std::vector<std::string>{"unit_cleared"}));
}

TEST_F(UnitCards, EmptyCardInvitesAPickAndSignatureLineAlwaysExists) {
  make();
  EXPECT_NE(eng::find_control_by_text(card, "Pick a unit"), nullptr);
  // Slots exist only once the card has a unit.
  EXPECT_TRUE(card->slots.empty());
  card->set_unit_clear_chips("undead_warrior");
  auto* sig = dynamic_cast<eng::Label*>(card->find_child("SigLabel"));
  ASSERT_NE(sig, nullptr);
  EXPECT_EQ(sig->get_text(), "★ Unstoppable");
  card->set_unit_clear_chips("prehistoric_ogre");  // no signature skill
  // Looked up afresh, since a unit switch may rebuild the card's children and leave the earlier
  // pointer dangling.
  sig = dynamic_cast<eng::Label*>(card->find_child("SigLabel"));
  ASSERT_NE(sig, nullptr);
  EXPECT_EQ(sig->get_text(), " ");
}

}  // namespace
