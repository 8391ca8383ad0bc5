// The chaos screens driven the way a player drives them: synthetic taps, clicks, drags, Escape
// and the back request through the tree's input path, with the director's state checked after.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chaos/chaos_screens.h"
#include "chaos_fixture.h"
#include "data/user_prefs.h"
#include "engine/ui/button.h"
#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/screens.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "run/camera_rig.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/pause_panel.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"
#include "ui/widgets/unit_card.h"
#include "chaos/chaos_director_test_access.h"

namespace {

// Fixture for tests that act through the tree's input path, so a press lands on whatever control
// is on top at that point, and a covered or hidden one gets nothing. Tests then read the
// director's own state through ChaosAccess, which shows that the press reached the game and did
// not only change a widget.
class ChaosScreens : public ChaosTest {
 protected:
  void SetUp() override {
    ChaosTest::SetUp();
    in.frame_step = FRAME;
    // Counts the requests of the director made by the base set-up. A test that swaps in another
    // director has to connect its own counter, because this connection belongs to the one it
    // removed.
    director->return_to_menu_requested.connect([this] { ++returns; }, director, "count_returns");
    frame();
  }

  // Asks the current director on each call rather than keeping a pointer, so these helpers still
  // work after a test has replaced the director.
  CombatHUD* hud() const { return ChaosAccess::combat_hud(*director).get(); }
  PausePanel* pause_screen() const { return ChaosAccess::pause_screen(*director).get(); }
  // A path that leads to no node gives null, so a renamed HUD node shows up as a null result here.
  eng::Control* hud_part(const char* path) const {
    eng::Node* n = hud()->get_node(path);
    return n ? n->as_control() : nullptr;
  }
  // A fight of one quiet unit with a choice pause open and laid out.
  std::vector<eng::Control*> open_pause_with_cards() {
    // Fields two units. The frame after the start and the one after the pause opens let the tree
    // settle before a caller asks a card for its position.
    start_fight({"medieval_knight", "medieval_archer"});
    frame();
    ChaosAccess::open_choice_pause(*director);
    frame();
    return ChaosAccess::card_controls(*director);
  }
  // Reads the live run, so callers take the count before and after a press and compare the two. A
  // category without a case of its own is counted as a boost.
  int picks_of(ChoiceCategory c) const {
    switch (c) {
      case ChoiceCategory::RECRUIT: return ChaosAccess::run(*director).picks_recruit;
      case ChoiceCategory::REINFORCE: return ChaosAccess::run(*director).picks_reinforce;
      case ChoiceCategory::UPGRADE: return ChaosAccess::run(*director).picks_upgrade;
      case ChoiceCategory::HEAL: return ChaosAccess::run(*director).picks_heal;
      default: return ChaosAccess::run(*director).picks_boost;
    }
  }
  // Sends either the platform's back request or the Escape key, so one test body can cover both
  // ways of cancelling.
  void cancel(bool back) {
    if (back)
      in.back();
    else
      in.key(eng::KEY_ESCAPE);
  }
  // Needs both the node on screen and the director's own flag to say the pause is up. A true
  // result proves that they agree; a false one only proves that at least one of them is off.
  bool pause_shown() const { return pause_screen()->is_visible_in_tree() && ChaosAccess::screens(*director).pause_panel.visible; }

  // Bound to the base fixture's tree, which is constructed before this member.
  eng::SyntheticInput in{tree};
  int returns = 0;
};

// Checks that the party row holds one label and nothing else, that the wave, gold and fatigue
// boxes are hidden, and that the bar stays up through set-up, fight, choice pause and end of run.
TEST_F(ChaosScreens, TheHudIsTheTopBarWithTheModesTitleAlone) {
  eng::Control* party = hud_part("TopBar/MainRow/PartyRow");
  ASSERT_NE(party, nullptr);
  ASSERT_EQ(party->get_child_count(), 1);
  auto* title = dynamic_cast<eng::Label*>(party->get_child(0));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get_text(), "CHAOS MODE");
  for (const char* box : {"TopBar/MainRow/InfoSection/WaveBox", "TopBar/MainRow/InfoSection/GoldBox",
                          "TopBar/MainRow/InfoSection/FatigueBox"})
    EXPECT_FALSE(hud_part(box)->is_visible()) << box;

