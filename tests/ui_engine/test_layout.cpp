// Layout arithmetic of the containers and anchors, and that only dirty subtrees are laid out.
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box.h"
#include "engine/ui/tab_container.h"
#include "ui_fixture.h"

using namespace eng;
using ui_test::sized;

namespace {

// Builds small control trees, lays them out and compares sizes and rectangles with numbers worked
// out by hand. Controls come from the fixture's add, or from sized, which gives a child a minimum
// size. Nothing may be read back before layout() has run, since setters alone do not move the
// children. Tests that loop over a table share one tree, so they end each case with queue_free and
// frame() to start the next one empty.
struct Layout : ui_test::UiFixture {};

struct BoxCase {
  bool vertical;
  int separation;
  std::vector<double> mins;  // along the box
  // The length along the box, so a height for vertical cases and a width for the others.
  double expected_min;
};

// A box of n children has n - 1 gaps: three of 100 with separation 10 need 300 + 20 = 320, and a
// single child of 40 ignores its separation of 25. The childless case pins 0, where a plain n - 1
// would give -8.
TEST_F(Layout, BoxMinimumIsChildrenPlusSeparations) {
  const BoxCase cases[] = {
      {false, 10, {100, 100, 100}, 320},
      {true, 10, {100, 100, 100}, 320},
      {false, 0, {50, 70}, 120},
      {false, 25, {40}, 40},
      {true, 8, {}, 0},
  };
  for (const BoxCase& c : cases) {
    // The two arms make pointers to different classes, so one is cast to the shared base for the
    // conditional to have a type.
    BoxContainer* box = c.vertical ? static_cast<BoxContainer*>(add<VBoxContainer>()) : add<HBoxContainer>();
    box->add_theme_constant_override("separation", c.separation);
    // The 30 lies across the box and must not show up in the expected length.
    for (double m : c.mins) sized(box, c.vertical ? Vec2{30, m} : Vec2{m, 30});
    layout();
    Vec2 min = box->get_combined_minimum_size();
    EXPECT_DOUBLE_EQ(c.vertical ? min.y : min.x, c.expected_min) << "vertical " << c.vertical << " sep " << c.separation;
    // Nothing else asks for room along the box, so its laid out size comes out equal to its
    // minimum.
    EXPECT_DOUBLE_EQ(c.vertical ? box->get_size().y : box->get_size().x, c.expected_min);
    // queue_free only marks the box; the frame that follows carries the removal out.
    box->queue_free();
    frame();
  }
}

struct ExpandCase {
  const char* what;
  double width;
  std::vector<std::tuple<double, bool, double>> kids;  // min width, expand, ratio
  // Expected widths in child order; needs one entry for each of kids, because the check indexes
  // both lists together.
  std::vector<double> widths;
};

// Fixed widths come off first: 300 - 60 leaves 240, or 120 for each of two expanders. An expander
// whose minimum exceeds its share keeps the minimum and the others divide the rest: 200 is above a
// third of 300, so the remaining 100 becomes 50 and 50. When the minimums alone do not fit, no
// child is squeezed below its own.
TEST_F(Layout, ExpandSharesByRatioNeverBelowMinimum) {
  const ExpandCase cases[] = {
      {"equal expanders", 300, {{0, true, 1}, {0, true, 1}, {0, true, 1}}, {100, 100, 100}},
      {"ratio 1:2", 300, {{0, true, 1}, {0, true, 2}}, {100, 200}},
      {"fixed child keeps its minimum", 300, {{60, false, 1}, {0, true, 1}, {0, true, 1}}, {60, 120, 120}},
      {"a minimum larger than its share", 300, {{200, true, 1}, {0, true, 1}, {0, true, 1}}, {200, 50, 50}},
      {"too narrow: minimums overflow", 100, {{80, true, 1}, {80, true, 1}}, {80, 80}},
  };
  for (const ExpandCase& c : cases) {
    auto* box = add<HBoxContainer>();
    // With no gaps the whole width is there to share, which keeps the expected numbers plain.
    box->add_theme_constant_override("separation", 0);
    // This sets the width to share out. In the last case the children ask for 160, more than the
    // 100 given here.
    box->set_custom_minimum_size({c.width, 10});
    std::vector<Control*> kids;
    for (auto [min, expand, ratio] : c.kids) {
      Control* k = sized(box, {min, 10});
      if (expand) k->set_h_size_flags(SIZE_EXPAND_FILL);
      // Set on the fixed child as well, where it must have no effect: that child has ratio 1 and
      // still gets just its 60.
      k->set_stretch_ratio(ratio);
      kids.push_back(k);
    }
    layout();
    for (size_t i = 0; i < kids.size(); ++i) EXPECT_DOUBLE_EQ(kids[i]->get_size().x, c.widths[i]) << c.what << " child " << i;
    box->queue_free();
    frame();
  }
}

// The children take 100 of the 300, leaving 200 spare. Centring puts half of that in front, so the
// first child starts at 100; END puts all of it in front, so it starts at 200. Across the box, the
// default flags stretch a child to the full 100, while SIZE_SHRINK_END keeps its 20 and places it
// at 100 - 20 = 80.
TEST_F(Layout, BoxAlignsAndShrinksChildrenAcross) {
  auto* box = add<HBoxContainer>();
  box->add_theme_constant_override("separation", 0);
  box->set_custom_minimum_size({300, 100});
  box->set_alignment(BoxAlignment::CENTER);
  Control* a = sized(box, {50, 20});
  Control* b = sized(box, {50, 20});
  b->set_v_size_flags(SIZE_SHRINK_END);
  layout();
  EXPECT_EQ(a->get_rect(), Rect2(100, 0, 50, 100));  // fills across
  EXPECT_EQ(b->get_rect(), Rect2(150, 80, 50, 20));  // at its minimum, at the end
  // Only the alignment changes here, so the new position also shows that the setter alone makes
  // the box lay out again.
  box->set_alignment(BoxAlignment::END);
  layout();
  EXPECT_DOUBLE_EQ(a->get_position().x, 200);
}

// A hidden child takes its gap with it. Three children need 3 * 40 + 2 * 10 = 140; without the
// middle one it is 40 + 10 + 40 = 90, and the last child moves up to 50.
TEST_F(Layout, HiddenChildrenTakeNoSpace) {
  auto* box = add<VBoxContainer>();
  box->add_theme_constant_override("separation", 10);
  sized(box, {10, 40});
  Control* mid = sized(box, {10, 40});
  Control* last = sized(box, {10, 40});
  layout();
  EXPECT_DOUBLE_EQ(box->get_size().y, 140);
  mid->visible = false;  // a plain field write is noticed too
  layout();
  EXPECT_DOUBLE_EQ(box->get_size().y, 90);
  EXPECT_DOUBLE_EQ(last->get_position().y, 50);
}

// Children fill the grid row by row, so with three columns the fourth child sits under the first.
// The first column is the wider of 40 and 80, the second of 60 and 20, and the third has only the
// 30. Row heights follow the tallest child in the same way: 20, then 30.
TEST_F(Layout, GridColumnsTakeTheWidestChild) {
  auto* grid = add<GridContainer>("Grid", 3);
  grid->add_theme_constant_override("h_separation", 5);
  grid->add_theme_constant_override("v_separation", 7);
  const Vec2 mins[] = {{40, 10}, {60, 20}, {30, 10}, {80, 15}, {20, 30}};
  std::vector<Control*> kids;
  for (Vec2 m : mins) kids.push_back(sized(grid, m));
  layout();
  // An assertion that stops the test, since the lines below index three entries.
  ASSERT_EQ(grid->get_column_widths().size(), 3u);
  EXPECT_DOUBLE_EQ(grid->get_column_widths()[0], 80);
  EXPECT_DOUBLE_EQ(grid->get_column_widths()[1], 60);
  EXPECT_DOUBLE_EQ(grid->get_column_widths()[2], 30);
  // Three columns have two gaps of 5, and two rows have one gap of 7.
  EXPECT_EQ(grid->get_combined_minimum_size(), Vec2(80 + 60 + 30 + 10, 20 + 30 + 7));
  // The child asked for 20 by 30 and is stretched to its column's 60. It starts after the first
  // column and a gap, 80 + 5, and below the first row and a gap, 20 + 7.
  EXPECT_EQ(kids[4]->get_rect(), Rect2(85, 27, 60, 30));  // second row, middle column
  // An expanding column takes what is left.
  grid->set_custom_minimum_size({400, 0});
  // One expanding child is enough to make its whole column expand, although the other child in
  // that column has no such flag.
  kids[1]->set_h_size_flags(SIZE_EXPAND_FILL);
  layout();
  EXPECT_DOUBLE_EQ(grid->get_column_widths()[1], 400 - 10 - 80 - 30);
}

// A row takes children while they and their gaps fit: three need 3 * 100 + 2 * 10 = 320 of the
// 330, and a fourth would need 430. Three rows are then 3 * 40 + 2 * 5 = 130 high.
TEST_F(Layout, FlowWrapsRowsAndGrowsInHeight) {
  // In a column that sets its width, the flow takes the height its rows need.
  auto* column = add<VBoxContainer>();
  // Only the width is fixed; the height of 0 leaves the flow free to set its own.
  column->set_custom_minimum_size({330, 0});
  auto* flow = column->add_new<HFlowContainer>();
  flow->add_theme_constant_override("h_separation", 10);
  flow->add_theme_constant_override("v_separation", 5);
  std::vector<Control*> kids;
  for (int i = 0; i < 7; ++i) kids.push_back(sized(flow, {100, 40}));
  layout();
  EXPECT_EQ(flow->get_line_count(), 3);  // 3 + 3 + 1
  EXPECT_EQ(kids[2]->get_position(), Vec2(220, 0));
  EXPECT_EQ(kids[3]->get_position(), Vec2(0, 45));
  EXPECT_EQ(kids[6]->get_position(), Vec2(0, 90));
  EXPECT_DOUBLE_EQ(flow->get_size().y, 130);
  // Five children need 540 of the 550. The flow must give height back when it widens, from 130 to
  // 85, and not keep its earlier, taller minimum.
  column->set_custom_minimum_size({550, 0});
  layout();
  EXPECT_EQ(flow->get_line_count(), 2);  // 5 + 2
  EXPECT_DOUBLE_EQ(flow->get_size().y, 85);
}

// The range is the full content length, ten rows of 100, and the page is the visible 300. The
// largest offset is the difference, 700, at which the last row ends at the bottom of the view.
TEST_F(Layout, ScrollRangeAndClamping) {
  auto* scroll = add<ScrollContainer>();
  scroll->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
  scroll->set_size({300, 300});
  auto* list = scroll->add_new<VBoxContainer>("List");
  list->add_theme_constant_override("separation", 0);
  for (int i = 0; i < 10; ++i) sized(list, {50, 100});
  layout();
  EXPECT_DOUBLE_EQ(scroll->get_scroll_range(), 1000);
  EXPECT_DOUBLE_EQ(scroll->get_page(), 300);
  EXPECT_DOUBLE_EQ(scroll->get_max_scroll(), 700);
  EXPECT_TRUE(scroll->get_v_scroll_bar()->visible);
  // Pairs of the offset asked for and the one kept. The fraction is dropped rather than rounded,
  // so 250.7 gives 250; values outside 0 to 700 go to the nearer end.
  const std::pair<double, int> sets[] = {{250.7, 250}, {900, 700}, {-5, 0}, {700, 700}};
  for (auto [asked, got] : sets) {
    scroll->set_scroll_vertical(asked);
    EXPECT_EQ(scroll->get_scroll_vertical(), got) << asked;
    // Scrolling moves the content itself, up by the offset.
    EXPECT_DOUBLE_EQ(list->get_position().y, -got);
  }
  // The list shrinks below the page: the offset follows and the bar goes.
  for (int i = 0; i < 8; ++i) list->get_child(i)->queue_free();
  // Until this frame the marked rows are still children, which is why the loop above can count
  // through indices 0 to 7 without skipping one.
  frame();  // frees come after the layout stage: the next layout catches up
  layout();
  // The offset stood at 700 from the last pair. Two rows of 100 fit in the page of 300, so it must
  // fall to 0 without a call to set it.
  EXPECT_EQ(scroll->get_scroll_vertical(), 0);
  EXPECT_FALSE(scroll->get_v_scroll_bar()->visible);
  // Content is at least as wide as the page less the bar.
  EXPECT_DOUBLE_EQ(list->get_size().x, 300);
}

// Rectangles are relative to the parent, so the inner controls are measured inside the 960 by 460
// that an inset of 20 leaves of 1000 by 500. The centred one sits at (960 - 100) / 2 = 430 and
// (460 - 50) / 2 = 205. The corner one ends 10 short of both far edges: 960 - 10 - 30 = 920 and
// 460 - 10 - 30 = 420.
TEST_F(Layout, AnchorsOffsetsAndGrowth) {
  tree.get_viewport().set_size({1000, 500});
  auto* full = add<Control>("Full");
  full->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT, 20);
  auto* center = full->add_new<Control>("Center");
  center->set_custom_minimum_size({100, 50});
  center->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
  auto* corner = full->add_new<Control>("Corner");
  corner->set_custom_minimum_size({30, 30});
  corner->set_anchors_and_offsets_preset(LayoutPreset::BOTTOM_RIGHT, 10);
  layout();
  EXPECT_EQ(full->get_rect(), Rect2(20, 20, 960, 460));
  EXPECT_EQ(center->get_rect(), Rect2(430, 205, 100, 50));
  EXPECT_EQ(corner->get_rect(), Rect2(920, 420, 30, 30));
  // A larger minimum grows the centred control both ways; the viewport resizing moves all.
  center->set_custom_minimum_size({200, 50});
  tree.get_viewport().set_size({1200, 500});
  layout();
  EXPECT_EQ(full->get_rect(), Rect2(20, 20, 1160, 460));
  // The parent is now 1160 wide, so the centred control starts at (1160 - 200) / 2 = 480.
  EXPECT_EQ(center->get_rect(), Rect2(480, 205, 200, 50));
  EXPECT_EQ(corner->get_rect(), Rect2(1120, 420, 30, 30));
}

