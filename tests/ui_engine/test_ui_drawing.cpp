// What the controls draw: style boxes, clips, tints, nine-slices and picture placement.
#include <fstream>

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/render/image.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

// One pixel's red, green and blue bytes. Alpha is left out, and comparison is exact.
struct Px {
  int r, g, b;
  bool operator==(const Px&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Px& p) { return o << p.r << "," << p.g << "," << p.b; }
// The colour of a pixel that no control has drawn on, which the tests use to mean nothing is here.
const Px CLEAR{12, 12, 18};

struct Drawing : ui_test::UiFixture {
  // At this fixed size the pixel scans from 0 to 199 cover the whole picture.
  Drawing() { tree.get_viewport().set_size({200, 200}); }
  Image shot() {
    auto img = render_tree_to_image(tree);
    EXPECT_TRUE(img.has_value());
    return img ? *img : Image();
  }
  static Px at(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel_bytes(x, y);
    return {p[0], p[1], p[2]};
  }
  // The caller keeps its own pointer to the box, so a test can change the box while the panel is
  // showing it, as the nine-slice test does with apply_scale.
  Panel* panel(StyleBoxRef sb, Rect2 r) {
    auto* p = add<Panel>();
    p->add_theme_stylebox_override("panel", std::move(sb));
    p->set_position(r.position);
    p->set_size(r.size);
    return p;
  }
};

// Fill and border have different pure colours, so a single pixel tells which part was drawn there.
std::shared_ptr<StyleBoxFlat> red_box() {
  auto sb = std::make_shared<StyleBoxFlat>();
  sb->bg_color = Color(1, 0, 0, 1);
  sb->border_color = Color(0, 0, 1, 1);
  return sb;
}

TEST_F(Drawing, FlatBoxFillBorderCornersAndShadow) {
  struct Case {
    const char* what;
    std::function<void(StyleBoxFlat&)> set;
    std::vector<std::pair<std::pair<int, int>, Px>> expect;
  };
  // The panel covers x 20 to 119 and y 20 to 79. A 4 px border inside takes x 20 to 23, so 22 is
  // blue and 18 is background; outside it takes x 16 to 19, so 18 is blue and 22 is fill. With
  // radius 16 the corner arc is centred on 36, 36, and pixel 21, 21 lies about 20 px from there,
  // so it stays clear.
  const Case cases[] = {
      {"fill and border inside", [](StyleBoxFlat& b) { b.set_border_width_all(4); },
       {{{22, 50}, {0, 0, 255}}, {{60, 50}, {255, 0, 0}}, {{18, 50}, CLEAR}}},
      {"per-side widths", [](StyleBoxFlat& b) { b.border_width[SIDE_TOP] = 10; },
       {{{60, 28}, {0, 0, 255}}, {{60, 32}, {255, 0, 0}}, {{22, 50}, {255, 0, 0}}}},
      {"border outside", [](StyleBoxFlat& b) { b.set_border_width_all(4); b.border_outside = true; },
       {{{18, 50}, {0, 0, 255}}, {{22, 50}, {255, 0, 0}}}},
      {"rounded corners", [](StyleBoxFlat& b) { b.set_corner_radius_all(16); },
       {{{21, 21}, CLEAR}, {{118, 78}, CLEAR}, {{36, 36}, {255, 0, 0}}}},
      {"no centre", [](StyleBoxFlat& b) { b.draw_center = false; b.set_border_width_all(2); },
       {{{60, 50}, CLEAR}, {{21, 50}, {0, 0, 255}}}},
  };
  for (const Case& c : cases) {
    // A new box for every case, because the setters change it and one case's border would carry
    // over into the next.
    auto sb = red_box();
    c.set(*sb);
    Panel* p = panel(sb, {20, 20, 100, 60});
    Image img = shot();
    for (auto [xy, want] : c.expect) EXPECT_EQ(at(img, xy.first, xy.second), want) << c.what << " at " << xy.first << "," << xy.second;
    p->queue_free();
    // The queued panel goes only when a frame runs. Without this it would still be drawn under the
    // next one and show through the case with no centre.
    frame();
  }
  // A soft shadow darkens under the box, offset downwards, fading out.
  auto sb = red_box();
  sb->bg_color = Color(1, 1, 1, 1);
  sb->shadow_color = Color(1, 1, 0, 1);
  sb->shadow_size = 8;
  sb->shadow_offset = {0, 6};
  panel(sb, {20, 20, 100, 60});
  Image img = shot();
  // The box ends at y 80. An offset of 6 and a size of 8 carry the shadow to 94, so 83 lies well
  // inside it and 96 past its end. Red can measure it because the shadow is yellow and the
  // background nearly black.
  Px below = at(img, 60, 83), far = at(img, 60, 96), above = at(img, 60, 16);
  EXPECT_GT(below.r, far.r);
  EXPECT_GT(below.r, 150);
  EXPECT_LT(above.r, below.r);  // less above: the shadow is offset down
  EXPECT_EQ(far, CLEAR);
}

TEST_F(Drawing, ClipsTintsAndOwnTint) {
  auto* clip = add<ColorRect>("Clip", Color(0, 1, 0, 1));
  clip->set_position({10, 10});
  clip->set_size({50, 50});
  clip->set_clip_contents(true);
  // Positions are relative to the parent, so this covers 40 to 99 on both axes while the clip ends
  // at 60. Pixel 50, 50 is in both and 70, 70 only in the overhang.
  auto* over = clip->add_new<ColorRect>("Over", Color(1, 1, 1, 1));
  over->set_position({30, 30});
  over->set_size({60, 60});
  auto* parent = add<ColorRect>("Parent", Color(1, 1, 1, 1));
  parent->set_position({100, 100});
  parent->set_size({80, 80});
  parent->self_modulate = Color(1, 0, 0, 1);  // own tint only
  auto* child = parent->add_new<ColorRect>("Child", Color(1, 1, 1, 1));
  child->set_position({20, 20});
  child->set_size({20, 20});
  Image img = shot();
  EXPECT_EQ(at(img, 50, 50), (Px{255, 255, 255}));  // inside the clip
  EXPECT_EQ(at(img, 70, 70), CLEAR);                // the overhang is cut
  EXPECT_EQ(at(img, 105, 105), (Px{255, 0, 0}));
  EXPECT_EQ(at(img, 125, 125), (Px{255, 255, 255}));  // the child keeps its own colour
  parent->modulate = Color(0, 1, 0, 1);  // passed to the children
  img = shot();
  EXPECT_EQ(at(img, 125, 125), (Px{0, 255, 0}));
  // The tints multiply: the parent's red own tint times the green one leaves black, while the
  // child gets only the green.
  EXPECT_EQ(at(img, 105, 105), (Px{0, 0, 0}));
}

TEST_F(Drawing, NineSliceKeepsCornersAndTilesTheMiddle) {
  // 30 x 30: 10 px corners in blue, edges green, the middle red.
  Image src(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
      src.set_pixel(x, y, ex && ey ? Color(0, 0, 1, 1) : (ex || ey) ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1));
    }
  auto sb = std::make_shared<StyleBoxTexture>();
  sb->texture = create_texture(src);
  sb->set_texture_margin_all(10);
  sb->axis_stretch_horizontal = sb->axis_stretch_vertical = AxisStretch::TILE_FIT;
  // Nearest filtering keeps neighbouring colours from blending, which the exact comparisons rely
  // on.
  sb->texture->filter = TextureFilter::NEAREST;
  panel(sb, {0, 0, 120, 80});
  Image img = shot();
  EXPECT_EQ(at(img, 5, 5), (Px{0, 0, 255}));
  EXPECT_EQ(at(img, 114, 74), (Px{0, 0, 255}));
  EXPECT_EQ(at(img, 60, 5), (Px{0, 255, 0}));
  EXPECT_EQ(at(img, 5, 40), (Px{0, 255, 0}));
  EXPECT_EQ(at(img, 60, 40), (Px{255, 0, 0}));
  EXPECT_DOUBLE_EQ(sb->get_margin(SIDE_LEFT), 10);  // content margins default to the texture's
  // After a scale the drawn border grows; the image is still cut at its own margins.
  sb->apply_scale(2.0);
  img = shot();
  // The corners are now drawn 20 px wide, so 15, 15 falls in one. It is blue only because the
  // image is still cut at 10 px; a cut at 20 would bring in some of the red middle.
  EXPECT_EQ(at(img, 15, 15), (Px{0, 0, 255}));
  EXPECT_EQ(at(img, 60, 15), (Px{0, 255, 0}));
}

