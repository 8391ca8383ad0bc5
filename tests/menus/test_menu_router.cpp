// The main menu panel driven by clicks: which page each press shows, which request it sends the
// main scene, how new runs find their slot, the picker's three modes, the locks, and the faults
// it must survive (unreadable saves, presses that come twice).
#include <filesystem>

#include "data/dev_flags.h"
#include "engine/ui/label.h"
#include "engine/platform/os.h"
#include "engine/core/record.h"
#include "menu_fixture.h"
#include "ui/menus/mode_pages.h"
#include "ui/menus/root_menu.h"
#include "ui/menus/save_slot_picker.h"

using namespace menu_test;
using menu_samples::write_slot;

namespace {

class MenuRouter : public MenuFixture {};

// Slot i gets wave first_wave + i and gold 100 + i. The last argument is the save's age, which
// shrinks as i grows: with five slots it runs from 3000 down to 600, so the highest slot is the
// newest.
void fill_slots(const std::string& mode, int count, int64_t first_wave = 3) {
  for (int i = 0; i < count; ++i) write_slot(mode, i, first_wave + i, 100 + i, 600 * (count - i));
}

}  // namespace

// ---------------------------------------------------------------- navigation

TEST_F(MenuRouter, EachPressShowsItsPage) {
  // The infinite run card is locked on a fresh record, and many of the cases go through it.
  edit_meta([](MetaProgress& m) { m.ir_early_unlocked = true; });
  struct Case {
    std::vector<std::string> presses;
    Screen page;
  };
  const Case cases[] = {
      {{"CampaignCard"}, Screen::CAMPAIGN},
      {{"CampaignCard", "BackBtn"}, Screen::ROOT},
      {{"InfiniteRunCard"}, Screen::INFINITE_HUB},
      {{"InfiniteRunCard", "StandardCard"}, Screen::INFINITE},
      {{"InfiniteRunCard", "StandardCard", "BackBtn"}, Screen::INFINITE_HUB},
      {{"InfiniteRunCard", "SquadRunCard"}, Screen::SQUAD_RUN},
      {{"InfiniteRunCard", "SquadRunCard", "BackBtn"}, Screen::INFINITE_HUB},
      {{"InfiniteRunCard", "BackBtn"}, Screen::ROOT},
      {{"RecordsCard"}, Screen::RECORDS},
      {{"RecordsCard", "BackBtn"}, Screen::ROOT},
      {{"SettingsCard"}, Screen::SETTINGS},
      {{"SettingsCard", "BackBtn"}, Screen::ROOT},
  };
  open_menu();
  // The page names are looked up by screen value, so their order must follow the Screen enum.
  for (int i = 0; i < MainMenuPanel::SCREEN_COUNT; ++i)
    EXPECT_EQ(menu->find_child(MainMenuPanel::PAGE_NAMES[i]), menu->get_page(static_cast<Screen>(i)));
  for (const Case& c : cases) {
    // One menu serves all cases, so each must begin at the root for its presses to find their
    // buttons.
    menu->reset_to_root();
    press_all(c.presses);
    EXPECT_EQ(menu->get_current_screen(), c.page) << c.presses.back();
    // Checks every page, not just the expected one, so a page left visible beneath another is
    // caught.
    for (int i = 0; i < MainMenuPanel::SCREEN_COUNT; ++i)
      EXPECT_EQ(menu->get_page(static_cast<Screen>(i))->is_visible(), static_cast<Screen>(i) == c.page);
  }
  EXPECT_TRUE(starts.empty() && continues.empty() && requests.empty());
}

