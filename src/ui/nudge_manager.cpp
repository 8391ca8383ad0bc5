// Seen-hint keys in settings.cfg.
#include "ui/nudge_manager.h"

#include "engine/fs.h"
#include "engine/ini.h"

NudgeManager& NudgeManager::instance() {
  static NudgeManager manager;
  return manager;
}

std::string NudgeManager::settings_path() { return eng::fs::user_path(SETTINGS_FILE); }

void NudgeManager::load() {
  eng::ConfigFile cfg;
  if (!cfg.load(settings_path())) return;
  if (!cfg.has_section(SECTION)) return;
  for (const std::string& key : cfg.keys(SECTION)) _seen.insert(key);
}

bool NudgeManager::has_seen(const std::string& key) const { return _seen.count(key) != 0; }

void NudgeManager::mark_seen(const std::string& key) {
  if (has_seen(key)) return;
  _seen.insert(key);
  eng::ConfigFile cfg;
  cfg.load(settings_path());  // a missing file counts as empty
  for (const std::string& k : _seen) cfg.set_bool(SECTION, k, true);
  cfg.save(settings_path());
}

void NudgeManager::reset_for_tests() { _seen.clear(); }
