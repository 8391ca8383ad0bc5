// The boss-gauntlet simulations: the shared skeleton and the three scenes.
#include "devscenes/gauntlet_sims.h"

#include <algorithm>
#include <limits>

#include "arena/arena.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "combat/unit_veteran.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/enemy_chip_kits.h"
#include "data/gauntlet_waves.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "run/game_manager.h"

using Phase = GameManager::Phase;

namespace {

// Multiplying by 100.0 first keeps the division in floating point: 2 of 3 gives 66.7. A total of 0
// gives 0 instead of dividing by zero.
double pct(int count, int total) { return total > 0 ? 100.0 * count / total : 0.0; }

const char* tf(bool b) { return b ? "true" : "false"; }

// Compares whole tags by exact spelling; a tag that merely contains the text does not match.
bool has_tag(const Unit* u, const char* tag) {
  return std::find(u->tags.begin(), u->tags.end(), tag) != u->tags.end();
}

}  // namespace

const TalentRanks GauntletSimBase::MAXED_TALENTS = {
    {"vigor", 3},          {"edge", 3},           {"coffers", 2},
    {"diplomacy", 2},      {"last_stand", 2},     {"frontline_mastery", 3},
    {"ranged_mastery", 3}, {"support_mastery", 3}, {"essence_focus", 2}};
// Holds the same nine talents as MAXED_TALENTS, each at a lower rank: vigor 2 instead of 3, the
// three masteries 1 instead of 3.
const TalentRanks GauntletSimBase::REALISTIC_TALENTS = {
    {"vigor", 2},          {"edge", 2},           {"coffers", 1},
    {"diplomacy", 1},      {"last_stand", 1},     {"frontline_mastery", 1},
    {"ranged_mastery", 1}, {"support_mastery", 1}, {"essence_focus", 1}};

// ---- Shared pieces ----

GauntletSimBase::GauntletSimBase(const std::string& name, std::string tag, std::string backup_name,
                                 int64_t timeout_msec)
    : sim::RunSimScene(name),
      _tag(std::move(tag)),
      _backup_name(std::move(backup_name)),
      _timeout_msec(timeout_msec) {}

GauntletSimBase::~GauntletSimBase() = default;

// A behaviour the library has no chip for is skipped, so the result can be shorter than the
// request and the unit goes in with fewer chips.
std::vector<ChipRef> GauntletSimBase::maxed_chips(const std::vector<Behavior>& behaviors) {
  std::vector<ChipRef> out;
  for (Behavior b : behaviors)
    if (ChipRef c = ChipLibrary::find_by_behavior(b)) {
      c->level = c->max_level;
      out.push_back(c);
    }
  return out;
}

Loadout GauntletSimBase::strong_squad() {
  return {
      LoadoutEntry("prehistoric_barbarian", maxed_chips({Behavior::ON_HIT_BURST, Behavior::IRON_SKIN})),
      LoadoutEntry("medieval_knight", maxed_chips({Behavior::EMERGENCY_SHIELD, Behavior::HOLD_GROUND})),
      LoadoutEntry("undead_wizard", maxed_chips({Behavior::SKIRMISHER, Behavior::ON_HIT_CHAIN})),
      LoadoutEntry("modern_marksman", maxed_chips({Behavior::KEEP_DISTANCE, Behavior::EXECUTE})),
      LoadoutEntry("prehistoric_shaman",
                   maxed_chips({Behavior::KEEP_DISTANCE, Behavior::PERIODIC_AURA_PULSE})),
  };
}

// Gives each id the same two chips and keeps the order. An id listed twice yields two entries, and
// an empty list yields an empty loadout.
Loadout GauntletSimBase::sustain_squad(const std::vector<std::string>& ids) {
  Loadout out;
  for (const std::string& id : ids)
    out.push_back(LoadoutEntry(id, maxed_chips({Behavior::HOLD_GROUND, Behavior::PANIC_BURST})));
  return out;
}

// Expects 1, 2, 3 and so on without gaps or repeats: {1, 2, 3} passes, {1, 3} fails at the second
// entry because 3 is not 2, and {1, 2, 2} fails at the third. Length is not judged, so an empty
// list or a run that stopped early passes.
bool GauntletSimBase::waves_in_order(const std::vector<int>& started) {
  for (size_t i = 0; i < started.size(); ++i)
    if (started[i] != static_cast<int>(i) + 1) return false;
  return true;
}

std::string GauntletSimBase::waves_table_text() {
  std::vector<std::string> waves;
  for (const auto& w : BossGauntletWaves::WAVES) waves.push_back(sim::bracket_list(w));
  return sim::bracket_list(waves);
}

