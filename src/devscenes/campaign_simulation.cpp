// The campaign batch: start-up, runs, chapter gates, retries and the shop bot. The results and
// the report are in campaign_sim_report.cpp.
#include "devscenes/campaign_simulation.h"

#include <algorithm>
#include <limits>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/campaign_chapters.h"
#include "data/campaign_unlock_library.h"
#include "data/campaign_waves.h"
#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "data/save_data.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/rng.h"
#include "run/game_manager.h"

using Phase = GameManager::Phase;

namespace {
const char* const KNOWN_STRATEGIES[] = {"smart", "buy_first", "save_gold", "aggressive_heal"};

// Shuffles in place from the back: each step swaps the last open place with a random one at or
// before it, then closes it. Three elements take two swaps, with j drawn from 0 to 2 and then from
// 0 to 1. Lists of none or one are left alone.
template <class T>
void shuffle_with(std::vector<T>& v, eng::Rng& rng) {
  for (size_t i = v.size(); i > 1; --i) {
    const size_t j = static_cast<size_t>(rng.randi()) % i;
    std::swap(v[i - 1], v[j]);
  }
}
}  // namespace

CampaignSimulation::CampaignSimulation() : sim::RunSimScene("CampaignSimulation") {}
CampaignSimulation::~CampaignSimulation() = default;

std::string CampaignSimulation::report_path() const { return eng::fs::user_path(REPORT_NAME); }

// The defaults quoted here are plain text and do not follow the members' initial values; a changed
// default has to be changed here too.
std::string CampaignSimulation::help_text() {
  return "Campaign Simulation\n"
         "\n"
         "Options (pass after --):\n"
         "  --runs=N                Number of full campaign attempts (default 20)\n"
         "  --speed=N               Global time scale during battles (default 16)\n"
         "  --evo-branch=X          Evolution branch: tank or striker (default tank)\n"
         "  --strategies=A,B        Comma list of shop strategies from smart, buy_first,\n"
         "                          save_gold, aggressive_heal, taking turns run by run\n"
         "                          (default smart)\n"
         "  --random-squad          A random five-hero squad per run instead of the fixed\n"
         "                          starter roster\n"
         "  --max-retries=N         Retry the last wave up to N times in total across the\n"
         "                          whole run, through the engine's real resume path with its\n"
         "                          retry-bonus gold, before the run is abandoned and the next\n"
         "                          run starts with a fresh squad (default 0: one attempt, no\n"
         "                          retries)\n"
         "  --dev-force-resilience  Force the campaign resilience health and damage buff on\n"
         "                          (normally off); combine with --max-retries\n"
         "  --dev-no-resilience     Force the resilience buff off (already the default)\n"
         "  --jobs=N                Play the runs in N parallel processes (default 1); the\n"
         "                          report reads as a serial batch's\n"
         "  --wave-limit=S          Give a run up as lost when one wave lasts more than S\n"
         "                          game seconds (default 1200)\n"
         "  --help                  Show this text";
}

// Returns true only for --help, which ends the reading at once. Arguments that match nothing here
// are passed over, because DevFlags and the child role are read from the same list. Values go into
// the members, which hold the defaults until then; _ready asks afterwards whether an option was
// refused.
bool CampaignSimulation::_read_user_args(const std::vector<std::string>& args) {
  sim::begin_options(args);
  for (const std::string& a : args) {
    if (a == "--help") return true;
    if (auto v = sim::option_value(a, "--runs=")) {
      total_runs = sim::int_at_least(a, *v, 1, 1000000, total_runs);
    } else if (auto s = sim::option_value(a, "--speed=")) {
      sim_speed = sim::real_at_least(a, *s, 1.0, 1000.0, sim_speed);
    } else if (auto b = sim::option_value(a, "--evo-branch=")) {
      if (*b == "tank" || *b == "striker")
        evo_branch = *b;
      else
        sim::note_option(a, evo_branch, "tank or striker; the branch stays");
    } else if (a == "--random-squad") {
      use_starter_squad = false;
    } else if (auto l = sim::option_value(a, "--strategies=")) {
      // A list without a single name must not replace the current one: _start_next_run takes the
      // run index modulo its size.
      std::vector<std::string> names = sim::split_list(*l);
      if (!names.empty())
        strategies_to_use = names;
      else
        sim::note_option(a, sim::join(strategies_to_use, ","), "no name given; the list stays");
    } else if (auto r = sim::option_value(a, "--max-retries=")) {
      max_retries = sim::int_at_least(a, *r, 0, 1000000, max_retries);
    }
  }
  jobs = sim::read_jobs(args);
  wave_limit = sim::read_wave_limit(args);
  return false;
}

