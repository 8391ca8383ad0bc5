/*
 * Plays batches of chaos runs with a bot and reports the results. ChaosSimScene is a state machine
 * driven by _process: it adds a director, waits, prepares it, fields the default squad, answers
 * choices through choose_card and records a RunResult. Subclasses supply the run count, the
 * preparation and the printing through hooks, and use totals for their summaries. The meta record
 * is copied in _ready and restored after the last run, before the scene quits. The tree's time
 * scale is shared state, so it is put back to 1 whenever a run ends.
 */
#include "devscenes/chaos_sim_scenes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arena/arena.h"
#include "data/chip_library.h"
#include "data/save_guards.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "chaos/chaos_director_test_access.h"

namespace chaos_sim {

// Both lists are searched from left to right, so an earlier prefix beats a later one wherever the
// cards lie.
const std::vector<std::string> GROWTH_PREFIXES = {"Reinforce:", "Recruit:"};
const std::vector<std::string> POWER_PREFIXES = {"Upgrade:", "Battle Fury", "Vitality Surge", "Field Medic",
                                                 "Adrenaline"};

const std::vector<LoadoutSpec> DEFAULT_LOADOUT = {
    {"prehistoric_barbarian", {Behavior::ON_HIT_BURST, Behavior::IRON_SKIN}},
    {"medieval_knight", {Behavior::EMERGENCY_SHIELD, Behavior::HOLD_GROUND}},
    {"undead_wizard", {Behavior::SKIRMISHER, Behavior::ON_HIT_CHAIN}},
    {"modern_marksman", {Behavior::KEEP_DISTANCE, Behavior::EXECUTE}},
    {"prehistoric_shaman", {Behavior::KEEP_DISTANCE, Behavior::PERIODIC_AURA_PULSE}},
};

// A behaviour without a library chip is left out, so a unit may start with fewer chips than its
// entry names.
Loadout build_default_loadout() {
  Loadout out;
  for (const LoadoutSpec& e : DEFAULT_LOADOUT) {
    std::vector<ChipRef> chips;
    for (Behavior b : e.chips)
      if (ChipRef c = ChipLibrary::find_by_behavior(b)) chips.push_back(c);
    out.emplace_back(e.def, chips);
  }
  return out;
}

namespace {

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Returns the leftmost card for the first prefix that matches at all, or -1, which choose_card
// takes as a sign to try the other list.
int first_matching(const std::vector<std::string>& titles, const std::vector<std::string>& prefixes) {
  for (const std::string& p : prefixes)
    for (size_t i = 0; i < titles.size(); ++i)
      if (starts_with(titles[i], p)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Keeps the two kinds of pick level. At 1 growth and 1 power the tie goes to growth; at 2 and 1
// power is preferred. If the preferred kind is not on offer the other is taken, and the returned
// flag follows the card taken, not the wish.
CardChoice choose_card(const std::vector<std::string>& titles, int growth_picks, int power_picks) {
  if (titles.empty()) return {};
  const bool prefer_growth = growth_picks <= power_picks;
  const auto& preferred = prefer_growth ? GROWTH_PREFIXES : POWER_PREFIXES;
  const auto& other = prefer_growth ? POWER_PREFIXES : GROWTH_PREFIXES;
  if (int i = first_matching(titles, preferred); i >= 0) return {i, prefer_growth};
  if (int i = first_matching(titles, other); i >= 0) return {i, !prefer_growth};
  // With no match in either list the first card is taken and counts as power.
  return {0, first_matching({titles[0]}, GROWTH_PREFIXES) == 0};
}

std::string fmt_time(double seconds) { return ChaosAccess::fmt_time(seconds); }

Totals totals(const std::vector<RunResult>& runs) {
  Totals t;
  // An empty batch gives all zeros; going on would divide by zero and leave the start values below
  // as minimums.
  if (runs.empty()) return t;
  // The minimums start at the largest values so that the first run replaces them; the maximums can
  // start at 0 because times and squad sizes are not negative.
  t.min_elapsed = std::numeric_limits<double>::infinity();
  t.min_squad = std::numeric_limits<int>::max();
  double sum_e = 0.0, sum_s = 0.0;
  for (const RunResult& r : runs) {
    sum_e += r.elapsed;
    sum_s += r.max_squad;
    t.min_elapsed = std::min(t.min_elapsed, r.elapsed);
    t.max_elapsed = std::max(t.max_elapsed, r.elapsed);
    t.min_squad = std::min(t.min_squad, r.max_squad);
    t.max_squad = std::max(t.max_squad, r.max_squad);
  }
  // Peak squads of 7 and 10 give an average of 8.5, a minimum of 7 and a maximum of 10.
  t.avg_elapsed = sum_e / static_cast<double>(runs.size());
  t.avg_squad = sum_s / static_cast<double>(runs.size());
  return t;
}

// ---- ChaosSimScene ----

ChaosSimScene::ChaosSimScene(const std::string& scene, const char* scene_tag, std::string what_it_does)
    : eng::Node2D(scene), tag(scene_tag), _scene(scene), _what(std::move(what_it_does)),
      _guard(scene_tag, scene + "_meta_backup.json") {}

void ChaosSimScene::say(const std::string& text) const { eng::print_line("%s %s", tag, text.c_str()); }

void ChaosSimScene::_ready() {
  // Help is answered before the backup, so asking for it leaves the save alone.
  if (verify::help_requested(_scene, _what)) {
    _stage = Stage::DONE;
    verify::quit(this, 0);
    return;
  }
  // Every wiped run pays into the meta record; the player's file comes back afterwards.
  if (!_guard.backup()) {
    // DONE stops _process from starting a run while the quit is pending.
    _stage = Stage::DONE;
    verify::quit(this, SaveGuards::NOT_KEPT_EXIT_CODE);
  }
}

int ChaosSimScene::_squad_size(const ChaosDirector& d) const {
  return static_cast<int>(d.arena()->player_units.size());
}

void ChaosSimScene::_take_choice(ChaosDirector& d) {
  std::vector<std::string> titles;
  // Titles keep the card order, because the chosen index is handed back to the director.
  for (const ChaosOffer& card : ChaosAccess::screens(d).choice_box.cards) titles.push_back(card.title);
  const CardChoice c = choose_card(titles, _current.growth_picks, _current.power_picks);
  if (c.index < 0) return;
  const std::string title = titles[static_cast<size_t>(c.index)];
  // The director applies the offer and closes the pause, as a click on the card would.
  if (!d.pick_choice(c.index)) return;
  _current.pick_log.push_back(title);
  if (c.growth)
    ++_current.growth_picks;
  else
    ++_current.power_picks;
}

// Does one step of the current run per frame. The stages go BEGIN_RUN, WAIT_START, FIELD, PLAY and
// back to BEGIN_RUN; every hook is called from here, so hooks see the runs strictly one after
// another.
void ChaosSimScene::_process(double) {
  eng::SceneTree* tree = get_tree();
  if (!tree) return;
  switch (_stage) {
    case Stage::BEGIN_RUN: {
      if (_run >= run_count()) {
        on_batch_finished();
        _stage = Stage::DONE;
        // The restore comes before the quit, and a failure is only logged: the exit code stays 0.
        if (!_guard.restore()) eng::log_warning("%s the meta record could not be put back", tag);
        verify::quit(this, 0);
        return;
      }
      on_run_starting(_run);
      // Clears the picks and the peak of the previous run, since choose_card balances on these
      // counters.
      _current = RunResult{};
      // Default auto-start: the director draws its theme, reads the record and shows its set-up.
      _director = add_child(ChaosDirector::instantiate());
      _wait = 2;
      _stage = Stage::WAIT_START;
      return;
    }
    case Stage::WAIT_START: {
      // With _wait at 2 the first frame here only counts down and the second goes on.
      if (--_wait > 0) return;
      ChaosDirector* d = _director.get();
      if (!d) {
        _stage = Stage::END_RUN;
        return;
      }
      // Has to come before the start signal, so that a profile's talents and recruits are in place
      // when the squad is fielded.
      prepare_director(_run, *d);
      _stage = Stage::FIELD;
      if (ChaosAccess::setup_ui(*d)) ChaosAccess::setup_ui(*d)->start_requested.emit(build_default_loadout());
      return;
    }
    // Runs once, on the frame after the start signal: it takes the first squad size, then falls
    // through so that this frame is also played.
    case Stage::FIELD:
      if (ChaosDirector* d = _director.get()) _current.max_squad = _squad_size(*d);
      _stage = Stage::PLAY;
      [[fallthrough]];
    case Stage::PLAY: {
      ChaosDirector* d = _director.get();
      if (!d) {
        _stage = Stage::END_RUN;
        return;
      }
      _current.max_squad = std::max(_current.max_squad, _squad_size(*d));
      // The wipe is tested before the cap, so a run that ends on the very frame it passes 900 s
      // does not print the cap line.
      if (ChaosAccess::screens(*d).end_panel.visible) {
        _stage = Stage::END_RUN;
      } else if (ChaosAccess::run(*d).elapsed >= SAFETY_CAP_SECONDS) {
        eng::print_line("%s", cap_line().c_str());
        _stage = Stage::END_RUN;
      } else if (ChaosAccess::screens(*d).choice_panel.visible) {
        // Choices are taken at normal speed; the first frame without a panel goes back to 8x.
        tree->time_scale = 1.0;
        _take_choice(*d);
        return;
      } else {
        tree->time_scale = TIME_SCALE;
        return;
      }
      // The run is over: read the clock, then free the scene in mid-fight if need be. A capped
      // run never reaches the run end, so it writes nothing.
      _current.elapsed = ChaosAccess::run(*d).elapsed;
      tree->time_scale = 1.0;
      d->queue_free();
      // The node is only queued for deletion, so the handle is dropped here to keep the finished
      // director out of the next run.
      _director.reset();
      // Called after the elapsed time is stored and before _run moves on, so the hook gets the
      // index of the run that just ended.
      on_run_finished(_run, _current);
      ++_run;
      _stage = Stage::BEGIN_RUN;
      return;
    }
    // Entered only when the director vanished; a wipe or a capped run is cleaned up in PLAY within
    // the same frame. The clock could not be read, so the run is reported with 0 elapsed but still
    // counts, which keeps the batch moving.
    case Stage::END_RUN:
      tree->time_scale = 1.0;
      on_run_finished(_run, _current);
      ++_run;
      _stage = Stage::BEGIN_RUN;
      return;
    case Stage::DONE:
      return;
  }
}

// ---- ChaosModeAutoPlaytestSim ----

ChaosModeAutoPlaytestSim::ChaosModeAutoPlaytestSim()
    : ChaosSimScene("ChaosModeAutoPlaytestSim", "[AutoPlaytest]",
                    "Plays five chaos runs with a fixed squad at 8x speed, a bot taking every choice "
                    "(growth and power in turn), and reports survival time, peak squad and the picks.") {}

void ChaosModeAutoPlaytestSim::on_run_starting(int index) {
  eng::print_line("%s === run %d/%d ===", tag, index + 1, RUNS);
}

void ChaosModeAutoPlaytestSim::on_run_finished(int, const RunResult& r) { _results.push_back(r); }

std::string ChaosModeAutoPlaytestSim::cap_line() const {
  // The cap is printed without decimals, as "900s".
  return eng::strprintf("%s hit %.0fs safety cap without wiping -- run too strong to finish", tag,
                        SAFETY_CAP_SECONDS);
}

void ChaosModeAutoPlaytestSim::on_batch_finished() {
  eng::print_line("%s === SUMMARY ===", tag);
  for (size_t i = 0; i < _results.size(); ++i) {
    const RunResult& r = _results[i];
    std::string picks = "[";
    // Builds a quoted list such as ["Recruit: Knight", "Battle Fury"]; the separator is left out
    // before the first entry, and a run without picks prints [].
    for (size_t k = 0; k < r.pick_log.size(); ++k) picks += (k ? ", \"" : "\"") + r.pick_log[k] + "\"";
    picks += "]";
    eng::print_line("%s run %d: survived=%s max_squad=%d growth_picks=%d power_picks=%d picks=%s", tag,
                    static_cast<int>(i) + 1, fmt_time(r.elapsed).c_str(), r.max_squad, r.growth_picks,
                    r.power_picks, picks.c_str());
  }
  const Totals t = totals(_results);
  eng::print_line("%s survived: avg=%s min=%s max=%s", tag, fmt_time(t.avg_elapsed).c_str(),
                  fmt_time(t.min_elapsed).c_str(), fmt_time(t.max_elapsed).c_str());
  eng::print_line("%s max_squad: avg=%.1f min=%d max=%d", tag, t.avg_squad, t.min_squad, t.max_squad);
  eng::print_line("%s === DONE ===", tag);
}

// ---- ChaosPacingProfileSim ----

const std::vector<ChaosPacingProfileSim::Profile>& ChaosPacingProfileSim::PROFILES() {
  // Built on the first call, so it is ready whenever run_count or a hook asks for it, with no
  // dependence on the order of global initialisation.
  static const std::vector<Profile> profiles = {
      {"fresh (no talents, base Recruit pool)", {}, {}},
      {"veteran (maxed Vigor+Edge, Harvester unlocked)", {{"vigor", 3}, {"edge", 3}}, {"gauntlet_harvester"}},
  };
  return profiles;
}

ChaosPacingProfileSim::ChaosPacingProfileSim()
    : ChaosSimScene("ChaosPacingProfileSim", "[PacingProfile]",
                    "Plays five chaos runs for a fresh and for a veteran player profile and reports "
                    "survival time and peak squad per profile.") {}

int ChaosPacingProfileSim::run_count() const {
  // Two profiles of five runs give 10, and adding a profile to the list lengthens the batch by
  // itself.
  return static_cast<int>(PROFILES().size()) * RUNS_PER_PROFILE;
}

void ChaosPacingProfileSim::on_run_starting(int index) {
  // Runs of one profile are consecutive: indexes 0 to 4 belong to the first and 5 to 9 to the
  // second, so 0 and 5 start with an empty result list.
  if (index % RUNS_PER_PROFILE == 0) {
    _profile_runs.clear();
    eng::print_line("%s === profile: %s ===", tag, PROFILES()[static_cast<size_t>(index / RUNS_PER_PROFILE)].name.c_str());
  }
}

void ChaosPacingProfileSim::prepare_director(int index, ChaosDirector& d) {
  // Integer division picks the profile: run index 7 gives 1, the veteran.
  const Profile& p = PROFILES()[static_cast<size_t>(index / RUNS_PER_PROFILE)];
  // Whatever the save holds: the profile alone decides the talents.
  ChaosAccess::owned_talents(d) = p.talents;
  // An id is added only if the pool lacks it, so no extra recruit is listed twice. Entries already
  // in the pool stay.
  for (const std::string& id : p.extra_recruits)
    if (std::find(ChaosAccess::recruitable_pool(d).begin(), ChaosAccess::recruitable_pool(d).end(), id) == ChaosAccess::recruitable_pool(d).end())
      ChaosAccess::recruitable_pool(d).push_back(id);
}

std::string ChaosPacingProfileSim::cap_line() const {
  return eng::strprintf("%s   hit %.0fs safety cap without wiping -- run too strong to finish", tag,
                        SAFETY_CAP_SECONDS);
}

void ChaosPacingProfileSim::on_run_finished(int index, const RunResult& r) {
  _profile_runs.push_back(r);
  // The number shown restarts for each profile: index 7 prints as run 3/5.
  eng::print_line("%s   run %d/%d: survived=%s max_squad=%d picks=%d", tag, index % RUNS_PER_PROFILE + 1,
                  RUNS_PER_PROFILE, fmt_time(r.elapsed).c_str(), r.max_squad, static_cast<int>(r.pick_log.size()));
  // Only the last run of a profile goes on to the summary: index 4 passes, index 3 returns here.
  if ((index + 1) % RUNS_PER_PROFILE != 0) return;
  const Totals t = totals(_profile_runs);
  eng::print_line("%s %s -- survived: avg=%s min=%s max=%s | max_squad: avg=%.1f min=%d max=%d", tag,
                  PROFILES()[static_cast<size_t>(index / RUNS_PER_PROFILE)].name.c_str(),
                  fmt_time(t.avg_elapsed).c_str(), fmt_time(t.min_elapsed).c_str(), fmt_time(t.max_elapsed).c_str(),
                  t.avg_squad, t.min_squad, t.max_squad);
}

// Each profile has already printed its summary after its last run, so only the closing line is
// left.
void ChaosPacingProfileSim::on_batch_finished() { eng::print_line("%s === DONE ===", tag); }

}  // namespace chaos_sim
