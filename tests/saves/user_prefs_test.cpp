// Battle speed and zoom preferences in "preferences.cfg".
#include <gtest/gtest.h>

#include <filesystem>

#include "data/user_prefs.h"
#include "engine/ini.h"
#include "saves_fixture.h"
#include "support/file_limit.h"

TEST_F(SavesTest, PrefsDefaultWithoutFileAndUnchangedValueWritesNothing) {
  EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 1);
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 1);
  UserPrefs::set_battle_speed_idx(1);
  UserPrefs::set_battle_zoom_idx(1);
  EXPECT_FALSE(eng::fs::exists(UserPrefs::file_path()));
}

TEST_F(SavesTest, PrefsWriteKeepsOtherSections) {
  ASSERT_TRUE(eng::fs::write_file_atomic(UserPrefs::file_path(),
                                         "[audio]\nmaster=-6\n\n[battle]\nspeed_idx=2\n"));
  UserPrefs::load();
  EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 2);
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 1);  // missing key keeps the default

  UserPrefs::set_battle_zoom_idx(-3);  // stored as given
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(UserPrefs::file_path()));
  EXPECT_EQ(cfg.get_int("battle", "zoom_idx", 0), -3);
  EXPECT_EQ(cfg.get_int("battle", "speed_idx", 0), 2);
  EXPECT_EQ(cfg.get_raw("audio", "master").value_or(""), "-6");

  UserPrefs::reset_for_tests();
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), -3);
}

TEST_F(SavesTest, PrefsWriteFailureWarnsAndKeepsValue) {
  UserPrefs::get_battle_speed_idx();  // loaded before the disk fills up
  FileSizeLimit full_disk;
  UserPrefs::set_battle_speed_idx(4);
  EXPECT_TRUE(warned("UserPrefs: failed to save " + UserPrefs::file_path() + " err="));
  EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 4);
}

TEST_F(SavesTest, PrefsIgnoreValuesThatAreNoNumbers) {
  ASSERT_TRUE(eng::fs::write_file_atomic(UserPrefs::file_path(),
                                         "[battle]\nspeed_idx=fast\nzoom_idx=99999999999\n"));
  UserPrefs::load();
  EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 1);
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 1);
}
