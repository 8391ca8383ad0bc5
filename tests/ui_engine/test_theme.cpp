// Theme lookup order, type variations, the once-only scale, and theme / style-box records.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/ui/container.h"
#include "engine/platform/fs.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

struct Themes : ui_test::UiFixture {};

// The colour is the theme's only entry, so a label showing it proves which theme answered.
ThemeRef theme_with_label_color(Color c) {
  auto t = std::make_shared<Theme>();
  t->set_color("font_color", "Label", c);
  return t;
}

// Every source holds a different colour and all are in place at the start. Each is taken away once
// it has been seen to win, so the next expected colour can only come from the next source in the
// order.
TEST_F(Themes, LookupGoesOverrideOwnAncestorDefaultBuiltin) {
  const Color over{1, 1, 0, 1}, own{0, 0, 1, 1}, ancestor{0, 1, 0, 1}, tree_default{1, 0, 0, 1};
  auto* panel = add<PanelContainer>();
  auto* label = panel->add_new<Label>("L", "x");
  tree.get_gui().set_default_theme(theme_with_label_color(tree_default));
  panel->set_theme(theme_with_label_color(ancestor));
  label->set_theme(theme_with_label_color(own));
  label->add_theme_color_override("font_color", over);
  const Color builtin = Theme::get_builtin()->get_color("font_color", "Label").value();
  EXPECT_EQ(label->get_theme_color("font_color"), over);
  label->remove_theme_color_override("font_color");
  EXPECT_EQ(label->get_theme_color("font_color"), own);
  // Clearing the label's own theme does not end the lookup: it moves on to the panel's theme, and
  // from there to the tree's default.
  label->set_theme(nullptr);
  EXPECT_EQ(label->get_theme_color("font_color"), ancestor);
  panel->set_theme(nullptr);
  EXPECT_EQ(label->get_theme_color("font_color"), tree_default);
  tree.get_gui().set_default_theme(nullptr);
  EXPECT_EQ(label->get_theme_color("font_color"), builtin);
  // An override names this control's own type only.
  label->add_theme_color_override("font_color", over);
  // The default theme is gone by now, so a lookup under "Button" that skips the label's override
  // can only end at the built-in theme.
  EXPECT_EQ(label->get_theme_color("font_color", "Button"),
            Theme::get_builtin()->get_color("font_color", "Button").value());
}

// The chain is HugeTitle to TitleLabel to Label. HugeTitle defines nothing itself, and TitleLabel
// defines only a size, so each missing item has to be found further down the chain.
TEST_F(Themes, VariationsFallBackToTheirBaseType) {
  auto t = std::make_shared<Theme>();
  t->set_font_size("font_size", "Label", 18);
  t->set_color("font_color", "Label", Color(0.5f, 0.5f, 0.5f, 1));
  t->set_type_variation("TitleLabel", "Label");
  t->set_font_size("font_size", "TitleLabel", 28);
  t->set_type_variation("HugeTitle", "TitleLabel");
  tree.get_gui().set_default_theme(t);
  auto* label = add<Label>("L", "Title");
  label->set_theme_type_variation("TitleLabel");
  EXPECT_EQ(label->get_theme_font_size(), 28);
  // TitleLabel has no colour of its own, so the grey comes from Label while the size 28 above came
  // from the variation.
  EXPECT_EQ(label->get_theme_color("font_color"), Color(0.5f, 0.5f, 0.5f, 1));
  label->set_theme_type_variation("HugeTitle");
  EXPECT_EQ(label->get_theme_font_size(), 28);  // two steps down
  label->set_theme_type_variation("NoSuchVariation");
  EXPECT_EQ(label->get_theme_font_size(), 18);  // the class type still answers
}

// The theme object is edited in place after the controls exist, and set_default_theme is not
// called again, so the controls have to notice the change through the theme itself.
TEST_F(Themes, ChangesReachControlsBuiltBefore) {
  auto t = std::make_shared<Theme>();
  t->set_font_size("font_size", "Label", 17);
  auto sb = std::make_shared<StyleBoxFlat>();
  sb->set_content_margin_all(10);
  t->set_stylebox("panel", "PanelContainer", sb);
  tree.get_gui().set_default_theme(t);
  auto* panel = add<PanelContainer>();
  auto* label = panel->add_new<Label>("L", "Hello");
  layout();
  // A copy of the size, so the comparison after the relayout still has the old width to go by.
  Vec2 before = panel->get_size();

  t->set_font_size("font_size", "Label", 23);
  frame();
  EXPECT_EQ(label->get_theme_font_size(), 23);
  EXPECT_GT(panel->get_size().x, before.x);  // laid out again with the new size
}

// Collects log messages for as long as it lives. The sink holds a pointer to this object, so the
// object must stay where it was built and must take the sink down before it goes.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    set_log_quiet(true);
    set_log_sink([this](LogLevel, const std::string& m) { lines.push_back(m); });
  }
  ~LogCapture() {
    // The destructor body runs before the members are destroyed, so the sink is gone while lines
    // still exists.
    set_log_sink({});
    set_log_quiet(false);
  }
};