// The order matters: options are settled first, so help and refused options leave before anything
// is touched. Then the player's meta is backed up, and only after that are saves held, the manager
// bound and runs started. Every exit of the parent after the backup has to restore it.
void CampaignSimulation::_ready() {
  _user_args = eng::os::user_args();
  DevFlags::parse(_user_args);
  if (_read_user_args(_user_args)) {
    eng::print_line("%s", help_text().c_str());
    quit(0);
    return;
  }
  if (sim::options_refused()) {
    quit(sim::REFUSED_OPTIONS_EXIT_CODE);
    return;
  }
  _child = sim::read_child_role(_user_args);
  // A child plays the half-open range from first to end, in indices of the whole batch: first 5
  // and end 10 play indices 5 to 9, shown as runs 6 to 10. The end is capped at total_runs.
  _run_index = _child.active ? _child.first : 0;
  _run_limit = _child.active ? std::min(_child.end, total_runs) : total_runs;

  // Without a kept backup the batch stops here, before any run could replace the player's record.
  // Children skip this because the parent holds the backup for all of them.
  if (!_is_child() && !_backup_meta()) {
    quit(SaveGuards::NOT_KEPT_EXIT_CODE);
    return;
  }
  hold_saves();
  bind_manager();
  if (_is_child()) gm()->set_run_seed(_child.seed);
  // Read while the saved record is still the player's; _install_sim_meta later puts the scene's
  // own record in its place and copies this flag into it.
  _player_tutorial_complete = SaveSystem::ensure_meta()->tutorial_complete;

  _build_squad_pool();

  GameManager* g = gm();
  // These signals drive the batch once the first run is started, so they are connected before any
  // start_run.
  g->shop_opened.connect(this, &CampaignSimulation::_on_shop_opened, "_on_shop_opened");
  g->battle_ended.connect(this, &CampaignSimulation::_on_battle_ended, "_on_battle_ended");
  g->evolution_pick_required.connect(this, &CampaignSimulation::_on_evo_pick, "_on_evo_pick");
  g->wave_started.connect(this, &CampaignSimulation::_on_wave_started, "_on_wave_started");
  let_final_boss_enter();

  if (!_is_child()) {
    const std::string retries =
        max_retries == 0 ? "off (single attempt)" : eng::strprintf("up to %d", max_retries);
    eng::print_line(
        "%s Starting %d runs (%s squad, strategies: %s, retries: %s, resilience: %s). Results -> %s",
        TAG, total_runs, use_starter_squad ? "STARTER" : "RANDOM",
        sim::join(strategies_to_use, ", ").c_str(), retries.c_str(),
        DevFlags::resilience_enabled() ? "ON" : "off", report_path().c_str());
    eng::print_line(
        "%s Using dedicated save slot %d (campaign) so this never touches your real Campaign "
        "saves in slots 0-3.",
        TAG, SIM_SLOT_INDEX);
  }

  if (!use_starter_squad && _squad_pool.empty()) {
    // Nothing can be fielded: end cleanly instead of waiting forever for a run.
    eng::print_line("%s No squad can be fielded -- no run played.", TAG);
    if (!_is_child()) _restore_meta();
    quit(1);
    return;
  }
  _stall.set_limit(wave_limit);
  // A child must not split its share again, and a single run has nothing to split, so both play in
  // this process.
  if (jobs > 1 && !_is_child() && total_runs > 1) {
    _play_with_jobs();
    return;
  }
  _start_next_run();
}

// ---- Squad pool and runs ----

void CampaignSimulation::_build_squad_pool() {
  // One squad per run of the whole batch, in a child as well, so that _run_index means the same
  // entry everywhere.
  _squad_pool.clear();
  if (use_starter_squad) {
    for (int i = 0; i < total_runs; ++i) _squad_pool.push_back(CampaignUnlockLibrary::STARTER_UNIT_IDS);
    return;
  }
  const std::vector<std::string> ids = UnitCatalog::player_eligible_ids();
  if (ids.empty()) {
    eng::log_error("[CampaignSim] No player-eligible units found.");
    return;
  }
  eng::Rng rng;
  for (int i = 0; i < total_runs; ++i) {
    std::vector<std::string> squad;
    // Each place is drawn on its own, so a squad can hold the same hero more than once.
    for (int k = 0; k < 5; ++k) squad.push_back(ids[rng.randi() % ids.size()]);
    _squad_pool.push_back(squad);
  }
}

