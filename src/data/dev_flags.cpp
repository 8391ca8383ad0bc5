// Developer flag parsing and queries, and the store settings of DemoBuild.
#include "data/dev_flags.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "data/campaign_chapters.h"
#include "data/evolution_ladder.h"
#include "data/run_config.h"
#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"

namespace {

// Turns the developer command-line flags into one process-wide record and answers questions about
// it, then does the same for the store settings read from a config file. parse() feeds each
// argument to match_argument() once at start-up; the queries read the stored result, and
// apply_to() copies the jump-start part into a run's configuration. Queries made before parse()
// see the defaults below. The store settings need no such call: the first getter loads them. The
// infinite-run session mark shares the flag record but is set while the game runs.
struct FlagState {
  bool parsed = false;
  // Values 0 and 1 mean a normal start; the queries below and apply_to() treat a run as a jump
  // start only from 2 upwards.
  int start_wave = 0;
  std::string start_branch;
  // -1 means "not given". Zero cannot play that part, because starting with no gold is a valid
  // request.
  int start_gold = -1;
  bool skip_story = false;
  bool reset_tutorial = false;
  bool unlock_ir = false;
  bool no_resilience = false;
  bool force_resilience = false;
  bool force_story = true;
  bool w30_quickstart = false;
  int w30_anchors = DevFlags::W30_ANCHORS_DEFAULT;
  bool w30_formation = false;
  bool ir_ondrith = false;
  bool no_steam = false;
  bool force_unlock_achievements = false;
  bool reset_steam_achievements = false;
  // Not a command-line flag: set_ir_session() switches it during play. It lives here so that the
  // roster queries can combine it with the flags.
  bool ir_session = false;
  // Empty means the platform's scale is kept, so no number has to be set aside for "not given".
  std::optional<double> ui_scale;
};

// The record is created on first use, so it is ready whenever a query comes, even during the
// start-up of other static objects.
FlagState& state() {
  static FlagState s;
  return s;
}

// rfind with position 0 can only match at the very start, so it tests the prefix without searching
// the rest of the string.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The whole number after `prefix` in `arg`; empty (with a warning) for text that is no number
// or a number that does not fit, and the caller then uses the flag's neutral value.
std::optional<int> read_number(const std::string& arg, size_t prefix_len) {
  // The caller has already matched the prefix, so prefix_len is at most the argument's length and
  // substr() cannot throw. "--dev-gold=" gives an empty rest, which is rejected below.
  const std::string rest = arg.substr(prefix_len);
  int value = 0;
  auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // Tested before the general case so that a number too big for int gets its own message.
  // from_chars reports it through ec and leaves value unchanged, so the 0 must not be taken for a
  // result.
  if (ec == std::errc::result_out_of_range) {
    eng::log_warning("DevFlags: parse value out of range in '%s'; flag ignored", arg.c_str());
    return std::nullopt;
  }
  // The end pointer has to reach the end of the text: "12x" parses as 12 but stops at the x and is
  // refused. from_chars also takes no leading blank or plus sign, while a minus sign is accepted
  // and left for the caller to limit.
  if (rest.empty() || ec != std::errc() || p != rest.data() + rest.size()) {
    eng::log_warning("DevFlags: parse value is not a whole number in '%s'; flag ignored",
                     arg.c_str());
    return std::nullopt;
  }
  return value;
}

// A value the game cannot use as given is held to what it can, and said so.
int held_within(const std::string& arg, int n, int lo, int hi, const char* what) {
  // std::clamp needs lo to be no greater than hi. A gold value of -5 with limits starting at 0
  // becomes 0, with a warning, and does not turn into the "not given" mark -1.
  const int held = std::clamp(n, lo, hi);
  if (held != n)
    eng::log_warning("DevFlags: '%s' is outside %d to %d (%s); using %d", arg.c_str(), lo, hi, what,
                     held);
  return held;
}

// "--ui-scale=X" with X from UI_SCALE_MIN to UI_SCALE_MAX; anything else is warned about and
// leaves the platform's scale.
void read_ui_scale(FlagState& s, const std::string& arg, size_t prefix_len) {
  const std::string rest = arg.substr(prefix_len);
  char* end = nullptr;
  // strtod always sets end when it is called; end stays null only for the empty text, which the
  // next test catches first.
  const double v = rest.empty() ? 0.0 : std::strtod(rest.c_str(), &end);
  // The range is written as "not inside" and not as "below or above" because strtod accepts "nan",
  // and a NaN fails every comparison: this form rejects it, the other would let it through.
  if (rest.empty() || !end || *end != '\0' || !(v >= DevFlags::UI_SCALE_MIN && v <= DevFlags::UI_SCALE_MAX)) {
    eng::log_warning("DevFlags: '%s' is not a scale from %.1f to %.1f; using the platform's scale", arg.c_str(),
                     DevFlags::UI_SCALE_MIN, DevFlags::UI_SCALE_MAX);
    // Clears a scale set by an earlier argument too, so the last --ui-scale on the command line
    // decides, even when it is a bad one.
    s.ui_scale.reset();
    return;
  }
  s.ui_scale = v;
}

// Handles one argument; the first matching branch takes it. Flags with a value are matched by
// prefix, switches by their full text. Arguments that start with neither "--dev-" nor
// "--ui-scale=" are passed over silently, as they may be meant for something else.
void match_argument(FlagState& s, const std::string& arg) {
  static const std::string WAVE = "--dev-wave=", CHAPTER = "--dev-chapter=",
                           BRANCH = "--dev-branch=", GOLD = "--dev-gold=",
                           ANCHORS = "--dev-w30-anchors=", UI_SCALE = "--ui-scale=";
  if (starts_with(arg, UI_SCALE.c_str())) {
    read_ui_scale(s, arg, UI_SCALE.size());
  } else if (starts_with(arg, WAVE.c_str())) {
    int n = read_number(arg, WAVE.size()).value_or(0);
    n = held_within(arg, n, 0, DevFlags::MAX_START_WAVE, "the start waves the game can play");
    // Wave and chapter flags share this field and the larger one wins, whatever their order. An
    // unreadable number became 0 above and so leaves an earlier value standing.
    s.start_wave = std::max(s.start_wave, n);
  } else if (starts_with(arg, CHAPTER.c_str())) {
    auto n = read_number(arg, CHAPTER.size());
    const auto& chapters = ChapterLibrary::all();
    const int count = static_cast<int>(chapters.size());
    // Chapters are numbered from 1 on the command line but stored from 0, hence the minus 1 in the
    // access. Text that was no number has already been warned about in read_number(), so only a
    // real number out of range gets the message below.
    if (n && *n >= 1 && *n <= count)
      s.start_wave = std::max(s.start_wave, chapters[static_cast<size_t>(*n - 1)].wave_range.first);
    else if (n)
      eng::log_warning("DevFlags: '%s' names no chapter (1 to %d); flag ignored", arg.c_str(), count);
  } else if (starts_with(arg, BRANCH.c_str())) {
    std::string rest = arg.substr(BRANCH.size());
    if (rest == EvolutionLadder::BRANCH_A || rest == EvolutionLadder::BRANCH_B)
      s.start_branch = rest;
    else
      eng::log_warning("DevFlags: '%s' names no branch (%s or %s); flag ignored", arg.c_str(),
                       EvolutionLadder::BRANCH_A.c_str(), EvolutionLadder::BRANCH_B.c_str());
  } else if (starts_with(arg, GOLD.c_str())) {
    auto n = read_number(arg, GOLD.size());
    // Unlike the wave, the last gold flag wins, and an unreadable one sets the field back to "not
    // given".
    s.start_gold = n ? held_within(arg, *n, 0, DevFlags::MAX_START_GOLD, "start gold") : -1;
  } else if (arg == "--dev-skip-story") {
    s.skip_story = true;
  } else if (arg == "--dev-reset-tutorial") {
    s.reset_tutorial = true;
  } else if (arg == "--dev-unlock-ir") {
    s.unlock_ir = true;
  } else if (arg == "--dev-no-resilience") {
    s.no_resilience = true;
  } else if (arg == "--dev-force-resilience") {
    s.force_resilience = true;
  } else if (arg == "--dev-force-story") {
    s.force_story = true;
  } else if (arg == "--dev-no-steam") {
    s.no_steam = true;
  } else if (arg == "--dev-force-unlock-achievements") {
    s.force_unlock_achievements = true;
  } else if (arg == "--dev-reset-steam-achievements") {
    s.reset_steam_achievements = true;
  } else if (arg == "--dev-w30-quickstart") {
    s.w30_quickstart = true;
  } else if (starts_with(arg, ANCHORS.c_str())) {
    auto n = read_number(arg, ANCHORS.size());
    // The limits apply only to a number that could be read; unreadable text goes back to the
    // default count, even after an earlier valid flag.
    s.w30_anchors = n ? held_within(arg, *n, DevFlags::W30_ANCHORS_MIN, DevFlags::W30_ANCHORS_MAX,
                                    "anchors")
                      : DevFlags::W30_ANCHORS_DEFAULT;
  } else if (arg == "--dev-w30-formation") {
    s.w30_formation = true;
  } else if (arg == "--dev-ir-ondrith") {
    s.ir_ondrith = true;
  } else if (starts_with(arg, "--dev-")) {
    // A mistyped flag would otherwise leave a developer wondering why nothing happened.
    eng::log_warning("DevFlags: unknown developer flag '%s'; ignored", arg.c_str());
  }
}

}  // namespace