TEST_F(Themes, RecordsRoundTripAndLoadFromTheAssetFolder) {
  TempDir dir;
  const std::string old_root = fs::asset_root();
  fs::set_asset_root(dir.path());
  std::filesystem::create_directories(dir.path() + "/themes/styleboxes");
  {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything loads it.
    std::ofstream(dir.path() + "/themes/styleboxes/frame.json") << R"({"type": "StyleBoxFlat",
      "bg_color": "#10203080", "border_width": [1, 2, 3, 4], "corner_radius": 6,
      "shadow_size": 4, "shadow_offset": [0, 2], "border_outside": true, "content_margin": 5})";
    std::ofstream(dir.path() + "/themes/main.json") << R"({"default_font_size": 19, "types": {
      "Label": {"colors": {"font_color": [0.9, 0.8, 0.7]}, "constants": {"outline_size": 2}},
      "TitleLabel": {"base_type": "Label", "font_sizes": {"font_size": 28}},
      "PanelContainer": {"styleboxes": {"panel": "themes/styleboxes/frame"}}}})";
  }
  ThemeRef t = load_theme("themes/main");
  ASSERT_TRUE(t);
  // The references are shared pointers, so this compares addresses: a second load must give the
  // very same object, not an equal one.
  EXPECT_EQ(load_theme("themes/main"), t);  // shared per path
  EXPECT_EQ(t->default_font_size, 19);
  EXPECT_EQ(t->get_type_variation_base("TitleLabel"), "Label");
  EXPECT_EQ(t->get_font_size("font_size", "TitleLabel"), 28);
  EXPECT_EQ(t->get_constant("outline_size", "Label"), 2);
  auto panel = std::dynamic_pointer_cast<StyleBoxFlat>(t->get_stylebox("panel", "PanelContainer"));
  ASSERT_TRUE(panel);
  // The theme's reference by path and a direct load of that path also meet in one shared object.
  EXPECT_EQ(panel, load_style_box("themes/styleboxes/frame"));
  // Lists of four run left, top, right, bottom, so [1, 2, 3, 4] puts 4 at the bottom. A single
  // number, like the radius 6, goes to every corner.
  EXPECT_EQ(panel->border_width[SIDE_BOTTOM], 4);
  EXPECT_EQ(panel->corner_radius[CORNER_BOTTOM_LEFT], 6);
  EXPECT_TRUE(panel->border_outside);
  // The last hex pair, 80, is the alpha: 128 of 255, about 0.502. The tolerance allows for float
  // rounding.
  EXPECT_NEAR(panel->bg_color.a, 128 / 255.0, 1e-6);
  // Written back and read again, the values hold.
  ThemeRef again = theme_from_json(theme_to_json(*t));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_color("font_color", "Label"), t->get_color("font_color", "Label"));
  // The theme writes this box as a path, so the shadow and margin checked next come from the box's
  // own record, not from values inside the theme's JSON.
  auto copy = std::dynamic_pointer_cast<StyleBoxFlat>(again->get_stylebox("panel", "PanelContainer"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->shadow_offset, Vec2(0, 2));
  // The record's content margin of 5 wins over the top border width of 2.
  EXPECT_DOUBLE_EQ(copy->get_margin(SIDE_TOP), 5);
  // A box that came from its own record is written back as that record's path; a box set in
  // its place is written whole.
  const Json written = theme_to_json(*t);
  EXPECT_EQ(written["types"]["PanelContainer"]["styleboxes"]["panel"], Json("themes/styleboxes/frame"));
  // The loaded theme is the shared instance for its path, so the replacement is made on a copy.
  Theme changed = *t;
  changed.set_stylebox("panel", "PanelContainer", std::make_shared<StyleBoxFlat>());
  EXPECT_TRUE(theme_to_json(changed)["types"]["PanelContainer"]["styleboxes"]["panel"].is_object());
  fs::set_asset_root(old_root);
}

// One bad value must cost only itself: the radius 4 still arrives, and the unreadable colour
// leaves the default of a newly made box.
TEST_F(Themes, BadRecordValuesWarnAndKeepTheRest) {
  LogCapture log;
  const char* text = R"({"type": "StyleBoxFlat", "bg_color": "purple", "border_width": [1, 2],
                         "corner_radius": 4, "texture": "../../etc/passwd"})";
  StyleBoxRef b = style_box_from_json(*parse_json(text), "test box");
  auto flat = std::dynamic_pointer_cast<StyleBoxFlat>(b);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->corner_radius[0], 4);
  EXPECT_EQ(flat->bg_color, StyleBoxFlat().bg_color);
  EXPECT_GE(log.lines.size(), 2u);
  // An unknown type gives no box at all, while the refused texture path further down gives a box
  // whose texture is null.
  EXPECT_FALSE(style_box_from_json(*parse_json(R"({"type": "Sparkly"})")));
  EXPECT_FALSE(load_theme("themes/not_there"));
  auto tex = style_box_from_json(*parse_json(R"({"type": "StyleBoxTexture", "texture": "../outside.png"})"));
  ASSERT_TRUE(tex);
  EXPECT_FALSE(std::dynamic_pointer_cast<StyleBoxTexture>(tex)->texture);  // paths stay in the assets
}

