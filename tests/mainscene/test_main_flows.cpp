// The game as a player meets it, through clicks and keys: start-up, a new campaign through its
// story and set-up into battle, the shop and the next wave; the tutorial's re-set-ups; continuing
// a saved run; pause and quitting to the menu; the end of a run and its retries; the developer
// quick starts.
#include <cmath>

#include "app/dev_quick_start_squads.h"
#include "audio/audio_director.h"
#include "chaos/chaos_director.h"
#include "devsupport/chaos_director_test_access.h"
#include "engine/core/camera.h"
#include "data/run_config.h"
#include "data/unit_catalog.h"
#include "engine/core/input.h"
#include "engine/ui/label.h"
#include "run/camera_rig.h"
#include "engine/render/viewport.h"
#include "main_fixture.h"

using namespace main_test;

namespace {

// The clock factor behind the HUD's chosen speed, which tree.time_scale must equal while a battle
// runs. The index is not the factor: index 2 stands for 3.0 in the tests below.
double hud_factor(const CombatHUD* hud) { return CombatHUD::_speeds[hud->speed_idx()]; }

// The helpers form a chain, each leaving the game where the next one expects it:
// new_campaign_to_battle, win_wave_to_shop, through_to_chip_shop, then quit_to_menu_from_shop or
// the Ready button. A failed ASSERT inside a helper ends that helper only, not the test that
// called it.
class Flows : public MainFixture {
 protected:
  // From the menu into the first battle of a campaign (tutorial done unless told otherwise).
  void new_campaign_to_battle(bool tutorial_done = true) {
    // Written before start() so the game finds it. Without it the campaign opens on the tutorial
    // waves, with one squad slot in place of five.
    if (tutorial_done) edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
    start();
    press_menu("CampaignCard");
    press_menu("NewBtn");
    ASSERT_TRUE(story());
    skip_story();
    ASSERT_FALSE(story());
    setup_random_and_start();
    ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  }
  // Dismisses the one-time zoom hint of the first battle a player sees.
  void dismiss_hint() { end_guides(); }
  // The hint goes first because it holds the clock at 0, and a stopped battle would never be won.
  // Only for waves that lead to a shop: a tutorial wave ends in TUTORIAL_SETUP and would fail the
  // last check.
  void win_wave_to_shop() {
    dismiss_hint();
    make_squad_overwhelming();
    ASSERT_TRUE(run_until([this] { return gm()->phase() != Phase::BATTLE; }));
    ASSERT_EQ(gm()->phase(), Phase::SHOP);
  }
  // From the shop sequence's first screen to the chip shop.
  void through_to_chip_shop() {
    // The number of screens before the shop varies, so each turn answers the one that is up or
    // lets a frame pass. The bound turns a stuck sequence into a failure at the ASSERT instead of
    // an endless loop.
    for (int i = 0; i < 10 && !chip_shop()->is_visible(); ++i) {
      if (wave_stats_panel()->is_visible()) {
        click(wave_stats_panel()->continue_button());
      } else if (unlock_toast()->is_visible()) {
        click(unlock_toast()->continue_button());
      } else {
        frames(1);
      }
    }
    ASSERT_TRUE(chip_shop()->is_visible());
    end_guides();
  }
  // Needs the chip shop open. Its menu button opens the pause panel, where Quit has to be
  // confirmed before the run is left.
  void quit_to_menu_from_shop() {
    click(chip_shop()->button("MainMenuBtn"));
    ASSERT_TRUE(pause_panel()->is_visible());
    click(pause_panel()->button("Quit"));
    click(pause_panel()->button("Confirm"));
  }
  void wait_for_result() {
    // Guides are ended on every turn, since one may come up between the screens that lead to the
    // result.
    for (int i = 0; i < 30 && !result_panel()->is_visible(); ++i) {
      end_guides();
      if (wave_stats_panel()->is_visible()) click(wave_stats_panel()->continue_button());
      if (unlock_toast()->is_visible()) click(unlock_toast()->continue_button());
      frames(1);
    }
    ASSERT_TRUE(result_panel()->is_visible());
    end_guides();
    seconds(3.0);  // its rows and buttons fade in on the wall clock
  }
  // Names the screens of a run that are up, so that a failure can print them. The main menu and
  // chaos mode are left out, which is why an empty list is what the menu should show.
  std::vector<std::string> visible_run_screens() const {
    std::vector<std::string> out;
    const std::vector<std::pair<const char*, eng::Control*>> screens = {
        {"setup", setup_ui()},         {"hud", combat_hud()},
        {"result", result_panel()},    {"stats", wave_stats_panel()},
        {"unlock_toast", unlock_toast()}, {"shop", chip_shop()},
        {"evo_pick", evo_pick()},      {"unlock_pick", unlock_pick()},
        {"evo_toast", evo_applied_toast()}, {"boss", boss_intro()},
        {"pause", pause_panel()},      {"talents", talent_panel()},
        {"ir_setup", ir_setup_panel()}, {"demo_end", demo_end_screen()}};
    for (const auto& [name, c] : screens)
      if (c->is_visible()) out.push_back(name);
    // A story has no lasting panel to ask: story() is null unless one is being told.
    if (story()) out.push_back("story");
    return out;
  }
};

}  // namespace

