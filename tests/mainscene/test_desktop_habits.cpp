// What a desktop player expects of the game's window and keys: Escape goes back on every screen
// outside a run as its Back button would (never quitting), the phone layout on request in a
// desktop window, and the window put back where the last session left it.
#include "chaos/chaos_director.h"
#include "devscenes/menu_preview.h"
#include "engine/core/ini.h"
#include "main_fixture.h"
#include "ui/setup/squad_selection.h"

using namespace main_test;

namespace {

using Screen = MainMenuPanel::Screen;

// Fixture for the desktop tests. They prepare the meta, save and preference files first and call
// start() afterwards, so the game opens on them. What happens next is driven by keys, clicks and
// the placements a window backend would report.
class Desktop : public MainFixture {
 protected:
  // The window placement is kept by eng::os, outside this object, so it is dropped here. Otherwise
  // a test that sets one would pass it on to the next test in the same process.
  ~Desktop() override { test_state::forget_window(); }
  void escape() { key(eng::KEY_ESCAPE); }
  // New Campaign through its story to the squad set-up.
  void to_campaign_setup() {
    // Needs the menu on its root page, because the first press is a card there. A failed ASSERT
    // leaves only this helper, and the calling test runs on.
    press_menu("CampaignCard");
    press_menu("NewBtn");
    ASSERT_TRUE(story());
    skip_story();
    ASSERT_TRUE(setup_ui()->is_visible());
  }
  // Reads from the player's folder and not from eng::fs::user_dir(), which points elsewhere in a
  // developer session. That is how the last test can see the player's own file stay as it was.
  std::string prefs_text() const { return file_bytes(user.path() + "/" + UserPrefs::FILE_NAME); }
};

TEST_F(Desktop, EscapeOnAMenuPageDoesWhatItsBackButtonDoesAndNothingOnTheRootPage) {
  edit_meta([](MetaProgress& m) {
    m.tutorial_complete = true;
    // Three of the cases below go through the infinite run's pages.
    m.ir_early_unlocked = true;
  });
  // The campaign page can only lead on through ContinueBtn when there is a run to continue, so
  // slot 0 gets one.
  menu_samples::write_slot("campaign", 0, 4, 50, 600);
  start();
  // Each row expects one level up: after CampaignCard and ContinueBtn, Escape lands on CAMPAIGN
  // and not on ROOT.
  const struct {
    std::vector<std::string> presses;
    Screen after_escape;
  } cases[] = {
      {{"CampaignCard"}, Screen::ROOT},
      {{"CampaignCard", "ContinueBtn"}, Screen::CAMPAIGN},
      {{"InfiniteRunCard"}, Screen::ROOT},
      {{"InfiniteRunCard", "StandardCard"}, Screen::INFINITE_HUB},
      {{"InfiniteRunCard", "SquadRunCard"}, Screen::INFINITE_HUB},
      {{"RecordsCard"}, Screen::ROOT},
      {{"SettingsCard"}, Screen::ROOT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presses.back());
    main_menu()->reset_to_root();
    for (const std::string& p : c.presses) press_menu(p);
    // Without this check a press that opened nothing would still pass the rows that expect ROOT.
    ASSERT_FALSE(main_menu()->is_at_root());
    escape();
    EXPECT_EQ(main_menu()->get_current_screen(), c.after_escape);
    EXPECT_TRUE(main_menu()->is_visible());
  }
  main_menu()->reset_to_root();
  // Pressed twice, since the platform's back request does quit from the root page and this key
  // must not, however often it comes.
  escape();
  escape();
  EXPECT_TRUE(main_menu()->is_at_root());
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_FALSE(tree.quit_requested()) << "Escape never quits";
}

TEST_F(Desktop, EscapeLeavesTalentsTheInfiniteRunSetUpAndTheSquadSetUpsByTheirOwnWayBack) {
  edit_meta([](MetaProgress& m) {
    m.tutorial_complete = true;
    m.campaign_clears = 1;
    m.best_campaign_seconds = 1000;
  });
  start();
  MainTestAccess::request_talents(main);
  frames(2);
  ASSERT_TRUE(talent_panel()->is_visible());
  escape();
  EXPECT_FALSE(talent_panel()->is_visible());
  EXPECT_TRUE(main_menu()->is_visible());

  MainTestAccess::request_ir_setup(main);
  frames(2);
  ASSERT_TRUE(ir_setup_panel()->is_visible());
  escape();
  EXPECT_FALSE(ir_setup_panel()->is_visible());
  // Opening this set-up marks the session as an infinite run's. Escape has to clear the mark as
  // the Back button does, or the campaign set-up that follows would still carry it.
  EXPECT_FALSE(DevFlags::is_ir_session());
  EXPECT_TRUE(main_menu()->is_visible());

  // The squad set-up before a run: the skills step goes back to the squad, the squad to the menu.
  to_campaign_setup();
  escape();
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_FALSE(setup_ui()->is_visible());
  to_campaign_setup();
  // The squad is filled first so that the next button can lead on to the CHIPS step.
  click(setup_ui()->action_bar()->random_squad_btn);
  click(setup_ui()->action_bar()->next_btn);
  ASSERT_EQ(setup_ui()->_step, SetupUI::Step::CHIPS);
  escape();
  EXPECT_EQ(setup_ui()->_step, SetupUI::Step::SQUAD);
  EXPECT_TRUE(setup_ui()->is_visible());
  EXPECT_EQ(gm()->phase(), Phase::SETUP);

  // Chaos mode's set-up, the same.
  escape();
  // The Escape just before leaves from the squad step, so chaos mode is asked for from the menu.
  MainTestAccess::request_chaos_mode(main);
  frames(2);
  ASSERT_TRUE(chaos_mode()->visible);
  escape();
  frames(2);
  EXPECT_FALSE(chaos_mode()->visible);
  EXPECT_TRUE(main_menu()->is_visible());
  EXPECT_FALSE(tree.quit_requested());
}

TEST_F(Desktop, EscapeOnAStoryOrInABattleDoesNotLeaveIt) {
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  start();
  press_menu("CampaignCard");
  press_menu("NewBtn");
  ASSERT_TRUE(story());
  escape();
  EXPECT_TRUE(story()) << "the story goes on";
  skip_story();
  setup_random_and_start();
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  // Ends the hint shown in a player's first battle, so that the two Escapes meet only the battle:
  // the first opens the pause, the second closes it.
  end_guides();
  escape();
  EXPECT_TRUE(pause_panel()->is_visible());
  escape();
  EXPECT_FALSE(pause_panel()->is_visible());
  EXPECT_EQ(gm()->phase(), Phase::BATTLE);
}

TEST_F(Desktop, TheUiScaleArgumentGivesThePhoneLayoutWhereEscapeClosesTheDetailDrawerFirst) {
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  start({"--ui-scale=1.4"});
  EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), 1.4);
  EXPECT_TRUE(logged("[Main] OS=Linux  ui_scale=1.40"));
  EXPECT_EQ(eng::fs::user_dir(), user.path()) << "a scale alone is no developer session";
  to_campaign_setup();
  // The cast is the layout check: it gives null unless the set-up built the phone's squad step.
  auto* squad = dynamic_cast<SquadSelectionMobile*>(setup_ui()->squad_step());
  ASSERT_NE(squad, nullptr) << "the phone's squad step";
  squad->_detail_overlay.open();
  escape();
  EXPECT_FALSE(squad->_detail_overlay.is_open());
  EXPECT_TRUE(setup_ui()->is_visible());
  escape();
  EXPECT_TRUE(main_menu()->is_visible());
}

