// A user folder holding a player's files as the game stores them: a record with some progress,
// preferences and settings. Scenes run over it must leave every byte as it was.
#pragma once
#include <filesystem>
#include <string>

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "engine/fs.h"
#include "engine/log.h"
#include "support/scene_process.h"

inline void seed_player_files(const std::string& dir) {
  eng::set_log_quiet(true);
  eng::fs::set_user_dir(dir);
  SaveSystem::reset_for_tests();
  MetaProgress m;
  m.essence = 41;
  m.unlocks = {"medieval_knight"};
  m.highest_ascension_cleared = 2;
  m.selected_ascension_tier = 1;
  m.run_count = 3;
  SaveSystem::save_meta(m);
  SaveSystem::reset_for_tests();
  eng::set_log_quiet(false);
  write_text(std::filesystem::path(dir) / "preferences.cfg", "[battle]\nspeed_idx=1\nzoom_idx=2\n");
  write_text(std::filesystem::path(dir) / "settings.cfg", "[audio]\nmaster=-6.0\n\n[nudges]\nmenu_intro=true\n");
}
