// The ascension-tier set-up and the talent screen against a prepared meta record: what each card
// reads, what a press changes, and what reaches the meta file.
#include "data/meta_unlock_library.h"
#include "data/talent_library.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "screen_fixture.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/talent_panel.h"

using namespace screen_test;

namespace {

// Tests set the record with edit_meta() before open(), because the panel reads it when it
// refreshes. Every start_requested lands in starts in order, so a test can check both the tier
// sent and that it was sent once. The readers look tiers up with rows().at(t), so panel must be
// set and the tier must have a card.
class IRSetup : public ScreenFixture {
 protected:
  IRSetupPanel* panel = nullptr;
  std::vector<int> starts;

  // The signal is connected before the panel is shown, so no start can be missed. Two frames then
  // pass before a test reads or clicks a card.
  void open() {
    use_scale(1.0);
    panel = layer->add_child(IRSetupPanel::create());
    panel->start_requested.connect([this](int t) { starts.push_back(t); });
    panel->refresh();
    panel->show();
    frames(2);
  }
  std::string badge(int t) const { return panel->rows().at(t).badge->get_text(); }
  bool req_shown(int t) const { return panel->rows().at(t).req_label->is_visible(); }
  std::string req(int t) const { return panel->rows().at(t).req_label->get_text(); }
  bool secret(int t) const { return panel->rows().at(t).secret_label->is_visible(); }
  void press_card(int t) { click(panel->rows().at(t).row.get()); }
};

// Gives the badges in the order rows() iterates; the comparison below relies on that running from
// tier 0 up to tier 10.
std::vector<std::string> badges_of(const IRSetupPanel& p) {
  std::vector<std::string> out;
  for (const auto& [t, row] : p.rows()) out.push_back(row.badge->get_text());
  return out;
}

}  // namespace

// Each requirement names the tier directly below: tier 1 asks for a wave at T0, tier 2 for a wave
// at T1. Tier 0 needs nothing, so even a record with nothing cleared has a pick and an enabled
// start button.
TEST_F(IRSetup, NewPlayerSeesTierZeroPickedAndTheNextTiersLockedWithTheirRequirements) {
  open();
  EXPECT_EQ(badge(0), "PICKED");
  EXPECT_FALSE(req_shown(0));
  EXPECT_EQ(badge(1), "LOCKED");
  EXPECT_EQ(req(1), "Reach W10 at T0 to unlock.");
  EXPECT_EQ(req(2), "Reach W15 at T1 to unlock.");
  EXPECT_EQ(panel->rows().at(2).row->modulate.a, IRSetupPanel::LOCKED_ALPHA);
  EXPECT_FALSE(panel->rows().at(2).icon->is_visible());
  // The label is looked up by node name, so the name in the panel is part of what this test relies
  // on.
  auto* last = dynamic_cast<eng::Label*>(panel->find_child("LastRunLabel", true));
  EXPECT_EQ(last->get_text(), "Highest wave reached: 0   |   Highest cleared tier: —");
  EXPECT_FALSE(panel->start_button()->is_disabled());
}

// With 3 as the highest cleared tier, 0 to 3 are cleared, 4 is open as the next one, and 5 to 10
// are locked. The pick's badge takes the place of the one the tier would otherwise have, so tier 2
// reads PICKED and not CLEARED.
TEST_F(IRSetup, PickingAnOpenTierSavesItAtOnceAndLockedCardsDoNothing) {
  edit_meta([](MetaProgress& m) {
    m.highest_ascension_cleared = 3;
    m.selected_ascension_tier = 2;
    m.essence = 42;
  });
  open();
  EXPECT_EQ(badges_of(*panel), (std::vector<std::string>{"CLEARED", "CLEARED", "PICKED", "CLEARED", "OPEN", "LOCKED",
                                                        "LOCKED", "LOCKED", "LOCKED", "LOCKED", "LOCKED"}));
  EXPECT_EQ(dynamic_cast<eng::Label*>(panel->find_child("EssenceLabel", true))->get_text(), "Essence: 42");

  // Comparing the file's whole bytes catches a change to any stored field, not only to the tier.
  const std::string before = meta_file_bytes();
  press_card(7);  // locked
  EXPECT_EQ(panel->selected_tier(), 2);
  EXPECT_EQ(meta_file_bytes(), before);

  press_card(4);
  EXPECT_EQ(panel->selected_tier(), 4);
  EXPECT_EQ(meta_on_disk()->selected_ascension_tier, 4);
  // The new pick must hold through a further refresh. Tier 2 is within the 3 cleared tiers, so on
  // losing the pick it falls back to CLEARED.
  panel->refresh();
  EXPECT_EQ(badge(4), "PICKED");
  EXPECT_EQ(badge(2), "CLEARED");

  // The list must hold exactly one 4: the start button sends the picked tier, and neither card
  // press above may have sent a start of its own.
  click(panel->start_button());
  EXPECT_EQ(starts, std::vector<int>{4});
  EXPECT_EQ(meta_on_disk()->selected_ascension_tier, 4);
}

