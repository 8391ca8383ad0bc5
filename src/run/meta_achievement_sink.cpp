#include "run/meta_achievement_sink.h"

#include "data/achievements.h"
#include "data/save_system.h"

std::vector<std::string> MetaAchievementSink::grant_all(const std::vector<std::string>& ids) {
  std::vector<std::string> granted;
  if (ids.empty()) return granted;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  for (const std::string& id : ids) {
    if (AchievementLibrary::grant_now(meta, id)) granted.push_back(id);
  }
  // A held-back grant lives in the session list only; the record is unchanged.
  if (!granted.empty() && !AchievementLibrary::grants_held_back()) SaveSystem::save_meta(meta);
  return granted;
}
