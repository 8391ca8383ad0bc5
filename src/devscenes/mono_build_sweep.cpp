/*
 * Runs each squad of a fixed table through repeated campaigns and reports how far it gets and how
 * much health each wave costs. _ready builds a flat plan of build and repetition pairs, and the
 * manager's signals then drive the loop: wave start records health, the shop logs a row and spends
 * gold, and battle end stores the result and schedules the next plan entry. With several jobs the
 * parent plays nothing itself: child processes each play a slice of the plan and hand back
 * records, which the parent merges before the same final report. The saved meta record is replaced
 * for every run, so the parent guards it first and restores it at the end.
 */
#include "devscenes/mono_build_sweep.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/campaign_chapters.h"
#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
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
using B = Behavior;

// The table is a function-local static, so it is built once and its rows never move;
// _current_build keeps a pointer into it. Entry i of the chips belongs to entry i of the squad.
// Names must stay unique, because results and attrition rows are matched to a build by name alone.
const std::vector<MonoBuild>& MonoBuildSweep::BUILDS() {
  static const std::vector<MonoBuild> rows = {
      {"All-Mage",
       "five Mages: the most ranged damage, splash and summons; no tank, no healer",
       {"medieval_mage", "medieval_mage", "medieval_mage", "medieval_mage", "medieval_mage"},
       {{{B::KEEP_DISTANCE, B::ON_HIT_BURST},
         {B::KEEP_DISTANCE, B::ON_HIT_BURST},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::ON_HIT_BURST}}}},
      {"All-Archer",
       "five Archers: strong single-target ranged damage; no tank, no healer, no area damage",
       {"medieval_archer", "medieval_archer", "medieval_archer", "medieval_archer",
        "medieval_archer"},
       {{{B::KEEP_DISTANCE, B::LOWEST_HP_ENEMY},
         {B::KEEP_DISTANCE, B::LOWEST_HP_ENEMY},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOWEST_HP_ENEMY}}}},
      {"All-Tank",
       "five Barbarians: the strongest front line, little damage and range",
       {"prehistoric_barbarian", "prehistoric_barbarian", "prehistoric_barbarian",
        "prehistoric_barbarian", "prehistoric_barbarian"},
       {{{B::CLOSEST_ENEMY, B::IRON_SKIN},
         {B::CLOSEST_ENEMY, B::IRON_SKIN},
         {B::CLOSEST_ENEMY, B::ON_KILL_HEAL},
         {B::CLOSEST_ENEMY, B::ON_KILL_HEAL},
         {B::CLOSEST_ENEMY, B::PERIODIC_AURA_PULSE}}}},
      {"All-Healer",
       "five Shamans: sustain and summons, very low damage",
       {"prehistoric_shaman", "prehistoric_shaman", "prehistoric_shaman", "prehistoric_shaman",
        "prehistoric_shaman"},
       {{{B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE}}}},
      {"All-Berserker",
       "five Berserkers: fast, fragile melee with chained hits, low health, no sustain",
       {"prehistoric_berserker", "prehistoric_berserker", "prehistoric_berserker",
        "prehistoric_berserker", "prehistoric_berserker"},
       {{{B::LOWEST_HP_ENEMY, B::ON_KILL_HEAL},
         {B::LOWEST_HP_ENEMY, B::ON_KILL_HEAL},
         {B::CLOSEST_ENEMY, B::ON_KILL_HEAL},
         {B::CLOSEST_ENEMY, B::ON_KILL_HEAL},
         {B::CLOSEST_ENEMY, B::ON_HIT_BURST}}}},
      {"Mixed-Ranged",
       "Mage, two Archers, Plague Bearer and Necromancer: all ranged, no tank",
       {"medieval_mage", "medieval_archer", "medieval_archer", "undead_archer", "undead_wizard"},
       {{{B::KEEP_DISTANCE, B::ON_HIT_BURST},
         {B::KEEP_DISTANCE, B::LOWEST_HP_ENEMY},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::ON_HIT_BURST}}}},
      {"Balanced-Starter",
       "Barbarian, Berserker, Shaman, Archer and Knight: the control group",
       {"prehistoric_barbarian", "prehistoric_berserker", "prehistoric_shaman", "medieval_archer",
        "medieval_knight"},
       {{{B::CLOSEST_ENEMY, B::IRON_SKIN},
         {B::LOWEST_HP_ENEMY, B::ON_KILL_HEAL},
         {B::KEEP_DISTANCE, B::LOW_HP_FLEE},
         {B::KEEP_DISTANCE, B::ON_HIT_BURST},
         {B::CLOSEST_ENEMY, B::IRON_SKIN}}}},
  };
  return rows;
}