TEST_F(Flows, StartUpOpensOnTheMenuWithTheScreensInDrawingOrderAndNoRun) {
  start();
  EXPECT_TRUE(logged("[Main] OS=Linux  ui_scale=1.00"));
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_TRUE(visible_run_screens().empty());
  // Children are drawn in their order, later ones on top, so this list decides what covers what;
  // the pause panel, for one, comes after the chip shop it opens over. The whole list is compared,
  // so a new screen needs its place here too.
  const std::vector<eng::Node*> drawn = MainTestAccess::ui(main)->get_children();
  const std::vector<eng::Node*> order = {main_menu(),    setup_ui(),      combat_hud(),
                                         result_panel(), wave_stats_panel(), unlock_toast(),
                                         chip_shop(),    evo_pick(),      unlock_pick(),
                                         evo_applied_toast(), boss_intro(), pause_panel(),
                                         talent_panel(), ir_setup_panel(), demo_end_screen()};
  EXPECT_EQ(drawn, order);
  // Chaos mode hangs on the main scene itself and not among the UI screens, so it is missing from
  // the list above.
  EXPECT_EQ(chaos_mode()->get_parent(), main);
  EXPECT_FALSE(chaos_mode()->visible);
  EXPECT_FALSE(chaos_mode()->is_running());
  EXPECT_EQ(gm()->phase(), Phase::SETUP);
  EXPECT_TRUE(MainTestAccess::arena(main)->player_units.empty());
  EXPECT_TRUE(AudioDirector::instance()->is_menu_music_wanted());
  EXPECT_FALSE(main_menu()->notice_label()->is_visible());
}

// Both fights the main scene hosts, a run's and chaos mode's, grant what their units earn into
// the player's meta file as it happens.
TEST_F(Flows, TheRunAndTheChaosArenasBothGrantCombatAchievementsIntoTheMetaFile) {
  start();
  AchievementSink* run_sink = MainTestAccess::arena(main)->achievement_sink();
  AchievementSink* chaos_sink = chaos_mode()->arena()->achievement_sink();
  ASSERT_NE(run_sink, nullptr);
  ASSERT_NE(chaos_sink, nullptr);
  EXPECT_EQ(run_sink, gm()->achievement_sink());
  // Looks in the file and not in memory, which shows that a report is saved at once. The quotes
  // around the id keep a longer id that contains it from matching.
  const auto stored = [](const std::string& id) {
    std::optional<std::string> text = eng::fs::read_file(SaveSystem::_meta_path());
    return text && text->find("\"" + id + "\"") != std::string::npos;
  };
  run_sink->report({"overkill"});
  EXPECT_TRUE(stored("overkill"));
  chaos_sink->report({"frozen_solid", "shield_wall"});
  EXPECT_TRUE(stored("frozen_solid"));
  EXPECT_TRUE(stored("shield_wall"));
}

// A meta file the game cannot read is moved aside at start and the player sees a fresh
// profile: the menu says why, once.
TEST_F(Flows, AMetaFileMovedAsideAtStartIsToldOnTheMenuOnce) {
  // Text that does not parse, in place before start(), so the game meets it while loading.
  ASSERT_TRUE(eng::fs::write_file_atomic(user.path() + "/meta.json", "{ not a record"));
  start();
  ASSERT_TRUE(std::filesystem::exists(user.path() + "/meta.json.corrupt"));
  eng::Label* notice = main_menu()->notice_label();
  EXPECT_TRUE(notice->is_visible_in_tree());
  EXPECT_EQ(notice->get_text(), MainMenuPanel::meta_set_aside_text("meta.json.corrupt"));
  // Being visible is not enough: the label must also have a width and must end above the bottom
  // edge of the viewport, where a player can read it.
  const eng::Rect2 shown = notice->get_global_rect();
  EXPECT_GT(shown.size.x, 0.0);
  EXPECT_LE(shown.position.y + shown.size.y, tree.get_viewport().get_size().y);
  // Leaving the root page uses the notice up. Coming back to that page must not show it again.
  press_menu("CampaignCard");
  EXPECT_FALSE(notice->is_visible_in_tree());
  main_menu()->reset_to_root();
  frames(2);
  EXPECT_FALSE(notice->is_visible_in_tree());
}