TEST_F(MenuRouter, RequestCardsAskTheMainScene) {
  // A campaign clear opens the infinite run card, which three of the four cases pass through.
  edit_meta([](MetaProgress& m) { m.best_campaign_seconds = 1834.0; });
  struct Case {
    std::vector<std::string> presses;
    const char* request;
  };
  const Case cases[] = {{{"QuitCard"}, "quit_requested"},
                        {{"InfiniteRunCard", "TalentsCard"}, "talents_requested"},
                        {{"InfiniteRunCard", "ChaosCard"}, "chaos_mode_requested"},
                        {{"InfiniteRunCard", "StandardCard", "BeginRunBtn"}, "ir_setup_requested"}};
  open_menu();
  for (const Case& c : cases) {
    // Starting from an empty list lets the comparison below catch a request sent twice as well as
    // a wrong one.
    requests.clear();
    menu->hide();  // the main scene answers by hiding the menu, and shows it at the root later
    menu->reset_to_root();
    // Being shown again is what ends the wait for an answer. Without it the next case's presses
    // would be ignored.
    menu->show();
    press_all(c.presses);
    EXPECT_EQ(requests, std::vector<std::string>{c.request});
  }
  EXPECT_TRUE(starts.empty());
}

// ---------------------------------------------------------------- locks

TEST_F(MenuRouter, InfiniteRunOpensAfterAClearTheEarlyUnlockOrTheDeveloperFlag) {
  struct Case {
    const char* what;
    void (*edit)(MetaProgress&);
    bool dev_flag;
    bool open;
  };
  const Case cases[] = {{"fresh", [](MetaProgress&) {}, false, false},
                        {"cleared", [](MetaProgress& m) { m.best_campaign_seconds = 2000.0; }, false, true},
                        {"early unlock", [](MetaProgress& m) { m.ir_early_unlocked = true; }, false, true},
                        {"developer flag", [](MetaProgress&) {}, true, true}};
  open_menu();
  for (const Case& c : cases) {
    // The flags are held by the process, not by the fixture, so one set earlier would otherwise
    // open the lock for a case that expects it shut.
    DevFlags::reset_for_tests();
    if (c.dev_flag) DevFlags::parse({"--dev-unlock-ir"});
    // The record on disk lasts from case to case. It is wiped first so that an unlock from the
    // case before cannot leak into this one.
    edit_meta([](MetaProgress& m) { m = MetaProgress(); });
    edit_meta(c.edit);
    // The lock is read again each time the root page is shown.
    menu->show_screen(Screen::RECORDS);
    menu->reset_to_root();
    // The cast is needed for the subtitle, which tells the player why the card is locked. button
    // returns disabled buttons too, as long as they are visible.
    auto* card = dynamic_cast<MenuButton*>(button("InfiniteRunCard"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->is_disabled(), !c.open) << c.what;
    EXPECT_EQ(card->subtitle_label()->get_text(), c.open ? RootMenu::IR_OPEN_SUBTITLE : RootMenu::IR_LOCKED_SUBTITLE)
        << c.what;
  }
}

TEST_F(MenuRouter, BossGauntletWaitsForItsUnlockWithATooltip) {
  // Any clear time above zero opens the infinite run card, so one second is enough to reach the
  // hub.
  edit_meta([](MetaProgress& m) { m.best_campaign_seconds = 1.0; });
  open_menu();
  press("InfiniteRunCard");
  auto* card = button("BossGauntletCard");
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->is_disabled());
  EXPECT_EQ(card->tooltip_text, "Clear Ascension Tier 7 to unlock.");
  for (const char* other : {"StandardCard", "SquadRunCard", "TalentsCard", "ChaosCard"})
    EXPECT_FALSE(button(other)->is_disabled()) << other;
  // The card is visible, so press finds it and really clicks it; being disabled, it must not
  // react.
  press("BossGauntletCard");
  EXPECT_TRUE(starts.empty());

  edit_meta([](MetaProgress& m) { m.grant_unlock("boss_gauntlet_mode"); });
  // The hub takes the new unlock from the record when it is shown again, so the test leaves and
  // comes back.
  press("BackBtn");
  press("InfiniteRunCard");
  EXPECT_FALSE(button("BossGauntletCard")->is_disabled());
  EXPECT_EQ(button("BossGauntletCard")->tooltip_text, "");
}

