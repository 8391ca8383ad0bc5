// Skill icons, slots and library cards: modes, the lock, thumbnails, and their input rules.
#include "data/chip_library.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "ui/widgets/chip_widgets.h"
#include "widget_fixture.h"

namespace {

// Takes skills from the real library, so literal names expected below, such as "Execute" and "Keep
// Distance", depend on the library's data.
ChipRef chip(Behavior b) { return ChipLibrary::find_by_behavior(b); }

struct ChipWidgets : widget_test::WidgetFixture {
  template <class T>
  T* place(std::unique_ptr<T> w, eng::Vec2 at = {300, 300}) {
    // The layer takes over the widget, and the raw pointer is handed back for the test to use
    // without owning it.
    T* raw = layer->add_child(std::move(w));
    raw->set_position(at);
    // Gives the widget its size and place before a test aims clicks at its centre. Tests that
    // change the content afterwards call layout() again.
    layout();
    return raw;
  }
  static eng::Label* name_label(eng::Node* icon) { return dynamic_cast<eng::Label*>(icon->find_child("Name")); }
};

// Both widgets show the same skill, so the differences in wrapping come from the slot mode and not
// from the length of the name.
TEST_F(ChipWidgets, SlotIconKeepsOneLineWhileLibraryIconWraps) {
  auto* lib = place(std::make_unique<ChipIcon>(chip(Behavior::ON_HIT_LIFESTEAL)));
  auto* slot = place(std::make_unique<ChipSlot>(), {300, 500});
  slot->set_chip(chip(Behavior::ON_HIT_LIFESTEAL));
  // The slot received its skill after place() had laid it out, so line count and width need a
  // second pass.
  layout();
  auto* slot_icon = dynamic_cast<ChipIcon*>(slot->find_child("ChipIcon"));
  ASSERT_NE(slot_icon, nullptr);
  EXPECT_TRUE(slot_icon->is_slot_mode());
  EXPECT_EQ(name_label(slot_icon)->get_autowrap_mode(), eng::AutowrapMode::OFF);
  EXPECT_EQ(name_label(slot_icon)->get_text_overrun_behavior(), eng::OverrunBehavior::TRIM_ELLIPSIS);
  EXPECT_EQ(name_label(slot_icon)->get_line_count(), 1);
  EXPECT_LE(slot_icon->get_size().x, slot->get_size().x) << "the name never widens the slot";
  EXPECT_EQ(name_label(lib)->get_autowrap_mode(), eng::AutowrapMode::WORD);
}

TEST_F(ChipWidgets, DisabledLibraryIconIgnoresPresses) {
  auto* icon = place(std::make_unique<ChipIcon>(chip(Behavior::PARRY)));
  int presses = 0;
  icon->pressed.connect([&](const ChipRef&) { ++presses; });
  // This click has to count first. It proves that the pointer hits the icon, so the unchanged
  // count after set_enabled(false) is due to the disabling and not to a miss.
  click(icon);
  EXPECT_EQ(presses, 1);
  icon->set_enabled(false);
  EXPECT_FLOAT_EQ(icon->modulate.a, 0.55f);
  click(icon);
  EXPECT_EQ(presses, 1);
  // An icon without a skill is allowed and shows a question mark as its name.
  auto* empty = place(std::make_unique<ChipIcon>(nullptr), {600, 300});
  EXPECT_EQ(name_label(empty)->get_text(), "?");
}

TEST_F(ChipWidgets, LockedSlotShowsTheLockWhenEmptyAndIgnoresClicksEitherWay) {
  auto* slot = place(std::make_unique<ChipSlot>());
  int clicked = 0;
  slot->clicked.connect([&](ChipSlot*) { ++clicked; });
  // The lock is tested in both states: empty, where its text shows, and filled, where the skill
  // takes the text's place while clicks stay blocked.
  slot->set_locked(true);
  slot->set_chip(nullptr);
  layout();
  EXPECT_NE(eng::find_control_by_text(slot, "Locked"), nullptr);
  slot->set_chip(chip(Behavior::EXECUTE));
  frames();  // the old overlay leaves at the end of the frame
  EXPECT_EQ(eng::find_control_by_text(slot, "Locked"), nullptr);
  EXPECT_EQ(slot->chip->chip_name, "Execute") << "a locked slot still shows its skill";
  click(slot);
  EXPECT_EQ(clicked, 0);
  // Unlocking and clicking the same spot gives the one count, which shows that the earlier click
  // was refused by the lock and did not miss.
  slot->set_locked(false);
  click(slot);
  EXPECT_EQ(clicked, 1);
}

TEST_F(ChipWidgets, ThumbnailKeepsItsSkillAndRightClickAsksToClear) {
  auto* slot = place(std::make_unique<ChipSlot>());
  int changed = 0, clears = 0;
  slot->chip_changed.connect([&](const ChipRef&) { ++changed; });
  slot->clear_requested.connect([&](ChipSlot*) { ++clears; });
  slot->set_thumb(true);
  layout();
  // The skill is what makes a right click meaningful: with none there is nothing to clear, so no
  // request goes out.
  input.click(centre(slot), eng::MOUSE_BUTTON_RIGHT);
  EXPECT_EQ(clears, 0) << "empty thumbnail";
  slot->set_chip(chip(Behavior::KEEP_DISTANCE));
  // Switches form in both directions with a skill inside, since either switch could lose it.
  slot->set_thumb(false);
  slot->set_thumb(true);
  layout();
  ASSERT_NE(slot->chip, nullptr);
  EXPECT_EQ(slot->chip->chip_name, "Keep Distance");
  input.click(centre(slot), eng::MOUSE_BUTTON_RIGHT);
  // The signal is a request. Whoever listens has to call set_chip(nullptr), as the slot leaves its
  // skill in place.
  EXPECT_EQ(clears, 1);
  EXPECT_NE(slot->chip, nullptr) << "the slot never clears itself";
  // The running total is one for Keep Distance, two for the same skill again and three for none.
  // The set_thumb calls in between add nothing, so changing the form does not count as a change of
  // skill.
  slot->set_chip(slot->chip);
  slot->set_chip(nullptr);
  EXPECT_EQ(changed, 3) << "every set_chip tells, also for the same chip and for none";
}

TEST_F(ChipWidgets, RowSlotClearButtonAsksToClear) {
  auto* slot = place(std::make_unique<ChipSlot>());
  int clears = 0;
  slot->clear_requested.connect([&](ChipSlot*) { ++clears; });
  // set_thumb is not called here, so the slot stays in its row form, where clearing goes through
  // the button alone.
  slot->set_chip(chip(Behavior::SPLASH));
  layout();
  input.click(centre(slot), eng::MOUSE_BUTTON_RIGHT);
  EXPECT_EQ(clears, 0) << "no right-click clearing in the row form";
  click(dynamic_cast<eng::Control*>(slot->find_child("ClearBtn")));
  EXPECT_EQ(clears, 1);
}

// The last two numbers are how often each signal must fire. drag_px has no effect when
// double_click is set, because that branch does not move the pointer.
struct LibraryCase {
  const char* name;
  bool has_chip;
  int drag_px;
  bool double_click;
  int pressed, activated;
};

// The parameter comes in through WithParamInterface because the fixture already brings the
// GoogleTest base class. TestWithParam would add that base a second time.
class LibraryCardInput : public ChipWidgets, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryCardInput, ReleaseRules) {
  const LibraryCase& c = GetParam();
  auto* card = place(ChipLibraryCard::create(c.has_chip ? chip(Behavior::FRENZY) : nullptr));
  int pressed = 0, activated = 0;
  card->pressed.connect([&](const ChipRef&) { ++pressed; });
  card->activated.connect([&](const ChipRef&) { ++activated; });
  const eng::Vec2 at = centre(card);
  if (c.double_click) {
    input.double_click(at);
  } else {
    input.press(at);
    // The pointer travels before the release, as in a real drag, and both events use the same end
    // point.
    input.move(at + eng::Vec2{static_cast<double>(c.drag_px), 0});
    input.release(at + eng::Vec2{static_cast<double>(c.drag_px), 0});
  }
  EXPECT_EQ(pressed, c.pressed);
  EXPECT_EQ(activated, c.activated);
}

