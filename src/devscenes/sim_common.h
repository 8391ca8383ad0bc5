// Shared pieces of the balance simulations: option parsing, the meta-file and run-slot
// protection, report and time texts, living-unit queries and the scene skeleton that owns an
// arena, a run controller and a camera kept out of the scene.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/object.h"

class Arena;
class GameManager;
class Unit;
struct MetaProgress;

namespace eng {
class Camera2D;
}  // namespace eng

namespace sim {

// ---- Options ----

// The value after "--name=" when `arg` starts with it.
std::optional<std::string> option_value(const std::string& arg, const char* prefix);
// Leading whole number of the text ("12x" -> 12); 0 when none.
int64_t to_int_lenient(const std::string& text);
// Leading real number of the text; 0.0 when none.
double to_real_lenient(const std::string& text);
// Comma-separated entries, blanks trimmed, empty entries dropped.
std::vector<std::string> split_list(const std::string& text);
// True when the text is a whole number (optional sign, digits only).
bool is_integer_text(const std::string& text);
std::string join(const std::vector<std::string>& parts, const std::string& sep);
// "[0, 1, 2]".
std::string bracket_list(const std::vector<int>& values);
std::string bracket_list(const std::vector<std::string>& values);

// Options that state how an odd value is read. The value is read as far as it is a number (text
// that is none counts as 0), then held to the option's bound; whenever the value used is not the
// value given, one warning names the option, the value given and the value used, and the batch
// plays. A value above `refuse_above` has no sensible reading and is refused (see below).
int int_at_least(const std::string& arg, const std::string& text, int64_t lo, int64_t refuse_above,
                 int current);
double real_at_least(const std::string& arg, const std::string& text, double lo,
                     double refuse_above, double current);
// Held to [lo, hi] on both sides, with the same warning.
int int_clamped(const std::string& arg, const std::string& text, int64_t lo, int64_t hi);
// The warning line of an option whose given value was replaced: "[Sim] --runs given '0' --
// using 1 (at least 1)".
void note_option(const std::string& arg, const std::string& used, const std::string& rule);
// The option's name in an argument: "--runs" of "--runs=0".
std::string option_name(const std::string& arg);

// Strict option values, for values no rule gives a reading for. Text that is no number of the
// option's kind, or a number outside [lo, hi], is refused: a warning names the option and what
// it takes, the current value stays, and options_refused() turns true, so the scene quits
// (exit code 2) before it plays or backs anything up.
int int_option(const std::string& arg, const std::string& text, int64_t lo, int64_t hi, int current);
double real_option(const std::string& arg, const std::string& text, double lo, double hi,
                   double current);
// Comma-separated whole numbers, each within [lo, hi]; the current list when any is refused
// (and when the list is empty, unless `allow_empty`).
std::vector<int> int_list_option(const std::string& arg, const std::string& text, int64_t lo,
                                 int64_t hi, const std::vector<int>& current,
                                 bool allow_empty = false);
void refuse_option(const std::string& arg, const std::string& wants);
bool options_refused();
// Each scene's option reading starts here: earlier refusals are forgotten. A jobs child gets
// its parent's arguments and reads them without the warnings, which the parent already gave.
void begin_options(const std::vector<std::string>& args);
// Exit code of a scene that refused its options.
constexpr int REFUSED_OPTIONS_EXIT_CODE = 2;

// ---- Texts ----

// Nearest whole second (a half goes up), written "%d:%02d"; minutes are never folded into hours.
std::string format_mmss(double seconds);
// Local date and time as "YYYY-MM-DDTHH:MM:SS".
std::string local_datetime();
// The catalogue's display name of a unit kind, or the id when the catalogue lacks it.
std::string unit_display_name(const std::string& def_id);
// Writes the lines (each ended by a line break) to a file in the user folder, replacing it.
bool write_report(const std::string& path, const std::vector<std::string>& lines);

// ---- Units ----

// Units of a team list that still exist and have health above 0, in list order.
std::vector<Unit*> living(const std::vector<eng::Handle<Unit>>& list);
// Units of a team list that still exist (alive or not), in list order.
std::vector<Unit*> existing(const std::vector<eng::Handle<Unit>>& list);

// ---- Shop ----

// The living squad unit of `a` with the lowest health fraction under `below`; null when none.
Unit* most_hurt_below(Arena* a, double below);

// Buys chip upgrades for the squad of `a`, each round the cheapest one the gold covers, for at
// most `rounds` rounds while the shop still sells upgrades.
void buy_cheapest_upgrades(GameManager* g, Arena* a, int rounds);
// Buys heals for the squad of `a`, each round for the living unit with the lowest health
// fraction under `below`, for at most `rounds` rounds; stops at the first heal it cannot buy.
void heal_most_hurt(GameManager* g, Arena* a, double below, int rounds);

// ---- Save protection ----

// Copies a file aside before a batch writes it and puts it back afterwards. Lines are printed
// under the scene's tag; `what` names the batch ("batch", "sweep") in them. The copy is
// recorded in the save guards' journal, so a batch killed before it restores is put right by
// the next start; a backup is taken only after any such leftover went back.
class FileGuard {
 public:
  FileGuard(std::string tag, std::string target_path, std::string backup_path, std::string what);