// Reads 0 while no repetition is timed. Hooks that report the duration must therefore run before
// _rep_start_ms is reset.
int64_t GauntletSimBase::_elapsed_msec() const {
  if (!_rep_start_ms) return 0;
  return static_cast<int64_t>(eng::os::ticks_msec() - *_rep_start_ms);
}

// Fixed start-up order for the three scenes, with virtual hooks for what differs. Help and refused
// options quit before any file is copied; the backup comes before saves are held and before
// _on_begin.
void GauntletSimBase::_ready() {
  _user_args = eng::os::user_args();
  sim::begin_options(_user_args);
  if (_read_options(_user_args)) {
    eng::print_line("%s", _help_text().c_str());
    quit(0);
    return;
  }
  jobs = sim::read_jobs(_user_args);
  // Asked after both the scene's own options and the job count were read, so a refusal from either
  // stops the scene.
  if (sim::options_refused()) {
    quit(sim::REFUSED_OPTIONS_EXIT_CODE);
    return;
  }
  _child = sim::read_child_role(_user_args);
  DevFlags::parse(_user_args);
  bind_manager();
  GameManager* g = gm();
  g->wave_started.connect(this, &GauntletSimBase::_on_wave_started_signal, "_on_wave_started");
  g->shop_opened.connect(this, &GauntletSimBase::_on_shop_opened_signal, "_on_shop_opened");
  g->battle_ended.connect(this, &GauntletSimBase::_on_battle_ended_signal, "_on_battle_ended");

  // The parent owns the only backup. A child that made one too would write to the same backup file
  // name.
  if (!_is_child()) {
    _meta_guard = std::make_unique<sim::FileGuard>(_tag, SaveSystem::_meta_path(),
                                                   eng::fs::user_path(_backup_name), "batch");
    if (!_meta_guard->backup_meta()) {
      quit(SaveGuards::NOT_KEPT_EXIT_CODE);
      return;
    }
  }
  hold_saves();
  // Runs in children as well as in the parent, because a change to the unit catalogue lives in the
  // memory of one process.
  _on_begin();
  if (_is_child()) {
    // Clamping to reps keeps a slice inside the batch. With 5 repetitions, a child given 2 to 4
    // plays indexes 2 and 3; an empty slice goes straight to _finish and hands back no records.
    _rep = std::min(_child.first, reps);
    _rep_end = std::min(_child.end, reps);
    g->set_run_seed(_child.seed);
    _start_next();
    return;
  }
  _print_start();
  _rep = 0;
  _rep_end = reps;
  if (_supports_jobs() && jobs > 1 && reps > 1) {
    _play_with_jobs();
    return;
  }
  _start_next();
}

void GauntletSimBase::_start_next() {
  if (_finished) return;
  if (_rep >= _rep_end) {
    _finish();
    return;
  }
  set_time_scale(sim_speed);
  // The time-out is measured from here, so clearing the arena and starting the run count towards
  // it.
  _rep_start_ms = eng::os::ticks_msec();
  arena()->clear_all();
  _on_rep_start();
  // The engine takes the run's meta record from the saved one at start_run; the player's own
  // file is already copied aside.
  MetaProgress fresh;
  // Every repetition starts from a fresh record that holds just the scene's talents, so nothing
  // earned in one run carries into the next. It must be stored before start_run.
  fresh.unlocked_talents = _talents();
  sim::replace_saved_meta(fresh);
  // Set before start_run because the signal handlers ignore what arrives while it is false; a wave
  // starting inside that call would go unrecorded.
  _rep_active = true;
  _empty_recovery_noted = false;
  gm()->start_run(RunConfig::boss_gauntlet(), _squad(), SIM_SLOT_INDEX);
  // Deferred until start_run has returned, since the levels are given to the units found in the
  // arena.
  if (_boost_vet()) deferred([this] { _apply_vet_levels(); });
}

void GauntletSimBase::_apply_vet_levels() {
  for (Unit* u : sim::existing(arena()->player_units)) {
    // The XP goes in first and the bonuses follow, each once per unit at the start of a
    // repetition.
    grant_vet_xp(*u, vet_xp_for_level(TEST_VET_LEVEL));
    apply_vet_bonuses(*u);
  }
}

void GauntletSimBase::_process(double /*delta*/) {
  if (_finished || !_rep_active || !_rep_start_ms) return;
  // A repetition that lasts exactly the limit still goes on; it has to exceed it. The clock is
  // ticks_msec, which is why the frame's delta is unused.
  if (_elapsed_msec() <= _timeout_msec) return;
  // Cleared before the hook, so a late signal from the timed-out run is ignored. The start time is
  // reset after the hook because the hook may print the elapsed time.
  _rep_active = false;
  _on_timeout();
  _rep_start_ms.reset();
  // A hook may have ended the whole scene through _abort; then no further repetition is queued.
  if (!_finished) _next_rep_later();
}

