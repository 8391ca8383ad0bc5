// The campaign batch's bookkeeping: one result per finished run, the death-wave histogram, the
// report file and the console summary.
#include <algorithm>
#include <limits>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/dev_flags.h"
#include "devscenes/campaign_simulation.h"
#include "engine/core/log.h"
#include "run/game_manager.h"

// A child process hands its runs back in this form and from_json reads them by the same keys. A
// key renamed on one side only raises no error there: the field just falls back to its default.
eng::Json CampaignRunResult::to_json() const {
  return eng::Json{{"run", run},
                   {"squad", squad},
                   {"strategy", strategy},
                   {"victory", victory},
                   {"final_wave", final_wave},
                   {"death_wave", death_wave},
                   {"gold_remaining", gold_remaining},
                   {"survivors", survivors},
                   {"defeat_enemies", defeat_enemies},
                   {"retries_used", retries_used},
                   {"player_seconds", player_seconds}};
}

// Each absent key takes the default given here, so a partial record still loads. The -1 for
// death_wave is the mark _finish_run gives a won run.
CampaignRunResult CampaignRunResult::from_json(const eng::Json& j) {
  CampaignRunResult r;
  r.run = j.value("run", 0);
  r.squad = j.value("squad", std::string());
  r.strategy = j.value("strategy", std::string());
  r.victory = j.value("victory", false);
  r.final_wave = j.value("final_wave", 0);
  r.death_wave = j.value("death_wave", -1);
  r.gold_remaining = j.value("gold_remaining", 0);
  r.survivors = j.value("survivors", 0);
  r.defeat_enemies = j.value("defeat_enemies", std::string());
  r.retries_used = j.value("retries_used", 0);
  r.player_seconds = j.value("player_seconds", 0.0);
  return r;
}

namespace {
// Living enemies grouped by display name, groups in the order their first unit stands.
std::string group_enemies(const std::vector<Unit*>& enemies) {
  // A list searched by name, not a map, keeps the groups in arena order. Units A, B, A become "A
  // x2, B x1"; an empty arena gives an empty string.
  std::vector<std::pair<std::string, int>> groups;
  for (Unit* u : enemies) {
    const std::string name = sim::unit_display_name(u->def_id);
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&name](const auto& g) { return g.first == name; });
    if (it == groups.end())
      groups.push_back({name, 1});
    else
      ++it->second;
  }
  std::vector<std::string> parts;
  for (const auto& [name, n] : groups) parts.push_back(eng::strprintf("%s x%d", name.c_str(), n));
  return sim::join(parts, ", ");
}
}  // namespace

// Records the run, prints its line and schedules the next one. It is reached from
// _on_battle_ended, or from _process when giving the run up did not end it. Clearing _run_active
// first makes the handlers ignore later signals of this run and lets _process see that the run is
// already recorded.
void CampaignSimulation::_finish_run(bool victory) {
  _run_active = false;
  _stall.disarm();
  GameManager* g = gm();
  std::vector<std::string> names;
  for (const std::string& id : _current_squad) names.push_back(sim::unit_display_name(id));

  // The arena has to be read now: _start_next_run clears it before the next squad is fielded.
  const std::vector<Unit*> squad = sim::living(arena()->player_units);
  double hp = 0.0;
  for (Unit* u : squad) hp += u->hp;

  std::string enemies;
  if (!victory) {
    enemies = group_enemies(sim::living(arena()->enemy_units));
    _last_defeat_enemies = enemies;
    // Only a loss that ends the run is counted, under the wave it fell on. Attempts that are
    // retried go through _do_retry and never come here, so the counts add up to the number of lost
    // runs.
    ++_death_wave_histogram[g->current_wave()];
  } else {
    _last_defeat_enemies.clear();
  }

  CampaignRunResult r;
  // The index counts from zero over the whole batch, in a child process too, so a child that
  // begins at index 5 reports its first run as 6.
  r.run = _run_index + 1;
  r.squad = sim::join(names, ", ");
  r.strategy = _chip_strategy;
  r.victory = victory;
  r.final_wave = g->current_wave();
  // For a loss this equals final_wave, which _play_with_jobs relies on when it rebuilds the
  // histogram from final_wave.
  r.death_wave = victory ? -1 : g->current_wave();
  r.gold_remaining = g->gold();
  r.survivors = static_cast<int>(squad.size());
  r.defeat_enemies = enemies;
  r.retries_used = _run_retries_used;
  r.player_seconds = g->last_run_seconds();
  _results.push_back(r);

  const std::string outcome = victory ? eng::strprintf("WIN W%d", r.final_wave)
                                      : eng::strprintf("LOSS on W%d", r.death_wave);
  const std::string retry_note =
      r.retries_used > 0 ? eng::strprintf(" (after %d retries)", r.retries_used) : std::string();
  const std::string fighting = victory ? std::string() : "  fighting: " + enemies;
  eng::print_line("%s Run %d: %s%s | %s | %s | survivors=%d hp=%.0f gold=%d | player time=%s%s",
                  TAG, r.run, outcome.c_str(), retry_note.c_str(), r.squad.c_str(),
                  r.strategy.c_str(), r.survivors, hp, r.gold_remaining,
                  _format_mmss(r.player_seconds).c_str(), fighting.c_str());

  // The index moves on before the next start is scheduled, because _start_next_run picks squad and
  // strategy by it and compares it with the limit. The delay lets the manager's battle_ended
  // signal return before start_run is called on the same manager.
  ++_run_index;
  after(0.1, [this] { _start_next_run(); });
}

