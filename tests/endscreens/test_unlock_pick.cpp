// The chapter unlock pick: units first, then skills, with the picks capped at the offers; the
// select and confirm buttons through a whole pick; reveal mode; and what is reported.
#include "data/chip_library.h"
#include "devscenes/end_screens_preview.h"
#include "end_fixture.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/detail/unit_detail_panel.h"

using namespace end_test;

namespace {

// Takes the first offers of each kind from the preview list and keeps their order. Asking for more
// than the list holds gives just what is there, so 5 units would still yield 3.
std::vector<CampaignUnlockOffer> offers(int units, int chips) {
  std::vector<CampaignUnlockOffer> all = EndScreensPreview::pick_offers();  // 3 units, 7 skills
  std::vector<CampaignUnlockOffer> out;
  for (const auto& o : all) {
    // The reference picks which of the two by-value counters this offer uses up. Anything that is
    // not a unit counts as a skill.
    int& left = o.type == CampaignUnlockLibrary::OFFER_UNIT ? units : chips;
    if (left > 0) {
      out.push_back(o);
      --left;
    }
  }
  return out;
}

}  // namespace

class UnlockPickTest : public EndTest {
 protected:
  UnlockPickPanel* panel = nullptr;
  // Each emission of the signal adds one list, so the size tells how often the panel has reported
  // and the entries tell what.
  std::vector<std::vector<std::string>> reports;
  void SetUp() override {
    EndTest::SetUp();
    panel = place(UnlockPickPanel::create());
    panel->picks_confirmed.connect([this](const std::vector<std::string>& ids) { reports.push_back(ids); });
  }
  std::string subtitle() const { return panel->subtitle_label()->get_text(); }
  std::string confirm_text() const { return panel->confirm_button()->get_text(); }
  bool confirm_enabled() const { return !panel->confirm_button()->is_disabled(); }
  // These helpers press the buttons themselves, so a pick in these tests also depends on the
  // buttons being wired to the panel.
  void select() { press(panel->select_button()); }
  void next() { press(panel->next_button()); }
  void confirm() { press(panel->confirm_button()); }
};

