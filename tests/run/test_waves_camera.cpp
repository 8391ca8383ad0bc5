// Battle camera: zoom steps and their persistence, panning limits, static and follow modes.
#include <gtest/gtest.h>

#include "arena/arena_fixture.h"
#include "data/user_prefs.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "run/camera_rig.h"
#include "support/temp_dir.h"

namespace {

// Checks how a theme zoom, a stored zoom step and a drag offset combine into the camera's zoom and
// position. Each test gets a fresh rig around a camera in the scene tree; a test that needs a
// particular step stores it first, because the rig reads the preference when set_zoom runs. The
// expected numbers come from a 1920 x 1080 viewport, and the step factors work out as 1, 1.2 and
// 1.4.
class WavesCamera : public ArenaTest {
 protected:
  // The user directory is redirected before the preferences are reset, so the steps stored here
  // belong to the temporary directory.
  void SetUp() override {
    ArenaTest::SetUp();
    eng::fs::set_user_dir(tmp.path());
    UserPrefs::reset_for_tests();
    cam = tree.get_root()->add_new<eng::Camera2D>();
    rig = std::make_unique<CameraRig>(cam, arena);
  }
  // The rig goes first because it was built on the camera and arena that the base fixture then
  // tears down.
  void TearDown() override {
    rig.reset();
    UserPrefs::reset_for_tests();
    ArenaTest::TearDown();
  }
  TempDir tmp;
  eng::Camera2D* cam = nullptr;
  std::unique_ptr<CameraRig> rig;
};

}  // namespace

TEST_F(WavesCamera, ThemeZoomTimesDefaultStep) {
  rig->set_zoom({0.8, 0.8});
  EXPECT_EQ(rig->manual_zoom_idx(), 1);
  EXPECT_NEAR(cam->zoom.x, 0.96, 1e-12);
  EXPECT_NEAR(cam->zoom.y, 0.96, 1e-12);
  // view_size divides the viewport by the theme zoom alone: 1920 / 0.8 = 2400, not 1920 / 0.96 =
  // 2000.
  EXPECT_NEAR(rig->view_size().x, 2400.0, 1e-9);
  EXPECT_NEAR(rig->view_size().y, 1350.0, 1e-9);
}

TEST_F(WavesCamera, StepZeroRefusesPanning) {
  UserPrefs::set_battle_zoom_idx(0);
  rig->set_zoom({0.8, 0.8});
  EXPECT_FALSE(rig->can_zoom_out());
  // Step 0 has factor 1, which makes the pan limit half the view times (1 - 1/1), so zero.
  EXPECT_FALSE(rig->can_pan());
  EXPECT_TRUE(rig->can_zoom_in());
  rig->pan_by({500, 300});
  EXPECT_EQ(rig->pan_offset(), eng::Vec2(0, 0));
}

TEST_F(WavesCamera, TopStepPanLimits) {
  UserPrefs::set_battle_zoom_idx(2);
  rig->set_zoom({0.8, 0.8});
  EXPECT_FALSE(rig->can_zoom_in());
  EXPECT_NEAR(cam->zoom.x, 0.8 * 1.4, 1e-12);
  rig->pan_by({-100000, -100000});  // dragging left and up moves the view right and down
  EXPECT_NEAR(rig->pan_offset().x, 2400.0 / 2 * (1 - 1 / 1.4), 1e-9);
  EXPECT_NEAR(rig->pan_offset().x, 342.857, 1e-3);
  EXPECT_NEAR(rig->pan_offset().y, 192.857, 1e-3);
  rig->pan_by({100000, 100000});
  EXPECT_NEAR(rig->pan_offset().x, -342.857, 1e-3);
  // A small drag moves by drag / zoom.
  rig->pan_by({-112, 0});
  // Zoom is 1.12 here, so 112 screen pixels become 100 world units and the offset goes from
  // -342.857 to -242.857.
  EXPECT_NEAR(rig->pan_offset().x, -342.857 + 112 / 1.12, 1e-3);
}

