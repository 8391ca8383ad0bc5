// What the pages show: best results on the mode pages, every record value and achievement card
// of the records page, the settings rows and what moving them stores, and the phone layout.
#include <filesystem>

#include "data/achievements.h"
#include "data/unit_catalog.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "engine/ui/scroll_container.h"
#include "menu_fixture.h"
#include "ui/menus/mode_pages.h"
#include "ui/menus/records_screen.h"
#include "ui/menus/root_menu.h"
#include "ui/menus/settings_panel.h"

using namespace menu_test;

namespace {

// These lookups go by node name beneath a given root, so a page can be checked while another one
// is on screen.
class MenuPages : public MenuFixture {
 protected:
  // A missing label comes back as a marker holding its name, so a renamed node fails the
  // comparison with a readable message instead of dereferencing null.
  std::string text(eng::Node* root, const std::string& name) {
    auto* l = menu_ui::find_unique<eng::Label>(root, name);
    return l ? l->get_text() : "<missing " + name + ">";
  }
  // False for an absent control as well as a hidden one, so a false result alone does not prove
  // that the node exists.
  bool shown(eng::Node* root, const std::string& name) {
    auto* c = menu_ui::find_unique<eng::Control>(root, name);
    return c && c->is_visible();
  }
  // Cards in a squad row that are not on their way out.
  int cards_in(eng::Node* row) {
    int n = 0;
    // Adds 0 or 1 per child. Cards replaced by a refresh can still be children until the frame
    // ends, and counting them would make the row look too full.
    for (eng::Node* c : row->get_children()) n += !c->is_queued_for_deletion();
    return n;
  }
};

}  // namespace

TEST_F(MenuPages, ModePagesShowTheirBestResultsOnlyOnceSet) {
  open_menu();
  auto* campaign = menu->_campaign;
  // Zero seconds stands for no clear yet, so the label is hidden rather than showing 0:00.
  campaign->refresh_best_time(0.0);
  EXPECT_FALSE(shown(campaign, "BestTimeLabel"));
  // 1834 is 30 * 60 + 34, and below an hour no hour part is written.
  campaign->refresh_best_time(1834.0);
  EXPECT_EQ(text(campaign, "BestTimeLabel"), "Best Clear: 30:34");
  // 3725 is 3600 + 2 * 60 + 5. Once there is an hour part, the minutes are padded to two digits.
  campaign->refresh_best_time(3725.0);
  EXPECT_EQ(text(campaign, "BestTimeLabel"), "Best Clear: 1:02:05");
  // The menu is still at its root here, so visibility means the label's own flag, whether or not
  // its page is showing.
  EXPECT_TRUE(shown(campaign, "BestTimeLabel"));

  auto* squad = menu->_squad_run;
  squad->refresh_best_wave(0);
  EXPECT_FALSE(shown(squad, "BestWaveLabel"));
  squad->refresh_best_wave(48);
  EXPECT_EQ(text(squad, "BestWaveLabel"), "Best Wave: 48");

  menu->_infinite->refresh_essence(6250);
  EXPECT_EQ(text(menu->_infinite, "EssenceLabel"), "Essence: 6250");

  squad->refresh_continue(true, "1 save \u00b7 latest Wave 7");
  EXPECT_EQ(text(squad, "StatusLabel"), "1 save \u00b7 latest Wave 7");
  // Without a save the text passed in is ignored and the page puts up its own wording.
  squad->refresh_continue(false, "Continue");
  EXPECT_EQ(text(squad, "StatusLabel"), "No saves found");
}

// Unlike the test above, nothing here calls a refresh method: the record is saved first and the
// pages are reached by clicks, so the panel itself has to fill the labels.
TEST_F(MenuPages, ShowingAPageReadsTheRecordOfThatMoment) {
  edit_meta([](MetaProgress& m) {
    // A clear time above zero also opens the infinite run card, which the later presses go
    // through.
    m.best_campaign_seconds = 1834.0;
    m.essence = 77;
    m.best_squad_run_wave = 31;
  });
  open_menu();
  press("CampaignCard");
  EXPECT_EQ(text(page(), "BestTimeLabel"), "Best Clear: 30:34");
  press("BackBtn");
  press_all({"InfiniteRunCard", "StandardCard"});
  EXPECT_EQ(text(page(), "EssenceLabel"), "Essence: 77");
  // Back from the standard page leads to the hub, not the root, and the squad run card is on the
  // hub.
  press_all({"BackBtn", "SquadRunCard"});
  EXPECT_EQ(text(page(), "BestWaveLabel"), "Best Wave: 31");
}