// ---------------------------------------------------------------- continue state

TEST_F(MenuRouter, ContinueStateCountsSavesAndNamesTheNewestWave) {
  // Reads the label from the page itself, so all three modes can be checked without leaving the
  // root.
  auto status = [this](Screen s) {
    return menu_ui::find_unique<eng::Label>(menu->get_page(s), "StatusLabel")->get_text();
  };
  // True when Continue is disabled, so the checks below read the other way round: false means
  // there is a run to continue.
  auto cont = [this](Screen s) {
    return menu_ui::find_unique<eng::BaseButton>(menu->get_page(s), "ContinueBtn")->is_disabled();
  };
  // The last argument is the age of the save. Slot 3 is 60 old against 3600 for slot 1, so wave 7
  // is the latest.
  write_slot("campaign", 1, 4, 50, 3600);
  write_slot("campaign", 3, 7, 80, 60);
  write_slot("squad_run", 2, 9, 10, 100);
  // Equal save times: the later slot is the latest.
  const int64_t t = eng::os::unix_time() - 500;
  write_slot("infinite", 0, 11, 1, 0);
  write_slot("infinite", 4, 15, 1, 0);
  // Both stamps are set to one value by hand, so the tie does not depend on the moment each save
  // was written.
  for (int i : {0, 4}) {
    auto j = *eng::read_json_file(SaveSystem::slot_path("infinite", i));
    j["saved_at_unix"] = t;
    eng::write_json_file(SaveSystem::slot_path("infinite", i), j);
  }
  open_menu();
  EXPECT_EQ(status(Screen::CAMPAIGN), "2 saves \u00b7 latest Wave 7");
  EXPECT_EQ(status(Screen::SQUAD_RUN), "1 save \u00b7 latest Wave 9");
  EXPECT_EQ(status(Screen::INFINITE), "2 saves \u00b7 latest Wave 15");
  EXPECT_FALSE(cont(Screen::CAMPAIGN));

  // The menu is already open, so the text can only change if the slots are read again.
  SaveSystem::clear_all_runs("campaign");
  menu->reset_to_root();  // every page change reads the slots again
  EXPECT_EQ(status(Screen::CAMPAIGN), "No saves found");
  EXPECT_TRUE(cont(Screen::CAMPAIGN));
}

// ---------------------------------------------------------------- new runs

TEST_F(MenuRouter, NewRunsStartInTheFirstEmptySlotWithTheirConfiguration) {
  edit_meta([](MetaProgress& m) { m.best_campaign_seconds = 1.0; });
  // Slots are counted per mode: one campaign save makes slot 1 the first empty one there, and two
  // squad run saves make it slot 2.
  write_slot("campaign", 0, 3, 10, 100);
  write_slot("squad_run", 0, 3, 10, 100);
  write_slot("squad_run", 1, 3, 10, 100);
  open_menu();
  press_all({"CampaignCard", "NewBtn"});
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].slot, 1);
  // Compares the configurations by value, not the references.
  EXPECT_TRUE(*starts[0].config == *RunConfig::campaign());

  // The first start left the menu waiting for an answer. Hiding and showing it ends that wait, and
  // the reset brings back the root for the next presses.
  menu->hide();
  menu->reset_to_root();
  menu->show();
  press_all({"InfiniteRunCard", "SquadRunCard", "NewBtn"});
  ASSERT_EQ(starts.size(), 2u);
  const RunConfig& squad = *starts[1].config;
  EXPECT_EQ(starts[1].slot, 2);
  EXPECT_EQ(squad.slot_name(), "squad_run");
  EXPECT_FALSE(squad.progressive_squad);
  EXPECT_TRUE(squad.standalone_squad_run);
  EXPECT_EQ(squad.arena_mode, "mixed");
  EXPECT_EQ(squad.arena_theme_id, "prehistoric");
  EXPECT_EQ(squad.selected_ascension_tier, 0);
}

