// The interface gallery at the desktop scale and on the phone canvas: it shows every kind of
// control, nothing leaves the screen, and the picture and its texts match their references.
// Write the references anew (then look at them) one process per test, as ctest runs them:
//   RIFTSQUAD_WRITE_GALLERY_REFERENCES=1 ctest --test-dir build -R Gallery.MatchesItsReference
#include <cstdlib>
#include <filesystem>
#include <set>

#include "devscenes/ui_gallery.h"
#include "engine/ui/button.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/style_box.h"
#include "engine/render/viewport.h"
#include "style_fixture.h"
#include "support/reference_image.h"

using style_test::StyleFixture;

namespace {

// Builds the gallery once per test at each scale and checks its control classes, their bounds, its
// picture and texts, and one clickable button. The fixture prepares the tree for the scale, adds
// the content to the canvas layer and runs a few frames, so every test starts from a laid-out
// screen. Pictures are shrunk to this width before they are compared: a frame 1920 wide is scaled
// by 960 / 1920 = 0.5.
constexpr double REFERENCE_WIDTH = 960.0;

// The scale is printed with one decimal, as in ui_gallery_1.4.png, so two scales that agree to a
// tenth would share a file.
std::string reference_path(double scale) {
  return std::string(RIFTSQUAD_SOURCE_DIR) + eng::strprintf("/tests/ui_style/reference/ui_gallery_%.1f.png", scale);
}

// The walk starts at the parent, so a ScrollContainer not nested in another is itself still
// checked against the screen.
bool inside_scroll(const eng::Node* n) {
  for (const eng::Node* p = n->get_parent(); p; p = p->get_parent())
    if (dynamic_cast<const eng::ScrollContainer*>(p)) return true;
  return false;
}

struct Gallery : StyleFixture, ::testing::WithParamInterface<double> {
  eng::Control* content = nullptr;
  // The tree is prepared before the content is built and added. The layer owns the content; the
  // fixture keeps a plain pointer to it.
  void SetUp() override {
    UIGallery::prepare_tree(tree, GetParam());
    content = layer->add_child(UIGallery::build_content());
    frames(3);
  }
};

}  // namespace

TEST_P(Gallery, ShowsEveryKindOfControlAndKeepsItOnScreen) {
  const eng::Vec2 view = tree.get_viewport().get_size();
  EXPECT_EQ(view, GetParam() > 1.0 ? UI_GALLERY_PHONE_SIZE : eng::Vec2(1920, 1080));
  std::set<std::string> classes;
  for (const eng::ControlInfo& c : eng::collect_controls(content)) {
    // The class is noted before the visibility test, so a hidden control still counts as shown by
    // the gallery.
    classes.insert(c.cls);
    if (!c.visible || c.rect.size.x <= 0) continue;
    eng::Node* node = content->get_node(c.path);
    if (node && inside_scroll(node)) continue;  // lists scroll; their window is checked instead
    // Half a pixel of slack on each edge keeps fractional layout positions from failing the test.
    EXPECT_GE(c.rect.position.x, -0.5) << c.path;
    EXPECT_GE(c.rect.position.y, -0.5) << c.path;
    EXPECT_LE(c.rect.end().x, view.x + 0.5) << c.path;
    EXPECT_LE(c.rect.end().y, view.y + 0.5) << c.path;
  }
  for (const char* cls : {"VBoxContainer", "HBoxContainer", "GridContainer", "HFlowContainer", "MarginContainer",
                          "CenterContainer", "PanelContainer", "Panel", "ScrollContainer", "TabContainer", "HSeparator",
                          "Label", "TieredLabel", "Button", "TieredButton", "TextureButton", "TextureRect", "ColorRect",
                          "ProgressBar", "HSlider"})
    EXPECT_TRUE(classes.count(cls)) << cls << " is missing from the gallery";
}

TEST_P(Gallery, MatchesItsReference) {
  std::optional<eng::Image> frame = eng::render_tree_to_image(tree);
  ASSERT_TRUE(frame);
  const eng::Image small = eng::downscale_image(*frame, REFERENCE_WIDTH / frame->width);
  ASSERT_EQ(small.width, REFERENCE_WIDTH);
  const std::string ref = reference_path(GetParam());
  const std::string keep = eng::strprintf("ui_gallery_%.1f", GetParam());
  const reference_image::Check check = reference_image::check_image(small, ref, "GALLERY", keep);
  // The texts are checked before either result is judged, so one run covers both references even
  // when the picture differs. Their reference path is derived from the picture's.
  const reference_image::Check texts = reference_image::check_texts(
      eng::dump_texts(tree.get_root()), reference_image::texts_reference(ref), "GALLERY", keep);
  // Skips when both references were written, as there is then nothing independent to compare with.
  if (check.written && texts.written) GTEST_SKIP() << "reference written: " << ref;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(texts.failure, "");
}

TEST_P(Gallery, TheProbeButtonAnswersAClick) {
  auto* probe = dynamic_cast<eng::Control*>(content->find_child("ProbeButton"));
  ASSERT_TRUE(probe);
  int presses = 0;
  static_cast<eng::BaseButton*>(probe)->pressed.connect([&] { ++presses; });
  input.click(probe);
  EXPECT_EQ(presses, 1);
}

// The names become test name suffixes, which must be unique within the suite. A further scale
// above 1.0 would also be called "Phone" and needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Scales, Gallery, ::testing::Values(1.0, 1.4),
                         [](const ::testing::TestParamInfo<double>& p) { return p.param > 1.0 ? "Phone" : "Desktop"; });
