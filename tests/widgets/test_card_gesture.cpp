// The card gesture rules as a table: where the press and release lie, whether the press was a
// double click, and whether the long-press wait ran out while held.
#include <gtest/gtest.h>

#include "ui/widgets/card_gesture.h"

namespace {

struct GestureCase {
  const char* name;
  eng::Vec2 release_at;
  bool double_click;
  bool wait_out_long_press;  // the 0.45 s wait ends while the pointer is held
  eng::Vec2 held_at;         // where the pointer is when the wait ends
  bool expect_long;
  CardGesture::Release expect_release;
};

class CardGestureTable : public ::testing::TestWithParam<GestureCase> {};

TEST_P(CardGestureTable, ReleaseAndLongPress) {
  const GestureCase& c = GetParam();
  CardGesture g;
  uint64_t id = g.press({100, 100}, c.double_click);
  bool fired = false;
  if (c.wait_out_long_press) {
    g.motion(c.held_at);
    fired = g.long_press_due(id);
  }
  EXPECT_EQ(fired, c.expect_long);
  EXPECT_EQ(g.release(c.release_at), c.expect_release);
  EXPECT_FALSE(g.is_down());
}

using R = CardGesture::Release;
INSTANTIATE_TEST_SUITE_P(
    Cards, CardGestureTable,
    ::testing::Values(
        GestureCase{"tap_in_place", {100, 100}, false, false, {}, false, R::TAP},
        GestureCase{"tap_16px_away_counts", {116, 100}, false, false, {}, false, R::TAP},
        GestureCase{"drag_17px_is_nothing", {117, 100}, false, false, {}, false, R::NONE},
        GestureCase{"diagonal_drag_past_tolerance", {112, 112}, false, false, {}, false, R::NONE},
        GestureCase{"double_click_activates", {101, 99}, true, false, {}, false, R::DOUBLE},
        GestureCase{"double_click_dragged_away", {130, 100}, true, false, {}, false, R::NONE},
        GestureCase{"hold_fires_and_release_is_silent", {100, 100}, false, true, {104, 100}, true,
                    R::NONE},
        GestureCase{"hold_after_drifting_away_fires_nothing", {100, 100}, false, true, {120, 100},
                    false, R::TAP}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST(CardGesture, LongPressFiresOnceAndOnlyForItsOwnPress) {
  CardGesture g;
  uint64_t first = g.press({0, 0}, false);
  EXPECT_EQ(g.release({0, 0}), R::TAP);
  EXPECT_FALSE(g.long_press_due(first)) << "released before the wait ended";

  uint64_t second = g.press({0, 0}, false);
  EXPECT_FALSE(g.long_press_due(first)) << "an earlier press's timer must not fire now";
  EXPECT_TRUE(g.long_press_due(second));
  EXPECT_FALSE(g.long_press_due(second)) << "fires once";
  EXPECT_EQ(g.release({0, 0}), R::NONE);

  // The next press starts clean.
  g.press({0, 0}, false);
  EXPECT_EQ(g.release({0, 0}), R::TAP);
}

TEST(CardGesture, CancelledPressAndStrayReleaseDoNothing) {
  CardGesture g;
  EXPECT_EQ(g.release({0, 0}), R::NONE) << "a release without a press";
  uint64_t id = g.press({0, 0}, true);
  g.cancel();
  EXPECT_FALSE(g.long_press_due(id));
  EXPECT_EQ(g.release({0, 0}), R::NONE);
}

}  // namespace
