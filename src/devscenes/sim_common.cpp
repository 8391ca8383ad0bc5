/*
 * Gives simulation scenes their common tools: option parsing, report texts, simple shop decisions,
 * protection of the player's meta file and a base scene with an arena and a run manager. Options
 * share two flags: begin_options() clears them, each parser that rejects a value sets the refused
 * one through refuse_option(), and the scene asks options_refused() once everything is parsed.
 * Around a run, guard_meta() has to succeed before anything touches the meta record, and
 * restore_meta() puts the file back afterwards. Writes held with hold_saves() are released by both
 * restore_meta() and quit().
 */
#include "devscenes/sim_common.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_presentation.h"
#include "combat/unit.h"
#include "data/meta_progress.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "devsupport/preview_common.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "run/game_manager.h"

namespace sim {

// ---- Options ----

std::optional<std::string> option_value(const std::string& arg, const char* prefix) {
  return preview::option_value(arg, prefix);
}

// Reads the leading number and ignores the rest: "12abc" gives 12, "abc" and empty text give 0. A
// number too large for 64 bits also gives 0, unlike leading_int(), which saturates.
int64_t to_int_lenient(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  if (end == s || errno == ERANGE) return 0;
  return static_cast<int64_t>(v);
}

// The real counterpart: "2.5x" gives 2.5, while text without a number, "nan", "inf" and
// overflowing values such as "1e999" give 0, so the result is always finite.
double to_real_lenient(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s || !std::isfinite(v)) return 0.0;
  return v;
}

namespace {
// Shared by the whole program and sticky: one refusal stays on record through later good options
// until begin_options() clears it.
bool g_options_refused = false;
bool g_options_quiet = false;

// The leading number of the text, as far as it reads as one; `clean` tells whether the whole
// text was that number. A number too large for its type saturates.
int64_t leading_int(const std::string& text, bool& clean) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  // Clean needs a number, nothing after it and no overflow. Empty text has no number, so it is not
  // clean and reads as 0.
  clean = end != s && *end == '\0' && errno != ERANGE;
  if (end == s) return 0;
  return static_cast<int64_t>(v);  // strtoll saturates on ERANGE
}

double leading_real(const std::string& text, bool& clean) {
  const char* s = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // Not-a-number is turned into 0 here because it compares false with everything and would slip
  // past the callers' range checks. Infinity is passed on, marked as not clean, so that those
  // checks can act on it.
  if (end == s || std::isnan(v)) {
    clean = false;
    return 0.0;
  }
  clean = *end == '\0' && std::isfinite(v);
  return v;
}

std::string real_text(double v) { return eng::strprintf("%g", v); }

// The start of a warning's rule: how text that is not wholly a number was read.
std::string read_as(bool clean, const std::string& value, const char* kind) {
  return clean ? std::string() : eng::strprintf("not a %s, read as %s; ", kind, value.c_str());
}
}  // namespace

// Records the refusal as well as logging it. It ignores the quiet flag, so a rejected option is
// reported even where notes are silenced.
void refuse_option(const std::string& arg, const std::string& wants) {
  eng::log_warning("[Sim] Refusing '%s': %s", arg.c_str(), wants.c_str());
  g_options_refused = true;
}

bool options_refused() { return g_options_refused; }

// Call before parsing a set of arguments, as it forgets earlier refusals. An argument starting
// with --child-range= silences note_option() for the whole set, wherever it stands in the list.
void begin_options(const std::vector<std::string>& args) {
  g_options_refused = false;
  g_options_quiet = false;
  for (const std::string& a : args)
    if (option_value(a, "--child-range=")) g_options_quiet = true;
}

std::string option_name(const std::string& arg) { return arg.substr(0, arg.find('=')); }

// Reports a value that was accepted but changed. It does not mark the options as refused, so the
// run may go ahead with the adjusted value.
void note_option(const std::string& arg, const std::string& used, const std::string& rule) {
  if (g_options_quiet) return;
  const size_t eq = arg.find('=');
  const std::string given = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
  eng::log_warning("[Sim] %s given '%s' -- using %s (%s)", option_name(arg).c_str(), given.c_str(),
                   used.c_str(), rule.c_str());
}