TEST_F(Flows, NewCampaignGoesThroughStorySetUpBattleAndShopToTheNextWave) {
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  start();
  press_menu("CampaignCard");
  press_menu("NewBtn");
  ASSERT_TRUE(story());
  EXPECT_FALSE(main_menu()->is_visible());
  EXPECT_FALSE(setup_ui()->is_visible());
  click(story()->continue_button());  // disabled until the entry is shown: nothing happens
  ASSERT_TRUE(story());
  skip_story();
  ASSERT_FALSE(story());
  ASSERT_TRUE(setup_ui()->is_visible());
  // With the tutorial done, all five slots are open from the first wave.
  EXPECT_EQ(setup_ui()->active_count(), 5);

  setup_random_and_start();
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  EXPECT_TRUE(combat_hud()->is_visible());
  EXPECT_EQ(gm()->current_wave(), 1);
  EXPECT_EQ(MainTestAccess::last_loadout(main).size(), 5u);
  // The first battle wave shows the zoom hint once, with the clock stopped.
  EXPECT_TRUE(NudgeManager::instance().is_showing());
  EXPECT_EQ(tree.time_scale, 0.0);
  dismiss_hint();
  EXPECT_EQ(tree.time_scale, hud_factor(combat_hud()));

  win_wave_to_shop();
  // The shop sequence stops the clock from its first screen to the Ready button. The next battle
  // then runs at the HUD's speed.
  EXPECT_EQ(tree.time_scale, 0.0);
  EXPECT_FALSE(combat_hud()->is_visible());
  through_to_chip_shop();
  EXPECT_EQ(tree.time_scale, 0.0);
  click(chip_shop()->button("ReadyBtn"));
  EXPECT_EQ(gm()->phase(), Phase::BATTLE);
  EXPECT_EQ(gm()->current_wave(), 2);
  EXPECT_EQ(tree.time_scale, hud_factor(combat_hud()));
  EXPECT_TRUE(combat_hud()->is_visible());
  EXPECT_FALSE(NudgeManager::instance().is_showing());  // once per player
}

TEST_F(Flows, TutorialWavesReopenTheSetUpWithOneMoreSlotAndTheOldSquad) {
  new_campaign_to_battle(/*tutorial_done=*/false);
  // Tutorial waves count up from -4, and each one won opens another slot: wave -4 has one, wave -3
  // has two.
  EXPECT_EQ(gm()->current_wave(), -4);
  EXPECT_EQ(setup_ui()->active_count(), 1);
  const std::string first = gm()->player_loadout()[0].def_id;
  dismiss_hint();
  make_squad_overwhelming();
  // Waits for the set-up to come back, since no shop follows a tutorial wave; that is why
  // win_wave_to_shop is not used here.
  ASSERT_TRUE(run_until([this] { return gm()->phase() == Phase::TUTORIAL_SETUP; }));
  EXPECT_TRUE(setup_ui()->is_visible());
  EXPECT_FALSE(combat_hud()->is_visible());
  EXPECT_EQ(tree.time_scale, 0.0);
  EXPECT_EQ(setup_ui()->active_count(), 2);
  EXPECT_EQ(setup_ui()->card(0)->def_id, first);

  // The random fill must add only the second unit. The loadout checked below still starts with the
  // unit chosen before the first wave.
  setup_random_and_start();
  EXPECT_EQ(gm()->phase(), Phase::BATTLE);
  EXPECT_EQ(gm()->current_wave(), -3);
  ASSERT_EQ(gm()->player_loadout().size(), 2u);
  EXPECT_EQ(gm()->player_loadout()[0].def_id, first);
  // The mark that the set-up was reopened in the middle of a run has to be gone once the battle
  // starts, or a later set-up would be taken for another return.
  EXPECT_FALSE(MainTestAccess::tutorial_reentry(main));
  EXPECT_GT(tree.time_scale, 0.0);
}

TEST_F(Flows, ContinueResumesTheSavedRunInItsShopAtTheSavedSpeed) {
  new_campaign_to_battle();
  // Chosen before the wave is won, so it is in place by the time the shop is reached. Index 2 runs
  // the clock at 3.0.
  combat_hud()->select_speed(2);
  win_wave_to_shop();
  through_to_chip_shop();
  quit_to_menu_from_shop();
  ASSERT_TRUE(main_menu()->is_visible());
  EXPECT_TRUE(main_menu()->is_at_root());
  // The menu runs at normal speed: neither the shop's stopped clock nor the run's faster one may
  // carry over.
  EXPECT_EQ(tree.time_scale, 1.0);

  press_menu("CampaignCard");
  press_menu("ContinueBtn");
  press_menu("Slot1");
  EXPECT_EQ(gm()->phase(), Phase::SHOP);
  EXPECT_FALSE(main_menu()->is_visible());
  through_to_chip_shop();
  EXPECT_EQ(tree.time_scale, 0.0);
  // The HUD has its saved speed back while the shop still holds the clock at 0. It takes effect
  // only with Ready, where time_scale becomes 3.0.
  EXPECT_EQ(combat_hud()->speed_idx(), 2);
  click(chip_shop()->button("ReadyBtn"));
  EXPECT_EQ(gm()->current_wave(), 2);
  EXPECT_EQ(tree.time_scale, 3.0);
}

