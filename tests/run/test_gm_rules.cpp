// Tutorial rules, the UI scale and hint service the run engine leans on, the tutorial's squad
// growth, and the per-unit wiring of heroes that come and go.
#include <fstream>
#include <sstream>

#include "data/meta_progress.h"
#include "devsupport/game_manager_test_access.h"
#include "engine/core/ini.h"
#include "run/combat_telemetry.h"
#include "run/tutorial_config.h"
#include "test_gm_fixture.h"

namespace {

// ---- TutorialConfig ----

struct TutorialRow {
  // Tutorial waves run from -4 to 0; the campaign proper begins at 1.
  int wave;
  int slots;
  int cap;
  bool skip_shop;
  bool skip_stats;
};

TEST(GmTutorialConfig, TableWhileTheTutorialRuns) {
  // The record stays incomplete for the whole table, so the row for wave 1 shows that the wave
  // number alone ends the rules: full squad, full cap, nothing skipped.
  MetaProgress m;  // tutorial not complete
  auto cfg = RunConfig::campaign();
  const std::vector<TutorialRow> rows = {
      {-4, 1, 1, true, true}, {-3, 2, 1, true, true}, {-2, 3, 1, true, true},
      {-1, 4, 2, true, true}, {0, 5, 2, false, false}, {1, 5, 3, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.wave);
    EXPECT_EQ(TutorialConfig::is_active(r.wave, &m, cfg.get()), r.wave <= 0);
    EXPECT_EQ(TutorialConfig::squad_slots(r.wave, &m, cfg.get()), r.slots);
    EXPECT_EQ(TutorialConfig::rune_cap(r.wave, &m, cfg.get()), r.cap);
    EXPECT_EQ(TutorialConfig::skip_shop(r.wave, &m, cfg.get()), r.skip_shop);
    EXPECT_EQ(TutorialConfig::skip_stats(r.wave, &m, cfg.get()), r.skip_stats);
    // Wave 0 is still a tutorial wave, but the shop and the stats are already shown after it.
    EXPECT_EQ(TutorialConfig::is_graduation_wave(r.wave, &m, cfg.get()), r.wave == 0);
  }
}

TEST(GmTutorialConfig, InactiveOutsideTheCampaignOrOnceComplete) {
  MetaProgress done;
  done.tutorial_complete = true;
  MetaProgress fresh;
  auto ir = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
  // Without arguments the run has a progressive squad, unlike the one above, whose last argument
  // turns that off.
  auto progressive = RunConfig::infinite_run();
  for (int w = -4; w <= 0; ++w) {
    // Two separate ways to be inactive: a completed record in a campaign, and a fresh record in an
    // infinite run.
    EXPECT_FALSE(TutorialConfig::is_active(w, &done, RunConfig::campaign().get()));
    EXPECT_FALSE(TutorialConfig::is_active(w, &fresh, ir.get()));
    EXPECT_EQ(TutorialConfig::squad_slots(w, &done, nullptr), 5);
    EXPECT_EQ(TutorialConfig::rune_cap(w, &done, nullptr), 3);
    EXPECT_FALSE(TutorialConfig::skip_shop(w, &done, nullptr));
    // A missing record and a missing config count as a campaign whose tutorial is still to be
    // played, so the wave number decides.
    EXPECT_TRUE(TutorialConfig::is_active(w, nullptr, nullptr));
  }
  for (int w : {-4, 0, 1, 25}) {
    // A progressive run has one slot at each of these waves but the full cap of 3, and the
    // incomplete record does not bring the tutorial's table in.
    EXPECT_EQ(TutorialConfig::squad_slots(w, &fresh, progressive.get()), 1);
    EXPECT_EQ(TutorialConfig::rune_cap(w, &fresh, progressive.get()), 3);
  }
  EXPECT_FALSE(TutorialConfig::is_active(1, nullptr, nullptr));
}

// ---- UIStyle ----

TEST(GmUiStyle, TheScaleOfTheStyleThatIsUpDecidesThePhoneLayout) {
  EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.0) << "the desktop style while none is up";
  EXPECT_FALSE(UIStyle::is_mobile());
  // Asks about a platform by name and leaves the scale in force alone, as the next block starts
  // from the desktop one.
  EXPECT_DOUBLE_EQ(UIStyle::detect_scale("Android"), 1.4);
  EXPECT_DOUBLE_EQ(UIStyle::detect_scale("iOS"), 1.4);
  EXPECT_DOUBLE_EQ(UIStyle::detect_scale("Linux"), 1.0);
  {
    // A scope puts its scale in force while it lives and restores the previous one when destroyed,
    // so the braces here set the order of the checks.
    UIStyle::Scope phone(1.4);
    EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.4);
    EXPECT_TRUE(UIStyle::is_mobile());
    {
      UIStyle::Scope desktop(1.0);  // an inner style holds while it lives
      EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.0);
      EXPECT_FALSE(UIStyle::is_mobile());
    }
    EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.4) << "the outer one is back";
  }
  EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.0);
}