// Treats the two ends differently: too low is raised to lo with a note, too high is refused and
// current is kept. With lo = 1 and refuse_above = 100, "0" and "abc" give 1, "7x" gives 7 with a
// note, and "500" is refused. Both limits must fit an int, since the result is cast to one.
int int_at_least(const std::string& arg, const std::string& text, int64_t lo, int64_t refuse_above,
                 int current) {
  bool clean = false;
  const int64_t v = leading_int(text, clean);
  if (v > refuse_above) {
    refuse_option(arg, eng::strprintf("wants a whole number from %lld to %lld",
                                      static_cast<long long>(lo),
                                      static_cast<long long>(refuse_above)));
    return current;
  }
  const int64_t used = std::max(v, lo);
  if (!clean || used != v)
    note_option(arg, std::to_string(used),
                read_as(clean, std::to_string(v), "whole number") +
                    eng::strprintf("at least %lld", static_cast<long long>(lo)));
  return static_cast<int>(used);
}

// The same rule for real numbers. Overflowing text such as "1e999" arrives as infinity, which is
// above any finite refuse_above and so is refused.
double real_at_least(const std::string& arg, const std::string& text, double lo,
                     double refuse_above, double current) {
  bool clean = false;
  const double v = leading_real(text, clean);
  if (v > refuse_above) {
    refuse_option(arg, eng::strprintf("wants a number from %g to %g", lo, refuse_above));
    return current;
  }
  const double used = std::max(v, lo);
  if (!clean || used != v)
    note_option(arg, real_text(used),
                read_as(clean, real_text(v), "number") + "at least " + real_text(lo));
  return used;
}

// Never refuses: a value outside the range is moved to the nearer end with a note, so "9999" held
// to 1 to 50 gives 50. lo must not exceed hi, which std::clamp requires.
int int_clamped(const std::string& arg, const std::string& text, int64_t lo, int64_t hi) {
  bool clean = false;
  const int64_t v = leading_int(text, clean);
  const int64_t used = std::clamp(v, lo, hi);
  if (!clean || used != v)
    note_option(arg, std::to_string(used),
                read_as(clean, std::to_string(v), "whole number") +
                    eng::strprintf("held to %lld to %lld", static_cast<long long>(lo),
                                   static_cast<long long>(hi)));
  return static_cast<int>(used);
}

// The strict reader: the whole text must be an integer within lo to hi, otherwise the option is
// refused and current is returned. "7x", which int_at_least() would read as 7, is refused here.
int int_option(const std::string& arg, const std::string& text, int64_t lo, int64_t hi, int current) {
  char* end = nullptr;
  errno = 0;
  const long long v = is_integer_text(text) ? std::strtoll(text.c_str(), &end, 10) : 0;
  // The text check comes first because strtoll alone would accept leading spaces and trailing
  // letters. The ERANGE test catches overflow, where strtoll returns the type's limit and a range
  // reaching that far would let it pass.
  if (!is_integer_text(text) || errno == ERANGE || v < lo || v > hi) {
    refuse_option(arg, eng::strprintf("wants a whole number from %lld to %lld",
                                      static_cast<long long>(lo), static_cast<long long>(hi)));
    return current;
  }
  return static_cast<int>(v);
}

double real_option(const std::string& arg, const std::string& text, double lo, double hi,
                   double current) {
  char* end = nullptr;
  const double v = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
  // Checking that end reached the terminator rejects both "2.5x" and text with no number at all,
  // where end stays at the start. The finite test is needed for "nan", which neither range
  // comparison would catch.
  if (text.empty() || !end || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
    refuse_option(arg, eng::strprintf("wants a number from %g to %g", lo, hi));
    return current;
  }
  return v;
}