TEST_F(Flows, AContinuedRunDoesNotTellTheChapterEndingAgain) {
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  start();
  RunConfigRef config = RunConfig::campaign();
  config->start_wave = 6;  // the first chapter's last wave
  // A quick run is saved under Main::QUICKSTART_SLOT, so the save is loaded from there further
  // down.
  MainTestAccess::start_quick_run(main, config, MainTestAccess::first_eligible_squad());
  ASSERT_EQ(gm()->current_wave(), 6);
  std::vector<std::string> stories;
  // Called on each turn of the loops below, while one story stays up for many frames. A title is
  // added only when it differs from the last one, so a story counts once.
  auto note_story = [&] {
    if (StoryScreen* s = story(); s && (stories.empty() || stories.back() != s->title_label()->get_text()))
      stories.push_back(s->title_label()->get_text());
  };
  make_squad_overwhelming();
  // The condition also plays the game. It notes the story before answer_overlay() can close it,
  // and clears the wave as long as the battle goes on.
  ASSERT_TRUE(run_until([&] {
    note_story();
    if (chip_shop()->is_visible()) return true;
    if (gm()->phase() == Phase::BATTLE) clear_the_wave();
    answer_overlay();
    return false;
  }));
  ASSERT_FALSE(stories.empty()) << "the chapter's ending was told";
  end_guides();
  quit_to_menu_from_shop();
  ASSERT_TRUE(main_menu()->is_visible());

  SaveDataRef save = SaveSystem::load_run("campaign", Main::QUICKSTART_SLOT);
  ASSERT_TRUE(save);
  // The save has to carry which endings were told. Without that record the continued run could not
  // know and would tell this one again.
  EXPECT_FALSE(save->shown_transition_narrations.empty());
  // Emptied so that only stories told after the continue count.
  stories.clear();
  MainTestAccess::request_continue(main, save, Main::QUICKSTART_SLOT);
  ASSERT_TRUE(run_until([&] {
    note_story();
    if (chip_shop()->is_visible()) return true;
    answer_overlay();
    return false;
  }, 60.0));
  EXPECT_TRUE(stories.empty()) << testing::PrintToString(stories);
}

TEST_F(Flows, AContinueWithoutASaveIsIgnoredWithAWarning) {
  start();
  // Two kinds of nothing to continue: no save at all, and a SaveData that was never filled. Each
  // gives one warning, so two are expected, and the menu stays as it was.
  MainTestAccess::request_continue(main, nullptr, 0);
  auto empty = std::make_shared<SaveData>();
  MainTestAccess::request_continue(main, empty, 1);
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_EQ(gm()->phase(), Phase::SETUP);
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Main: _on_continue_requested got empty/null save; ignoring"), 2);
}

TEST_F(Flows, PauseStopsTheClockAndGivesBackTheExactSpeedButNotUnderTheShop) {
  new_campaign_to_battle();
  dismiss_hint();
  // A speed other than the normal one, so that giving back 1.0 instead of the exact 3.0 would
  // show.
  combat_hud()->select_speed(2);
  ASSERT_EQ(tree.time_scale, 3.0);
  key(eng::KEY_ESCAPE);
  EXPECT_TRUE(pause_panel()->is_visible());
  EXPECT_EQ(tree.time_scale, 0.0);
  key(eng::KEY_ESCAPE);
  EXPECT_FALSE(pause_panel()->is_visible());
  EXPECT_EQ(tree.time_scale, 3.0);

  win_wave_to_shop();
  through_to_chip_shop();
  click(chip_shop()->button("MainMenuBtn"));
  ASSERT_TRUE(pause_panel()->is_visible());
  click(pause_panel()->button("Continue"));
  // Continue closes the pause but not the shop beneath it, which stops the clock for its own
  // reasons. Giving the battle speed back here would let time run behind the shop.
  EXPECT_EQ(tree.time_scale, 0.0);
  EXPECT_TRUE(chip_shop()->is_visible());
}

TEST_F(Flows, AHintClosedUnderThePauseLeavesTheBattleRunningAfterContinue) {
  new_campaign_to_battle();
  ASSERT_TRUE(NudgeManager::instance().is_showing());
  // Read from the HUD, because time_scale is 0 under the hint. A pause that simply put back the
  // value it found would leave the battle frozen after Continue.
  const double speed = hud_factor(combat_hud());
  key(eng::KEY_ESCAPE);
  ASSERT_TRUE(pause_panel()->is_visible());
  // Closed while the pause covers it. Ending one of the two stops must not start the clock as long
  // as the other remains.
  NudgeManager::instance().dismiss_active();
  frames(2);
  EXPECT_EQ(tree.time_scale, 0.0) << "the pause still shows";
  click(pause_panel()->button("Continue"));
  EXPECT_EQ(tree.time_scale, speed);
}

TEST_F(Flows, QuittingToTheMenuLeavesNothingOfTheRunBehind) {
  new_campaign_to_battle();
  win_wave_to_shop();
  // Mid-sequence: the statistics are up and a deferred step waits behind them.
  ASSERT_TRUE(wave_stats_panel()->is_visible());
  ASSERT_TRUE(MainTestAccess::sequence(main) && MainTestAccess::sequence(main)->at(ScreenSequence::Step::WAVE_STATS));
  // The chip shop is still to come in this sequence. If quitting did not drop the sequence, the
  // shop could open over the menu.
  ASSERT_EQ(MainTestAccess::sequence(main)->steps().back(), ScreenSequence::Step::CHIP_SHOP);
  // Started here so that there is transition music for the quit to end.
  AudioDirector::instance()->play_transition_music();
  key(eng::KEY_ESCAPE);  // not over the statistics
  EXPECT_FALSE(pause_panel()->is_visible());
  // Calls the quit directly, as the pause panel does not open over the statistics.
  MainTestAccess::pause_quit_to_menu(main);
  frames(2);
  EXPECT_TRUE(visible_run_screens().empty()) << testing::PrintToString(visible_run_screens());
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_FALSE(MainTestAccess::sequence(main));
  EXPECT_TRUE(MainTestAccess::pending_stories(main).empty());
  EXPECT_FALSE(AudioDirector::instance()->is_transition_active());
  EXPECT_FALSE(DevFlags::is_ir_session());
  EXPECT_EQ(gm()->phase(), Phase::SETUP);
  EXPECT_EQ(tree.time_scale, 1.0);
  // A hold left behind by the run would stop the clock for whatever is played next.
  EXPECT_EQ(eng::time_holds::count(tree), 0);
  EXPECT_TRUE(MainTestAccess::arena(main)->player_units.empty());
}