TEST_F(MenuRouter, WithEveryCampaignSlotFullNewOpensTheOverwritePicker) {
  // Five saves fill every slot, so there is no empty one to take without asking.
  fill_slots("campaign", 5);
  open_menu();
  press_all({"CampaignCard", "NewBtn"});
  EXPECT_TRUE(starts.empty());
  ASSERT_EQ(menu->get_current_screen(), Screen::SAVE_SLOT_PICKER);
  EXPECT_EQ(menu->_picker->get_mode(), SaveSlotPicker::PICKER_MODE_SAVE);
  EXPECT_EQ(menu_ui::find_unique<eng::Label>(menu->_picker, "Title")->get_text(), "CAMPAIGN \u00b7 OVERWRITE");
  // The card Slot4 is slot index 3.
  press("Slot4");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].slot, 3);
  EXPECT_EQ(starts[0].config->slot_name(), "campaign");
  // The old run stays on disk: the run engine replaces it when the new run begins.
  EXPECT_TRUE(SaveSystem::has_run("campaign", 3));
}

TEST_F(MenuRouter, BackingOutOfThePickerReturnsToItsPageAndDropsTheWaitingRun) {
  fill_slots("campaign", 5);
  open_menu();
  press_all({"CampaignCard", "NewBtn"});
  // The new run's configuration is held here while the player chooses which save to give up.
  ASSERT_TRUE(menu->_pending_config);
  press("BackBtn");
  EXPECT_EQ(menu->get_current_screen(), Screen::CAMPAIGN);
  // If it were kept, a later visit to the picker could still be carrying a run the player had
  // backed out of.
  EXPECT_FALSE(menu->_pending_config);
  // Reached again through Continue, the picker loads; nothing waits to be started.
  press("ContinueBtn");
  EXPECT_EQ(menu->_picker->get_mode(), SaveSlotPicker::PICKER_MODE_LOAD);
  EXPECT_FALSE(menu->_pending_config);
}

TEST_F(MenuRouter, TheInfiniteSetUpHandsItsRunBackThroughBeginRun) {
  open_menu();
  // With an empty slot the run is requested at once, without a picker. The last argument names the
  // page to return to if one is needed.
  menu->begin_run(RunConfig::infinite_run("prehistoric", "mixed", 3, true, false), "infinite", Screen::INFINITE);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].slot, 0);
  EXPECT_EQ(starts[0].config->selected_ascension_tier, 3);

  fill_slots("infinite", 5);
  // The same call with every infinite slot taken opens the picker instead, so the number of starts
  // stays at one.
  menu->begin_run(RunConfig::infinite_run("prehistoric", "mixed", 3, true, false), "infinite", Screen::INFINITE);
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(menu->get_current_screen(), Screen::SAVE_SLOT_PICKER);
  press("BackBtn");
  // Back leads to the page passed to begin_run, although the menu was at its root when the call
  // was made.
  EXPECT_EQ(menu->get_current_screen(), Screen::INFINITE);
}

// ---------------------------------------------------------------- continuing

TEST_F(MenuRouter, ContinueOpensTheLoadPickerWhereEmptySlotsCannotBePicked) {
  // Slot index 1 is the card Slot2, the only one that may be enabled below.
  write_slot("campaign", 1, 12, 340, 7200);
  open_menu();
  press("CampaignCard");
  press("ContinueBtn");
  ASSERT_EQ(menu->get_current_screen(), Screen::SAVE_SLOT_PICKER);
  EXPECT_EQ(menu_ui::find_unique<eng::Label>(menu->_picker, "Title")->get_text(), "CAMPAIGN \u00b7 LOAD");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(button("Slot" + std::to_string(i))->is_disabled(), i != 2) << i;
  // A click on an empty slot must neither load nor start anything.
  press("Slot1");
  EXPECT_TRUE(continues.empty());
  press("Slot2");
  ASSERT_EQ(continues.size(), 1u);
  EXPECT_EQ(continues[0].slot, 1);
  EXPECT_EQ(continues[0].save->current_wave, 12);
  EXPECT_EQ(continues[0].save->gold, 340);
}