// All or nothing: one bad entry drops the whole list and returns current. "3,,5" gives {3, 5}
// because split_list() leaves out empty items, while "3,x" is refused. Order and duplicates are
// kept.
std::vector<int> int_list_option(const std::string& arg, const std::string& text, int64_t lo,
                                 int64_t hi, const std::vector<int>& current, bool allow_empty) {
  std::vector<int> out;
  for (const std::string& e : split_list(text)) {
    // int_option() reports failure only through the shared flag, so the flag is cleared to judge
    // this entry alone and then merged with its earlier state. Without that, a refusal from some
    // previous option would make every entry look bad.
    const bool was = g_options_refused;
    g_options_refused = false;
    const int v = int_option(arg, e, lo, hi, 0);
    const bool bad = g_options_refused;
    g_options_refused = was || bad;
    if (bad) return current;
    out.push_back(v);
  }
  if (out.empty() && !allow_empty) {
    refuse_option(arg, "wants a list of whole numbers");
    return current;
  }
  return out;
}

static std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> split_list(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The loop runs while start <= size, and a missing comma counts as one at the end. For "a, b"
  // the first pass takes "a" and sets start to 2, the second takes "b" and sets it to 5, past the
  // size of 4, which ends the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = trim(text.substr(start, comma - start));
    if (!item.empty()) out.push_back(item);
    start = comma + 1;
  }
  return out;
}

// Accepts one optional sign followed by digits only; a lone sign, spaces and empty text fail. It
// says nothing about size, so callers still need an overflow check.
bool is_integer_text(const std::string& text) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string bracket_list(const std::vector<int>& values) {
  std::vector<std::string> parts;
  for (int v : values) parts.push_back(std::to_string(v));
  return "[" + join(parts, ", ") + "]";
}

std::string bracket_list(const std::vector<std::string>& values) {
  return "[" + join(values, ", ") + "]";
}

// ---- Texts ----

std::string format_mmss(double seconds) {
  // Rounds to whole seconds before splitting, so 59.6 becomes 1:00 and not 0:60. Minutes are not
  // carried into hours: 3725 s reads 62:05.
  const int64_t s = static_cast<int64_t>(std::floor(seconds + 0.5));
  return eng::strprintf("%lld:%02lld", static_cast<long long>(s / 60),
                        static_cast<long long>(s % 60));
}

// Local time without a zone offset, so texts from machines in different zones cannot be compared
// directly.
std::string local_datetime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// Falls back to the id itself, so a unit unknown to the catalog still shows up by name in a
// report.
std::string unit_display_name(const std::string& def_id) {
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  return def ? def->display_name : def_id;
}

bool write_report(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += '\n';
  }
  return eng::fs::write_file_atomic(path, text);
}

// ---- Units ----

std::vector<Unit*> living(const std::vector<eng::Handle<Unit>>& list) {
  std::vector<Unit*> out;
  for (const auto& h : list) {
    Unit* u = h.get();
    // A handle can yield null, and a unit can be queued for deletion while it is still listed. The
    // pointers returned are plain ones, so use them at once and do not keep them over frames.
    if (u && !u->is_queued_for_deletion() && u->hp > 0.0) out.push_back(u);
  }
  return out;
}

// Unlike living(), this keeps units at zero health, which is how the chips of a fallen hero remain
// open to upgrades below.
std::vector<Unit*> existing(const std::vector<eng::Handle<Unit>>& list) {
  std::vector<Unit*> out;
  for (const auto& h : list) {
    Unit* u = h.get();
    if (u && !u->is_queued_for_deletion()) out.push_back(u);
  }
  return out;
}

// ---- Save protection ----

Unit* most_hurt_below(Arena* a, double below) {
  if (!a) return nullptr;
  Unit* pick = nullptr;
  double lowest = below;
  for (Unit* u : living(a->player_units)) {
    // Guards the division below against a unit without any maximum health.
    if (u->max_hp <= 0.0) continue;
    const double frac = u->hp / u->max_hp;
    // Strictly less, so a unit exactly at the threshold is left out and the first of equals wins.
    // With below = 0.6 and fractions 0.5, 0.3 and 0.9, the pick moves from the first to the second
    // and stays there.
    if (frac < lowest) {
      lowest = frac;
      pick = u;
    }
  }
  return pick;
}

// Picks anew each round, since a heal can change who is worst off. If the worst-off unit costs too
// much the buying stops; it does not go on to a cheaper one. A null arena yields no pick and ends
// it too, but the manager must exist.
void heal_most_hurt(GameManager* g, Arena* a, double below, int rounds) {
  for (int round = 0; round < rounds && g->heals_remaining() > 0; ++round) {
    Unit* pick = most_hurt_below(a, below);
    if (!pick || g->heal_cost_for(pick) > g->gold()) return;
    if (!g->buy_heal(pick)) return;
  }
}

