/*
 * Writes prepared values into the meta record, in place of progress that would otherwise have to
 * be played for. Each tool supplies an apply() that edits the loaded record and returns its report
 * as lines; the shared _ready() loads the record, calls apply(), saves, and prints the returned
 * lines only if the save succeeded. Some values are only ever raised while others are overwritten
 * outright, so a tool run on a played save can replace real results. The tools are registered as
 * scenes under the name each one reports for itself.
 */
#include "devscenes/dev_save_tools.h"

#include <algorithm>
#include <memory>

#include "data/achievements.h"
#include "data/ascension_library.h"
#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/meta_progress.h"
#include "data/meta_unlock_library.h"
#include "data/save_system.h"
#include "data/talent_library.h"
#include "data/unit_catalog.h"
#include "devscenes/sim_common.h"
#include "devscenes/verify_common.h"
#include "engine/core/app.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace {

using ll = long long;

// Raises a field to the value but never lowers it: with a value of 15, a 9 becomes 15 and a 22
// stays 22.
void at_least(int64_t& field, int64_t value) { field = std::max(field, value); }

const char* tf(bool v) { return v ? "true" : "false"; }

// How the developer is asked to clean up after a tool whose data must not stay.
constexpr const char* CLEANUP_NOTE =
    "  Afterwards take this tool out of the build and wipe the test data with the game's developer reset tool.";

}  // namespace

// The Node base is initialised before _name, so it receives the name while the string is still
// intact; the move comes last.
DevSaveTool::DevSaveTool(std::string tool_name) : eng::Node(tool_name), _name(std::move(tool_name)) {}

std::string DevSaveTool::tagged(const std::string& text) const { return "[" + _name + "] " + text; }

void DevSaveTool::_ready() {
  // Asking for help must not change the save.
  if (verify::help_requested(_name, "Writes prepared values into the meta record of the user folder (--user-dir).")) {
    get_tree()->quit(0);
    return;
  }
  MetaProgressRef meta = SaveSystem::ensure_meta();
  std::vector<Line> lines = apply(*meta);
  if (!SaveSystem::save_meta(meta)) {
    // Its lines would tell of values that were never stored.
    eng::log_warning("%s", tagged("The meta record could not be saved in " + eng::fs::user_dir() +
                                  " -- nothing was changed").c_str());
    get_tree()->quit(1);
    return;
  }
  for (const Line& l : lines) {
    if (l.warning) eng::log_warning("%s", l.text.c_str());
    else eng::print_line("%s", l.text.c_str());
  }
  get_tree()->quit(0);
}

// ---- DevInjectAllCheckerAchievements ----

std::vector<DevSaveTool::Line> DevInjectAllCheckerAchievements::apply(MetaProgress& meta) {
  // Fills in the conditions first and calls check_and_grant() last, because that call judges the
  // record as it stands. The ascension tier is assigned, while the wave and essence values are
  // only raised, so better results for those survive.
  meta.highest_ascension_cleared = AscensionLibrary::top_tier();
  at_least(meta.best_squad_run_wave, 15);
  at_least(meta.highest_wave_reached, 25);
  at_least(meta.total_essence_earned, 500);
  for (const std::string& id : TalentLibrary::ids()) meta.grant_talent_rank(id, TalentLibrary::max_rank_of(id));
  for (const std::string& id : XENO_UNLOCKS) meta.grant_unlock(id);
  // Heroes that the catalog does not know, or that have no unlock id, are skipped, so no empty id
  // is ever granted here.
  for (const std::string& hero : AchievementLibrary::_CORE_HERO_IDS)
    if (UnitDefRef def = UnitCatalog::get_by_id(hero); def && !def->unlock_id.empty()) meta.grant_unlock(def->unlock_id);
  // Equipped names only: the chips' own unlocks are left as the record has them.
  for (const ChipRef& c : ChipLibrary::all()) meta.record_chip_equipped(c->chip_name);
  for (const std::string& b : COMPLETED_BRANCHES) meta.record_branch_completed(b);
  // Keeps a best time that lies strictly between 0 and the speedrun limit and replaces anything
  // else. If the limit were 100, a time of 80 would stay, while 0, 100 and 130 would be replaced.
  if (!(meta.best_campaign_seconds > 0.0 && meta.best_campaign_seconds < AchievementLibrary::SPEEDRUN_SECONDS))
    meta.best_campaign_seconds = DEFAULT_CAMPAIGN_SECONDS;
  for (const std::string& id : REGULAR_ENEMY_IDS) meta.record_enemy_defeated(id);
  std::vector<AchievementDef> granted = AchievementLibrary::check_and_grant(&meta);

  std::vector<Line> out = {{tagged("Satisfied all 20 checker-driven conditions.")},
                           {tagged(eng::strprintf("check_and_grant() newly granted this pass: %d",
                                                  static_cast<int>(granted.size())))}};
  for (const AchievementDef& a : granted)
    out.push_back({eng::strprintf("  -> %s (%s)", a.id.c_str(), a.display_name.c_str())});
  out.push_back({tagged("Done. Launch the game normally next (Steam running, steam_appid.txt beside the")});
  out.push_back({"  executable) so that SteamManager's start-up sweep runs check_and_grant() again and shows"});
  out.push_back({"  the real Steam notifications for anything not already flagged."});
  return out;
}