  // Shown in every state; the clock follows the fight.
  EXPECT_TRUE(hud()->is_visible_in_tree());
  start_fight({"prehistoric_barbarian"});
  advance(5.0);
  EXPECT_TRUE(hud()->is_visible_in_tree());
  auto* clock = dynamic_cast<eng::Label*>(hud()->find_child("RunValue", true));
  ASSERT_NE(clock, nullptr);
  // Compares with the formatted run time first and then with a literal. The literal is needed
  // because a formatter that went wrong would give the same wrong text on both sides of the first
  // check.
  EXPECT_EQ(clock->get_text(), CombatHUD::fmt_run_clock(ChaosAccess::run(*director).elapsed));
  EXPECT_EQ(clock->get_text(), "0:05");
  ChaosAccess::open_choice_pause(*director);
  frame();
  EXPECT_TRUE(hud()->is_visible_in_tree());
  ChaosAccess::end_run(*director);
  frame();
  EXPECT_TRUE(hud()->is_visible_in_tree());
}

// Builds the director anew for each scale and measures the laid-out cards. The minimum grows with
// the scale: 280 x 1.4 = 392 wide and 340 x 1.4 = 476 high.
TEST_F(ChaosScreens, CardsAreAtLeastTheirSizeGrownByTheScaleAndStandCentred) {
  struct Case {
    double scale;
    eng::Vec2 min;
  } cases[] = {{1.0, {280, 340}}, {1.4, {392, 476}}};
  // Lives outside the loop so that a scale holds for the whole pass. Emplacing destroys the
  // earlier scope before it builds the next, so two scopes are never active together.
  std::optional<UIStyle::Scope> style;
  for (const Case& c : cases) {
    // The old director is freed before the scale and the viewport change, and the new one is built
    // after both, so its screens are made wholly under the values of this case.
    tree.get_root()->remove_child(director).reset();
    style.emplace(c.scale);
    const double width = c.scale > 1.0 ? 2340.0 : 1920.0;
    tree.get_viewport().set_size({width, 1080.0});
    director = tree.get_root()->add_child(ChaosDirector::instantiate());
    frame();
    std::vector<eng::Control*> cards = open_pause_with_cards();
    ASSERT_EQ(cards.size(), ChaosAccess::screens(*director).choice_box.cards.size());
    ASSERT_FALSE(cards.empty());
    // Start values beyond any real coordinate, so the first card sets both; after the loop they
    // hold the outer edges of the whole row.
    double left = 1e9, right = -1e9;
    for (size_t i = 0; i < cards.size(); ++i) {
      const eng::Rect2 r = cards[i]->get_global_rect();
      EXPECT_GE(r.size.x, c.min.x) << c.scale;
      EXPECT_GE(r.size.y, c.min.y) << c.scale;
      EXPECT_GE(r.position.y, 0.0);
      EXPECT_LE(r.position.y + r.size.y, 1080.0);
      left = std::min(left, r.position.x);
      right = std::max(right, r.position.x + r.size.x);
      // The title is the first label of the card's column.
      auto* card = dynamic_cast<ChaosChoiceCard*>(cards[i]);
      ASSERT_NE(card, nullptr);
      ASSERT_NE(card->title_label(), nullptr);
      EXPECT_EQ(card->title_label()->get_text(), ChaosAccess::screens(*director).choice_box.cards[i].title);
    }
    // Tests the middle of the row rather than of one card, so it holds for any number of cards. On
    // the 1920 wide view, edges at 500 and 1420 would give (500 + 1420) / 2 = 960, half the width.
    EXPECT_NEAR((left + right) / 2, width / 2, 1.0) << c.scale;
    EXPECT_GE(left, 0.0);
    EXPECT_LE(right, width);
  }
}

