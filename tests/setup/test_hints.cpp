// The set-up's one-time hints: which row a step gives, the half second of wall-clock time before
// it shows (also while the game is paused), and what happens to a tip when the player moves on.
#include "setup_fixture.h"

namespace {

using namespace setup_test;
using Step = SetupUI::Step;

// Follows the set-up's hints from the choice of row, through the wait, to the tip opening and
// closing in the shared nudge manager. Showing the screen or changing step starts a wait, and the
// tests run frames to either side of its half second. The constructor turns hints on because
// make() copies that flag into the set-up, so it has to be set first. A closed tip's key counts as
// seen and is not shown again.
struct Hints : SetupFixture {
  Hints() { hints = true; }
  NudgeManager& nudges = NudgeManager::instance();
  std::string showing() const { return nudges.is_showing() ? nudges.active_key() : ""; }
  // The first campaign wave, shown as the main scene shows it: reset, limits, then visible.
  void open_first_wave() {
    // Made hidden so that the limits are in place before show() starts the wait.
    make(false, /*visible=*/false);
    setup->reset_squad();
    setup->set_tutorial_constraints(1, 1);
    // With the tree's scale at 0, the tip can only appear if the wait counts unscaled time.
    tree.time_scale = 0.0;  // the game is paused behind the set-up
    setup->show();
  }
};

TEST_F(Hints, RowsFollowTheTutorialWaves) {
  struct Case {
    // `fixed` is the number of slots the tutorial fills itself, and a `cap` of -1 stands for no
    // skill limit.
    int slots, cap, fixed;
    bool fill_open;  // every active slot holds a unit
    Step step;
    const char* key;
  } cases[] = {
      {1, 1, 0, true, Step::SQUAD, "tut_w1_squad"},   {2, 1, 1, false, Step::SQUAD, "tut_w2_squad"},
      {2, 1, 1, true, Step::SQUAD, ""},               {3, 1, 2, false, Step::SQUAD, "tut_w3_squad"},
      {4, 2, 3, false, Step::SQUAD, "tut_w4_squad"},  {5, 2, 4, false, Step::SQUAD, "tut_w5_squad"},
      {5, -1, 0, false, Step::SQUAD, "setup_pick_unit"}, {5, 3, 0, true, Step::SQUAD, ""},
      {1, 1, 0, true, Step::CHIPS, "tut_w1_chips"},   {2, 1, 1, true, Step::CHIPS, "tut_w2_chips"},
      {3, 1, 2, true, Step::CHIPS, "tut_w3_chips"},   {4, 2, 3, true, Step::CHIPS, "tut_w4_chips"},
      {5, 2, 4, true, Step::CHIPS, "tut_w4_chips"},   {5, 3, 0, true, Step::CHIPS, ""},
  };
  make(false, /*visible=*/false);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.slots << " slots, cap " << c.cap << ", step " << static_cast<int>(c.step));
    setup->reset_squad();
    setup->set_tutorial_constraints(c.slots, c.cap, c.fixed);
    Loadout squad;
    // Without `fill_open` only the fixed slots get a unit: 4 slots with 3 fixed leaves one open,
    // which is what the squad rows of waves 2 to 5 need.
    const int filled = c.fill_open ? c.slots : c.fixed;
    for (int i = 0; i < filled; ++i) squad.emplace_back(i == 0 ? "prehistoric_barbarian" : "medieval_archer");
    setup->apply_loadout(squad);
    // Asks for the row directly, so no wait runs here; an empty key means that no row applies.
    EXPECT_EQ(setup->_hint_for(c.step).key, c.key);
  }
  setup->reset_squad();
  setup->set_tutorial_constraints(1, 1);
  const std::string text = setup->_hint_for(Step::SQUAD).text;
  // rfind() from position 0 can only match at the start, so this is a "begins with" check.
  EXPECT_EQ(text.rfind("Welcome! We've picked the Barbarian", 0), 0u);
  EXPECT_NE(text.find("\n\nThen tap Continue to assign skills."), std::string::npos);
  EXPECT_EQ(text.find("long-press"), std::string::npos) << "the long-press tip is for phones";
}

TEST_F(Hints, PhonesAddTheLongPressTip) {
  make(/*phone=*/true, /*visible=*/false);
  setup->set_tutorial_constraints(1, 1);
  EXPECT_NE(setup->_hint_for(Step::SQUAD).text.find("\n\nTip: long-press a unit to see its full details."),
            std::string::npos);
  EXPECT_NE(setup->_hint_for(Step::CHIPS).text.find("Tap an available skill"), std::string::npos);
}

