// The final-boss scenario: the real program starts the campaign at wave 29 with the fixed squad
// through the main scene and plays on until stopped, while every file of the player's folder
// stays byte for byte as it was (the run plays in the developer folder inside it).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "data/save_data.h"
#include "data/save_system.h"
#include "devtools/devtools_fixture.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string T = "[OndrithBossTest] ";
const std::string SLOT0 = "run_save_campaign_0.json";

// The player's own files: everything but the developer folder.
std::map<std::string, std::string> player_files(const std::string& dir) {
  std::map<std::string, std::string> out = files_in(dir);
  std::erase_if(out, [](const auto& f) { return f.first.rfind("dev_session/", 0) == 0; });
  return out;
}

bool has_line(const SceneRun& r, const std::string& line) {
  for (const std::string& l : r.lines)
    if (l == line) return true;
  return false;
}

// A player mid-campaign: a meta record, a run in campaign slot 0, preferences and settings.
void seed_player(const std::string& dir) {
  MetaProgress meta;
  meta.tutorial_complete = true;
  meta.essence = 321;
  devtools_test::store_meta(dir, meta);
  eng::set_log_quiet(true);
  SaveData run;
  run.preset = Preset::CAMPAIGN;
  run.total_waves = 30;
  run.current_wave = 7;
  run.active_theme_id = "medieval";
  ASSERT_TRUE(SaveSystem::save_run("campaign", 0, run));
  SaveSystem::reset_for_tests();
  eng::set_log_quiet(false);
  write_text(fs::path(dir) / "preferences.cfg", "[battle]\nbattle_speed_idx=3\nbattle_zoom_idx=0\n");
  write_text(fs::path(dir) / "settings.cfg", "[audio]\nmaster_db=-6.0\nmusic_db=-80.0\n\n[nudges]\nbattle_zoom=true\n");
}

TEST(BossScene, StartsWave29WithTheFixedSquadAndLeavesThePlayersFilesAlone) {
  TempDir user;
  seed_player(user.path());
  const std::map<std::string, std::string> before = player_files(user.path());
  ASSERT_EQ(before.size(), 4u);
  ASSERT_TRUE(before.count(SLOT0));

  // Long enough for wave 29 to end, with the records it writes.
  const SceneRun r = run_scene("OndrithBossTest", user.path(), "", "--quit-after=60");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const std::string& line :
       {std::string("WARNING: [Dev] Jumping to wave 29 (branch=tank, gold=996)"),
        T + "wave 29 of 30 started with 5 units", T + "slot 0 prehistoric_barbarian: Anchor Breaker, Iron Skin, On Kill Heal",
        T + "slot 1 medieval_knight: Anchor Breaker, Iron Skin", T + "slot 2 undead_wizard: Keep Distance, Splash Bolt, On Hit Burst",
        T + "slot 3 modern_marksman: Keep Distance, Executioner", T + "slot 4 prehistoric_shaman: Keep Distance, Low HP Flee"})
    EXPECT_TRUE(has_line(r, line)) << "missing: " << line << "\n" << r.output;
  EXPECT_FALSE(r.has("wave 30 of 30")) << "the first wave played is 29";

  EXPECT_EQ(player_files(user.path()), before);
  // The run did play in slot 0, of the developer folder: starting it cleared the copy there.
  const std::map<std::string, std::string> dev = files_in(user.path() + "/dev_session");
  EXPECT_TRUE(dev.count("meta.json"));
  EXPECT_TRUE(!dev.count(SLOT0) || dev.at(SLOT0) != before.at(SLOT0));
}

TEST(BossScene, AnEmptyFolderGetsNoSlotAndAFolderItCannotPlayInGetsNoRun) {
  TempDir empty;
  const SceneRun r = run_scene("OndrithBossTest", empty.path(), "", "--quit-after=2");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(has_line(r, T + "wave 29 of 30 started with 5 units")) << r.output;
  EXPECT_EQ(player_files(empty.path()), (std::map<std::string, std::string>{})) << r.output;

  // A file stands where the developer folder would go: no run, and the player's files untouched.
  TempDir blocked;
  seed_player(blocked.path());
  write_text(fs::path(blocked.path()) / "dev_session", "not a folder");
  const std::map<std::string, std::string> before = files_in(blocked.path());
  const SceneRun refused = run_scene("OndrithBossTest", blocked.path(), "", "--quit-after=2");
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_TRUE(refused.has("WARNING: OndrithBossTest: cannot play in a developer folder inside ")) << refused.output;
  EXPECT_FALSE(refused.has("Jumping to wave")) << refused.output;
  EXPECT_EQ(files_in(blocked.path()), before);
}

}  // namespace