// Runs the same check for touch and mouse. A press must count one pick in the card's own category,
// close the panel and set time going again, and a second press at the same point must add nothing.
TEST_F(ChaosScreens, ACardTapOrClickTakesThatCardOnce) {
  struct Case {
    const char* name;
    std::function<void(eng::SyntheticInput&, eng::Vec2)> press;
  } cases[] = {
      {"tap", [](eng::SyntheticInput& in, eng::Vec2 p) { in.tap(p); }},
      {"click", [](eng::SyntheticInput& in, eng::Vec2 p) { in.click(p); }},
  };
  for (const Case& c : cases) {
    // Begins a new run for each kind of press; without it the second pass would carry over the
    // pick of the first and the count of 1 would not hold.
    director->start();
    std::vector<eng::Control*> cards = open_pause_with_cards();
    ASSERT_GE(cards.size(), 2u) << c.name;
    // The category and the position are read before the press, while the choice is still open. The
    // second card is used, so a handler that always took the first would be caught when their
    // categories differ.
    const ChoiceCategory taken = ChaosAccess::screens(*director).choice_box.cards[1].category;
    const int before = picks_of(taken);
    const eng::Vec2 at = in.center_of(cards[1]);

    c.press(in, at);
    EXPECT_EQ(ChaosAccess::run(*director).choices_made(), 1) << c.name;
    EXPECT_EQ(picks_of(taken), before + 1) << c.name;
    EXPECT_FALSE(ChaosAccess::screens(*director).choice_panel.visible) << c.name;
    EXPECT_DOUBLE_EQ(tree.time_scale, 2.0) << c.name;

    frame();
    c.press(in, at);  // where the card was: the panel is gone
    EXPECT_EQ(ChaosAccess::run(*director).choices_made(), 1) << c.name;
  }
}

// Covers the states in which a card must not be taken: before a choice is open, under the pause
// screen, and after one has been picked.
TEST_F(ChaosScreens, ACardIsTakenOnlyWhileItsPanelIsUp) {
  start_fight({"medieval_knight"});
  frame();
  // Called directly, as there is no card to press yet; the false result is how a refused pick is
  // reported.
  EXPECT_FALSE(director->pick_choice(0));  // no pause yet

  std::vector<eng::Control*> cards = open_pause_with_cards();
  ASSERT_FALSE(cards.empty());
  const eng::Vec2 at = in.center_of(cards[0]);
  // The pause screen over the cards takes the tap.
  in.key(eng::KEY_ESCAPE);
  ASSERT_TRUE(pause_shown());
  in.tap(at);
  EXPECT_EQ(ChaosAccess::run(*director).choices_made(), 0);
  in.key(eng::KEY_ESCAPE);
  EXPECT_FALSE(pause_shown());
  // Closing the pause screen must not restore the fight's speed while the choice is open, as time
  // would then run behind the cards.
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);  // the cards still wait
  in.tap(at);
  EXPECT_EQ(ChaosAccess::run(*director).choices_made(), 1);
  EXPECT_FALSE(director->pick_choice(0));
}

// Walks set-up, fight and end panel once with Escape and once with the back request. During the
// fight the same input opens the pause and closes it again, with the time scale going to 0 and
// back to 2.
TEST_F(ChaosScreens, EscapeAndTheBackRequestPauseOnlyDuringTheFight) {
  for (bool back : {false, true}) {
    director->start();
    frame();
    // The counter runs on across both passes, so the check compares with the value at the start of
    // this one.
    const int returns_before = returns;
    cancel(back);
    EXPECT_FALSE(pause_shown()) << "set-up, back=" << back;
    // Escape on the set-up goes back to the menu as its Main Menu button does; the phone's back
    // request does nothing there.
    EXPECT_EQ(returns, returns_before + (back ? 0 : 1)) << back;
    // Escape has just sent the director back to the menu, so the set-up has to be started again
    // before a fight can begin. After the back request the set-up is still there.
    if (!back) {
      director->start();
      frame();
    }

    start_fight({"prehistoric_barbarian"});
    frame();
    cancel(back);
    EXPECT_TRUE(pause_shown()) << back;
    EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
    cancel(back);
    EXPECT_FALSE(pause_shown()) << back;
    EXPECT_DOUBLE_EQ(tree.time_scale, 2.0);

    ChaosAccess::end_run(*director);
    frame();
    cancel(back);
    EXPECT_FALSE(pause_shown()) << "end panel, back=" << back;
  }
}

