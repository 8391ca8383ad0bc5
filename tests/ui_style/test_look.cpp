// The look half of the style sheet: the golden pulse, the faces, the style-box builders, the
// pairing footer and the tiered label and button.
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "engine/core/tween.h"
#include "style_fixture.h"
#include "ui/style/tiered.h"

using style_test::StyleFixture;

namespace {
// Checks the parts of the style sheet that decide how controls look: the pulse that runs as a
// tween on a button's tint, the shared fonts, the builders that return style boxes, the colour
// arithmetic and the tiered controls. Colours are compared channel by channel with a tolerance,
// which the pulse checks widen because they sample a running animation. Controls are added to the
// fixture's tree, so its frames advance their tweens and its default theme supplies their sizes.
void expect_color(eng::Color got, eng::Color want, double eps = 1e-4) {
  EXPECT_NEAR(got.r, want.r, eps);
  EXPECT_NEAR(got.g, want.g, eps);
  EXPECT_NEAR(got.b, want.b, eps);
  EXPECT_NEAR(got.a, want.a, eps);
}
}  // namespace

// Frames are 1/60 s long, so 42 of them make 0.7 s, half of a 1.4 s cycle. The 21 after the second
// 42 stop 0.35 s into the next cycle, part of the way to gold, where red is already above 1.05.
TEST_F(StyleFixture, GoldenPulseGlowsOnTheButtonsOwnTintAndStopsOnRemoval) {
  auto* btn = add<eng::Button>("Start", "  Start  ");
  auto* child = btn->add_new<eng::Label>("Badge", "1");
  UIStyle::apply_golden_pulse(btn);
  // Counted after the first call, so an unchanged number shows that the second call started no
  // further tween.
  const int tweens = eng::tween_count(&tree);
  UIStyle::apply_golden_pulse(btn);  // already pulsing: nothing new
  EXPECT_EQ(eng::tween_count(&tree), tweens);
  EXPECT_TRUE(UIStyle::has_golden_pulse(btn));

  frames(42);  // 0.7 s: the gold end of the cycle
  expect_color(btn->self_modulate, UIStyle::GOLDEN_PULSE_TINT, 2e-3);
  expect_color(btn->modulate, eng::Color::white());  // the children keep their colours
  expect_color(child->self_modulate, eng::Color::white());
  frames(42);  // 1.4 s: back to white, and it goes on
  expect_color(btn->self_modulate, eng::Color::white(), 2e-3);
  frames(21);
  EXPECT_GT(btn->self_modulate.r, 1.05f);

  tree.time_scale = 0.0;  // game time: it stands still with the battle
  const eng::Color held = btn->self_modulate;
  // At normal speed these frames would carry the pulse 0.5 s further; at time scale 0 the colour
  // must not move.
  frames(30);
  expect_color(btn->self_modulate, held);
  tree.time_scale = 1.0;

  UIStyle::remove_golden_pulse(btn);
  expect_color(btn->self_modulate, eng::Color::white());
  EXPECT_FALSE(UIStyle::has_golden_pulse(btn));
  // White right after removal could still be overwritten by a live tween. Running on for 0.5 s
  // shows that the tween is gone too.
  frames(30);
  expect_color(btn->self_modulate, eng::Color::white());
  UIStyle::apply_golden_pulse(btn);  // it can start again later
  EXPECT_TRUE(UIStyle::has_golden_pulse(btn));

  auto* never = add<eng::Button>("Never");
  never->self_modulate = eng::Color(0.4f, 0.4f, 0.4f);
  // Removal resets the tint even on a button that never pulsed, so a grey set by the caller is
  // lost.
  UIStyle::remove_golden_pulse(never);
  expect_color(never->self_modulate, eng::Color::white());
  UIStyle::apply_golden_pulse(nullptr);
  UIStyle::remove_golden_pulse(nullptr);
}

