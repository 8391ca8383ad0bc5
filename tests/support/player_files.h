// A user folder holding a player's files: as the game stores them (a record with some progress,
// preferences and settings), or as a table of names and bytes. Scenes run over it must leave
// every byte as it was.
#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "support/scene_process.h"

// A record with some progress, as a player's may hold.
inline MetaProgress some_progress() {
  MetaProgress m;
  m.essence = 41;
  m.unlocks = {"medieval_knight"};
  m.highest_ascension_cleared = 2;
  m.selected_ascension_tier = 1;
  m.run_count = 3;
  return m;
}

// The player's files as the game stores them: the record `m`, preferences and settings.
inline void seed_player_files(const std::string& dir, const MetaProgress& m = some_progress()) {
  eng::set_log_quiet(true);
  eng::fs::set_user_dir(dir);
  SaveSystem::reset_for_tests();
  SaveSystem::save_meta(m);
  SaveSystem::reset_for_tests();
  eng::set_log_quiet(false);
  write_text(std::filesystem::path(dir) / "preferences.cfg", "[battle]\nspeed_idx=1\nzoom_idx=2\n");
  write_text(std::filesystem::path(dir) / "settings.cfg", "[audio]\nmaster=-6.0\n\n[nudges]\nmenu_intro=true\n");
}

// A player's folder as a preview may find it: a meta record the game would set aside as
// unreadable, run slots of two modes, preferences, and settings with the hint `nudge` seen.
inline std::map<std::string, std::string> players_folder(const std::string& nudge = "seen") {
  return {{"meta.json", "{ not a record"},
          {"run_save_infinite_4.json", "{\"version\": 3, \"current_wave\": 7}"},
          {"run_save_campaign_0.json", "saved campaign"},
          {"preferences.cfg", "[battle]\nspeed_idx=3\nzoom_idx=2\n"},
          {"settings.cfg", "[audio]\nmaster=-6\n\n[nudges]\n" + nudge + "=true\n"}};
}

// Writes each file of a table (name, bytes) into `dir`.
inline void write_files(const std::string& dir, const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) write_text(std::filesystem::path(dir) / name, bytes);
}
