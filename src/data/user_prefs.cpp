// Battle speed and zoom steps in "preferences.cfg".
#include "data/user_prefs.h"

#include <cerrno>

#include "engine/fs.h"
#include "engine/ini.h"
#include "engine/log.h"

namespace {

struct PrefsState {
  bool loaded = false;
  int battle_speed_idx = UserPrefs::BATTLE_SPEED_IDX_DEFAULT;
  int battle_zoom_idx = UserPrefs::BATTLE_ZOOM_IDX_DEFAULT;
};

PrefsState& state() {
  static PrefsState s;
  return s;
}

PrefsState& loaded_state() {
  if (!state().loaded) UserPrefs::load();
  return state();
}

int read_index(const eng::ConfigFile& cfg, const char* key, int current) {
  long long v = cfg.get_int(UserPrefs::SECTION, key, current);
  if (v < INT32_MIN || v > INT32_MAX) return current;
  return static_cast<int>(v);
}

void save(const PrefsState& s) {
  const std::string path = UserPrefs::file_path();
  // Start from the file on disk so sections written by others survive.
  eng::ConfigFile cfg;
  cfg.load(path);
  cfg.set_int(UserPrefs::SECTION, "speed_idx", s.battle_speed_idx);
  cfg.set_int(UserPrefs::SECTION, "zoom_idx", s.battle_zoom_idx);
  errno = 0;
  if (!cfg.save(path)) eng::log_warning("UserPrefs: failed to save %s err=%d", path.c_str(), errno);
}

}  // namespace

std::string UserPrefs::file_path() { return eng::fs::user_path(FILE_NAME); }

void UserPrefs::load() {
  PrefsState& s = state();
  s.loaded = true;
  eng::ConfigFile cfg;
  if (!cfg.load(file_path())) return;
  s.battle_speed_idx = read_index(cfg, "speed_idx", s.battle_speed_idx);
  s.battle_zoom_idx = read_index(cfg, "zoom_idx", s.battle_zoom_idx);
}

int UserPrefs::get_battle_speed_idx() { return loaded_state().battle_speed_idx; }

void UserPrefs::set_battle_speed_idx(int idx) {
  PrefsState& s = loaded_state();
  if (s.battle_speed_idx == idx) return;
  s.battle_speed_idx = idx;
  save(s);
}

int UserPrefs::get_battle_zoom_idx() { return loaded_state().battle_zoom_idx; }

void UserPrefs::set_battle_zoom_idx(int idx) {
  PrefsState& s = loaded_state();
  if (s.battle_zoom_idx == idx) return;
  s.battle_zoom_idx = idx;
  save(s);
}

void UserPrefs::reset_for_tests() { state() = PrefsState{}; }