TEST_F(MenuPages, AFreshRecordShowsZerosDashesAndSecrets) {
  open_menu();
  RecordsScreen* r = menu->_records;
  r->refresh_from_meta(MetaProgress());
  frames(1);
  // Counts start at 0, while bests and the ascension tier read as a dash because there is no
  // result to show.
  const std::pair<const char*, const char*> values[] = {
      {"CampaignClearsVal", "0"}, {"CampaignBestVal", "\u2014"}, {"IRRunsVal", "0"},
      {"IRBestWaveVal", "\u2014"}, {"IRAscensionVal", "\u2014"},  {"SquadRunRunsVal", "0"},
      {"SquadRunBestWaveVal", "\u2014"}, {"EssenceEarnedVal", "0"}, {"EssenceBalVal", "0"},
      {"ChaosRunsVal", "0"},      {"ChaosBestTimeVal", "\u2014"}, {"ChaosBestKillsVal", "\u2014"}};
  for (const auto& [name, value] : values) EXPECT_EQ(text(r, name), value) << name;
  // Only the first four characters are compared, so the number of unlocks can grow without
  // touching this test.
  EXPECT_EQ(text(r, "UnlocksVal").substr(0, 4), "0 / ");
  for (const char* section : {"SquadSection", "SquadRunSquadSection", "ChaosSquadSection"})
    EXPECT_FALSE(shown(r, section)) << section;
  const int total = static_cast<int>(AchievementLibrary::all().size());
  EXPECT_EQ(text(r, "AchievementsSummary"), "0 / " + std::to_string(total) + " achievements earned");
  int secrets = 0;
  for (const AchievementDef& a : AchievementLibrary::all()) {
    auto* card = menu_ui::find_unique<eng::Control>(r->_achievements_flow, "Ach_" + a.id);
    ASSERT_TRUE(card) << a.id;
    // Every card is dimmed to 0.55 while unearned; an earned one stands at full alpha, as the rich
    // record test checks.
    EXPECT_FLOAT_EQ(card->modulate.a, 0.55f);
    if (!a.hidden) continue;
    ++secrets;
    EXPECT_EQ(text(card, "Name"), "??? (Secret)");
    EXPECT_EQ(text(card, "Description"), "Keep playing to discover this one.");
  }
  // Without a hidden achievement in the library the two text checks in the loop would never run,
  // and the test would pass without testing them.
  EXPECT_GT(secrets, 0);
}

TEST_F(MenuPages, ARichRecordShowsEveryValueAndSquad) {
  open_menu();
  RecordsScreen* r = menu->_records;
  MetaProgress m = menu_samples::rich_record();
  m.best_squad_run_squad.emplace_back("no_such_unit");  // skipped without a card
  r->refresh_from_meta(m);
  frames(1);
  const std::pair<const char*, const char*> values[] = {
      {"CampaignClearsVal", "7"},   {"CampaignBestVal", "30:34"},  {"IRRunsVal", "42"},
      {"IRBestWaveVal", "60"},      {"IRAscensionVal", "T1 Gathering Storm"},
      {"SquadRunRunsVal", "15"},    {"SquadRunBestWaveVal", "48"}, {"EssenceEarnedVal", "128400"},
      {"EssenceBalVal", "6250"},    {"ChaosRunsVal", "9"},         {"ChaosBestTimeVal", "12:34"},
      {"ChaosBestKillsVal", "311"}};
  for (const auto& [name, value] : values) EXPECT_EQ(text(r, name), value) << name;
  EXPECT_EQ(cards_in(r->_squad_row), 5);
  // The unknown id appended above leaves no card, so this row stays at five as well.
  EXPECT_EQ(cards_in(r->_squad_run_squad_row), 5);
  EXPECT_EQ(cards_in(r->_chaos_squad_row), 8);
  EXPECT_GT(r->_chaos_squad_row->get_line_count(), 1);  // eight cards wrap

  // An earned secret shows itself with the bright border.
  for (const AchievementDef& a : AchievementLibrary::all()) {
    if (!a.hidden || !m.has_steam_achievement(a.id)) continue;
    auto* card = menu_ui::find_unique<eng::Control>(r->_achievements_flow, "Ach_" + a.id);
    EXPECT_EQ(text(card, "Name"), a.display_name);
    EXPECT_FLOAT_EQ(card->modulate.a, 1.0f);
  }

  // Showing it again never doubles the cards.
  r->refresh_from_meta(m);
  // The frame lets the cards queued for deletion really leave the tree before the children are
  // counted.
  frames(1);
  // The raw child count is used on purpose: cards_in would skip old cards still waiting to go and
  // so hide a doubling.
  EXPECT_EQ(static_cast<int>(r->_squad_row->get_child_count()), 5);
  EXPECT_EQ(static_cast<int>(r->_achievements_flow->get_child_count()), static_cast<int>(AchievementLibrary::all().size()));

  MetaProgress other;
  // Tier 0 is a real tier that has been cleared, unlike the untouched default, which shows a dash.
  other.highest_ascension_cleared = 0;
  // An entry for tier 0 whose wave is 0 still counts as no best wave.
  other.best_ir_wave_per_tier = {{0, 0}};
  // A squad made only of unknown ids yields no cards, so its whole section must be hidden rather
  // than left as a bare heading.
  other.best_chaos_squad = {"no_such_unit"};
  r->refresh_from_meta(other);
  EXPECT_EQ(text(r, "IRAscensionVal"), "T0 Standard");
  EXPECT_EQ(text(r, "IRBestWaveVal"), "\u2014");
  EXPECT_FALSE(shown(r, "ChaosSquadSection"));
}