// After queue_free the button still exists until a frame deletes it, which is why it can be passed
// in once more. The two frames then delete it, and the tween count must fall back to where it
// began; btn must not be used after them.
TEST_F(StyleFixture, PulseEndsWithItsButton) {
  auto* btn = add<eng::Button>("Start");
  const int before = eng::tween_count(&tree);
  UIStyle::apply_golden_pulse(btn);
  btn->queue_free();
  UIStyle::apply_golden_pulse(btn);  // queued for deletion: ignored
  frames(2);
  EXPECT_EQ(eng::tween_count(&tree), before);
}

TEST_F(StyleFixture, HeaderFaceIsSharedAndDrawsTheGameSymbols) {
  eng::FontRef f = UIStyle::header_font();
  ASSERT_TRUE(f);
  EXPECT_EQ(UIStyle::header_font(), f);
  EXPECT_NE(f->get_faces().front().find("cinzel/Cinzel.ttf"), std::string::npos);
  // Decoding yields whole code points, not bytes: 💡 is the single value 0x1F4A1, which needs more
  // than 16 bits. A failure prints the missing one in hex.
  for (uint32_t cp : eng::utf8_decode("★✓✕⬆⚠▶→∞×💡🎲")) EXPECT_TRUE(f->has_glyph(cp)) << std::hex << cp;
  EXPECT_NE(UIStyle::subtitle_font()->get_faces().front().find("Cormorant"), std::string::npos);

  auto* label = add<eng::Label>("L", "Title");
  // This size is set first so that the call with size 0 has something to preserve; the later call
  // with 22 replaces it.
  label->add_theme_font_size_override("font_size", 31);
  UIStyle::apply_header_font(label, 0);
  EXPECT_EQ(label->get_theme_font(), f);
  EXPECT_EQ(label->get_theme_font_size(), 31) << "size 0 leaves the size alone";
  UIStyle::apply_subtitle_font(label, 22);
  EXPECT_EQ(label->get_theme_font(), UIStyle::subtitle_font());
  EXPECT_EQ(label->get_theme_font_size(), 22);
  UIStyle::apply_header_font(nullptr, 10);
}

TEST_F(StyleFixture, StyleBoxBuildersFollowTheirStates) {
  // The textured card is one look for every state.
  auto plain = std::dynamic_pointer_cast<eng::StyleBoxTexture>(UIStyle::card_unit());
  auto both = std::dynamic_pointer_cast<eng::StyleBoxTexture>(UIStyle::card_unit(true, true));
  ASSERT_TRUE(plain && both && plain->texture) << "the build paints Inner_Panel";
  // The boxes are separate objects while their texture is shared.
  EXPECT_NE(plain, both) << "a fresh box per call";
  EXPECT_EQ(plain->texture, both->texture);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(plain->texture_margin[s], 40);
    EXPECT_EQ(plain->get_margin(eng::Side(s)), both->get_margin(eng::Side(s)));
  }
  EXPECT_EQ(plain->get_margin(eng::SIDE_TOP), 16);

  // Locked wins over selected: with both flags on, the slot loses its glow and takes the inset
  // background darkened by 0.25.
  auto normal = UIStyle::chip_slot(false), selected = UIStyle::chip_slot(true), locked = UIStyle::chip_slot(true, true);
  EXPECT_EQ(selected->border_width[eng::SIDE_LEFT], 3);
  EXPECT_GT(selected->shadow_size, 0) << "selected glows";
  EXPECT_EQ(locked->shadow_size, 0) << "locked never glows";
  expect_color(locked->bg_color, UIStyle::darken(UIStyle::PANEL_BG_INSET, 0.25));
  expect_color(normal->border_color, UIStyle::GOLD_DIM);

  // With the first flag off, the box has no shadow and a darkened background even though the
  // second is on. With both on, the border turns bright gold.
  auto off = UIStyle::chip_icon(false, true);
  EXPECT_EQ(off->shadow_size, 0);
  expect_color(off->bg_color, UIStyle::darken(UIStyle::PANEL_BG, 0.18));
  expect_color(UIStyle::chip_icon(true, true)->border_color, UIStyle::GOLD_BRIGHT);

  auto branch = UIStyle::card_branch(eng::Color(0.2f, 0.4f, 1.0f));
  // The border is the branch colour moved 35% of the way to gold, then given alpha 0.95.
  expect_color(branch->border_color, UIStyle::with_alpha(UIStyle::blend({0.2f, 0.4f, 1.0f}, UIStyle::GOLD, 0.35), 0.95));
  EXPECT_EQ(branch->border_width[eng::SIDE_BOTTOM], 3);
  EXPECT_EQ(branch->border_width[eng::SIDE_TOP], 1);
  EXPECT_EQ(UIStyle::panel_book_page_image()->get_margin(eng::SIDE_LEFT), 0);
  EXPECT_EQ(UIStyle::panel_book_page()->get_margin(eng::SIDE_LEFT), 22);
  EXPECT_EQ(UIStyle::portrait_frame_sprite(), UIStyle::portrait_frame_sprite()) << "one shared record";
  // Two nulls would also compare equal above, so the record must be shown to exist.
  ASSERT_TRUE(UIStyle::portrait_frame_sprite());
}