// One cleared tier opens tiers up to 1 + 1 = 2, so a stored 9 is shown as 2. The bytes are taken
// after the edit and before open(), so the file must still hold the 9 once the panel has been
// shown.
TEST_F(IRSetup, AStoredPickBeyondTheOpenTiersIsShownClampedWithoutASave) {
  edit_meta([](MetaProgress& m) {
    m.highest_ascension_cleared = 1;
    m.selected_ascension_tier = 9;
  });
  const std::string before = meta_file_bytes();
  open();
  EXPECT_EQ(panel->selected_tier(), 2);
  EXPECT_EQ(badge(2), "PICKED");
  EXPECT_EQ(meta_file_bytes(), before);
}

// All tiers are cleared here, so the badges show which state wins: PICKED over BADGE, and BADGE or
// CROWN over CLEARED. Tier 5 has no unlock in the record and stays at CLEARED.
TEST_F(IRSetup, BadgesAndSecretsFollowTheUnlocksHeld) {
  edit_meta([](MetaProgress& m) {
    m.highest_ascension_cleared = 10;
    m.selected_ascension_tier = 0;
    m.unlocks = {"ascension_badge_t6", "ascension_badge_t10"};
  });
  open();
  EXPECT_EQ(badge(6), "BADGE");
  EXPECT_EQ(badge(10), "CROWN");
  EXPECT_EQ(badge(5), "CLEARED");
  EXPECT_FALSE(secret(9));
  EXPECT_TRUE(secret(7));
  press_card(6);
  EXPECT_EQ(badge(6), "PICKED");

  // The record changes while the panel is open, so refresh() is needed before the secret on tier 7
  // can be seen to go.
  edit_meta([](MetaProgress& m) { m.unlocks.push_back("boss_gauntlet_mode"); });
  panel->refresh();
  EXPECT_FALSE(secret(7));
}

// Leaves out open(), whose refresh() would give the panel its record. The handlers are called
// directly, so they must cope without a record themselves; even tier 0, open to every new player,
// is not selectable then.
TEST_F(IRSetup, WithoutARecordNothingCanBePickedOrStarted) {
  use_scale(1.0);
  panel = layer->add_child(IRSetupPanel::create());
  panel->start_requested.connect([this](int t) { starts.push_back(t); });
  panel->_on_card_pressed(0);
  panel->_on_start_pressed();
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(IRSetupPanel::is_tier_selectable(nullptr, 0));
}

// ---------------------------------------------------------------- talents

namespace {

// Unlike the tier set-up above, open() makes no refresh() call: the rows must be filled by
// creating and showing the panel. Records are therefore edited before open(), or followed by a
// refresh() in the test.
class Talents : public ScreenFixture {
 protected:
  TalentPanel* panel = nullptr;
  void open() {
    use_scale(1.0);
    panel = layer->add_child(TalentPanel::create());
    panel->show();
    frames(2);
  }
  eng::Button* buy(const std::string& id) const { return panel->buy_button(id); }
  std::string rank(const std::string& id) const { return panel->rows().at(id).pip_label->get_text(); }
};

}  // namespace

// Two rank formats appear: talents with a limit show it as "/ 2", the others show the bare rank.
// With no essence every buy button is disabled, whatever its price.
TEST_F(Talents, ANewRecordShowsRankZeroEverywhereAndNothingToBuy) {
  open();
  EXPECT_EQ(dynamic_cast<eng::Label*>(panel->find_child("EssenceLabel", true))->get_text(), "Essence: 0");
  EXPECT_EQ(rank("vigor"), "Rank 0");
  EXPECT_EQ(rank("coffers"), "Rank 0 / 2");
  EXPECT_EQ(rank("frontline_mastery"), "Rank 0");
  EXPECT_EQ(rank("essence_focus"), "Rank 0 / 2");
  for (const auto& [id, row] : panel->rows()) EXPECT_TRUE(row.buy_btn->is_disabled()) << id;
}