// The values fill the placeholders strictly by position: highest wave, both branch names, highest
// gold, then the anchor limits. A line with a placeholder that is added or moved needs its
// argument moved with it.
std::string DevFlags::usage() {
  return eng::strprintf(
      "  --dev-wave=N             start runs at wave N (0 to %d)\n"
      "  --dev-chapter=N          start campaign runs at the first wave of chapter N\n"
      "  --dev-branch=%s|%s  evolution branch of the start\n"
      "  --dev-gold=N             start gold (0 to %d)\n"
      "  --dev-skip-story         skip the story screens\n"
      "  --dev-force-story        show them even on a jump start\n"
      "  --dev-reset-tutorial     mark the tutorial as not played\n"
      "  --dev-unlock-ir          unlock infinite runs\n"
      "  --dev-no-resilience, --dev-force-resilience   switch resilience off or on\n"
      "  --dev-no-steam           run without the store platform\n"
      "  --dev-force-unlock-achievements, --dev-reset-steam-achievements\n"
      "  --dev-w30-quickstart     start a wave-30 campaign test run in slot 4 at once\n"
      "  --dev-w30-anchors=N      its anchor count (%d to %d); --dev-w30-formation its formation\n"
      "  --dev-ir-ondrith         start a final-era full-squad run in slot 4 at once\n",
      MAX_START_WAVE, EvolutionLadder::BRANCH_A.c_str(), EvolutionLadder::BRANCH_B.c_str(), MAX_START_GOLD,
      W30_ANCHORS_MIN, W30_ANCHORS_MAX);
}