void GauntletSimBase::_next_rep_later() {
  // The record must be taken before the counter moves on and before the next _on_rep_start clears
  // the flags it is made from.
  if (_is_child()) _records.push_back(_rep_record());
  ++_rep;
  // This is reached from inside a battle_ended handler too; deferring lets that handler return
  // before the arena is cleared.
  deferred([this] { _start_next(); });
}

void GauntletSimBase::_on_wave_started_signal(int wave, int total) {
  // The same test opens the shop and battle-end handlers. It drops signals of a repetition that
  // has already ended, for instance by time-out.
  if (_finished || !_rep_active) return;
  _on_wave_started(wave, total);
}

void GauntletSimBase::_on_shop_opened_signal(int wave_finished, const std::vector<ChipRef>&) {
  if (_finished || !_rep_active) return;
  GameManager* g = gm();
  if (g->shop_is_wipe_recovery() && !_empty_recovery_noted &&
      sim::living(arena()->player_units).empty()) {
    // These scenes never recruit: the wave now replays without units until the time-out.
    _empty_recovery_noted = true;
    eng::print_line("%s   squad wiped on wave %d with gold for a recruit (%d) -- nobody is "
                    "recruited, so the wave replays empty until the %lldms time-out",
                    _tag.c_str(), g->current_wave(), g->gold(), static_cast<long long>(_timeout_msec));
  }
  // The hook comes first: it sees the squad as the wave left it and does its healing and buying
  // while the shop is still open. The run resumes afterwards.
  _on_shop(wave_finished);
  _resume_later();
}

void GauntletSimBase::_resume_later() {
  deferred([this] {
    GameManager* g = gm();
    // State can change between queuing and running this call, so everything is tested again. A run
    // that has left the shop or ended is not resumed.
    if (!_finished && _rep_active && g && g->phase() == Phase::SHOP) g->resume_after_shop();
  });
}

void GauntletSimBase::_on_battle_ended_signal(bool victory) {
  if (_finished || !_rep_active) return;
  _rep_active = false;
  // The hook runs while _rep_start_ms is still set, because BossGauntletNecromancerSim reports the
  // run's duration from it.
  _on_ended(victory);
  _rep_start_ms.reset();
  if (!_finished) _next_rep_later();
}

void GauntletSimBase::_heal_loop() { heal_loop(gm(), arena()); }

void GauntletSimBase::heal_loop(GameManager* g, Arena* a) {
  sim::heal_most_hurt(g, a, HEAL_BELOW_FRACTION, MAX_HEALS);
}

// The result says whether the argument was one of these two, not whether its value was good.
// Callers can go on to the next argument when it is true.
bool GauntletSimBase::_read_speed_or_reps(const std::string& arg) {
  if (auto s = sim::option_value(arg, "--speed=")) {
    sim_speed = sim::real_at_least(arg, *s, 1.0, 1000.0, sim_speed);
  } else if (auto r = sim::option_value(arg, "--reps=")) {
    reps = sim::int_at_least(arg, *r, 1, 100000, reps);
  } else {
    return false;
  }
  return true;
}

void GauntletSimBase::_restore_meta() {
  if (_meta_guard) _meta_guard->restore_meta();
}

// Ends the scene early, without _on_finish and without handing back records. The flags are set
// first so that pending deferred calls and later frames find nothing to do.
void GauntletSimBase::_abort(int code) {
  _finished = true;
  _rep_active = false;
  _restore_meta();
  quit(code);
}

// Shared end for sequential, parallel and child batches. The scene's _on_finish supplies the exit
// code, and the meta is restored before quitting with it.
void GauntletSimBase::_finish() {
  if (_finished) return;
  _finished = true;
  set_time_scale(1.0);
  if (_is_child()) {
    // The parent judges the batch.
    quit(sim::hand_back_records(_child.out_path, _records, _tag));
    return;
  }
  const int code = _on_finish();
  _restore_meta();
  quit(code);
}

void GauntletSimBase::_play_with_jobs() {
  sim::JobsOutcome out = sim::run_jobs(get_class(), _user_args, jobs, reps, sim::draw_batch_seed(),
                                       {sim::carry_slot("boss_gauntlet", SIM_SLOT_INDEX, reps - 1)});
  // Any failure drops the whole batch: no record is absorbed, no summary is printed and the exit
  // code is 1. _finished is set so that _process and late calls stay idle.
  if (!out.ok) {
    eng::log_error("%s Parallel batch failed: %s", _tag.c_str(), out.error.c_str());
    _finished = true;
    _restore_meta();
    quit(1);
    return;
  }
  // _absorb adds each child's record to the same counters the local hooks use, so _on_finish
  // prints one summary without knowing how the batch was played.
  for (const eng::Json& r : out.records) _absorb(r);
  _rep = reps;
  _finish();
}

// ---- BossGauntletSim ----

