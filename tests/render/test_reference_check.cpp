// The reference check against small, real faults: a copy of a committed menu frame with one
// button's word changed, or with one ornament gone, keeps to the whole-picture bound but fails the
// check by its worst block.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image.h"
#include "support/reference_image.h"

namespace {

const std::string REFERENCE = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/menus/reference/root_unlocked_1.0.png";

// Copies the w x h pixels at (sx, sy) to (dx, dy).
void copy_rect(eng::Image& img, int sx, int sy, int dx, int dy, int w, int h) {
  const eng::Image from = img;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(dx + x, dy + y, from.get_pixel(sx + x, sy + y));
}

TEST(ReferenceCheck, FailsAChangedWordAndALostOrnament) {
  std::optional<eng::Image> ref = eng::load_png(REFERENCE);
  ASSERT_TRUE(ref) << REFERENCE;
  EXPECT_EQ(reference_image::difference(*ref, *ref), "");
  EXPECT_EQ(reference_image::compare(*ref, REFERENCE, "reference_check_same").failure, "");

  struct Case {
    const char* name;
    int sx, sy, dx, dy, w, h;  // the rectangle copied over the detail
  } cases[] = {
      // "Quit" on the last card reads the start of "Campaign" instead.
      {"changed word", 140, 292, 758, 292, 46, 20},
      // The ornament in the frame's bottom right corner, painted over with the frame's own edge.
      {"lost ornament", 900, 512, 934, 512, 12, 12},
  };
  for (const Case& c : cases) {
    eng::Image altered = *ref;
    copy_rect(altered, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
    EXPECT_LE(eng::compare_images(altered, *ref, reference_image::CHANNEL_TOLERANCE), reference_image::MAX_MEAN_DIFFERENCE)
        << c.name << " is no small change";
    EXPECT_GT(reference_image::worst_block_difference(altered, *ref), reference_image::MAX_BLOCK_DIFFERENCE) << c.name;
    if (reference_image::BLOCKS_CHECKED)
      EXPECT_NE(reference_image::compare(altered, REFERENCE, "reference_check").failure, "") << c.name;
  }
}

}  // namespace