TEST_F(Flows, TheCancelKeyAndTheBackRequestNeverOpenAPauseUnderTheDemoEnd) {
  new_campaign_to_battle();
  win_wave_to_shop();
  through_to_chip_shop();
  // The shop is hidden so that the demo end is the only screen up. In this phase the cancel key
  // could otherwise rightly open the pause.
  chip_shop()->hide();
  MainTestAccess::show_demo_end_screen(main);
  ASSERT_TRUE(demo_end_screen()->is_visible());
  key(eng::KEY_ESCAPE);
  input.back();
  frames(2);
  EXPECT_FALSE(pause_panel()->is_visible());
  click(demo_end_screen()->menu_button());
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_FALSE(demo_end_screen()->is_visible());
}

TEST_F(Flows, TheBackRequestOnTheMenuGoesToTheRootThenQuits) {
  start();
  press_menu("RecordsCard");
  ASSERT_FALSE(main_menu()->is_at_root());
  // The platform's back request, not the Escape key. From a page it goes to the root, and from the
  // root it asks to quit, which Escape never does.
  input.back();
  frames(2);
  EXPECT_TRUE(main_menu()->is_at_root());
  EXPECT_FALSE(tree.quit_requested());
  input.back();
  frames(1);
  EXPECT_TRUE(tree.quit_requested());
}

TEST_F(Flows, ARunLostGoesToTheResultWhereRetryAndRetryLastWaveStartAgain) {
  new_campaign_to_battle();
  win_wave_to_shop();
  through_to_chip_shop();
  click(chip_shop()->button("ReadyBtn"));
  ASSERT_EQ(gm()->current_wave(), 2);
  const int saved_gold = static_cast<int>(SaveSystem::load_run("campaign", 0)->gold);

  gm()->abandon_run();
  frames(2);
  wait_for_result();
  EXPECT_EQ(tree.time_scale, 0.0);
  ASSERT_TRUE(result_panel()->retry_last_wave_button()->is_visible());
  // Retry begins the whole run again at wave 1, although it was lost at wave 2. It goes straight
  // into battle with the same squad, without the set-up.
  click(result_panel()->retry_button());
  EXPECT_FALSE(result_panel()->is_visible());
  EXPECT_EQ(gm()->phase(), Phase::BATTLE);
  EXPECT_EQ(gm()->current_wave(), 1);
  EXPECT_EQ(tree.time_scale, hud_factor(combat_hud()));

  // Lost again after the first shop: Retry Last Wave pays half the saved gold.
  win_wave_to_shop();
  through_to_chip_shop();
  click(chip_shop()->button("ReadyBtn"));
  gm()->abandon_run();
  frames(2);
  wait_for_result();
  // Loaded before the click, because the retry writes the slot anew.
  SaveDataRef lost = SaveSystem::load_run("campaign", 0);
  ASSERT_TRUE(lost);
  const int cost = GameManager::retry_cost_for_save(lost);
  // Whole gold, rounded down: a save with 101 gold costs 50.
  EXPECT_EQ(cost, static_cast<int>(lost->gold) / 2);
  click(result_panel()->retry_last_wave_button());
  EXPECT_EQ(gm()->phase(), Phase::SHOP);
  // With 101 gold saved and 50 paid, 51 remain, and the retry bonus comes on top.
  EXPECT_EQ(gm()->gold(), static_cast<int>(lost->gold) - cost + gm()->last_retry_bonus_gold());
  // The price is written to the slot as well, so quitting and continuing does not bring the gold
  // back.
  EXPECT_EQ(SaveSystem::load_run("campaign", 0)->gold, gm()->gold());
  (void)saved_gold;
}