TEST_F(Drawing, TextureRectStretchModes) {
  auto* r = add<TextureRect>("Pic", create_solid_texture(100, 50, Color::white()));
  r->set_expand_mode(ExpandMode::IGNORE_SIZE);
  r->set_size({200, 200});
  layout();
  struct Case {
    StretchMode mode;
    Rect2 dst, src;
  };
  // The fit scale is the smaller of 200/100 and 200/50, so 2, giving 200 x 100, centred at y 50.
  // Covering takes the larger, 4, so only 200/4 = 50 px of the picture's width shows, starting at
  // (100 - 50)/2 = 25.
  const Case cases[] = {
      {StretchMode::SCALE, {0, 0, 200, 200}, {0, 0, 100, 50}},
      {StretchMode::KEEP, {0, 0, 100, 50}, {0, 0, 100, 50}},
      {StretchMode::KEEP_CENTERED, {50, 75, 100, 50}, {0, 0, 100, 50}},
      {StretchMode::KEEP_ASPECT, {0, 0, 200, 100}, {0, 0, 100, 50}},
      {StretchMode::KEEP_ASPECT_CENTERED, {0, 50, 200, 100}, {0, 0, 100, 50}},
      {StretchMode::KEEP_ASPECT_COVERED, {0, 0, 200, 200}, {25, 0, 50, 50}},
  };
  for (const Case& c : cases) {
    r->stretch_mode = c.mode;
    Rect2 dst, src;
    r->get_draw_rects(dst, src);
    EXPECT_EQ(dst, c.dst) << static_cast<int>(c.mode);
    EXPECT_EQ(src, c.src) << static_cast<int>(c.mode);
  }
  r->set_expand_mode(ExpandMode::KEEP_SIZE);
  // The minimum is the picture's own size, not the 200 x 200 the control was given.
  EXPECT_EQ(r->get_combined_minimum_size(), Vec2(100, 50));
}

