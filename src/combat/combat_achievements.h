// Connects combat's achievement announcements (Unit::achievement_hook and
// Unit::achievement_batch_hook) to the real grants: each id goes through
// AchievementLibrary::grant_now on the shared meta record, which is saved once per event when
// something was newly recorded. While developer flags hold grants back for the session, a grant
// changes no record, so nothing is saved. The main scene installs this once at start-up; tests
// and tools that leave it out earn nothing.
#pragma once
#include <string>
#include <vector>

class CombatAchievements {
 public:
  static void install();
  // Clears both hooks (whoever set them).
  static void uninstall();

  // True when newly granted.
  static bool grant(const std::string& id);
  // The ids newly granted, in order; the record is saved once when any was.
  static std::vector<std::string> grant_all(const std::vector<std::string>& ids);
};
