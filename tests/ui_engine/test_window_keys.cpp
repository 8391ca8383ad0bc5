// The window's own keys (F11, Alt+Enter) and where a kept window is put back on the displays
// there are now.
#include "engine/platform/os.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

// Checks how full-screen keys and window placement requests behave with and without a window, and
// how a remembered window rectangle is fitted to a list of displays. Synthetic keys enter through
// the tree, and whatever no one consumes is recorded in a list, so a test can see both the os
// state and what got past the window. The os flags are not part of the tree, so the fixture sets
// them before each test and puts them back after.
struct WindowKeys : ui_test::UiFixture {
  std::vector<std::string> unhandled;
  WindowKeys() {
    // Full-screen keys do nothing while headless, so the flag must be off before a test sends
    // them.
    os::set_headless(false);
    os::set_fullscreen(false);
    tree.get_gui().add_unhandled_input_handler([this](const InputEvent& e) { unhandled.push_back(describe(e)); });
  }
  ~WindowKeys() override {
    os::set_fullscreen(false);
    os::set_headless(false);
  }
};

TEST_F(WindowKeys, F11AndAltEnterFlipFullScreenBeforeAnyScreenSeesThem) {
  const struct {
    const char* what;
    int key;
    int modifiers;
    bool flips;
  } cases[] = {
      {"F11", KEY_F11, 0, true},
      {"Alt+Enter", KEY_ENTER, KEY_MOD_ALT, true},
      {"Shift+F11", KEY_F11, KEY_MOD_SHIFT, true},
      {"Enter", KEY_ENTER, 0, false},
      {"F10", KEY_F1 + 9, 0, false},
      {"Ctrl+Enter", KEY_ENTER, KEY_MOD_CTRL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    os::set_fullscreen(false);
    unhandled.clear();
    input.key(c.key, c.modifiers);
    EXPECT_EQ(os::is_fullscreen_requested(), c.flips);
    // This works both ways: a key that flips must leave the list empty, and one that doesn't must
    // show up in it.
    EXPECT_EQ(unhandled.empty(), c.flips) << "a window key reaches no screen";
    input.key(c.key, c.modifiers);
    EXPECT_FALSE(os::is_fullscreen_requested()) << "a second press goes back";
  }
  // A held key repeats: only the first press counts.
  input.key_down(KEY_F11);
  input.key_down(KEY_F11, true);
  input.key_down(KEY_F11, true);
  input.key_up(KEY_F11);
  EXPECT_TRUE(os::is_fullscreen_requested());
}

TEST_F(WindowKeys, HeadlessThereIsNoWindowToChange) {
  os::set_headless(true);
  input.key(KEY_F11);
  input.key(KEY_ENTER, KEY_MOD_ALT);
  EXPECT_FALSE(os::is_fullscreen_requested());
  // The request asks for full screen too, yet while headless it leaves nothing to take and full
  // screen stays off.
  os::request_window_placement({10, 10, 800, 600, true});
  EXPECT_FALSE(os::take_window_placement_request());
  EXPECT_FALSE(os::is_fullscreen_requested());
}

// A window that still touches a display is pushed inside it: 1500 + 800 passes 1920, so x becomes
// 1920 - 800 = 1120. One that touches none is centred on the first: (1920 - 1000) / 2 = 460. Sizes
// are held between 640x360 and the display's own size, and with no display the rectangle comes
// back unchanged.
TEST(WindowPlacement, AKeptWindowIsHeldToTheDisplaysThereAreNow) {
  using P = os::WindowPlacement;
  const std::vector<os::ScreenRect> one = {{0, 0, 1920, 1080}};
  const std::vector<os::ScreenRect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const struct {
    const char* what;
    P kept;
    std::vector<os::ScreenRect> displays;
    P placed;
  } cases[] = {
      {"fits as it is", {100, 80, 1600, 900, false}, one, {100, 80, 1600, 900, false}},
      {"full screen is kept", {100, 80, 1600, 900, true}, one, {100, 80, 1600, 900, true}},
      {"on the second display", {2000, 100, 1000, 700, false}, two, {2000, 100, 1000, 700, false}},
      {"the second display is gone", {2000, 100, 1000, 700, false}, one, {460, 190, 1000, 700, false}},
      {"hanging off an edge", {1500, 900, 800, 600, false}, one, {1120, 480, 800, 600, false}},
      {"larger than its display", {1900, 0, 3000, 2000, false}, two, {1920, 0, 1280, 1024, false}},
      {"smaller than a window can be", {10, 10, 100, 50, false}, one, {10, 10, 640, 360, false}},
      {"far above every display", {0, -5000, 800, 600, false}, two, {560, 240, 800, 600, false}},
      {"no display known", {-50, -50, 800, 600, false}, {}, {-50, -50, 800, 600, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(os::fit_to_displays(c.kept, c.displays), c.placed) << c.what;
}

}  // namespace
