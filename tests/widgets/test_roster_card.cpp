// The roster card and the shared unit helpers: role labels, the pixel-art rule, the stat list,
// the card's contents, and its gestures on desktop and on a phone.
#include <optional>

#include "data/unit_catalog.h"
#include "engine/ui/label.h"
#include "engine/render/texture.h"
#include "engine/ui/screens.h"
#include "ui/widgets/roster_card.h"
#include "widget_fixture.h"

namespace {

// Checks a unit's card from its static helpers up to real input. The helper tests run tables of
// cases; the card tests build a card by unit id, hook counters to its three signals and compare
// its labels with the catalogue's definition; the gesture table sends one input sequence per row
// and compares the counters. Tests that need the phone scale open its scope before the card is
// made and keep it open through the gesture. The last test builds cards from their registered
// scene paths instead.
struct RoleCase {
  std::vector<std::string> tags;
  bool healer;
  const char* label;
};

TEST(RosterCardHelpers, RoleLabelFirstMatchWins) {
  // The healer flag beats the tank tag, so a tank that heals reads Healer. Between tags the role
  // decides, not the position in the list: dps stands before support, yet the label is Support.
  // Tags that name no role give an empty label.
  const RoleCase cases[] = {
      {{"tank"}, true, "Healer"},          {{"tank", "dps"}, false, "Defender"},
      {{"dps", "support"}, false, "Support"}, {{"dps"}, false, "Attacker"},
      {{"medieval", "ranged"}, false, ""},  {{}, false, ""},
  };
  for (const RoleCase& c : cases) EXPECT_EQ(RosterCard::role_label(c.tags, c.healer), c.label) << c.label;
}

TEST(RosterCardHelpers, PixelArtIsAtMost256OnBothSides) {
  struct Case {
    int w, h;
    bool pixel;
  } cases[] = {{256, 256, true}, {256, 257, false}, {257, 256, false}, {32, 48, true}, {512, 512, false}};
  for (const Case& c : cases) {
    eng::TextureRef tex = eng::create_solid_texture(c.w, c.h, eng::Color::white());
    EXPECT_EQ(RosterCard::_is_pixel_art(tex), c.pixel) << c.w << "x" << c.h;
  }
  EXPECT_FALSE(RosterCard::_is_pixel_art(eng::TextureRef())) << "no picture is no pixel art";
}

struct RosterCards : widget_test::WidgetFixture {
  RosterCard* card = nullptr;
  int picked = 0, activated = 0, long_pressed = 0;