namespace {
// Plain totals; the callers turn them into averages with their own divisor.
struct Aggregate {
  int n = 0;
  int wins = 0;
  int wave_sum = 0;
  int wave_max = 0;
  int wave_min = 999;
  int retries = 0;
  double secs_sum = 0.0;
  double secs_min = 0.0;
  double secs_max = 0.0;
};

// One pass shared by the report and the console summary, so both show the same figures. A win on
// wave 30 and a loss on wave 10 give wins 1, wave_sum 40, wave_max 30 and wave_min 10, hence an
// average wave of 20.0.
Aggregate aggregate(const std::vector<CampaignRunResult>& results) {
  Aggregate a;
  a.n = static_cast<int>(results.size());
  double smin = std::numeric_limits<double>::infinity();
  for (const CampaignRunResult& r : results) {
    if (r.victory) ++a.wins;
    a.wave_sum += r.final_wave;
    a.wave_max = std::max(a.wave_max, r.final_wave);
    a.wave_min = std::min(a.wave_min, r.final_wave);
    a.retries += r.retries_used;
    a.secs_sum += r.player_seconds;
    smin = std::min(smin, r.player_seconds);
    a.secs_max = std::max(a.secs_max, r.player_seconds);
  }
  // Without results smin is still infinity, which must not reach _format_mmss, so an empty batch
  // reports zero.
  a.secs_min = results.empty() ? 0.0 : smin;
  return a;
}
}  // namespace

// Builds the text only; _finish_all writes it. The date comes in as an argument, the rest from the
// options, the flags, _results and the histogram.
std::vector<std::string> CampaignSimulation::_report_lines(const std::string& date) const {
  const Aggregate a = aggregate(_results);
  // At least 1, so a batch without results prints zero averages instead of dividing by zero.
  const int div = std::max(1, a.n);
  std::vector<std::string> L;
  L.push_back("=== CAMPAIGN SIMULATION RESULTS ===");
  L.push_back("Date: " + date);
  L.push_back(eng::strprintf("Total runs: %d", a.n));
  L.push_back(std::string("Mode: ") + (use_starter_squad ? "STARTER squad" : "RANDOM squads"));
  L.push_back("Strategies: " + sim::join(strategies_to_use, ", "));
  L.push_back("Evo branch: " + evo_branch);
  L.push_back("Max retries: " + (max_retries == 0 ? std::string("off") : std::to_string(max_retries)));
  L.push_back(std::string("Resilience: ") + (DevFlags::resilience_enabled() ? "ON" : "off"));
  L.push_back("");
  L.push_back("-- SUMMARY --");
  // Multiplying by 100.0 first makes the division a floating-point one: 3 wins in 4 runs give 75,
  // where integer division would give 0.
  L.push_back(eng::strprintf("Win rate:       %d / %d (%.0f%%)", a.wins, a.n, 100.0 * a.wins / div));
  L.push_back(eng::strprintf("Avg wave:       %.1f", static_cast<double>(a.wave_sum) / div));
  L.push_back(eng::strprintf("Best wave:      %d", a.wave_max));
  L.push_back(eng::strprintf("Worst wave:     %d", a.wave_min));
  if (max_retries > 0)
    L.push_back(eng::strprintf("Avg retries/run: %.1f", static_cast<double>(a.retries) / div));
  L.push_back("Avg player time/run: " + _format_mmss(a.secs_sum / div));
  L.push_back("Best (shortest) player time: " + _format_mmss(a.secs_min));
  L.push_back("Worst (longest) player time: " + _format_mmss(a.secs_max));
  L.push_back("");
  L.push_back("-- DEATH WAVE HISTOGRAM (which wave ends runs) --");
  for (const auto& [wave, count] : _death_wave_histogram)
    L.push_back(eng::strprintf("  W%-3d: %d death(s)", wave, count));
  L.push_back("");
  L.push_back("-- BY STRATEGY --");
  for (const std::string& s : strategies_to_use) {
    int runs = 0, wins = 0, waves = 0;
    for (const CampaignRunResult& r : _results) {
      if (r.strategy != s) continue;
      ++runs;
      wins += r.victory ? 1 : 0;
      waves += r.final_wave;
    }
    // A strategy whose turn never came, such as the third name in a batch of two runs, gets no
    // row. The check also keeps the divisions below away from zero.
    if (runs == 0) continue;
    L.push_back(eng::strprintf("  %s: %d/%d wins (%.0f%%), avg wave %.1f", s.c_str(), wins, runs,
                               100.0 * wins / runs, static_cast<double>(waves) / runs));
  }
  L.push_back("");
  L.push_back("-- PER-RUN DETAIL --");
  // The widths here and in the rows below must change together. The wave column is 5 wide here and
  // "W" plus 4 in the rows. The widths pad but do not cut, so a squad text over 40 characters
  // pushes the rest of its row to the right.
  L.push_back(eng::strprintf("%-4s %-6s %-5s %-7s %-9s %-40s %-10s %-5s %-6s %s", "Run", "Result",
                             "Wave", "Retries", "PlyrTime", "Squad", "Strategy", "Surv", "Gold",
                             "Fighting at death"));
  for (const CampaignRunResult& r : _results)
    L.push_back(eng::strprintf("%-4d %-6s W%-4d %-7d %-9s %-40s %-10s %-5d %-6d %s", r.run,
                               r.victory ? "WIN" : "LOSS", r.final_wave, r.retries_used,
                               _format_mmss(r.player_seconds).c_str(), r.squad.c_str(),
                               r.strategy.c_str(), r.survivors, r.gold_remaining,
                               r.defeat_enemies.c_str()));
  return L;
}

