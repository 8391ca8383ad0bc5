// The infinite-run batch: options, queue, one run after another, run end and the parallel
// split. The report and the summaries are in ir_sim_report.cpp, the shop bot in ir_shop_bot.cpp.
#include "devscenes/ir_simulation.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/ascension_library.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "run/game_manager.h"

using Phase = GameManager::Phase;

IRSimulation::IRSimulation() : sim::RunSimScene("IRSimulation") {}
IRSimulation::~IRSimulation() = default;

std::string IRSimulation::report_path() const { return eng::fs::user_path(REPORT_NAME); }

bool IRSimulation::has_mode(const std::string& mode) const {
  return std::find(modes_to_run.begin(), modes_to_run.end(), mode) != modes_to_run.end();
}

std::string IRSimulation::help_text() {
  return "IR Bot Simulator -- plays infinite runs with a shop bot and writes ir_bot_sim_results.txt\n"
         "\n"
         "Options (pass after --):\n"
         "  --runs=N            Runs per ascension tier, and total squad runs (default 10)\n"
         "  --speed=N           Global time scale while runs play, at least 1 (default 16)\n"
         "  --max-waves=N       A run whose shop opens at this wave ends as capped (default 300)\n"
         "  --modes=A,B         Modes to play: ascension, squad_run (default both)\n"
         "  --tiers=A,B         Ascension tiers to play (default every tier, 0-10)\n"
         "  --fresh-meta        Start the batch from a blank meta record\n"
         "  --no-auto-talents   Do not spend essence on talents between runs (default: spend)\n"
         "  --compare-talents   Play every group twice, talents off then on, each block from a\n"
         "                      blank meta record, and report the difference\n"
         "  --wave-limit=S      End a run as wiped when one wave lasts more than S game\n"
         "                      seconds (default 1200; overtime ends real waves far sooner)\n"
         "  --jobs=N            Play whole groups in N parallel processes (default 1). Each\n"
         "                      group then starts from the account as the batch found it, not\n"
         "                      as the groups before it left it (with --compare-talents every\n"
         "                      block starts blank anyway, so the batch is the same)\n"
         "  --help              Show this text\n"
         "\n"
         "Your meta file is always backed up before the batch and restored after it.\n"
         "\n"
         "Examples:\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRSimulation\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRSimulation -- --runs=3 --tiers=0,5,10\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRSimulation -- --modes=squad_run --runs=20\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRSimulation -- --compare-talents --runs=5 --jobs=6";
}

// Returns true for --help at once, leaving later arguments unread. Otherwise the result is false
// even when an option was refused; the caller has to ask sim::options_refused() for that.
// Arguments that match no branch are passed over without a message here, since other readers take
// theirs from the same list.
bool IRSimulation::_read_user_args(const std::vector<std::string>& args) {
  sim::begin_options(args);
  for (const std::string& a : args) {
    if (a == "--help") return true;
    if (auto v = sim::option_value(a, "--runs=")) {
      runs_per_tier = sim::int_at_least(a, *v, 1, 1000000, runs_per_tier);
    } else if (auto s = sim::option_value(a, "--speed=")) {
      sim_speed = sim::real_at_least(a, *s, 1.0, 1000.0, sim_speed);
    } else if (auto w = sim::option_value(a, "--max-waves=")) {
      max_waves_cap = sim::int_at_least(a, *w, 1, static_cast<int64_t>(save_fields::MAX_WAVE), max_waves_cap);
    } else if (auto m = sim::option_value(a, "--modes=")) {
      // Only the two mode names count; with none of them the modes stay.
      std::vector<std::string> modes;
      // Unknown names are dropped and repeated ones are kept once. A list such as squad_run,foo
      // plays squad_run and prints a note on what was used.
      bool dropped = false;
      for (const std::string& e : sim::split_list(*m)) {
        if (e != MODE_ASCENSION && e != MODE_SQUAD_RUN)
          dropped = true;
        else if (std::find(modes.begin(), modes.end(), e) == modes.end())
          modes.push_back(e);
      }
      if (!modes.empty()) modes_to_run = modes;
      if (dropped || modes.empty())
        sim::note_option(a, sim::join(modes_to_run, ","), "only ascension and squad_run count");
    } else if (auto t = sim::option_value(a, "--tiers=")) {
      // Only whole numbers count; with none the tiers stay. A number that is no tier has no
      // reading (the run would be labelled with a tier it does not play) and is refused.
      std::vector<int> tiers;
      // Text that is no number and a number that is no tier are tracked apart, since the first is
      // only noted and the second refuses the option. With a top tier of 10, "3,x" plays tier 3
      // with a note, while "3,99" is refused whole.
      bool dropped = false, no_tier = false;
      for (const std::string& e : sim::split_list(*t)) {
        if (!sim::is_integer_text(e)) {
          dropped = true;
          continue;
        }
        // strtoll reports overflow through errno and does not clear it on success, so a value left
        // by an earlier call would make a valid tier look out of range.
        errno = 0;
        const long long v = std::strtoll(e.c_str(), nullptr, 10);
        if (errno == ERANGE || v < 0 || v > AscensionLibrary::top_tier())
          no_tier = true;
        else
          tiers.push_back(static_cast<int>(v));
      }
      if (no_tier) {
        sim::refuse_option(a, eng::strprintf("wants tiers from 0 to %d", AscensionLibrary::top_tier()));
        continue;
      }
      if (!tiers.empty()) tiers_to_run = tiers;
      if (dropped || tiers.empty())
        sim::note_option(a, tiers_to_run.empty() ? "every tier" : sim::bracket_list(tiers_to_run),
                         "only whole numbers count");
    } else if (a == "--fresh-meta") {
      fresh_meta = true;
    } else if (a == "--no-auto-talents") {
      auto_invest_talents = false;
    } else if (a == "--compare-talents") {
      compare_talents = true;
    }
  }
  jobs = sim::read_jobs(args);
  return false;
}