// 1e39 is too big for a float and 1e300 fits only a double, so the numbers have to be held to
// their range before they are narrowed. The limits differ by field, and the checks below go
// through them.
TEST_F(Themes, RecordNumbersAreHeldToWhatTheRendererCanDraw) {
  LogCapture log;
  const char* text = R"({"default_font_size": 1e39, "types": {
      "Label": {"font_sizes": {"font_size": 1e39, "tiny": -4}, "constants": {"outline_size": -1e300, "line_spacing": 3}},
      "PanelContainer": {"styleboxes": {
        "panel": {"type": "StyleBoxFlat", "corner_detail": 1e300, "corner_radius": 1e300, "border_width": [2, -3, 2, 2],
                  "expand_margin": 1e6, "shadow_offset": [1e300, -1e300], "glow_size": 1e300,
                  "bg_color": [1e300, 0.5, -3, 7], "content_margin": [4, 1e300, -1, 4]},
        "frame": {"type": "StyleBoxTexture", "texture_margin": 1e300, "expand_margin": [1e6, 0, -1e6, 2],
                  "region": [0, 0, 1e300, 16]}}}}})";
  ThemeRef t = theme_from_json(*parse_json(text), "test theme");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->default_font_size, MAX_FONT_SIZE);
  EXPECT_EQ(t->get_font_size("font_size", "Label"), MAX_FONT_SIZE);
  EXPECT_EQ(t->get_font_size("tiny", "Label"), MIN_FONT_SIZE);
  // Constants may be negative, so their range is the same on both sides of zero.
  EXPECT_EQ(t->get_constant("outline_size", "Label"), -MAX_RECORD_LENGTH);
  EXPECT_EQ(t->get_constant("line_spacing", "Label"), 3);  // within range: as given
  auto flat = std::dynamic_pointer_cast<StyleBoxFlat>(t->get_stylebox("panel", "PanelContainer"));
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->corner_detail, MAX_CORNER_DETAIL);
  EXPECT_EQ(flat->corner_radius[CORNER_TOP_LEFT], MAX_RECORD_LENGTH);
  // Border widths stop at zero: the top's -3 becomes 0 and the left's 2 is kept, so each side is
  // held on its own.
  EXPECT_EQ(flat->border_width[SIDE_TOP], 0);
  EXPECT_EQ(flat->border_width[SIDE_LEFT], 2);
  EXPECT_EQ(flat->expand_margin[SIDE_RIGHT], MAX_RECORD_LENGTH);
  EXPECT_EQ(flat->shadow_offset, Vec2(MAX_RECORD_LENGTH, -MAX_RECORD_LENGTH));
  EXPECT_EQ(flat->glow_size, MAX_RECORD_LENGTH);
  // Each channel is held separately: red drops to the channel limit, green stays 0.5, blue rises
  // from -3 to 0 and alpha drops from 7 to 1.
  EXPECT_EQ(flat->bg_color, Color(static_cast<float>(MAX_COLOR_CHANNEL), 0.5f, 0.0f, 1.0f));
  EXPECT_EQ(flat->content_margin[SIDE_TOP], MAX_RECORD_LENGTH);
  EXPECT_EQ(flat->get_margin(SIDE_RIGHT), 2);  // -1 still takes the border width
  auto frame = std::dynamic_pointer_cast<StyleBoxTexture>(t->get_stylebox("frame", "PanelContainer"));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->texture_margin[SIDE_BOTTOM], MAX_RECORD_LENGTH);
  EXPECT_EQ(frame->expand_margin[SIDE_LEFT], MAX_RECORD_LENGTH);
  // Unlike border widths, expand margins may be negative, so -1e6 is held at the negative limit
  // and not at zero.
  EXPECT_EQ(frame->expand_margin[SIDE_RIGHT], -MAX_RECORD_LENGTH);
  EXPECT_EQ(frame->region_rect.size, Vec2(MAX_RECORD_LENGTH, 16));
  // Each held value says so, naming what it was and what is used.
  auto said = [&](const std::string& fragment) {
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
  };
  EXPECT_EQ(said("'corner_detail' of style box 'panel' of test theme type 'PanelContainer' is 1e+300, past what "
                 "can be drawn; using 32"),
            1);
  EXPECT_EQ(said("'font_size' of test theme type 'Label' is 1e+39, past what can be drawn; using 512"), 1);
  EXPECT_EQ(said("'default_font_size' of test theme is 1e+39"), 1);
  // Three of the four channels were out of range, yet the colour is reported in one line.
  EXPECT_EQ(said("'bg_color' of style box 'panel'"), 1);
  // A value within its range must log nothing.
  EXPECT_EQ(said("'line_spacing'"), 0);
}

}  // namespace