BossGauntletSim::BossGauntletSim()
    : GauntletSimBase("BossGauntletSim", "[BossGauntletSim]", "boss_gauntlet_sim_meta_backup.json",
                      REP_TIMEOUT_MSEC) {
  sim_speed = 12.0;
  reps = 3;
}

std::string BossGauntletSim::_help_text() const {
  return "Boss Gauntlet Sim -- checks that the gauntlet's waves start in order, 1 to 10\n"
         "\n"
         "Options (pass after --):\n"
         "  --speed=N   Global time scale while a run plays, at least 1 (default 12)\n"
         "  --reps=N    Repetitions, at least 1 (default 3)\n"
         "  --jobs=N    Play the repetitions in N parallel processes (default 1)\n"
         "  --help      Show this text\n"
         "\n"
         "Strong squad at veteran level 20 with every talent maxed; a repetition longer than\n"
         "90000 ms on the frame clock times out. Your meta file is backed up and restored.\n"
         "\n"
         "Example:\n"
         "  riftsquad --headless --fixed-fps=60 --scene=BossGauntletSim -- --reps=5";
}

bool BossGauntletSim::_read_options(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help") return true;
    // The return value is ignored, so an argument this scene does not know passes without a
    // message from here.
    _read_speed_or_reps(a);
  }
  return false;
}

void BossGauntletSim::_print_start() {
  eng::print_line("%s %d rep(s), %d waves: %s", tag().c_str(), reps, BossGauntletWaves::length(),
                  waves_table_text().c_str());
}

void BossGauntletSim::_on_rep_start() {
  _waves_started.clear();
  eng::print_line("%s rep %d/%d start (total_waves=%d)", tag().c_str(), _rep + 1, reps,
                  static_cast<int>(RunConfig::boss_gauntlet()->total_waves));
}

void BossGauntletSim::_on_wave_started(int wave, int total) {
  eng::print_line("%s   wave %d/%d -> expected bosses %s (trim=%.2f)", tag().c_str(), wave, total,
                  sim::bracket_list(BossGauntletWaves::bosses_for_wave(wave)).c_str(),
                  BossGauntletWaves::trim_for_wave(wave));
  // One entry per start signal. A wave that is announced twice appears twice and makes
  // waves_in_order fail.
  _waves_started.push_back(wave);
}

void BossGauntletSim::_on_shop(int wave_finished) {
  GameManager* g = gm();
  const std::vector<Unit*> alive = sim::living(arena()->player_units);
  double hp_sum = 0.0;
  // Summed before the healing below, so the line shows what the wave really cost.
  for (Unit* u : alive) hp_sum += u->hp;
  eng::print_line(
      "%s     shop_opened wave_finished=%d current_wave=%d gold=%d alive=%d hp_sum=%.0f "
      "wipe_recovery=%s",
      tag().c_str(), wave_finished, g->current_wave(), g->gold(), static_cast<int>(alive.size()), hp_sum,
      tf(g->shop_is_wipe_recovery()));
  _heal_loop();
}

void BossGauntletSim::_on_ended(bool victory) {
  // Victory plays no part in the verdict. A run lost after waves 1, 2 and 3 passes, because this
  // scene checks the order of the waves and not the strength of the squad.
  const bool ok = waves_in_order(_waves_started);
  if (ok) {
    ++passed;
    _last_outcome = "pass";
  } else {
    ++failed;
    ++mismatches;
    _last_outcome = "fail";
  }
  eng::print_line("%s rep %d/%d %s -- victory=%s waves_reached=%d/%d", tag().c_str(), _rep + 1, reps,
                  ok ? "PASS" : "FAIL (wave order mismatch)", tf(victory),
                  static_cast<int>(_waves_started.size()), BossGauntletWaves::length());
}

void BossGauntletSim::_on_timeout() {
  // Kept apart from failed, so a time-out lowers the passed count without changing the exit code.
  ++timeouts;
  _last_outcome = "timeout";
  std::vector<std::string> seen;
  for (int w : _waves_started) seen.push_back(std::to_string(w));
  eng::print_line(
      "%s rep %d/%d TIMEOUT after %dms (bosses_seen so far: %s) -- squad too weak for this boss, "
      "moving on",
      tag().c_str(), _rep + 1, reps, static_cast<int>(_elapsed_msec()),
      sim::bracket_list(_waves_started).c_str());
}

int BossGauntletSim::_on_finish() {
  eng::print_line("%s Done: %d/%d passed, %d wave-order mismatches, %d timeouts", tag().c_str(),
                  passed, reps, mismatches, timeouts);
  // Only wave-order failures give exit code 1; a batch in which every repetition timed out still
  // ends with 0.
  return failed == 0 ? 0 : 1;
}