MonoBuildSweep::MonoBuildSweep() : sim::RunSimScene("MonoBuildSweep") {}
MonoBuildSweep::~MonoBuildSweep() = default;

std::string MonoBuildSweep::report_path() const { return eng::fs::user_path(REPORT_NAME); }

void MonoBuildSweep::_read_user_args(const std::vector<std::string>& args) {
  sim::begin_options(args);
  jobs = sim::read_jobs(args);
  wave_limit = sim::read_wave_limit(args);
}

ChipRef MonoBuildSweep::_find_chip_by_behavior(Behavior b) {
  for (const ChipRef& c : ChipLibrary::all())
    if (c && c->behavior == b) return c;
  return nullptr;
}

// The two chips of a slot are added in pair order. A behaviour the library has no chip for is left
// out, so that unit starts with fewer chips and no null reaches the loadout.
Loadout MonoBuildSweep::loadout_for(const MonoBuild& build) {
  Loadout l;
  for (size_t i = 0; i < build.squad.size(); ++i) {
    LoadoutEntry e(build.squad[i]);
    for (Behavior b : {build.chips[i].first, build.chips[i].second})
      if (ChipRef c = _find_chip_by_behavior(b)) e.chips.push_back(c);
    l.push_back(e);
  }
  return l;
}

// Lays the runs out build by build, so an index maps to one build and repetition. With 5
// repetitions, index 12 is build 2 (All-Tank), rep 2, printed as rep 3/5. Parent and children must
// build the same plan, since a child is told only a range of indices.
void MonoBuildSweep::_make_plan() {
  _plan.clear();
  const int builds = static_cast<int>(BUILDS().size());
  // A row always plays at least once: it advances after its first run.
  const int reps = std::max(1, reps_per_build);
  for (int b = 0; b < builds; ++b)
    for (int r = 0; r < reps; ++r) _plan.push_back({b, r});
}

std::string MonoBuildSweep::usage() {
  return "Usage: riftsquad --headless --fixed-fps=60 --scene=MonoBuildSweep [-- --jobs=N --wave-limit=S]\n"
         "Plays full campaigns with seven fixed squads, five times each, writes mono_build_results.txt in\n"
         "the user folder and prints a summary table. The sweep takes no options of its own: --jobs=N\n"
         "spreads its runs over N processes, --wave-limit=S ends a wave that lasts longer than S game\n"
         "seconds. The meta file and run slot 4 are backed up and put back.";
}

