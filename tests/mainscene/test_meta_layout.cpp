// The talent screen, the ascension-tier set-up and the story screen over a veteran's record, on
// every canvas the viewport allows at the desktop and the phone scale: every control that takes
// a press stays on the canvas and apart from the others.
#include <chrono>
#include <thread>

#include "devscenes/meta_screens_preview.h"
#include "screen_fixture.h"
#include "support/layout_sweep.h"
#include "ui/meta/story_screen.h"

using namespace screen_test;

namespace {

struct MetaCanvas : ScreenFixture, ::testing::WithParamInterface<std::tuple<const char*, layout_sweep::Canvas>> {};

}  // namespace

TEST_P(MetaCanvas, KeepsItsControlsOnTheCanvasAndApart) {
  const auto& [screen, canvas] = GetParam();
  use_scale(canvas.ui_scale);
  tree.get_viewport().set_size(canvas.size());
  ASSERT_TRUE(meta_preview::prepare("veteran"));
  eng::Control* shown = MetaScreensPreview::open_screen(layer, screen, "intro_prehistoric_world");
  ASSERT_TRUE(shown);
  if (auto* story = dynamic_cast<StoryScreen*>(shown)) {
    // Its picture loads on the loader's thread and its text is fitted; then a tap shows it whole.
    for (int i = 0; i < 5000 && story->stage() != StoryScreen::Stage::REVEALING && story->stage() != StoryScreen::Stage::SHOWN;
         ++i) {
      if (story->stage() == StoryScreen::Stage::LOADING) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      frames(1);
    }
    ASSERT_NE(story->stage(), StoryScreen::Stage::LOADING);
    input.click(eng::Vec2{20, 20});
    seconds(1.0);
    EXPECT_TRUE(story->is_fully_shown());
  } else {
    frames(2);
  }
  layout();
  layout_sweep::expect_pressables_fit(shown, canvas, screen);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, MetaCanvas,
    ::testing::Combine(::testing::Values("talents", "ascension", "story"), ::testing::ValuesIn(layout_sweep::canvases())),
    [](const ::testing::TestParamInfo<std::tuple<const char*, layout_sweep::Canvas>>& i) {
      const layout_sweep::Canvas c = std::get<1>(i.param);
      return eng::strprintf("%s_w%.0f_%s", std::get<0>(i.param), c.width, c.ui_scale > 1.0 ? "phone" : "desktop");
    });