// Lightening moves each channel towards 1: 0.2 + (1 - 0.2) * 0.5 = 0.6. Darkening scales it: 0.2 *
// 0.5 = 0.1. Both keep alpha, while blending mixes it as well: halfway from 0.5 to 1 is 0.75.
TEST_F(StyleFixture, ColourOperations) {
  const eng::Color c(0.2f, 0.4f, 0.6f, 0.5f);
  expect_color(UIStyle::lighten(c, 0.5), {0.6f, 0.7f, 0.8f, 0.5f});
  expect_color(UIStyle::darken(c, 0.5), {0.1f, 0.2f, 0.3f, 0.5f});
  expect_color(UIStyle::blend(c, {1, 1, 1, 1}, 0.5), {0.6f, 0.7f, 0.8f, 0.75f});
}

TEST_F(StyleFixture, PairsFooterOnlyForAPairingAndScaledWithThePhone) {
  EXPECT_EQ(UIStyle::build_chip_pairs_footer(""), nullptr);
  // Put up before the footer is built, so the sizes expected below are those of the phone style.
  use_scale(1.4);
  std::unique_ptr<eng::Control> footer = UIStyle::build_chip_pairs_footer("Frontline heroes", true);
  ASSERT_TRUE(footer);
  auto* caption = dynamic_cast<eng::Label*>(footer->get_node("Caption"));
  auto* names = dynamic_cast<eng::Label*>(footer->get_node("Pairs"));
  ASSERT_TRUE(caption && names);
  EXPECT_EQ(caption->get_text(), "PAIRS WITH");
  EXPECT_EQ(caption->get_theme_font_size(), 15);
  EXPECT_EQ(names->get_theme_font_size(), 19);
  EXPECT_EQ(names->get_horizontal_alignment(), eng::HorizontalAlignment::CENTER);
  // The footer takes no mouse input itself.
  EXPECT_EQ(footer->mouse_filter, eng::MouseFilter::IGNORE);
}

TEST_F(StyleFixture, TiersPickTheThemeVariationAndItsPhoneSize) {
  auto* compact = add<TieredButton>("B", "Go", TieredButton::Tier::COMPACT);
  auto* display = add<TieredLabel>("L", "Rift", TieredLabel::Tier::DISPLAY);
  EXPECT_EQ(compact->get_theme_type_variation(), "CompactButton");
  EXPECT_EQ(compact->get_theme_font_size(), 14);
  EXPECT_EQ(display->get_theme_font_size(), 56);
  // Changing the tier of a live label switches its theme variation, and with it the size read from
  // the theme. Both controls now rest on a base of 14, and 14 * 1.4 = 19.6 is cut to 19.
  display->set_tier(TieredLabel::Tier::CAPTION);
  EXPECT_EQ(display->get_theme_type_variation(), "CaptionLabel");
  use_scale(1.4);
  EXPECT_EQ(compact->get_theme_font_size(), 19) << "a control built before reads the tree's new theme live";
  EXPECT_EQ(display->get_theme_font_size(), 19);
}