TEST_F(Flows, AfterTheFourthRetryOfOneWaveTheResultOffersTheEarlyInfiniteRunUnlock) {
  new_campaign_to_battle();
  win_wave_to_shop();
  through_to_chip_shop();
  click(chip_shop()->button("ReadyBtn"));
  bool offered = false;
  // Six is only a limit in case the offer never comes; the loop ends at the first defeat that
  // shows it.
  for (int defeat = 1; defeat <= 6 && !offered; ++defeat) {
    gm()->abandon_run();
    frames(2);
    wait_for_result();
    offered = result_panel()->ir_prompt_button()->is_visible_in_tree();
    // Checked after each defeat and in both directions, so an offer that comes too early fails
    // just like one that comes too late.
    EXPECT_EQ(offered, gm()->retry_count() >= GameManager::IR_EARLY_UNLOCK_RETRY_THRESHOLD) << "defeat " << defeat;
    if (offered) break;
    // Retry Last Wave and not Retry, since the count is for one wave and Retry would go back to
    // wave 1. It leads to the shop, so Ready is needed to meet the wave again.
    click(result_panel()->retry_last_wave_button());
    through_to_chip_shop();
    click(chip_shop()->button("ReadyBtn"));
  }
  ASSERT_TRUE(offered);
  click(result_panel()->ir_prompt_button());
  click(result_panel()->ir_confirm_button());
  MetaProgressRef meta = SaveSystem::ensure_meta();
  EXPECT_TRUE(meta->ir_early_unlocked);
  EXPECT_TRUE(meta->has_steam_achievement("into_the_rift"));
  // Read from the disk, because the meta in memory would show the unlock even if it had not been
  // saved.
  std::optional<eng::Json> disk = eng::read_json_file(SaveSystem::_meta_path());
  ASSERT_TRUE(disk);
  EXPECT_TRUE(MetaProgress::from_json(*disk)->ir_early_unlocked);
  // A campaign already cleared or unlocked early is never offered it again.
  EXPECT_FALSE(MainTestAccess::offers_ir_early_unlock(main));
}

TEST_F(Flows, ZoomStepsTheCameraAndOnlyTheFirstFingerOrTheMousePansTheBattle) {
  new_campaign_to_battle();
  dismiss_hint();
  auto* zoom_in = dynamic_cast<eng::BaseButton*>(combat_hud()->find_child("ZoomIn", true));
  ASSERT_TRUE(zoom_in);
  const double before_zoom = MainTestAccess::camera(main)->zoom.x;
  // The battle may open at the closest zoom, and then there is no step to check.
  if (gm()->camera_rig()->can_zoom_in()) {
    click(zoom_in);
    EXPECT_GT(MainTestAccess::camera(main)->zoom.x + 1e-9, before_zoom);
  }
  // The drags below can only tell the fingers apart if the view has room to move.
  ASSERT_TRUE(gm()->camera_rig()->can_pan());
  // With the clock stopped the camera only moves when it is dragged.
  const int hold = eng::time_holds::hold(tree);
  frames(2);
  const eng::Vec2 still = MainTestAccess::camera(main)->get_global_position();
  input.touch_down({900, 600}, 0);
  input.touch_down({1200, 600}, 1);
  // Finger 1 went down second, so its drag of 100 pixels must leave the camera exactly where it
  // was. The same drag by finger 0 then moves it.
  tree.push_input(eng::InputEvent::touch_drag({1100, 600}, {-100, 0}, 1));
  frames(2);
  EXPECT_EQ(MainTestAccess::camera(main)->get_global_position(), still) << "a second finger does not pan";
  tree.push_input(eng::InputEvent::touch_drag({800, 600}, {-100, 0}, 0));
  frames(2);
  EXPECT_NE(MainTestAccess::camera(main)->get_global_position(), still);
  input.touch_up({800, 600}, 0);
  input.touch_up({1100, 600}, 1);
  // -1 means that no finger is panning.
  EXPECT_EQ(MainTestAccess::battle(main).pan_touch_index(), -1);

  // Leaving battle forgets a pan at once.
  input.press({700, 700});
  EXPECT_TRUE(MainTestAccess::battle(main).is_mouse_panning());
  // The hold was taken by the test, so the test gives it back, using the number that hold()
  // returned.
  eng::time_holds::release(tree, hold);
  MainTestAccess::pause_quit_to_menu(main);
  EXPECT_FALSE(MainTestAccess::battle(main).is_mouse_panning());
}

// The squad comes from the developer support, which the program hands in; without it the quick
// start changes nothing.
TEST_F(Flows, AWave30QuickStartWithoutItsTestSquadSaysSoAndPlaysNothing) {
  start();
  // Emptied after start(), so that the quick start on the next line finds no squad.
  DevQuickStartSquads::wave_30 = nullptr;
  MainTestAccess::w30_quickstart(main);
  frames(2);
  EXPECT_EQ(gm()->phase(), Phase::SETUP);
  EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                         [](const std::string& w) { return w.find("no test squad was handed in") != std::string::npos; }),
            warnings.end());
}

TEST_F(Flows, RetryAfterAQuickStartGoesBackToTheMenu) {
  start();
  MainTestAccess::w30_quickstart(main);
  frames(2);
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  // The squad did not come through the set-up screen, so there is no last loadout to start again
  // with. Retry therefore leads to the menu and not into a battle.
  EXPECT_TRUE(MainTestAccess::last_loadout(main).empty());
  gm()->abandon_run();
  frames(2);
  wait_for_result();
  click(result_panel()->retry_button());
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_EQ(gm()->phase(), Phase::SETUP);
}