void CampaignSimulation::_install_sim_meta() {
  // The engine reads the saved record for its shop rolls (a campaign applies no meta of its
  // own), so the scene's record takes the saved record's place for the run. The tutorial flag
  // stays the player's, so the engine starts the run where it would for them.
  MetaProgress blank;
  blank.tutorial_complete = _player_tutorial_complete;
  // Kept as a member because the chapter gates grant unlocks into it and the recruit pass asks it
  // what is available.
  _sim_meta = sim::replace_saved_meta(blank);
}

// Plays the run at _run_index, or ends the batch when the limit is reached. _ready calls it for
// the first run and _finish_run's timer for each later one.
void CampaignSimulation::_start_next_run() {
  if (_finished) return;
  if (_run_index >= _run_limit) {
    _finish_all();
    return;
  }
  // The floor of 1 only keeps the modulo valid. The pool itself must not be empty here, which
  // _ready makes sure of before the first call.
  const size_t pool_size = std::max<size_t>(1, _squad_pool.size());
  _current_squad = _squad_pool[static_cast<size_t>(_run_index) % pool_size];
  // Strategies take turns by batch index: with two names, indices 0, 2, 4 get the first and 1, 3,
  // 5 the second. A child uses the same index and so gives a run the strategy a serial batch
  // would.
  _chip_strategy = strategies_to_use[static_cast<size_t>(_run_index) % strategies_to_use.size()];
  _run_retries_used = 0;

  std::vector<ChipRef> chip_pool;
  for (const ChipRef& c : ChipLibrary::all()) {
    if (!c) continue;
    // The starter roster begins with starter chips only. Should the filter leave nothing, the
    // heroes below start without a chip.
    if (use_starter_squad && !CampaignUnlockLibrary::is_starter_chip_behavior(c->behavior)) continue;
    chip_pool.push_back(c);
  }
  eng::Rng rng;
  Loadout loadout;
  for (size_t slot = 0; slot < 5 && slot < _current_squad.size(); ++slot) {
    LoadoutEntry e(_current_squad[slot]);
    // Each hero gets a duplicate, so that two heroes drawing the same chip do not share one object
    // with the library.
    if (!chip_pool.empty()) e.chips.push_back(chip_pool[rng.randi() % chip_pool.size()]->duplicate());
    loadout.push_back(e);
  }

  std::vector<std::string> names;
  for (const std::string& id : _current_squad) names.push_back(sim::unit_display_name(id));
  eng::print_line("%s Run %d/%d  Squad: %s  Strategy: %s", TAG, _run_index + 1, total_runs,
                  sim::join(names, ", ").c_str(), _chip_strategy.c_str());

  set_time_scale(sim_speed);
  arena()->clear_all();
  RunConfigRef cfg = RunConfig::campaign();
  // Only the starter roster plays with a record of its own. With random squads _sim_meta is null,
  // which makes _on_shop_opened skip the chapter gates.
  if (use_starter_squad)
    _install_sim_meta();
  else
    _sim_meta.reset();
  // Set before start_run because the handlers ignore every signal while _run_active is false.
  // _gave_up is cleared here too, or a run given up earlier would bar this one from its retries.
  _run_active = true;
  _gave_up = false;
  _stall.arm();
  gm()->start_run(cfg, loadout, SIM_SLOT_INDEX);
}

// The limit is per wave, not per run: each start winds the clock back. Time spent in the shop
// counts toward the wave before it.
void CampaignSimulation::_on_wave_started(int /*wave*/, int /*total*/) {
  if (_run_active) _stall.arm();
}

