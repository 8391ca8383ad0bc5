// The interface scale: the metric and font table of the phone style, a style made without
// touching the loaded records, the scopes that put one up, the safe-area insets and the phone
// helpers.
#include <cmath>

#include "arena/display_scale.h"
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/screens.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "engine/render/viewport.h"
#include "style_fixture.h"

using style_test::StyleFixture;

namespace {

// Checks that a style made for a scale has the right metrics, fonts, theme and boxes, that making
// one changes nothing already loaded, and that a scope puts a style up and takes it down again.
// The tables hold expected phone values beside pointers to UIStyle members, so the same rows can
// be read from whichever style a test has. Further tests put up a scope and run the helpers that
// depend on the current style: safe-area insets, menu card fitting, the overlay and the choice of
// screen.
struct SizeRow {
  const char* name;
  // A pointer to member, applied as style.*value, so one row serves the desktop, phone and
  // unscaled styles alike.
  const eng::Vec2 UIStyle::*value;
  eng::Vec2 at_phone;
};
struct FontRow {
  const char* name;
  const int UIStyle::*value;
  int at_phone;
};

// Sizes at scale 1.4, with fractions kept. Dividing by 1.4 gives the desktop size: 302.4 x 210
// comes from 216 x 150.
const SizeRow SIZES[] = {
    {"SIZE_UNIT_CARD", &UIStyle::SIZE_UNIT_CARD, {302.4, 210}},
    {"SIZE_UNIT_CARD_FULL", &UIStyle::SIZE_UNIT_CARD_FULL, {302.4, 490}},
    {"SIZE_UNIT_PORTRAIT_HD", &UIStyle::SIZE_UNIT_PORTRAIT_HD, {134.4, 201.6}},
    {"SIZE_UNIT_PORTRAIT_SPRITE", &UIStyle::SIZE_UNIT_PORTRAIT_SPRITE, {196, 196}},
    {"SIZE_ROSTER_CARD", &UIStyle::SIZE_ROSTER_CARD, {532, 308}},
    {"SIZE_SHOP_SKIP_BTN", &UIStyle::SIZE_SHOP_SKIP_BTN, {238, 58.8}},
    {"SIZE_CHIP_ICON_LIBRARY", &UIStyle::SIZE_CHIP_ICON_LIBRARY, {212.8, 78.4}},
    {"SIZE_CHIP_ICON_SLOT", &UIStyle::SIZE_CHIP_ICON_SLOT, {190.4, 58.8}},
    {"SIZE_CHIP_LIBRARY_CARD", &UIStyle::SIZE_CHIP_LIBRARY_CARD, {364, 210}},
    {"SIZE_RUNE_CHIP", &UIStyle::SIZE_RUNE_CHIP, {207.2, 207.2}},
    {"SIZE_MENU_CARD", &UIStyle::SIZE_MENU_CARD, {392, 224}},
    {"SIZE_BACK_BTN", &UIStyle::SIZE_BACK_BTN, {364, 89.6}},
};
// Fonts are whole numbers with the fraction cut off, so unlike the sizes they can't be divided
// back to their base: a theme size of 14 becomes 19, and 19 / 1.4 is about 13.6.
const FontRow FONTS[] = {
    {"FONT_UNIT_NAME", &UIStyle::FONT_UNIT_NAME, 28},
    {"FONT_UNIT_FACTION", &UIStyle::FONT_UNIT_FACTION, 21},
    {"FONT_UNIT_SIG", &UIStyle::FONT_UNIT_SIG, 21},
    {"FONT_UNIT_SLOTS_LABEL", &UIStyle::FONT_UNIT_SLOTS_LABEL, 21},
    {"FONT_UNIT_STATS", &UIStyle::FONT_UNIT_STATS, 21},
    {"FONT_SHOP_TITLE", &UIStyle::FONT_SHOP_TITLE, 44},
    {"FONT_SHOP_NEXT_WAVE_HINT", &UIStyle::FONT_SHOP_NEXT_WAVE_HINT, 23},
    {"FONT_SHOP_HINT", &UIStyle::FONT_SHOP_HINT, 22},
    {"FONT_SHOP_SKIP_BTN", &UIStyle::FONT_SHOP_SKIP_BTN, 22},
    {"FONT_SHOP_CHIP_TOOLTIP", &UIStyle::FONT_SHOP_CHIP_TOOLTIP, 25},
    {"FONT_SHOP_CHIP_LEVEL_BADGE", &UIStyle::FONT_SHOP_CHIP_LEVEL_BADGE, 21},
    {"FONT_CHIP_ICON_LIBRARY", &UIStyle::FONT_CHIP_ICON_LIBRARY, 25},
    {"FONT_CHIP_ICON_SLOT", &UIStyle::FONT_CHIP_ICON_SLOT, 22},
    {"FONT_STORY_TITLE", &UIStyle::FONT_STORY_TITLE, 58},
    {"FONT_STORY_PARAGRAPH", &UIStyle::FONT_STORY_PARAGRAPH, 35},
    {"FONT_STORY_CONTINUE", &UIStyle::FONT_STORY_CONTINUE, 35},
    {"FONT_BOSS_INTRO_TITLE", &UIStyle::FONT_BOSS_INTRO_TITLE, 50},
    {"FONT_BOSS_INTRO_BODY", &UIStyle::FONT_BOSS_INTRO_BODY, 35},
    {"FONT_BOSS_INTRO_CONTINUE", &UIStyle::FONT_BOSS_INTRO_CONTINUE, 35},
};
// The shared theme's variations: (name, base size, size at 1.4).
const std::tuple<const char*, int, int> VARIATIONS[] = {
    {"DisplayLabel", 56, 78},  {"TitleLabel", 28, 39},     {"SubtitleLabel", 22, 30}, {"BodyLabel", 18, 25},
    {"CaptionLabel", 14, 19},  {"TitleButton", 28, 39},    {"SubtitleButton", 22, 30}, {"CompactButton", 14, 19},
};

// Derives the expected size at any scale from the phone column: 302.4 / 1.4 * 1.0 = 216 for the
// desktop. Fonts are left out because their fraction is already lost.
void expect_metrics(const UIStyle& style, double scale) {
  for (const SizeRow& r : SIZES) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR((style.*r.value).x, r.at_phone.x / 1.4 * scale, 1e-9);
    EXPECT_NEAR((style.*r.value).y, r.at_phone.y / 1.4 * scale, 1e-9);
  }
}

