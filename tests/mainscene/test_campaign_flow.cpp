// The whole campaign through the screens: thirty waves, every shop, evolution pick, boss intro,
// chapter-end unlock and story answered by a scripted player, to the victory result. The squad
// is made overwhelming at each wave start: the flow of screens is under test, not the balance.
#include "main_fixture.h"

using namespace main_test;

TEST_F(MainFixture, TheWholeCampaignPlaysThroughItsScreensToTheVictoryResult) {
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  read_stories = true;
  start();
  std::vector<int> waves_fought;
  gm()->wave_started.connect([this, &waves_fought](int wave, int) {
    if (gm()->phase() != Phase::BATTLE) return;
    waves_fought.push_back(wave);
    make_squad_overwhelming();
  });
  int shops = 0;
  chip_shop()->visibility_changed.connect([&] { shops += chip_shop()->is_visible(); });
  int boss_intros = 0;
  int evo_picks = 0;
  int unlock_screens = 0;
  std::vector<std::string> stories_seen;
  boss_intro()->visibility_changed.connect([&] { boss_intros += boss_intro()->is_visible(); });
  evo_pick()->visibility_changed.connect([&] { evo_picks += evo_pick()->is_visible(); });
  unlock_pick()->visibility_changed.connect([&] { unlock_screens += unlock_pick()->is_visible(); });

  press_menu("CampaignCard");
  press_menu("NewBtn");
  int guard = 0;
  while (!result_panel()->is_visible() && guard++ < 40000) {
    if (StoryScreen* s = story(); s && (stories_seen.empty() || stories_seen.back() != s->title_label()->get_text()))
      stories_seen.push_back(s->title_label()->get_text());
    if (answer_overlay()) continue;
    if (gm()->phase() == Phase::BATTLE) {
      // A squad member already felled the wave's enemies or a timer runs: let the battle go on.
      tree.process_frame(1.0 / 20.0);
    } else {
      frames(1);
    }
  }
  ASSERT_TRUE(result_panel()->is_visible()) << "stopped at wave " << gm()->current_wave();
  EXPECT_EQ(gm()->current_wave(), 30);
  std::vector<int> all_waves;
  for (int w = 1; w <= 30; ++w) all_waves.push_back(w);
  EXPECT_EQ(waves_fought, all_waves);
  EXPECT_EQ(shops, 29);
  EXPECT_EQ(result_panel()->title_label()->get_text(), "CAMPAIGN VICTORY");
  EXPECT_EQ(SaveSystem::ensure_meta()->campaign_clears, 1);
  EXPECT_EQ(boss_intros, 5);
  EXPECT_EQ(evo_picks, 1);  // the branch is picked once; later tiers follow it
  EXPECT_GE(unlock_screens, 3);
  // The prologue and chapter intro, four chapter transitions of two pages, the final outro.
  EXPECT_EQ(stories_seen.size(), 2u + 8u + 1u) << testing::PrintToString(stories_seen);
  EXPECT_EQ(tree.time_scale, 0.0);
}
