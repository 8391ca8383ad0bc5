// The battle HUD on screen: the paths other screens rely on, the pointer passing through, the
// speed step and its one stored value, banners and the overtime pulse on game time, and the
// party row.
#include <cmath>

#include "data/loadout.h"
#include "data/run_config.h"
#include "data/user_prefs.h"
#include "engine/ui/button.h"
#include "engine/core/camera.h"
#include "engine/core/ini.h"
#include "engine/ui/label.h"
#include "engine/render/viewport.h"
#include "hud_fixture.h"
#include "run/game_manager.h"
#include "run/run_world.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/hud_run_link.h"
#include "ui/in_run/party_unit_card.h"

using namespace hud_test;

// Puts a fresh HUD on the interface layer for each test and records the speeds it sends out. The
// layer holds the HUD, so the pointer kept here is only for access. SetUp ends with a frame of no
// time, so controls have their places before a test hit-tests or presses them.
struct CombatHudTest : HudTest {
  CombatHUD* hud = nullptr;
  // One entry per emission, in order. Tests clear it before the step they want to count.
  std::vector<double> factors;
  void SetUp() override {
    HudTest::SetUp();
    hud = place(CombatHUD::create());
    hud->speed_changed.connect([this](double f) { factors.push_back(f); });
    layout();
  }
  // Button names count from 1 while speed_idx counts from 0: speed_button(4) is step 3. The result
  // is null if no such button exists.
  eng::Button* speed_button(int i) {
    return dynamic_cast<eng::Button*>(hud->find_child("Speed" + std::to_string(i), true));
  }
  eng::Label* label(const char* name) { return dynamic_cast<eng::Label*>(hud->find_child(name, true)); }
};

TEST_F(CombatHudTest, ElementsOtherScreensLookUpExistAndThePointerPassesThrough) {
  for (const char* path : {"TopBar/MainRow/InfoSection/WaveBox", "TopBar/MainRow/InfoSection/GoldBox",
                           "TopBar/MainRow/InfoSection/FatigueBox", "TopBar/MainRow/PartyRow"})
    EXPECT_NE(hud->get_node(path), nullptr) << path;
  for (const char* name : {"WaveValue", "GoldValue", "FatigueTitle", "FatigueValue", "RunValue", "BannerLabel",
                           "ZoomSection", "ZoomIn", "ZoomOut", "Speed1", "Speed2", "Speed3", "Speed4"})
    EXPECT_NE(hud->find_child(name, true), nullptr) << name;
  // A press on the bar's captions or the party row reaches the arena, not the HUD.
  for (const char* name : {"WaveValue", "GoldBox", "PartyRow", "RunValue"}) {
    // A null hit means that no control claimed the point, so the press is free for the arena. The
    // speed button below is the opposite case and must be hit itself.
    auto* c = hud->find_child(name, true)->as_control();
    EXPECT_EQ(tree.get_gui().hit_test(input.center_of(c)), nullptr) << name;
  }
  EXPECT_EQ(tree.get_gui().hit_test(input.center_of(speed_button(2))), speed_button(2));
}

// Other screens change the bar through these, never by path: each part is the node its path
// names, and the three info boxes hide and come back together, leaving the rest of the bar.
TEST_F(CombatHudTest, TypedPartsAreTheNamedNodesAndTheInfoBoxesHideTogether) {
  struct Part {
    eng::Control* got;
    const char* path;
  } parts[] = {{hud->wave_box(), "TopBar/MainRow/InfoSection/WaveBox"},
               {hud->gold_box(), "TopBar/MainRow/InfoSection/GoldBox"},
               {hud->fatigue_box(), "TopBar/MainRow/InfoSection/FatigueBox"},
               {hud->party_row(), "TopBar/MainRow/PartyRow"}};
  for (const Part& p : parts) {
    ASSERT_NE(p.got, nullptr) << p.path;
    // Compares node identity, so a part that merely looks the same at another place in the tree
    // would fail.
    EXPECT_EQ(p.got, hud->get_node(p.path)) << p.path;
  }
  hud->set_info_boxes_visible(false);
  for (eng::Control* box : {hud->wave_box(), hud->gold_box(), hud->fatigue_box()}) EXPECT_FALSE(box->is_visible());
  EXPECT_TRUE(hud->party_row()->is_visible());
  // This check takes the ancestors into account too. It would fail if hiding the boxes were done
  // by hiding a container that also holds the run clock.
  EXPECT_TRUE(label("RunValue")->is_visible_in_tree());
  EXPECT_TRUE(speed_button(1)->is_visible_in_tree());
  hud->set_info_boxes_visible(true);
  for (eng::Control* box : {hud->wave_box(), hud->gold_box(), hud->fatigue_box()}) EXPECT_TRUE(box->is_visible());
}

