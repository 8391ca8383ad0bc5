// The result screen: number and time texts, the retry-last-wave button from the saved gold, what
// a victory and a defeat show, the staggered reveal on the wall clock while time stands still,
// and the early unlock offer confirmed at most once.
#include "data/save_data.h"
#include "devscenes/end_screens_preview.h"
#include "end_fixture.h"
#include "run/game_manager.h"
#include "ui/in_run/end/result_panel.h"

using namespace end_test;

// Numbers are rounded before they are grouped: 999.6 becomes 1000 and so gains a comma, while
// 999.4 stays 999. The minus sign does not count as a digit, so -1234.4 reads -1,234.
TEST(ResultTexts, NumbersRetryCaptionsAndTimes) {
  struct NumberCase {
    double value;
    const char* text;
  } numbers[] = {{999.6, "1,000"}, {12, "12"},           {0, "0"},       {999.4, "999"},
                 {1234, "1,234"},  {1234567, "1,234,567"}, {100000, "100,000"}, {-1234.4, "-1,234"}};
  for (const NumberCase& c : numbers) EXPECT_EQ(ResultPanel::fmt_number(c.value), c.text) << c.value;

  // Half the saved gold, rounded down, is the price of retrying the last wave.
  struct RetryCase {
    // Of 37 gold, half is 18. A single coin halves to 0, so it reads as free just like an empty
    // purse.
    int saved_gold;
    const char* caption;
  } retries[] = {{37, "  Retry Last Wave (-18g)  "}, {0, "  Retry Last Wave (free)  "}, {1, "  Retry Last Wave (free)  "}};
  for (const RetryCase& c : retries) {
    SaveData save;
    save.gold = c.saved_gold;
    // Cost and caption are chained as they come, so the test covers both the halving and the
    // wording for a price of zero.
    EXPECT_EQ(ResultPanel::retry_last_wave_caption(GameManager::retry_cost_for_save(&save)), c.caption) << c.saved_gold;
  }

  // The fraction of a second is dropped and hours appear once there are any: 3725.4 gives 1:02:05,
  // but 95 gives 1:35. A best of 0.0 adds nothing, and a new best is announced in place of the
  // 1800 s record.
  struct TimeCase {
    double seconds;
    bool new_best;
    double best;
    const char* text;
  } times[] = {
      {3725.4, false, 0.0, "Time: 1:02:05"},
      {3725.4, false, 1800.0, "Time: 1:02:05  ·  Best: 30:00"},
      {95.0, true, 1800.0, "Time: 1:35  ·  NEW BEST!"},
  };
  for (const TimeCase& c : times) EXPECT_EQ(ResultPanel::time_line(c.seconds, c.new_best, c.best), c.text);
}

class ResultTest : public EndTest {
 protected:
  ResultPanel* panel = nullptr;
  void SetUp() override {
    // The base has to be set up first, since placing the panel relies on what the fixture
    // provides.
    EndTest::SetUp();
    panel = place(ResultPanel::create());
  }
};