double margin(const eng::StyleBox& box, eng::Side side) { return box.get_margin(side); }

}  // namespace

TEST_F(StyleFixture, ThePhoneStyleGrowsEveryMetricAndTruncatesFonts) {
  EXPECT_FALSE(UIStyle::is_mobile()) << "the desktop style while none is up";
  // This makes a style without putting it up, so the values are read from the object and not from
  // the static helpers.
  const UIStyle phone = UIStyle::make(1.4);
  EXPECT_DOUBLE_EQ(phone.UI_SCALE, 1.4);
  for (const SizeRow& r : SIZES) {
    EXPECT_NEAR((phone.*r.value).x, r.at_phone.x, 1e-9) << r.name;
    EXPECT_NEAR((phone.*r.value).y, r.at_phone.y, 1e-9) << r.name;
  }
  for (const FontRow& r : FONTS) EXPECT_EQ(phone.*r.value, r.at_phone) << r.name;
  auto theme = phone.theme();
  ASSERT_TRUE(theme) << "the build writes themes/default_theme";
  // Theme sizes are cut, not rounded: 22 * 1.4 = 30.8 gives 30, and 56 * 1.4 = 78.4 gives 78.
  for (const auto& [name, base, at_phone] : VARIATIONS) EXPECT_EQ(theme->get_font_size("font_size", name), at_phone) << name;
  auto row = phone.box("row_inset");  // textured, margins 16 / 16, 12, 16, 12
  ASSERT_TRUE(row);
  const auto& tex = static_cast<const eng::StyleBoxTexture&>(*row);
  // Both the texture margin and the content margins grow: 16 * 1.4 = 22.4 at the left and 12 * 1.4
  // = 16.8 at the top.
  EXPECT_NEAR(tex.texture_margin[eng::SIDE_LEFT], 22.4, 1e-9);
  EXPECT_NEAR(margin(*row, eng::SIDE_TOP), 16.8, 1e-9);
  EXPECT_NEAR(margin(*row, eng::SIDE_LEFT), 22.4, 1e-9);
  // The theme must hold the very box the style hands out, or controls drawn through the theme
  // would differ from those given the box directly.
  EXPECT_EQ(theme->get_stylebox("panel", "Panel"), phone.box("panel_main"))
      << "the theme draws with the grown boxes";
  auto tab = phone.box("tab_active");  // flat
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab, UIStyle::stylebox_record("tab_active")) << "flat boxes are the shared records, margins kept";
}