TEST_F(MenuPages, RecordTabsShowOneScrollingPageEach) {
  open_menu();
  press("RecordsCard");
  RecordsScreen* r = menu->_records;
  ASSERT_TRUE(r->_stats_scroll && r->_achievements_scroll);
  EXPECT_TRUE(r->_stats_scroll->is_visible());
  EXPECT_FALSE(r->_achievements_scroll->is_visible());
  press("AchievementsTabBtn");
  EXPECT_TRUE(r->_achievements_scroll->is_visible());
  EXPECT_FALSE(r->_stats_scroll->is_visible());
  EXPECT_TRUE(button("AchievementsTabBtn")->is_pressed());
  EXPECT_FALSE(button("StatsTabBtn")->is_pressed());
  EXPECT_GE(r->_achievements_flow->get_columns(), 1);
  // The page stays on its tab from one visit to the next.
  press("BackBtn");
  press("RecordsCard");
  // Tab 1 is the achievements page.
  EXPECT_EQ(r->current_tab(), 1);
  // Within the screen's margins.
  const eng::Rect2 host = r->_page_host->get_global_rect();
  // The host may reach down to 980 at most, and its left edge lies at 100 or further in.
  EXPECT_LE(host.end().y, 1080 - 100);
  EXPECT_GE(host.position.x, 100);
}

TEST_F(MenuPages, SettingsShowTheStoredVolumesAndWriteOnlyWhenMoved) {
  open_menu();
  press("SettingsCard");
  SettingsPanel* s = menu->_settings;
  // The labels show linear gain, not decibels: music at -5 dB is 10^(-5/20) = 0.562, shown as 56%.
  const std::pair<const char*, const char*> first[] = {
      {"master", "100%"}, {"music", "56%"}, {"voice", "71%"}, {"sfx", "100%"}};
  for (const auto& [key, shown_text] : first) EXPECT_EQ(s->value_label(key)->get_text(), shown_text) << key;
  EXPECT_EQ(text(s, "VersionLabel"), "v1.0.3 (26)");
  // Looking changes nothing: no settings file, and the music keeps its -5 dB exactly.
  press("BackBtn");
  press("SettingsCard");
  EXPECT_FALSE(std::filesystem::exists(AudioDirector::settings_file()));
  // If filling the sliders wrote their values back, the rounded 56% would be stored as about -5.04
  // dB and this exact comparison would fail.
  EXPECT_DOUBLE_EQ(AudioDirector::instance()->get_music_db(), -5.0);

  AudioDirector* audio = AudioDirector::instance();
  // Zero gain has no finite decibel value, so the bottom of the slider maps to the floor of -80
  // dB.
  s->slider("music")->set_value(0);
  EXPECT_DOUBLE_EQ(audio->get_music_db(), -80.0);
  EXPECT_EQ(s->value_label("music")->get_text(), "0%");
  s->slider("sfx")->set_value(50);
  // Half gain is 20 * log10(0.5) = -6.0206 dB.
  EXPECT_NEAR(audio->get_sfx_db(), -6.0206, 1e-3);
  s->slider("voice")->set_value(1);
  EXPECT_DOUBLE_EQ(audio->get_voice_db(), -80.0);  // -40 dB counts as silence
  EXPECT_EQ(s->value_label("voice")->get_text(), "1%");
  EXPECT_TRUE(std::filesystem::exists(AudioDirector::settings_file()));
  press("BackBtn");
  press("SettingsCard");
  // The label said 1% while the slider was being moved, but what was stored is -80 dB, so
  // reopening the page reads back 0%.
  EXPECT_EQ(s->value_label("voice")->get_text(), "0%");
  EXPECT_EQ(s->value_label("sfx")->get_text(), "50%");
}