TEST_F(Flows, RetryingAnAscensionRunNeverCompoundsItsTier) {
  edit_meta([](MetaProgress& m) {
    m.tutorial_complete = true;
    m.highest_ascension_cleared = 9;
  });
  start();
  // The 5 is the ascension tier, as the check of selected_ascension_tier below shows. The profile
  // has cleared tiers up to 9.
  MainTestAccess::request_start_run(main, RunConfig::infinite_run("prehistoric", "mixed", 5, true, false), 2);
  frames(2);
  dismiss_hint();
  setup_random_and_start();
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  // A copy and not a reference, so that it keeps the first battle's values whatever the retries do
  // to the running config.
  const RunConfig first = *gm()->config();
  EXPECT_EQ(MainTestAccess::pending_config(main)->selected_ascension_tier, 5);
  // Two retries, since each starts from what the one before it left behind. The whole config is
  // compared, so a tier applied twice would also show in the values it changes.
  for (int i = 0; i < 2; ++i) {
    gm()->abandon_run();
    frames(2);
    wait_for_result();
    click(result_panel()->retry_button());
    ASSERT_EQ(gm()->phase(), Phase::BATTLE);
    EXPECT_EQ(*gm()->config(), first) << "retry " << i + 1;
  }
}

// ---------------------------------------------------------------- developer sessions

namespace {

// One quick start: the flag that asks for it, and the slot name, wave and theme its run must have.
struct QuickStart {
  const char* flag;
  const char* slot_name;
  // 0 means the wave is not checked. The name of the test case depends on it as well.
  int start_wave;
  const char* theme;
};

// Flows already brings the test base class, so only the parameter interface is added to it.
class QuickStarts : public Flows, public ::testing::WithParamInterface<QuickStart> {};

}  // namespace

TEST_P(QuickStarts, PlayInAFolderOfTheirOwnAndNameTheRunTheyStart) {
  const QuickStart& q = GetParam();
  edit_meta([](MetaProgress& m) {
    m.essence = 77;
    m.tutorial_complete = true;
  });
  // Taken before start(), because the meta path follows the user folder and start() moves that to
  // dev_session.
  const std::string player_meta = SaveSystem::_meta_path();
  const std::string before = file_bytes(player_meta);
  // The second flag changes the meta on purpose. If the session did not play on its own copy, the
  // player's file would differ in the comparison at the end.
  start({q.flag, "--dev-reset-tutorial"});
  frames(3);
  EXPECT_TRUE(logged("[Main] developer flags given: playing in " + user.path() + "/dev_session"));
  EXPECT_TRUE(logged("[Main] --dev-reset-tutorial: tutorial_complete reset to false"));
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  EXPECT_EQ(MainTestAccess::pending_slot_index(main), Main::QUICKSTART_SLOT);
  EXPECT_EQ(MainTestAccess::pending_config(main)->slot_name(), q.slot_name);
  EXPECT_EQ(gm()->active_theme_id(), q.theme);
  if (q.start_wave > 0) {
    EXPECT_EQ(gm()->current_wave(), q.start_wave);
  }
  EXPECT_FALSE(main_menu()->is_visible());
  EXPECT_TRUE(combat_hud()->is_visible());

  // Play on into a shop (written to the run slot) and quit, then look at the player's folder.
  gm()->abandon_run();
  frames(2);
  MainTestAccess::return_to_menu(main);
  frames(2);
  EXPECT_EQ(file_bytes(player_meta), before);
  EXPECT_FALSE(std::filesystem::exists(user.path() + "/run_save_" + std::string(q.slot_name) + "_4.json"));
  EXPECT_TRUE(std::filesystem::exists(user.path() + "/dev_session/meta.json"));
}

// The names depend only on start_wave: 30 gives Wave30 and 0 gives FinalEraInfinite. Names must
// differ within a suite, so a further row needs a rule of its own.
INSTANTIATE_TEST_SUITE_P(Flags, QuickStarts,
                         ::testing::Values(QuickStart{"--dev-w30-quickstart", "campaign", 30, "ondrith"},
                                           QuickStart{"--dev-ir-ondrith", "squad_run", 0, "ondrith"}),
                         [](const auto& p) { return std::string(p.param.start_wave ? "Wave30" : "FinalEraInfinite"); });

// A run slot an earlier developer session played, which the player does not have, is not
// carried into the next session; the player's own files are copied anew over older copies.
TEST_F(Flows, EachDeveloperSessionStartsFromAFreshCopyOfThePlayersFiles) {
  edit_meta([](MetaProgress& m) { m.essence = 41; });
  const std::string dev = user.path() + "/dev_session";
  std::filesystem::create_directories(dev);
  // Two kinds of leftovers: a save the player does not have, which must go, and an older
  // meta.json, which must be replaced by the player's.
  ASSERT_TRUE(eng::fs::write_file_atomic(dev + "/run_save_campaign_2.json", "{\"left\": \"by an earlier session\"}"));
  ASSERT_TRUE(eng::fs::write_file_atomic(dev + "/meta.json", "{\"older\": true}"));
  // This flag is enough to make it a developer session, as the folder on the next line shows.
  start({"--dev-log-nothing"});
  EXPECT_EQ(eng::fs::user_dir(), dev);
  EXPECT_FALSE(std::filesystem::exists(dev + "/run_save_campaign_2.json"));
  EXPECT_EQ(file_bytes(dev + "/meta.json"), file_bytes(user.path() + "/meta.json"));
}