TEST_F(StyleFixture, MakingAStyleLeavesTheLoadedRecordsAndTheDesktopStyleAsTheyWere) {
  auto theme = UIStyle::shared_theme();
  ASSERT_TRUE(theme);
  // Loading the path again gives the same theme object, so comparing with it shows whether a style
  // uses the record or a copy.
  EXPECT_EQ(theme, eng::load_theme(UIStyle::DEFAULT_THEME_PATH)) << "the desktop style uses the loaded record";
  auto row = UIStyle::stylebox_record("row_inset");
  ASSERT_TRUE(row);
  const UIStyle first = UIStyle::make(1.4);
  const UIStyle second = UIStyle::make(1.4);  // made twice: nothing compounds
  for (const SizeRow& r : SIZES) EXPECT_EQ(first.*r.value, second.*r.value) << r.name;
  for (const FontRow& r : FONTS) EXPECT_EQ(first.*r.value, second.*r.value) << r.name;
  EXPECT_NE(first.theme(), theme);
  for (const auto& [name, base, at_phone] : VARIATIONS) {
    EXPECT_EQ(second.theme()->get_font_size("font_size", name), at_phone) << name;
    EXPECT_EQ(theme->get_font_size("font_size", name), base) << name;
  }
  // Had the second style grown the boxes of the first, this margin would be 16 * 1.4 * 1.4 =
  // 31.36.
  EXPECT_DOUBLE_EQ(margin(*second.box("row_inset"), eng::SIDE_LEFT), 22.4);
  EXPECT_DOUBLE_EQ(margin(*row, eng::SIDE_LEFT), 16) << "the record keeps its margins";
  expect_metrics(UIStyle::current(), 1.0);
  EXPECT_EQ(UIStyle::current().FONT_UNIT_NAME, 20);
  EXPECT_FALSE(UIStyle::is_mobile()) << "making a style does not put it up";
}

TEST_F(StyleFixture, AScopePutsItsStyleUpUntilItEnds) {
  {
    UIStyle::Scope phone(1.4);
    EXPECT_EQ(&UIStyle::current(), &phone.style());
    EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.4);
    EXPECT_DOUBLE_EQ(DisplayScale::ui_scale, 1.4) << "the battle reads the same scale";
    EXPECT_TRUE(UIStyle::is_mobile());
    EXPECT_EQ(UIStyle::shared_theme(), phone.style().theme());
    EXPECT_EQ(UIStyle::stylebox_record("row_inset"), phone.style().box("row_inset"));
    // Metrics keep their fraction, so 11 becomes 15.4, while font_px returns a whole number.
    EXPECT_EQ(UIStyle::px(11), 11 * 1.4);
    EXPECT_EQ(UIStyle::font_px(20), 28);
    // Three scopes are live after the next line: phone, inner and later. Ending inner must leave
    // later current, and ending later must uncover phone and not the dead inner. Addresses are
    // compared because phone and later share the scale 1.4 and could not be told apart by it.
    auto inner = std::make_unique<UIStyle::Scope>(1.0);
    auto later = std::make_unique<UIStyle::Scope>(1.4);
    inner.reset();  // scopes may end out of order: the newest live one holds
    EXPECT_EQ(&UIStyle::current(), &later->style());
    later.reset();
    EXPECT_EQ(&UIStyle::current(), &phone.style());
  }
  // The block has ended the last scope, so the style, the scale used by the battle and the shared
  // theme must all be back at the desktop.
  EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.0);
  EXPECT_DOUBLE_EQ(DisplayScale::ui_scale, 1.0);
  expect_metrics(UIStyle::current(), 1.0);
  auto theme = UIStyle::shared_theme();
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->get_font_size("font_size", "DisplayLabel"), 56);
}