TEST_F(Desktop, ABadUiScaleIsWarnedAboutOnceAndThePlatformsScaleHolds) {
  start({"--ui-scale=7"});
  // Compared with the detected scale and not with a fixed number, so the test holds whatever the
  // platform's scale is.
  EXPECT_DOUBLE_EQ(UIStyle::ui_scale(), UIStyle::auto_detect_scale());
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& w) { return w.find("--ui-scale=7") != std::string::npos; }),
            1);
}

TEST_F(Desktop, TheWindowOpensWhereTheLastSessionLeftItAndASettledNewPlaceIsKept) {
  // The battle section is there for the check further down that saving the window leaves the other
  // preferences alone: speed_idx must still be 2.
  ASSERT_TRUE(eng::fs::write_file_atomic(user.path() + "/" + UserPrefs::FILE_NAME,
                                         "[battle]\nspeed_idx=2\n\n[window]\nx=30\ny=40\nwidth=1280\nheight=720\n"
                                         "fullscreen=true\n"));
  start();
  EXPECT_EQ(eng::os::take_window_placement_request(), (eng::os::WindowPlacement{30, 40, 1280, 720, true}));
  EXPECT_TRUE(eng::os::is_fullscreen_requested());

  // The window backend reports a moved window: written once it has been still a moment.
  const std::string before = prefs_text();
  eng::os::set_window_placement(eng::os::WindowPlacement{200, 100, 1600, 900, false});
  // Six frames are too few for the place to count as settled, and the 0.6 seconds after them are
  // enough. A window being dragged therefore does not cause a write for every position.
  frames(6);
  EXPECT_EQ(prefs_text(), before) << "not while it may still be moving";
  seconds(0.6);
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(user.path() + "/" + UserPrefs::FILE_NAME));
  EXPECT_EQ(cfg.get_int("window", "x", 0), 200);
  EXPECT_EQ(cfg.get_int("window", "width", 0), 1600);
  EXPECT_FALSE(cfg.get_bool("window", "fullscreen", true));
  EXPECT_EQ(cfg.get_int("battle", "speed_idx", 0), 2);

  // A place left just before the game closes is kept too.
  eng::os::set_window_placement(eng::os::WindowPlacement{200, 100, 1600, 900, true});
  frames(1);
  // remove_child hands back ownership and reset() destroys the game at once. The fixture's pointer
  // is then cleared because it would dangle.
  tree.get_root()->remove_child(main).reset();
  main = nullptr;
  // Drops the preferences held in memory, so the next line shows what reached the file.
  UserPrefs::reset_for_tests();
  EXPECT_EQ(UserPrefs::get_window(), (eng::os::WindowPlacement{200, 100, 1600, 900, true}));
}

TEST_F(Desktop, HeadlessOrInADeveloperSessionThePlayersPreferencesAreNeverWritten) {
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  const std::string prefs = "[window]\nx=30\ny=40\nwidth=1280\nheight=720\nfullscreen=false\n";
  ASSERT_TRUE(eng::fs::write_file_atomic(user.path() + "/" + UserPrefs::FILE_NAME, prefs));
  start({"--dev-wave=3"});
  ASSERT_EQ(eng::fs::user_dir(), user.path() + "/" + Main::DEV_SESSION_DIR);
  eng::os::set_window_placement(eng::os::WindowPlacement{500, 100, 1024, 600, true});
  // Longer than the wait that led to a write in the test above, so an unchanged file here is not
  // just a write still to come.
  seconds(1.0);
  EXPECT_EQ(prefs_text(), prefs);
  UserPrefs::reset_for_tests();
  EXPECT_EQ(UserPrefs::get_window(), (eng::os::WindowPlacement{500, 100, 1024, 600, true})) << "its own copy";
}

}  // namespace
