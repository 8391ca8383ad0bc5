// The infinite-run difficulty curve and the paper progression simulator. Both compute from
// the live game formulas (spawner scaling, wave budgets, veteran curve, ascension modifiers,
// essence rules) so their numbers follow any change to those.
#include "devscenes/ir_reports.h"

#include <algorithm>
#include <cmath>

#include "combat/unit.h"
#include "combat/unit_veteran.h"
#include "data/ascension_library.h"
#include "data/campaign_unlock_library.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "data/talent_library.h"
#include "devscenes/sim_common.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "run/enemy_spawner.h"
#include "run/wave_archetypes.h"
#include "ui/in_run/combat_hud.h"

namespace {

// The glyph is a string, not a char, because the box-drawing character takes several bytes in
// UTF-8. A count of zero or less gives an empty string.
std::string rule(const char* glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

// Without a tree this does nothing. quit() is an ordinary call that returns, so callers that must
// go no further need their own return after it.
void quit_tree(eng::Node* node, int code) {
  if (eng::SceneTree* t = node->get_tree()) t->quit(code);
}

// The clamp is done in 64 bits and only then narrowed, so a large stored value cannot wrap round
// on its way to int. lo must not exceed hi, as std::clamp requires.
int clamp_int(int64_t v, int64_t lo, int64_t hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

}  // namespace

// ---- Difficulty curve ----

std::string IRDifficultyCurve::help_text() {
  return "IR Difficulty Curve -- enemy threat growth against veteran growth, wave by wave\n"
         "\n"
         "Options (pass after --):\n"
         "  --max-wave=N   Last wave of the table, at least 1 (default 30)\n"
         "  --tier=N       Ascension tier, 0-10 (default 0)\n"
         "  --talents      Include the top Vigor and Edge ranks in the squad's growth\n"
         "  --help         Show this text\n"
         "\n"
         "Examples:\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRDifficultyCurve\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRDifficultyCurve -- --max-wave=80 --tier=5 --talents";
}

// True means only that help was asked for. Bad values do not show in the result; _ready() learns
// of them by asking sim::options_refused() afterwards, so begin_options() has to come first.
bool IRDifficultyCurve::_read_user_args(const std::vector<std::string>& args) {
  sim::begin_options(args);
  for (const std::string& a : args) {
    if (a == "--help") return true;
    if (auto v = sim::option_value(a, "--max-wave=")) {
      max_wave = sim::int_at_least(a, *v, 1, 100000, max_wave);
    } else if (auto t = sim::option_value(a, "--tier=")) {
      tier = sim::int_clamped(a, *t, 0, AscensionLibrary::top_tier());
    } else if (a == "--talents") {
      show_talents = true;
    }
  }
  return false;
}

// Walks up while the next level's threshold is already paid for, so reaching it exactly counts. If
// level 3 needed 25 XP, 24 would give level 2 and 25 level 3. The result stays between 1 and
// VET_MAX_LEVEL, and negative XP gives 1.
int IRDifficultyCurve::level_for_xp(int64_t xp) {
  int level = 1;
  while (level < Unit::VET_MAX_LEVEL && vet_xp_for_level(level + 1) <= xp) ++level;
  return level;
}

// Builds the table from a default configuration with the tier's modifiers applied. Every row is
// worked out from its wave number alone and nothing carries over from the row before, so raising
// max_wave only adds rows at the end.
std::vector<IRDifficultyCurve::Row> IRDifficultyCurve::rows() const {
  RunConfig cfg;
  AscensionLibrary::apply(cfg, tier);
  const double talent =
      show_talents ? TalentLibrary::VIGOR_PCT_PER_RANK * TalentLibrary::VIGOR_MAX_RANK : 0.0;
  std::vector<Row> out;
  for (int w = 1; w <= max_wave; ++w) {
    Row r;
    r.wave = w;
    r.scale = EnemySpawner::scale_factor(w);
    // The wave scale counts twice, once for health and once for damage. With scale 2, health 1.1
    // and damage 1.2 the index is 2.2 * 2.4 = 5.28.
    r.enemy_index = (r.scale * cfg.enemy_hp_bonus_mult) * (r.scale * cfg.enemy_dmg_mult);
    // The multiplied budget is rounded to the nearest whole number first and the flat bonus is
    // added after: 41 * 1.1 = 45.1 becomes 45, and a bonus of 2 makes 47.
    r.budget = static_cast<int64_t>(std::llround(WaveArchetypeLibrary::base_budget(w) *
                                                 cfg.enemy_budget_mult)) +
               cfg.enemy_count_bonus;
    auto fill = [&](double rate, Case& c) {
      // XP is the total up to this wave, rounded down once, so fractions do not pile up. At a rate
      // of 2.5, wave 3 gives 7 and wave 4 gives 10.
      const int64_t xp = static_cast<int64_t>(std::floor(rate * w));
      c.level = level_for_xp(xp);
      // Level 1 is the baseline without a bonus, so only the levels above it count.
      c.bonus = std::max(0, c.level - 1) * Unit::VET_HP_DMG_BONUS_PER_LEVEL;
      const double mult = (1.0 + c.bonus) * (1.0 + talent);
      // Squared because the same growth applies to health and to damage, which keeps it comparable
      // with enemy_index. A 10% veteran bonus and 10% talents give 1.1 * 1.1 = 1.21, and squared
      // about 1.46.
      c.player_index = mult * mult;
      // Above 1 the enemy has outgrown the squad. An enemy index of 5.28 against a player index of
      // 1.46 is a gap of about 3.6.
      c.gap = r.enemy_index / c.player_index;
    };
    fill(XP_PER_WAVE_WORST, r.worst);
    fill(XP_PER_WAVE_BEST, r.best);
    out.push_back(r);
  }
  return out;
}

// Only builds the text; _run() prints it. The column widths in the row format have to match the
// heading and the separator line, so change the three together.
std::vector<std::string> IRDifficultyCurve::lines() const {
  std::vector<std::string> out;
  const std::string r = rule("═", 75);
  out.push_back(r);
  out.push_back(eng::strprintf("  IR DIFFICULTY CURVE  —  T%d %s  |  waves 1-%d%s", tier,
                               AscensionLibrary::tier_name(tier).c_str(), max_wave,
                               show_talents ? "  |  +max talents (Vigor/Edge)" : ""));
  out.push_back(r);
  // The base tier prints no modifier line. boss_hp_mult and player_hp_mult are listed for
  // information: rows() uses neither, so they do not move the indexes below.
  if (tier > 0) {
    RunConfig cfg;
    AscensionLibrary::apply(cfg, tier);
    out.push_back(eng::strprintf(
        "  Ascension modifiers: enemy_hp_mult=%.3f  boss_hp_mult=%.3f  enemy_dmg_mult=%.3f  +%d "
        "enemies  player_hp_mult=%.3f",
        cfg.enemy_hp_bonus_mult, cfg.boss_hp_mult, cfg.enemy_dmg_mult,
        static_cast<int>(cfg.enemy_count_bonus), cfg.player_hp_mult));
  }
  out.push_back("");
  out.push_back(
      "Wave | EnemyMult | EnemyIdx | Budget || WorstLvl WorstBonus WorstIdx WorstGap || BestLvl "
      "BestBonus BestIdx BestGap");
  out.push_back(
      "-----+-----------+----------+--------++-------------------------------------++-------------"
      "---------------------");
  for (const Row& row : rows())
    out.push_back(eng::strprintf(
        "%4d | %9.2f | %8.2f | %6d || %8d %10.1f%% %8.2f %8.2f || %7d %9.1f%% %7.2f %7.2f",
        row.wave, row.scale, row.enemy_index, static_cast<int>(row.budget), row.worst.level,
        row.worst.bonus * 100.0, row.worst.player_index, row.worst.gap, row.best.level,
        row.best.bonus * 100.0, row.best.player_index, row.best.gap));
  out.push_back("");
  out.push_back("Gap = EnemyIdx / PlayerIdx. ~1.0 = matched growth. >1 = enemies pulling ahead.");
  out.push_back("Threat index is HP-mult x DMG-mult (survivability x damage output), not either alone.");
  return out;
}

void IRDifficultyCurve::_run() {
  for (const std::string& l : lines()) eng::print_line("%s", l.c_str());
}

// Help is answered first, even next to a refused option. Both early exits return after asking the
// tree to quit, or the report would still be printed.
void IRDifficultyCurve::_ready() {
  if (_read_user_args(eng::os::user_args())) {
    eng::print_line("%s", help_text().c_str());
    quit_tree(this, 0);
    return;
  }
  if (sim::options_refused()) {
    quit_tree(this, sim::REFUSED_OPTIONS_EXIT_CODE);
    return;
  }
  _run();
  quit_tree(this, 0);
}

// ---- Progression simulator ----

std::string IRProgressionSim::help_text() {
  return "IR Progression Simulator -- infinite runs on paper, applied to your REAL meta record\n"
         "\n"
         "Options (pass after --):\n"
         "  --runs=N       Number of simulated runs, at least 1 (default 15)\n"
         "  --min-wave=N   Fewest waves a run clears, at least 1 (default 5)\n"
         "  --max-wave=N   Most waves a run clears, raised to --min-wave if lower (default 25)\n"
         "  --tier=N       Play every run at this tier instead of climbing (default: climb to\n"
         "                 the highest selectable tier each run)\n"
         "  --fresh        Wipe the meta record first and start from a blank one\n"
         "  --verbose      Also log each first-clear essence bonus\n"
         "  --help         Show this text\n"
         "\n"
         "The meta record is written on purpose (no backup): the Records screen shows the result.\n"
         "\n"
         "Examples:\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRProgressionSim -- --fresh\n"
         "  riftsquad --headless --fixed-fps=60 --scene=IRProgressionSim -- --runs=40 --min-wave=10 --max-wave=40 --verbose";
}

// Fills the fields and returns true only for --help. The wave limits are reconciled after the
// loop, so --min-wave and --max-wave may come in either order.
bool IRProgressionSim::_read_user_args(const std::vector<std::string>& args) {
  sim::begin_options(args);
  std::string max_wave_arg;
  for (const std::string& a : args) {
    if (a == "--help") return true;
    if (auto v = sim::option_value(a, "--runs=")) {
      num_runs = sim::int_at_least(a, *v, 1, 1000000, num_runs);
    } else if (auto mn = sim::option_value(a, "--min-wave=")) {
      min_wave = sim::int_at_least(a, *mn, 1, 1000000, min_wave);
    } else if (auto mx = sim::option_value(a, "--max-wave=")) {
      max_wave = sim::int_at_least(a, *mx, 1, 1000000, max_wave);
      // Kept so that the note about a raised maximum can name the argument the user typed; it
      // stays empty when --max-wave was not given.
      max_wave_arg = a;
    } else if (auto t = sim::option_value(a, "--tier=")) {
      // Any whole number: a negative tier climbs as auto-climb does, one above the top plays
      // the top tier.
      const int top = AscensionLibrary::top_tier();
      // The number is stored as given, not brought into the tier range; _simulate_run() does that.
      // With a top tier of 10, --tier=50 is stored as 50 and played as 10, while --tier=-3 picks
      // the best available tier.
      fixed_tier = sim::int_clamped(a, *t, -1000000, 1000000);
      auto_climb = false;
      if (fixed_tier < 0)
        sim::note_option(a, "the best available tier", "a negative tier climbs as auto-climb does");
      else if (fixed_tier > top)
        sim::note_option(a, eng::strprintf("tier %d", top), "the top tier");
    } else if (a == "--fresh") {
      fresh_meta = true;
    } else if (a == "--verbose") {
      verbose = true;
    }
  }
  // Ensures min_wave <= max_wave for draw_waves(). --min-wave=40 alone lifts the default maximum
  // of 25 to 40 without a note, because the user set no maximum to correct.
  if (max_wave < min_wave) {
    max_wave = min_wave;
    if (!max_wave_arg.empty())
      sim::note_option(max_wave_arg, std::to_string(max_wave), "at least --min-wave");
  }
  return false;
}

// A bonus is paid when this run reaches its wave and no earlier run did. With bonuses at waves 10,
// 15 and 20, an earlier best of 12 and a run of 20, the last two are paid. The floor applies to
// the whole sum, so total can be higher than per_wave plus bonus.
IRProgressionSim::Essence IRProgressionSim::essence_for(int waves, int64_t previous_highest_wave) {
  Essence e;
  e.per_wave = static_cast<int>(std::floor(waves * ESSENCE_PER_WAVE));
  for (const Bonus& b : FIRST_CLEAR_BONUSES)
    if (waves >= b.wave && previous_highest_wave < b.wave) {
      e.bonus += b.essence;
      e.bonuses.push_back(b);
    }
  e.total = std::max(ESSENCE_FLOOR, e.per_wave + e.bonus);
  return e;
}

// One above the highest cleared tier, kept within the range: -1 gives tier 0, 3 gives 4, and a
// cleared top tier gives the top tier again.
int IRProgressionSim::_best_available_tier(int64_t highest_cleared) {
  return clamp_int(highest_cleared + 1, 0, AscensionLibrary::top_tier());
}

int IRProgressionSim::draw_waves() {
  return static_cast<int>(_rng.randi_range(min_wave, max_wave));
}

std::vector<std::string> IRProgressionSim::_banner_lines() const {
  const std::string r = rule("═", 59);
  // The c_str() of the temporary tier string is valid here because the temporary lives until the
  // end of the full expression, after the line has been formatted. Storing that pointer in a
  // variable first would leave it dangling.
  return {r,
          "  IR PROGRESSION SIMULATOR",
          eng::strprintf("  Runs: %d   Waves: %d–%d   Climb: %s", num_runs, min_wave, max_wave,
                         auto_climb ? "auto" : eng::strprintf("T%d", fixed_tier).c_str()),
          r,
          ""};
}

// Applies one run to the saved record and returns its log. The record is fetched anew on each
// call, and since the previous call saved its changes, a tier cleared in one run raises the tier
// the next one plays.
std::vector<std::string> IRProgressionSim::_simulate_run(int run_number, int waves) {
  std::vector<std::string> out;
  MetaProgressRef meta = SaveSystem::ensure_meta();
  const int tier = clamp_int(fixed_tier >= 0 ? fixed_tier : _best_available_tier(meta->highest_ascension_cleared),
                             0, AscensionLibrary::top_tier());
  // The old bests are read before the record changes; the first-clear bonuses and the lines about
  // new bests further down compare with them.
  const int64_t prev_high = meta->highest_wave_reached;
  // Looked up with find() because operator[] would insert a zero for an unplayed tier, and the
  // table of best waves would then list it. A tier without an entry counts as 0.
  auto it = meta->best_ir_wave_per_tier.find(tier);
  const int64_t prev_tier_best = it == meta->best_ir_wave_per_tier.end() ? 0 : it->second;

  out.push_back(eng::strprintf("── Run %d ──  T%d %s  |  waves_cleared=%d", run_number, tier,
                               AscensionLibrary::tier_name(tier).c_str(), waves));
  const Essence e = essence_for(waves, prev_high);
  // Affects the log alone; the bonuses are already part of e.total.
  if (verbose)
    for (const Bonus& b : e.bonuses)
      out.push_back(eng::strprintf("   ★ First-clear bonus W%d: +%d essence", b.wave, b.essence));

  meta->essence += e.total;
  meta->total_essence_earned += e.total;
  meta->run_count += 1;
  // Strictly greater, so equalling a best is not a new one. The tier's best and the overall best
  // are separate: a run of 15 can be the best at tier 2 while the overall best stays at 20.
  if (waves > prev_tier_best) meta->best_ir_wave_per_tier[tier] = waves;
  if (waves > meta->highest_wave_reached) meta->highest_wave_reached = waves;
  bool newly_cleared = false;
  if (waves >= AscensionLibrary::clear_wave_for_tier(tier))
    newly_cleared = meta->mark_ascension_cleared(tier);
  // Runs after the totals, the bests and the cleared tier are updated, so this run's own results
  // count towards unlocks, and before the save, so what it grants is written with them.
  const std::vector<UnlockDef> unlocked = UnlockLibrary::check_and_grant(meta);
  SaveSystem::save_meta(meta);

  out.push_back(eng::strprintf("   essence: +%d (per_wave=%d + bonus=%d) → balance %lld  (lifetime %lld)",
                               e.total, e.per_wave, e.bonus, static_cast<long long>(meta->essence),
                               static_cast<long long>(meta->total_essence_earned)));
  if (waves > prev_high)
    out.push_back(eng::strprintf("   ▲ New highest wave: %d (was %lld)", waves,
                                 static_cast<long long>(prev_high)));
  if (waves > prev_tier_best)
    out.push_back(eng::strprintf("   ▲ New T%d best: Wave %d (was %lld)", tier, waves,
                                 static_cast<long long>(prev_tier_best)));
  if (newly_cleared)
    out.push_back(eng::strprintf("   ★ ASCENSION CLEARED: T%d → T%lld now selectable", tier,
                                 static_cast<long long>(meta->highest_ascension_cleared + 1)));
  for (const UnlockDef& u : unlocked)
    out.push_back(eng::strprintf("   ★ UNLOCK: %s — %s", u.display_name.c_str(), u.description.c_str()));
  return out;
}

// Returns the lines and leaves the printing to _ready(), despite its name. It reads the record
// after the last run, so it includes progress from before the simulation unless --fresh was given.
std::vector<std::string> IRProgressionSim::_print_records() {
  MetaProgressRef meta = SaveSystem::ensure_meta();
  std::vector<std::string> out;
  const std::string r = rule("═", 59);
  out.push_back(r);
  out.push_back("  HALL OF RECORDS (what the player sees)");
  out.push_back(r);
  out.push_back("");
  out.push_back("  CAMPAIGN");
  out.push_back(eng::strprintf("    Clears:     %lld", static_cast<long long>(meta->campaign_clears)));
  out.push_back("    Best Time:  " + (meta->best_campaign_seconds > 0.0
                                           ? CombatHUD::fmt_run_clock(meta->best_campaign_seconds)
                                           : std::string("—")));
  out.push_back("");
  out.push_back("  INFINITE RUN");
  out.push_back(eng::strprintf("    Total Runs:       %lld", static_cast<long long>(meta->run_count)));
  out.push_back(eng::strprintf("    Best Wave:        %lld", static_cast<long long>(meta->highest_wave_reached)));
  // Tier 0 is a tier that can be cleared, so the test is for zero or more; a negative value means
  // none has been and shows a dash.
  out.push_back("    Highest Ascension: " +
                (meta->highest_ascension_cleared >= 0
                     ? eng::strprintf("T%lld %s", static_cast<long long>(meta->highest_ascension_cleared),
                                      AscensionLibrary::tier_name(meta->highest_ascension_cleared).c_str())
                     : std::string("—")));
  out.push_back("");
  out.push_back("  LIFETIME");
  out.push_back(eng::strprintf("    Essence Earned:  %lld", static_cast<long long>(meta->total_essence_earned)));
  out.push_back(eng::strprintf("    Essence Balance: %lld", static_cast<long long>(meta->essence)));
  // The total joins both unlock libraries, since the record's unlock list is counted against them
  // together.
  const size_t total_unlocks =
      UnlockLibrary::all().size() + CampaignUnlockLibrary::all_campaign_unlock_ids().size();
  out.push_back(eng::strprintf("    Unlocked:        %d / %d", static_cast<int>(meta->unlocks.size()),
                               static_cast<int>(total_unlocks)));
  if (!meta->unlocks.empty())
    out.push_back("    Unlock IDs:      " + sim::bracket_list(meta->unlocks));
  out.push_back("");
  out.push_back("  BEST WAVE PER TIER");
  if (meta->best_ir_wave_per_tier.empty()) {
    out.push_back("    (none)");
  } else {
    for (const auto& [t, wave] : meta->best_ir_wave_per_tier)
      out.push_back(eng::strprintf("    T%lld %-22s  Wave %lld", static_cast<long long>(t),
                                   AscensionLibrary::tier_name(t).c_str(), static_cast<long long>(wave)));
  }
  return out;
}

void IRProgressionSim::_ready() {
  if (_read_user_args(eng::os::user_args())) {
    eng::print_line("%s", help_text().c_str());
    quit_tree(this, 0);
    return;
  }
  // Must stay ahead of the wipe below: a mistyped option then ends the scene before --fresh can
  // erase the record.
  if (sim::options_refused()) {
    quit_tree(this, sim::REFUSED_OPTIONS_EXIT_CODE);
    return;
  }
  // Seeds the wave draws differently each time, so two calls with the same options give different
  // histories.
  _rng.randomize();
  if (fresh_meta) {
    eng::print_line("[IRProgressionSim] --fresh: wiping the existing meta record, starting blank");
    MetaProgress blank;
    // The blank record carries the current version number, so it is stored as one in the present
    // format.
    blank.version = MetaProgress::CURRENT_VERSION;
    sim::replace_saved_meta(blank);
  }
  for (const std::string& l : _banner_lines()) eng::print_line("%s", l.c_str());
  // Every run is saved as it is simulated, so stopping the program halfway keeps the runs already
  // done in the record.
  for (int i = 1; i <= num_runs; ++i) {
    for (const std::string& l : _simulate_run(i, draw_waves())) eng::print_line("%s", l.c_str());
    eng::print_line("%s", "");
  }
  for (const std::string& l : _print_records()) eng::print_line("%s", l.c_str());
  eng::print_line("%s", "");
  eng::print_line("[IRProgressionSim] Meta record updated -- the Records screen in the game now "
                  "shows this result.");
  quit_tree(this, 0);
}
