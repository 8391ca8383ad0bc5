// Battle speed and zoom preferences in "preferences.cfg".
#include <gtest/gtest.h>

#include <filesystem>

#include "data/user_prefs.h"
#include "engine/core/ini.h"
#include "saves_fixture.h"
#include "support/file_limit.h"

// Checks the preferences from both ends: through the static UserPrefs calls and by reading the
// written file back with ConfigFile. reset_for_tests() plays the part of a restart, since the next
// getter then loads from disk again. Setters write only when the value differs from the one in
// memory, which is why several tests look at whether the file exists at all.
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

  // With the value in memory dropped, the -3 below can only come from the file.
  UserPrefs::reset_for_tests();
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), -3);
}

TEST_F(SavesTest, PrefsWriteFailureWarnsAndKeepsValue) {
  UserPrefs::get_battle_speed_idx();  // loaded before the disk fills up
  FileSizeLimit full_disk;
  UserPrefs::set_battle_speed_idx(4);
  // The fragment ends at "err=", so the error detail that follows is not pinned.
  EXPECT_TRUE(warned("UserPrefs: failed to save " + UserPrefs::file_path() + " err="));
  EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 4);
}

TEST_F(SavesTest, PrefsIgnoreValuesThatAreNoNumbers) {
  // The second value is all digits but lies above the 32-bit maximum of 2147483647. It must fall
  // back to the default 1 just as the word does, not wrap or clamp.
  ASSERT_TRUE(eng::fs::write_file_atomic(UserPrefs::file_path(),
                                         "[battle]\nspeed_idx=fast\nzoom_idx=99999999999\n"));
  UserPrefs::load();
  EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 1);
  EXPECT_EQ(UserPrefs::get_battle_zoom_idx(), 1);
}

TEST_F(SavesTest, TheWindowsPlaceIsKeptInItsOwnSectionBesideTheOthers) {
  EXPECT_FALSE(UserPrefs::get_window());
  ASSERT_TRUE(eng::fs::write_file_atomic(UserPrefs::file_path(), "[audio]\nmaster=-6\n\n[battle]\nspeed_idx=2\n"));
  UserPrefs::load();
  // The negative x is deliberate: a place left of the origin is valid and must survive the round
  // trip.
  const eng::os::WindowPlacement placed{-40, 120, 1280, 720, true};
  UserPrefs::set_window(placed);
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(UserPrefs::file_path()));
  EXPECT_EQ(cfg.get_int("window", "x", 0), -40);
  EXPECT_EQ(cfg.get_int("window", "y", 0), 120);
  EXPECT_EQ(cfg.get_int("window", "width", 0), 1280);
  EXPECT_EQ(cfg.get_int("window", "height", 0), 720);
  EXPECT_TRUE(cfg.get_bool("window", "fullscreen", false));
  EXPECT_EQ(cfg.get_raw("audio", "master").value_or(""), "-6");
  EXPECT_EQ(cfg.get_int("battle", "speed_idx", 0), 2);
  EXPECT_FALSE(cfg.has_key("battle", "zoom_idx")) << "a window write touches no other section";

  // The next session finds it; a battle write keeps it.
  UserPrefs::reset_for_tests();
  EXPECT_EQ(UserPrefs::get_window(), placed);
  UserPrefs::set_battle_zoom_idx(3);
  UserPrefs::reset_for_tests();
  EXPECT_EQ(UserPrefs::get_window(), placed);

  // The same place again writes nothing.
  ASSERT_TRUE(std::filesystem::remove(UserPrefs::file_path()));
  // The comparison is with the value in memory, not with the disk, so the deleted file is not
  // created again.
  UserPrefs::set_window(placed);
  EXPECT_FALSE(eng::fs::exists(UserPrefs::file_path()));
}

TEST_F(SavesTest, AWindowSectionThatIsNotWholeIsIgnoredWithOneWarning) {
  const char* bad[] = {
      "[window]\nx=10\ny=10\nwidth=800\n",                                  // a key missing
      "[window]\nx=10\ny=10\nwidth=wide\nheight=600\nfullscreen=false\n",   // no number
      "[window]\nx=10\ny=10\nwidth=0\nheight=600\nfullscreen=false\n",      // no size
      "[window]\nx=10\ny=10\nwidth=800\nheight=99999\nfullscreen=false\n",  // beyond any display
      "[window]\nx=9999999\ny=10\nwidth=800\nheight=600\nfullscreen=0\n",   // far off
      "[window]\nx=10\ny=10\nwidth=800\nheight=600\nfullscreen=maybe\n",    // no true or false
  };
  // Each broken window section is followed by a good battle section, so a row also proves that the
  // fault stays confined to its own section.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(eng::fs::write_file_atomic(UserPrefs::file_path(), std::string(text) + "[battle]\nspeed_idx=3\n"));
    UserPrefs::reset_for_tests();
    // Cleared after the reset and before the getter, so the count covers just the load of this
    // row.
    warnings_.clear();
    EXPECT_FALSE(UserPrefs::get_window());
    // One warning per section, not per key: the first row lacks both height and fullscreen and
    // still gives one.
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(UserPrefs::get_battle_speed_idx(), 3) << "the rest of the file still counts";
  }
  // The accepted counterpart: a negative y is fine and 1 counts as true.
  ASSERT_TRUE(eng::fs::write_file_atomic(UserPrefs::file_path(),
                                         "[window]\nx=10\ny=-10\nwidth=800\nheight=600\nfullscreen=1\n"));
  UserPrefs::reset_for_tests();
  EXPECT_EQ(UserPrefs::get_window(), (eng::os::WindowPlacement{10, -10, 800, 600, true}));
}
