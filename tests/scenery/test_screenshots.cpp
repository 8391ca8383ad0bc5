// Each era's arena in battle, rendered offscreen at full size as the theme's camera sees it,
// halved and compared with its reference picture (stored halved to stay small).
// Set RIFTSQUAD_WRITE_SCENERY_REFERENCES=1 to write the references anew (then look at them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "arena/battle_stage.h"
#include "engine/core/camera.h"
#include "engine/render/image.h"
#include "scenery_fixture.h"
#include "support/reference_image.h"
#include "support/temp_dir.h"

using namespace scenery_test;

namespace {

std::string reference_path(const std::string& theme) {
  return std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/scenery/reference/battle_" + theme + ".png";
}

// Per-channel noise allowed before a pixel counts as different, and the mean difference
// (0..255) a whole picture may show: the generated art may shift by a shade, a lost backdrop,
// prop or effect may not.
// Colour steps of the stored pictures: coarse enough to keep each file small, well inside the
// tolerance above.
constexpr int COLOUR_STEP = 8;

// The stored form of a frame: each 2 x 2 block averaged, every channel rounded to the step.
eng::Image reference_form(const eng::Image& frame) {
  eng::Image half(frame.width / 2, frame.height / 2);
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x)
      for (int c = 0; c < 4; ++c) {
        const int sum = frame.pixel_bytes(2 * x, 2 * y)[c] + frame.pixel_bytes(2 * x + 1, 2 * y)[c] +
                        frame.pixel_bytes(2 * x, 2 * y + 1)[c] + frame.pixel_bytes(2 * x + 1, 2 * y + 1)[c];
        int v = (sum + 2) / 4;
        if (c < 3) v = std::min(255, (v + COLOUR_STEP / 2) / COLOUR_STEP * COLOUR_STEP);
        half.rgba[(static_cast<size_t>(y) * half.width + x) * 4 + c] = static_cast<uint8_t>(v);
      }
  return half;
}

}  // namespace

class EraScreenshot : public ::testing::TestWithParam<std::string> {};

TEST_P(EraScreenshot, MatchesItsReference) {
  AssetRoot root(build_asset_root());
  BattleStage::Options o;
  o.theme_id = GetParam();
  o.units = 24;
  o.projectiles = 10;
  o.callouts = 3;
  o.settle_seconds = 0.2;
  BattleStage stage(o);
  std::optional<eng::Image> frame = eng::render_tree_to_image(stage.tree(), 1920, 1080);
  ASSERT_TRUE(frame);
  const eng::Image half = reference_form(*frame);
  ASSERT_LE(half.width, 960);

  TempDir out;
  const std::string shot = out.path() + "/battle_" + o.theme_id + ".png";
  ASSERT_TRUE(eng::save_png(half, shot));
  const reference_image::Check check =
      reference_image::check_file(shot, reference_path(o.theme_id), "SCENERY", "battle_" + o.theme_id);
  if (check.written) GTEST_SKIP() << "reference written: " << reference_path(o.theme_id);
  EXPECT_EQ(check.failure, "");
}

TEST_P(EraScreenshot, RendersTheSamePictureTwice) {
  AssetRoot root(build_asset_root());
  BattleStage::Options o;
  o.theme_id = GetParam();
  BattleStage a(o);
  auto first = eng::render_tree_to_image(a.tree());
  BattleStage b(o);
  auto second = eng::render_tree_to_image(b.tree());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(eng::compare_images(*first, *second), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Eras, EraScreenshot,
                         ::testing::Values("prehistoric", "medieval", "undead", "modern", "ondrith"));