// Goes through the Quit button and its confirm page, then checks the director's state, the arena
// and the stored progress.
TEST_F(ChaosScreens, QuittingFromThePauseScreenReturnsToTheMenuWithoutRecordingARun) {
  start_fight({"prehistoric_barbarian"});
  advance(5.0);
  in.key(eng::KEY_ESCAPE);
  ASSERT_TRUE(pause_shown());
  in.click(pause_screen()->button("Quit"));
  ASSERT_TRUE(pause_screen()->is_confirm_page_shown());
  in.click(pause_screen()->button("Confirm"));

  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(ChaosAccess::screens(*director).pause_panel.visible);
  EXPECT_DOUBLE_EQ(tree.time_scale, 1.0);
  EXPECT_TRUE(director->arena()->player_units.empty());
  // Leaves half a minute's worth of nothing to chance: thirty more frames run so that a late save
  // or end panel would have happened before the checks.
  frame(30);
  // The save system is reset before the load, so the check is on what was stored and not on
  // progress still held from the run.
  SaveSystem::reset_for_tests();
  MetaProgressRef meta = SaveSystem::load_meta();
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->chaos_run_count, 0);
  EXPECT_EQ(meta->best_chaos_seconds, 0.0);
  EXPECT_EQ(meta->essence, 0);
  EXPECT_FALSE(ChaosAccess::screens(*director).end_panel.visible);
}

// Tries the same drag at the first zoom step, where it must do nothing, and one step in, where it
// must pan. Touch and mouse must give the same offset.
TEST_F(ChaosScreens, ADragPansTheCameraOnlyOnceZoomedInAndATouchPansOnce) {
  for (bool touch : {true, false}) {
    // The second pass would otherwise begin at the zoom chosen by the click in the first. It is
    // set before the start so that the run begins from it.
    UserPrefs::set_battle_zoom_idx(0);
    director->start();
    start_fight({"prehistoric_barbarian"});
    frame();
    CameraRig& rig = *ChaosAccess::camera_rig(*director);
    const eng::Vec2 from{700, 600}, to{760, 600};

    in.drag(from, to, 6, touch);
    EXPECT_EQ(rig.pan_offset(), eng::Vec2()) << "first zoom step, touch=" << touch;

    in.click(dynamic_cast<eng::Control*>(hud()->find_child("ZoomIn", true)));
    ASSERT_TRUE(rig.can_pan());
    const eng::Vec2 zoom = director->camera()->zoom;
    in.drag(from, to, 6, touch);
    // The view moves against the finger, and screen pixels are divided by the zoom to get world
    // units: 60 pixels right at a zoom of 1.5 would be -40. A touch handled a second time as a
    // mouse drag would give twice that.
    EXPECT_NEAR(rig.pan_offset().x, -60.0 / zoom.x, 1e-6) << "touch=" << touch;
    EXPECT_NEAR(rig.pan_offset().y, 0.0, 1e-9);
    frame();
    EXPECT_NEAR(director->camera()->position.x - Arena::ARENA_CENTER.x, rig.pan_offset().x, 1.0);
  }
}

// Presses the HUD's own buttons and checks three places together: the running fight, the
// director's step and the stored preference. Steps count from zero, so the button for speed 3 is
// step 2.
TEST_F(ChaosScreens, TheHudsSpeedAndZoomButtonsDriveTheFight) {
  UserPrefs::set_battle_zoom_idx(0);
  director->start();
  start_fight({"prehistoric_barbarian"});
  frame();
  in.click(dynamic_cast<eng::Control*>(hud()->find_child("Speed3", true)));
  EXPECT_DOUBLE_EQ(tree.time_scale, 3.0);
  EXPECT_EQ(director->speed_step(), 2);
  EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 2);

  auto* zin = dynamic_cast<eng::Button*>(hud()->find_child("ZoomIn", true));
  auto* zout = dynamic_cast<eng::Button*>(hud()->find_child("ZoomOut", true));
  ASSERT_TRUE(zin && zout);
  // At step 0 there is nothing further out, so that button is off. Two clicks in reach step 2,
  // where the other button goes off instead.
  EXPECT_TRUE(zout->is_disabled());
  in.click(zin);
  in.click(zin);
  EXPECT_TRUE(zin->is_disabled());
  EXPECT_FALSE(zout->is_disabled());
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 2);

  // The next run starts at the chosen speed, with its button lit.
  director->start();
  EXPECT_DOUBLE_EQ(tree.time_scale, 3.0);
  EXPECT_EQ(hud()->speed_idx(), 2);
}

