// Battle speed and zoom steps and the window's place in "preferences.cfg".
#include "data/user_prefs.h"

#include <cerrno>
#include <climits>

#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"

namespace {

// Keeps one in-memory copy of the settings, filled from disk on first use and written back as soon
// as a setter changes a value. Getters and setters go through loaded_state(), so a setter compares
// with what the file held, not with the defaults. A write reads the file again and replaces just
// its own keys.
struct PrefsState {
  bool loaded = false;
  int battle_speed_idx = UserPrefs::BATTLE_SPEED_IDX_DEFAULT;
  int battle_zoom_idx = UserPrefs::BATTLE_ZOOM_IDX_DEFAULT;
  std::optional<eng::os::WindowPlacement> window;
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
  // Only the int range is checked: 3000000000 gives back the current value, while 999 or -1 passes
  // through as stored.
  if (v < INT32_MIN || v > INT32_MAX) return current;
  return static_cast<int>(v);
}

// The window section whole: four whole numbers in range and a true/false.
std::optional<eng::os::WindowPlacement> read_window(const eng::ConfigFile& cfg) {
  const char* W = UserPrefs::WINDOW_SECTION;
  if (!cfg.has_section(W)) return std::nullopt;
  auto whole = [&](const char* key, long long lo, long long hi) -> std::optional<int> {
    // The fallback lies below every lo used here, so a missing key fails the range check like a
    // bad one.
    const long long v = cfg.get_int(W, key, LLONG_MIN);
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto x = whole("x", -UserPrefs::MAX_WINDOW_OFFSET, UserPrefs::MAX_WINDOW_OFFSET);
  const auto y = whole("y", -UserPrefs::MAX_WINDOW_OFFSET, UserPrefs::MAX_WINDOW_OFFSET);
  const auto w = whole("width", 1, UserPrefs::MAX_WINDOW_SIDE);
  const auto h = whole("height", 1, UserPrefs::MAX_WINDOW_SIDE);
  // A value that is no true/false reads as either fallback.
  const bool full = cfg.get_bool(W, "fullscreen", false);
  // Text such as "maybe" reads false above and true here, and the mismatch rejects it. One bad
  // field drops the whole placement, so a stored position is never paired with a made-up size.
  if (!x || !y || !w || !h || full != cfg.get_bool(W, "fullscreen", true)) {
    eng::log_warning("UserPrefs: the [window] section of %s is not usable; the window opens as it does by default",
                     UserPrefs::file_path().c_str());
    return std::nullopt;
  }
  return eng::os::WindowPlacement{*x, *y, *w, *h, full};
}

// Starts from the file on disk so the sections written by others survive.
template <class Fill>
void save_section(Fill fill) {
  const std::string path = UserPrefs::file_path();
  eng::ConfigFile cfg;
  // The result is ignored because there may be no file before the first save.
  cfg.load(path);
  fill(cfg);
  // Cleared so that the logged number cannot be left over from an earlier call.
  errno = 0;
  if (!cfg.save(path)) eng::log_warning("UserPrefs: failed to save %s err=%d", path.c_str(), errno);
}

void save(const PrefsState& s) {
  save_section([&s](eng::ConfigFile& cfg) {
    cfg.set_int(UserPrefs::SECTION, "speed_idx", s.battle_speed_idx);
    cfg.set_int(UserPrefs::SECTION, "zoom_idx", s.battle_zoom_idx);
  });
}

}  // namespace

std::string UserPrefs::file_path() { return eng::fs::user_path(FILE_NAME); }

void UserPrefs::load() {
  PrefsState& s = state();
  // Set before the read, so a failed load keeps the defaults and is not repeated on each access.
  s.loaded = true;
  eng::ConfigFile cfg;
  if (!cfg.load(file_path())) return;
  s.battle_speed_idx = read_index(cfg, "speed_idx", s.battle_speed_idx);
  s.battle_zoom_idx = read_index(cfg, "zoom_idx", s.battle_zoom_idx);
  s.window = read_window(cfg);
}

std::optional<eng::os::WindowPlacement> UserPrefs::get_window() { return loaded_state().window; }

void UserPrefs::set_window(const eng::os::WindowPlacement& p) {
  PrefsState& s = loaded_state();
  // An empty optional never equals a placement, so the first one is always stored.
  if (s.window == p) return;
  s.window = p;
  save_section([&p](eng::ConfigFile& cfg) {
    const char* W = WINDOW_SECTION;
    cfg.set_int(W, "x", p.x);
    cfg.set_int(W, "y", p.y);
    cfg.set_int(W, "width", p.width);
    cfg.set_int(W, "height", p.height);
    cfg.set_bool(W, "fullscreen", p.fullscreen);
  });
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

// This also clears loaded, so the next access reads the file again; the file itself stays as it
// is.
void UserPrefs::reset_for_tests() { state() = PrefsState{}; }
