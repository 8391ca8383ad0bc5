// The menu preview through the real program: it prints each request the menu makes, and the
// user folder it was given is byte for byte what it was, whatever the presses did.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "devscenes/menu_preview.h"
#include "engine/platform/fs.h"
#include "support/game_state.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace {

using Snapshot = std::map<std::string, std::string>;

// Two snapshots are compared whole, so an added or removed file shows up as well as a changed one.
Snapshot snapshot(const std::string& dir) { return files_in(dir); }

// Counts lines, not occurrences: a line holding the text twice adds one.
int count_lines(const SceneRun& run, const std::string& part) {
  int n = 0;
  for (const std::string& l : run.lines) n += l.find(part) != std::string::npos;
  return n;
}

class MenuPreviewProgram : public ::testing::Test {
 protected:
  TempDir user;
  // A player's folder: a meta record that opens every mode, five campaign runs, a cut infinite
  // run, settings with a hint already seen, and preferences.
  void SetUp() override {
    // The save calls below write wherever the test state points, so it must enter the folder
    // before them. It leaves again before the program runs, which gets the folder as an argument.
    test_state::enter(user.path());
    MetaProgress meta;
    meta.best_campaign_seconds = 1834.0;
    meta.grant_unlock("boss_gauntlet_mode");
    meta.essence = 90;
    SaveSystem::save_meta(meta);
    // Slot i holds wave 3 + i, so the card Slot4, which is slot 3, continues at wave 6 with 50
    // gold, as the cases below expect.
    for (int i = 0; i < 5; ++i) menu_samples::write_slot("campaign", i, 3 + i, 50, 100 * (i + 1));
    // The menu moves a cut save aside when it lists the slots, so this file would give away a
    // program working directly on the player's folder.
    write_text(SaveSystem::slot_path("infinite", 2), "{\"version\": 3, \"gold\": 1");
    write_text(user.path() + "/settings.cfg", "[audio]\nmaster_db=-6.0\n\n[nudges]\nshop_intro=true\n");
    write_text(user.path() + "/preferences.cfg", "[battle]\nspeed_idx=2\n");
    test_state::leave();
  }
};

}  // namespace

TEST_F(MenuPreviewProgram, PrintsEachRequestAndLeavesTheFolderAsFound) {
  struct Case {
    const char* presses;
    std::vector<std::string> expect;  // each printed exactly once
  };
  // Cards are numbered from 1 and slots from 0, so Slot2 reports slot=1. That case presses by
  // double click and must still print one request.
  const Case cases[] = {
      {"CampaignCard,NewBtn,dbl:Slot2", {"signal start_run_requested slot=1 mode=campaign waves=30"}},
      {"CampaignCard,ContinueBtn,Slot4", {"signal continue_requested slot=3 wave=6 gold=50"}},
      {"InfiniteRunCard,StandardCard,ContinueBtn,BeginRunBtn", {"signal ir_setup_requested"}},
      {"InfiniteRunCard,BossGauntletCard", {"signal start_run_requested slot=0 mode=boss_gauntlet waves=10"}},
      {"SettingsCard,Slider_master,Slider_music,BackBtn,QuitCard", {"signal quit_requested"}},
      {"InfiniteRunCard,TalentsCard", {"signal talents_requested"}},
  };
  const Snapshot before = snapshot(user.path());
  // One meta record, five campaign runs, one infinite run and two configuration files make nine.
  ASSERT_EQ(before.size(), 9u);
  for (const Case& c : cases) {
    SceneRun run = run_scene("MenuPreview", user.path(), std::string("--press=") + c.presses);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    for (const std::string& line : c.expect) EXPECT_EQ(count_lines(run, "[MenuPreview] " + line), 1) << c.presses << "\n" << run.output;
    // Counts signals of every kind, so a request beyond the expected one fails here.
    EXPECT_EQ(count_lines(run, "signal "), 1) << run.output;
    EXPECT_TRUE(run.has("[MenuPreview] === DONE ==="));
    // Compared after each run, so the message names the presses that changed the folder.
    EXPECT_EQ(snapshot(user.path()), before) << c.presses;
  }
}

TEST_F(MenuPreviewProgram, APressWithNothingToPressFailsAndAPreparedSampleNeedsNoFolder) {
  // The first press succeeds, so the failure has to name the campaign page, where the second found
  // nothing.
  SceneRun bad = run_scene("MenuPreview", user.path(), "--press=CampaignCard,NoSuchButton");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(bad.has("no such control on the CAMPAIGN page"));

  TempDir empty;
  SceneRun sample = run_scene("MenuPreview", empty.path(), "--prepare=full --press=CampaignCard,NewBtn --ui-scale=1.4");
  EXPECT_EQ(sample.exit_code, 0) << sample.output;
  EXPECT_TRUE(sample.has("[MenuPreview] page=SAVE_SLOT_PICKER"));
  EXPECT_TRUE(sample.has("ui_scale=1.40 canvas=2340x1080"));
  // The prepared saves must not end up in the folder that was passed in.
  EXPECT_TRUE(snapshot(empty.path()).empty());

  // Another window's canvas, within what the viewport allows.
  SceneRun narrow = run_scene("MenuPreview", empty.path(), "--prepare=fresh --canvas-width=1440");
  EXPECT_EQ(narrow.exit_code, 0) << narrow.output;
  EXPECT_TRUE(narrow.has("ui_scale=1.00 canvas=1440x1080")) << narrow.output;
  // 3000 is above the upper limit of 2520. Only the message is checked here, not the exit code.
  SceneRun refused = run_scene("MenuPreview", empty.path(), "--prepare=fresh --canvas-width=3000");
  EXPECT_TRUE(refused.has("--canvas-width wants a whole number from 1440 to 2520")) << refused.output;
}
