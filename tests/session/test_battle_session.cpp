// The battle session on its own: an arena, a camera and its rig under a bare tree, and the HUD
// only where its buttons are what is checked. What both the main scene and chaos mode rely on:
// panning only while live and zoomed in, by the first finger or the held mouse (never twice for
// a touch), within the rig's limits; speed steps and a speed that waits for the fight; nested
// holds on the clock; zoom steps that keep the HUD's buttons in step.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "arena/arena.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "engine/platform/fs.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "run/camera_rig.h"
#include "support/temp_dir.h"
#include "ui/in_run/battle_session.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/in_run_screens.h"
#include "ui/style/ui_style.h"

namespace {

using Hold = BattleSession::Hold;

class Session : public ::testing::Test {
 protected:
  TempDir user;
  eng::SceneTree tree;
  eng::Node* owner = nullptr;
  Arena* arena = nullptr;
  eng::Camera2D* cam = nullptr;
  std::unique_ptr<CameraRig> rig;
  std::unique_ptr<BattleSession> session;

  void SetUp() override {
    eng::fs::set_user_dir(user.path());
    UserPrefs::reset_for_tests();
    eng::set_log_quiet(true);
    eng::SceneTree::set_current(&tree);
    owner = tree.get_root()->add_new<eng::Node>("Mode");
    arena = owner->add_new<Arena>();
    cam = owner->add_new<eng::Camera2D>("Camera");
    rig = std::make_unique<CameraRig>(cam, arena);
    UserPrefs::set_battle_zoom_idx(0);
    rig->set_zoom({1.0, 1.0});
    make_session({});
    // The way a mode's handler reaches the session: every unhandled event, routed at once.
    tree.get_gui().add_unhandled_input_handler(
        [this](const eng::InputEvent& e) {
          session->handle_pan_input(e);
          took = took || tree.get_gui().is_input_handled();
        },
        owner);
  }
  void TearDown() override {
    session.reset();
    rig.reset();
    eng::SceneTree::set_current(nullptr);
    UserPrefs::reset_for_tests();
  }
  void make_session(BattleSession::Rules rules) {
    session = std::make_unique<BattleSession>(owner, std::move(rules));
    session->attach(arena, rig.get());
  }
  // True when the session took the event (or a copy the control layer made of it).
  bool feed(const eng::InputEvent& e) {
    took = false;
    tree.push_input(e);
    return took;
  }
  bool took = false;
};

TEST_F(Session, PansOnlyWhileLiveAndZoomedInAndOnlyByTheFirstFingerOrTheHeldMouse) {
  session->set_live(true);
  EXPECT_FALSE(feed(eng::InputEvent::touch({900, 500}, true, 0)));
  EXPECT_FALSE(feed(eng::InputEvent::touch_drag({800, 500}, {-100, 0}, 0))) << "the base step cannot pan";
  EXPECT_EQ(session->pan_touch_index(), -1);

  session->zoom_step(+1);
  ASSERT_TRUE(rig->can_pan());
  feed(eng::InputEvent::touch({900, 500}, true, 0));
  feed(eng::InputEvent::touch({1200, 500}, true, 1));
  EXPECT_EQ(session->pan_touch_index(), 0);
  EXPECT_FALSE(feed(eng::InputEvent::touch_drag({1100, 500}, {-100, 0}, 1))) << "a second finger does not pan";
  EXPECT_EQ(rig->pan_offset(), eng::Vec2(0, 0));
  // The mouse copy the control layer makes of the touch would pan the camera a second time.
  eng::InputEvent copy = eng::InputEvent::mouse_button({900, 500}, eng::MOUSE_BUTTON_LEFT, true);
  copy.from_touch = true;
  feed(copy);
  EXPECT_FALSE(session->is_mouse_panning());
  EXPECT_TRUE(feed(eng::InputEvent::touch_drag({800, 500}, {-100, 0}, 0)));
  const eng::Vec2 after_touch = rig->pan_offset();
  EXPECT_GT(after_touch.x, 0.0);
  feed(eng::InputEvent::touch({800, 500}, false, 0));
  EXPECT_EQ(session->pan_touch_index(), -1);

  feed(eng::InputEvent::mouse_button({700, 700}, eng::MOUSE_BUTTON_LEFT, true));
  EXPECT_TRUE(session->is_mouse_panning());
  EXPECT_TRUE(feed(eng::InputEvent::mouse_motion({600, 700}, {-100, 0})));
  EXPECT_GT(rig->pan_offset().x, after_touch.x);
  // The fight ending forgets a pan held at that moment; later drags move nothing.
  session->set_live(false);
  EXPECT_FALSE(session->is_mouse_panning());
  const eng::Vec2 held = rig->pan_offset();
  EXPECT_FALSE(feed(eng::InputEvent::mouse_motion({500, 700}, {-100, 0})));
  EXPECT_EQ(rig->pan_offset(), held);
}

TEST_F(Session, APanStopsAtTheRigsLimits) {
  session->set_live(true);
  session->zoom_step(+1);
  session->zoom_step(+1);
  ASSERT_FALSE(rig->can_zoom_in());
  feed(eng::InputEvent::mouse_button({700, 700}, eng::MOUSE_BUTTON_LEFT, true));
  feed(eng::InputEvent::mouse_motion({0, 0}, {-100000, -100000}));
  const eng::Vec2 edge = rig->pan_offset();
  EXPECT_GT(edge.x, 0.0);
  EXPECT_GT(edge.y, 0.0);
  feed(eng::InputEvent::mouse_motion({0, 0}, {-500, -500}));
  EXPECT_EQ(rig->pan_offset(), edge) << "past the edge the view stays where it is";
  feed(eng::InputEvent::mouse_motion({0, 0}, {200000, 200000}));
  EXPECT_NEAR(rig->pan_offset().x, -edge.x, 1e-9);
  EXPECT_NEAR(rig->pan_offset().y, -edge.y, 1e-9);
}

TEST_F(Session, SpeedFollowsTheStepsAndWaitsForTheFightWhenTheModeSaysSo) {
  struct Case {
    const char* name;
    BattleSession::Rules rules;
    bool live;
    double factor;
    bool taken;
    double clock_after;  // the clock starts at 1.0
  };
  const std::vector<double> steps{1.0, 2.0, 3.0, 4.0};
  const Case cases[] = {
      {"any factor, at once", {}, false, 2.5, true, 2.5},
      {"a step, live", {steps, true}, true, 3.0, true, 3.0},
      {"a step, not live: it waits", {steps, true}, false, 3.0, true, 1.0},
      {"not a step", {steps, true}, true, 2.5, false, 1.0},
      {"a step, not live, not waiting", {steps, false}, false, 4.0, true, 4.0},
  };
  for (const Case& c : cases) {
    tree.time_scale = 1.0;
    make_session(c.rules);
    session->choose_speed(2.0);
    session->set_live(c.live);
    EXPECT_EQ(session->on_hud_speed(c.factor), c.taken) << c.name;
    EXPECT_DOUBLE_EQ(tree.time_scale, c.clock_after) << c.name;
    EXPECT_DOUBLE_EQ(session->speed(), c.taken ? c.factor : 2.0) << c.name;
    session->apply_speed();
    EXPECT_DOUBLE_EQ(tree.time_scale, session->speed()) << c.name << ": applied";
  }
  make_session({steps, true});
  session->choose_speed(3.0);
  EXPECT_EQ(session->speed_step(), 2);
}

TEST_F(Session, HoldsNestAndTheClockComesBackToWhatTheFirstFound) {
  tree.time_scale = 3.0;
  session->hold(Hold::PAUSE);
  session->hold(Hold::PAUSE);  // one hold per kind
  EXPECT_EQ(eng::time_holds::count(tree), 1);
  session->hold(Hold::SHOP);
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
  EXPECT_TRUE(session->release(Hold::PAUSE));  // the older one first
  EXPECT_FALSE(session->release(Hold::PAUSE));
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0) << "the shop still holds it";
  EXPECT_TRUE(session->is_held(Hold::SHOP));
  EXPECT_TRUE(session->release(Hold::SHOP));
  EXPECT_DOUBLE_EQ(tree.time_scale, 3.0);