// From 20 essence, vigor at 15 leaves 5. Edge and coffers start out affordable and diplomacy does
// not; after the purchase 5 is too little for any talent, so the loop expects every button
// disabled.
TEST_F(Talents, ABuySpendsEssenceSavesTheRecordAndDisablesWhatIsNoLongerAffordable) {
  edit_meta([](MetaProgress& m) { m.essence = 20; });
  open();
  EXPECT_FALSE(buy("vigor")->is_disabled());
  EXPECT_FALSE(buy("edge")->is_disabled());
  EXPECT_FALSE(buy("coffers")->is_disabled());
  EXPECT_TRUE(buy("diplomacy")->is_disabled());
  EXPECT_EQ(buy("vigor")->get_text(), "Buy (15)");

  click(buy("vigor"));
  EXPECT_EQ(rank("vigor"), "Rank 1");
  // Reads the record back from disk, which shows that the purchase was saved and not just applied
  // in memory.
  MetaProgressRef disk = meta_on_disk();
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->essence, 5);
  EXPECT_EQ(disk->talent_rank("vigor"), 1);
  for (const auto& [id, row] : panel->rows()) EXPECT_TRUE(row.buy_btn->is_disabled()) << id;
}

// The button gives the price of the next rank, not of the one held. Vigor has no limit and its
// price climbs about 15% a rank here, 100, 115, 132, while coffers stops at its limit of 2 and
// shows MAX.
TEST_F(Talents, RanksAndPricesPastTheListedMaximum) {
  struct Case {
    const char* id;
    int rank;
    const char* rank_text;
    const char* button;
  } cases[] = {
      {"coffers", 2, "Rank 2 / 2", "MAX"},  {"vigor", 3, "Rank 3", "Buy (100)"},
      {"vigor", 4, "Rank 4", "Buy (115)"},  {"vigor", 5, "Rank 5", "Buy (132)"},
      {"last_stand", 1, "Rank 1 / 2", "Buy (75)"},
  };
  open();
  // Essence is set back to 1000 for each case, so a button can only be disabled because no rank is
  // left, never for want of essence. The panel stays open throughout, hence the refresh() after
  // each edit.
  for (const Case& c : cases) {
    edit_meta([&](MetaProgress& m) {
      m.essence = 1000;
      m.unlocked_talents[c.id] = c.rank;
    });
    panel->refresh();
    EXPECT_EQ(rank(c.id), c.rank_text) << c.id << " " << c.rank;
    EXPECT_EQ(buy(c.id)->get_text(), c.button) << c.id << " " << c.rank;
    EXPECT_EQ(buy(c.id)->is_disabled(), std::string(c.button) == "MAX") << c.id;
  }
}

// Every talent except essence_focus already has a rank, so buying that one completes the set and
// earns the achievement. It costs 40, taking 100 essence down to 60.
TEST_F(Talents, TheFirstRankOfTheLastTalentGrantsTalentScoutAndAnImpossibleBuyChangesNothing) {
  edit_meta([](MetaProgress& m) {
    m.essence = 100;
    for (const std::string& id : TalentLibrary::ids())
      if (id != "essence_focus") m.unlocked_talents[id] = 1;
    // Has to follow the loop, which would otherwise put coffers back to rank 1 and leave a rank to
    // buy.
    m.unlocked_talents["coffers"] = 2;
  });
  open();
  click(buy("essence_focus"));
  MetaProgressRef disk = meta_on_disk();
  EXPECT_EQ(disk->essence, 60);
  EXPECT_TRUE(disk->has_steam_achievement("talent_scout"));

  const std::string before = meta_file_bytes();
  // A button at MAX is disabled, so the purchase is called directly to show that it refuses by
  // itself. Both the file and the record in memory must stay as they were.
  panel->_purchase("coffers");  // no further rank
  EXPECT_EQ(meta_file_bytes(), before);
  EXPECT_EQ(panel->meta()->essence, 60);
}