// Each slot card stacks its title over a detail line held at least 48 units high, empty or not.
TEST_F(MenuRouter, SlotCardsHoldTheirDetailAtLeast48High) {
  write_slot("campaign", 1, 12, 340, 7200);
  open_menu();
  press("CampaignCard");
  press("ContinueBtn");
  ASSERT_EQ(menu->get_current_screen(), Screen::SAVE_SLOT_PICKER);
  // Sizes and positions are read below, so the layout has to be current.
  tree.get_gui().update_layout();
  for (int i = 1; i <= 5; ++i) {
    eng::BaseButton* card = button("Slot" + std::to_string(i));
    ASSERT_TRUE(card) << i;
    auto* title = dynamic_cast<eng::Label*>(card->find_child("Title"));
    // The detail line is the node named Subtitle.
    auto* detail = dynamic_cast<eng::Label*>(card->find_child("Subtitle"));
    ASSERT_TRUE(title && detail) << i;
    // Only Slot2 holds a save, so the other four cards show that an empty slot keeps the same
    // minimum.
    EXPECT_DOUBLE_EQ(detail->get_custom_minimum_size().y, 48.0) << i;
    EXPECT_GE(detail->get_size().y, 48.0) << i;
    // The title must end at or above the top of the detail line, so the two never overlap.
    EXPECT_LE(title->get_global_rect().end().y, detail->get_global_rect().position.y) << i;
  }
}

TEST_F(MenuRouter, ContinueWithoutSavesStaysOnThePage) {
  open_menu();
  press("CampaignCard");
  // Emitting the signal directly bypasses the disabled button, so the panel's own handling has to
  // cope with having nothing to load.
  menu->_campaign->continue_pressed.emit();  // the button is disabled; the page may still ask
  EXPECT_EQ(menu->get_current_screen(), Screen::CAMPAIGN);
  EXPECT_TRUE(continues.empty());
}

TEST_F(MenuRouter, BossGauntletContinuesOrStartsFreshFromItsPicker) {
  edit_meta([](MetaProgress& m) {
    m.best_campaign_seconds = 1.0;
    m.grant_unlock("boss_gauntlet_mode");
  });
  open_menu();
  // No saved gauntlet: a new one starts at once.
  press_all({"InfiniteRunCard", "BossGauntletCard"});
  ASSERT_EQ(starts.size(), 1u);
  // With no gauntlet saved the picker is skipped and the first slot is used.
  EXPECT_EQ(starts[0].slot, 0);
  EXPECT_TRUE(starts[0].config->standalone_boss_gauntlet);

  write_slot("boss_gauntlet", 0, 4, 200, 60);
  // Hiding and showing ends the wait but keeps the current page, unlike reset_to_root, so the
  // hub's card can be pressed straight away.
  menu->hide();
  menu->show();
  press("BossGauntletCard");
  ASSERT_EQ(menu->get_current_screen(), Screen::SAVE_SLOT_PICKER);
  EXPECT_EQ(menu->_picker->get_mode(), SaveSlotPicker::PICKER_MODE_CONTINUE_OR_NEW);
  EXPECT_EQ(menu_ui::find_unique<eng::Label>(menu->_picker, "Title")->get_text(), "BOSS GAUNTLET");
  // Slot index 2 is empty, so in this mode the press starts a new gauntlet there.
  press("Slot3");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].slot, 2);
  EXPECT_TRUE(starts[1].config->standalone_boss_gauntlet);

  menu->hide();
  menu->show();
  // The picker is still the current page after being hidden and shown. Slot index 0 holds the
  // save, so this press continues it instead of starting a run.
  press("Slot1");
  ASSERT_EQ(continues.size(), 1u);
  EXPECT_EQ(continues[0].slot, 0);
}