// The console's shorter form of the report, built from the same aggregate. It names the report
// path, so _finish_all prints it only once that file is written.
std::vector<std::string> CampaignSimulation::_summary_lines() const {
  const Aggregate a = aggregate(_results);
  const int div = std::max(1, a.n);
  const std::string rule(55, '=');
  std::vector<std::string> L;
  L.push_back("");
  L.push_back(rule);
  L.push_back(eng::strprintf("%s ALL DONE. %d runs complete.", TAG, a.n));
  L.push_back(eng::strprintf("%s Win rate: %d / %d (%.0f%%)", TAG, a.wins, a.n, 100.0 * a.wins / div));
  L.push_back(eng::strprintf("%s Avg wave reached: %.1f  (best %d, worst %d)", TAG,
                             static_cast<double>(a.wave_sum) / div, a.wave_max, a.wave_min));
  if (max_retries > 0)
    L.push_back(eng::strprintf("%s Avg retries/run: %.1f  (resilience: %s)", TAG,
                               static_cast<double>(a.retries) / div,
                               DevFlags::resilience_enabled() ? "ON" : "off"));
  L.push_back(eng::strprintf("%s Avg player time/run: %s  (shortest %s, longest %s)", TAG,
                             _format_mmss(a.secs_sum / div).c_str(), _format_mmss(a.secs_min).c_str(),
                             _format_mmss(a.secs_max).c_str()));
  L.push_back(eng::strprintf("%s Death wave histogram:", TAG));
  for (const auto& [wave, count] : _death_wave_histogram)
    L.push_back(eng::strprintf("    W%-3d: %d death(s)", wave, count));
  L.push_back(eng::strprintf("%s Full report: %s", TAG, report_path().c_str()));
  L.push_back(rule);
  return L;
}

void CampaignSimulation::_finish_all() {
  // _start_next_run, _do_retry and the signal handlers test this flag too, so a timer still
  // pending after the end does nothing.
  if (_finished) return;
  _finished = true;
  set_time_scale(1.0);
  // A child only hands its records to the parent process, and the outcome of that is its exit
  // code. It writes no report and restores no meta, since _ready lets only the parent make the
  // backup.
  if (_is_child()) {
    std::vector<eng::Json> recs;
    for (const CampaignRunResult& r : _results) recs.push_back(r.to_json());
    quit(sim::hand_back_records(_child.out_path, recs, TAG));
    return;
  }
  if (!sim::write_report(report_path(), _report_lines(sim::local_datetime()))) {
    // Without a report the batch has nothing to show: say so and end as a failure rather
    // than wait forever.
    eng::log_error("%s Cannot write to %s", TAG, report_path().c_str());
    // The player's record must come back on this way out as well, before the quit.
    _restore_meta();
    quit(1);
    return;
  }
  for (const std::string& l : _summary_lines()) eng::print_line("%s", l.c_str());
  _restore_meta();
  quit(0);
}