TEST_F(ResultTest, DefeatOffersTheRetryItCanAfford) {
  struct Case {
    const char* name;
    // The cost carries three meanings: above zero it is the price, zero is a free retry that is
    // still offered, and -1 means there is no last wave to retry, which hides the button.
    int retry_cost;
    bool is_ir_run;
    bool retry_shown;
    const char* caption;
    const char* subtitle;  // nullptr: hidden
  } cases[] = {
      {"campaign with 37 gold saved", 18, false, true, "  Retry Last Wave (-18g)  ", nullptr},
      {"campaign with nothing saved", 0, false, true, "  Retry Last Wave (free)  ", nullptr},
      {"infinite run, slot cleared", -1, true, false, "", ResultPanel::IR_RUN_OVER},
      {"no save", -1, false, false, "", nullptr},
  };
  for (const Case& c : cases) {
    // The same panel is used for all the cases, so each one also proves that the one before left
    // nothing behind. The last, for example, must drop the subtitle that the infinite run had set.
    panel->show_result(false, c.retry_cost, 7, 600.0, false, 0.0, {}, {}, false, c.is_ir_run);
    layout();
    EXPECT_TRUE(panel->is_visible()) << c.name;
    EXPECT_EQ(panel->title_label()->get_text(), "DEFEAT") << c.name;
    EXPECT_EQ(panel->retry_last_wave_button()->is_visible(), c.retry_shown) << c.name;
    // A hidden button's caption is not compared, so the empty captions in the table are mere
    // fillers.
    if (c.retry_shown) {
      EXPECT_EQ(panel->retry_last_wave_button()->get_text(), c.caption) << c.name;
    }
    EXPECT_EQ(panel->subtitle_label()->is_visible(), c.subtitle != nullptr) << c.name;
    if (c.subtitle) {
      EXPECT_EQ(panel->subtitle_label()->get_text(), c.subtitle) << c.name;
    }
    // Empty totals hide the whole section instead of leaving a header over nothing.
    EXPECT_FALSE(panel->stats_section()->is_visible()) << c.name;
    EXPECT_TRUE(panel->retry_button()->is_visible() && panel->main_menu_button()->is_visible()) << c.name;
    EXPECT_EQ(panel->time_label()->get_text(), "Time: 10:00") << c.name;
  }
  int retried = 0;
  panel->retry_last_wave_requested.connect([&] { ++retried; });
  // Called with just the cost, the panel gets no run time from the caller, and the time line is
  // then hidden rather than shown as zero.
  panel->show_result(false, 18);
  press(panel->retry_last_wave_button());
  EXPECT_EQ(retried, 1);
  EXPECT_FALSE(panel->time_label()->is_visible());
}

TEST_F(ResultTest, VictoryRevealsSquadThenTotalsOnTheWallClock) {
  // Were the reveal driven by scaled time it would never advance here, and both sections would
  // stay transparent.
  tree.time_scale = 0.0;  // the run has ended: the battle's time stands still
  panel->show_result(true, -1, 0, 3725.4, false, 1800.0, EndScreensPreview::campaign_totals(),
                     EndScreensPreview::campaign_squad());
  layout();
  EXPECT_EQ(panel->title_label()->get_text(), "CAMPAIGN VICTORY");
  EXPECT_EQ(panel->stats_header()->get_text(), "CAMPAIGN TOTALS");
  EXPECT_EQ(panel->time_label()->get_text(), "Time: 1:02:05  ·  Best: 30:00");
  EXPECT_FALSE(panel->retry_last_wave_button()->is_visible());
  // One entry stands for each of the five units in the preview squad.
  EXPECT_EQ(panel->squad_box()->get_child_count(), 5);
  EXPECT_NE(eng::find_control_by_text(panel, "414,018"), nullptr);  // damage, own and summoned
  EXPECT_NE(eng::find_control_by_text(panel, "2338"), nullptr);     // kills, a plain integer
  EXPECT_NE(eng::find_control_by_text(panel, "180,433 dmg  ·  934 kills"), nullptr);
  EXPECT_NE(eng::find_control_by_text(panel, "Waves Cleared"), nullptr);

  // If no reveal is running, the opacity steps below have no meaning, so the test stops here.
  ASSERT_TRUE(panel->is_revealing());
  // Both sections are already laid out but fully transparent, so the reveal changes opacity.
  EXPECT_FLOAT_EQ(panel->squad_section()->modulate.a, 0.0f);
  EXPECT_FLOAT_EQ(panel->stats_section()->modulate.a, 0.0f);
  frames(24);  // 0.4 s: the squad is in, the totals wait their turn
  EXPECT_FLOAT_EQ(panel->squad_section()->modulate.a, 1.0f);
  EXPECT_FLOAT_EQ(panel->stats_section()->modulate.a, 0.0f);
  // At 60 frames a second, 24 + 42 = 66 frames make 1.1 s, by which time the totals have faded in
  // as well and the reveal reports its end.
  frames(42);  // 1.1 s in all
  EXPECT_FLOAT_EQ(panel->stats_section()->modulate.a, 1.0f);
  EXPECT_FALSE(panel->is_revealing());

  // A new result mid-reveal stops it and starts from an opaque, empty screen.
  panel->show_result(true, -1, 0, -1, true, 0.0, EndScreensPreview::campaign_totals(), {}, false, true, true);
  // Three frames are about 0.05 s, far short of the time the squad needs, so the next result
  // arrives while the fade is still going on.
  frames(3);
  panel->show_result(false, 5);
  EXPECT_FALSE(panel->is_revealing());
  // The opacity has to be put back as the reveal is stopped. Otherwise the next result to use the
  // section could show it half faded.
  EXPECT_FLOAT_EQ(panel->stats_section()->modulate.a, 1.0f);
  layout();  // the old content is freed at the end of the frame
  EXPECT_EQ(panel->stats_box()->get_child_count(), 0);
}