// Follows the hint from its first showing to its absence in later starts, including one where the
// seen list is read back from file.
TEST_F(ChaosScreens, TheWelcomeHintShowsOnceEvenAfterARestart) {
  NudgeManager& nudges = NudgeManager::instance();
  // The manager is a single shared object, so the key is removed here to make the hint count as
  // unseen.
  nudges._seen.erase(ChaosDirector::CHAOS_WELCOME_NUDGE_KEY);
  director->start();
  EXPECT_FALSE(nudges.is_showing());  // the frame after the start
  frame();
  ASSERT_TRUE(nudges.is_showing());
  EXPECT_EQ(nudges.active_key(), ChaosDirector::CHAOS_WELCOME_NUDGE_KEY);
  EXPECT_EQ(nudges.pages(), ChaosDirector::CHAOS_WELCOME_LINES);
  EXPECT_DOUBLE_EQ(tree.time_scale, 2.0);  // time is not frozen

  // While it shows, the set-up under it cannot be pressed through it.
  in.click(ChaosAccess::setup_ui(*director)->action_bar()->random_squad_btn);
  // An empty first card proves that the click on the random squad button was held back, since that
  // button would have filled it.
  EXPECT_TRUE(ChaosAccess::setup_ui(*director)->card(0)->def_id.empty());
  // Stops as soon as the hint closes and gives up after three taps, so a hint that will not close
  // fails the check below instead of looping for ever.
  for (int page = 0; page < 3 && nudges.is_showing(); ++page) {
    frame(30);
    in.tap({960, 540});
  }
  frame(30);
  EXPECT_FALSE(nudges.is_showing());
  EXPECT_TRUE(nudges.has_seen(ChaosDirector::CHAOS_WELCOME_NUDGE_KEY));

  director->start();
  frame(2);
  EXPECT_FALSE(nudges.is_showing());

  // A new process reads what the player saw from the settings file.
  nudges.reset_for_tests();
  // The reset drops what is remembered in memory, so the load has to bring the seen key back; a
  // key that was never written would make the hint show again.
  nudges.load();
  director->start();
  frame(2);
  EXPECT_FALSE(nudges.is_showing());
}

// Plays two runs on one director, because leftovers from the first end panel can only show in the
// second.
TEST_F(ChaosScreens, TheEndPanelShowsTheRunAndLeadsBackToTheMenu) {
  for (int run = 0; run < 2; ++run) {
    director->start();
    start_fight({"prehistoric_barbarian"});
    advance(3.0);
    for (Unit* u : squad()) kill(u);
    frame(2);
    ASSERT_TRUE(ChaosAccess::screens(*director).end_panel.visible) << run;
    EXPECT_TRUE(ChaosAccess::screens(*director).end_panel.node->is_visible_in_tree());
    EXPECT_EQ(ChaosAccess::screens(*director).end_label.node->get_text(), ChaosAccess::screens(*director).end_label.text);
    // A search limited to position 0 is a prefix test. The last digit of the seconds is left open,
    // since it depends on the frame in which the wipe is noticed.
    EXPECT_EQ(ChaosAccess::screens(*director).end_label.node->get_text().rfind("Wiped at 0:0", 0), 0u);
    // The first run sets the record and shows the label. The second is played for the same time,
    // so it must not be announced as a new best.
    EXPECT_EQ(ChaosAccess::screens(*director).end_best_label.node->is_visible(), run == 0);
    eng::Control* stats = ChaosAccess::screens(*director).end_stats_box.node.get();
    ASSERT_EQ(stats->get_child_count(), 5) << run;  // not ten after the second run
    for (int i = 0; i < 5; ++i) {
      const ChaosStatRow& row = ChaosAccess::screens(*director).end_stats_box.rows[static_cast<size_t>(i)];
      eng::Node* line = stats->get_child(i);
      EXPECT_EQ(dynamic_cast<eng::Label*>(line->find_child("Name", false))->get_text(), row.name);
      EXPECT_EQ(dynamic_cast<eng::Label*>(line->find_child("Value", false))->get_text(), row.value);
    }
    in.click(dynamic_cast<eng::Control*>(ChaosAccess::screens(*director).end_panel.node->find_child("BackToMenu", true)));
    EXPECT_EQ(returns, run + 1);
  }
}