TEST_F(UnlockPickTest, TwoOfThreeUnitsThenThreeOfSevenSkills) {
  panel->present(EndScreensPreview::pick_offers(), 2, 3);
  // The buttons need their place on the screen before they can be pressed.
  layout();
  const std::vector<std::string> units = panel->unit_offers();
  const std::vector<std::string> skills = panel->chip_offers();
  // Both counts are asserted because the ids are read by index later on.
  ASSERT_EQ(units.size(), 3u);
  ASSERT_EQ(skills.size(), 7u);
  EXPECT_EQ(panel->title_label()->get_text(), "NEW UNLOCKS");
  EXPECT_EQ(subtitle(), "Pick 2 units to unlock permanently");
  EXPECT_EQ(panel->picks_label()->get_text(), "0 / 2 selected");
  EXPECT_EQ(panel->pager_label()->get_text(), "1 / 3");
  // Skills are still to come, so the caption says Next. It turns to Confirm on the last of the two
  // screens.
  EXPECT_EQ(confirm_text(), "  Next →  ");
  EXPECT_FALSE(confirm_enabled());
  EXPECT_TRUE(panel->unit_detail()->is_visible());
  EXPECT_FALSE(panel->chip_detail()->is_visible());
  EXPECT_EQ(panel->unit_detail()->current_id(), units[0]);

  // The second unit, then the first: the report keeps the order of selection.
  next();
  EXPECT_EQ(panel->pager_label()->get_text(), "2 / 3");
  select();
  EXPECT_EQ(panel->select_button()->get_text(), "  ✓ SELECTED  ");
  EXPECT_TRUE(panel->shows_selection_frame());
  // One of two picks is not enough: confirm stays disabled until the count is met exactly.
  EXPECT_FALSE(confirm_enabled());
  press(panel->prev_button());
  select();
  EXPECT_EQ(panel->picks_label()->get_text(), "2 / 2 selected");
  EXPECT_TRUE(confirm_enabled());
  EXPECT_TRUE(UIStyle::has_golden_pulse(panel->confirm_button()));

  // Full: a third unit cannot be selected until one is let go.
  press(panel->prev_button());
  // Paging wraps around: going back from the first unit leads to the third.
  EXPECT_EQ(panel->pager_label()->get_text(), "3 / 3");
  EXPECT_EQ(panel->select_button()->get_text(), "  SELECT  ");
  // The limit blocks new selections alone. An offer that is already selected keeps its button
  // enabled, which is how the first unit is let go below.
  EXPECT_TRUE(panel->select_button()->is_disabled());
  EXPECT_FALSE(panel->shows_selection_frame());
  // From the third unit this wraps forward to the first.
  next();
  select();  // deselects the first unit
  EXPECT_FALSE(confirm_enabled());
  EXPECT_FALSE(UIStyle::has_golden_pulse(panel->confirm_button()));
  next();
  next();
  // Two steps on, at the third unit again, the freed pick makes the select button usable.
  EXPECT_FALSE(panel->select_button()->is_disabled());
  press(panel->prev_button());
  press(panel->prev_button());
  // The first unit goes to the end of the selection again. The second was never let go, so the
  // order is still second, then first.
  select();  // the first again
  ASSERT_TRUE(confirm_enabled());
  confirm();

  // Confirming the units changes the screen without closing the panel, and nothing is reported
  // until the skills are done.
  EXPECT_EQ(panel->current_screen(), UnlockPickPanel::Screen::SKILLS);
  EXPECT_TRUE(panel->is_visible());
  EXPECT_EQ(subtitle(), "Pick 3 skills to unlock permanently");
  EXPECT_EQ(panel->picks_label()->get_text(), "0 / 3 selected");
  EXPECT_EQ(panel->pager_label()->get_text(), "1 / 7");
  EXPECT_EQ(confirm_text(), "  Confirm  ");
  EXPECT_FALSE(confirm_enabled());
  EXPECT_FALSE(panel->unit_detail()->is_visible());
  ASSERT_TRUE(panel->chip_detail()->is_visible());
  ASSERT_NE(panel->chip_detail()->current(), nullptr);
  // Skill offers carry an unlock id, and the card must show the library skill with the id of the
  // first offer.
  EXPECT_EQ(panel->chip_detail()->current()->unlock_id, skills[0]);

  // The selections fall on skills 1, 2 and 3. The last step leaves the panel on the fourth, which
  // does not affect the count.
  for (int i = 0; i < 3; ++i) {
    select();
    next();
  }
  EXPECT_EQ(panel->picks_label()->get_text(), "3 / 3 selected");
  ASSERT_TRUE(confirm_enabled());
  confirm();
  EXPECT_FALSE(panel->is_visible());
  // There is one report for the whole pick, not one for each screen. The size is asserted before
  // the entry is read.
  ASSERT_EQ(reports.size(), 1u);
  // Units come before skills, and within each kind the order is that of selection, hence the
  // second unit ahead of the first.
  EXPECT_EQ(reports[0], (std::vector<std::string>{units[1], units[0], skills[0], skills[1], skills[2]}));
}

TEST_F(UnlockPickTest, PicksCappedAtOffersAndSkillsAlone) {
  struct Case {
    const char* name;
    // The picks asked for may exceed the offers. With 1 unit and 2 picks the target becomes 1, as
    // otherwise confirm could never be reached. With no units at all, the unit picks have no
    // effect.
    int units, chips, unit_picks, chip_picks;
    UnlockPickPanel::Screen screen;
    const char* subtitle;
    const char* pager;
    // With a single offer there is nowhere to page to, so both arrows are hidden.
    bool arrows;
  } cases[] = {
      {"one unit, two picks asked", 1, 2, 2, 1, UnlockPickPanel::Screen::UNITS, "Pick 1 units to unlock permanently",
       "1 / 1", false},
      {"skills only", 0, 1, 2, 3, UnlockPickPanel::Screen::SKILLS, "Pick 1 skills to unlock permanently", "1 / 1", false},
      {"skills only, several", 0, 4, 0, 2, UnlockPickPanel::Screen::SKILLS, "Pick 2 skills to unlock permanently",
       "1 / 4", true},
  };
  for (const Case& c : cases) {
    panel->present(offers(c.units, c.chips), c.unit_picks, c.chip_picks);
    layout();
    EXPECT_EQ(panel->current_screen(), c.screen) << c.name;
    EXPECT_EQ(subtitle(), c.subtitle) << c.name;
    EXPECT_EQ(panel->pager_label()->get_text(), c.pager) << c.name;
    EXPECT_EQ(panel->prev_button()->is_visible(), c.arrows) << c.name;
    EXPECT_EQ(panel->next_button()->is_visible(), c.arrows) << c.name;
  }
  // Other offer kinds are dropped; a skill offer with no library skill shows the empty panel.
  panel->present({{"mode", "boss_gauntlet_mode"}, {"chip", "chip_no_such_skill"}}, 0, 1);
  layout();
  // The unknown skill still counts as an offer, even though its card has nothing to show. Just the
  // mode entry is left out of both lists.
  EXPECT_EQ(panel->chip_offers().size(), 1u);
  EXPECT_TRUE(panel->unit_offers().empty());
  EXPECT_EQ(panel->chip_detail()->current(), nullptr);
}

