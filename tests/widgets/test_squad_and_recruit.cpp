// The squad card row and the recruit overlay: which kinds are offered, tabs kept across
// openings, the swap confirmation, and the list's scroll position.
#include "combat/unit_factory.h"
#include "data/meta_progress.h"
#include "data/unit_catalog.h"
#include "devsupport/game_manager_test_access.h"
#include "engine/ui/label.h"
#include "data/run_config.h"
#include "engine/ui/texture_rect.h"
#include "run/game_manager.h"
#include "ui/widgets/recruit_overlay.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/squad_card_builder.h"
#include "widget_fixture.h"

namespace {

// Covers how a squad is shown and how a unit is added or swapped. The row tests turn loadout
// entries into cards. The overlay tests share a fixture with one overlay and one meta record:
// present_new opens it to add a unit, present to replace the one in a slot. Each opening rebuilds
// the tabs from the kinds then available; a click on a card picks at once in add mode or leads to
// a confirm page in swap mode, and the outcome is a signal that the fixture logs. The last faction
// browsed carries over to the next opening.
struct SquadRow : widget_test::WidgetFixture {};

TEST_F(SquadRow, SkipsUnknownKindsAndKeepsLoadoutOrder) {
  auto* row = add<eng::HBoxContainer>("Row");
  EXPECT_FALSE(SquadCardBuilder::populate_row(row, {}));
  // The result tells whether at least one card was made: an empty loadout and one of unknown ids
  // only both give false and leave the row empty.
  EXPECT_FALSE(SquadCardBuilder::populate_row(row, {LoadoutEntry("nope"), LoadoutEntry("")}));
  EXPECT_EQ(row->get_child_count(), 0);
  Loadout five = {LoadoutEntry("prehistoric_berserker"), LoadoutEntry("medieval_archer"), LoadoutEntry("no_such"),
                  LoadoutEntry("undead_warrior"), LoadoutEntry("xeno_beamer")};
  EXPECT_TRUE(SquadCardBuilder::populate_row(row, five));
  std::vector<std::string> names;
  for (eng::Node* card : row->get_children()) names.push_back(card->get_name());
  EXPECT_EQ(names, (std::vector<std::string>{"SquadCard_prehistoric_berserker", "SquadCard_medieval_archer",
                                             "SquadCard_undead_warrior", "SquadCard_xeno_beamer"}));
}

TEST_F(SquadRow, NoPortraitGivesAnEmptyFrameAndLongNamesWrap) {
  UnitDef def;
  def.id = "test_unit";
  def.display_name = "An Extraordinarily Long Display Name";
  auto* card = layer->add_child(SquadCardBuilder::build_card(def));
  layout();
  auto* frame = dynamic_cast<eng::Control*>(card->find_child("PortraitFrame"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->get_child_count(), 0);
  EXPECT_EQ(frame->get_size(), SquadCardBuilder::PORTRAIT_SIZE);
  auto* name = dynamic_cast<eng::Label*>(card->find_child("Name"));
  EXPECT_GT(name->get_line_count(), 1);
  EXPECT_DOUBLE_EQ(card->get_size().x, SquadCardBuilder::NAME_WIDTH) << "the card keeps the name width";
}

// An overlay whose kinds the test decides, to reach a faction list the catalogue never gives.
class ScriptedOverlay : public RecruitOverlay {
 public:
  using RecruitOverlay::RecruitOverlay;
  // The kinds are asked for afresh at each opening, so flipping this between two calls of
  // present_new takes effect.
  bool offer_nothing = false;
  std::vector<std::string> eligible_kinds(const std::string& faction) const override {
    if (offer_nothing) return {};
    return RecruitOverlay::eligible_kinds(faction);
  }
};

struct Recruit : widget_test::WidgetFixture {
  // Shared with the overlay, so unlocks granted after it was built count from the next opening on.
  MetaProgressRef meta = std::make_shared<MetaProgress>();
  ScriptedOverlay* overlay = nullptr;
  // Signals in the order they fire, with their arguments. Comparing the whole list also proves
  // that none of the other connected signals came.
  std::vector<std::string> events;

  Recruit() {
    overlay = layer->add_child(std::make_unique<ScriptedOverlay>(meta));
    overlay->recruited.connect([this](int slot, const std::string& id) {
      events.push_back("recruited " + std::to_string(slot) + " " + id);
    });
    overlay->added.connect([this](const std::string& id) { events.push_back("added " + id); });
    overlay->cancelled.connect([this] { events.push_back("cancelled"); });
  }
  std::vector<std::string> tabs() {
    // The order is that of the button container, not of the factions: Medieval comes out first
    // here, while the overlay opens on Prehistoric, the first in faction order.
    std::vector<std::string> out;
    for (const auto& [faction, button] : overlay->_faction_buttons) out.push_back(faction);
    return out;
  }
  std::vector<RosterCard*> cards() {
    std::vector<RosterCard*> out;
    // Layout runs first so that the cards have their places before a test clicks one. Cards
    // already queued for deletion may still be children, so the loop leaves them out.
    layout();
    for (eng::Node* n : overlay->_content_flow->get_children())
      if (auto* c = dynamic_cast<RosterCard*>(n); c && !c->is_queued_for_deletion()) out.push_back(c);
    return out;
  }
  std::vector<std::string> card_ids() {
    std::vector<std::string> out;
    for (RosterCard* c : cards()) out.push_back(c->def_id);
    return out;
  }
  eng::Control* page(const char* name) { return dynamic_cast<eng::Control*>(overlay->find_child(name)); }
};

TEST_F(Recruit, TabsOnlyForFactionsWithAvailableKinds) {
  overlay->present_new(6, 10);
  // With no unlocks: no Modern kind and no unlockable kind is available.
  EXPECT_EQ(tabs(), (std::vector<std::string>{"Medieval", "Prehistoric", "Undead"}));
  EXPECT_EQ(overlay->_selected_faction, "Prehistoric") << "the first tab in faction order";
  for (const std::string& id : card_ids()) EXPECT_EQ(UnitCatalog::get_by_id(id)->faction, "Prehistoric");
  overlay->_select_faction("Medieval");
  EXPECT_EQ(card_ids(), (std::vector<std::string>{"medieval_archer"})) << "the locked knight and mage stay out";
  EXPECT_FALSE(overlay->_faction_buttons.at("Prehistoric")->is_pressed()) << "one tab shows pressed";

  meta->grant_unlock("medieval_knight");
  meta->grant_unlock("xeno_beamer");
  // Opens again to take up the grants. The knight then comes before the archer, so a newly
  // unlocked kind is not simply appended.
  overlay->present_new(6, 10);
  EXPECT_EQ(overlay->_selected_faction, "Medieval") << "reopens on the faction browsed last";
  EXPECT_EQ(card_ids(), (std::vector<std::string>{"medieval_knight", "medieval_archer"}));
  EXPECT_EQ(overlay->_faction_buttons.count("Unlocked"), 1u);
}

TEST_F(Recruit, ReopensOnTheFirstFactionWhenTheLastOneIsGone) {
  meta->grant_unlock("modern_slayer");
  overlay->present_new(6, 10);
  overlay->_select_faction("Modern");
  EXPECT_EQ(card_ids(), (std::vector<std::string>{"modern_slayer"}));
  // Takes away the only kind the Modern tab had, so the remembered faction no longer has a tab to
  // reopen on.
  meta->unlocks.clear();
  overlay->present_new(6, 10);
  EXPECT_EQ(overlay->_selected_faction, "Prehistoric");
}

TEST_F(Recruit, OpeningWithNoTabsEmptiesTheList) {
  overlay->present_new(6, 10);
  // Without cards in the first opening, the empty list at the end would prove nothing.
  ASSERT_FALSE(cards().empty());
  overlay->offer_nothing = true;
  overlay->present_new(6, 10);
  EXPECT_TRUE(overlay->_faction_buttons.empty());
  EXPECT_TRUE(cards().empty()) << "no cards of the previous opening";
}

TEST_F(Recruit, AddModePicksAtOnce) {
  overlay->present_new(6, 10);
  EXPECT_EQ(dynamic_cast<eng::Label*>(page("BrowsePage")->find_child("Title"))->get_text(), "ADD UNIT  ·  New Hero");
  click(cards().at(1));
  EXPECT_EQ(events, (std::vector<std::string>{"added prehistoric_barbarian"}));
  EXPECT_FALSE(overlay->is_visible());
  EXPECT_FALSE(overlay->is_confirm_page_shown());
}

TEST_F(Recruit, SwapConfirmsWithLiveStatsAndBaseStatsWithoutARunController) {
  std::unique_ptr<Unit> knight = UnitFactory::make("medieval_knight", Unit::Team::PLAYER);
  ASSERT_NE(knight, nullptr);
  // Set after the unit is made, so the current column can show 777 only by reading the unit itself
  // and not its definition.
  knight->max_hp = 777;
  // Slots count from 0 in the call and in the signal, but from 1 in the title: slot 2 reads as
  // Slot 3. With a null run controller the new side falls back to the definition's base stats.
  overlay->present(2, knight.get(), 6, 10, nullptr);
  EXPECT_EQ(dynamic_cast<eng::Label*>(page("BrowsePage")->find_child("Title"))->get_text(),
            "RECRUIT  ·  Slot 3 (Knight)");
  click(cards().at(0));
  ASSERT_TRUE(overlay->is_confirm_page_shown());
  auto value = [&](const char* column, const char* row) {
    eng::Node* col = page("ConfirmPage")->find_child(column);
    auto* l = col ? dynamic_cast<eng::Label*>(col->find_child(std::string(row) + "Value")) : nullptr;
    return l ? l->get_text() : "<none>";
  };
  EXPECT_EQ(value("CurrentColumn", "Health"), "777");
  UnitDefRef berserker = UnitCatalog::get_by_id("prehistoric_berserker");
  EXPECT_EQ(value("NewColumn", "Health"), std::to_string(std::lround(berserker->max_hp)));

  // Back neither hides the overlay nor emits: the log at the end holds just the one swap.
  click(eng::find_control_by_text(page("ConfirmPage"), "Back"));
  EXPECT_FALSE(overlay->is_confirm_page_shown());
  EXPECT_EQ(overlay->_selected_faction, "Prehistoric");
  click(cards().at(0));
  click(eng::find_control_by_text(page("ConfirmPage"), "Confirm Swap"));
  EXPECT_EQ(events, (std::vector<std::string>{"recruited 2 prehistoric_berserker"}));
  EXPECT_FALSE(overlay->is_visible());
}

TEST_F(Recruit, NewSideShowsTheRunControllersRecruitPreview) {
  auto* gm = tree.get_root()->add_new<GameManager>();
  GameManagerTestAccess::set_config(*gm, std::make_shared<RunConfig>());
  gm->config()->player_hp_mult = 2.0;  // this run's recruits start with twice the health
  std::unique_ptr<Unit> knight = UnitFactory::make("medieval_knight", Unit::Team::PLAYER);
  overlay->present(0, knight.get(), 6, 10, gm);
  click(cards().at(0));
  eng::Node* col = page("ConfirmPage")->find_child("NewColumn");
  ASSERT_NE(col, nullptr);
  auto* hp = dynamic_cast<eng::Label*>(col->find_child("HealthValue"));
  ASSERT_NE(hp, nullptr);
  // Doubling comes before rounding: a base of 7.5 would read 15, not 16.
  EXPECT_EQ(hp->get_text(), std::to_string(std::lround(2.0 * UnitCatalog::get_by_id("prehistoric_berserker")->max_hp)));
}

TEST_F(Recruit, SwapForAFreedUnitShowsOnlyTheNewSide) {
  std::unique_ptr<Unit> knight = UnitFactory::make("medieval_knight", Unit::Team::PLAYER);
  overlay->present(0, knight.get(), 6, 10, nullptr);
  // present was given a plain pointer, so the overlay has to notice that the unit is gone and must
  // not read through it. The swap still goes through, since the signal carries only the slot and
  // the new id.
  knight.reset();  // swapped away or killed while the overlay is open
  click(cards().at(0));
  ASSERT_TRUE(overlay->is_confirm_page_shown());
  EXPECT_EQ(page("ConfirmPage")->find_child("CurrentColumn"), nullptr);
  EXPECT_NE(page("ConfirmPage")->find_child("Arrow"), nullptr);
  EXPECT_NE(page("ConfirmPage")->find_child("NewColumn"), nullptr);
  click(eng::find_control_by_text(page("ConfirmPage"), "Confirm Swap"));
  EXPECT_EQ(events, (std::vector<std::string>{"recruited 0 prehistoric_berserker"}));
}

TEST_F(Recruit, TapKeepsTheScrollOffsetAndTabSwitchReturnsToTop) {
  const UIStyle::Scope phone(1.4);  // bigger cards, so one faction's list scrolls
  meta->grant_unlock("medieval_knight");
  meta->grant_unlock("medieval_mage");
  // A null unit is still a swap: the slot is what counts, and a card leads to the confirm page as
  // usual.
  overlay->present(0, nullptr, 6, 10, nullptr);
  overlay->_select_faction("Medieval");
  layout();
  eng::ScrollContainer* scroll = overlay->_content_scroll.get();
  ASSERT_GT(scroll->get_max_scroll(), 0) << "the list must be long enough to scroll";
  input.wheel(centre(scroll), -1);
  const int offset = scroll->get_scroll_vertical();
  ASSERT_GT(offset, 0);
  // A tap on a card leaves the list where it was and opens the swap page.
  input.tap(centre(cards().back()));
  frames();
  EXPECT_EQ(scroll->get_scroll_vertical(), offset);
  ASSERT_TRUE(overlay->is_confirm_page_shown());
  click(eng::find_control_by_text(page("ConfirmPage"), "Back"));
  frames();
  EXPECT_EQ(scroll->get_scroll_vertical(), offset) << "Back returns to the list as it was";

  // Whatever moves the list between a press and its release is undone at the end of the frame.
  overlay->_on_content_scroll_gui_input(eng::InputEvent::mouse_button({0, 0}, eng::MOUSE_BUTTON_LEFT, true));
  // A jump to 0 in the middle of a press. The release alone is not expected to put the list back,
  // hence the frame run before the check; the remembered offset must end up the same.
  scroll->set_scroll_vertical(0);
  overlay->_on_content_scroll_gui_input(eng::InputEvent::mouse_button({0, 0}, eng::MOUSE_BUTTON_LEFT, false));
  frames();
  EXPECT_EQ(scroll->get_scroll_vertical(), offset);
  EXPECT_EQ(overlay->_last_scroll_v, offset);

  click(overlay->_faction_buttons.at("Undead").get());
  EXPECT_EQ(overlay->_selected_faction, "Undead");
  for (const auto& [faction, tab] : overlay->_faction_buttons)
    EXPECT_EQ(tab->is_pressed(), faction == "Undead") << faction << ": one tab shows pressed";
  EXPECT_EQ(scroll->get_scroll_vertical(), 0) << "a tab switch goes back to the top";
}

TEST_F(Recruit, CancelHidesAndTells) {
  overlay->present_new(6, 10);
  // Nothing was picked, so the log must hold the cancel and neither an add nor a swap.
  click(eng::find_control_by_text(overlay, "Cancel"));
  EXPECT_EQ(events, (std::vector<std::string>{"cancelled"}));
  EXPECT_FALSE(overlay->is_visible());
}

}  // namespace