TEST_F(Layout, MarginCentreAndPanelInsetTheirChildren) {
  auto* margin = add<MarginContainer>();
  // The order is left, top, right, bottom: the width becomes 10 + 100 + 30 and the height 20 + 50
  // + 40, with the child at (10, 20).
  margin->set_margins(10, 20, 30, 40);
  Control* inner = sized(margin, {100, 50});
  auto* panel = add<PanelContainer>();
  auto sb = std::make_shared<StyleBoxFlat>();
  // The panel's inset comes from its style box: 12 on each side makes 40 into 64.
  sb->set_content_margin_all(12);
  panel->add_theme_stylebox_override("panel", sb);
  Control* in_panel = sized(panel, {40, 40});
  auto* center = add<CenterContainer>();
  center->set_custom_minimum_size({200, 200});
  Control* centred = sized(center, {50, 30});
  layout();
  EXPECT_EQ(margin->get_size(), Vec2(140, 110));
  EXPECT_EQ(inner->get_rect(), Rect2(10, 20, 100, 50));
  EXPECT_EQ(panel->get_size(), Vec2(64, 64));
  EXPECT_EQ(in_panel->get_rect(), Rect2(12, 12, 40, 40));
  // Half of the spare room on each axis: (200 - 50) / 2 and (200 - 30) / 2.
  EXPECT_EQ(centred->get_rect(), Rect2(75, 85, 50, 30));
}