void CampaignSimulation::_process(double delta) {
  if (!_run_active || !_stall.advance(delta)) return;
  // A wave that never ends (nothing left to fight it, a shop that never closed) would hold
  // the batch for good: the run is given up as a loss and the batch goes on.
  GameManager* g = gm();
  eng::print_line("%s Run %d: W%d has not ended after %.0f s of game time -- giving the run up "
                  "as a loss",
                  TAG, _run_index + 1, g->current_wave(), _stall.elapsed());
  // Set before abandon_run, so that a battle_ended raised from inside it is taken as the end of
  // the run and not retried.
  _gave_up = true;
  g->abandon_run();
  // If abandon_run already led to _finish_run through the signal, _run_active is false by now and
  // the run is not recorded twice.
  if (_run_active) _finish_run(false);  // the engine refused to end it
}

void CampaignSimulation::_on_evo_pick(const std::vector<std::string>& /*branches*/) {
  gm()->pick_evolution(evo_branch);
}

void CampaignSimulation::_on_shop_opened(int wave_finished, const std::vector<ChipRef>& offer) {
  if (_finished || !_run_active) return;
  // The offer is the engine's own list, which a reroll replaces: work on a copy.
  const std::vector<ChipRef> offered = offer;
  // The gate comes before the shopping, so a hero unlocked at this chapter's end can be recruited
  // in the same shop.
  if (_sim_meta) _process_chapter_gate(wave_finished);
  _auto_shop(wave_finished, offered);
  // Put off until the shop_opened signal has returned, so the manager is not sent into the next
  // wave from inside its own emit.
  deferred([this] { _resume_from_shop(); });
}

void CampaignSimulation::_resume_from_shop() {
  GameManager* g = gm();
  // The call arrives late, so the phase is checked again; if the shop has closed meanwhile there
  // is nothing to resume.
  if (g && g->phase() == Phase::SHOP) g->resume_after_shop();
}

// Acts only after a chapter's last wave: in a chapter whose range ends at 10, wave 9 returns here
// and wave 10 goes on. It needs _sim_meta, which the caller checks.
void CampaignSimulation::_process_chapter_gate(int wave_finished) {
  const CampaignChapter& ch = ChapterLibrary::for_wave(wave_finished);
  if (ch.empty() || wave_finished != ch.wave_range.last) return;
  const std::vector<CampaignUnlockOffer> offers =
      CampaignUnlockLibrary::available_offers(ch.id, _sim_meta.get());
  if (offers.empty()) return;

  std::vector<std::string> granted;
  // Both kinds of chapter give everything on offer. In the others a choice is made, which the
  // branch below replaces with random picks.
  if (CampaignUnlockLibrary::is_auto_grant(ch.id) ||
      CampaignUnlockLibrary::is_grant_all_remaining(ch.id)) {
    for (const CampaignUnlockOffer& o : offers)
      if (_sim_meta->grant_unlock(o.unlock_id)) granted.push_back(o.unlock_id);
  } else {
    // Units and chips have separate pick counts, so they are sorted into two lists before drawing.
    std::vector<std::string> units, chips;
    for (const CampaignUnlockOffer& o : offers) {
      if (o.unlock_id.empty()) continue;
      (o.type == CampaignUnlockLibrary::OFFER_UNIT ? units : chips).push_back(o.unlock_id);
    }
    // Shuffling and then taking from the front gives random picks without repeats. With three
    // units and two picks the first two are granted; with fewer offers than picks, all of them
    // are.
    eng::Rng rng;
    shuffle_with(units, rng);
    shuffle_with(chips, rng);
    const int up = CampaignUnlockLibrary::unit_picks(ch.id);
    const int cp = CampaignUnlockLibrary::chip_picks(ch.id);
    for (int i = 0; i < up && i < static_cast<int>(units.size()); ++i)
      if (_sim_meta->grant_unlock(units[static_cast<size_t>(i)])) granted.push_back(units[static_cast<size_t>(i)]);
    for (int i = 0; i < cp && i < static_cast<int>(chips.size()); ++i)
      if (_sim_meta->grant_unlock(chips[static_cast<size_t>(i)])) granted.push_back(chips[static_cast<size_t>(i)]);
  }
  if (!granted.empty())
    eng::print_line("%s Chapter gate '%s' -- unlocked: %s", TAG, ch.id.c_str(),
                    sim::bracket_list(granted).c_str());
}