// ---- NudgeManager ----

class GmNudges : public ::testing::Test {
 protected:
  // The hint manager is a singleton: without a reset at both ends, hints marked in one test would
  // count as seen in the next.
  void SetUp() override {
    eng::fs::set_user_dir(tmp_.path());
    NudgeManager::instance().reset_for_tests();
  }
  void TearDown() override { NudgeManager::instance().reset_for_tests(); }
  // The raw text of the settings file, read without the manager or the config parser. A file that
  // cannot be opened gives an empty string.
  std::string read_settings() {
    std::ifstream f(NudgeManager::settings_path());
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  TempDir tmp_;
};

TEST_F(GmNudges, KeepsSeenHintsBesideTheAudioSection) {
  {
    // Written before the manager loads, so the file already holds a foreign section and one seen
    // hint, and both must survive the manager's own write.
    eng::ConfigFile cfg;
    cfg.set_real("audio", "master_db", -3.0);
    cfg.set_bool("nudges", "battle_zoom", true);
    ASSERT_TRUE(cfg.save(NudgeManager::settings_path()));
  }
  NudgeManager& n = NudgeManager::instance();
  n.load();
  EXPECT_TRUE(n.has_seen("battle_zoom"));
  EXPECT_FALSE(n.has_seen("shop_intro"));
  // Saves at once; no separate save call follows before the file is read back.
  n.mark_seen("shop_intro");
  eng::ConfigFile back;
  ASSERT_TRUE(back.load(NudgeManager::settings_path()));
  // The fallback of 0.0 differs from the stored -3.0, so a lost section cannot pass unnoticed.
  EXPECT_DOUBLE_EQ(back.get_real("audio", "master_db", 0.0), -3.0);
  EXPECT_TRUE(back.get_bool("nudges", "battle_zoom", false));
  EXPECT_TRUE(back.get_bool("nudges", "shop_intro", false));

  // A key already seen writes nothing: a change made meanwhile by another writer stays.
  back.set_real("audio", "music_db", -9.0);
  ASSERT_TRUE(back.save(NudgeManager::settings_path()));
  n.mark_seen("shop_intro");
  eng::ConfigFile again;
  ASSERT_TRUE(again.load(NudgeManager::settings_path()));
  // Saving from settings loaded earlier would drop music_db, and this read would return the
  // fallback 0.0.
  EXPECT_DOUBLE_EQ(again.get_real("audio", "music_db", 0.0), -9.0);
}

TEST_F(GmNudges, MissingFileCountsAsEmpty) {
  NudgeManager& n = NudgeManager::instance();
  n.load();
  EXPECT_TRUE(n.seen().empty());
  // The first mark has to create the file, since load() found none.
  n.mark_seen("first_hint");
  EXPECT_NE(read_settings().find("first_hint"), std::string::npos);
}

// ---- Tutorial waves in the run controller ----

class GmTutorial : public GmTest {};

TEST_F(GmTutorial, FirstCampaignRunStartsAtTheFirstTutorialWave) {
  gm->start_run(RunConfig::campaign(), squad({"medieval_knight"}));
  EXPECT_EQ(gm->current_wave(), -4);
  // Changes the saved record between two runs of the same controller; start_run reads it anew and
  // goes from wave -4 to wave 1.
  complete_tutorial();
  gm->start_run(RunConfig::campaign(), squad({"medieval_knight"}));
  EXPECT_EQ(gm->current_wave(), 1);
  auto jump = RunConfig::campaign();
  // An explicit start wave wins over the tutorial, which is why the record is set back to
  // incomplete before this run.
  jump->start_wave = 4;
  auto m = meta();
  m->tutorial_complete = false;
  SaveSystem::save_meta(m);
  gm->start_run(jump, squad({"medieval_knight"}));
  EXPECT_EQ(gm->current_wave(), 4);
}

TEST_F(GmTutorial, ExpandingTheSquadSpawnsNewSlotsAndResyncsChips) {
  gm->start_run(RunConfig::campaign(), squad({"medieval_knight"}, {Behavior::LOWEST_HP_ENEMY}));
  // Clearing wave -4 leaves the controller in the SHOP phase although the tutorial table skips the
  // shop there. The test then moves it to TUTORIAL_SETUP by hand.
  ASSERT_TRUE(reach_shop());
  gm->set_phase(Phase::TUTORIAL_SETUP);
  // The knight keeps its slot but gets a different chip, so the check below can tell a resync from
  // a chip left as it was.
  Loadout grown = squad({"medieval_knight", "modern_marksman"}, {Behavior::HIGHEST_HP_ENEMY});
  gm->tutorial_expand_squad(grown);
  auto heroes = gm->live_squad();
  ASSERT_EQ(heroes.size(), 2u);
  // Still one chip: the new set replaces the old one and is not added to it.
  ASSERT_EQ(heroes[0]->get_player_chips().size(), 1u);
  EXPECT_EQ(heroes[0]->get_player_chips()[0]->behavior, Behavior::HIGHEST_HP_ENEMY);
  const eng::Vec2 c = arena->get_player_spawn_center();
  // The new slot stands 55 units along y from the spawn centre, and its hero enters at full
  // health.
  EXPECT_EQ(heroes[1]->position, c + eng::Vec2(0.0, 55.0));
  EXPECT_EQ(heroes[1]->hp, heroes[1]->max_hp);
  // Also leaves the tutorial setup: it moves on from wave -4 to -3, starts the battle and has the
  // run saved.
  gm->resume_after_shop();
  EXPECT_EQ(gm->phase(), Phase::BATTLE);
  EXPECT_EQ(gm->current_wave(), -3);
  EXPECT_TRUE(SaveSystem::has_run("campaign", 0));
}

// ---- Per-unit wiring ----

TEST_F(GmTutorial, HeroesThatReplaceFreedOnesAreWiredAgain) {
  // The fixture then strips damage, speed and chips from all units after each frame, so the fight
  // cannot end while heroes are being swapped.
  keep_pacified = true;
  auto cfg = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
  cfg->start_wave = 2;
  gm->start_run(cfg, squad({"medieval_knight"}));
  wait_for_full_wave();
  for (Unit* e : enemies()) {
    e->attack_damage = 0.0;
    // Enough health to outlast the six attacks below; a dead enemy could leave enemies().at(0)
    // with nothing to return.
    e->max_hp = e->hp = 1e9;
  }
  // The kinds alternate so that each recruit differs from the hero it replaces, and a slot row
  // left over from the previous one shows up as a wrong def_id.
  const char* kinds[] = {"modern_marksman", "undead_wizard"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(gm->apply_recruit(0, kinds[i % 2]).empty());
    frame();  // the replaced hero is freed; its memory may well hold the next one
    Unit* hero = gm->live_squad().at(0);
    // Wiring remembered by address alone would take a new hero at a reused address for one already
    // wired, and its signals would go unheard.
    ASSERT_TRUE(gm->telemetry()->is_wired(hero));
    auto row = gm->telemetry()->slot_stats(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->def_id, kinds[i % 2]);
    const double before = row->dmg_dealt;
    // Has to come after frame(), which has just set the damage to zero.
    hero->attack_damage = 7.0;
    hero->_perform_attack(enemies().at(0));
    // No frame runs between the attack and this check, so the damage must be credited during the
    // attack itself.
    EXPECT_GT(gm->telemetry()->slot_stats(0)->dmg_dealt, before);
  }
  // The last recruit's death still reaches the controller: a fallen veteran, paid for.
  Unit* hero = gm->live_squad().at(0);
  // Only the difference is checked, so the gold held before does not matter.
  const int gold_before = gm->gold();
  hero->take_damage(hero->max_hp * 10.0, nullptr, true);
  // The slot is marked and the gold paid inside take_damage, before another frame runs.
  EXPECT_TRUE(GameManagerTestAccess::is_slot_permadead(*gm, 0));
  EXPECT_EQ(gm->gold() - gold_before, 13);
}

}  // namespace
