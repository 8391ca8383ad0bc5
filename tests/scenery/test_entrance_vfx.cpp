// The final boss's entrance effect: phases, colour, bolts, the one `finished`.
#include <gtest/gtest.h>

#include "arena/chapter_intro_vfx.h"
#include "engine/core/scene_tree.h"

namespace {

// Puts one effect under the root of a fresh tree and counts how often it emits finished. Time
// passes only through run_for(), which steps whole frames of 1/60 s, so 0.1 s is 6 frames.
struct Entrance : ::testing::Test {
  void SetUp() override {
    eng::SceneTree::set_current(&tree);
    vfx = tree.get_root()->add_new<ChapterIntroVFX>();
    vfx->position = {960, 700};
    vfx->finished.connect([this] { ++finished; });
  }
  void TearDown() override { eng::SceneTree::set_current(nullptr); }
  void run_for(double s) {
    for (int i = 0, n = static_cast<int>(std::lround(s * 60.0)); i < n; ++i) tree.process_frame(1.0 / 60.0);
  }
  eng::SceneTree tree;
  ChapterIntroVFX* vfx = nullptr;
  int finished = 0;
};

}  // namespace

TEST_F(Entrance, PlaysOnceForItsFullDurationOnGameTime) {
  EXPECT_EQ(vfx->z_index, 25);
  run_for(3.0);  // nothing before play
  EXPECT_EQ(finished, 0);
  vfx->play({});
  EXPECT_TRUE(vfx->is_playing());
  tree.time_scale = 0.0;
  run_for(1.0);
  EXPECT_EQ(vfx->time(), 0.0);
  tree.time_scale = 1.0;
  // 129 frames, just short of the end at 2.2 s; the 6 frames after that cross it.
  run_for(2.15);
  EXPECT_EQ(finished, 0);
  run_for(0.1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(vfx->is_playing());
  run_for(3.0);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(vfx->is_inside_tree());  // its user frees it
}

TEST_F(Entrance, ATransparentColourKeepsTheDefault) {
  // Alpha 0 means "no colour given", so the red part is ignored as well.
  vfx->play({}, eng::Color(1, 0, 0, 0));
  EXPECT_EQ(vfx->color(), ChapterIntroVFX::DEFAULT_COLOR);
  vfx->play({}, eng::Color(0.2f, 0.9f, 0.3f, 1.0f));
  EXPECT_EQ(vfx->color(), eng::Color(0.2f, 0.9f, 0.3f, 1.0f));
}

TEST(EntrancePhases, BeamAndDiscFollowThePhases) {
  struct Case {
    double t, alpha, scale;
  };
  // The rise takes 0.45 s, so 0.225 is halfway. pi/28 s is a quarter period at 14 radians per
  // second, where the pulse peaks at 1.1. The fade is half done at 2.0 and stays at zero after
  // 2.2.
  for (Case c : {Case{0.0, 0.0, 0.0}, Case{0.225, 0.5, 0.5}, Case{0.45, 1.0, 1.0},
                 Case{0.45 + 3.14159265358979 / 28.0, 1.0, 1.1}, Case{1.2, 1.0, 1.0},
                 Case{2.0, 0.5, 0.5}, Case{2.2, 0.0, 0.0}, Case{5.0, 0.0, 0.0}}) {
    auto v = ChapterIntroVFX::phase_values(c.t);
    EXPECT_NEAR(v.alpha, c.alpha, 1e-9) << c.t;
    EXPECT_NEAR(v.scale, c.scale, 1e-9) << c.t;
  }
}

TEST(EntrancePhases, BoltsReachTheirTargetsAtTheEndOfTheArc) {
  EXPECT_EQ(ChapterIntroVFX::arc_progress(0.9), 0.0);
  // A straight line from 0.9 to 1.8 would give 0.78 / 0.9 = 0.867 here, so 0.85 pins the shape of
  // the curve and not just its ends.
  EXPECT_NEAR(ChapterIntroVFX::arc_progress(1.68), 0.85, 1e-9);  // the flash starts here
  EXPECT_NEAR(ChapterIntroVFX::arc_progress(1.8), 1.0, 1e-9);
  EXPECT_EQ(ChapterIntroVFX::arc_progress(2.1), 1.0);
}
