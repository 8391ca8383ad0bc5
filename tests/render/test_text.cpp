// Text measuring, wrapping, ellipsis, alignment, glyph fallback and label drawing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/render/text.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

using namespace eng;
using namespace render_test;

namespace {
// Single spaces and no line breaks, so joined() can rebuild it exactly from wrapped lines. At 18
// px it needs three or more lines in a 220 px box, which the wrapping and the two-line cap tests
// rely on.
const std::string LONG =
    "The squad holds the line while the rift widens and the anchors pulse with a violet light";

// Puts one space back between lines, so the result equals the source text only if the layout drops
// exactly the space at which it broke. It does not suit a word broken between characters, where no
// space was lost.
std::string joined(const TextLayout& l) {
  std::string out;
  for (const auto& line : l.lines) out += (out.empty() ? "" : " ") + line.text;
  return out;
}
// The ellipsis is one character of three UTF-8 bytes, hence the 3. The size check comes first
// because size() - 3 would wrap around on a shorter string.
bool ends_with_ellipsis(const std::string& s) { return s.size() >= 3 && s.compare(s.size() - 3, 3, "…") == 0; }
}  // namespace

TEST(Text, DefaultFontMeasuresLinesAndCoversTheGameSymbols) {
  FontRef f = Font::get_default();
  ASSERT_TRUE(f && f->is_usable());
  double h = f->get_height(20);
  EXPECT_GT(h, 18);
  EXPECT_LT(h, 30);
  EXPECT_GT(f->get_ascent(20), f->get_descent(20));
  double one = f->get_line_width("Rift", 20);
  EXPECT_GT(one, 20);
  // The 2 px tolerance leaves room for rounding and for spacing between the two halves.
  EXPECT_NEAR(f->get_line_width("RiftRift", 20), 2 * one, 2.0);
  // 1.8 rather than 2, since glyph widths need not grow exactly in step with the font size.
  EXPECT_GT(f->get_line_width("Rift", 40), 1.8 * one);
  Vec2 two_lines = f->get_string_size("Rift\nSquad", 20);
  // Exactly two line heights: no extra spacing is added unless the caller asks for it.
  EXPECT_DOUBLE_EQ(two_lines.y, 2 * h);
  EXPECT_DOUBLE_EQ(f->get_string_size("", 20).y, h);  // an empty text is one empty line
  for (uint32_t cp : utf8_decode("★✓✕⬆⚠▶→∞×…")) EXPECT_TRUE(f->has_glyph(cp)) << std::hex << cp;
}

