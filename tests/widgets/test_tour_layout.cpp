// Guided-tour placement on the 1920 x 1080 canvas with a 440 x 200 callout.
#include <gtest/gtest.h>

#include "ui/tour_layout.h"

namespace {

const eng::Vec2 SCREEN{1920, 1080};
const eng::Vec2 CALLOUT{440, 200};
using P = TourLayout::Placement;

struct PlaceCase {
  const char* name;
  eng::Rect2 target;
  P placement;
  eng::Vec2 position;
};

class TourPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TourPlacement, CalloutGoesWhereItFits) {
  const PlaceCase& c = GetParam();
  TourLayout l = TourLayout::compute(c.target, CALLOUT, SCREEN);
  EXPECT_EQ(l.placement, c.placement);
  EXPECT_DOUBLE_EQ(l.callout_position.x, c.position.x);
  EXPECT_DOUBLE_EQ(l.callout_position.y, c.position.y);
}

INSTANTIATE_TEST_SUITE_P(
    Tour, TourPlacement,
    ::testing::Values(
        // Below: top = 300 + 8 + 12.
        PlaceCase{"below", {600, 200, 300, 100}, P::BELOW, {600, 320}},
        // Near the bottom edge: 980 + 20 + 200 + 16 > 1080, so above: 900 - 20 - 200.
        PlaceCase{"near_bottom_goes_above", {600, 900, 300, 80}, P::ABOVE, {600, 680}},
        // Below still fits exactly at the edge: 844 + 20 + 200 + 16 = 1080.
        PlaceCase{"below_touching_margin", {600, 744, 300, 100}, P::BELOW, {600, 864}},
        // Too tall for either side: bottom centre, 16 px above the edge.
        PlaceCase{"tall_target_bottom_centre", {100, 100, 300, 900}, P::BOTTOM_CENTRE, {740, 864}},
        // Left edge clamped into the screen on both sides.
        PlaceCase{"clamped_left", {4, 200, 100, 50}, P::BELOW, {16, 270}},
        PlaceCase{"clamped_right", {1800, 200, 100, 50}, P::BELOW, {1464, 270}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(TourLayout, BandsSurroundTheHoleAndNeverGoNegative) {
  TourLayout l = TourLayout::compute(eng::Rect2(2, 500, 100, 40), CALLOUT, SCREEN);
  EXPECT_EQ(l.hole, eng::Rect2(-6, 492, 116, 56));
  EXPECT_EQ(l.bands[0], eng::Rect2(0, 0, 1920, 492));     // above
  EXPECT_EQ(l.bands[1], eng::Rect2(0, 548, 1920, 532));   // below
  EXPECT_EQ(l.bands[2], eng::Rect2(0, 492, 0, 56));       // left: the hole starts off screen
  EXPECT_EQ(l.bands[3], eng::Rect2(110, 492, 1810, 56));  // right
}

TEST(TourLayout, NoTargetDimsEverythingAndCentres) {
  TourLayout l = TourLayout::compute(std::nullopt, CALLOUT, SCREEN);
  EXPECT_FALSE(l.has_target);
  EXPECT_EQ(l.bands[0], eng::Rect2(0, 0, 1920, 1080));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(l.bands[i].size, eng::Vec2(0, 0));
  EXPECT_EQ(l.callout_position, eng::Vec2(740, 440));
}

}  // namespace