// Lays the batch out as groups of exactly runs_per_tier consecutive entries, and the parallel
// split depends on that: it finds an entry's group by dividing its index. In a comparison the off
// and on blocks are groups of their own. Two tiers, both modes and 3 runs with a comparison make 4
// ascension groups and 2 squad groups, 18 entries in all.
void IRSimulation::_build_queue() {
  if (tiers_to_run.empty())
    for (int t = 0; t <= AscensionLibrary::top_tier(); ++t) tiers_to_run.push_back(t);
  _batch_queue.clear();
  auto add_group = [this](const std::string& mode, int tier) {
    if (compare_talents) {
      // Only the first entry of a block asks for a blank meta record, so essence and talents build
      // up over the rest of the block.
      for (const char* talent : {"off", "on"})
        for (int i = 0; i < runs_per_tier; ++i)
          _batch_queue.push_back(RunEntry{mode, tier, talent, i == 0});
    } else {
      // The entry's talent mode, not the option, is what _finish_run looks at when it decides
      // whether to spend essence.
      const char* talent = auto_invest_talents ? "on" : "off";
      for (int i = 0; i < runs_per_tier; ++i)
        _batch_queue.push_back(RunEntry{mode, tier, talent, false});
    }
  };
  if (has_mode(MODE_ASCENSION))
    for (int tier : tiers_to_run) add_group(MODE_ASCENSION, tier);
  if (has_mode(MODE_SQUAD_RUN)) add_group(MODE_SQUAD_RUN, 0);
}