TEST(Text, DefaultFacesComeFromTheAssetFolderElseTheSystem) {
  TempDir tmp;
  std::string old_root = fs::asset_root();
  fs::set_asset_root(tmp.path());
  EXPECT_EQ(Font::find_font_file("DejaVuSans.ttf"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_TRUE(fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", tmp.path() + "/assets/fonts/DejaVuSans.ttf"));
  // The same name now gives another path, so the lookup must not remember its earlier system
  // answer, and the asset folder must be tried first.
  EXPECT_EQ(Font::find_font_file("DejaVuSans.ttf"), fs::globalize("assets/fonts/DejaVuSans.ttf"));
  EXPECT_EQ(Font::find_font_file("NoSuchFace.ttf"), "");
  // The asset root is shared by the whole process, so the old one has to be put back for the tests
  // that follow.
  fs::set_asset_root(old_root);
}

TEST(Text, WrappingKeepsEveryLineInsideTheBoxAndMeasuresTheHeight) {
  FontRef f = Font::get_default();
  TextLayoutOptions o;
  o.width = 220;
  o.wrap = true;
  TextLayout l = f->layout(LONG, 18, o);
  ASSERT_GE(l.lines.size(), 3u);
  for (const auto& line : l.lines) EXPECT_LE(line.width, 220.0) << line.text;
  EXPECT_EQ(joined(l), LONG);  // nothing lost, nothing added
  EXPECT_DOUBLE_EQ(l.size.y, l.lines.size() * f->get_height(18));
  EXPECT_DOUBLE_EQ(f->get_wrapped_height(LONG, 18, 220), l.size.y);
  EXPECT_EQ(f->get_wrapped_line_count(LONG, 18, 220), static_cast<int>(l.lines.size()));
  // Extra spacing goes between lines only: n lines get n - 1 gaps, so three lines with 4 px grow
  // by 8 px, not 12.
  EXPECT_DOUBLE_EQ(f->get_wrapped_height(LONG, 18, 220, 4.0), l.size.y + 4.0 * (l.lines.size() - 1));
  // A word wider than the box is broken between characters.
  TextLayout w = f->layout("Unbreakablewordthatneverends", 18, {.width = 60, .wrap = true});
  ASSERT_GE(w.lines.size(), 3u);
  std::string again;
  for (const auto& line : w.lines) {
    EXPECT_LE(line.width, 60.0);
    // An empty line here would mean a break that took no character, which is how a box too narrow
    // for the word could stall the wrapping.
    EXPECT_FALSE(line.text.empty());
    // Joined without a separator, unlike joined(), because a break inside a word must not drop or
    // add anything.
    again += line.text;
  }
  EXPECT_EQ(again, "Unbreakablewordthatneverends");
  // Explicit breaks always break.
  EXPECT_EQ(f->layout("a\n\nb", 18, o).lines.size(), 3u);
}

TEST(Text, EllipsisShortensWhatDoesNotFit) {
  FontRef f = Font::get_default();
  // Without wrap the text stays on one line, so the box width alone decides where it is cut. The
  // ellipsis counts towards the 150 px.
  TextLayout one = f->layout(LONG, 18, {.width = 150, .ellipsis = true});
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_TRUE(ends_with_ellipsis(one.lines[0].text));
  EXPECT_LE(one.lines[0].width, 150.0);
  EXPECT_TRUE(one.truncated);
  TextLayout fits = f->layout("Short", 18, {.width = 150, .ellipsis = true});
  EXPECT_EQ(fits.lines[0].text, "Short");
  EXPECT_FALSE(fits.truncated);
  // The wrapping test shows that this text needs at least three lines at this width, so a cap of
  // two must drop text. The mark then goes on the last line kept and still has to fit the box.
  TextLayout capped = f->layout(LONG, 18, {.width = 220, .wrap = true, .ellipsis = true, .max_lines = 2});
  ASSERT_EQ(capped.lines.size(), 2u);
  EXPECT_TRUE(ends_with_ellipsis(capped.lines[1].text));
  EXPECT_LE(capped.lines[1].width, 220.0);
}

TEST(Text, AlignmentPlacesLinesInTheBox) {
  FontRef f = Font::get_default();
  // expect_x is the share of the free space that lies left of the line. A 50 px line in the 300 px
  // box leaves 250 px, giving x = 0, 125 or 250.
  for (auto [align, expect_x] : {std::pair{HorizontalAlignment::LEFT, 0.0}, std::pair{HorizontalAlignment::CENTER, 0.5},
                                 std::pair{HorizontalAlignment::RIGHT, 1.0}}) {
    TextLayout l = f->layout("Splash", 18, {.width = 300, .align = align});
    double free = 300 - l.lines[0].width;
    EXPECT_NEAR(l.lines[0].x, free * expect_x, 1e-9);
    // The layout reports the width of the box, not that of the text, whatever the alignment.
    EXPECT_EQ(l.size.x, 300);
  }
}

TEST(Text, CharactersMissingFromAFaceFallBackToABroaderOne) {
  FontRef serif = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
  ASSERT_TRUE(serif);
  // face_for() gives an index into get_faces(), and 0 is the face that was asked for.
  EXPECT_EQ(serif->face_for('A'), 0);
  const uint32_t star = utf8_decode("★")[0];
  int face = serif->face_for(star);
  // This must stop the test on failure: a negative index would turn into a huge one in the cast
  // below.
  ASSERT_GT(face, 0);  // the serif face has no star; the default face draws it
  EXPECT_NE(serif->get_faces()[static_cast<size_t>(face)].find("DejaVuSans"), std::string::npos);
  EXPECT_TRUE(serif->has_glyph(star));
  auto img = serif->render_line("A ★", 24);
  ASSERT_TRUE(img && img->fill);
  EXPECT_GT(img->fill->width, static_cast<int>(serif->get_line_width("A ", 24)));

  WarningLog log;
  EXPECT_EQ(Font::load("assets/fonts/NoSuchFace.ttf"), nullptr);
  EXPECT_TRUE(log.contains("NoSuchFace.ttf"));
}

// A face the build could not fetch (the header face offline): one line for the whole run, and
// a chain that names it still draws with the faces after it.
TEST(Text, AMissingFaceWarnsOnceAndItsChainFallsBackToTheNextFace) {
  TempDir tmp;
  std::string old_root = fs::asset_root();
  fs::set_asset_root(tmp.path());
  const std::string missing = "assets/fonts/absent/Header.ttf";
  const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  WarningLog log;
  // Loaded twice on purpose, and the log is compared as a whole below, so a repeated warning would
  // fail. The warning comes once per run, so the path must be one that no earlier test has loaded.
  EXPECT_EQ(Font::load(missing), nullptr);
  EXPECT_EQ(Font::load(missing), nullptr);
  FontRef chain = Font::load_chain({missing, sans});
  ASSERT_TRUE(chain);
  // The missing face leaves no gap in the chain: the next one moves up to index 0.
  EXPECT_EQ(chain->get_faces().front(), sans);
  EXPECT_GT(chain->get_line_width("Rift", 20), 10.0);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Font: cannot load '" + missing + "'; drawing with DejaVu Sans"});
  fs::set_asset_root(old_root);
}

TEST(Text, RenderedLinesAreCachedByContent) {
  FontRef f = Font::get_default();
  auto a = f->render_line("-37", 22, 4);
  auto b = f->render_line("-37", 22, 4);
  // Compares pointers, not pixels: the second call must hand back the same object.
  EXPECT_EQ(a, b);
  ASSERT_TRUE(a->outline);
  EXPECT_GT(a->outline->width, a->fill->width);  // the stroke reaches outside the glyphs
  // Text and size both belong to the cache key, so changing either one must give another image.
  EXPECT_NE(f->render_line("-38", 22, 4), a);
  EXPECT_NE(f->render_line("-37", 23, 4), a);
  // There is nothing to draw for an empty text, so callers must be ready for a null result.
  EXPECT_EQ(f->render_line("", 22), nullptr);
}

TEST(Text, LabelDrawsItsColourWithAnOutlineAndFades) {
  SceneTree tree;
  struct Bg : Node2D {
    void _draw(Canvas& c) override { c.draw_rect(Rect2(0, 0, 1920, 1080), Color(0.5f, 0.5f, 0.5f)); }
  };
  // Added before the labels so that it lies beneath them. Mid grey matches neither the dark nor
  // the red test below, so only label pixels are counted.
  tree.get_root()->add_new<Bg>();
  auto make = [&](Vec2 at, int outline, float alpha) {
    auto* l = tree.get_root()->add_new<Label2D>();
    l->text = "HIT";
    l->font_size = 40;
    l->font_color = Color(1, 0, 0);
    l->outline_size = outline;
    l->outline_color = Color(0, 0, 0, 1);
    l->position = at;
    l->modulate.a = alpha;
    return l;
  };
  Label2D* plain = make({100, 100}, 0, 1);
  Label2D* outlined = make({400, 100}, 6, 1);
  make({700, 100}, 0, 0.5f);
  Image img = shot(tree);
  // Counts matching pixels in a 130 x 70 window around a label. The labels stand 300 px apart, so
  // no window reaches into the next one.
  auto count = [&](int x0, auto pred) {
    int n = 0;
    for (int y = 90; y < 160; ++y)
      for (int x = x0 - 10; x < x0 + 120; ++x) n += pred(px(img, x, y)) ? 1 : 0;
    return n;
  };
  auto red = [](Px p) { return p.r > 240 && p.g < 15; };
  auto dark = [](Px p) { return p.r < 40 && p.g < 40; };
  // Red at half alpha over the grey gives about 255 / 2 + 128 / 2 = 191 for red and 128 / 2 = 64
  // for green, the middle of both ranges.
  auto half_red = [](Px p) { return p.r > 170 && p.r < 215 && p.g > 50 && p.g < 80; };
  EXPECT_GT(count(100, red), 200);
  EXPECT_EQ(count(100, dark), 0);
  EXPECT_GT(count(400, red), 100);
  EXPECT_GT(count(400, dark), 200);
  // No full red may remain: the alpha of modulate has to reach the glyphs although font_color
  // itself is opaque.
  EXPECT_EQ(count(700, red), 0);
  EXPECT_GT(count(700, half_red), 200);
  // No size was set on this label, so its rectangle comes from the text: one line high and as wide
  // as the word.
  Rect2 r = plain->get_rect();
  EXPECT_GT(r.size.x, 60);
  EXPECT_DOUBLE_EQ(r.size.y, Font::get_default()->get_height(40));
  EXPECT_EQ(outlined->get_line_count(), 1);
}

TEST(Text, LabelBoxAlignsWrapsAndRevealsCharacters) {
  // The label is in no scene tree, so its layout must work from its own settings alone.
  Label2D l;
  l.text = LONG;
  l.font_size = 18;
  l.size = {220, 400};
  l.autowrap = true;
  double h = l.get_content_height();
  EXPECT_DOUBLE_EQ(h, Font::get_default()->get_wrapped_height(LONG, 18, 220));
  // With a size set, the rectangle is that box, even though the text fills only part of its
  // height.
  EXPECT_EQ(l.get_rect().size, Vec2(220, 400));
  l.max_lines_visible = 2;
  l.ellipsis = true;
  EXPECT_EQ(l.get_line_count(), 2);  // the layout follows every setting change
  l.uppercase = true;
  EXPECT_EQ(l.get_layout().lines[0].text.substr(0, 3), "THE");
  EXPECT_GT(l.get_total_character_count(), 10);
}

TEST(Text, HeaderFaceFallsBackPerGlyphSoNoSymbolShowsAsABox) {
  // The build puts the face beside the binary's folder, so the path is derived from the binary and
  // does not depend on the asset root.
  const std::string fonts = std::filesystem::path(RIFTSQUAD_BIN).parent_path().string() + "/assets/fonts/";
  FontRef header = Font::load(fonts + "cinzel/Cinzel.ttf");
  ASSERT_TRUE(header) << "the build fetches Cinzel into " << fonts;
  ASSERT_GE(header->get_faces().size(), 3u);
  // The order of the chain matters: the first face that has a glyph draws it, so the text face
  // comes before the symbol face, which is the last resort.
  EXPECT_NE(header->get_faces()[1].find("DejaVuSans"), std::string::npos);
  EXPECT_NE(header->get_faces().back().find("Symbola"), std::string::npos);
  EXPECT_EQ(header->face_for('R'), 0);  // letters stay in the header face
  for (uint32_t cp : utf8_decode("★✓✕⬆⚠▶→∞×💡🎲🏅")) EXPECT_TRUE(header->has_glyph(cp)) << std::hex << cp;
  EXPECT_EQ(header->face_for(U'★'), 1);  // DejaVu Sans
  // Counted from the end, because the chain is only known to hold at least three faces.
  EXPECT_EQ(header->face_for(0x1F3B2), static_cast<int>(header->get_faces().size()) - 1);  // 🎲: Symbola
  auto img = header->render_line("🎲 Reroll ★", 32);
  ASSERT_TRUE(img && img->fill);
  EXPECT_GT(header->get_line_width("🎲", 32), 16.0);
}