// Each case lays down a preferences file, drops the state in memory and lets the HUD restore its
// step. Stored 7 becomes 3 and -3 becomes 0; with no file, or a file without the battle key, the
// step is 1.
TEST_F(CombatHudTest, StoredSpeedStepIsClampedAndRestored) {
  struct Case {
    const char* file;  // nullptr: no preferences file
    int step;
  } cases[] = {{nullptr, 1}, {"[battle]\nspeed_idx=7\n", 3}, {"[battle]\nspeed_idx=-3\n", 0},
               {"[battle]\nspeed_idx=2\n", 2}, {"[audio]\nmaster=-6\n", 1}};
  for (const Case& c : cases) {
    // Removed first, so the case without a file does not read what an earlier case left behind.
    eng::fs::remove_file(UserPrefs::file_path());
    if (c.file) {
      ASSERT_TRUE(eng::fs::write_file_atomic(UserPrefs::file_path(), c.file));
    }
    // Without this the HUD could answer from the preferences loaded for the previous case instead
    // of from the new file.
    UserPrefs::reset_for_tests();
    factors.clear();
    hud->reset_speed();
    EXPECT_EQ(hud->speed_idx(), c.step) << (c.file ? c.file : "no file");
    // One restore must emit exactly once. The assertion also guards the access to the first entry
    // below.
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_EQ(factors[0], CombatHUD::_speeds[c.step]);
    // Comparing the two truth values checks both sides: the chosen button has the active colour
    // and the other three do not. For step 1 only Speed2 may be lit.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(speed_button(i + 1)->get_theme_color("font_color") == CombatHUD::SPEED_ACTIVE, i == c.step);
  }
  // Restoring emits even when nothing changed.
  factors.clear();
  hud->reset_speed();
  hud->reset_speed();
  EXPECT_EQ(factors.size(), 2u);
}

TEST_F(CombatHudTest, PressingAStepStoresItOnlyWhenItChanges) {
  hud->reset_speed();  // step 1 without a file
  factors.clear();
  press(speed_button(2));  // the selected step again
  // Pressing the selected step still sends its factor, here 2.0 for step 1, but creates no file.
  EXPECT_EQ(factors, std::vector<double>{2.0});
  EXPECT_FALSE(eng::fs::exists(UserPrefs::file_path()));

  press(speed_button(4));
  EXPECT_EQ(hud->speed_idx(), 3);
  // Reads the file through a separate object, so the check is on what reached the disk, not on
  // what UserPrefs holds. The fallback -1 tells a missing key from a stored step.
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(UserPrefs::file_path()));
  EXPECT_EQ(cfg.get_int("battle", "speed_idx", -1), 3);

  // Once the file is deleted, any further write would show by the file being there again.
  eng::fs::remove_file(UserPrefs::file_path());
  press(speed_button(4));  // unchanged: no new write
  EXPECT_FALSE(eng::fs::exists(UserPrefs::file_path()));
  // Three presses, three emissions: the listener hears of each press, while only the change from
  // step 1 to step 3 was stored.
  EXPECT_EQ(factors, (std::vector<double>{2.0, 4.0, 4.0}));
}

TEST_F(CombatHudTest, ZoomButtonsAskForStepsAndFollowTheCamera) {
  std::vector<int> steps;
  hud->zoom_step_requested.connect([&](int d) { steps.push_back(d); });
  auto* zin = dynamic_cast<eng::Button*>(hud->find_child("ZoomIn", true));
  auto* zout = dynamic_cast<eng::Button*>(hud->find_child("ZoomOut", true));
  EXPECT_TRUE(hud->find_child("ZoomSection", true)->as_control()->is_visible());
  press(zin);
  press(zout);
  EXPECT_EQ(steps, (std::vector<int>{1, -1}));
  // The first flag is for zooming in and the second for zooming out; false disables the button.
  hud->set_zoom_buttons_state(false, true);
  EXPECT_TRUE(zin->is_disabled());
  EXPECT_FALSE(zout->is_disabled());
}