  // The tree owns the card; the pointer kept here is the last one made. The counters are not
  // reset, so they would add up if a test made more than one card.
  RosterCard* make(const std::string& id, bool locked = false) {
    card = layer->add_child(RosterCard::create(id, locked));
    card->set_position({400, 300});
    card->picked.connect([this](const std::string&) { ++picked; });
    card->activated.connect([this](const std::string&) { ++activated; });
    card->long_pressed.connect([this](const std::string&) { ++long_pressed; });
    layout();
    return card;
  }
  // A missing label gives a marker text, so it cannot pass for a label that is there but empty, as
  // an unknown kind's are.
  std::string text(const char* name) {
    auto* l = dynamic_cast<eng::Label*>(card->find_child(name));
    return l ? l->get_text() : "<none>";
  }
};

TEST_F(RosterCards, StatListRoundsWhileCardLabelsCut) {
  auto* box = add<eng::VBoxContainer>("Box");
  // 7.5 rounds up to 8 and 2.4 down to 2, while the card's own label further down drops the
  // fraction, so 7.5 there would read 7.
  RosterCard::_add_stat_list(box, {{"max_hp", 7.5}, {"speed", 2.4}}, 15, /*show_labels=*/true);
  auto value = [&](const char* row) {
    auto* l = dynamic_cast<eng::Label*>(box->find_child(std::string(row) + "Value"));
    return l ? l->get_text() : "<none>";
  };
  EXPECT_EQ(value("Health"), "8");
  EXPECT_EQ(value("Speed"), "2");
  EXPECT_EQ(value("Damage"), "0") << "a missing key counts as 0";
  EXPECT_NE(box->find_child("RangeName"), nullptr) << "row names shown";

  make("prehistoric_berserker");
  UnitDefRef def = UnitCatalog::get_by_id("prehistoric_berserker");
  EXPECT_EQ(text("HpLabel"), std::to_string(static_cast<long long>(def->max_hp)));
  EXPECT_EQ(text("RoleLabel"), "Attacker");
}

TEST_F(RosterCards, SignatureLinesFollowTheDefinitionAndLockDims) {
  make("undead_wizard", /*locked=*/true);
  UnitDefRef def = UnitCatalog::get_by_id("undead_wizard");
  auto* sig = dynamic_cast<eng::Control*>(card->find_child("SigContainer"));
  // Must stop the test on a mismatch: the loop below uses the child index to read signature_chips.
  ASSERT_EQ(sig->get_child_count(), static_cast<int>(def->signature_chips.size()));
  for (int i = 0; i < sig->get_child_count(); ++i)
    EXPECT_EQ(dynamic_cast<eng::Label*>(sig->get_child(i))->get_text(), "★ " + def->signature_chips[i]->chip_name);
  EXPECT_TRUE(dynamic_cast<eng::Control*>(card->find_child("LockLabel"))->is_visible());
  EXPECT_FLOAT_EQ(card->modulate.a, 0.45f);
}

TEST_F(RosterCards, UnknownKindLeavesTheCardEmpty) {
  make("no_such_unit");
  EXPECT_EQ(text("UnitName"), "");
  EXPECT_EQ(text("HpLabel"), "");
  EXPECT_FALSE(dynamic_cast<eng::Control*>(card->find_child("Stats"))->is_visible());
}

enum class Gesture { CLICK, TAP, DOUBLE_CLICK, DRAG_17, HOLD_MOUSE, HOLD_TOUCH };

struct GestureCase {
  const char* name;
  bool phone;
  bool locked;
  Gesture gesture;
  int picked, activated, long_pressed;
};

class RosterCardGestures : public RosterCards, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(RosterCardGestures, EmitWhatTheGestureMeans) {
  const GestureCase& c = GetParam();
  // Optional so that a desktop row opens no scope. Once set it lives to the end of the test,
  // covering both the building of the card and the gesture.
  std::optional<UIStyle::Scope> phone;
  if (c.phone) phone.emplace(1.4);
  make("medieval_archer", c.locked);
  const eng::Vec2 at = centre(card);
  switch (c.gesture) {
    case Gesture::CLICK: input.click(at); break;
    case Gesture::TAP: input.tap(at); break;
    case Gesture::DOUBLE_CLICK: input.double_click(at); break;
    case Gesture::DRAG_17:
      input.press(at);
      input.move(at + eng::Vec2{17, 0});
      input.release(at + eng::Vec2{17, 0});
      break;
    case Gesture::HOLD_MOUSE: input.long_press(at, 0.5, /*touch=*/false); break;
    case Gesture::HOLD_TOUCH: input.long_press(at, 0.5, /*touch=*/true); break;
  }
  EXPECT_EQ(picked, c.picked);
  EXPECT_EQ(activated, c.activated);
  EXPECT_EQ(long_pressed, c.long_pressed);
}

// A double click picks once and activates once; it is not two picks. The lock stops only the
// activation. On a phone a hold of 0.5 s replaces the pick, while the same hold with the mouse on
// the desktop ends as a plain pick.
INSTANTIATE_TEST_SUITE_P(
    Cards, RosterCardGestures,
    ::testing::Values(GestureCase{"click", false, false, Gesture::CLICK, 1, 0, 0},
                      GestureCase{"phone_tap_acts_once", true, false, Gesture::TAP, 1, 0, 0},
                      GestureCase{"locked_click_still_picks", false, true, Gesture::CLICK, 1, 0, 0},
                      GestureCase{"double_click_activates", false, false, Gesture::DOUBLE_CLICK, 1, 1, 0},
                      GestureCase{"double_click_locked_does_not", false, true, Gesture::DOUBLE_CLICK, 1, 0, 0},
                      GestureCase{"drag_17px_is_nothing", false, false, Gesture::DRAG_17, 0, 0, 0},
                      GestureCase{"desktop_hold_is_a_click", false, false, Gesture::HOLD_MOUSE, 1, 0, 0},
                      GestureCase{"phone_hold_long_presses_once", true, false, Gesture::HOLD_TOUCH, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RosterCards, LongPressWaitsOnTheWallClockWhileTimeIsStopped) {
  const UIStyle::Scope phone(1.4);
  tree.time_scale = 0.0;
  make("medieval_archer");
  input.long_press(centre(card), 0.5, true);
  EXPECT_EQ(long_pressed, 1);
}

TEST_F(RosterCards, CardFreedDuringTheHoldNeverFires) {
  const UIStyle::Scope phone(1.4);
  make("medieval_archer");
  input.touch_down(centre(card));
  card->queue_free();
  // 30 frames make up 0.5 s, the hold that fires in the tests above, so after 40 a timer left over
  // from the freed card would have gone off.
  frames(40);
  input.touch_up({0, 0});
  EXPECT_EQ(long_pressed, 0);
}

}  // namespace

namespace {

TEST(WidgetScenes, EachPathBuildsItsCardWithTheNamedChildren) {
  struct Case {
    const char* path;
    std::vector<const char*> children;
  } cases[] = {
      {RosterCard::SCENE_PATH,
       {"PortraitFrame", "Portrait", "UnitName", "RoleLabel", "HpLabel", "DmgLabel", "SpdLabel", "RngLabel",
        "SigContainer", "LockLabel"}},
      {"scenes/ui/SetupUI/runeSelection/ChipLibraryCard", {"Title", "Meta", "Body", "FooterSlot"}},
      {"scenes/ui/SetupUI/common/UnitCard", {"Body"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(eng::ScreenRegistry::has(c.path)) << c.path;
    // The node is never put in a tree, so the named children have to exist as soon as instantiate
    // returns.
    std::unique_ptr<eng::Node> node = eng::ScreenRegistry::instantiate(c.path);
    ASSERT_NE(node, nullptr) << c.path;
    for (const char* name : c.children) EXPECT_NE(node->find_child(name), nullptr) << c.path << " lacks " << name;
  }
}

}  // namespace