  // Meta-file wording: success line, warning on failure, note when there is nothing to copy.
  // False when the file is there but could not be copied: the batch must not start
  // (SaveGuards::NOT_KEPT_EXIT_CODE), as nothing it wrote could be put back.
  bool backup_meta();
  // Held saves are written out first, so the backup put back has the last word.
  void restore_meta();

  bool has_backup() const { return _has_backup; }
  const std::string& backup_path() const { return _backup_path; }
  const std::string& target_path() const { return _target_path; }

 private:
  void _recover_first();
  bool _copy_aside(bool remove_if_absent);
  bool _copy_back(int& err);

  std::string _tag;
  std::string _target_path;
  std::string _backup_path;
  std::string _what;
  bool _has_backup = false;
  bool _had_file = false;
};

// The meta file's guard for a batch, its copy taken now; null when the copy could not be kept
// aside (the batch must not start). The batch's run slot is not guarded:
// it holds what the batch's last run left there, as the run engine leaves it after a real run.
std::unique_ptr<FileGuard> guard_meta(const std::string& tag, const std::string& backup_name,
                                      const std::string& what);

// Puts `fresh` in place of the saved meta record, in memory and on disk. The run controller,
// the units and the bots all read the shared record, so its content is replaced rather than the
// object: every holder sees the new record at once.
std::shared_ptr<MetaProgress> replace_saved_meta(const MetaProgress& fresh);

// ---- Stall guard ----

// Game seconds a wave (or a shop that should have closed) may take before the run is given up.
// Overtime and fatigue end every real wave in a few minutes, so only a run that can never end
// gets near this.
constexpr double DEFAULT_WAVE_LIMIT_SECONDS = 1200.0;

// "--wave-limit=S" (game seconds, at least 1; anything else is refused), else the default.
double read_wave_limit(const std::vector<std::string>& user_args);

// Counts game seconds since the last sign of progress (a wave start).
class StallWatch {
 public:
  explicit StallWatch(double limit_seconds = DEFAULT_WAVE_LIMIT_SECONDS) : _limit(limit_seconds) {}
  void set_limit(double seconds) { _limit = seconds; }
  double limit() const { return _limit; }
  void arm() {
    _armed = true;
    _elapsed = 0.0;
  }
  void disarm() { _armed = false; }
  bool armed() const { return _armed; }
  double elapsed() const { return _elapsed; }
  // Adds the frame's game time; true once, on the frame the limit is passed (then disarmed).
  bool advance(double game_seconds) {
    if (!_armed) return false;
    _elapsed += game_seconds;
    if (_elapsed <= _limit) return false;
    _armed = false;
    return true;
  }

 private:
  double _limit;
  double _elapsed = 0.0;
  bool _armed = false;
};

// ---- Scene skeleton ----

// Root of a run-playing simulation: an Arena named "Arena" and a GameManager named
// "GameManager" as children, and a camera that is placed in no scene.
class RunSimScene : public eng::Node {
 public:
  explicit RunSimScene(const std::string& name);
  ~RunSimScene() override;

  Arena* arena() const;
  GameManager* gm() const;

 protected:
  void bind_manager();
  // Spawns the final boss as soon as the run controller signals its entrance: headless runs have
  // no entrance effect to answer it, and without an answer wave 30 stalls until fatigue.
  void let_final_boss_enter();
  void set_time_scale(double scale);
  // From here to the end of the batch the saves stay in memory (SaveSystem::hold_writes): a
  // batch writes hundreds of them. Call it once the player's files are copied aside; they are
  // written out when a backup is put back or the scene quits.
  void hold_saves();
  // `fn` after `seconds` of game time (a one-shot tree timer), skipped when the scene is gone.
  void after(double seconds, std::function<void()> fn);
  // `fn` at the end of the current frame, skipped when the scene is gone.
  void deferred(std::function<void()> fn);
  void quit(int code);

 private:
  Arena* _arena = nullptr;
  GameManager* _gm = nullptr;
  std::unique_ptr<eng::Camera2D> _camera;
};

}  // namespace sim