TEST_F(CombatHudTest, CountersAndWaveTimer) {
  // Waves up to 0 belong to the tutorial and are counted as wave + 5 of 5, so wave 0 reads "5 / 5"
  // and the total of 30 is not shown.
  hud->set_wave(0, 30);
  EXPECT_EQ(label("WaveValue")->get_text(), "5 / 5");
  // A negative total stands for a run without end and is shown as the infinity sign.
  hud->set_wave(12, -1);
  EXPECT_EQ(label("WaveValue")->get_text(), "12 / \u221e");
  hud->set_gold(214);
  EXPECT_EQ(label("GoldValue")->get_text(), "214");
  // 3725 s is 1 hour (3600), 2 minutes (120) and 5 seconds.
  hud->set_run_timer(3725);
  EXPECT_EQ(label("RunValue")->get_text(), "1:02:05");
  // In overtime the timer shows the time past the threshold: 200 - 130 = 70 s, so "1:10". Caption
  // and value both take the hot colour.
  hud->set_wave_timer(200, 130, true);
  EXPECT_EQ(label("FatigueValue")->get_text(), "1:10");
  EXPECT_EQ(label("FatigueValue")->get_theme_color("font_color"), CombatHUD::FATIGUE_HOT);
  EXPECT_EQ(label("FatigueTitle")->get_theme_color("font_color"), CombatHUD::FATIGUE_HOT);
}

TEST_F(CombatHudTest, OvertimePulseAndBannersRunOnGameTime) {
  eng::Label* value = label("FatigueValue");
  hud->set_fatigue_active(true);
  // Frames keep running at a time scale of 0 but carry no game time, so after 60 of them the pulse
  // must still be at its starting opacity.
  tree.time_scale = 0.0;
  seconds(1.0);
  EXPECT_FLOAT_EQ(value->modulate.a, static_cast<float>(CombatHUD::fatigue_pulse_alpha(0.0)));
  tree.time_scale = 1.0;
  seconds(0.5);
  EXPECT_NE(value->modulate.a, static_cast<float>(CombatHUD::fatigue_pulse_alpha(0.0)));
  hud->set_fatigue_active(false);
  // Checked without a frame in between: switching overtime off has to restore full opacity at
  // once, or the value would stay half faded.
  EXPECT_FLOAT_EQ(value->modulate.a, 1.0f);

  // A wave banner stands still while time is stopped and lasts a quarter as long at speed 4.
  eng::Label* banner = hud->banner_label();
  tree.time_scale = 0.0;
  hud->show_wave_banner(12, -1);
  seconds(5.0);
  EXPECT_TRUE(banner->is_visible());
  EXPECT_EQ(banner->get_text(), "WAVE 12");
  tree.time_scale = 4.0;
  // 18 frames at speed 4 make 1.2 s of game time, still within the banner's life. The 24 frames
  // after them bring the total to 2.8 s, beyond its end.
  seconds(0.3);
  EXPECT_TRUE(banner->is_visible());
  seconds(0.4);  // 2.15 s of game time have passed
  EXPECT_FALSE(banner->is_visible());
}

TEST_F(CombatHudTest, RankUpCutsTheWaveBannerShort) {
  eng::Label* banner = hud->banner_label();
  hud->show_wave_banner(0, 30);
  EXPECT_EQ(banner->get_text(), "TUTORIAL 5/5");
  // Half a second in, the wave banner is still up, so the rank-up has to take over the same label
  // while it is in use.
  seconds(0.5);
  hud->show_rank_up_banner("Knight", "Blooded");
  EXPECT_EQ(banner->get_text(), "Knight \u2192 Blooded");
  EXPECT_EQ(banner->get_theme_color("font_color"), CombatHUD::RANK_UP_TINT);
  // Rank-up: 0.35 + 0.72 + 0.6 s, never the wave banner's longer hold.
  seconds(1.6);
  EXPECT_TRUE(banner->is_visible());
  // The rank-up lasts 1.67 s in all. It is still visible after 1.6 s and must be gone after 1.8 s;
  // a leftover wave banner timing would keep the label up.
  seconds(0.2);
  EXPECT_FALSE(banner->is_visible());
}