// The order matters here: help and refused options leave before anything is touched, the meta
// guard is taken before any run can replace the record, and the signals are connected before the
// first run starts.
void MonoBuildSweep::_ready() {
  _user_args = eng::os::user_args();
  if (std::find(_user_args.begin(), _user_args.end(), "--help") != _user_args.end()) {
    eng::print_line("%s", usage().c_str());
    quit(0);
    return;
  }
  DevFlags::parse(_user_args);
  _read_user_args(_user_args);
  if (sim::options_refused()) {
    quit(sim::REFUSED_OPTIONS_EXIT_CODE);
    return;
  }
  _stall.set_limit(wave_limit);
  _child = sim::read_child_role(_user_args);
  _make_plan();
  // A child plays the half-open range from first up to but not including end, with the end cut to
  // the plan's size. A range of 10 to 20 covers indices 10 to 19, which are the All-Tank and
  // All-Healer runs.
  _plan_pos = _child.active ? _child.first : 0;
  _plan_end = _child.active ? std::min<int>(_child.end, static_cast<int>(_plan.size()))
                            : static_cast<int>(_plan.size());

  // Only the parent guards the meta record; a child leaves both backup and restore to it. Without
  // a guard the sweep quits, because the player's record could not be put back afterwards.
  if (!_child.active) {
    _meta_guard = sim::guard_meta(TAG, META_BACKUP_NAME, "sweep");
    if (!_meta_guard) {
      quit(SaveGuards::NOT_KEPT_EXIT_CODE);
      return;
    }
  }
  hold_saves();
  bind_manager();
  if (_child.active) gm()->set_run_seed(_child.seed);
  // Read before the first run, since _start_next_run puts a made-up record in place of the saved
  // one and copies this flag into it.
  _player_tutorial_complete = SaveSystem::ensure_meta()->tutorial_complete;

  GameManager* g = gm();
  g->shop_opened.connect(this, &MonoBuildSweep::_on_shop_opened, "_on_shop_opened");
  g->battle_ended.connect(this, &MonoBuildSweep::_on_battle_ended, "_on_battle_ended");
  g->evolution_pick_required.connect(this, &MonoBuildSweep::_on_evo_pick, "_on_evo_pick");
  g->wave_started.connect(this, &MonoBuildSweep::_on_wave_started, "_on_wave_started");
  let_final_boss_enter();

  const int builds = static_cast<int>(BUILDS().size());
  if (!_child.active)
    eng::print_line("%s Starting sweep: %d builds x %d reps = %d runs", TAG, builds, reps_per_build,
                    builds * reps_per_build);
  // A child never takes this branch, otherwise it would spawn children of its own. A plan of one
  // run is played directly, as there is nothing to split.
  if (jobs > 1 && !_child.active && _plan.size() > 1) {
    _play_with_jobs();
    return;
  }
  _start_next_run();
}

// Plays the entry at _plan_pos but does not advance it; _on_battle_ended does that once the result
// is stored. Reaching _plan_end leads to the final report instead.
void MonoBuildSweep::_start_next_run() {
  if (_finished) return;
  if (_plan_pos >= _plan_end) {
    _finish_all();
    return;
  }
  const PlanEntry& p = _plan[static_cast<size_t>(_plan_pos)];
  _build_idx = p.build;
  _rep_idx = p.rep;
  _current_build = &BUILDS()[static_cast<size_t>(p.build)];

  eng::print_line("%s %s rep %d/%d", TAG, _current_build->name.c_str(), _rep_idx + 1,
                  reps_per_build);
  // Set again for every run because _on_battle_ended puts the scale back to 1.0.
  set_time_scale(sim_speed);
  arena()->clear_all();

  // Every unlock of the chip table and the catalogue, so the shop rolls draw from the whole
  // chip pool. The engine reads the saved record for a campaign's rolls, so this record takes
  // its place; the tutorial flag stays the player's.
  MetaProgress all_unlocked;
  // The record is built afresh for each run, so unlocks granted at chapter ends in one run do not
  // carry over to the next.
  all_unlocked.tutorial_complete = _player_tutorial_complete;
  for (const ChipRef& c : ChipLibrary::all())
    if (c && !c->unlock_id.empty()) all_unlocked.grant_unlock(c->unlock_id);
  for (const UnitDefRef& d : UnitCatalog::all())
    if (d && !d->unlock_id.empty()) all_unlocked.grant_unlock(d->unlock_id);
  sim::replace_saved_meta(all_unlocked);

  // Must be set before start_run: the battle and shop handlers return at once while no run is
  // active, so a signal raised during the start would otherwise be lost.
  _run_active = true;
  _stall.arm();
  gm()->start_run(RunConfig::campaign(), loadout_for(*_current_build), SIM_SLOT_INDEX);
}

