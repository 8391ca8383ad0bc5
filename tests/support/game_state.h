// The game-wide state a test starts from and leaves behind: the user folder pointed at the
// test's own, the save, flag, preference, achievement and style state reset, the log quiet.
#pragma once
#include <string>

#include "data/achievements.h"
#include "data/dev_flags.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "ui/style/ui_style.h"

namespace test_state {

// The window requests are process-wide: no test leaves one for the next.
inline void forget_window() {
  eng::os::set_fullscreen(false);
  eng::os::take_window_placement_request();
  eng::os::set_window_placement(std::nullopt);
}

inline void enter(const std::string& user_dir) {
  eng::fs::set_user_dir(user_dir);
  SaveSystem::reset_for_tests();
  DevFlags::reset_for_tests();
  UserPrefs::reset_for_tests();
  AchievementLibrary::reset_for_tests();
  forget_window();
  eng::set_log_quiet(true);
}

inline void leave() {
  eng::SceneTree::set_current(nullptr);
  eng::set_log_sink({});
  eng::set_log_quiet(false);
  SaveSystem::reset_for_tests();
  DevFlags::reset_for_tests();
  AchievementLibrary::reset_for_tests();
  forget_window();
}

}  // namespace test_state