TEST_F(CombatHudTest, PartyRowHoldsOneColumnPerUnit) {
  Unit* a = hero("medieval_knight", {library_chip(Behavior::LOWEST_HP_ENEMY)});
  Unit* b = hero("medieval_archer");
  eng::Node* row = hud->get_node("TopBar/MainRow/PartyRow");
  // An empty entry makes no column and leaves no gap: three entries give two cards. The row is
  // counted without running a frame, so the columns must be there when the call returns.
  hud->set_units({a, nullptr, b});
  ASSERT_EQ(row->get_child_count(), 2);
  EXPECT_EQ(hud->card_count(), 2);
  for (eng::Node* col : row->get_children()) {
    ASSERT_EQ(col->get_child_count(), 2);  // the card, then its level label below it
    EXPECT_NE(dynamic_cast<PartyUnitCard*>(col->get_child(0)), nullptr);
    EXPECT_NE(dynamic_cast<eng::Label*>(col->get_child(1)), nullptr);
  }
  EXPECT_TRUE(hud->card(0)->compact);
  // Chaos mode's title goes into the row; clear takes it with the cards.
  row->add_new<eng::Label>("ChaosTitle", "CHAOS MODE");
  // The row must be empty as soon as the call returns, including the child that was not added by
  // set_units.
  hud->clear();
  EXPECT_EQ(row->get_child_count(), 0);
  hud->set_units({});
  EXPECT_EQ(row->get_child_count(), 0);
  // Runs the HUD's per-frame work with the cards gone, where a pointer kept to one of them would
  // show up.
  frames(1);
}

// Built on the plain fixture because the interface scale and the screen have to be in place before
// the HUD is created; CombatHudTest would have made it in SetUp.
TEST_F(HudTest, PhoneBarSitsBelowTheSafeAreaInset) {
  style.emplace(1.4);
  tree.get_viewport().set_size({2340, 1080});
  // A notch 60 of 1080 screen pixels tall.
  tree.get_viewport().set_screen_override({2340, 1080}, eng::Rect2(0, 60, 2340, 1020));
  CombatHUD* hud = place(CombatHUD::create());
  layout();
  auto* bar = hud->get_node("TopBar")->as_control();
  auto* wave = hud->get_node("TopBar/MainRow/InfoSection/WaveBox")->as_control();
  // Viewport and screen are both 2340 by 1080, so one screen pixel is one interface unit and the
  // inset of 60 puts the bar at y = 60. Half a unit is left for rounding.
  EXPECT_NEAR(bar->get_global_rect().position.y, 60.0, 0.5);
  EXPECT_GE(wave->get_size().x, CombatHUD::_MOBILE_WAVE_BOX_WIDTH * 1.4 - 0.5);
  tree.get_viewport().clear_screen_override();
}

TEST_F(CombatHudTest, FollowsALiveRun) {
  auto* camera = tree.get_root()->add_new<eng::Camera2D>("Camera");
  GameManager* gm = add_run_controller(*tree.get_root(), arena, camera);
  // Linked before the run starts, so that the wave, gold, cards and banner set by the start reach
  // the HUD. The checks after start_run run no frame first.
  link_hud_to_run(*hud, *gm);
  Loadout squad;
  for (const char* id : {"medieval_knight", "medieval_archer", "prehistoric_shaman"}) squad.push_back(LoadoutEntry(id));
  RunConfigRef cfg = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
  gm->start_run(cfg, squad, 4);
  EXPECT_EQ(label("WaveValue")->get_text(), "1 / \u221e");
  EXPECT_EQ(label("GoldValue")->get_text(), std::to_string(gm->gold()));
  EXPECT_EQ(hud->card_count(), 3);
  EXPECT_EQ(hud->banner_label()->get_text(), "WAVE 1");
  seconds(5.0);  // the wave clock runs: the timer counts down to overtime
  // "-:--" is the text for a timer without a usable threshold or time; any other text shows that
  // the wave clock has reached the HUD.
  EXPECT_NE(label("FatigueValue")->get_text(), "-:--");
  // Entering the shop has to empty the party row within this call, as no frame follows before the
  // count.
  gm->set_phase(GameManager::Phase::SHOP);
  EXPECT_EQ(hud->get_node("TopBar/MainRow/PartyRow")->get_child_count(), 0);
}

TEST_F(CombatHudTest, AModeWithoutWavesHidesTheInfoBoxesTogetherAndHasThePartyRow) {
  const char* boxes[] = {"WaveBox", "GoldBox", "FatigueBox"};
  // The same switch as in the typed-parts test, but the boxes are found by name, so the nodes that
  // other code looks up are the ones that change.
  hud->set_info_boxes_visible(false);
  for (const char* box : boxes) EXPECT_FALSE(hud->find_child(box, true)->as_control()->is_visible()) << box;
  EXPECT_TRUE(hud->find_child("RunValue", true)->as_control()->is_visible_in_tree());
  hud->set_info_boxes_visible(true);
  for (const char* box : boxes) EXPECT_TRUE(hud->find_child(box, true)->as_control()->is_visible()) << box;
  EXPECT_EQ(hud->party_row(), hud->get_node("TopBar/MainRow/PartyRow"));
}