void MonoBuildSweep::_process(double delta) {
  if (!_run_active || !_stall.advance(delta)) return;
  // A wave that never ends would hold the sweep for good: the run counts as lost.
  eng::print_line("%s %s rep %d: W%d has not ended after %.0f s of game time -- giving the run "
                  "up as a loss",
                  TAG, _current_build ? _current_build->name.c_str() : "?", _rep_idx + 1,
                  gm()->current_wave(), _stall.elapsed());
  // Abandoning may raise battle_ended by itself, which clears _run_active. The check that follows
  // then skips the direct call, so the run is recorded once either way.
  gm()->abandon_run();
  if (_run_active) _on_battle_ended(false);  // the engine refused to end it
}

// Restarts the stall clock, so the time limit applies to each wave and not to the whole run. The
// summed health of the living units is kept as the "before" figure for the row the next shop
// writes.
void MonoBuildSweep::_on_wave_started(int /*wave*/, int /*total*/) {
  if (_run_active) _stall.arm();
  double hp = 0.0;
  for (Unit* u : sim::living(arena()->player_units)) hp += u->hp;
  _wave_start_hp = hp;
}

// Answers each request with the same configured branch, whatever is offered, so the choice does
// not vary between runs.
void MonoBuildSweep::_on_evo_pick(const std::vector<std::string>& /*branches*/) {
  gm()->pick_evolution(evo_branch);
}

// Rounds to one decimal: 123.46 becomes 1234.6, then 1235, then 123.5.
static double round1(double v) { return std::round(v * 10.0) / 10.0; }

// Logs the wave first and shops second, so the health figures show the battle's outcome before a
// heal can change them. Rows come only from here, which means a wave that ends the run without
// opening a shop has no attrition row.
void MonoBuildSweep::_on_shop_opened(int wave_finished, const std::vector<ChipRef>& offer) {
  if (_finished || !_run_active || !_current_build) return;
  // A copy, so the purchase below works from the offer as it was when the shop opened, whatever
  // the calls in between do to the caller's list.
  const std::vector<ChipRef> offered = offer;
  MonoAttritionRow row;
  row.build = _current_build->name;
  row.rep = _rep_idx + 1;
  row.wave = wave_finished;
  double after = 0.0;
  // Walks the raw list and not the living units, because entries that are null, queued for
  // deletion or at zero health are what counts as deaths.
  for (const auto& h : arena()->player_units) {
    Unit* u = h.get();
    if (u && !u->is_queued_for_deletion() && u->hp > 0.0)
      after += u->hp;
    else
      ++row.deaths;
  }
  row.hp_before = round1(_wave_start_hp);
  row.hp_after = round1(after);
  _wave_attrition.push_back(row);

  _process_chapter_gate(wave_finished);
  _auto_buy_random(offered);
  _heal_most_damaged();
  // Deferred so that the shop_opened signal finishes before the manager is asked to leave the
  // shop.
  deferred([this] { _resume(); });
}

void MonoBuildSweep::_process_chapter_gate(int wave_finished) {
  const CampaignChapter& ch = ChapterLibrary::for_wave(wave_finished);
  if (ch.empty() || wave_finished != ch.wave_range.last) return;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  for (const CampaignUnlockOffer& o : CampaignUnlockLibrary::available_offers(ch.id, meta))
    meta->grant_unlock(o.unlock_id);
}