// Each round scans every chip again, because the last purchase changed both the gold and the price
// of the chip it raised. With 50 gold and prices of 30, 20 and 60, the first round buys the one
// for 20.
void buy_cheapest_upgrades(GameManager* g, Arena* a, int rounds) {
  for (int round = 0; round < rounds && g->upgrades_remaining() > 0; ++round) {
    ChipRef pick;
    int pick_cost = std::numeric_limits<int>::max();
    for (Unit* u : a ? existing(a->player_units) : std::vector<Unit*>{}) {
      for (const ChipRef& c : u->get_player_chips()) {
        if (!c || !c->can_upgrade()) continue;
        const int cost = c->next_upgrade_cost();
        // A negative cost is skipped as no price; it would otherwise win as the cheapest.
        if (cost < 0 || cost > g->gold()) continue;
        if (cost < pick_cost) {
          pick_cost = cost;
          pick = c;
        }
      }
    }
    if (!pick) return;
    // The gold is taken before the level goes up, so a payment that fails leaves the chip
    // unchanged.
    if (!g->spend_gold(pick_cost)) return;
    ++pick->level;
    g->register_upgrade();
  }
}

FileGuard::FileGuard(std::string tag, std::string target_path, std::string backup_path,
                     std::string what)
    : _tag(std::move(tag)),
      _target_path(std::move(target_path)),
      _backup_path(std::move(backup_path)),
      _what(std::move(what)) {}

void FileGuard::_recover_first() {
  // A copy left by a run that was stopped early is the player's file: it goes back before
  // anything else, and nothing is ever copied over it.
  if (SaveGuards::adopt(_backup_path, _target_path))
    eng::print_line("%s Found %s from an earlier %s that did not finish", _tag.c_str(),
                    _backup_path.c_str(), _what.c_str());
  SaveSystem::tidy_user_folder(_tag);
}

bool FileGuard::_copy_aside(bool remove_if_absent) {
  // Cleared first, so that the number backup_meta() prints on failure is not left over from some
  // earlier call.
  errno = 0;
  _had_file = eng::fs::exists(_target_path);
  _has_backup = SaveGuards::take(_target_path, _backup_path, remove_if_absent);
  return _has_backup;
}

bool FileGuard::_copy_back(int& err) {
  errno = 0;
  if (SaveGuards::put_back(_target_path, _backup_path)) return true;
  // Saved straight away, as a later library call may overwrite errno before the warning is
  // printed.
  err = errno;
  return false;
}

// True means the run may start, false that it must not. Recovery goes first, so that a copy left
// behind is back in place before the check for an existing file. Having no file at all counts as
// success, and restore_meta() then has no copy to put back.
bool FileGuard::backup_meta() {
  _recover_first();
  if (!eng::fs::exists(_target_path)) {
    eng::print_line("%s No meta file at %s yet -- nothing to back up. The fresh meta file this %s "
                    "creates will remain afterwards; delete it if unwanted.",
                    _tag.c_str(), _target_path.c_str(), _what.c_str());
    return true;
  }
  if (_copy_aside(false)) {
    eng::print_line("%s Backed up %s (restored automatically once the %s finishes)", _tag.c_str(),
                    _target_path.c_str(), _what.c_str());
    return true;
  }
  eng::log_warning("%s Meta backup failed (err=%d) -- the %s does not start, so your real meta "
                   "record is left as it is",
                   _tag.c_str(), errno, _what.c_str());
  return false;
}

void FileGuard::restore_meta() {
  // Done before the early return, so held writes are released even when there was no backup.
  SaveSystem::release_writes();
  if (!_has_backup) return;
  int err = 0;
  if (_copy_back(err)) {
    eng::print_line("%s Restored your real meta file from the backup", _tag.c_str());
    // Cleared only on success: a second call then does nothing, while after a failure another call
    // tries the copy again.
    _has_backup = false;
  } else {
    eng::log_warning("%s Meta restore failed (err=%d) -- restore it by hand: copy %s over %s",
                     _tag.c_str(), err, _backup_path.c_str(), _target_path.c_str());
  }
}