// The scale reads 1.4 while the sizes, fonts, theme and box margins stay at their desktop values.
// Code must therefore not infer grown metrics from UI_SCALE alone.
TEST_F(StyleFixture, ThePhoneLayoutCanKeepTheDesktopSizes) {
  const UIStyle unscaled = UIStyle::make_phone_layout_unscaled();
  EXPECT_DOUBLE_EQ(unscaled.UI_SCALE, 1.4);
  expect_metrics(unscaled, 1.0);
  EXPECT_EQ(unscaled.FONT_UNIT_NAME, 20);
  EXPECT_EQ(unscaled.theme(), eng::load_theme(UIStyle::DEFAULT_THEME_PATH));
  EXPECT_DOUBLE_EQ(margin(*unscaled.box("row_inset"), eng::SIDE_LEFT), 16);
}

// Insets are turned from screen pixels into a canvas 1080 high. On the 2400 high screen the safe
// area leaves 80 at the top and 2400 - 80 - 2240 = 80 at the bottom, and 80 * 1080 / 2400 = 36. On
// the 1080 high screen the factor is 1, so 1080 - 1000 stays 80. The centre ratio is the middle of
// the safe area over the screen width: (100 + 2300 / 2) / 2400. A screen without a size gives no
// insets and 0.5.
TEST_F(StyleFixture, SafeAreaInsetsOnTheDesignCanvas) {
  struct Case {
    const char* what;
    double scale;
    eng::Vec2 screen;
    eng::Rect2 safe;
    double top, bottom, center_x;
  };
  const Case cases[] = {
      {"phone with a notch band", 1.4, {1080, 2400}, {0, 80, 1080, 2240}, 36, 36, 0.5},
      {"phone with a side cut-out", 1.4, {2400, 1080}, {100, 0, 2300, 1000}, 0, 80, (100 + 1150.0) / 2400},
      {"phone reporting no size", 1.4, {0, 0}, {0, 0, 0, 0}, 0, 0, 0.5},
      {"desktop", 1.0, {1080, 2400}, {0, 80, 1080, 2240}, 0, 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends with each pass, so a case never runs under the scale of the one before it.
    UIStyle::Scope style(c.scale);
    tree.get_viewport().set_screen_override(c.screen, c.safe);
    EXPECT_NEAR(UIStyle::mobile_safe_area_top_inset(), c.top, 1e-9);
    EXPECT_NEAR(UIStyle::mobile_safe_area_bottom_inset(), c.bottom, 1e-9);
    EXPECT_NEAR(UIStyle::mobile_safe_area_center_x_ratio(), c.center_x, 1e-9);
  }
  // No scope is up any more, so the desktop style answers 0 even though an explicit height is
  // passed in.
  EXPECT_NEAR(UIStyle::mobile_safe_area_top_inset(2160), 0, 1e-9);
}

// Five cards of 324 with four gaps of 20 fill 1700. Six cards sharing that width would get (1700 -
// 100) / 6, about 267, so they stop at the floor of 294. Three cards need 3 * 392 + 40 = 1216,
// which fits, so they keep 392. At the desktop scale even six cards are left as they are.
TEST_F(StyleFixture, MenuCardsNarrowToFitThePhoneRowButNotBelowTheirFloor) {
  struct Case {
    double scale;
    int cards;
    double width;  // each card's minimum width afterwards
  };
  const Case cases[] = {{1.4, 5, 324}, {1.4, 6, 294}, {1.4, 3, 392}, {1.0, 6, 392}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cards << " cards at " << c.scale);
    UIStyle::Scope style(c.scale);
    auto* row = add<eng::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", 20);
    std::vector<eng::Control*> cards;
    for (int i = 0; i < c.cards; ++i) {
      auto* card = row->add_new<eng::Control>();
      card->set_custom_minimum_size({392, 224});
      cards.push_back(card);
    }
    UIStyle::fit_menu_cards(cards, row);
    for (eng::Control* card : cards) {
      EXPECT_NEAR(card->get_custom_minimum_size().x, c.width, 1e-9);
      // Fitting narrows the cards but never touches their height.
      EXPECT_DOUBLE_EQ(card->get_custom_minimum_size().y, 224);
    }
    // The row is deleted in the frame that follows, taking its cards with it, so the next case
    // starts with an empty layer and a new list of pointers.
    row->queue_free();
    frames(1);
  }
  // A row that is not shown yet is left alone.
  UIStyle::Scope phone(1.4);
  // Neither object is in the tree. The phone style is up, so it is the unshown row and not the
  // scale that leaves the card at 392.
  eng::HBoxContainer loose("Loose");
  eng::Control card;
  card.set_custom_minimum_size({392, 224});
  UIStyle::fit_menu_cards({&card}, &loose);
  EXPECT_DOUBLE_EQ(card.get_custom_minimum_size().x, 392);
}