// Takes the first affordable chip in offer order and then stops, even if nobody could hold it.
// With 5 gold and costs of 8, 4 and 3, the chip costing 4 is chosen and the last is not looked at.
// It goes to the first living unit with a free player slot; if all are full, no gold is spent. The
// chip is added only once the payment succeeds.
void MonoBuildSweep::_auto_buy_random(const std::vector<ChipRef>& offer) {
  GameManager* g = gm();
  for (const ChipRef& c : offer) {
    if (!c || c->cost > g->gold()) continue;
    for (Unit* u : sim::living(arena()->player_units)) {
      if (u->player_chip_count() >= Unit::MAX_PLAYER_CHIPS) continue;
      if (g->spend_gold(c->cost)) u->add_player_chip(c);
      break;
    }
    return;
  }
}

// Comes after the chip purchase, so the heal is paid from what gold is left. A null pick means no
// unit is below the threshold, and nothing is bought.
void MonoBuildSweep::_heal_most_damaged() {
  if (Unit* pick = sim::most_hurt_below(arena(), 0.95)) gm()->buy_heal(pick);
}

// Runs later than the shop handler, so the phase is checked again: the run may have ended or moved
// on in the meantime.
void MonoBuildSweep::_resume() {
  GameManager* g = gm();
  if (g && g->phase() == Phase::SHOP) g->resume_after_shop();
}

// Closes a run, whether it was won, lost or given up by _process. Clearing _run_active first makes
// a second call for the same run do nothing, so _plan_pos moves by exactly one per run.
void MonoBuildSweep::_on_battle_ended(bool victory) {
  if (_finished || !_run_active || !_current_build) return;
  _run_active = false;
  _stall.disarm();
  set_time_scale(1.0);
  const std::vector<Unit*> alive = sim::living(arena()->player_units);
  double hp = 0.0;
  for (Unit* u : alive) hp += u->hp;
  MonoRunResult r{_current_build->name, _rep_idx + 1, victory, gm()->current_wave()};
  _results.push_back(r);
  eng::print_line("%s %s rep %d: %s | surv=%d hp=%.0f", TAG, r.build.c_str(), r.rep,
                  eng::strprintf("%s W%d", victory ? "WIN" : "LOSS", r.final_wave).c_str(),
                  static_cast<int>(alive.size()), hp);
  ++_plan_pos;
  // The next run starts from a timer and not from inside the signal, because it clears the arena
  // while the manager may still be finishing this battle.
  after(0.1, [this] { _start_next_run(); });
}

// ---- Report ----

std::vector<std::string> MonoBuildSweep::_summary_table() const {
  std::vector<std::string> L;
  L.push_back(eng::strprintf("%-20s %5s %5s %8s %8s %8s", "Build", "Runs", "Wins", "WinRate",
                             "AvgWave", "WorstW"));
  // Final waves of 12, 9 and 15 with one win give 3 runs, a 33% win rate, an average of 12.0 and a
  // worst of 9. The first run seeds the worst value, as starting from 0 would always win the
  // minimum.
  for (const MonoBuild& b : BUILDS()) {
    int runs = 0, wins = 0, sum = 0, worst = 0;
    for (const MonoRunResult& r : _results) {
      if (r.build != b.name) continue;
      worst = runs == 0 ? r.final_wave : std::min(worst, r.final_wave);
      ++runs;
      wins += r.victory ? 1 : 0;
      sum += r.final_wave;
    }
    // Skips builds that have not been played, which also keeps the divisions below from dividing
    // by zero.
    if (runs == 0) continue;
    L.push_back(eng::strprintf("%-20s %5d %5d %7.0f%% %8.1f %8d", b.name.c_str(), runs, wins,
                               100.0 * wins / runs, static_cast<double>(sum) / runs, worst));
  }
  return L;
}

