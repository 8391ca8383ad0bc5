// Chaos mode inside the main scene, the way a player meets it: the menu hands over, the welcome
// hint comes once, a squad is set up by clicks, Escape and the back request pause the fight, and
// the pause screen's quit brings the menu back at its root with nothing recorded.
#include <gtest/gtest.h>

#include "chaos/chaos_director.h"
#include "chaos/chaos_director_test_access.h"
#include "mainscene/main_fixture.h"

using namespace main_test;

namespace {

class ChaosInMain : public MainFixture {
 protected:
  ChaosDirector* chaos() const { return chaos_mode(); }
  PausePanel* pause() const { return ChaosAccess::pause_screen(*chaos()).get(); }
  void enter_chaos() {
    MainTestAccess::request_chaos_mode(main);  // the hub's chaos card
    frames(2);
  }
};

TEST_F(ChaosInMain, APlayerSetsUpPausesAndQuitsBackToTheMenuWithNothingRecorded) {
  start();
  enter_chaos();
  ASSERT_TRUE(chaos()->is_visible_in_tree());
  EXPECT_TRUE(ChaosAccess::ui_layer(*chaos())->visible);
  EXPECT_FALSE(main_menu()->is_visible());

  // The welcome hint, read page by page.
  NudgeManager& nudges = NudgeManager::instance();
  ASSERT_TRUE(nudges.is_showing());
  EXPECT_EQ(nudges.active_key(), ChaosDirector::CHAOS_WELCOME_NUDGE_KEY);
  for (int page = 0; page < 3 && nudges.is_showing(); ++page) {
    seconds(0.5);
    input.tap({960, 540});
  }
  seconds(0.5);
  EXPECT_FALSE(nudges.is_showing());

  SetupUI* setup = ChaosAccess::setup_ui(*chaos()).get();
  ASSERT_NE(setup, setup_ui());  // chaos mode keeps a set-up of its own
  click(setup->action_bar()->random_squad_btn);
  click(setup->action_bar()->next_btn);
  if (!setup->every_active_slot_has_skill()) click(setup->action_bar()->randomise_chips_btn);
  click(setup->action_bar()->start_btn);
  ASSERT_TRUE(chaos()->is_running());
  EXPECT_TRUE(ChaosAccess::combat_hud(*chaos())->is_visible_in_tree());
  const double speed = tree.time_scale;
  EXPECT_GT(speed, 0.0);

  key(eng::KEY_ESCAPE);
  ASSERT_TRUE(pause()->is_visible_in_tree());
  EXPECT_EQ(tree.time_scale, 0.0);
  input.back();
  frames(2);
  EXPECT_FALSE(pause()->is_visible_in_tree());
  EXPECT_EQ(tree.time_scale, speed);

  input.back();
  frames(2);
  ASSERT_TRUE(pause()->is_visible_in_tree());
  click(pause()->button("Quit"));
  click(pause()->button("Confirm"));
  EXPECT_FALSE(chaos()->visible);
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_TRUE(main_menu()->is_at_root());
  EXPECT_TRUE(MainTestAccess::arena(main)->visible);
  EXPECT_EQ(tree.time_scale, 1.0);
  seconds(1.0);
  SaveSystem::reset_for_tests();
  MetaProgressRef meta = SaveSystem::load_meta();
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->chaos_run_count, 0);
  EXPECT_EQ(meta->best_chaos_seconds, 0.0);

  // A second visit: the hint is not shown again, the set-up starts empty.
  enter_chaos();
  EXPECT_FALSE(nudges.is_showing());
  EXPECT_TRUE(setup->is_visible_in_tree());
  EXPECT_TRUE(setup->card(0)->def_id.empty());
}

}  // namespace