TEST_F(WavesCamera, StoredStepIsClampedAndZoomStepsPersist) {
  UserPrefs::set_battle_zoom_idx(7);
  rig->set_zoom({1.0, 1.0});
  EXPECT_EQ(rig->manual_zoom_idx(), 2);
  rig->zoom_out();
  // Stepping saves the new index at once; it starts from the clamped 2, not from the stored 7.
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 1);
  rig->zoom_in();
  rig->zoom_in();  // already at the top
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 2);
  EXPECT_NEAR(cam->zoom.x, 1.4, 1e-12);
  UserPrefs::set_battle_zoom_idx(-3);
  rig->set_zoom({1.0, 1.0});
  EXPECT_EQ(rig->manual_zoom_idx(), 0);
}

TEST_F(WavesCamera, ZoomingOutToStepZeroClearsThePan) {
  rig->set_zoom({0.8, 0.8});
  rig->pan_by({-50, 40});
  EXPECT_NE(rig->pan_offset(), eng::Vec2(0, 0));
  rig->zoom_out();
  EXPECT_EQ(rig->pan_offset(), eng::Vec2(0, 0));
}

TEST_F(WavesCamera, NewThemeZoomResetsPan) {
  rig->set_zoom({0.8, 0.8});
  rig->pan_by({-50, 40});
  // Even an identical theme zoom drops the offset, so a caller cannot repeat set_zoom without
  // losing the pan.
  rig->set_zoom({0.8, 0.8});
  EXPECT_EQ(rig->pan_offset(), eng::Vec2(0, 0));
}

TEST_F(WavesCamera, StaticModeHoldsCentrePlusInsetsAndPan) {
  rig->set_zoom({0.8, 0.8});
  rig->set_static(true, Arena::ARENA_CENTER);
  EXPECT_EQ(rig->position(), Arena::ARENA_CENTER);
  rig->set_hud_left_inset(200);
  rig->set_hud_bottom_inset(-50);  // stored as 0
  EXPECT_EQ(rig->get_hud_bottom_inset(), 0.0);
  rig->pan_by({-20, 0});
  add_hero(0, {100, 100});
  rig->follow(0.016, true);
  // The left inset shifts the camera by half its width, 200 / 2 = 100, while the drag is divided
  // by zoom; the hero at (100, 100) has no pull in static mode.
  EXPECT_NEAR(rig->position().x, 960 + 100 + 20 / 0.96, 1e-9);
  EXPECT_NEAR(rig->position().y, 540, 1e-9);
  rig->snap_to({0, 0});
  rig->follow(0.016, false);  // inactive: nothing
  EXPECT_EQ(rig->position(), eng::Vec2(0, 0));
}

TEST_F(WavesCamera, FollowModeLerpsAndKeepsTheViewInside) {
  // Zoomed in to a view smaller than the arena: clamped so the view stays inside.
  UserPrefs::set_battle_zoom_idx(0);
  rig->set_zoom({2.0, 2.0});  // view 960 x 540
  rig->set_static(false, Arena::ARENA_CENTER);
  rig->snap_to({960, 540});
  add_hero(0, {100, 1000});
  // The fraction is delta times 4, so 0.125 s covers half the way. The hero at (100, 1000) is
  // first clamped to (480, 810), half a view from the left and bottom edges.
  rig->follow(0.125, true);  // fraction 0.5
  EXPECT_NEAR(rig->position().x, 960 + (480 - 960) * 0.5, 1e-9);
  EXPECT_NEAR(rig->position().y, 540 + (810 - 540) * 0.5, 1e-9);
  rig->follow(10.0, true);  // fraction clamped to 1
  EXPECT_NEAR(rig->position().x, 480, 1e-9);

  // A view wider than the arena keeps the camera on the middle whatever the squad does.
  rig->set_zoom({0.8, 0.8});
  rig->follow(10.0, true);
  EXPECT_NEAR(rig->position().x, 960, 1e-9);
}

TEST_F(WavesCamera, WithoutViewportOrCamera) {
  eng::Camera2D detached;
  CameraRig loose(&detached, arena);
  // A camera outside the tree has no viewport to measure, so a fixed fallback size is reported.
  EXPECT_EQ(loose.view_size(), eng::Vec2(1024, 768));
  CameraRig none(nullptr, nullptr);
  EXPECT_EQ(none.position(), eng::Vec2(0, 0));
  none.follow(1.0, true);
  none.set_zoom({0.8, 0.8});
  none.pan_by({10, 10});
  EXPECT_EQ(none.pan_offset(), eng::Vec2(0, 0));
  EXPECT_TRUE(BattleZoomConfig::ENABLED);
}