// Decides between another attempt and the end of the run. The checks at the top drop signals that
// arrive after the run was recorded.
void CampaignSimulation::_on_battle_ended(bool victory) {
  if (_finished || !_run_active) return;
  set_time_scale(1.0);
  _stall.disarm();
  GameManager* g = gm();
  // A loss on the last wave is not retried. A missing config counts as not being on the last wave.
  const bool final_wave = g->config() && g->current_wave() >= g->config()->total_waves;
  // The count covers the whole run, not one wave: with a maximum of 3, two losses on W5 and one on
  // W8 use it up and the next loss ends the run.
  if (!victory && !_gave_up && max_retries > 0 && !final_wave && _run_retries_used < max_retries) {
    ++_run_retries_used;
    eng::print_line(
        "%s Run %d: attempt lost on W%d -- retrying (%d/%d total retries this run, %d consecutive "
        "on this wave)...",
        TAG, _run_index + 1, g->current_wave(), _run_retries_used, max_retries, g->retry_count() + 1);
    // The run stays active during the delay, but the stall clock is disarmed until _do_retry arms
    // it again.
    after(0.1, [this] { _do_retry(); });
    return;
  }
  _finish_run(victory);
}

// Builds a save record in memory from the manager's snapshot and resumes from it, without writing
// a file here. Settings come from the config, progress from the snapshot. A field added to the
// snapshot has to be copied here as well, or the retry starts with that field's default.
void CampaignSimulation::_do_retry() {
  if (_finished) return;
  GameManager* g = gm();
  const RunConfig& cfg = *g->config();
  const RunSnapshot snap = g->snapshot_for_save();

  SaveData rec;
  rec.version = SaveData::CURRENT_VERSION;
  rec.preset = cfg.preset;
  rec.total_waves = cfg.total_waves;
  rec.show_story = cfg.show_story;
  rec.apply_meta = cfg.apply_meta;
  rec.arena_theme_id = cfg.arena_theme_id;
  rec.arena_mode = cfg.arena_mode;
  rec.pulse_size = cfg.pulse_size;
  rec.pulse_gap = cfg.pulse_gap;
  rec.selected_ascension_tier = cfg.selected_ascension_tier;
  rec.run_seed = g->run_seed();
  // The record holds the last finished wave, so a loss on W7 is stored as 6 and W7 is played
  // again.
  rec.current_wave = snap.current_wave - 1;
  rec.gold = snap.gold;
  rec.active_theme_id = snap.active_theme_id;
  rec.theme_rng_state = snap.theme_rng_state;
  for (const LoadoutEntry& e : snap.loadout) {
    LoadoutEntry copy = e.duplicate();
    // Empty chip places are dropped from the heroes, whereas the shop offer below keeps its nulls
    // so that each chip stays at its position.
    copy.chips.erase(std::remove(copy.chips.begin(), copy.chips.end(), nullptr), copy.chips.end());
    rec.loadout.push_back(copy);
  }
  for (const ChipRef& c : snap.shop_offer) rec.shop_offer.push_back(c ? c->duplicate() : nullptr);
  rec.evo_branch = snap.evo_branch;
  rec.current_evo_tier = snap.current_evo_tier;
  rec.essence_banked_this_run = snap.essence_banked_this_run;
  rec.essence_lifetime_credited_this_run = snap.essence_lifetime_credited_this_run;
  rec.run_stats_slots = snap.run_stats_slots;
  rec.run_stats_waves_aggregated = snap.run_stats_waves_aggregated;
  rec.retry_count = snap.retry_count;
  rec.last_failed_wave = snap.last_failed_wave;
  rec.run_seconds = snap.run_seconds;
  rec.run_seconds_total = snap.run_seconds_total;

  // Has to follow the copying above, since the cost is worked out from the record itself. Gold
  // stops at zero: 12 gold with a cost of 20 leaves 0. A negative cost adds gold: with -15, 12
  // becomes 27.
  rec.gold = std::max<int64_t>(0, rec.gold - GameManager::retry_cost_for_save(&rec));

  set_time_scale(sim_speed);
  _stall.arm();
  g->resume_run(rec, rec.loadout, SIM_SLOT_INDEX);
}

// ---- Meta backup ----

bool CampaignSimulation::_backup_meta() {
  // A null guard means the player's record could not be kept; the false returned then makes _ready
  // quit before any run.
  _meta_guard = sim::guard_meta(TAG, META_BACKUP_NAME, "batch");
  _meta_backup_exists = _meta_guard && _meta_guard->has_backup();
  return _meta_guard != nullptr;
}

