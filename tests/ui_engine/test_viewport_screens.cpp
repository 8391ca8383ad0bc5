// The logical viewport follows the window's aspect and everything asks it; screens by path;
// the control-tree dump.
#include "engine/ui/button.h"
#include "engine/core/camera.h"
#include "engine/ui/container.h"
#include "engine/render/image.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"
#include "engine/ui/screens.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

// Checks the logical canvas size worked out for a window, the readers that must agree on it
// (camera, full-rect control, rendered image, safe area), the registry that builds screens from
// paths, and the text dump of a control tree. Each test builds its nodes under the fixture's tree
// and runs a layout or a frame before it reads rectangles. Screens registered here are removed by
// the test that added them, as the registry is reached through static calls and not through the
// tree.
struct Viewports : ui_test::UiFixture {};

// The height stays 1080 and the width is 1080 times the window's aspect, held between 4:3 and
// 21:9. 1920x1200 has aspect 1.6 and gives 1728; 3440x1440 would give 2580 and stops at 2520; a
// square window is raised to 1440. A 0x0 window has no aspect and gets 1920x1080.
TEST_F(Viewports, LogicalSizeKeepsTheHeightAndFollowsTheAspect) {
  struct Case {
    int w, h;
    Vec2 logical;
  };
  const Case cases[] = {
      {1600, 900, {1920, 1080}},  {3840, 2160, {1920, 1080}}, {1920, 1200, {1728, 1080}},
      {2400, 1080, {2400, 1080}}, {3440, 1440, {2520, 1080}},  // wider than 21:9 letterboxes
      {1000, 1000, {1440, 1080}},                                // narrower than 4:3 too
      {0, 0, {1920, 1080}},
  };
  for (const Case& c : cases) EXPECT_EQ(Viewport::logical_size_for_window(c.w, c.h), c.logical) << c.w << "x" << c.h;
}

TEST_F(Viewports, CameraControlsAndShotsReadTheViewport) {
  int resized = 0;
  // Connected before set_size, so the count of 1 covers the one change below and shows that the
  // frame adds no second signal.
  tree.get_viewport().size_changed.connect([&] { ++resized; });
  auto* cam = tree.get_root()->add_new<Camera2D>();
  cam->make_current();
  auto* full = add<Control>("Full");
  full->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
  tree.get_viewport().set_size({2400, 1080});
  frame();
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(cam->get_viewport_size(), Vec2(2400, 1080));
  EXPECT_EQ(cam->get_visible_rect().size, Vec2(2400, 1080));
  // The camera's centre must land in the middle of the new canvas: 2400 / 2 = 1200 and 1080 / 2 =
  // 540.
  EXPECT_EQ(cam->world_to_screen(cam->get_screen_center()), Vec2(1200, 540));
  EXPECT_EQ(full->get_size(), Vec2(2400, 1080));
  auto img = render_tree_to_image(tree);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 2400);
  // Screen and safe area come from the backend unless a test overrides them.
  tree.get_viewport().set_screen_override({1080, 2400}, Rect2(0, 80, 1080, 2240));
  // The override puts the safe area 80 down from the top; clearing it brings the position back to
  // 0.
  EXPECT_EQ(tree.get_viewport().get_safe_area().position.y, 80);
  tree.get_viewport().clear_screen_override();
  EXPECT_EQ(tree.get_viewport().get_safe_area().position.y, 0);
}

struct Card : Control {
  Card() : Control("Card") { add_new<Label>("Name", "Knight"); }
};

TEST_F(Viewports, ScreensAreBuiltByPath) {
  ScreenRegistry::add("scenes/test/Card", [] { return std::make_unique<Card>(); });
  const char* spellings[] = {"scenes/test/Card", "res://scenes/test/Card.tscn", "/scenes/test/Card"};
  for (const char* s : spellings) {
    auto n = ScreenRegistry::instantiate(s);
    ASSERT_TRUE(n) << s;
    EXPECT_TRUE(n->get_node("Name")) << s;
  }
  EXPECT_TRUE(ScreenRegistry::instantiate_as<Card>("scenes/test/Card"));
  // The path exists, but a Card is no Button, so the typed call gives null and not a wrongly cast
  // pointer.
  EXPECT_FALSE(ScreenRegistry::instantiate_as<Button>("scenes/test/Card"));
  set_log_quiet(true);
  EXPECT_FALSE(ScreenRegistry::instantiate("scenes/test/Missing"));
  set_log_quiet(false);
  ScreenRegistry::remove("scenes/test/Card");
  EXPECT_FALSE(ScreenRegistry::has("scenes/test/Card"));
}

TEST_F(Viewports, TheDumpListsPathClassVisibilityRectTextAndDisabled) {
  auto* box = add<VBoxContainer>("Menu");
  box->set_position({10, 20});
  auto* play = box->add_new<Button>("Play", "  Play  ");
  play->set_custom_minimum_size({200, 50});
  auto* quit = box->add_new<Button>("Quit", "Quit");
  quit->set_disabled(true);
  quit->hide();
  layout();
  std::string d = dump_controls(box);
  // The path "." is the dumped box itself. Its width of 200 comes from Play's minimum size; the
  // height is left out of the match.
  EXPECT_NE(d.find(".  VBoxContainer  visible  10,20 200x"), std::string::npos) << d;
  EXPECT_NE(d.find("Play  Button  visible  10,20 200x50  \"  Play  \""), std::string::npos) << d;
  EXPECT_NE(d.find("Quit  Button  hidden"), std::string::npos) << d;
  EXPECT_NE(d.find("disabled"), std::string::npos) << d;
  // The search text has no padding while the button's text does, and the button is still found.
  EXPECT_EQ(find_control_by_text(layer, "Play"), play);
}

// The screen of the example at the top of control.h, built and used as written there.
class PausePanel : public Control {
 public:
  PausePanel() : Control("PausePanel") {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* box = add_new<VBoxContainer>("Buttons");
    box->set_anchors_and_offsets_preset(LayoutPreset::CENTER);
    box->add_theme_constant_override("separation", 12);
    auto* title = box->add_new<Label>("Title", "PAUSED");
    title->set_theme_type_variation("TitleLabel");
    auto* resume = box->add_new<Button>("Continue", "  Continue  ");
    resume->set_custom_minimum_size({260, 64});
    // The panel hides before it emits, so a listener of continue_requested already sees it hidden.
    resume->pressed.connect([this] { hide(); continue_requested.emit(); }, this);
  }
  Signal<> continue_requested;
};

TEST_F(Viewports, TheDocumentedPauseScreenWorksAsWritten) {
  ScreenRegistry::add("scenes/ui/PausePanel", [] { return std::make_unique<PausePanel>(); });
  auto screen = ScreenRegistry::instantiate("scenes/ui/PausePanel");
  ASSERT_TRUE(screen);
  // The tree takes ownership through the move, and the returned pointer is used from here on. The
  // static_cast holds because the factory registered above makes a PausePanel.
  auto* panel = static_cast<PausePanel*>(layer->add_child(std::move(screen)));
  int resumed = 0;
  panel->continue_requested.connect([&] { ++resumed; });
  layout();
  auto* button = static_cast<Control*>(panel->get_node("Buttons/Continue"));
  ASSERT_TRUE(button);
  Rect2 r = button->get_global_rect();
  EXPECT_EQ(r.size, Vec2(260, 64));
  EXPECT_NEAR(r.center().x, 960, 1);  // centred on the 1920 x 1080 canvas
  input.click(button);
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(panel->is_visible());
  ScreenRegistry::remove("scenes/ui/PausePanel");
}

}  // namespace