// Carries one of the three words that _ended and time-out hooks store: "pass", "fail" or
// "timeout". _absorb compares the same spellings, and any other word would be counted nowhere.
eng::Json BossGauntletSim::_rep_record() const { return eng::Json{{"outcome", _last_outcome}}; }

void BossGauntletSim::_absorb(const eng::Json& record) {
  const std::string o = record.value("outcome", std::string());
  if (o == "pass") {
    ++passed;
  } else if (o == "fail") {
    ++failed;
    ++mismatches;
  } else if (o == "timeout") {
    ++timeouts;
  }
}

// ---- BossGauntletRank2Sim ----

BossGauntletRank2Sim::BossGauntletRank2Sim()
    : GauntletSimBase("BossGauntletRank2Sim", "[Rank2Sim]", "rank2_sim_meta_backup.json",
                      REP_TIMEOUT_MSEC) {
  sim_speed = 15.0;
  reps = 5;
}

// Covers the ends that bypass _on_finish, such as a child handing back its records. If the row was
// already restored, the call does nothing.
BossGauntletRank2Sim::~BossGauntletRank2Sim() { _restore_pair_def(); }

std::string BossGauntletRank2Sim::_help_text() const {
  return "Boss Gauntlet Rank-2 Sim -- an extra trimmed boss on chosen gauntlet waves\n"
         "\n"
         "Options (pass after --):\n"
         "  --speed=N          Global time scale while a run plays, at least 1 (default 15)\n"
         "  --reps=N           Repetitions, at least 1 (default 5)\n"
         "  --pair-trim=X      Health and damage factor of the extra boss's kind (default 0.75)\n"
         "  --pair-boss=ID     Unit kind of the extra boss (default medieval_dark_lord)\n"
         "  --pair-waves=A,B   Waves that get the extra boss (default 1,2,3,4)\n"
         "  --jobs=N           Play the repetitions in N parallel processes (default 1)\n"
         "  --help             Show this text\n"
         "\n"
         "The trim applies to every unit of that kind built during the batch, the gauntlet's own\n"
         "bosses included. Your meta file is backed up and restored.\n"
         "\n"
         "Example:\n"
         "  riftsquad --headless --fixed-fps=60 --scene=BossGauntletRank2Sim -- --pair-boss=prehistoric_golem --pair-waves=2,4";
}

bool BossGauntletRank2Sim::_read_options(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help") return true;
    if (_read_speed_or_reps(a)) continue;
    if (auto t = sim::option_value(a, "--pair-trim=")) {
      // A factor of 0 or below would field bosses without health that never fall.
      const double before = pair_trim;
      pair_trim = sim::real_option(a, *t, 0.0, 1e6, pair_trim);
      // The range given to real_option starts at 0.0, so a zero can get this far. For
      // "--pair-trim=0" the default 0.75 is put back and the option refused. Written as a negated
      // comparison, the test would also catch a NaN.
      if (!(pair_trim > 0.0)) {
        eng::log_warning("[Rank2Sim] --pair-trim wants a factor above 0, got '%s'; keeping %.2f",
                         t->c_str(), before);
        sim::refuse_option(a, "wants a factor above 0");
        pair_trim = before;
      }
    } else if (auto b = sim::option_value(a, "--pair-boss=")) {
      pair_boss_id = *b;
    } else if (auto w = sim::option_value(a, "--pair-waves=")) {
      // An empty list is accepted and means no wave gets the extra boss, which gives a run with
      // the trim alone.
      pair_waves = sim::int_list_option(a, *w, 1, 100000, pair_waves, /*allow_empty=*/true);
    }
  }
  return false;
}

void BossGauntletRank2Sim::_on_begin() {
  if (UnitDefRef def = UnitCatalog::get_by_id(pair_boss_id)) {
    // The originals are saved before the multiplication. With a trim of 0.75, a row with 1000
    // health becomes 750. An unknown id leaves _trimmed false, and the batch is played without an
    // extra boss.
    _saved_max_hp = def->max_hp;
    _saved_attack_damage = def->attack_damage;
    def->max_hp *= pair_trim;
    def->attack_damage *= pair_trim;
    _trimmed = true;
  }
}

// Puts back the saved numbers instead of dividing by the trim, which could leave rounding errors.
// pair_boss_id must still name the row that _on_begin changed.
void BossGauntletRank2Sim::_restore_pair_def() {
  if (!_trimmed) return;
  if (UnitDefRef def = UnitCatalog::get_by_id(pair_boss_id)) {
    def->max_hp = _saved_max_hp;
    def->attack_damage = _saved_attack_damage;
  }
  _trimmed = false;
}

void BossGauntletRank2Sim::_print_start() {
  eng::print_line("%s pair_boss=%s trim=%.2f on waves=%s reps=%d", tag().c_str(), pair_boss_id.c_str(),
                  pair_trim, sim::bracket_list(pair_waves).c_str(), reps);
}