TEST_F(MenuPages, ASliderDraggedByThePointerSetsItsBus) {
  open_menu();
  press("SettingsCard");
  // The slider's rectangle is only meaningful after a layout pass, and the click position is taken
  // from it.
  tree.get_gui().update_layout();
  eng::HSlider* master = menu->_settings->slider("master");
  const eng::Rect2 r = master->get_global_rect();
  input.click({r.position.x + 2, r.position.y + r.size.y / 2});
  EXPECT_LE(master->get_value(), 2.0);
  // This is tighter than the check above: 2% would be about -34 dB, while 1% is -40 dB and counts
  // as silence.
  EXPECT_LE(AudioDirector::instance()->get_master_db(), -40.0);
}

// ---------------------------------------------------------------- phone layout

class MenuPhone : public MenuFixture {};

TEST_F(MenuPhone, RowsFitTheScreenStatisticsStackAndScrollBarsStay) {
  // Order matters: use_scale also sets the canvas size, so the narrower canvas has to be set after
  // it. open_menu then leaves both alone because a style is already in place.
  use_scale(1.4);
  // A 16:9 phone: five cards of the phone size are too wide until fitted.
  tree.get_viewport().set_size({1920, 1080});
  open_menu(1.4);
  tree.get_gui().update_layout();
  for (const char* row_owner : {"RootMenu", "InfiniteRunHub"}) {
    auto* row = menu_ui::find_unique<eng::Control>(menu->find_child(row_owner), "Cards");
    ASSERT_TRUE(row);
    // Minimum sizes are compared, so the hub's row can be measured without opening the hub. One
    // unit of slack is allowed.
    EXPECT_LE(row->get_combined_minimum_size().x, 1920 - UIStyle::MENU_ROW_SIDE_ROOM + 1) << row_owner;
  }
  RecordsScreen* r = menu->_records;
  EXPECT_TRUE(r->_stats_row->is_vertical());
  EXPECT_EQ(r->_stats_scroll->vertical_scroll_mode, eng::ScrollMode::SHOW_ALWAYS);
  EXPECT_EQ(r->_achievements_scroll->vertical_scroll_mode, eng::ScrollMode::SHOW_ALWAYS);
}

// The two record columns split the screen's width less its margins and their gap; the page host
// is as wide as the statistics need, never wider than that width.
TEST_F(MenuPhone, RecordColumnsAndHostTakeTheirWidthFromTheScreen) {
  for (const double scale : {1.0, 1.4}) {
    // Called explicitly because open_menu applies a scale only when none is set; the second pass
    // would otherwise keep 1.0.
    use_scale(scale);
    open_menu(scale);
    press("RecordsCard");
    frames(2);
    tree.get_gui().update_layout();
    RecordsScreen* r = menu->_records;
    auto* cards = menu_ui::find_unique<eng::HBoxContainer>(r, "Cards");
    ASSERT_TRUE(cards) << scale;
    const double available = tree.get_viewport().get_visible_rect().size.x - RecordsScreen::SCREEN_MARGIN;
    // The gap is taken off once and the rest halved: with 1700 available and a gap of 20, each
    // column would be 840 wide.
    const double target = (available - cards->get_theme_constant("separation")) / 2.0;
    // What previews measure through the screen's own methods is what the names hold.
    EXPECT_EQ(r->cards(), cards);
    EXPECT_EQ(r->campaign_card(), cards->find_child("CampaignCard", false));
    EXPECT_EQ(r->ir_card(), cards->find_child("IRCard", false));
    for (const char* column : {"CampaignCard", "IRCard"}) {
      auto* c = dynamic_cast<eng::Control*>(cards->find_child(column, false));
      ASSERT_TRUE(c) << column;
      EXPECT_DOUBLE_EQ(c->get_custom_minimum_size().x, target) << column << " at " << scale;
    }
    const double content = r->_stats_scroll->get_content()->get_combined_minimum_size().x;
    EXPECT_DOUBLE_EQ(r->_page_host->get_custom_minimum_size().x, std::min(content, available)) << scale;
    // The old panel has to be gone before the next pass builds its own. After the frame the
    // fixture's menu pointer is stale until open_menu sets it again.
    menu->queue_free();
    frames(1);
  }
}