TEST_F(Flows, TheFinalEraQuickStartFieldsTheFirstFiveEligibleUnitsWithoutChips) {
  start({"--dev-ir-ondrith"});
  frames(3);
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  const RunConfig& c = *MainTestAccess::pending_config(main);
  EXPECT_EQ(c.preset, Preset::INFINITE_RUN);
  EXPECT_EQ(c.arena_theme_id, "ondrith");
  EXPECT_EQ(c.arena_mode, "fixed");
  EXPECT_EQ(c.selected_ascension_tier, 0);
  EXPECT_FALSE(c.progressive_squad);
  EXPECT_TRUE(c.standalone_squad_run);
  EXPECT_TRUE(DevFlags::is_ir_session());
  // Compared position by position, so the squad follows the order of the catalogue: a change in
  // that order changes who is fielded.
  const std::vector<std::string> ids = UnitCatalog::player_eligible_ids();
  ASSERT_EQ(gm()->player_loadout().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(gm()->player_loadout()[i].def_id, ids[i]);
    EXPECT_TRUE(gm()->player_loadout()[i].chips.empty());
  }
}

TEST_F(Flows, SeveralQuickStartsRunEachInTheirOrder) {
  // Given in the opposite order to the one they run in, which shows that the order on the command
  // line does not matter. The run that remains is that of the last one, the final era's squad_run.
  start({"--dev-ir-ondrith", "--dev-w30-quickstart"});
  frames(3);
  auto at = [this](const std::string& part) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  // Both lines must be found before their places are compared. A missing final-era line would be
  // lines.end(), which comes after everything and would pass the check.
  ASSERT_NE(at("[Main] wave-30 quick start"), lines.end());
  ASSERT_NE(at("[Main] final-era quick start"), lines.end());
  EXPECT_LT(at("[Main] wave-30 quick start"), at("[Main] final-era quick start"));
  EXPECT_EQ(MainTestAccess::pending_config(main)->slot_name(), "squad_run");
  EXPECT_EQ(gm()->phase(), Phase::BATTLE);
}

TEST_F(Flows, WithoutDeveloperFlagsNoRunStartsAndThePlayerFolderIsUsed) {
  start();
  // More frames than the quick start tests need to reach their battle, so a run that started by
  // mistake would be seen.
  frames(5);
  EXPECT_EQ(gm()->phase(), Phase::SETUP);
  EXPECT_TRUE(MainTestAccess::dev_session_dir(main).empty());
  EXPECT_EQ(eng::fs::user_dir(), user.path());
  EXPECT_FALSE(logged("developer flags given"));
}

// ---------------------------------------------------------------- menu-level screens

TEST_F(Flows, TalentsAndTheAscensionSetUpOpenFromTheMenuAndLeadBackOrIntoARun) {
  edit_meta([](MetaProgress& m) {
    m.tutorial_complete = true;
    m.campaign_clears = 1;
    m.best_campaign_seconds = 1000;
    m.essence = 30;
  });
  start();
  MainTestAccess::request_talents(main);
  frames(2);
  EXPECT_TRUE(talent_panel()->is_visible());
  EXPECT_FALSE(main_menu()->is_visible());
  click(talent_panel()->back_button());
  EXPECT_TRUE(main_menu()->is_visible());

  MainTestAccess::request_ir_setup(main);
  frames(2);
  // The mark is set as soon as this set-up opens, before a run is chosen, so going back has to
  // take it away again.
  EXPECT_TRUE(DevFlags::is_ir_session());
  ASSERT_TRUE(ir_setup_panel()->is_visible());
  click(ir_setup_panel()->back_button());
  EXPECT_FALSE(DevFlags::is_ir_session());
  EXPECT_TRUE(main_menu()->is_visible());

  MainTestAccess::request_ir_setup(main);
  frames(2);
  click(ir_setup_panel()->start_button());
  // The menu takes it from here: a free slot means the set-up at once, with the welcome pages.
  EXPECT_FALSE(ir_setup_panel()->is_visible());
  EXPECT_TRUE(setup_ui()->is_visible());
  EXPECT_EQ(MainTestAccess::pending_config(main)->preset, Preset::INFINITE_RUN);
  EXPECT_EQ(MainTestAccess::pending_config(main)->arena_mode, "mixed");
  EXPECT_TRUE(NudgeManager::instance().is_showing());
  EXPECT_EQ(NudgeManager::instance().active_key(), Main::IR_WELCOME_KEY);
  EXPECT_EQ(NudgeManager::instance().pages().size(), 4u);
  // The set-up has hints of its own. They are held back so that they do not come up together with
  // the welcome pages.
  EXPECT_TRUE(setup_ui()->_suppress_nudges);
}

TEST_F(Flows, ChaosModeIsEnteredAndLeftThroughItsScene) {
  start();
  MainTestAccess::request_chaos_mode(main);
  frames(2);
  EXPECT_TRUE(chaos_mode()->visible);
  // The two arenas take turns: the run's is hidden while chaos mode shows and must be visible
  // again after leaving, or the next run would be fought unseen.
  EXPECT_FALSE(MainTestAccess::arena(main)->visible);
  EXPECT_FALSE(main_menu()->is_visible());
  ChaosAccess::return_to_menu(*chaos_mode());
  frames(2);
  EXPECT_FALSE(chaos_mode()->visible);
  EXPECT_TRUE(MainTestAccess::arena(main)->visible);
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_TRUE(main_menu()->is_at_root());
}