void DevFlags::parse(const std::vector<std::string>& user_args) {
  FlagState& s = state();
  // Only the first call counts; later ones are ignored until reset_for_tests() clears the mark.
  if (s.parsed) return;
  s.parsed = true;
  for (const auto& arg : user_args) match_argument(s, arg);
  // Comes after the loop so that DEV_START_WAVE acts as a floor: a flag can raise the start wave
  // above it but not lower it.
  s.start_wave = std::max(s.start_wave, DEV_START_WAVE);
}

bool DevFlags::is_parsed() { return state().parsed; }
// Puts back every default, including the infinite-run session mark, and allows parse() to run
// again.
void DevFlags::reset_for_tests() { state() = FlagState{}; }

std::optional<double> DevFlags::ui_scale() { return state().ui_scale; }
int DevFlags::start_wave() { return state().start_wave; }
const std::string& DevFlags::start_branch() { return state().start_branch; }
int DevFlags::start_gold() { return state().start_gold; }

bool DevFlags::should_skip_story() {
  const FlagState& s = state();
  if (s.force_story) return false;
  return s.skip_story || s.start_wave >= 2;
}
bool DevFlags::should_reset_tutorial() { return state().reset_tutorial; }
bool DevFlags::should_unlock_ir() { return state().unlock_ir || FORCE_UNLOCK_IR; }
bool DevFlags::resilience_enabled() {
  const FlagState& s = state();
  // Tested first, so the forcing flag wins when both resilience flags are given.
  if (s.force_resilience) return true;
  return RESILIENCE_ENABLED && !s.no_resilience;
}
bool DevFlags::no_steam_active() { return state().no_steam; }
bool DevFlags::force_unlock_achievements_active() { return state().force_unlock_achievements; }
bool DevFlags::reset_steam_achievements_active() { return state().reset_steam_achievements; }

void DevFlags::set_ir_session(bool active) { state().ir_session = active; }
bool DevFlags::is_ir_session() { return state().ir_session; }
bool DevFlags::ir_full_roster_active() {
  return FORCE_IR_FULL_ROSTER && FORCE_UNLOCK_IR && state().ir_session;
}
// Either a full-roster infinite run or a jump start to wave 2 or later opens the roster.
// ChipLibrary::is_available_chip() relies on this to grant campaign unlocks that a player starting
// late had no chance to earn.
bool DevFlags::dev_full_roster_active() { return ir_full_roster_active() || state().start_wave >= 2; }
bool DevFlags::force_xeno_unlocked_active() { return DEV_FORCE_XENO_UNLOCKED && state().ir_session; }

bool DevFlags::w30_quickstart_active() { return state().w30_quickstart; }
int DevFlags::w30_anchors() { return state().w30_anchors; }
bool DevFlags::w30_formation() { return state().w30_formation; }
bool DevFlags::ir_ondrith_active() { return state().ir_ondrith; }