// ---- DevInjectAllEventAchievements ----

std::vector<DevSaveTool::Line> DevInjectAllEventAchievements::apply(MetaProgress& meta) {
  // Works through a fixed list of ids. An id the library cannot find is set aside for a warning
  // and not granted; for the rest, a false result from grant_now() is counted as already granted.
  int granted = 0, already = 0;
  std::vector<std::string> missing;
  for (const std::string& id : EVENT_DRIVEN_IDS) {
    if (AchievementLibrary::get_by_id(id).empty()) {
      missing.push_back(id);
      continue;
    }
    if (AchievementLibrary::grant_now(&meta, id)) ++granted;
    else ++already;
  }
  std::vector<Line> out = {{tagged(eng::strprintf("Granted this pass: %d   Already granted: %d", granted, already))}};
  // The second value, true, marks the line as a warning, which _ready() sends to the warning log
  // instead of the normal output.
  if (!missing.empty())
    out.push_back({tagged("ids not found in AchievementLibrary.all(): " + sim::bracket_list(missing)), true});
  out.push_back({tagged("Done -- PLUMBING ONLY, see doc comment: this does not verify")});
  out.push_back({"  the real in-game trigger condition for any of these 30, only that the id/grant/save/"});
  out.push_back({"  Steam-unlock pipeline works. Launch the game normally next to see the Steam toasts pop."});
  return out;
}

// ---- DevInjectAllIRUnlocks ----

std::vector<DevSaveTool::Line> DevInjectAllIRUnlocks::apply(MetaProgress& meta) {
  // The old values are taken before anything is written, since the report shows both sides of the
  // change.
  const int64_t old_wave = meta.highest_wave_reached;
  const int64_t old_tier = meta.highest_ascension_cleared;
  at_least(meta.highest_wave_reached, WAVE_REACHED);
  meta.highest_ascension_cleared = AscensionLibrary::top_tier();
  // Must follow the two writes above, so that the unlocks are judged against the raised wave and
  // tier.
  std::vector<UnlockDef> granted = UnlockLibrary::check_and_grant(&meta);

  std::vector<Line> out = {
      {tagged(eng::strprintf("highest_wave_reached: %lld -> %lld", static_cast<ll>(old_wave),
                             static_cast<ll>(meta.highest_wave_reached)))},
      {tagged(eng::strprintf("highest_ascension_cleared: %lld -> %lld", static_cast<ll>(old_tier),
                             static_cast<ll>(meta.highest_ascension_cleared)))},
      {tagged(eng::strprintf("newly granted this pass: %d", static_cast<int>(granted.size())))}};
  for (const UnlockDef& u : granted) out.push_back({eng::strprintf("  + %s (%s)", u.id.c_str(), u.display_name.c_str())});
  // This line lists every unlock in the record, including those it held before the tool ran,
  // unlike the lines above it, which name the newly granted ones.
  out.push_back({tagged(eng::strprintf("full unlocks list (%d): %s", static_cast<int>(meta.unlocks.size()),
                                       sim::bracket_list(meta.unlocks).c_str()))});
  out.push_back({tagged("Done -- start a new Campaign and check the unit/skill pickers.")});
  out.push_back({CLEANUP_NOTE});
  return out;
}

// ---- DevInjectCampaignClear ----

std::vector<DevSaveTool::Line> DevInjectCampaignClear::apply(MetaProgress& meta) {
  const int64_t old_clears = meta.campaign_clears;
  const double old_seconds = meta.best_campaign_seconds;
  at_least(meta.campaign_clears, 1);
  // A time of 0 or less stands for no time yet and is filled in. A positive time is kept even when
  // it is slower than CLEAR_SECONDS.
  if (meta.best_campaign_seconds <= 0.0) meta.best_campaign_seconds = CLEAR_SECONDS;
  return {{tagged(eng::strprintf("campaign_clears: %lld -> %lld", static_cast<ll>(old_clears),
                                 static_cast<ll>(meta.campaign_clears)))},
          {tagged(eng::strprintf("best_campaign_seconds: %.1f -> %.1f", old_seconds, meta.best_campaign_seconds))},
          {tagged("Done -- IR unlock and the Ondrith-in-IR gate should both read true now.")}};
}

