// The infinite-run batch's results: group summaries, the report file's lines, the banner and
// the console summary. Pure functions of the options and the results.
#include <algorithm>

#include "data/ascension_library.h"
#include "devscenes/ir_simulation.h"
#include "engine/core/log.h"

namespace {

// Strips spaces only, not tabs or line breaks. A string of nothing but spaces becomes empty, which
// the early return handles before the substring is computed.
std::string trim_blanks(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The count is in glyphs, not bytes: the banner passes a box-drawing character that takes several
// bytes in UTF-8, so the glyph has to be a string and not a char.
std::string rule(const char* glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

}  // namespace

// Child processes hand their runs to the parent in this form. The keys must match those in
// from_json, because a key that is missing there silently turns into its default.
eng::Json IRSimulation::RunResult::to_json() const {
  return eng::Json{{"run", run},
                   {"mode", mode},
                   {"tier", tier},
                   {"talent_mode", talent_mode},
                   {"final_wave", final_wave},
                   {"capped", capped},
                   {"gold_remaining", gold_remaining},
                   {"squad_size", squad_size},
                   {"player_seconds", player_seconds}};
}

IRSimulation::RunResult IRSimulation::RunResult::from_json(const eng::Json& j) {
  RunResult r;
  r.run = j.value("run", 0);
  r.mode = j.value("mode", std::string());
  r.tier = j.value("tier", 0);
  r.talent_mode = j.value("talent_mode", std::string());
  r.final_wave = j.value("final_wave", 0);
  r.capped = j.value("capped", false);
  r.gold_remaining = j.value("gold_remaining", 0);
  r.squad_size = j.value("squad_size", 0);
  r.player_seconds = j.value("player_seconds", 0.0);
  return r;
}

// An empty group gives no summary, which keeps the averages from dividing by zero and lets callers
// leave the line out. Runs ending on waves 12, 20 and 13 give an average of 15, a best of 20 and a
// worst of 12.
std::optional<IRSimulation::GroupSummary> IRSimulation::_summarize(
    const std::vector<RunResult>& results) {
  if (results.empty()) return std::nullopt;
  GroupSummary s;
  s.n = static_cast<int>(results.size());
  // Both extremes start from a real result; starting the worst wave at zero would leave it there.
  s.best_wave = results.front().final_wave;
  s.worst_wave = results.front().final_wave;
  double waves = 0.0, squad = 0.0, seconds = 0.0;
  for (const RunResult& r : results) {
    waves += r.final_wave;
    squad += r.squad_size;
    seconds += r.player_seconds;
    s.best_wave = std::max(s.best_wave, r.final_wave);
    s.worst_wave = std::min(s.worst_wave, r.final_wave);
    // A capped run also enters the averages, with the wave at which it was stopped, so a group
    // with many capped runs shows an average held down by the cap.
    if (r.capped) ++s.capped_count;
  }
  s.avg_wave = waves / s.n;
  s.avg_squad_size = squad / s.n;
  s.avg_seconds = seconds / s.n;
  return s;
}

// The note brings its own leading spaces, so the run lines can append it directly after the mode
// and a squad run leaves no gap.
std::string IRSimulation::_tier_note(const RunEntry& e) const {
  if (e.mode != MODE_ASCENSION) return "";
  return eng::strprintf("  T%d %s", e.tier, AscensionLibrary::tier_name(e.tier).c_str());
}

std::string IRSimulation::_talent_note(const RunEntry& e) const {
  return compare_talents ? "  talents=" + e.talent_mode : "";
}

// Needs the queue to be built first: the total is the queue's size, and an empty tier list has
// been filled with every tier by then.
std::vector<std::string> IRSimulation::_banner_lines() const {
  const std::string r = rule("═", 59);
  std::vector<std::string> out;
  out.push_back(r);
  out.push_back("  IR BOT SIMULATOR");
  out.push_back(eng::strprintf("  Modes: %s   Tiers: %s   Runs/tier: %d   Max waves: %d",
                               sim::join(modes_to_run, ", ").c_str(),
                               sim::bracket_list(tiers_to_run).c_str(), runs_per_tier,
                               max_waves_cap));
  out.push_back(eng::strprintf("  Total runs queued: %d%s", static_cast<int>(_batch_queue.size()),
                               compare_talents ? "  (talents A/B: off then on, per group)" : ""));
  out.push_back(r);
  out.push_back("");
  return out;
}

// The label arrives already padded by the caller, which is what lines up the columns between
// tiers.
std::string IRSimulation::_emit_group_line(const std::string& label, const GroupSummary& s) {
  return eng::strprintf(
      "%s  n=%-3d  avg_wave=%-6.1f best=%-4d worst=%-4d  capped=%d/%d  avg_squad=%.1f  avg_time=%s",
      label.c_str(), s.n, s.avg_wave, s.best_wave, s.worst_wave, s.capped_count, s.n,
      s.avg_squad_size, _format_mmss(s.avg_seconds).c_str());
}

// Without the talent comparison a group yields one line, or none if it has no results. With it,
// the runs are split by talent mode and each half is summarized on its own.
void IRSimulation::_report_group(std::vector<std::string>& out, const std::string& label,
                                 const std::vector<RunResult>& matching) const {
  if (!compare_talents) {
    if (auto s = _summarize(matching)) out.push_back(_emit_group_line(label, *s));
    return;
  }
  std::vector<RunResult> off, on;
  // Anything other than "on" lands in the off half.
  for (const RunResult& r : matching) (r.talent_mode == "on" ? on : off).push_back(r);
  const auto s_off = _summarize(off);
  const auto s_on = _summarize(on);
  if (s_off) out.push_back(_emit_group_line(label + " [talents OFF]", *s_off));
  // The blank after the bracket makes this label as long as the OFF one, so the figures stay
  // aligned.
  if (s_on) out.push_back(_emit_group_line(label + " [talents ON] ", *s_on));
  // The difference is on minus off and needs both halves. Averages of 14.0 off and 17.5 on print
  // as +3.5; the sign is always shown.
  if (s_off && s_on)
    out.push_back(eng::strprintf("    -> talents changed avg wave by %+.1f",
                                 s_on->avg_wave - s_off->avg_wave));
}

// The date is passed in, so the lines depend only on it and on the scene's options and results.
std::vector<std::string> IRSimulation::_report_lines(const std::string& date) const {
  std::vector<std::string> out;
  out.push_back("=== IR BOT SIMULATION RESULTS ===");
  out.push_back("Date: " + date);
  out.push_back(eng::strprintf("Total runs: %d", static_cast<int>(_results.size())));
  out.push_back("Modes: " + sim::join(modes_to_run, ", "));
  out.push_back("Tiers simulated: " + sim::bracket_list(tiers_to_run));
  out.push_back(eng::strprintf("Runs per tier/mode: %d", runs_per_tier));
  out.push_back(eng::strprintf("Max waves cap: %d", max_waves_cap));
  out.push_back(std::string("Fresh meta: ") +
                (fresh_meta ? "yes" : "no (continued real account, then restored)"));
  // In a comparison the talent mode comes from the block and the auto-invest option has no effect
  // on the queue, so that option is not reported here.
  if (compare_talents)
    out.push_back("Talents: A/B compared (off vs. on, fresh meta at the start of each block)");
  else
    out.push_back(std::string("Auto-invest talents between runs: ") +
                  (auto_invest_talents ? "yes" : "no"));
  out.push_back("");

  if (has_mode(MODE_ASCENSION)) {
    out.push_back("-- ASCENSION IR (by tier, 1-unit start) --");
    // Groups follow the order of the tier list, not the order of the results. A tier without
    // results prints no line.
    for (int tier : tiers_to_run) {
      std::vector<RunResult> matching;
      for (const RunResult& r : _results)
        if (r.mode == MODE_ASCENSION && r.tier == tier) matching.push_back(r);
      _report_group(out,
                    eng::strprintf("  T%d %-22s", tier, AscensionLibrary::tier_name(tier).c_str()),
                    matching);
    }
    out.push_back("");
  }
  if (has_mode(MODE_SQUAD_RUN)) {
    out.push_back("-- FULL SQUAD RUN (5-unit start, no tiers) --");
    std::vector<RunResult> matching;
    for (const RunResult& r : _results)
      if (r.mode == MODE_SQUAD_RUN) matching.push_back(r);
    _report_group(out, "  ", matching);
    out.push_back("");
  }

  out.push_back("-- PER-RUN DETAIL --");
  out.push_back(eng::strprintf("%-4s %-10s %-5s %-8s %-6s %-8s %-6s %-6s %s", "Run", "Mode", "Tier",
                               "Talents", "Wave", "Capped?", "Squad", "Gold", "PlyrTime"));
  // The wave is a W plus five columns, which together fill the six columns of its heading. Squad
  // runs show tier 0, the value they were queued with.
  for (const RunResult& r : _results)
    out.push_back(eng::strprintf("%-4d %-10s %-5d %-8s W%-5d %-8s %-6d %-6d %s", r.run,
                                 r.mode.c_str(), r.tier, r.talent_mode.c_str(), r.final_wave,
                                 r.capped ? "yes" : "no", r.squad_size, r.gold_remaining,
                                 _format_mmss(r.player_seconds).c_str()));
  return out;
}

std::vector<std::string> IRSimulation::_summary_lines(const std::string& path) const {
  std::vector<std::string> out;
  const std::string r = rule("=", 55);
  out.push_back("");
  out.push_back(r);
  out.push_back(eng::strprintf("%s ALL DONE. %d runs complete.", TAG, static_cast<int>(_results.size())));
  // Group lines are collected separately so that each can lose its indentation before the tag goes
  // in front; the arrow line of a talent comparison would otherwise keep its four leading spaces
  // after the tag.
  std::vector<std::string> block;
  if (has_mode(MODE_ASCENSION))
    for (int tier : tiers_to_run) {
      std::vector<RunResult> matching;
      for (const RunResult& res : _results)
        if (res.mode == MODE_ASCENSION && res.tier == tier) matching.push_back(res);
      _report_group(block,
                    eng::strprintf("Ascension T%d %-22s", tier,
                                   AscensionLibrary::tier_name(tier).c_str()),
                    matching);
    }
  if (has_mode(MODE_SQUAD_RUN)) {
    std::vector<RunResult> matching;
    for (const RunResult& res : _results)
      if (res.mode == MODE_SQUAD_RUN) matching.push_back(res);
    _report_group(block, "Squad Run", matching);
  }
  for (const std::string& l : block) out.push_back(std::string(TAG) + " " + trim_blanks(l));
  out.push_back(eng::strprintf("%s Full report: %s", TAG, path.c_str()));
  out.push_back(r);
  return out;
}