// The order matters. Help and refused options leave before any save is touched, the backup comes
// before anything that changes the meta record, and the signals are connected before the first run
// can start.
void IRSimulation::_ready() {
  _user_args = eng::os::user_args();
  if (_read_user_args(_user_args)) {
    eng::print_line("%s", help_text().c_str());
    quit(0);
    return;
  }
  if (sim::options_refused()) {
    quit(sim::REFUSED_OPTIONS_EXIT_CODE);
    return;
  }
  DevFlags::parse(_user_args);
  DevFlags::set_ir_session(true);
  bind_manager();
  _bot = std::make_unique<IRShopBot>(gm(), arena());
  _child = sim::read_child_role(_user_args);

  // The parent alone holds the guard, so it alone restores the account at the end. If the backup
  // fails, the batch stops here, before the record could be changed without a copy.
  if (!_is_child()) {
    _meta_guard = std::make_unique<sim::FileGuard>(TAG, SaveSystem::_meta_path(),
                                                   eng::fs::user_path(META_BACKUP_NAME), "batch");
    if (!_meta_guard->backup_meta()) {
      quit(SaveGuards::NOT_KEPT_EXIT_CODE);
      return;
    }
  }
  // Every shop writes the run slot: the batch keeps its saves in memory.
  hold_saves();
  // Blanking comes after the backup, or the blank record would be what gets restored.
  if (!_is_child()) {
    if (fresh_meta) {
      eng::print_line("%s --fresh-meta: the batch starts from a blank meta record", TAG);
      sim::replace_saved_meta(MetaProgress{});
    }
  }
  _build_queue();

  GameManager* g = gm();
  g->shop_opened.connect(this, &IRSimulation::_on_shop_opened, "_on_shop_opened");
  g->battle_ended.connect(this, &IRSimulation::_on_battle_ended, "_on_battle_ended");
  // Armed anew at each wave, so the limit applies to a single wave and not to the whole run.
  g->wave_started.connect([this](int, int) { _stall.arm(); }, this, "_on_wave_started");
  _stall.set_limit(sim::read_wave_limit(_user_args));

  const int queue_size = static_cast<int>(_batch_queue.size());
  if (_is_child()) {
    // A child plays whole groups: its range counts groups of runs_per_tier entries.
    _queue_idx = std::min(queue_size, _child.first * runs_per_tier);
    // With 5 runs per group, a range from 2 up to but not including 4 covers entries 10 to 19. The
    // minimum keeps a range that reaches past the queue inside it.
    _queue_end = std::min(queue_size, _child.end * runs_per_tier);
    g->set_run_seed(_child.seed);
    _start_next_run();
    return;
  }

  for (const std::string& l : _banner_lines()) eng::print_line("%s", l.c_str());
  _queue_idx = 0;
  _queue_end = queue_size;
  const int groups = runs_per_tier > 0 ? queue_size / runs_per_tier : 0;
  // A single group cannot be split, so it is played in this process whatever the number of jobs.
  if (jobs > 1 && groups > 1) {
    // Every child would find the same empty pools; say so once, as a serial batch would.
    if (IRShopBot::_eligible_unit_pool().empty() || IRShopBot::_eligible_chip_pool().empty()) {
      _abort_empty_loadout();
      return;
    }
    _play_with_jobs();
    return;
  }
  _start_next_run();
}

// ---- Runs ----

bool IRSimulation::_build_run(const RunEntry& e, RunConfigRef& cfg, Loadout& loadout) {
  const bool squad_run = e.mode == MODE_SQUAD_RUN;
  cfg = squad_run ? RunConfig::infinite_run("prehistoric", "mixed", 0, false, true)
                  : RunConfig::infinite_run("prehistoric", "mixed", e.tier, true, false);
  // The pools are read for every run because talents and unlocks may have changed the meta record
  // since the last one. With either pool empty the loadout is left as it was and the caller ends
  // the batch.
  const std::vector<std::string> units = IRShopBot::_eligible_unit_pool();
  const std::vector<ChipRef> chips = IRShopBot::_eligible_chip_pool();
  if (units.empty() || chips.empty()) return false;
  const int count = squad_run ? 5 : 1;
  loadout.clear();
  // Each unit is drawn independently, so a squad of five can hold the same unit more than once.
  // The range is inclusive at both ends, hence the size minus one.
  for (int i = 0; i < count; ++i) {
    eng::Rng unit_rng;
    LoadoutEntry entry(units[static_cast<size_t>(unit_rng.randi_range(0, static_cast<int64_t>(units.size()) - 1))]);
    eng::Rng chip_rng;
    // The chip is duplicated so that the entry owns its own object and does not share the pool's,
    // which comes from the chip library.
    entry.chips.push_back(
        chips[static_cast<size_t>(chip_rng.randi_range(0, static_cast<int64_t>(chips.size()) - 1))]
            ->duplicate());
    loadout.push_back(entry);
  }
  return true;
}

// Called once at the start and then by the timer of each finished run. It goes on until the end
// index, which for a child is the end of its range and not of the queue.
void IRSimulation::_start_next_run() {
  if (_finished) return;
  if (_queue_idx >= _queue_end) {
    _finish_all();
    return;
  }
  const RunEntry& e = _batch_queue[static_cast<size_t>(_queue_idx)];
  // The reset must come before _build_run, which draws from what the meta record makes available.
  if (e.fresh_meta_before) {
    eng::print_line("%s Resetting to a blank meta record for the talents=%s block", TAG,
                    e.talent_mode.c_str());
    sim::replace_saved_meta(MetaProgress{});
  }
  // Set for every run, since the end of a battle puts the scale back to 1.
  set_time_scale(sim_speed);
  arena()->clear_all();
  RunConfigRef cfg;
  Loadout loadout;
  if (!_build_run(e, cfg, loadout)) {
    _abort_empty_loadout();
    return;
  }
  eng::print_line("%s Run %d/%d  [%s%s%s]", TAG, _queue_idx + 1,
                  static_cast<int>(_batch_queue.size()), e.mode.c_str(), _tier_note(e).c_str(),
                  _talent_note(e).c_str());
  // Opened before the engine starts the run: the handlers ignore signals while it is false, so one
  // emitted from within start_run would be lost.
  _run_open = true;
  gm()->start_run(cfg, loadout, SIM_SLOT_INDEX);
}