std::vector<std::string> MonoBuildSweep::_report_lines(const std::string& date) const {
  std::vector<std::string> L;
  L.push_back("=== MONO-BUILD CAMPAIGN SWEEP ===");
  L.push_back("Date: " + date);
  L.push_back(eng::strprintf("Reps per build: %d", reps_per_build));
  L.push_back("");
  L.push_back("--- SUMMARY ---");
  for (const std::string& l : _summary_table()) L.push_back(l);
  L.push_back("");
  L.push_back("--- PER-WAVE ATTRITION ---");
  L.push_back("build,rep,wave,deaths,hp_before,hp_after");
  for (const MonoAttritionRow& a : _wave_attrition)
    L.push_back(eng::strprintf("%s,%d,%d,%d,%.0f,%.0f", a.build.c_str(), a.rep, a.wave, a.deaths,
                               a.hp_before, a.hp_after));
  return L;
}

std::vector<std::string> MonoBuildSweep::_summary_lines() const {
  const std::string rule(63, '=');
  std::vector<std::string> L = {"", rule, eng::strprintf("%s SWEEP COMPLETE", TAG)};
  for (const std::string& l : _summary_table()) L.push_back(l);
  L.push_back(rule);
  return L;
}

// Ends the process in one of two ways. A child writes its results as records for the parent and
// leaves the report and the meta record alone; the parent writes the report, prints the summary
// and restores the meta record. The exit code is 1 when the file could not be written.
void MonoBuildSweep::_finish_all() {
  if (_finished) return;
  _finished = true;
  set_time_scale(1.0);
  if (_child.active) {
    std::vector<eng::Json> recs;
    for (size_t i = 0; i < _results.size(); ++i) {
      const MonoRunResult& r = _results[i];
      // Each row is a bare array in the order wave, deaths, health before, health after.
      // _play_with_jobs reads it back by position, so both places must change together.
      eng::Json rows = eng::Json::array();
      for (const MonoAttritionRow& a : _wave_attrition)
        if (a.build == r.build && a.rep == r.rep)
          rows.push_back({a.wave, a.deaths, a.hp_before, a.hp_after});
      recs.push_back({{"build", r.build},
                      {"rep", r.rep},
                      {"victory", r.victory},
                      {"final_wave", r.final_wave},
                      {"attrition", rows}});
    }
    quit(sim::write_records(_child.out_path, recs) ? 0 : 1);
    return;
  }
  const bool written = sim::write_report(report_path(), _report_lines(sim::local_datetime()));
  if (!written) eng::log_error("%s Cannot write to %s", TAG, report_path().c_str());
  for (const std::string& l : _summary_lines()) eng::print_line("%s", l.c_str());
  if (written) eng::print_line("%s Full report: %s", TAG, report_path().c_str());
  // Restored before quitting, and also when the report could not be written.
  if (_meta_guard) _meta_guard->restore_meta();
  quit(written ? 0 : 1);
}

// Waits for the children's outcome, then rebuilds _results and _wave_attrition as if the runs had
// been played here, so _finish_all needs no separate path. On failure no report is written, but
// the meta record is still put back.
void MonoBuildSweep::_play_with_jobs() {
  const int runs = static_cast<int>(_plan.size());
  sim::JobsOutcome out =
      sim::run_jobs(get_class(), _user_args, jobs, runs, sim::draw_batch_seed(),
                    {sim::carry_slot("campaign", SIM_SLOT_INDEX, runs - 1)});
  if (!out.ok) {
    eng::log_error("%s Parallel sweep failed: %s", TAG, out.error.c_str());
    if (_meta_guard) _meta_guard->restore_meta();
    quit(1);
    return;
  }
  for (const eng::Json& j : out.records) {
    MonoRunResult r{j.value("build", std::string()), j.value("rep", 0), j.value("victory", false),
                    j.value("final_wave", 0)};
    for (const eng::Json& a : j.value("attrition", eng::Json::array()))
      _wave_attrition.push_back({r.build, r.rep, a.at(0).get<int>(), a.at(1).get<int>(),
                                 a.at(2).get<double>(), a.at(3).get<double>()});
    _results.push_back(r);
  }
  // Marks the whole plan as played, since no run in this process advanced the position.
  _plan_pos = static_cast<int>(_plan.size());
  _finish_all();
}
