// Each era's arena in battle, rendered offscreen and compared with its reference picture.
// Set RIFTSQUAD_WRITE_SCENERY_REFERENCES=1 to write the references anew (then look at them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "arena/battle_stage.h"
#include "engine/camera.h"
#include "engine/image.h"
#include "scenery_fixture.h"
#include "support/temp_dir.h"

using namespace scenery_test;

namespace {

std::string reference_path(const std::string& theme) {
  return std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/scenery/reference/battle_" + theme + ".png";
}

// Per-channel noise allowed before a pixel counts as different, and the mean difference
// (0..255) a whole picture may show: the generated art may shift by a shade, a lost backdrop,
// prop or effect may not.
constexpr int CHANNEL_TOLERANCE = 12;
constexpr double MAX_MEAN_DIFFERENCE = 1.5;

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
  // Half size, the same view: small references, the same picture.
  stage.camera()->zoom = stage.camera()->zoom * 0.5;

  TempDir out;
  const std::string shot = out.path() + "/battle_" + o.theme_id + ".png";
  ASSERT_TRUE(eng::render_tree_to_png(stage.tree(), shot, 960, 540));
  if (std::getenv("RIFTSQUAD_WRITE_SCENERY_REFERENCES")) {
    std::filesystem::copy_file(shot, reference_path(o.theme_id),
                               std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written: " << reference_path(o.theme_id);
  }
  const double diff = eng::compare_png(shot, reference_path(o.theme_id), CHANNEL_TOLERANCE);
  if (diff > MAX_MEAN_DIFFERENCE) {
    std::filesystem::path keep = std::filesystem::temp_directory_path() / ("riftsquad_battle_" + o.theme_id + ".png");
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << "render differs from its reference by " << diff << " (kept at " << keep << ")";
  }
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