TEST_F(MenuRouter, WithEveryGauntletSlotFullThePickerOnlyContinues) {
  edit_meta([](MetaProgress& m) {
    m.best_campaign_seconds = 1.0;
    m.grant_unlock("boss_gauntlet_mode");
  });
  fill_slots("boss_gauntlet", 5);
  open_menu();
  press_all({"InfiniteRunCard", "BossGauntletCard"});
  for (int i = 1; i <= 5; ++i) {
    // Each press sends a request and leaves the menu waiting, so it has to be hidden and shown
    // before the next slot can respond.
    menu->hide();
    menu->show();
    press("Slot" + std::to_string(i));
  }
  EXPECT_TRUE(starts.empty());
  // Five presses give five continues and no start: a full slot is never offered for a new run
  // here.
  EXPECT_EQ(continues.size(), 5u);
}

// ---------------------------------------------------------------- faults

TEST_F(MenuRouter, ListingTheSlotsNeverDeletesAnUnreadableSave) {
  const std::string cut = SaveSystem::slot_path("campaign", 0);
  const std::string old_version = SaveSystem::slot_path("campaign", 2);
  write_slot("campaign", 1, 5, 10, 100);
  // Stops in the middle of a key, so it cannot be parsed as JSON at all.
  std::ofstream(cut, std::ios::binary) << "{\"version\": 3, \"current_wa";
  write_slot("campaign", 2, 6, 10, 100);
  auto j = *eng::read_json_file(old_version);
  // This one is whole, valid JSON; only its version is refused. The two files cover different
  // reasons for not loading.
  j["version"] = 2;
  eng::write_json_file(old_version, j);
  // The bytes must be taken before the menu opens, because listing the slots moves both files
  // away.
  const std::string cut_bytes = read_file(cut), old_bytes = read_file(old_version);

  open_menu();
  // Only slot 1 is readable, so neither faulty file adds to the count or to the latest wave.
  EXPECT_EQ(menu_ui::find_unique<eng::Label>(menu->_campaign, "StatusLabel")->get_text(), "1 save \u00b7 latest Wave 5");
  // Each file leaves its slot and must turn up under the corrupt suffix with its contents
  // unchanged, so the player's data can still be recovered by hand.
  for (const auto& [path, bytes] : {std::pair{cut, cut_bytes}, std::pair{old_version, old_bytes}}) {
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(read_file(path + SaveSystem::CORRUPT_SUFFIX), bytes) << path;
  }
  EXPECT_TRUE(warned("version mismatch mode=campaign index=2"));
  EXPECT_TRUE(warned("moved unreadable save aside"));
}

TEST_F(MenuRouter, ASaveThatBreaksBeforeItIsLoadedRedrawsThePicker) {
  write_slot("campaign", 0, 3, 10, 100);
  write_slot("campaign", 1, 8, 10, 100);
  open_menu();
  press_all({"CampaignCard", "ContinueBtn"});
  // Spoiled only after the picker has drawn its cards, so Slot2 is still enabled when it is
  // pressed and the fault first shows on loading.
  std::ofstream(SaveSystem::slot_path("campaign", 1), std::ios::binary) << "not a save";
  press("Slot2");
  EXPECT_TRUE(continues.empty());
  EXPECT_EQ(menu->get_current_screen(), Screen::SAVE_SLOT_PICKER);
  frames(2);  // the old cards leave at the end of the frame
  EXPECT_TRUE(button("Slot2")->is_disabled());
  // The unreadable file is moved aside, which is why the redrawn card counts as empty and is
  // disabled.
  EXPECT_TRUE(std::filesystem::exists(SaveSystem::slot_path("campaign", 1) + SaveSystem::CORRUPT_SUFFIX));
}