// The margins leave a room of 960 by 460. One scale serves both axes and never goes above 1; the
// child is then laid out at the room divided by that scale, so that it still fills the room when
// drawn. A minimum width of 1920 gives 960 / 1920 = 0.5, and the height becomes 920, drawn as 460.
TEST_F(Layout, FittingContainersScaleAWideChildDownToFillTheirRoom) {
  tree.get_viewport().set_size({1000, 500});
  struct Case {
    const char* what;
    Vec2 child_min;
    double scale;
    Rect2 drawn;  // global, as the child is drawn
  } cases[] = {
      {"fits: unscaled, filling the room", {600, 300}, 1.0, {20, 20, 960, 460}},
      {"too wide: scaled to the width, filling the room", {1920, 300}, 0.5, {20, 20, 960, 460}},
      {"too tall: scaled to the height", {600, 920}, 0.5, {20, 20, 960, 460}},
  };
  for (const Case& c : cases) {
    auto* margin = add<MarginContainer>();
    margin->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    margin->set_margin_all(20);
    // WHOLE lets either axis decide the scale, as the too wide and too tall cases show.
    margin->set_fit_children(eng::FitMode::WHOLE);
    Control* child = sized(margin, c.child_min);
    layout();
    EXPECT_EQ(margin->get_rect(), Rect2(0, 0, 1000, 500)) << c.what << ": the fitting container never grows";
    EXPECT_DOUBLE_EQ(child->scale.x, c.scale) << c.what;
    EXPECT_EQ(child->get_global_rect(), c.drawn) << c.what;
    margin->queue_free();
    frame();
  }
  // A centre container puts the scaled child in its middle; without fitting it grows past the
  // screen.
  auto* center = add<CenterContainer>();
  center->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);
  // Scaled by 1000 / 2000, the child is drawn 100 high, which leaves (500 - 100) / 2 = 200 above
  // it.
  Control* wide = sized(center, {2000, 200});
  layout();
  EXPECT_DOUBLE_EQ(wide->scale.x, 0.5);
  EXPECT_EQ(wide->get_global_rect(), Rect2(0, 200, 1000, 100));
  // Turning fitting off must also put the child's scale back to 1, or it would stay drawn at half
  // size.
  center->set_fit_children(eng::FitMode::NONE);
  layout();
  EXPECT_DOUBLE_EQ(wide->scale.x, 1.0);
  EXPECT_EQ(wide->get_global_rect().size.x, 2000.0);
  EXPECT_GT(center->get_size().x, 1000.0);
  center->queue_free();
  frame();
  // A bar along the top fits its width and is as tall as its scaled row.
  auto* bar = add<PanelContainer>();
  // An empty style box adds no margins, so the row has the full 1000 to fit into.
  bar->add_theme_stylebox_override("panel", std::make_shared<StyleBoxEmpty>());
  bar->set_anchors_and_offsets_preset(LayoutPreset::TOP_WIDE);
  // WIDTH looks at the width alone: 1000 / 4000 = 0.25. The bar's height then follows the scaled
  // row, 120 * 0.25 = 30, and not the unscaled 120.
  bar->set_fit_children(eng::FitMode::WIDTH);
  Control* row = sized(bar, {4000, 120});
  layout();
  EXPECT_DOUBLE_EQ(row->scale.x, 0.25);
  EXPECT_EQ(bar->get_rect(), Rect2(0, 0, 1000, 30));
  EXPECT_EQ(row->get_global_rect(), Rect2(0, 0, 1000, 30));
}