TEST_F(UnlockPickTest, NoOffersConfirmsAnEmptyList) {
  panel->present({}, 2, 3);
  layout();
  // Without units the panel goes straight to the skills, even when these are missing too.
  EXPECT_EQ(panel->current_screen(), UnlockPickPanel::Screen::SKILLS);
  EXPECT_FALSE(panel->unit_detail()->is_visible());
  EXPECT_FALSE(panel->chip_detail()->is_visible());
  EXPECT_EQ(panel->pager_label()->get_text(), "No skills available");
  EXPECT_FALSE(panel->select_button()->is_visible());
  EXPECT_FALSE(panel->picks_label()->is_visible());
  EXPECT_EQ(confirm_text(), "  Confirm  ");
  // The three picks asked for are capped at zero offers, so zero selected is already complete. If
  // confirm stayed disabled here, the player could not leave the screen.
  ASSERT_TRUE(confirm_enabled());
  confirm();
  // The empty list is still reported, so whoever waits for the signal learns that the pick is
  // over.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].empty());
  EXPECT_FALSE(panel->is_visible());
}

TEST_F(UnlockPickTest, RevealShowsEverythingAndReportsItAll) {
  const std::vector<CampaignUnlockOffer> shown = EndScreensPreview::reveal_offers();  // 2 units, 3 skills
  panel->present_reveal(shown);
  layout();
  EXPECT_TRUE(panel->is_reveal_mode());
  EXPECT_EQ(subtitle(), "Chapter complete. New units unlocked!");
  EXPECT_FALSE(panel->select_button()->is_visible());
  EXPECT_FALSE(panel->picks_label()->is_visible());
  EXPECT_EQ(confirm_text(), "  Next →  ");
  // Nothing has to be selected in a reveal, so confirm is enabled from the start.
  EXPECT_TRUE(confirm_enabled());
  next();
  EXPECT_EQ(panel->pager_label()->get_text(), "2 / 2");
  // The frame marks a choice, so it stays off even though all the shown offers will be reported.
  EXPECT_FALSE(panel->shows_selection_frame());
  confirm();
  EXPECT_EQ(subtitle(), "Chapter complete. New skills unlocked!");
  EXPECT_EQ(confirm_text(), "  Continue  ");
  EXPECT_EQ(panel->pager_label()->get_text(), "1 / 3");
  // Confirming on the first of three skills is enough: the report does not depend on which pages
  // were seen.
  confirm();
  ASSERT_EQ(reports.size(), 1u);
  std::vector<std::string> expected;
  // Two passes put units before skills whatever their order in the offers, which is the order the
  // panel reports in.
  for (const auto& o : shown)
    if (o.type == "unit") expected.push_back(o.unlock_id);
  for (const auto& o : shown)
    if (o.type == "chip") expected.push_back(o.unlock_id);
  EXPECT_EQ(reports[0], expected);

  // A pick after a reveal starts clean.
  panel->present(EndScreensPreview::pick_offers(), 2, 3);
  EXPECT_FALSE(panel->is_reveal_mode());
  EXPECT_TRUE(panel->select_button()->is_visible());
  // Ids left over from the reveal would count towards the new limit of 2 and end up in its report.
  EXPECT_TRUE(panel->selected_units().empty());
}

// The borrowed detail cards lose their own button and header, and the skill icon grows.
TEST_F(UnlockPickTest, DetailCardsAreRestyled) {
  panel->present(EndScreensPreview::pick_offers(), 2, 3);
  layout();
  UnitDetailPanel* unit = panel->unit_detail();
  RuneDetailPanel* rune = panel->chip_detail();
  // The pick panel has its own select button for the shown offer, so the card's button would be a
  // second one beside it.
  EXPECT_FALSE(unit->action_button()->is_visible());
  EXPECT_FALSE(unit->section_header()->is_visible());
  EXPECT_FALSE(rune->section_header()->is_visible());
  EXPECT_GE(rune->icon()->get_custom_minimum_size().x, 150.0);
  // The cards are renamed from what their own panels use, and code that looks up these parts by
  // name depends on it.
  EXPECT_EQ(unit->get_name(), "UnitDetail");
  EXPECT_EQ(rune->get_name(), "ChipDetail");
  EXPECT_NE(panel->find_child("PagerLabel"), nullptr);
}