void CampaignSimulation::_restore_meta() {
  // Without a guard, as in a child process, this does nothing.
  if (_meta_guard) _meta_guard->restore_meta();
  _meta_backup_exists = _meta_guard && _meta_guard->has_backup();
}

// ---- Parallel batch ----

void CampaignSimulation::_play_with_jobs() {
  // The children get the same arguments, so they read the same options, and one batch seed is
  // drawn here for all of them. No run is played in this process; the records that come back are
  // the only results.
  sim::JobsOutcome out =
      sim::run_jobs(get_class(), _user_args, jobs, total_runs, sim::draw_batch_seed(),
                    {sim::carry_slot("campaign", SIM_SLOT_INDEX, total_runs - 1)});
  if (!out.ok) {
    eng::log_error("%s Parallel batch failed: %s", TAG, out.error.c_str());
    _restore_meta();
    quit(1);
    return;
  }
  // The children send records but no histogram, so it is rebuilt from the lost runs.
  // _last_defeat_enemies ends up as that of the last lost record in the list.
  _results.clear();
  _death_wave_histogram.clear();
  for (const eng::Json& j : out.records) {
    CampaignRunResult r = CampaignRunResult::from_json(j);
    if (!r.victory) {
      ++_death_wave_histogram[r.final_wave];
      _last_defeat_enemies = r.defeat_enemies;
    }
    _results.push_back(r);
  }
  // Leaves the index where a serial batch would, then takes the same ending, with report, summary
  // and restored meta.
  _run_index = total_runs;
  _finish_all();
}

// ---- Shop bot ----

void CampaignSimulation::_auto_shop(int wave_finished, const std::vector<ChipRef>& offer) {
  // Only the smart strategy gets the wave number, because it looks ahead to the next wave; the
  // others go by gold, health and the offer.
  if (_chip_strategy == "smart")
    _strategy_smart(wave_finished, offer);
  else if (_chip_strategy == "buy_first")
    _strategy_buy_first(offer);
  else if (_chip_strategy == "save_gold")
    _strategy_save_gold(offer);
  else if (_chip_strategy == "aggressive_heal")
    _strategy_aggressive_heal(offer);
}

// Walks the units in arena order, so chips fill the first living hero completely before the next
// gets one. Null means that nobody has room.
Unit* CampaignSimulation::_first_unit_with_free_slot() const {
  for (Unit* u : sim::living(arena()->player_units))
    if (u->player_chip_count() < Unit::MAX_PLAYER_CHIPS) return u;
  return nullptr;
}

bool CampaignSimulation::_squad_has_behavior(Behavior b) const {
  for (Unit* u : sim::existing(arena()->player_units))
    for (const ChipRef& c : u->get_player_chips())
      if (c && c->behavior == b) return true;
  return false;
}

void CampaignSimulation::_heal_most_damaged() {
  // Heroes at 95% health or more are left alone; a null pick buys nothing.
  if (Unit* pick = sim::most_hurt_below(arena(), 0.95)) gm()->buy_heal(pick);
}

// Buys at most one chip, the first affordable one in offer order, then spends on a heal. With 10
// gold and costs of 12, 8 and 5 it takes the one for 8.
void CampaignSimulation::_strategy_buy_first(const std::vector<ChipRef>& offer) {
  if (offer.empty()) {
    _heal_most_damaged();
    return;
  }
  GameManager* g = gm();
  for (const ChipRef& c : offer) {
    if (!c || c->cost > g->gold()) continue;
    if (Unit* u = _first_unit_with_free_slot()) {
      // The chip is added only if the payment went through.
      if (g->spend_gold(c->cost)) u->add_player_chip(c);
    }
    break;
  }
  _heal_most_damaged();
}

// Health comes first and the gold is looked at afterwards: 20 left buys nothing more, 21 goes on
// to buy_first. That ends with a heal of its own, so up to three heals can be bought.
void CampaignSimulation::_strategy_save_gold(const std::vector<ChipRef>& offer) {
  _heal_most_damaged();
  _heal_most_damaged();
  if (gm()->gold() > 20) _strategy_buy_first(offer);
}

// Three heals, and a fourth inside buy_first, come to at most four; the chip gets what the first
// three leave.
void CampaignSimulation::_strategy_aggressive_heal(const std::vector<ChipRef>& offer) {
  _heal_most_damaged();
  _heal_most_damaged();
  _heal_most_damaged();
  _strategy_buy_first(offer);
}