TEST_F(Hints, HalfASecondAfterTheScreenShowsEvenWhilePausedAndOnlyOnce) {
  open_first_wave();
  // 24 frames, still short of the half second; the 12 frames after the check bring the total to
  // 0.6 s.
  seconds(0.4);
  EXPECT_EQ(showing(), "");
  seconds(0.2);
  ASSERT_EQ(showing(), "tut_w1_squad");
  EXPECT_EQ(nudges.pages().size(), 1u) << "one page, paragraphs within it";
  nudges.dismiss_active();
  EXPECT_TRUE(nudges.has_seen("tut_w1_squad"));

  setup->hide();
  setup->show();
  seconds(1.0);
  EXPECT_EQ(showing(), "") << "a seen key shows nothing, and the rows below it are not tried";
}

TEST_F(Hints, SilencedHintsAndAHiddenScreenShowNothing) {
  make(false, /*visible=*/false);
  setup->_suppress_nudges = true;
  setup->set_tutorial_constraints(1, 1);
  setup->show();
  seconds(1.0);
  EXPECT_EQ(showing(), "");

  setup->_suppress_nudges = false;
  setup->hide();
  setup->show();
  seconds(0.3);
  setup->hide();
  // 0.8 s since show(), so a wait that outlived the hide would have opened its tip by now.
  seconds(0.5);
  EXPECT_EQ(showing(), "") << "hidden before the wait ended";
}

TEST_F(Hints, MovingOnClosesOurTipAndStaleWaitsShowNothing) {
  open_first_wave();
  seconds(0.6);
  ASSERT_EQ(showing(), "tut_w1_squad");
  setup->_goto_step(Step::CHIPS);
  EXPECT_EQ(showing(), "") << "closed at once";
  EXPECT_TRUE(nudges.has_seen("tut_w1_squad"));
  seconds(0.6);
  ASSERT_EQ(showing(), "tut_w1_chips");
  nudges.dismiss_active();

  // A wait started for one step never shows its tip over another.
  setup->reset_squad();
  setup->set_tutorial_constraints(2, 1, 1);
  // One unit for two slots keeps the squad row valid, so only the step change can stop its tip.
  setup->apply_loadout({LoadoutEntry("prehistoric_barbarian")});
  seconds(0.2);
  ASSERT_EQ(setup->_hint_for(Step::SQUAD).key, "tut_w2_squad");
  setup->_goto_step(Step::CHIPS);  // with the second slot still empty, so the squad row still holds
  // The squad wait would now be 0.6 s old and due, while the skills wait is at 0.4 s. The 0.2 s
  // after the check takes the second one past its half second.
  seconds(0.4);
  EXPECT_EQ(showing(), "") << "the squad step's wait went stale";
  seconds(0.2);
  EXPECT_EQ(showing(), "tut_w2_chips");
  EXPECT_FALSE(nudges.has_seen("tut_w2_squad"));
}

TEST_F(Hints, AnotherScreensTipIsLeftOpenAndUnseen) {
  open_first_wave();
  // Opened before our own wait has ended. Its key is not one of the set-up's rows, so a step
  // change must neither close it nor mark it seen.
  nudges.show_nudge("ir_welcome", setup, "Someone else's tip.");
  setup->_goto_step(Step::CHIPS);
  EXPECT_EQ(showing(), "ir_welcome");
  EXPECT_FALSE(nudges.has_seen("ir_welcome"));
  // More than twice the wait, so our tip is due but held back by the open one.
  seconds(1.2);
  EXPECT_EQ(showing(), "ir_welcome") << "our tip waits for it";
  nudges.dismiss_active();
  // Once the other tip is gone, ours still comes, without another step change to start it.
  seconds(0.6);
  EXPECT_EQ(showing(), "tut_w1_chips");
}

TEST_F(Hints, PlacingTheFirstUnitByHandClosesTheOpenTip) {
  make(false, /*visible=*/false);
  // Shown without any call to set_tutorial_constraints(), so the general row applies and not a
  // tutorial one.
  setup->show();
  seconds(0.6);
  ASSERT_EQ(showing(), "setup_pick_unit") << "an instance whose cap was never set";
  // Goes through the roster's pick handler, as a player's choice does, and the tip has to close
  // with no frame in between.
  setup->_on_roster_picked("medieval_archer");
  EXPECT_EQ(showing(), "");
  EXPECT_FALSE(nudges.has_seen("setup_filled_one")) << "nothing takes its place";
}

}  // namespace