TEST_F(MenuRouter, ADoubleClickOnASlotCardStartsOneRun) {
  fill_slots("campaign", 5);
  open_menu();
  press_all({"CampaignCard", "NewBtn"});
  // Both clicks land on the same card; the second must not send another start or choose again.
  double_press("Slot2");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].slot, 1);

  menu->hide();
  menu->reset_to_root();
  menu->show();
  press_all({"CampaignCard", "ContinueBtn"});
  // The same rule for loading: the pair of clicks gives a single continue request.
  double_press("Slot5");
  EXPECT_EQ(continues.size(), 1u);
}

TEST_F(MenuRouter, ADoubleClickThatChangesThePageDoesNotPressTheNextPage) {
  fill_slots("campaign", 5);
  open_menu();
  press("CampaignCard");
  press("NewBtn");  // the first click of the pair opens the overwrite picker
  ASSERT_EQ(menu->get_current_screen(), Screen::SAVE_SLOT_PICKER);
  // The second click of the pair lands on the slot card now under the pointer.
  tree.get_gui().update_layout();
  // Taken after the layout pass, since the picker has only just appeared and its cards need their
  // final positions.
  const eng::Vec2 at = input.center_of(button("Slot3"));
  // Sent as the second half of a double click, so it must be ignored although the pointer is over
  // an enabled card.
  input.press(at, eng::MOUSE_BUTTON_LEFT, true);
  input.release(at);
  frames(2);
  EXPECT_TRUE(starts.empty());
  // A click of its own still picks the slot.
  press("Slot3");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].slot, 2);
}

// After a request the panel ignores presses until it is hidden and shown, or until the waiting
// time has run out. The three starts cover the first request and both ways out.
TEST_F(MenuRouter, PressesWaitWhileARequestIsBeingAnswered) {
  open_menu();
  press("CampaignCard");
  press("NewBtn");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(menu->is_awaiting_answer());
  // The button is still there and enabled, so the press reaches the panel and is dropped by it.
  press("NewBtn");
  press("BackBtn");
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_EQ(menu->get_current_screen(), Screen::CAMPAIGN);

  // Shown again by the main scene: the menu listens again.
  menu->hide();
  menu->show();
  press("NewBtn");
  EXPECT_EQ(starts.size(), 2u);
  // A main scene that keeps the menu up (it refused) does not leave it dead.
  frames(static_cast<int>(MainMenuPanel::ANSWER_WAIT_SEC * 60) + 2);
  press("NewBtn");
  EXPECT_EQ(starts.size(), 3u);
}

// ---------------------------------------------------------------- sounds

TEST_F(MenuRouter, EveryButtonClicksAndHovers) {
  write_slot("campaign", 0, 3, 10, 100);
  open_menu();
  // The picker makes its slot cards when it is filled, so it is filled by hand to bring them into
  // the sweep, without opening its page.
  menu->_picker->populate("load", "campaign");
  frames(1);
  // Visibility is not checked, so buttons on pages that are not showing are covered too.
  for (const eng::ControlInfo& info : eng::collect_controls(menu)) {
    auto* b = dynamic_cast<eng::BaseButton*>(menu->get_node(info.path));
    // Cards on their way out are skipped, as they are no longer part of the menu.
    if (!b || b->is_queued_for_deletion()) continue;
    EXPECT_TRUE(b->pressed.is_connected(AudioDirector::instance(), "_on_button_pressed")) << info.path;
    const bool tab = b->get_name().find("TabBtn") != std::string::npos;
    // The comparison works both ways: tab buttons must not have the hover sound and all other
    // buttons must have it. Tabs are known only by TabBtn in their name, so a new tab button has
    // to follow that naming.
    EXPECT_EQ(b->mouse_entered.is_connected(AudioDirector::instance(), "_on_button_hovered"), !tab) << info.path;
  }
}
