/*
 * Routes both Unit hooks into grant_all, where the meta record is fetched, changed and saved;
 * grant is the same path with a one-id list.
 */
#include "combat/combat_achievements.h"

#include "combat/unit.h"
#include "data/achievements.h"
#include "data/save_system.h"

void CombatAchievements::install() {
  // The lambdas capture nothing, so the installed hooks depend on no object's lifetime.
  Unit::achievement_hook = [](const std::string& id) { grant(id); };
  Unit::achievement_batch_hook = [](const std::vector<std::string>& ids) { grant_all(ids); };
}

void CombatAchievements::uninstall() {
  Unit::achievement_hook = nullptr;
  Unit::achievement_batch_hook = nullptr;
}

bool CombatAchievements::grant(const std::string& id) { return !grant_all({id}).empty(); }

std::vector<std::string> CombatAchievements::grant_all(const std::vector<std::string>& ids) {
  std::vector<std::string> granted;
  if (ids.empty()) return granted;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  for (const std::string& id : ids) {
    // A refused id doesn't stop the batch: if only the second of three is refused, the first and
    // third are returned.
    if (AchievementLibrary::grant_now(meta, id)) granted.push_back(id);
  }
  // A held-back grant lives in the session list only; the record is unchanged.
  if (!granted.empty() && !AchievementLibrary::grants_held_back()) SaveSystem::save_meta(meta);
  return granted;
}