// ---- DevInjectChaosTestSetup ----

std::vector<DevSaveTool::Line> DevInjectChaosTestSetup::apply(MetaProgress& meta) {
  // The result of the grant also answers whether the unlock was there before: false is reported as
  // already unlocked.
  const bool granted = meta.grant_unlock(CHAOS_UNLOCK);
  eng::print_line("%s", tagged(eng::strprintf("chaos_mode unlock granted=%s (was already unlocked=%s)", tf(granted),
                                              tf(!granted)))
                            .c_str());
  for (const std::string& id : TalentLibrary::ids()) {
    const int max_rank = TalentLibrary::max_rank_of(id);
    meta.grant_talent_rank(id, max_rank);
    eng::print_line("%s", tagged(eng::strprintf("talent %s -> rank %d (max)", id.c_str(), max_rank)).c_str());
  }
  at_least(meta.essence, LEFTOVER_BALANCE);
  // The total earned has to cover both what was spent and what is left. If 300 were spent and 50
  // left over, the total would be raised to at least 350.
  at_least(meta.total_essence_earned, TOTAL_SPENT + LEFTOVER_BALANCE);
  return {{tagged(eng::strprintf("essence=%lld total_essence_earned=%lld", static_cast<ll>(meta.essence),
                                 static_cast<ll>(meta.total_essence_earned)))},
          {tagged("=== DONE ===")}};
}

// ---- DevInjectEssenceBump ----

std::vector<DevSaveTool::Line> DevInjectEssenceBump::apply(MetaProgress& meta) {
  const int64_t old_essence = meta.essence;
  at_least(meta.essence, ESSENCE);
  // Has to come after the line above, because it uses the raised balance to keep the total earned
  // from falling below it. If ESSENCE is 5000, a balance of 120 with a total of 300 ends as 5000
  // and 5000, while a balance of 8000 with a total of 6000 keeps its 8000 and lifts the total to
  // 8000.
  at_least(meta.total_essence_earned, meta.essence);
  meta.ir_early_unlocked = true;
  return {{tagged(eng::strprintf("essence: %lld -> %lld", static_cast<ll>(old_essence), static_cast<ll>(meta.essence)))},
          {tagged("ir_early_unlocked = true")}};
}

// ---- DevInjectPartialAchievements ----

std::vector<std::string> DevInjectPartialAchievements::granted_list() {
  // Starts from the fixed event list and appends, in library order, the achievements that have a
  // checker or belong to the campaign ids.
  std::vector<std::string> out = EVENT_EARNED;
  const auto& boss_ids = AchievementLibrary::CAMPAIGN_ACHIEVEMENT_IDS;
  for (const AchievementDef& a : AchievementLibrary::all()) {
    const bool boss = std::find(boss_ids.begin(), boss_ids.end(), a.id) != boss_ids.end();
    // The search runs over the list being built, so an id already taken from the event list is not
    // added twice.
    if ((a.checker || boss) && std::find(out.begin(), out.end(), a.id) == out.end()) out.push_back(a.id);
  }
  return out;
}

std::vector<DevSaveTool::Line> DevInjectPartialAchievements::apply(MetaProgress& meta) {
  // Set directly: nothing goes to Steam, and grants made before that are not listed are gone.
  meta.steam_achievements_unlocked = granted_list();
  return {{tagged(eng::strprintf("steam_achievements_unlocked: %d earned / %d total",
                                 static_cast<int>(meta.steam_achievements_unlocked.size()),
                                 static_cast<int>(AchievementLibrary::all().size())))}};
}

// ---- DevInjectRecordsTestData ----

Loadout DevInjectRecordsTestData::_build_squad(const std::vector<std::string>& unit_ids, int chips_per_unit) {
  // Deals the library's chips out in order, each unit continuing where the one before stopped and
  // wrapping round at the end. With 3 chips per unit and 10 in the library, unit 0 gets chips 0, 1
  // and 2, and unit 3 gets 9, 0 and 1.
  const std::vector<ChipRef> library = ChipLibrary::all();
  Loadout squad;
  for (size_t n = 0; n < unit_ids.size(); ++n) {
    LoadoutEntry e(unit_ids[n]);
    // The test for an empty library also protects the remainder below from a division by zero; the
    // units are then listed without chips.
    for (int i = 0; i < chips_per_unit && !library.empty(); ++i)
      e.chips.push_back(library[(n * static_cast<size_t>(chips_per_unit) + static_cast<size_t>(i)) % library.size()]);
    squad.push_back(std::move(e));
  }
  return squad;
}

