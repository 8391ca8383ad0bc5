// The final-boss scenario over the real main scene: its run starts at wave 29, not 30, and the
// final boss wave follows after exactly one shop, played in the developer folder.
#include "devscenes/ondrith_boss_test.h"
#include "devsupport/game_manager_test_access.h"
#include "main_fixture.h"

namespace main_test {
namespace {

class BossScenario : public MainFixture {
 protected:
  OndrithBossTest* scene = nullptr;
  void start_scene() {
    scene = tree.get_root()->add_child(std::make_unique<OndrithBossTest>());
    main = scene->main_scene();
    frames(3);
  }
};

TEST_F(BossScenario, Wave29IsPlayedFirstAndTheFinalWaveFollowsAfterOneShop) {
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  const std::string player_meta = file_bytes(SaveSystem::_meta_path());
  start_scene();
  ASSERT_TRUE(main);
  EXPECT_EQ(eng::fs::user_dir(), user.path() + "/" + Main::DEV_SESSION_DIR);
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  EXPECT_EQ(gm()->current_wave(), 29);
  EXPECT_EQ(GameManagerTestAccess::active_slot_index(*gm()), 0);
  EXPECT_FALSE(main_menu()->is_visible());
  std::vector<size_t> chips;
  for (const LoadoutEntry& e : gm()->player_loadout()) chips.push_back(e.chips.size());
  EXPECT_EQ(chips, (std::vector<size_t>{3, 2, 3, 2, 2}));

  int shops = 0;
  gm()->shop_opened.connect([&](int, const std::vector<ChipRef>&) { ++shops; });
  make_squad_overwhelming();
  const bool reached = run_until([&] {
    if (gm()->current_wave() == 30 && gm()->phase() == Phase::BATTLE) return true;
    if (gm()->phase() == Phase::BATTLE) clear_the_wave();
    answer_overlay();
    return false;
  });
  ASSERT_TRUE(reached) << "wave " << gm()->current_wave();
  EXPECT_EQ(shops, 1);
  EXPECT_EQ(gm()->active_theme_id(), "ondrith");
  auto on_field = [&](const std::string& prefix) {
    for (const auto& h : MainTestAccess::arena(main)->enemy_units)
      if (Unit* u = h.get(); u && u->def_id.rfind(prefix, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(run_until([&] {
    answer_overlay();
    return on_field("ondrith_unmaker") && on_field("ondrith_anchor_");
  }, 60.0)) << "the final boss and its rift anchors";
  // The shop wrote the run into slot 0 of the developer folder only.
  EXPECT_TRUE(SaveSystem::has_run("campaign", 0));
  EXPECT_FALSE(std::filesystem::exists(user.path() + "/run_save_campaign_0.json"));
  EXPECT_EQ(file_bytes(user.path() + "/meta.json"), player_meta);
}

}  // namespace
}  // namespace main_test