bool DevFlags::is_active() {
  const FlagState& s = state();
  return s.start_wave >= 2 || s.start_gold >= 0 || s.skip_story || s.reset_tutorial ||
         s.unlock_ir || FORCE_UNLOCK_IR || s.no_resilience || s.force_resilience;
}

// Writes only the fields that a flag really sets, so the rest of the configuration keeps the
// caller's values. The branch is applied only together with a jump start: at wave 0 or 1 a branch
// flag has no effect. Past EVO_2_WAVE a missing branch becomes BRANCH_A; up to that wave it is
// left as it was.
void DevFlags::apply_to(RunConfig& config) {
  const FlagState& s = state();
  if (s.start_wave >= 2) {
    config.start_wave = s.start_wave;
    // Past the branch pick a jump start needs a branch; the tank branch is the default.
    if (s.start_wave > EvolutionLadder::EVO_2_WAVE && s.start_branch.empty())
      config.start_evo_branch = EvolutionLadder::BRANCH_A;
    else if (!s.start_branch.empty())
      config.start_evo_branch = s.start_branch;
  }
  // Stands outside the wave test because start gold also works for a normal start. Zero passes and
  // is applied; only -1 is skipped.
  if (s.start_gold >= 0) config.start_gold = s.start_gold;
}

void DevFlags::apply_to(const std::shared_ptr<RunConfig>& config) {
  if (config) apply_to(*config);
}

// --- DemoBuild ---

namespace {

struct StoreSettings {
  // Records that a load was tried, not that it succeeded, so a missing file is not looked for
  // again on each getter call.
  bool loaded = false;
  std::string steam_url;
  std::string itch_url;
  std::string itch_name = "itch.io";
  int64_t steam_app_id = 0;
  int64_t steam_demo_app_id = 0;
};

StoreSettings& store() {
  static StoreSettings s;
  return s;
}

// An absent or empty entry is a normal state and gives 0 without a warning. The fallback of -1 can
// be told apart from a real id, so it ends in the same warning as a negative number.
int64_t read_app_id(const eng::ConfigFile& cfg, const char* key) {
  auto raw = cfg.get_raw("store", key);
  if (!raw || raw->empty()) return 0;
  long long id = cfg.get_int("store", key, -1);
  if (id < 0) {
    eng::log_warning("DemoBuild: store.cfg %s '%s' is not an application id; ignoring", key,
                     raw->c_str());
    return 0;
  }
  return id;
}

const StoreSettings& loaded_store() {
  StoreSettings& s = store();
  // The reload assigns into the same static object that s refers to, so s shows the loaded values
  // afterwards.
  if (!s.loaded) DemoBuild::reload_store_config();
  return s;
}

}  // namespace

void DemoBuild::reload_store_config() {
  // The new settings are built aside and stored in one step at the end. If the file cannot be
  // loaded, the defaults replace whatever was there before.
  StoreSettings fresh;
  fresh.loaded = true;
  eng::ConfigFile cfg;
  if (cfg.load(eng::fs::globalize(STORE_CONFIG_FILE))) {
    fresh.steam_url = cfg.get_string("store", "steam_url", fresh.steam_url);
    fresh.itch_url = cfg.get_string("store", "itch_url", fresh.itch_url);
    // Each field's own default is passed as the fallback, so a file without this entry keeps
    // "itch.io".
    fresh.itch_name = cfg.get_string("store", "itch_name", fresh.itch_name);
    fresh.steam_app_id = read_app_id(cfg, "steam_app_id");
    fresh.steam_demo_app_id = read_app_id(cfg, "steam_demo_app_id");
  }
  store() = fresh;
}

bool DemoBuild::is_demo_cutoff_wave(int finished_wave) {
  // Equality, not "at or after": only finishing exactly DEMO_LAST_WAVE triggers the cutoff, and in
  // a full build no wave does.
  return IS_DEMO && finished_wave == DEMO_LAST_WAVE;
}

std::string DemoBuild::save_prefix() { return IS_DEMO ? SAVE_PREFIX : ""; }

// The reference points into the shared record, so a later reload_store_config() changes the text
// behind it; copy the string to keep the old value.
const std::string& DemoBuild::steam_url() { return loaded_store().steam_url; }
const std::string& DemoBuild::itch_url() { return loaded_store().itch_url; }
const std::string& DemoBuild::itch_name() { return loaded_store().itch_name; }
int64_t DemoBuild::steam_app_id() { return loaded_store().steam_app_id; }
int64_t DemoBuild::steam_demo_app_id() { return loaded_store().steam_demo_app_id; }
int64_t DemoBuild::edition_app_id() { return IS_DEMO ? steam_demo_app_id() : steam_app_id(); }