// Spends in order of urgency: badly hurt heroes, a chip against the next wave, upgrades, then a
// recruit. The second heal pass uses the gold left at the end.
void CampaignSimulation::_strategy_smart(int wave_finished, const std::vector<ChipRef>& offer) {
  GameManager* g = gm();
  _smart_heal_pass();
  const ThreatProfile profile = _upcoming_threat_profile(wave_finished + 1);
  const bool situational = _smart_chip_pass(offer, profile);
  const int reroll = g->current_reroll_cost();
  // Rerolls at most once, and only if the first pass found no chip that answers the coming wave. A
  // cost of zero or less means no reroll. The first pass may have bought a plain chip, so two
  // chips in one shop are possible.
  if (!situational && reroll > 0 && reroll <= g->gold()) {
    const std::vector<ChipRef> fresh = g->reroll_shop_offer();
    if (!fresh.empty()) _smart_chip_pass(fresh, profile);
  }
  _smart_upgrade_pass();
  _smart_recruit_pass(wave_finished);
  _smart_heal_pass();
}

void CampaignSimulation::_smart_heal_pass() {
  GameManager* g = gm();
  // Ten rounds at most, so the loop ends even if a purchase changes nothing. It stops as soon as
  // the most hurt hero is too dear and does not look for a cheaper heal.
  for (int round = 0; round < 10 && g->heals_remaining() > 0; ++round) {
    Unit* pick = sim::most_hurt_below(arena(), 0.7);
    if (!pick || g->heal_cost_for(pick) > g->gold()) return;
    g->buy_heal(pick);
  }
}

// Sums up what the wave can field, from the ids its spec names, not from the units that will
// really appear. A wave without a spec gives a default profile.
ThreatProfile CampaignSimulation::_upcoming_threat_profile(int wave) {
  ThreatProfile p;
  const CampaignWaveSpec& spec = CampaignWaves::get_spec(wave);
  if (spec.empty()) return p;
  std::vector<std::string> ids = spec.pool_ids;
  ids.insert(ids.end(), spec.must_include.begin(), spec.must_include.end());
  if (spec.is_boss()) {
    p.is_boss = true;
    if (!spec.boss_id.empty()) ids.push_back(spec.boss_id);
    ids.insert(ids.end(), spec.escorts.begin(), spec.escorts.end());
  }
  // A spec that names no units at all falls back on its chapter's enemy pool.
  if (ids.empty()) ids = ChapterLibrary::for_wave(wave).enemy_pool_ids;

  std::vector<std::string> seen;
  double cost_sum = 0.0;
  int count = 0;
  for (const std::string& id : ids) {
    // An id in several lists counts once: ids a, b, a with costs 1 and 3 give id_count 2 and
    // avg_cost 2.0. Ids the catalogue does not know are left out of both figures.
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def) continue;
    if (std::find(def->tags.begin(), def->tags.end(), "summoner") != def->tags.end())
      p.has_summoner = true;
    for (const ChipRef& c : def->signature_chips)
      if (c && c->behavior == Behavior::POISON) p.has_poison = true;
    cost_sum += def->cost;
    ++count;
  }
  p.id_count = count;
  if (count > 0) p.avg_cost = cost_sum / count;
  return p;
}

double CampaignSimulation::_smart_chip_score(const Chip& chip, const ThreatProfile& profile,
                                             bool squad_has_cleanse, bool squad_has_target_summoner) {
  double score = BASELINE_SCORE;
  // The bonus falls away once the squad has this behaviour, so a second copy is not favoured. The
  // summoner chip below follows the same rule.
  if (chip.behavior == Behavior::CLEANSE_PULSE && profile.has_poison && !squad_has_cleanse)
    score += 4.0;
  if (chip.behavior == Behavior::TARGET_SUMMONER && profile.has_summoner && !squad_has_target_summoner)
    score += 4.0;
  if (chip.behavior == Behavior::SPLASH && profile.id_count >= 4 && profile.avg_cost <= 2.0)
    score += 3.0;
  if ((chip.behavior == Behavior::EXECUTE || chip.behavior == Behavior::ON_HIT_BURST) &&
      profile.is_boss)
    score += 2.0;
  score -= 0.05 * chip.cost;
  return score;
}