// These flags only ever turn on during a repetition, so they have to be cleared here; otherwise
// one death would mark all later repetitions.
void BossGauntletRank2Sim::_on_rep_start() {
  _wave_lost = false;
  _unit_died = false;
  _last_victory = false;
}

void BossGauntletRank2Sim::_on_wave_started(int wave, int /*total*/) {
  if (std::find(pair_waves.begin(), pair_waves.end(), wave) == pair_waves.end()) return;
  // Deferred so that the extra boss joins after the wave_started signal has been handled, not in
  // the middle of it.
  deferred([this] { _spawn_paired_boss(); });
}

void BossGauntletRank2Sim::_spawn_paired_boss() {
  // The repetition may have ended since the call was queued; spawning then would put a boss into
  // an arena that is no longer being played.
  if (!_rep_active || !UnitCatalog::get_by_id(pair_boss_id)) return;
  std::unique_ptr<Unit> boss = UnitFactory::make(pair_boss_id, Unit::Team::ENEMY);
  if (!boss) return;
  boss->position = Arena::ARENA_SIZE * 0.5 + eng::Vec2{280.0, 0.0};
  boss->setup(arena(), Unit::Team::ENEMY, EnemyChipLibrary::for_unit(pair_boss_id));
  // Ownership passes to the arena here and boss is null afterwards, so position and setup have to
  // come first.
  arena()->register_unit(std::move(boss));
}

void BossGauntletRank2Sim::_on_shop(int /*wave_finished*/) {
  // The arena's flag speaks of one wave. It is copied into a flag for the whole repetition at each
  // shop, before the next wave begins.
  if (arena()->hero_died_this_wave) _unit_died = true;
  if (gm()->shop_is_wipe_recovery()) _wave_lost = true;
  _heal_loop();
}

void BossGauntletRank2Sim::_on_ended(bool victory) {
  // A run can end without another shop visit, so the last wave's deaths are picked up here.
  if (arena()->hero_died_this_wave) _unit_died = true;
  _last_victory = victory;
  // The two stricter counters are raised only for won runs. A run that lost a wave, recovered and
  // won counts as a victory but not as flawless.
  if (victory) {
    ++victories;
    if (!_wave_lost) ++flawless;
    if (!_unit_died) ++no_death;
  }
  eng::print_line("%s rep %d/%d victory=%s no_wave_lost=%s no_unit_died=%s", tag().c_str(), _rep + 1,
                  reps, tf(victory), tf(!_wave_lost), tf(!_unit_died));
}

void BossGauntletRank2Sim::_on_timeout() {
  // With this false, _rep_record reports false for all three figures, whatever the other flags
  // say.
  _last_victory = false;
  eng::print_line("%s rep %d/%d TIMEOUT -- squad couldn't break through", tag().c_str(), _rep + 1, reps);
}

// Exit code 0 whatever the figures are: the scene measures and sets no pass mark. The percentages
// are of all repetitions, time-outs included.
int BossGauntletRank2Sim::_on_finish() {
  _restore_pair_def();
  eng::print_line(
      "%s DONE pair_boss=%s trim=%.2f -- victory %d/%d (%.0f%%), flawless(no-wave-lost) %d/%d "
      "(%.0f%%), no-unit-death %d/%d (%.0f%%)",
      tag().c_str(), pair_boss_id.c_str(), pair_trim, victories, reps, pct(victories, reps), flawless,
      reps, pct(flawless, reps), no_death, reps, pct(no_death, reps));
  return 0;
}

eng::Json BossGauntletRank2Sim::_rep_record() const {
  // Repeats the conditions of _on_ended, so the parent's totals match those of a batch played in
  // one process.
  return eng::Json{{"victory", _last_victory},
                   {"flawless", _last_victory && !_wave_lost},
                   {"no_death", _last_victory && !_unit_died}};
}

void BossGauntletRank2Sim::_absorb(const eng::Json& record) {
  if (record.value("victory", false)) ++victories;
  if (record.value("flawless", false)) ++flawless;
  if (record.value("no_death", false)) ++no_death;
}

// ---- BossGauntletNecromancerSim ----

BossGauntletNecromancerSim::BossGauntletNecromancerSim()
    : GauntletSimBase("BossGauntletNecromancerSim", "[NecroSim]", "necro_sim_meta_backup.json",
                      REP_TIMEOUT_MSEC) {
  sim_speed = 8.0;
  reps = 1;
}

std::string BossGauntletNecromancerSim::_help_text() const {
  return "Boss Gauntlet Necromancer Sim -- one gauntlet with a sustain squad and real shop spending\n"
         "\n"
         "Options (pass after --):\n"
         "  --speed=N   Global time scale while the run plays, at least 1 (default 8)\n"
         "  --help      Show this text\n"
         "\n"
         "Measures how the bosses' damage splits between the real units and their summoned\n"
         "minions, and the healing the real units receive. A run longer than 120000 ms on the\n"
         "frame clock fails with exit code 1. Your meta file is backed up and restored.";
}