// Null means the backup failed and the caller must not start its run. Otherwise the caller owns
// the guard and needs it for restore_meta().
std::unique_ptr<FileGuard> guard_meta(const std::string& tag, const std::string& backup_name,
                                      const std::string& what) {
  auto guard = std::make_unique<FileGuard>(tag, SaveSystem::_meta_path(),
                                           eng::fs::user_path(backup_name), what);
  if (!guard->backup_meta()) return nullptr;
  return guard;
}

// Overwrites the live record in place, so everyone already holding it sees the new contents, and
// then saves it. As this replaces the player's record, it belongs after a successful guard_meta().
std::shared_ptr<MetaProgress> replace_saved_meta(const MetaProgress& fresh) {
  MetaProgressRef live = SaveSystem::ensure_meta();
  *live = fresh;
  SaveSystem::save_meta(live);
  return live;
}

// ---- Stall guard ----

double read_wave_limit(const std::vector<std::string>& user_args) {
  // Given more than once, the last valid value wins. A bad one, such as 0, which is below the
  // minimum of 1 second, is refused and leaves the limit as it was.
  double limit = DEFAULT_WAVE_LIMIT_SECONDS;
  for (const std::string& a : user_args)
    if (auto v = option_value(a, "--wave-limit=")) limit = real_option(a, *v, 1.0, 1e9, limit);
  return limit;
}

// ---- Scene skeleton ----

RunSimScene::RunSimScene(const std::string& name) : eng::Node(name) {
  // The arena as the game builds it: backdrops with their portals give the real spawn points.
  ArenaBackdrops::install_scene_probe();
  _arena = add_new<Arena>();
  _arena->set_name("Arena");
  _arena->set_presenter(std::make_unique<ArenaPresentation>());
  _gm = add_new<GameManager>();
  _gm->set_name("GameManager");
  // Held by the scene itself and not added as a child node; bind_manager() lends the manager a
  // plain pointer to it.
  _camera = std::make_unique<eng::Camera2D>("SimCamera");
}

// Defined here, where the full eng::Camera2D type is included, because the unique_ptr needs it to
// delete the camera.
RunSimScene::~RunSimScene() = default;

Arena* RunSimScene::arena() const { return _arena; }
GameManager* RunSimScene::gm() const { return _gm; }

// The constructor does not do this, so until a scene calls it the manager knows neither arena nor
// camera.
void RunSimScene::bind_manager() { _gm->bind(_arena, _camera.get()); }

// Answers the manager's entrance signal by spawning the boss at once at the point it names, with
// no entrance played in between. Connect it before the run can reach that signal.
void RunSimScene::let_final_boss_enter() {
  _gm->unmaker_entrance_ready.connect(
      [this](eng::Vec2 at) {
        if (GameManager* m = gm()) m->spawn_unmaker_at(at);
      },
      this, "_on_unmaker_entrance_ready");
}

void RunSimScene::set_time_scale(double scale) {
  if (eng::SceneTree* t = get_tree()) t->time_scale = scale;
}

// Needs the scene to be in the tree: without one the function is dropped and never runs, which
// also holds for deferred().
void RunSimScene::after(double seconds, std::function<void()> fn) {
  eng::SceneTree* t = get_tree();
  if (!t) return;
  auto timer = t->create_timer(seconds);
  timer->timeout.connect(std::move(fn), this, "_on_sim_timer");
}

void RunSimScene::deferred(std::function<void()> fn) {
  if (eng::SceneTree* t = get_tree()) t->call_deferred_on(this, std::move(fn));
}

// Must be paired with a release. quit() does that, so a scene that holds writes should leave
// through it.
void RunSimScene::hold_saves() { SaveSystem::hold_writes(); }

// Undoes what a simulation changed before leaving: writes are released and the tree's time scale
// goes back to 1. Outside the tree only the release takes effect.
void RunSimScene::quit(int code) {
  SaveSystem::release_writes();
  set_time_scale(1.0);
  if (eng::SceneTree* t = get_tree()) t->quit(code);
}

}  // namespace sim