  // A start releases the session's own holds as they would be released.
  session->hold(Hold::BOSS_INTRO);
  session->set_live(true);
  session->reset();
  EXPECT_DOUBLE_EQ(tree.time_scale, 3.0);
  EXPECT_FALSE(session->is_live());
  EXPECT_EQ(eng::time_holds::count(tree), 0);

  // Releasing them all forgets every hold on the clock, the scale left to the caller.
  const int foreign = eng::time_holds::hold(tree);
  session->hold(Hold::EVOLUTION);
  session->release_all_holds();
  EXPECT_FALSE(eng::time_holds::is_held(tree, foreign));
  EXPECT_FALSE(session->is_held(Hold::EVOLUTION));
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
}

TEST_F(Session, ZoomStepsMoveTheCameraAndKeepTheHudsButtonsInStep) {
  const std::string old_assets = eng::fs::asset_root();
  eng::fs::set_asset_root(std::filesystem::path(RIFTSQUAD_BIN).parent_path().string());
  SaveSystem::reset_for_tests();
  register_in_run_screens();
  CombatHUD* hud = owner->add_child(CombatHUD::create());
  ASSERT_TRUE(hud);
  session->link_hud(hud);
  session->refresh_zoom_buttons();
  auto* in = dynamic_cast<eng::BaseButton*>(hud->find_child("ZoomIn", true));
  auto* out = dynamic_cast<eng::BaseButton*>(hud->find_child("ZoomOut", true));
  ASSERT_TRUE(in && out);
  EXPECT_FALSE(in->is_disabled());
  EXPECT_TRUE(out->is_disabled());

  const double base = cam->zoom.x;
  hud->zoom_step_requested.emit(+1);
  EXPECT_NEAR(cam->zoom.x, base * CameraRig::MANUAL_ZOOM_STEPS[1], 1e-12);
  hud->zoom_step_requested.emit(+1);
  EXPECT_TRUE(in->is_disabled());
  EXPECT_FALSE(out->is_disabled());
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 2) << "the step is remembered";
  hud->zoom_step_requested.emit(-1);
  EXPECT_NEAR(cam->zoom.x, base * CameraRig::MANUAL_ZOOM_STEPS[1], 1e-12);
  EXPECT_FALSE(in->is_disabled() || out->is_disabled());

  // The HUD's speed buttons reach the clock through the session.
  hud->select_speed(2);
  EXPECT_DOUBLE_EQ(tree.time_scale, 3.0);
  eng::fs::set_asset_root(old_assets);
}

}  // namespace
