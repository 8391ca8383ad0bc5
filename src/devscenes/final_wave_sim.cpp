/*
 * Plays a grid of squad and boss-variant cells one run at a time and turns the outcomes into a
 * console matrix and a text report. _ready reads the options, sets the player's meta aside,
 * captures catalogue baselines and builds the queue; from there _start_next and _on_battle_ended
 * hand control back and forth until the plan range is used up. _process watches the running battle
 * for units out of bounds and for a stall. With several jobs the parent plays nothing itself:
 * child processes run slices of the same plan and return JSON records. Both routes fill _results
 * and end in _finish_all, which summarises, restores the meta and quits.
 */
#include "devscenes/final_wave_sim.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/dev_flags.h"
#include "data/run_config.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "devsupport/w30_test_squad.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "run/game_manager.h"

namespace {

// Works in whole steps: 12.34 with step 0.1 becomes 123.4, rounds to 123 and comes back as about
// 12.3. The step must not be zero, since it is the divisor.
double round_to(double v, double step) { return std::round(v / step) * step; }

// A real number written whole ("1.5", "-2", "3e-1"); nothing else.
bool parse_real(const std::string& text, double& out) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE from an
  // earlier call would reject a good number.
  errno = 0;
  const double v = std::strtod(s, &end);
  // Each test stops a different input: end == s an empty or non-numeric text, *end a tail as in
  // "1.5x", ERANGE a value such as "1e999", and isfinite the words "inf" and "nan", which strtod
  // accepts. out stays untouched on failure, so callers keep their default.
  if (end == s || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

// ---- Results ----

eng::Json FinalWaveRunResult::to_json() const {
  // These keys are the contract between a child process and its parent: from_json reads the same
  // names. The unrounded overshoot and its description travel too, because the parent works out
  // the sweep's worst violation again from them.
  return eng::Json{{"squad", squad},
                   {"anchor_count", anchor_count},
                   {"boss_variant", boss_variant},
                   {"rep", rep},
                   {"victory", victory},
                   {"clear_seconds", clear_seconds},
                   {"survivors", survivors},
                   {"hp_remaining", hp_remaining},
                   {"anchors_alive", anchors_alive},
                   {"boss_hp_frac", boss_hp_frac},
                   {"bounds_violation_px", bounds_violation_px},
                   {"violation_raw", violation_raw},
                   {"violation_desc", violation_desc}};
}

// A key that is absent falls back to the same default the struct has, so a record with missing
// fields still loads. A renamed key would therefore show up as zeros and empty names, not as an
// error.
FinalWaveRunResult FinalWaveRunResult::from_json(const eng::Json& j) {
  FinalWaveRunResult r;
  r.squad = j.value("squad", std::string());
  r.anchor_count = j.value("anchor_count", 0);
  r.boss_variant = j.value("boss_variant", std::string());
  r.rep = j.value("rep", 0);
  r.victory = j.value("victory", false);
  r.clear_seconds = j.value("clear_seconds", 0.0);
  r.survivors = j.value("survivors", 0);
  r.hp_remaining = j.value("hp_remaining", 0.0);
  r.anchors_alive = j.value("anchors_alive", 0);
  r.boss_hp_frac = j.value("boss_hp_frac", 0.0);
  r.bounds_violation_px = j.value("bounds_violation_px", 0.0);
  r.violation_raw = j.value("violation_raw", 0.0);
  r.violation_desc = j.value("violation_desc", std::string());
  return r;
}

// ---- Tables ----

const std::vector<int>& FinalWaveSim::ANCHOR_COUNTS() {
  // Outermost axis of the plan. A function-local static is built on first use, so it does not
  // depend on the initialisation order of other globals.
  static const std::vector<int> v = {2, 3, 4, 5};
  return v;
}

// Serves as the default of BOSS_VARIANTS and as the list that --boss-variants is checked against.
// _apply_boss_variant compares these exact strings; a name it has no branch for leaves the boss at
// its baseline, which is how "normal" works.
const std::vector<std::string>& FinalWaveSim::ALL_BOSS_VARIANTS() {
  static const std::vector<std::string> v = {"normal", "slower", "no_pulse_taunt", "no_signatures"};
  return v;
}

const std::vector<std::string>& FinalWaveSim::ANCHOR_IDS() {
  // The position in this list is also the index into _anchor_base_hp, so the order must stay fixed
  // between capturing the baselines and applying the multiplier.
  static const std::vector<std::string> v = {"ondrith_anchor_modern", "ondrith_anchor_prehistoric",
                                             "ondrith_anchor_medieval", "ondrith_anchor_undead"};
  return v;
}

FinalWaveSim::FinalWaveSim() : sim::RunSimScene("FinalWaveSim") {}
FinalWaveSim::~FinalWaveSim() = default;

std::string FinalWaveSim::report_path() const { return eng::fs::user_path(REPORT_NAME); }

// ---- Options ----

std::string FinalWaveSim::help_text() {
  return "Usage: final_wave_sim.sh [--reps=N] [--speed=N] [--upgrade-level=N]\n"
         "  [--anchor-hp-mult=F] [--boss-hp-mult=F] [--boss-slower-mult=F]\n"
         "  [--boss-variants=normal,slower,no_pulse_taunt,no_signatures]";
}

// Stops at the first --help, leaving later arguments, the job count and the wave limit unread; the
// caller quits in that case. Values are stored straight into the option fields, so an argument
// given twice ends with the later accepted value.
bool FinalWaveSim::_read_user_args(const std::vector<std::string>& args, bool quiet) {
  sim::begin_options(args);
  auto real_option = [quiet](const std::string& name, const std::string& text, double& field) {
    double v = 0.0;
    if (parse_real(text, v)) {
      field = v;
      return;
    }
    // A quiet read drops the warning but still records the refusal below, so a child stops on a
    // bad number as well.
    if (!quiet)
      eng::log_warning("%s Cannot read '%s' as a number for %s, keeping %.2f", TAG, text.c_str(),
                       name.c_str(), field);
    sim::refuse_option(name + "=" + text, "wants a number");
  };
  for (const std::string& a : args) {
    if (a == "--help") return true;
    if (auto v = sim::option_value(a, "--reps=")) {
      reps_per_cell = sim::int_at_least(a, *v, 1, 1000000, reps_per_cell);
    } else if (auto s = sim::option_value(a, "--speed=")) {
      sim_speed = sim::real_at_least(a, *s, 1.0, 1000.0, sim_speed);
    } else if (auto u = sim::option_value(a, "--upgrade-level=")) {
      // Every chip is capped by its own maximum anyway: a larger level gives that maximum.
      chip_upgrade_level = sim::int_clamped(a, *u, 0, 1000);
    } else if (auto ah = sim::option_value(a, "--anchor-hp-mult=")) {
      real_option("--anchor-hp-mult", *ah, anchor_hp_mult);
    } else if (auto bh = sim::option_value(a, "--boss-hp-mult=")) {
      real_option("--boss-hp-mult", *bh, boss_hp_mult);
    } else if (auto bs = sim::option_value(a, "--boss-slower-mult=")) {
      real_option("--boss-slower-mult", *bs, boss_slower_cooldown_mult);
    } else if (a == "--with-formation") {
      with_formation = true;
    } else if (auto l = sim::option_value(a, "--boss-variants=")) {
      // Names are gathered in the order given, which becomes the order of the cells and of the
      // matrix columns. Unknown names are dropped one by one.
      std::vector<std::string> picked;
      const std::vector<std::string>& all = ALL_BOSS_VARIANTS();
      for (const std::string& name : sim::split_list(*l)) {
        if (std::find(all.begin(), all.end(), name) != all.end())
          picked.push_back(name);
        else if (!quiet)
          eng::log_warning("%s Unknown boss variant '%s', ignoring. Valid: %s", TAG, name.c_str(),
                           sim::join(all, ", ").c_str());
      }
      // A list without one valid name leaves the previous selection in place, so the sweep does
      // not end up with an empty grid.
      if (!picked.empty()) BOSS_VARIANTS = picked;
    }
  }
  jobs = sim::read_jobs(args);
  wave_limit = sim::read_wave_limit(args);
  return false;
}

// ---- Start-up ----

void FinalWaveSim::_ready() {
  _user_args = eng::os::user_args();
  DevFlags::parse(_user_args);
  _child = sim::read_child_role(_user_args);
  // Asked for the usage only: quit before anything is copied aside or changed.
  if (_read_user_args(_user_args, _child.active)) {
    eng::print_line("%s", help_text().c_str());
    quit(0);
    return;
  }
  // Checked before the backup and before the catalogue is touched, so a refused option leaves
  // nothing to undo.
  if (sim::options_refused()) {
    quit(sim::REFUSED_OPTIONS_EXIT_CODE);
    return;
  }
  // Children skip the backup because the parent that launched them already holds it and restores
  // it after they are done.
  if (!_child.active && !_backup_meta()) {
    quit(SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  hold_saves();
  bind_manager();
  // A child takes its seed from the parent's launch arguments, so it has to be set before the
  // first start_run.
  if (_child.active) gm()->set_run_seed(_child.seed);
  _stall.set_limit(wave_limit);

  // The order matters: baselines are read from the untouched catalogue and the multipliers are
  // applied to them afterwards. Swapped, a boss multiplier of 2 would become part of the baseline.
  _capture_baselines();
  _apply_global_hp_mults();
  _build_queue();

  GameManager* g = gm();
  g->wave_started.connect(this, &FinalWaveSim::_on_wave_started, "_on_wave_started");
  g->battle_ended.connect(this, &FinalWaveSim::_on_battle_ended, "_on_battle_ended");
  let_final_boss_enter();

  // With the defaults this is 4 anchor counts x 4 variants x 6 repetitions = 96 runs, at plan
  // positions 0 to 95.
  _total_runs = static_cast<int>(_queue.size()) * reps_per_cell;
  _run_pos = 0;
  _run_end = _total_runs;
  if (_child.active) {
    // Skip to the child's first run: whole cells first, then runs of the head cell.
    _run_pos = std::min(_child.first, _total_runs);
    _run_end = std::min(_child.end, _total_runs);
    // With 6 repetitions and a child starting at run 14, 14 / 6 drops two whole cells and 14 % 6 =
    // 2 makes it begin with the third repetition of the 2-anchor "no_pulse_taunt" cell. This holds
    // because parent and child build the same queue from the same options.
    const int skip_cells = _run_pos / reps_per_cell;
    _queue.erase(_queue.begin(), _queue.begin() + std::min<int>(skip_cells, static_cast<int>(_queue.size())));
    _rep_idx = _run_pos % reps_per_cell;
  } else {
    eng::print_line("%s %d anchor-counts x %d boss-variants x %d reps = %d runs", TAG,
                    static_cast<int>(ANCHOR_COUNTS().size()), static_cast<int>(BOSS_VARIANTS.size()),
                    reps_per_cell, _total_runs);
    eng::print_line(
        "%s chip_upgrade_level=%d anchor_hp_mult=%.2f boss_hp_mult=%.2f "
        "boss_slower_cooldown_mult=%.2f",
        TAG, chip_upgrade_level, anchor_hp_mult, boss_hp_mult, boss_slower_cooldown_mult);
  }
  // A child plays its slice directly even though --jobs may be among its arguments; without that
  // test it would start processes of its own.
  if (jobs > 1 && !_child.active && _total_runs > 1) {
    _play_with_jobs();
    return;
  }
  _start_next();
}

void FinalWaveSim::_capture_baselines() {
  if (UnitDefRef boss = UnitCatalog::get_by_id(UNMAKER_ID)) {
    _boss_base_cooldown = boss->attack_cooldown;
    // Copies the list of chip references, so replacing or clearing the boss's list later leaves
    // this one whole. The chips themselves are shared, not duplicated.
    _boss_base_chips = boss->signature_chips;
    _boss_base_hp = boss->max_hp;
  } else {
    eng::log_warning("%s The catalogue has no '%s'; the boss variants change nothing", TAG,
                     UNMAKER_ID);
  }
  _anchor_base_hp.clear();
  for (const std::string& id : ANCHOR_IDS()) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    // A missing anchor still gets an entry, 0.0, to keep the indexes in step with ANCHOR_IDS. The
    // value is not used, since _apply_global_hp_mults skips an id it cannot find.
    _anchor_base_hp.push_back(def ? def->max_hp : 0.0);
  }
}

// Multiplies the stored baseline and not the current value, so calling it again with other
// multipliers does not compound. It must follow _capture_baselines, which fills the vector indexed
// here.
void FinalWaveSim::_apply_global_hp_mults() {
  if (UnitDefRef boss = UnitCatalog::get_by_id(UNMAKER_ID)) boss->max_hp = _boss_base_hp * boss_hp_mult;
  for (size_t i = 0; i < ANCHOR_IDS().size(); ++i)
    if (UnitDefRef def = UnitCatalog::get_by_id(ANCHOR_IDS()[i]))
      def->max_hp = _anchor_base_hp[i] * anchor_hp_mult;
}

void FinalWaveSim::_apply_boss_variant(const std::string& variant) {
  UnitDefRef boss = UnitCatalog::get_by_id(UNMAKER_ID);
  if (!boss) return;
  // Starting from the baseline on every call is what lets variants follow one another in any
  // order. Without it the cooldown of "slower" would carry over into the next cell. Health is left
  // alone, so the sweep-wide multiplier survives.
  boss->attack_cooldown = _boss_base_cooldown;
  boss->signature_chips = _boss_base_chips;
  if (variant == "slower") {
    boss->attack_cooldown = _boss_base_cooldown * boss_slower_cooldown_mult;
  } else if (variant == "no_pulse_taunt") {
    std::vector<ChipRef> kept;
    // Filters the baseline list, not the boss's current one, and drops null entries along with the
    // two behaviours.
    for (const ChipRef& c : _boss_base_chips)
      if (c && c->behavior != Behavior::PERIODIC_PULSE && c->behavior != Behavior::TAUNT)
        kept.push_back(c);
    boss->signature_chips = kept;
  } else if (variant == "no_signatures") {
    boss->signature_chips.clear();
  }
}

// Anchor count is the outer loop, so all variants of one squad are adjacent. Plan positions given
// to child processes rely on this exact order.
void FinalWaveSim::_build_queue() {
  _queue.clear();
  for (int n : ANCHOR_COUNTS())
    for (const std::string& v : BOSS_VARIANTS) _queue.push_back({n, v, ""});
}

// ---- Runs ----

void FinalWaveSim::_start_next() {
  if (_finished) return;
  // Two ways to be done: the parent uses up its queue, while a child usually stops at _run_end
  // with cells still queued.
  if (_queue.empty() || _run_pos >= _run_end) {
    _finish_all();
    return;
  }
  FinalWaveCell& cell = _queue.front();
  _apply_boss_variant(cell.boss_variant);
  W30TestSquadBuild squad = W30TestSquad::build(cell.anchor_count, chip_upgrade_level, with_formation);
  // The name is known only after the squad is built. It is written back into the queued cell
  // because _on_battle_ended copies it into the result.
  cell.squad_name = squad.name;
  eng::print_line("%s %s | boss=%s | rep %d/%d", TAG, cell.squad_name.c_str(),
                  cell.boss_variant.c_str(), _rep_idx + 1, reps_per_cell);

  set_time_scale(sim_speed);
  arena()->clear_all();
  RunConfigRef cfg = RunConfig::campaign();
  cfg->start_wave = GameManager::FINAL_CAMPAIGN_WAVE;
  cfg->show_story = false;
  _timing_active = false;
  _elapsed_accum = 0.0;
  _trial_worst_violation_px = 0.0;
  _trial_worst_violation_desc.clear();
  // Has to be set before start_run: _on_wave_started ignores a signal that arrives while this flag
  // is false, and the clock would then not start.
  _run_active = true;
  _stall.arm();
  gm()->start_run(cfg, squad.loadout, SIM_SLOT_INDEX);
}

// The clock and the overshoot record restart here, so the time between start_run and the wave's
// start is not measured. If a run starts more than one wave, the result covers the last one.
void FinalWaveSim::_on_wave_started(int /*wave*/, int /*total*/) {
  if (!_run_active) return;
  _elapsed_accum = 0.0;
  _timing_active = true;
  _trial_worst_violation_px = 0.0;
  _trial_worst_violation_desc.clear();
  _stall.arm();
}

void FinalWaveSim::_process(double delta) {
  if (_timing_active) {
    _elapsed_accum += delta;
    _check_bounds_violation();
  }
  if (_run_active && _stall.advance(delta)) {
    // A wave that never ends would hold the sweep for good: the run counts as lost.
    eng::print_line("%s   W%d has not ended after %.0f s of game time -- giving the run up as a "
                    "loss",
                    TAG, gm()->current_wave(), _stall.elapsed());
    // If abandon_run raises battle_ended at once, _on_battle_ended has already cleared _run_active
    // and the next line does nothing. Either way the run is recorded once.
    gm()->abandon_run();
    if (_run_active) _on_battle_ended(false);  // the engine refused to end it
  }
}

double FinalWaveSim::overshoot(eng::Vec2 p) {
  const double left = Arena::ONDRITH_WALL_MIN.x - BOUNDS_CHECK_MARGIN;
  const double top = Arena::ONDRITH_WALL_MIN.y - BOUNDS_CHECK_MARGIN;
  const double right = Arena::ONDRITH_WALL_MAX.x + BOUNDS_CHECK_MARGIN;
  const double bottom = Arena::ONDRITH_WALL_MAX.y + BOUNDS_CHECK_MARGIN;
  // Distances to the sides the point is within are negative, so the 0.0 wins for an inside point.
  // Past a corner the larger axis counts, not the diagonal: 30 beyond the right edge and 10 below
  // the bottom gives 30.
  return std::max({0.0, left - p.x, p.x - right, top - p.y, p.y - bottom});
}

void FinalWaveSim::_check_bounds_violation() {
  Arena* ar = arena();
  if (!ar) return;
  for (const auto* list : {&ar->player_units, &ar->enemy_units}) {
    for (Unit* u : sim::living(*list)) {
      const eng::Vec2 p = u->position;
      const double over = overshoot(p);
      // Strictly greater, so a unit inside (0) formats no text and the first of two equal
      // overshoots keeps its description. The position is stored as text because the unit may be
      // gone when the run ends.
      if (over > _trial_worst_violation_px) {
        _trial_worst_violation_px = over;
        _trial_worst_violation_desc = eng::strprintf("%s at (%.1f, %.1f) (%.0fpx outside)",
                                                     u->display_name.c_str(), p.x, p.y, over);
      }
    }
  }
}

// Call it once per result, as it raises the trial counter. The raw figure decides: an overshoot of
// 0.3 px counts as a violation although bounds_violation_px is rounded to 0.
std::string FinalWaveSim::_count_violation(const FinalWaveRunResult& r) {
  if (r.violation_raw <= 0.0) return "";
  ++_violation_trials;
  if (r.violation_raw > _worst_violation_px) {
    _worst_violation_px = r.violation_raw;
    _worst_violation_desc =
        eng::strprintf("[%s rep %d] %s", r.squad.c_str(), r.rep, r.violation_desc.c_str());
  }
  return " | OUT-OF-BOUNDS: " + r.violation_desc;
}

void FinalWaveSim::_on_battle_ended(bool victory) {
  // _run_active makes a run's end count once; a second battle_ended before the next start is
  // dropped. The queue test protects the front() below.
  if (_finished || !_run_active || _queue.empty()) return;
  _run_active = false;
  _stall.disarm();
  _timing_active = false;
  set_time_scale(1.0);

  const FinalWaveCell& cell = _queue.front();
  Arena* ar = arena();
  int anchors = 0;
  // Stays 0 when the boss is not among the living, so a fallen boss reads as 0% health left.
  double boss_frac = 0.0;
  for (Unit* u : sim::living(ar->enemy_units)) {
    if (u->has_tag(GameManager::RIFT_ANCHOR_TAG))
      ++anchors;
    else if (u->def_id == UNMAKER_ID)
      boss_frac = u->max_hp > 0.0 ? u->hp / u->max_hp : 0.0;
  }
  const std::vector<Unit*> squad = sim::living(ar->player_units);
  double hp = 0.0;
  for (Unit* u : squad) hp += u->hp;

  FinalWaveRunResult r;
  r.squad = cell.squad_name;
  r.anchor_count = cell.anchor_count;
  r.boss_variant = cell.boss_variant;
  r.rep = _rep_idx + 1;
  r.victory = victory;
  r.clear_seconds = round_to(_elapsed_accum, 0.1);
  r.survivors = static_cast<int>(squad.size());
  r.hp_remaining = round_to(hp, 0.1);
  r.anchors_alive = anchors;
  r.boss_hp_frac = round_to(boss_frac, 0.01);
  r.bounds_violation_px = std::round(_trial_worst_violation_px);
  r.violation_raw = _trial_worst_violation_px;
  r.violation_desc = _trial_worst_violation_desc;
  _results.push_back(r);
  const std::string note = _count_violation(r);

  eng::print_line("%s   %s in %.1fs | survivors=%d hp=%.0f | anchors_alive=%d boss_hp=%.0f%%%s", TAG,
                  victory ? "WIN" : "LOSS", _elapsed_accum, r.survivors, hp, anchors,
                  100.0 * boss_frac, note.c_str());

  ++_run_pos;
  if (++_rep_idx >= reps_per_cell) {
    _rep_idx = 0;
    // The local cell refers to the element erased here. Its values were copied into r earlier, and
    // nothing may read cell from this point on.
    _queue.erase(_queue.begin());
  }
  // The short delay lets this handler return to the code that raised battle_ended before
  // _start_next clears the arena and starts another run.
  after(0.05, [this] { _start_next(); });
}

// ---- Parallel sweep ----

void FinalWaveSim::_play_with_jobs() {
  sim::JobsOutcome out =
      sim::run_jobs(get_class(), _user_args, jobs, _total_runs, sim::draw_batch_seed(),
                    {sim::carry_slot("campaign", SIM_SLOT_INDEX, _total_runs - 1)});
  // A failed batch gives up without a matrix or report, even if some children finished. The meta
  // has to be restored here because _finish_all is not reached.
  if (!out.ok) {
    eng::log_error("%s Parallel sweep failed: %s", TAG, out.error.c_str());
    _restore_meta();
    quit(1);
    return;
  }
  // Rebuilds what a sequential sweep would have gathered. The violation counters are folded again
  // here, because children hand back results, not their counters.
  for (const eng::Json& j : out.records) {
    FinalWaveRunResult r = FinalWaveRunResult::from_json(j);
    _results.push_back(r);
    _count_violation(r);
  }
  _queue.clear();
  _run_pos = _run_end;
  _finish_all();
}

// ---- Summaries ----

FinalWaveCellStats FinalWaveSim::_cell_stats(const std::string& squad,
                                             const std::string& variant) const {
  FinalWaveCellStats s;
  double time_sum = 0.0;
  for (const FinalWaveRunResult& r : _results) {
    if (r.squad != squad || r.boss_variant != variant) continue;
    ++s.runs;
    if (r.victory) ++s.wins;
    time_sum += r.clear_seconds;
  }
  // Averages cover wins and losses alike. Four wins in six runs give 66.7; a cell without runs
  // keeps zeros, so callers test runs before printing.
  if (s.runs > 0) {
    s.win_rate = 100.0 * s.wins / s.runs;
    s.avg_time = time_sum / s.runs;
  }
  return s;
}

std::vector<std::string> FinalWaveSim::_summary_lines() const {
  const std::string rule(69, '=');
  std::vector<std::string> L = {"", rule,
                                eng::strprintf("%s SWEEP COMPLETE \u2014 win rate matrix (squad x "
                                               "boss variant)",
                                               TAG)};
  std::string header = eng::strprintf("%-12s", "Squad");
  for (const std::string& v : BOSS_VARIANTS) header += eng::strprintf("  %-12s", v.c_str());
  L.push_back(header);
  for (int n : ANCHOR_COUNTS()) {
    // The squad name comes from the results, since the queue is empty by now. The first run with
    // this anchor count supplies it, and a count with no runs gets no row.
    auto first = std::find_if(_results.begin(), _results.end(),
                              [n](const FinalWaveRunResult& r) { return r.anchor_count == n; });
    if (first == _results.end()) continue;
    std::string row = eng::strprintf("%-12s", eng::strprintf("%d Anchors", n).c_str());
    for (const std::string& v : BOSS_VARIANTS) {
      const FinalWaveCellStats s = _cell_stats(first->squad, v);
      if (s.runs == 0)
        row += eng::strprintf("  %-12s", "-");
      else
        row += eng::strprintf("  %-4.0f%% (%.0fs)", s.win_rate, s.avg_time);
    }
    L.push_back(row);
  }
  L.push_back(rule);
  L.push_back("Reading a losing cell: avg_anchors_alive_on_loss / avg_boss_hp_frac_on_loss");
  L.push_back("in the CSV tell you WHY it lost -- anchors still up means the squad");
  L.push_back("never got through the shield in time; low boss_hp_frac with a loss");
  L.push_back("means they nearly finished it, just ran out of squad first.");
  L.push_back("");
  const int n = static_cast<int>(_results.size());
  if (_violation_trials > 0) {
    L.push_back(eng::strprintf("*** BOUNDS VIOLATION: %d/%d trials had a unit outside the arena. ***",
                               _violation_trials, n));
    L.push_back(eng::strprintf("*** Worst: %s ***", _worst_violation_desc.c_str()));
  } else {
    L.push_back(eng::strprintf(
        "Bounds check: no unit exceeded the arena containment rect in any of the %d trials.", n));
  }
  return L;
}

std::vector<std::string> FinalWaveSim::_report_lines(const std::string& date) const {
  std::vector<std::string> L;
  L.push_back("=== FINAL WAVE (Campaign W30) SWEEP ===");
  L.push_back("Date: " + date);
  L.push_back(eng::strprintf(
      "reps_per_cell=%d chip_upgrade_level=%d anchor_hp_mult=%.2f boss_hp_mult=%.2f "
      "boss_slower_cooldown_mult=%.2f",
      reps_per_cell, chip_upgrade_level, anchor_hp_mult, boss_hp_mult, boss_slower_cooldown_mult));
  L.push_back("");
  L.push_back("--- SUMMARY ---");
  L.push_back(eng::strprintf("%-45s %-16s %5s %5s %8s %8s", "Squad", "BossVariant", "Runs", "Wins",
                             "WinRate", "AvgTime"));
  // Collects squad names in order of first appearance, which keeps the table in play order instead
  // of sorting it.
  std::vector<std::string> squads;
  for (const FinalWaveRunResult& r : _results)
    if (std::find(squads.begin(), squads.end(), r.squad) == squads.end()) squads.push_back(r.squad);
  for (const std::string& sq : squads)
    for (const std::string& v : BOSS_VARIANTS) {
      const FinalWaveCellStats s = _cell_stats(sq, v);
      if (s.runs == 0) continue;
      L.push_back(eng::strprintf("%-45s %-16s %5d %5d %7.0f%% %7.1fs", sq.c_str(), v.c_str(), s.runs,
                                 s.wins, s.win_rate, s.avg_time));
    }
  L.push_back("");
  L.push_back("--- PER-RUN DETAIL ---");
  L.push_back(
      "squad,anchor_count,boss_variant,rep,victory,clear_seconds,survivors,hp_remaining,"
      "anchors_alive,boss_hp_frac,bounds_violation_px");
  for (const FinalWaveRunResult& r : _results)
    L.push_back(eng::strprintf("%s,%d,%s,%d,%s,%.1f,%d,%.0f,%d,%.2f,%.0f", r.squad.c_str(),
                               r.anchor_count, r.boss_variant.c_str(), r.rep,
                               r.victory ? "true" : "false", r.clear_seconds, r.survivors,
                               r.hp_remaining, r.anchors_alive, r.boss_hp_frac,
                               r.bounds_violation_px));
  return L;
}

void FinalWaveSim::_print_summary() {
  for (const std::string& l : _summary_lines()) eng::print_line("%s", l.c_str());
}

void FinalWaveSim::_write_report() {
  if (!sim::write_report(report_path(), _report_lines(sim::local_datetime()))) {
    eng::log_error("%s Cannot write to %s", TAG, report_path().c_str());
    // Only noted here, so that _finish_all can still restore the meta before it quits with code 1.
    _report_failed = true;
  }
}

void FinalWaveSim::_finish_all() {
  if (_finished) return;
  _finished = true;
  _run_active = false;
  _timing_active = false;
  set_time_scale(1.0);
  // A child hands its records to the parent and prints no matrix. It took no backup, so it has
  // none to restore.
  if (_child.active) {
    std::vector<eng::Json> recs;
    for (const FinalWaveRunResult& r : _results) recs.push_back(r.to_json());
    quit(sim::hand_back_records(_child.out_path, recs, TAG));
    return;
  }
  _print_summary();
  _write_report();
  eng::print_line("%s Full report: %s", TAG, report_path().c_str());
  _restore_meta();
  quit(_report_failed ? 1 : 0);
}

// ---- Meta backup ----

bool FinalWaveSim::_backup_meta() {
  _meta_guard = sim::guard_meta(TAG, META_BACKUP_NAME, "sweep");
  _meta_backup_exists = _meta_guard && _meta_guard->has_backup();
  // A null guard means the files were not kept aside, and _ready then quits before any run starts.
  return _meta_guard != nullptr;
}

void FinalWaveSim::_restore_meta() {
  if (_meta_guard) _meta_guard->restore_meta();
  _meta_backup_exists = _meta_guard && _meta_guard->has_backup();
}