// Spreads the picks over the whole pool instead of taking its first ids. For 23 ids and a count of
// 5 the step is 4, giving indexes 0, 4, 8, 12 and 16; index 20 is cut off by the size test. A pool
// of 3 with a count of 5 returns all 3, so the result can be shorter than asked.
std::vector<std::string> DevInjectRecordsTestData::_pick_showcase_ids(int count) {
  const std::vector<std::string> pool = UnitCatalog::player_eligible_ids();
  std::vector<std::string> out;
  // The count is a divisor below and is converted to an unsigned type, so zero and negative values
  // have to leave here.
  if (count <= 0) return out;
  // When the pool is smaller than the count, the division gives 0; without the minimum of 1 the
  // index would not advance and the first id would be repeated.
  const size_t step = std::max<size_t>(1, pool.size() / static_cast<size_t>(count));
  for (size_t i = 0; i < pool.size() && out.size() < static_cast<size_t>(count); i += step) out.push_back(pool[i]);
  return out;
}

// Assigns its numbers and squads outright, lower values included, so that the sample records form
// one fixed picture: a best squad-run wave of 30 becomes 22. Unlocks are the exception, as they
// are granted on top of those already held.
std::vector<DevSaveTool::Line> DevInjectRecordsTestData::apply(MetaProgress& meta) {
  meta.campaign_clears = 3;
  meta.best_campaign_seconds = 542.0;
  meta.best_campaign_squad = _build_squad(CampaignUnlockLibrary::STARTER_UNIT_IDS, 2);

  meta.run_count = 27;
  meta.best_ir_wave_per_tier = {{0, 24}, {1, 19}, {2, 15}, {3, 11}};
  meta.highest_ascension_cleared = 2;

  meta.squad_run_count = 14;
  meta.best_squad_run_wave = 22;
  // Five units with 3 chips each take 15 chips in library order, or start over from the first chip
  // if the library is shorter.
  meta.best_squad_run_squad = _build_squad(_pick_showcase_ids(5), 3);

  // The two essence values belong together: 860 earned and 215 left read as 645 spent, and the
  // balance must not exceed the total.
  meta.total_essence_earned = 860;
  meta.essence = 215;

  for (const UnlockDef& u : UnlockLibrary::all()) meta.grant_unlock(u.id);
  for (const std::string& id : CampaignUnlockLibrary::all_campaign_unlock_ids()) meta.grant_unlock(id);

  meta.chaos_run_count = 6;
  meta.best_chaos_seconds = 754.0;
  meta.best_chaos_enemies_defeated = 210;
  // This squad is stored as unit ids alone, while the two squads above carry chips as well.
  meta.best_chaos_squad = _pick_showcase_ids(8);

  return {{tagged("Meta record populated with sample records of every mode -- open Records from the main "
                  "menu to preview them.")},
          {CLEANUP_NOTE}};
}

// ---- registration ----

namespace {
// Builds a temporary tool just to ask for its name, so the registered name cannot drift from the
// one used in its messages and help check. Each tool's constructor therefore runs at registration,
// even if the tool is never started, and must not touch the save; that work belongs in _ready().
template <class T>
void add(const char* description) {
  const std::string name = T().tool_name();
  eng::SceneRegistry::add(name, description, [] { return std::make_unique<T>(); });
}
}  // namespace

// A tool can be registered only by a call here. Figures in these descriptions, such as 30 and
// 5000, are plain text and are not derived from the tools' lists and constants, so they have to be
// changed by hand along with them.
void register_dev_save_tools() {
  add<DevInjectAllCheckerAchievements>("writes what every checker achievement tests into the meta record, then grants them");
  add<DevInjectAllEventAchievements>("grants the 30 event-driven achievements in the meta record");
  add<DevInjectAllIRUnlocks>("writes the infinite-run unlock thresholds and grants the unlocks they open");
  add<DevInjectCampaignClear>("records one campaign clear with a best time");
  add<DevInjectChaosTestSetup>("chaos-mode set-up: its unlock, every talent at its top rank, essence");
  add<DevInjectEssenceBump>("5000 essence and the early infinite-run unlock");
  add<DevInjectPartialAchievements>("a fixed, partial set of granted achievements, without telling Steam");
  add<DevInjectRecordsTestData>("sample records of every mode, with squads, and every unlock");
}
