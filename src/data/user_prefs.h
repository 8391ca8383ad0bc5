// Battle-view choices remembered across sessions: the battle speed step and the manual zoom
// step, in "preferences.cfg" (section "battle") in the user folder. Indices are stored as
// given; each reader clamps them into its own list of steps. Other sections of the file are
// kept on write.
#pragma once
#include <string>

class UserPrefs {
 public:
  static constexpr const char* FILE_NAME = "preferences.cfg";
  static constexpr const char* SECTION = "battle";
  static constexpr int BATTLE_SPEED_IDX_DEFAULT = 1;
  static constexpr int BATTLE_ZOOM_IDX_DEFAULT = 1;

  // Reads the file (keeps the current values when it is missing or a key is absent). Called at
  // start-up; the getters load on first use as well.
  static void load();

  static int get_battle_speed_idx();
  // Writes the file only when the value changes.
  static void set_battle_speed_idx(int idx);
  static int get_battle_zoom_idx();
  static void set_battle_zoom_idx(int idx);

  static std::string file_path();
  // Back to the defaults, not loaded.
  static void reset_for_tests();
};