// Hides the director while a choice is open, sends a tap, Escape and back, and then shows it again
// to prove that the choice was kept and can still be taken.
TEST_F(ChaosScreens, AHiddenDirectorHidesItsScreensAndTakesNoInput) {
  std::vector<eng::Control*> cards = open_pause_with_cards();
  ASSERT_FALSE(cards.empty());
  const eng::Vec2 at = in.center_of(cards[0]);
  director->visible = false;
  frame();
  EXPECT_FALSE(ChaosAccess::ui_layer(*director)->visible);
  in.tap(at);
  in.key(eng::KEY_ESCAPE);
  in.back();
  EXPECT_EQ(ChaosAccess::run(*director).choices_made(), 0);
  EXPECT_FALSE(ChaosAccess::screens(*director).pause_panel.visible);
  // Nothing may be found at the card's old position, so a hidden screen cannot block what lies
  // under it either.
  EXPECT_EQ(tree.get_gui().hit_test(at), nullptr);

  director->visible = true;
  frame();
  EXPECT_TRUE(ChaosAccess::ui_layer(*director)->visible);
  in.tap(at);
  EXPECT_EQ(ChaosAccess::run(*director).choices_made(), 1);
}

// Uses only the set-up's own buttons, first through to a running fight with five units and then
// from a fresh set-up back to the menu.
TEST_F(ChaosScreens, TheSetUpScreenFieldsItsSquadOrGoesBackToTheMenu) {
  ChaosSetupScreen* setup = ChaosAccess::setup_ui(*director).get();
  ASSERT_TRUE(setup->is_visible_in_tree());
  EXPECT_TRUE(setup->_suppress_nudges);
  ActionBar* bar = setup->action_bar();
  // A player's way through: a random squad, on to the skills, random skills, Start.
  in.click(bar->random_squad_btn);
  in.click(bar->next_btn);
  ASSERT_EQ(setup->_step, ChaosSetupScreen::Step::CHIPS);
  in.click(bar->randomise_chips_btn);
  in.click(bar->start_btn);
  EXPECT_FALSE(setup->is_visible());
  EXPECT_TRUE(director->is_running());
  EXPECT_EQ(squad().size(), 5u);

  // The next visit starts from an empty squad on the first step.
  director->start();
  frame();
  EXPECT_EQ(setup->_step, ChaosSetupScreen::Step::SQUAD);
  for (int i = 0; i < ChaosSetupScreen::SQUAD_SIZE; ++i) EXPECT_TRUE(setup->card(i)->def_id.empty()) << i;
  in.click(bar->main_menu_btn);
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(director->is_running());
}

}  // namespace

namespace {

// Builds the director through the screen registry in place of the fixture's, and takes it through
// hidden, shown and started, and hidden again.
TEST_F(ChaosScreens, TheMainSceneHoldsTheSceneHiddenUntilItStartsIt) {
  tree.get_root()->remove_child(director).reset();
  std::unique_ptr<ChaosDirector> made = eng::ScreenRegistry::instantiate_as<ChaosDirector>(ChaosDirector::SCENE_PATH);
  ASSERT_TRUE(made);
  // Both settings are made before the director joins the tree, since joining is what makes it
  // ready and could start it.
  made->set_auto_start_on_ready(false);
  made->visible = false;
  director = tree.get_root()->add_child(std::move(made));
  frame(3);
  EXPECT_FALSE(ChaosAccess::ui_layer(*director)->visible);
  EXPECT_FALSE(ChaosAccess::setup_ui(*director)->is_visible());
  in.key(eng::KEY_ESCAPE);
  EXPECT_FALSE(ChaosAccess::screens(*director).pause_panel.visible);

  // The hub's chaos card: shown, then started.
  director->visible = true;
  director->start();
  frame();
  EXPECT_TRUE(ChaosAccess::ui_layer(*director)->visible);
  EXPECT_TRUE(ChaosAccess::setup_ui(*director)->is_visible_in_tree());
  int returned = 0;
  // Needs a counter of its own, as the one from the set-up was connected to the director removed
  // above.
  director->return_to_menu_requested.connect([&returned] { ++returned; }, director, "count");
  in.click(ChaosAccess::setup_ui(*director)->action_bar()->main_menu_btn);
  EXPECT_EQ(returned, 1);
  director->visible = false;  // as the main scene does on the way back
  frame();
  EXPECT_FALSE(ChaosAccess::ui_layer(*director)->visible);
}

}  // namespace