// The label's height can only be known once its width is, so layout has to settle the width first
// and carry the new height up to the box. Line counts depend on the font, so the test compares the
// narrow result with the wide one and names no number.
TEST_F(Layout, WrappedLabelHeightFollowsItsWidth) {
  auto* box = add<VBoxContainer>();
  box->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
  auto* label = box->add_new<Label>("Text", "one two three four five six seven eight nine ten eleven twelve");
  label->set_autowrap_mode(AutowrapMode::WORD);
  // The height of 0 is less than the label needs; the box ends up exactly as tall as the label.
  box->set_size({600, 0});
  layout();
  double wide = label->get_size().y;
  int wide_lines = label->get_line_count();
  box->set_size({150, 0});
  layout();
  EXPECT_GT(label->get_line_count(), wide_lines);
  EXPECT_GT(label->get_size().y, wide);
  EXPECT_DOUBLE_EQ(label->get_size().y, label->measure_wrapped_height(150));
  EXPECT_DOUBLE_EQ(box->get_size().y, label->get_size().y);
}

// A hundred labels in twenty rows make a stray relayout easy to see.
TEST_F(Layout, OnlyTheChangedBranchIsLaidOutAgain) {
  auto* root = add<VBoxContainer>();
  std::vector<Label*> labels;
  for (int r = 0; r < 20; ++r) {
    auto* row = root->add_new<HBoxContainer>();
    for (int k = 0; k < 5; ++k) labels.push_back(row->add_new<Label>("", "cell"));
  }
  layout();
  int resized = 0;
  // Connected after the first layout, so that the sizes given there are not counted.
  for (Label* l : labels) l->resized.connect([&] { ++resized; });
  // Index 7 is the third cell of the second row. The two cells after it move along but keep their
  // size, so just one resized signal is expected.
  labels[7]->set_text("a much longer cell");
  layout();
  // The row with the label changes; no label elsewhere is touched.
  EXPECT_GE(tree.get_gui().get_last_layout_count(), 1);
  EXPECT_EQ(resized, 1);
  layout();
  EXPECT_EQ(tree.get_gui().get_last_layout_count(), 0);  // nothing dirty, nothing done
}

TEST_F(Layout, TabsShowOnePageAtATime) {
  auto* tabs = add<TabContainer>();
  // The control's name becomes its tab's title, and the first page added is the one shown.
  auto* a = sized(tabs, {100, 80}, "Stats");
  auto* b = sized(tabs, {200, 40}, "Achievements");
  // No tab has index -1, so a signal that never came cannot pass for a change to tab 0.
  int changed = -1;
  tabs->tab_changed.connect([&](int i) { changed = i; });
  layout();
  EXPECT_TRUE(a->visible);
  EXPECT_FALSE(b->visible);
  // The wider page counts while it is hidden, so changing tabs does not resize the container. The
  // check is a lower bound and leaves room for anything else that widens it.
  EXPECT_GE(tabs->get_combined_minimum_size().x, 200);
  tabs->set_current_tab(1);
  layout();
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(a->visible);
  EXPECT_TRUE(b->visible);
  EXPECT_EQ(tabs->get_tab_title(1), "Achievements");
}

}  // namespace