// Buys the best-scoring affordable chip for the first hero with room. The result tells
// _strategy_smart whether the pick scored above 1.0, in which case it does not reroll.
bool CampaignSimulation::_smart_chip_pass(const std::vector<ChipRef>& offer,
                                          const ThreatProfile& profile) {
  if (offer.empty() || !_first_unit_with_free_slot()) return false;
  GameManager* g = gm();
  const bool has_cleanse = _squad_has_behavior(Behavior::CLEANSE_PULSE);
  const bool has_ts = _squad_has_behavior(Behavior::TARGET_SUMMONER);
  ChipRef best;
  // Starting at minus infinity lets even a chip whose cost pulls its score below zero be chosen.
  // The strict comparison below gives ties to the earlier chip in the offer.
  double best_score = -std::numeric_limits<double>::infinity();
  for (const ChipRef& c : offer) {
    if (!c || c->cost > g->gold()) continue;
    const double s = _smart_chip_score(*c, profile, has_cleanse, has_ts);
    if (s > best_score) {
      best_score = s;
      best = c;
    }
  }
  if (!best) return false;
  Unit* u = _first_unit_with_free_slot();
  if (u && g->spend_gold(best->cost)) u->add_player_chip(best);
  return best_score > 1.0;
}

void CampaignSimulation::_smart_upgrade_pass() { sim::buy_cheapest_upgrades(gm(), arena(), 10); }

// Returns the first match in catalogue order, not the best one, and an empty string when no
// available hero has the tag.
std::string CampaignSimulation::_find_unlocked_candidate(const std::string& tag) const {
  for (const std::string& id : UnitCatalog::player_eligible_ids()) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def) continue;
    if (std::find(def->tags.begin(), def->tags.end(), tag) == def->tags.end()) continue;
    if (UnitCatalog::is_available_def(def, _sim_meta.get())) return id;
  }
  return "";
}

// Swaps at most one hero per shop, to fill a missing ranged or support role. Every check that
// fails leaves squad and gold as they are.
void CampaignSimulation::_smart_recruit_pass(int wave_finished) {
  GameManager* g = gm();
  if (g->gold() < RECRUIT_SURPLUS_GOLD) return;
  const int cost = GameManager::recruit_cost_for(wave_finished + 1);
  // Keeps 20 gold back after paying: a recruit costing 30 needs at least 50. A cost of zero or
  // less means that no recruit is to be had.
  if (cost <= 0 || cost > g->gold() - 20) return;

  bool has_ranged = false, has_support = false;
  const std::vector<Unit*> alive = sim::living(arena()->player_units);
  for (Unit* u : alive) {
    UnitDefRef def = UnitCatalog::get_by_id(u->def_id);
    if (!def) continue;
    auto has = [&def](const char* t) {
      return std::find(def->tags.begin(), def->tags.end(), t) != def->tags.end();
    };
    if (has("ranged")) has_ranged = true;
    // A healer fills the support role even without the tag.
    if (has("support") || def->is_healer) has_support = true;
  }
  if (has_ranged && has_support) return;
  // When both roles are missing, ranged is filled first and support waits for a later shop.
  const std::string wanted = has_ranged ? "support" : "ranged";
  const std::string candidate = _find_unlocked_candidate(wanted);
  if (candidate.empty()) return;

  Unit* target = nullptr;
  double lowest = std::numeric_limits<double>::infinity();
  for (Unit* u : alive) {
    // The living hero with the smallest share of health gives up the place: 30 of 120 is 0.25 and
    // goes before 50 of 100. The floor of 1.0 prevents a division by zero.
    const double frac = u->hp / std::max(1.0, u->max_hp);
    if (frac < lowest) {
      lowest = frac;
      target = u;
    }
  }
  // A unit without a loadout slot cannot be replaced, as the swap is made by slot number.
  if (!target || target->loadout_slot < 0) return;
  const int slot = static_cast<int>(target->loadout_slot);
  // The swap comes before the payment, so a recruit that is turned down costs nothing.
  if (g->apply_recruit(slot, candidate).empty()) return;
  g->spend_gold(cost);
  eng::print_line("%s   recruit-swap slot %d -> %s (filling %s gap)", TAG, slot, candidate.c_str(),
                  wanted.c_str());
}