bool BossGauntletNecromancerSim::_read_options(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help") return true;
    // Reads the speed alone and not --reps, so the batch stays at one repetition and the parallel
    // path, which needs more than one, is not taken.
    if (auto s = sim::option_value(a, "--speed=")) sim_speed = sim::real_at_least(a, *s, 1.0, 1000.0, sim_speed);
  }
  return false;
}

void BossGauntletNecromancerSim::_print_start() {
  eng::print_line("%s %s vs Boss Gauntlet, %d waves (realistic talents, real shop spending)",
                  tag().c_str(), squad_label.c_str(), BossGauntletWaves::length());
}

void BossGauntletNecromancerSim::_on_rep_start() {
  _connected.clear();
  real_dmg = minion_dmg = sustain = 0.0;
  real_hits = minion_hits = upgrades_bought = vet_levels_bought = 0;
}

void BossGauntletNecromancerSim::_process(double delta) {
  // The base goes first because it may time the run out. _rep_active is then false and no signals
  // are connected for a finished run.
  GauntletSimBase::_process(delta);
  if (_rep_active) _connect_new_units();
}

void BossGauntletNecromancerSim::_connect_new_units() {
  for (Unit* u : sim::existing(arena()->enemy_units)) {
    // insert().second is true the first time an id is seen, so each boss is connected once
    // although this runs every frame; a second connection could count its hits twice. The tag test
    // comes first, keeping other enemies out of the set.
    if (!has_tag(u, "boss") || !_connected.insert(u->get_instance_id()).second) continue;
    u->dealt_damage.connect(this, &BossGauntletNecromancerSim::_on_boss_dealt_damage,
                            "_on_boss_dealt_damage");
  }
  for (Unit* u : sim::existing(arena()->player_units)) {
    // Summoned units are passed over, so sustain holds healing received by the real units alone.
    if (u->is_summoned() || !_connected.insert(u->get_instance_id()).second) continue;
    u->healed.connect(this, &BossGauntletNecromancerSim::_on_real_unit_healed, "_on_real_unit_healed");
  }
}

void BossGauntletNecromancerSim::_on_boss_dealt_damage(Unit* /*attacker*/, Unit* victim, double amount) {
  // Hits that do no damage are left out of the counts as well as the sums.
  if (!victim || amount <= 0.0) return;
  if (victim->is_summoned()) {
    minion_dmg += amount;
    ++minion_hits;
  } else {
    real_dmg += amount;
    ++real_hits;
  }
}

void BossGauntletNecromancerSim::_on_real_unit_healed(Unit* /*unit*/, double amount) { sustain += amount; }

// 300 damage to real units and 100 to minions give 0.75. Before any damage it returns 0, and the
// log lines, which print 1 - share for the minions, then show 100% there.
double BossGauntletNecromancerSim::real_share() const {
  const double all = real_dmg + minion_dmg;
  return all > 0.0 ? real_dmg / all : 0.0;
}

BossGauntletNecromancerSim::Snapshot BossGauntletNecromancerSim::_snapshot_hp() const {
  Snapshot s;
  for (Unit* u : sim::living(arena()->player_units)) {
    (u->is_summoned() ? s.summoned : s.real) += 1;
    s.hp += u->hp;
    s.max_hp += u->max_hp;
  }
  return s;
}

void BossGauntletNecromancerSim::_on_wave_started(int wave, int total) {
  const Snapshot s = _snapshot_hp();
  _wave_start_ms = eng::os::ticks_msec();
  _wave_start_hp = s.hp;
  _wave_start_max = s.max_hp;
  eng::print_line("%s wave %d/%d starting -- bosses=%s squad_hp=%.0f/%.0f", tag().c_str(), wave, total,
                  sim::bracket_list(BossGauntletWaves::bosses_for_wave(wave)).c_str(), s.hp, s.max_hp);
}

void BossGauntletNecromancerSim::_buy_upgrades() {
  GameManager* g = gm();
  // Buys one level per round and looks at the squad afresh each time, as gold and costs have
  // changed. It ends when the shop's upgrades run out, nothing affordable is left or the round
  // limit is reached.
  for (int round = 0; round < MAX_UPGRADE_ROUNDS && g->upgrades_remaining() > 0; ++round) {
    ChipRef pick;
    int cost = 0;
    for (Unit* u : sim::living(arena()->player_units)) {
      if (u->is_summoned()) continue;
      for (const ChipRef& c : u->get_player_chips()) {
        if (!c || c->level >= c->max_level) continue;
        const int next = c->next_upgrade_cost();
        // Takes the first affordable chip in squad order, not the cheapest. With 50 gold, a chip
        // costing 60 is passed over and one costing 40 behind it is bought. A cost of 0 or less is
        // treated as not for sale.
        if (next <= 0 || next > g->gold()) continue;
        pick = c;
        cost = next;
        break;
      }
      if (pick) break;
    }
    if (!pick) return;
    // cost was read before this raise and is what gets paid; asking the chip again now could give
    // the price of the following level.
    ++pick->level;
    g->spend_gold(cost);
    g->register_upgrade();
    ++upgrades_bought;
  }
}