// A child has no guard, so for it this does nothing.
void IRSimulation::_restore_saves() {
  if (_meta_guard) _meta_guard->restore_meta();
}

// Ends the whole batch, not just the run, because the next run would draw from the same pools. The
// account is put back, but no report is written.
void IRSimulation::_abort_empty_loadout() {
  _finished = true;
  set_time_scale(1.0);
  eng::log_error("%s Empty loadout -- no eligible units found. Aborting batch.", TAG);
  _restore_saves();
  quit(0);
}

void IRSimulation::_on_shop_opened(int /*wave_finished*/, const std::vector<ChipRef>& offer) {
  if (_finished || !_run_open) return;
  GameManager* g = gm();
  // The cap is checked before the bot spends anything. With a cap of 30, the shop that opens on
  // wave 30 ends the run as capped with 30 as its final wave.
  if (g->current_wave() >= max_waves_cap) {
    _finish_run(true);
    return;
  }
  // The offer is the engine's own list, which a reroll replaces: work on a copy.
  const std::vector<ChipRef> offered = offer;
  // Kept from before the bot acts, so that _resume_from_shop can tell whether anything was paid
  // for.
  _gold_at_shop_open = g->gold();
  _bot->run_shop(offered);
  // Leaving the shop is put off until this handler has returned, so the engine is not moved on
  // while it is still emitting shop_opened.
  deferred([this] { _resume_from_shop(); });
}

void IRSimulation::_resume_from_shop() {
  // The state is tested again because the run may have ended, or the phase changed, between the
  // deferral and this call.
  if (_finished || !_run_open) return;
  GameManager* g = gm();
  if (!g || g->phase() != Phase::SHOP) return;
  if (g->shop_is_wipe_recovery() && sim::living(arena()->player_units).empty() &&
      g->gold() == _gold_at_shop_open) {
    // Nobody was recruited and nothing was spent: the engine would replay the wave with no
    // unit and reopen this very shop forever. (A shop that paid a reroll bleeds gold, so its
    // loop ends by itself once a recruit is out of reach.)
    eng::print_line("%s Run %d/%d: wipe-recovery shop on W%d closed without a recruit or a "
                    "purchase (gold=%d, recruit costs %d) -- ending the run as wiped",
                    TAG, _queue_idx + 1, static_cast<int>(_batch_queue.size()), g->current_wave(),
                    g->gold(), GameManager::recruit_cost_for(g->current_wave()));
    g->abandon_run();  // emits battle_ended, which ends the run here
    return;
  }
  g->resume_after_shop();
}

void IRSimulation::_process(double delta) {
  // The test order keeps the stall clock from advancing between runs. It moves only while a run is
  // open.
  if (_finished || !_run_open || !_stall.advance(delta)) return;
  GameManager* g = gm();
  eng::print_line("%s Run %d/%d: W%d went on for more than %.0f game seconds -- ending the run "
                  "as wiped",
                  TAG, _queue_idx + 1, static_cast<int>(_batch_queue.size()), g->current_wave(),
                  _stall.limit());
  g->abandon_run();  // emits battle_ended, which ends the run here
}

// The result is not looked at: a battle that ends while the run is open is recorded as not capped.
// Runs cut short through abandon_run come through here too, so they need no recording of their
// own.
void IRSimulation::_on_battle_ended(bool /*victory*/) {
  if (_finished || !_run_open) return;
  set_time_scale(1.0);
  _finish_run(false);
}