// The rows at 16 and 17 pixels pin the limit from both sides: 16 is still a tap, 17 is nothing. A
// double click gives one pressed and one activated, not two presses, so a listener to both signals
// hears from it twice.
INSTANTIATE_TEST_SUITE_P(Chips, LibraryCardInput,
                         ::testing::Values(LibraryCase{"tap", true, 0, false, 1, 0},
                                           LibraryCase{"drag_16px_still_taps", true, 16, false, 1, 0},
                                           LibraryCase{"drag_17px_is_nothing", true, 17, false, 0, 0},
                                           LibraryCase{"double_click_activates", true, 0, true, 1, 1},
                                           LibraryCase{"no_chip_ignores_all", false, 0, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChipWidgets, CompactCardShowsOnlyThePictureAndBadgeDimsWhateverTheState) {
  auto* card = place(ChipLibraryCard::create(chip(Behavior::POISON)));
  card->set_compact(true);
  layout();
  // These four parts are hidden, not removed: they are still found by name, and Title is visible
  // again after compact mode ends.
  for (const char* name : {"Title", "Meta", "Body", "FooterSlot"})
    EXPECT_FALSE(dynamic_cast<eng::Control*>(card->find_child(name))->is_visible()) << name;
  auto* pic = dynamic_cast<eng::TextureRect*>(card->find_child("CompactIcon"));
  ASSERT_NE(pic, nullptr);
  EXPECT_NE(pic->get_texture(), nullptr);
  EXPECT_EQ(card->get_custom_minimum_size(), UIStyle::current().SIZE_RUNE_CHIP);
  card->set_compact(false);
  // A frame runs before CompactIcon is expected to be gone, whereas switching compact on shows its
  // effect without one.
  frames();
  EXPECT_TRUE(dynamic_cast<eng::Control*>(card->find_child("Title"))->is_visible());
  EXPECT_EQ(card->find_child("CompactIcon"), nullptr);

  // A skill without a picture file gives an empty compact card.
  auto bare = Chip::make("Homemade", "No picture.", Category::TRIGGER, Behavior::EXECUTE, eng::Color::white());
  auto* plain = place(ChipLibraryCard::create(bare), {700, 300});
  plain->set_compact(true);
  // The picture node exists even without a picture, so a missing file shows as an empty texture
  // and not as a missing child.
  auto* none = dynamic_cast<eng::TextureRect*>(plain->find_child("CompactIcon"));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->get_texture(), nullptr);

  // Badge and disabling each dim to 0.55. Enabling the card does not lift the badge's dimming, and
  // full opacity returns once the badge is off. An implementation that let the latest call set the
  // opacity would fail at the second check.
  card->set_locked_badge(true);
  EXPECT_FLOAT_EQ(card->modulate.a, 0.55f);
  card->set_enabled(true);
  EXPECT_FLOAT_EQ(card->modulate.a, 0.55f) << "the badge dims an enabled card too";
  card->set_locked_badge(false);
  EXPECT_FLOAT_EQ(card->modulate.a, 1.0f);
  card->set_enabled(false);
  EXPECT_FLOAT_EQ(card->modulate.a, 0.55f);
}

TEST_F(ChipWidgets, LibraryCardTextsComeFromTheSkill) {
  ChipRef c = chip(Behavior::SKIRMISHER);
  auto* card = place(ChipLibraryCard::create(c));
  auto text = [&](const char* n) { return dynamic_cast<eng::Label*>(card->find_child(n))->get_text(); };
  EXPECT_EQ(text("Title"), "Skirmisher");
  // The hint is asked from Chip, so its wording can change without touching this test, but the
  // category and the two spaces before the dot are fixed here.
  EXPECT_EQ(text("Meta"), "Targeting  · " + Chip::tradeoff_hint(c));
  // The card shows the body part of the split description, not the whole text.
  EXPECT_EQ(text("Body"), Chip::split_description(c->description).body);
  auto* none = place(ChipLibraryCard::create(nullptr), {700, 300});
  EXPECT_EQ(dynamic_cast<eng::Label*>(none->find_child("Title"))->get_text(), "?");
}

}  // namespace