TEST_F(Drawing, LabelTextLandsInsideItsRectangle) {
  auto* l = add<Label>("L", "Hello");
  l->add_theme_font_size_override("font_size", 40);
  l->add_theme_color_override("font_color", Color(1, 1, 0, 1));
  l->set_position({20, 20});
  layout();
  Image img = shot();
  Rect2 r = l->get_global_rect();
  int lit_inside = 0, lit_outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      Px p = at(img, x, y);
      // Anything that differs from the background counts as lit, so even a faint glyph edge
      // outside the rectangle fails the test. The half added below tests the pixel's centre.
      if (p == CLEAR) continue;
      (r.has_point({x + 0.5, y + 0.5}) ? lit_inside : lit_outside)++;
    }
  EXPECT_GT(lit_inside, 50);
  EXPECT_EQ(lit_outside, 0);
}

TEST_F(Drawing, PictureButtonsFlipAndDarkenWhileHeld) {
  Image src(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) src.set_pixel(x, y, x < 10 ? Color(1, 1, 1, 1) : Color(0, 0, 1, 1));
  // The picture is white on the left and blue on the right, so a flip shows up at a single pixel.
  auto* b = add<TextureButton>("Arrow");
  b->set_texture_normal(create_texture(src));
  b->texture_normal->filter = TextureFilter::NEAREST;
  b->set_position({0, 0});
  layout();
  EXPECT_EQ(b->get_size(), Vec2(20, 10));
  EXPECT_EQ(at(shot(), 2, 5), (Px{255, 255, 255}));
  b->flip_h = true;
  EXPECT_EQ(at(shot(), 2, 5), (Px{0, 0, 255}));
  input.press({5, 5});
  // The button is still flipped, so x 15 shows the white half. Held down, it must be darker than
  // full white but not black.
  Px held = at(shot(), 15, 5);
  EXPECT_LT(held.r, 255);
  EXPECT_GT(held.r, 100);
  input.release({5, 5});
  EXPECT_EQ(at(shot(), 15, 5), (Px{255, 255, 255}));
}

TEST_F(Drawing, VisibleCharactersRevealTextWithoutMovingIt) {
  auto* l = add<Label>("L", "WWWW");
  l->add_theme_font_size_override("font_size", 30);
  l->set_position({10, 10});
  layout();
  // Gives the last column with any text in it, or -1 when nothing is drawn.
  auto lit_columns = [&](const Image& img) {
    int last = -1;
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 80; ++y)
        if (!(at(img, x, y) == CLEAR)) last = x;
    return last;
  };
  int all = lit_columns(shot());
  l->set_visible_characters(2);
  int half = lit_columns(shot());
  l->set_visible_characters(0);
  EXPECT_EQ(lit_columns(shot()), -1);
  EXPECT_GT(half, 10);
  EXPECT_LT(half, all);
  // The count is of the whole text, even while none of it is shown.
  EXPECT_EQ(l->get_total_character_count(), 4);
}

TEST_F(Drawing, GlowLightsAroundTheBox) {
  auto sb = red_box();
  sb->glow_color = Color(0, 1, 0, 1);
  sb->glow_size = 10;
  panel(sb, {50, 50, 100, 100});
  Image img = shot();
  // The box starts at x 50 and the glow reaches 10 px out, to 40. The box has no green of its own,
  // so the green channel measures the glow alone.
  EXPECT_GT(at(img, 45, 100).g, 100);   // just outside: bright
  EXPECT_LT(at(img, 42, 100).g, at(img, 47, 100).g);  // fading outwards
  EXPECT_EQ(at(img, 100, 100), (Px{255, 0, 0}));
}

TEST_F(Drawing, SvgPicturesLoadAtTheSizeAsked) {
  TempDir dir;
  const std::string path = dir.path() + "/disc.svg";
  std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
                      << R"(<rect x="0" y="0" width="10" height="10" fill="#00ff00"/></svg>)";
  TextureRef t = load_svg_texture(path, 64, 64);
  ASSERT_TRUE(t);
  // The picture is 10 units wide in its file, so 64 comes from the size asked for.
  EXPECT_EQ(t->get_size(), Vec2(64, 64));
  EXPECT_EQ(load_svg_texture(path, 64, 64), t);
  auto* r = add<TextureRect>("Icon", t);
  r->set_position({10, 10});
  layout();
  EXPECT_EQ(at(shot(), 40, 40), (Px{0, 255, 0}));
  // The next load is meant to fail, so logging is silenced around it to keep its message out of
  // the test output.
  set_log_quiet(true);
  EXPECT_FALSE(load_svg_texture(dir.path() + "/missing.svg"));
  set_log_quiet(false);
}

}  // namespace