void IRSimulation::_finish_run(bool capped) {
  // Closed first, so that a further signal from the engine cannot record the same run twice.
  _run_open = false;
  _stall.disarm();
  GameManager* g = gm();
  const RunEntry& e = _batch_queue[static_cast<size_t>(_queue_idx)];
  RunResult r;
  // Numbered from 1 by position in the whole queue, in a child as well. This lets the parent sort
  // the merged results and lets _finish_all work out the group.
  r.run = _queue_idx + 1;
  r.mode = e.mode;
  r.tier = e.tier;
  r.talent_mode = e.talent_mode;
  r.final_wave = g->current_wave();
  r.capped = capped;
  r.gold_remaining = g->gold();
  r.squad_size = static_cast<int>(g->player_loadout().size());
  // A capped run is still going, so its running total is read; a run that has ended has its time
  // in the last-run value.
  r.player_seconds = capped ? g->run_seconds_total() : g->last_run_seconds();
  _results.push_back(r);

  const std::string status = capped ? eng::strprintf("CAPPED (still alive) at W%d", r.final_wave)
                                    : eng::strprintf("WIPED on W%d", r.final_wave);
  eng::print_line("%s Run %d/%d [%s%s%s]: %s | squad=%d gold=%d | player time=%s", TAG, r.run,
                  static_cast<int>(_batch_queue.size()), e.mode.c_str(), _tier_note(e).c_str(),
                  _talent_note(e).c_str(), status.c_str(), r.squad_size, r.gold_remaining,
                  _format_mmss(r.player_seconds).c_str());
  // Spent and saved before the next run is set up, so that run starts with the new talents. The
  // last run of a block invests too.
  if (e.talent_mode == "on") IRShopBot::_invest_essence_in_talents();
  ++_queue_idx;
  // The short delay lets the signal handler that led here return before the arena is cleared and a
  // new run starts.
  after(0.1, [this] { _start_next_run(); });
}

// ---- Parallel batch ----

void IRSimulation::_play_with_jobs() {
  const int groups = static_cast<int>(_batch_queue.size()) / runs_per_tier;
  // Each mode's slot is left as the last run of that mode left it; a child plays whole groups.
  std::vector<sim::CarryBack> carry;
  for (const auto& [mode, save_mode] : {std::pair<const char*, const char*>{MODE_ASCENSION, "infinite"},
                                        {MODE_SQUAD_RUN, "squad_run"}}) {
    // Searching backwards finds the mode's last entry, and dividing by the group size gives the
    // group whose slot is kept. With three tiers of 5 runs and a squad group, the last ascension
    // entry is 14, in group 2, and the last squad entry is 19, in group 3. A mode that is not in
    // the queue adds nothing.
    for (int i = static_cast<int>(_batch_queue.size()) - 1; i >= 0; --i)
      if (_batch_queue[static_cast<size_t>(i)].mode == mode) {
        carry.push_back(sim::carry_slot(save_mode, SIM_SLOT_INDEX, i / runs_per_tier));
        break;
      }
  }
  sim::JobsOutcome out =
      sim::run_jobs(get_class(), _user_args, jobs, groups, sim::draw_batch_seed(), carry);
  // A failed batch restores the account and exits with 1, without reporting the groups that may
  // have finished.
  if (!out.ok) {
    _finished = true;
    eng::log_error("%s Parallel batch failed: %s", TAG, out.error.c_str());
    _restore_saves();
    quit(1);
    return;
  }
  _results.clear();
  for (const eng::Json& group : out.records) {
    auto it = group.find("results");
    // A record without a results array is passed over and adds no runs to the report.
    if (it == group.end() || !it->is_array()) continue;
    for (const eng::Json& j : *it) _results.push_back(RunResult::from_json(j));
  }
  // Restores queue order whatever order the groups came back in, so the detail table reads like
  // that of a serial batch.
  std::stable_sort(_results.begin(), _results.end(),
                   [](const RunResult& a, const RunResult& b) { return a.run < b.run; });
  _queue_idx = static_cast<int>(_batch_queue.size());
  _finish_all();
}

// ---- Batch end ----

void IRSimulation::_finish_all() {
  // The flag also stops the handlers and any pending timer from starting another run.
  if (_finished) return;
  _finished = true;
  set_time_scale(1.0);

  if (_is_child()) {
    // One record per group of the child's range, in queue order.
    std::vector<eng::Json> recs;
    for (int gidx = _child.first; gidx < _child.end; ++gidx) {
      eng::Json arr = eng::Json::array();
      // Maps a run number back to its group: with 5 runs per group, run 11 gives 10 / 5 = 2. A
      // group without runs still gets a record with an empty array, so there is one record for
      // each group of the range.
      for (const RunResult& r : _results)
        if ((r.run - 1) / runs_per_tier == gidx) arr.push_back(r.to_json());
      recs.push_back(eng::Json{{"group", gidx}, {"results", arr}});
    }
    quit(sim::hand_back_records(_child.out_path, recs, TAG));
    return;
  }

  // The account is restored before the report is written, so a report that cannot be written does
  // not leave the batch's meta record in place.
  _restore_saves();
  const std::string path = report_path();
  if (!sim::write_report(path, _report_lines(sim::local_datetime()))) {
    eng::log_error("%s Cannot write to %s", TAG, path.c_str());
    quit(0);
    return;
  }
  for (const std::string& l : _summary_lines(path)) eng::print_line("%s", l.c_str());
  quit(0);
}