void BossGauntletNecromancerSim::_buy_vet_levels() {
  GameManager* g = gm();
  for (int round = 0; round < MAX_VET_ROUNDS; ++round) {
    Unit* pick = nullptr;
    int best = std::numeric_limits<int>::max();
    for (Unit* u : sim::living(arena()->player_units)) {
      if (u->is_summoned()) continue;
      const int cost = g->vet_levelup_cost_for(u);
      // Looks for the cheapest level, and on a tie the earlier unit wins. The int maximum as the
      // starting value lets any real price replace it.
      if (cost > 0 && cost < best) {
        best = cost;
        pick = u;
      }
    }
    if (!pick || best > g->gold()) return;
    // A refused purchase is not counted but uses up its round, so the loop still ends at
    // MAX_VET_ROUNDS.
    if (g->buy_vet_level(pick)) ++vet_levels_bought;
  }
}

void BossGauntletNecromancerSim::_on_shop(int wave_finished) {
  const Snapshot s = _snapshot_hp();
  // Measured against the maximum at the wave's start: 2000 then and 1500 health now is 500 lost,
  // or 25% missing. The snapshot is taken before healing, which would hide the loss.
  const double lost = _wave_start_max - s.hp;
  const double missing = _wave_start_max > 0.0 ? lost / _wave_start_max : 0.0;
  const double share = real_share();
  eng::print_line(
      "%s   wave %d cleared in %dms (real time, speed=%.0fx) -- real_alive=%d/%d summoned_alive=%d "
      "hp=%.0f/%.0f (%.0f%% missing) | cumulative boss dmg: %.0f%% to real casters (%d hits, %.0f "
      "dmg), %.0f%% to minions (%d hits, %.0f dmg)",
      tag().c_str(), wave_finished, static_cast<int>(eng::os::ticks_msec() - _wave_start_ms), sim_speed,
      s.real, static_cast<int>(squad_ids.size()), s.summoned, s.hp, s.max_hp, missing * 100.0,
      share * 100.0, real_hits, real_dmg, (1.0 - share) * 100.0, minion_hits, minion_dmg);
  // Healing has first call on the shop, then chip upgrades, and veteran levels get the gold that
  // is left. Another order would change what the run measures.
  _heal_loop();
  _buy_upgrades();
  _buy_vet_levels();
}

void BossGauntletNecromancerSim::_on_ended(bool victory) {
  GameManager* g = gm();
  const double share = real_share();
  const double real_seconds =
      static_cast<double>(_rep_start_ms ? _elapsed_msec() : 0) / 1000.0;
  eng::print_line("%s === DONE (%s): victory=%s reached_wave=%d/%d real_time=%.1fs (speed=%.0fx) ===",
                  tag().c_str(), squad_label.c_str(), tf(victory), g->current_wave(),
                  BossGauntletWaves::length(), real_seconds, sim_speed);
  eng::print_line(
      "%s FULL-RUN boss damage split: %.0f%% to real casters (%d hits, %.0f total dmg), %.0f%% to "
      "summoned minions (%d hits, %.0f total dmg)",
      tag().c_str(), share * 100.0, real_hits, real_dmg, (1.0 - share) * 100.0, minion_hits, minion_dmg);
  eng::print_line(
      "%s FULL-RUN self/ally-healing on the real casters: %.0f total (vs %.0f total damage the "
      "bosses actually landed on them -- ratio %.2fx)",
      tag().c_str(), sustain, real_dmg, real_dmg > 0.0 ? sustain / real_dmg : 0.0);
  eng::print_line("%s Shop investment: %d chip upgrades bought, %d Vet-levels bought", tag().c_str(),
                  upgrades_bought, vet_levels_bought);
  // Ends the scene after this one run with exit code 0, won or lost. _abort also restores the
  // meta, and the base then sees _finished and queues no further repetition.
  _abort(0);
}

void BossGauntletNecromancerSim::_on_timeout() {
  eng::print_line("%s TIMEOUT after %dms at wave %d -- stuck, not trivially clearing", tag().c_str(),
                  static_cast<int>(timeout_msec()), gm()->current_wave());
  // The time-out is this scene's one failing result; a lost battle ends through _on_ended with
  // code 0.
  _abort(1);
}
