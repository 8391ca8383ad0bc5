// Choices remembered across sessions, in "preferences.cfg" in the user folder: the battle
// speed step and the manual zoom step (section "battle"; indices stored as given, each reader
// clamps them into its own list of steps) and the window's place (section "window": x, y,
// width, height of the windowed bounds, and fullscreen). Each writer writes only its own
// section; the file's other sections are kept.
#pragma once
#include <optional>
#include <string>

#include "engine/platform/os.h"

class UserPrefs {
 public:
  static constexpr const char* FILE_NAME = "preferences.cfg";
  static constexpr const char* SECTION = "battle";
  static constexpr const char* WINDOW_SECTION = "window";
  // Larger than any display: a stored size beyond it is no window's.
  static constexpr int MAX_WINDOW_SIDE = 16384;
  static constexpr int MAX_WINDOW_OFFSET = 100000;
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

  // The window's place the last session left, empty when the file has none or its section is
  // not whole and usable (that is warned about once per load).
  static std::optional<eng::os::WindowPlacement> get_window();
  // Writes the section only when the place differs from the one stored.
  static void set_window(const eng::os::WindowPlacement& placement);

  static std::string file_path();
  // Back to the defaults, not loaded.
  static void reset_for_tests();
};