// On the desktop the call returns null and moves nothing. On a phone it takes the panel out of its
// parent, puts it under a node named "Popup" and returns a hidden layer that the caller owns. The
// caller must add that layer to the tree and show it.
TEST_F(StyleFixture, OverlayWrapsThePanelOnPhonesOnly) {
  auto* screen = add<eng::Control>("Screen");
  auto* panel = screen->add_new<eng::Control>("Panel");
  EXPECT_EQ(UIStyle::wrap_in_overlay(panel), nullptr);
  EXPECT_EQ(panel->get_parent(), screen) << "desktop leaves the panel where it is";

  UIStyle::Scope phone(1.4);
  std::unique_ptr<eng::CanvasLayer> made = UIStyle::wrap_in_overlay(panel);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->layer, UIStyle::OVERLAY_LAYER);
  EXPECT_FALSE(made->is_visible()) << "the caller shows it";
  // Ownership passes to the screen here; the plain pointer stays valid for as long as the screen
  // keeps the layer.
  eng::CanvasLayer* overlay = screen->add_child(std::move(made));
  EXPECT_EQ(panel->get_parent()->get_name(), "Popup");
  overlay->show();
  // The panel's rectangle is read next, so the layout has to run after the overlay is in the tree
  // and shown.
  layout();
  const eng::Rect2 r = panel->get_global_rect();
  // The popup is 644 x 784 and centred on (960, 540), so its top left corner is at (638, 148).
  EXPECT_NEAR(r.size.x, 460 * 1.4, 1e-6);
  EXPECT_NEAR(r.size.y, 560 * 1.4, 1e-6);
  EXPECT_NEAR(r.position.x + r.size.x / 2, 960, 1e-6);
  EXPECT_NEAR(r.position.y + r.size.y / 2, 540, 1e-6);
  // A press on the panel keeps it open; a tap on the dimmed scrim closes it.
  input.tap(r.position + eng::Vec2{20, 20});
  EXPECT_TRUE(overlay->is_visible());
  // With that corner at (638, 148), this point is well outside the panel and lands on the scrim.
  input.tap({40, 40});
  EXPECT_FALSE(overlay->is_visible());
}

// The phone path is used when a phone style is up and such a path is given. Without one the
// desktop path is built, and with the desktop style the phone path is ignored.
TEST_F(StyleFixture, PlatformScreenFallsBackToTheDesktopScene) {
  eng::ScreenRegistry::add("scenes/test/Desk", [] { return std::make_unique<eng::Control>("Desk"); });
  eng::ScreenRegistry::add("scenes/test/Phone", [] { return std::make_unique<eng::Control>("Phone"); });
  {
    UIStyle::Scope phone(1.4);
    EXPECT_EQ(UIStyle::instantiate_platform_screen("scenes/test/Desk", "scenes/test/Phone")->get_name(), "Phone");
    EXPECT_EQ(UIStyle::instantiate_platform_screen("scenes/test/Desk")->get_name(), "Desk");
  }
  // The phone scope ended with the block, so the same two paths now give the desktop screen.
  EXPECT_EQ(UIStyle::instantiate_platform_screen("scenes/test/Desk", "scenes/test/Phone")->get_name(), "Desk");
  eng::ScreenRegistry::remove("scenes/test/Desk");
  eng::ScreenRegistry::remove("scenes/test/Phone");
}
