// The talent screen, the infinite-run set-up and the story screen over a prepared record, at the
// desktop scale and on the phone canvas, compared with their downscaled references and their
// texts; and nothing
// of them leaves the screen. Write the references anew (then look at them), one process per
// test as ctest runs them:
//   RIFTSQUAD_WRITE_SCREEN_REFERENCES=1 ctest --test-dir build -R MetaScreenShot
#include <cstdlib>
#include <filesystem>

#include "engine/render/image.h"
#include "engine/ui/scroll_container.h"
#include "screen_fixture.h"
#include "ui/meta/story_screen.h"
#include "support/reference_image.h"

using namespace screen_test;

namespace {

struct Shot {
  const char* name;
  const char* screen;
  const char* story;
};
const Shot SHOTS[] = {
    {"talents", "talents", ""},
    {"ascension", "ascension", ""},
    {"story", "story", "intro_prehistoric_world"},
};

bool inside_scroll(const eng::Node* n) {
  for (const eng::Node* p = n->get_parent(); p; p = p->get_parent())
    if (dynamic_cast<const eng::ScrollContainer*>(p)) return true;
  return false;
}

struct MetaScreenShot : ScreenFixture, ::testing::WithParamInterface<std::tuple<size_t, double>> {
  eng::Control* screen = nullptr;
  const Shot& shot() const { return SHOTS[std::get<0>(GetParam())]; }
  double scale() const { return std::get<1>(GetParam()); }
  void SetUp() override {
    use_scale(scale());
    ASSERT_TRUE(meta_preview::prepare("veteran"));
    screen = MetaScreensPreview::open_screen(layer, shot().screen, shot().story);
    ASSERT_TRUE(screen);
    frames(2);
    if (dynamic_cast<StoryScreen*>(screen)) input.click(eng::Vec2{200, 120});
    frames(MetaScreensPreview::SHOT_FRAMES);
  }
};

}  // namespace

TEST_P(MetaScreenShot, KeepsEverythingOnScreen) {
  const eng::Vec2 view = tree.get_viewport().get_size();
  for (const eng::ControlInfo& c : eng::collect_controls(screen)) {
    if (!c.visible || c.rect.size.x <= 0) continue;
    eng::Node* node = screen->get_node(c.path);
    if (node && inside_scroll(node)) continue;  // lists scroll; their window is checked instead
    EXPECT_GE(c.rect.position.x, -0.5) << c.path;
    EXPECT_GE(c.rect.position.y, -0.5) << c.path;
    EXPECT_LE(c.rect.end().x, view.x + 0.5) << c.path;
    EXPECT_LE(c.rect.end().y, view.y + 0.5) << c.path;
  }
}

TEST_P(MetaScreenShot, MatchesItsReference) {
  std::optional<eng::Image> frame = eng::render_tree_to_image(tree);
  ASSERT_TRUE(frame);
  const eng::Image small =
      eng::downscale_image(*frame, MetaScreensPreview::REFERENCE_WIDTH / static_cast<double>(frame->width));
  const std::string ref = std::string(RIFTSQUAD_SOURCE_DIR) +
                          eng::strprintf("/tests/mainscene/reference/%s_%.1f.png", shot().name, scale());
  const std::string keep = eng::strprintf("screen_%s_%.1f", shot().name, scale());
  const reference_image::Check check = reference_image::check_image(small, ref, "SCREEN", keep);
  const reference_image::Check texts = reference_image::check_texts(
      eng::dump_texts(tree.get_root()), reference_image::texts_reference(ref), "SCREEN", keep);
  if (check.written && texts.written) GTEST_SKIP() << "reference written: " << ref;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(texts.failure, "");
}

INSTANTIATE_TEST_SUITE_P(Screens, MetaScreenShot,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(SHOTS)), ::testing::Values(1.0, 1.4)),
                         [](const auto& p) {
                           return std::string(SHOTS[std::get<0>(p.param)].name) +
                                  (std::get<1>(p.param) > 1.0 ? "_Phone" : "_Desktop");
                         });
