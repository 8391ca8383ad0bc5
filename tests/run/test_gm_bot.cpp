// Whole runs played headless by the simple bot, on fixed seeds, through the controller's
// public operations only: a first campaign (tutorial waves included) and an infinite run.
#include "data/campaign_waves.h"
#include "run/combat_telemetry.h"
#include "run/run_bot.h"
#include "test_gm_fixture.h"

namespace {

class GmBot : public GmTest {
 protected:
  void SetUp() override {
    GmTest::SetUp();
    gm->seed_rng(777);
    gm->set_run_seed(31337);
    tree.time_scale = 8.0;
  }
  // Plays until the run ends; the number of frames it took.
  int play(RunBot* bot, int max_frames) {
    int frames = 0;
    while (!bot->finished() && frames < max_frames) {
      frame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(GmBot, FirstCampaignFromTheTutorialToTheEnd) {
  RunBot::Options opt;
  opt.roster = {"medieval_knight", "modern_marksman", "undead_wizard", "prehistoric_barbarian",
                "prehistoric_shaman"};
  auto* bot = tree.get_root()->add_new<RunBot>(gm, opt);
  std::vector<int> waves;
  bool heroes_full_after_tutorial_shops = true;
  gm->wave_started.connect([&](int w, int total) {
    EXPECT_EQ(total, 30);
    waves.push_back(w);
    if (w > -4 && w <= 0)
      for (Unit* u : gm->live_squad())
        if (u->hp < u->max_hp) heroes_full_after_tutorial_shops = false;
  });
  int entrances = 0;
  gm->unmaker_entrance_ready.connect([&](eng::Vec2) { ++entrances; });

  auto cfg = RunConfig::campaign();
  cfg->player_hp_mult = 6.0;  // a sturdy squad, so the run goes the distance
  cfg->player_dmg_mult = 4.0;
  gm->start_run(cfg, squad({"medieval_knight"}, {Behavior::CLOSEST_ENEMY}));
  ASSERT_EQ(gm->current_wave(), -4);
  play(bot, 300000);
  ASSERT_TRUE(bot->finished());
  EXPECT_EQ(gm->phase(), Phase::RESULT);

  // The five tutorial waves came first, the squad grew to five and the tutorial completed.
  ASSERT_GE(waves.size(), 6u);
  EXPECT_EQ(std::vector<int>(waves.begin(), waves.begin() + 6), (std::vector<int>{-4, -3, -2, -1, 0, 1}));
  EXPECT_EQ(bot->stats().tutorial_setups, 4);
  EXPECT_EQ(gm->player_loadout().size(), 5u);
  EXPECT_TRUE(heroes_full_after_tutorial_shops);
  EXPECT_TRUE(meta()->tutorial_complete);

  if (bot->victory()) {
    EXPECT_EQ(gm->current_wave(), 30);
    EXPECT_EQ(waves.back(), 30);
    EXPECT_EQ(entrances, 1);
    EXPECT_EQ(bot->stats().entrances, 1);
    EXPECT_EQ(bot->stats().evolution_picks, 1);
    EXPECT_EQ(gm->evo_branch(), "tank");
    EXPECT_EQ(gm->current_evo_tier(), "evo4_a");
    EXPECT_FALSE(SaveSystem::has_run("campaign", 0));
    EXPECT_GT(meta()->best_campaign_seconds, 0.0);
    EXPECT_TRUE(gm->last_new_best_time());
    EXPECT_NEAR(gm->last_run_seconds(), meta()->best_campaign_seconds, 1e-9);
    EXPECT_EQ(gm->run_stats()->waves_aggregated(), 35);  // every cleared wave, the last included
    EXPECT_TRUE(meta()->has_completed_branch("tank"));
  } else {
    // A defeat keeps the slot for a retry of the failed wave.
    SaveDataRef rec = SaveSystem::load_run("campaign", 0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->last_failed_wave, gm->current_wave());
    EXPECT_EQ(rec->current_wave, gm->current_wave() - 1);
  }
}

TEST_F(GmBot, InfiniteRunToItsEnd) {
  RunBot::Options opt;
  opt.roster = {"medieval_knight", "modern_marksman", "undead_wizard", "prehistoric_shaman"};
  opt.stop_after_wave = 40;
  auto* bot = tree.get_root()->add_new<RunBot>(gm, opt);
  int evolution_signals = 0;
  gm->evolution_pick_required.connect([&](const std::vector<std::string>&) { ++evolution_signals; });
  gm->evolution_applied.connect([&](const std::string&, const std::string&) { ++evolution_signals; });
  std::vector<std::string> themes;
  gm->theme_changed.connect([&](const std::string& t) { themes.push_back(t); });

  auto cfg = RunConfig::infinite_run("prehistoric", "mixed", 0, true, false);
  gm->start_run(cfg, squad({"prehistoric_barbarian"}, {Behavior::CLOSEST_ENEMY}));
  play(bot, 400000);
  ASSERT_TRUE(bot->finished());
  EXPECT_FALSE(bot->victory());  // an endless run only ends in defeat
  EXPECT_EQ(gm->phase(), Phase::RESULT);
  EXPECT_EQ(evolution_signals, 0);
  EXPECT_GE(bot->stats().shops, 1);
  EXPECT_FALSE(SaveSystem::has_run("infinite", 0));

  auto m = meta();
  const int cleared = std::max(0, gm->current_wave() - 1);
  EXPECT_EQ(m->run_count, 1);
  EXPECT_EQ(m->highest_wave_reached, cleared);
  EXPECT_EQ(m->best_ir_wave_per_tier[0], cleared);
  EXPECT_GE(m->essence, 5);
  EXPECT_EQ(m->total_essence_earned, gm->essence_banked_this_run());
  EXPECT_EQ(gm->essence_lifetime_credited_this_run(), gm->essence_banked_this_run());
  if (cleared >= 4) {
    EXPECT_GE(themes.size(), 2u);  // mixed arenas rotate from wave 4 on
  }
}

}  // namespace