TEST_F(ResultTest, VictoryWithoutContentShowsNeitherSectionNorReveal) {
  Loadout unknown;
  // The loadout is not empty, but its one id belongs to no known unit. The squad section must
  // therefore depend on the entries that could be built, not on the length of the loadout.
  unknown.emplace_back("no_such_unit");
  // The last argument turns the campaign wording into that of the gauntlet, in the title as well
  // as in the totals header, even though the totals are hidden.
  panel->show_result(true, -1, 0, 95.0, true, 0.0, {}, unknown, false, true, true);
  layout();
  EXPECT_EQ(panel->title_label()->get_text(), "GAUNTLET CLEARED");
  EXPECT_EQ(panel->stats_header()->get_text(), "GAUNTLET TOTALS");
  EXPECT_EQ(panel->time_label()->get_text(), "Time: 1:35  ·  NEW BEST!");
  EXPECT_FALSE(panel->squad_section()->is_visible());
  EXPECT_FALSE(panel->stats_section()->is_visible());
  // With no section to fade in there is nothing to wait for, so no reveal may be started.
  EXPECT_FALSE(panel->is_revealing());
}

TEST_F(ResultTest, EarlyUnlockIsConfirmedOnce) {
  int requested = 0;
  panel->ir_early_unlock_requested.connect([&] { ++requested; });
  // The ninth argument makes the offer. It is off by default, which the last call of this test
  // relies on.
  panel->show_result(false, 10, 4, 300.0, false, 0.0, {}, {}, true);
  layout();
  ASSERT_TRUE(panel->ir_unlock_section()->is_visible());
  EXPECT_FALSE(panel->ir_explain()->is_visible());
  press(panel->ir_prompt_button());
  EXPECT_FALSE(panel->ir_prompt_button()->is_visible());
  // Cancelling brings the prompt back and reports nothing. The count of 1 after the later confirm
  // shows that neither the cancel nor the two prompt presses raised the signal.
  press(panel->ir_cancel_button());
  EXPECT_TRUE(panel->ir_prompt_button()->is_visible());
  press(panel->ir_prompt_button());
  press(panel->ir_confirm_button());
  EXPECT_EQ(requested, 1);
  EXPECT_TRUE(panel->ir_unlocked_label()->is_visible());
  EXPECT_FALSE(panel->ir_prompt_button()->is_visible());
  EXPECT_FALSE(panel->ir_explain()->is_visible());
  // Nothing left to press: the hidden buttons take no click.
  input.click(panel->ir_unlocked_label()->get_global_rect().center());
  EXPECT_EQ(requested, 1);

  // A result without the offer hides the whole section, so the unlocked label from the confirmed
  // offer does not carry over to the next defeat.
  panel->show_result(false, 10);
  EXPECT_FALSE(panel->ir_unlock_section()->is_visible());
}
