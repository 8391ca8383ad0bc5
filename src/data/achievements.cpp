// Achievement table, checkers and the grant service.
#include "data/achievements.h"

#include <algorithm>

#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/steam_manager.h"
#include "data/talent_library.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"

// backfill_campaign_clear grants exactly these ids. The first four are also what
// campaign_boss_wave_id returns, and the last is granted on victory, so an id changed here must
// change there and in ROWS too.
const std::vector<std::string> AchievementLibrary::CAMPAIGN_ACHIEVEMENT_IDS = {
    "tribe_broken", "crown_fallen", "silence_ends", "world_secured", "the_ondrith"};

// These are looked up with has_unlock, so they must be spelled as the record stores unlocks. All
// of them are needed for cross_era_specialist.
const std::vector<std::string> AchievementLibrary::CROSS_ERA_UNLOCK_IDS = {
    "xeno_beamer", "xeno_assassin", "xeno_splitter", "xeno_frost_mage", "xeno_hex_weaver"};

// Unit ids that full_roster_earned resolves through the catalog. An id the catalog cannot resolve
// keeps both full_roster and the_ondrith_mastered out of reach.
const std::vector<std::string> AchievementLibrary::_CORE_HERO_IDS = {
    "prehistoric_berserker", "prehistoric_barbarian", "prehistoric_shaman",
    "medieval_knight",       "medieval_archer",       "medieval_mage",
    "undead_warrior",        "undead_archer",         "undead_wizard",
    "modern_slayer",         "modern_riot_shield",    "modern_marksman"};

// The four enemy lists are compared with the kinds grant_for_wave_kills records, so the spelling
// must match those kinds. Adding an id to a list raises the bar for that era's hunter row and for
// field_guide_complete alike.
const std::vector<std::string> AchievementLibrary::PREHISTORIC_ENEMY_IDS = {
    "prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre", "prehistoric_witchdoctor"};
const std::vector<std::string> AchievementLibrary::MEDIEVAL_ENEMY_IDS = {
    "medieval_paladin", "medieval_revenant", "medieval_dark_wizard", "medieval_ghost_archer"};
const std::vector<std::string> AchievementLibrary::UNDEAD_ENEMY_IDS = {
    "undead_walker", "undead_spitter", "undead_exploder",
    "undead_priest", "undead_dark_knight", "undead_plague_brute"};
const std::vector<std::string> AchievementLibrary::MODERN_ENEMY_IDS = {
    "modern_looter", "modern_shotgunner", "modern_hazmat", "modern_grenadier", "modern_paramedic"};

namespace {

using Checker = std::function<bool(const MetaProgress&)>;

// The defaults let a row leave out hidden. Whether a row has a checker is not stored here:
// make_row asks checker_for by id, and the checker notes beside the rows are only a reminder.
struct BaseRow {
  const char* id = "";
  const char* display_name = "";
  const char* description = "";
  bool hidden = false;  // a secret until earned
};

// Display order of the records screen.
const BaseRow ROWS[] = {
    {.id = "tribe_broken", .display_name = "Tribe Broken",  // 1
     .description = "Defeat the Golem (Chapter 1)."},
    {.id = "crown_fallen", .display_name = "Crown Fallen",  // 2
     .description = "Defeat the Dark Lord (Chapter 2)."},
    {.id = "silence_ends", .display_name = "Silence Ends",  // 3
     .description = "Defeat the Brood Mother (Chapter 3)."},
    {.id = "world_secured", .display_name = "World Secured",  // 4
     .description = "Defeat the Riot Captain (Chapter 4)."},
    {.id = "the_ondrith", .display_name = "The Ondrith",  // 5
     .description = "Defeat the Unmaker and complete the Campaign."},
    {.id = "gathering_storm", .display_name = "Gathering Storm",  // 6 checker
     .description = "Clear Ascension Tier 1."},
    {.id = "lean_times", .display_name = "Lean Times",  // 7 checker
     .description = "Clear Ascension Tier 2."},
    {.id = "hardened_ranks", .display_name = "Hardened Ranks",  // 8 checker
     .description = "Clear Ascension Tier 3."},
    {.id = "the_crucible", .display_name = "The Crucible",  // 9 checker
     .description = "Clear Ascension Tier 4."},
    {.id = "apotheosis", .display_name = "Apotheosis",  // 10 checker
     .description = "Clear Ascension Tier 5."},
    {.id = "solo_run_survivor", .display_name = "Solo Run Survivor",  // 11 checker
     .description = "Reach Wave 15 in a standalone Full Squad Run."},
    {.id = "deep_run", .display_name = "Deep Run",  // 12 checker
     .description = "Reach Wave 25 in any Infinite Run or Full Squad Run attempt."},
    {.id = "essence_hoarder", .display_name = "Essence Hoarder",  // 13 checker
     .description = "Earn 500 lifetime essence."},
    {.id = "talent_scout", .display_name = "Talent Scout",  // 14 checker
     .description = "Unlock every talent in the Talent Panel tree."},
    {.id = "cross_era_specialist", .display_name = "Cross-Era Specialist",  // 15 checker
     .description = "Unlock all 5 Unlocked units (Beamer, "
                    "Assassin, Splitter, Frost Mage, Hex Weaver)."},
    {.id = "first_blood", .display_name = "First Blood",  // 16
     .description = "Win your first Campaign wave."},
    {.id = "full_squad", .display_name = "Full Squad",  // 17
     .description = "Field all 5 squad slots for the first time."},
    {.id = "open_for_business", .display_name = "Open for Business",  // 18
     .description = "Equip your first chip in the shop."},
    {.id = "into_the_rift", .display_name = "Into the Rift",  // 19
     .description = "Unlock Infinite Run for the first time."},
    {.id = "full_roster", .display_name = "Full Roster",  // 20 checker
     .description = "Unlock all 12 core Campaign heroes (3 per era x 4 eras)."},
    {.id = "loadout_library", .display_name = "Loadout Library",  // 21 checker
     .description = "Equip every chip in the game at least once, across any runs."},
    {.id = "united_front", .display_name = "United Front",  // 22
     .description = "Win a wave fielding one hero from each of the 4 core eras at once."},
    {.id = "no_turning_back", .display_name = "No Turning Back",  // 23
     .description = "Clear Wave 30 without ever using Retry Last Wave that run."},
    {.id = "self_sufficient", .display_name = "Self-Sufficient",  // 24
     .description = "Complete the Campaign without ever using the shop's recruit-swap on a hero."},
    {.id = "glass_cannon_gambit", .display_name = "Glass Cannon Gambit",  // 25
     .description = "Win a Campaign run with Glass Cannon equipped on a hero the whole way."},
    {.id = "two_paths", .display_name = "Two Paths",  // 26 checker
     .description = "Complete a Campaign run on the Tank branch "
                    "and a separate run on the Striker branch."},
    {.id = "speedrunner", .display_name = "Speedrunner",  // 27 checker
     .description = "Clear the Campaign in under 20 minutes."},
    {.id = "the_ondrith_mastered", .display_name = "The Ondrith, Mastered",  // 28 checker
     .description = "Unlock every core hero, clear Ascension Tier 5, and complete the Campaign."},
    {.id = "evolved", .display_name = "Evolved",  // 29
     .description = "Reach Evolution Tier 4 (Wave 23) in a Campaign run."},
    {.id = "tribe_hunter", .display_name = "Tribe Hunter",  // 30 checker
     .description = "Defeat every Prehistoric enemy type at least once."},
    {.id = "crown_hunter", .display_name = "Crown Hunter",  // 31 checker
     .description = "Defeat every Medieval enemy type at least once."},
    {.id = "silence_hunter", .display_name = "Silence Hunter",  // 32 checker
     .description = "Defeat every Undead enemy type at least once."},
    {.id = "world_hunter", .display_name = "World Hunter",  // 33 checker
     .description = "Defeat every Modern enemy type at least once."},
    {.id = "field_guide_complete", .display_name = "Field Guide Complete",  // 34 checker
     .description = "Defeat every regular enemy type across all 4 eras."},
    {.id = "doctors_orders", .display_name = "Doctor's Orders",  // 35
     .description = "Kill a Witch Doctor before it summons a single Armored Crocodile."},
    {.id = "caster_down", .display_name = "Caster Down",  // 36
     .description = "Kill a Dark Wizard before it summons a single Dark Spirit."},
    {.id = "silence_the_choir", .display_name = "Silence the Choir",  // 37
     .description = "Kill a Priest before it heals a single ally."},
    {.id = "grave_robber", .display_name = "Grave Robber",  // 38
     .description = "Kill a Dark Knight, then kill its Reanimated revive too, same wave."},
    {.id = "pop_from_a_distance", .display_name = "Pop From a Distance",  // 39
     .description = "Kill an Exploder without any hero taking its death-blast splash."},
    {.id = "no_cloud_cover", .display_name = "No Cloud Cover",  // 40
     .description = "Kill a Plague Brute and avoid its death-cloud poison entirely."},
    {.id = "toxin_free", .display_name = "Toxin-Free",  // 41
     .description = "Clear a wave containing Bile Spitters or "
                    "Hazmat troops with no hero ever poisoned."},
    {.id = "web_broken", .display_name = "Web Broken",  // 42
     .description = "Defeat the Brood Mother without any hero being poisoned.", .hidden = true},
    {.id = "anchor_breaker", .display_name = "Anchor Breaker",  // 43
     .description = "Break all 4 Rift Anchors before the Unmaker falls, in one attempt."},
    {.id = "minimal_ondrith", .display_name = "Minimal Ondrith",  // 44
     .description = "Defeat the Unmaker having broken only the minimum 2 anchors.", .hidden = true},
    {.id = "untouched", .display_name = "Untouched",  // 45
     .description = "Clear any Campaign chapter boss wave with no hero dropping to 0 HP."},
    {.id = "shield_wall", .display_name = "Shield Wall",  // 46
     .description = "Survive a lethal hit via a max-level Emergency Shield."},
    {.id = "gauntlet_conqueror", .display_name = "Gauntlet Conqueror",  // 47 checker
     .description = "Clear the Boss Gauntlet for the first time."},
    {.id = "gauntlet_flawless", .display_name = "Flawless",  // 48
     .description = "Clear the Boss Gauntlet without a single hero ever dying."},
    {.id = "thats_not_supposed_to_happen", .display_name = "That's Not Supposed to Happen",  // 49
     .description = "A Splitter reaches its maximum split-copy count in one fight.",
     .hidden = true},
    {.id = "overkill", .display_name = "Overkill",  // 50
     .description = "Land a hit for 3x or more an enemy's remaining HP.", .hidden = true},
    {.id = "frozen_solid", .display_name = "Frozen Solid",  // 51
     .description = "Freeze 5+ enemies at once with Frost Mage.", .hidden = true},
    {.id = "cursed", .display_name = "Cursed",  // 52
     .description = "A boss dies while Hex Weaver's curse is active on it.", .hidden = true},
};

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// One missing kind is enough to fail. An empty list would pass for any record, so the lists handed
// in must have entries.
bool defeated_all(const MetaProgress& m, const std::vector<std::string>& ids) {
  return std::all_of(ids.begin(), ids.end(),
                     [&m](const std::string& id) { return m.has_defeated_enemy(id); });
}

// This is the four hunter conditions joined, so the wave that completes the last era earns that
// hunter row and field_guide_complete in the same check.
bool all_eras_defeated(const MetaProgress& m) {
  using A = AchievementLibrary;
  return defeated_all(m, A::PREHISTORIC_ENEMY_IDS) && defeated_all(m, A::MEDIEVAL_ENEMY_IDS) &&
         defeated_all(m, A::UNDEAD_ENEMY_IDS) && defeated_all(m, A::MODERN_ENEMY_IDS);
}

// The tier is captured by value because the returned function outlives this call. The record holds
// only the highest tier cleared, so a record of 3 satisfies the rows for tiers 1, 2 and 3
// together, even if the lower ones were never granted before.
Checker ascension_at_least(int64_t tier) {
  return [tier](const MetaProgress& m) { return m.highest_ascension_cleared >= tier; };
}

// Pairs an id with its condition on the saved record. An id not listed gets an empty function,
// which check_and_grant skips; such rows are granted from events instead. A misspelled id here
// therefore raises no error, it just leaves its row without a checker.
Checker checker_for(const std::string& id) {
  using A = AchievementLibrary;
  if (id == "gathering_storm") return ascension_at_least(1);
  if (id == "lean_times") return ascension_at_least(2);
  if (id == "hardened_ranks") return ascension_at_least(3);
  if (id == "the_crucible") return ascension_at_least(4);
  if (id == "apotheosis") return ascension_at_least(5);
  if (id == "solo_run_survivor") return [](const MetaProgress& m) { return m.best_squad_run_wave >= 15; };
  if (id == "deep_run") return [](const MetaProgress& m) { return m.highest_wave_reached >= 25; };
  if (id == "essence_hoarder") return [](const MetaProgress& m) { return m.total_essence_earned >= 500; };
  if (id == "talent_scout") {
    return [](const MetaProgress& m) {
      // Asks the library for its current ids, so a talent added later is required as well. Rank 1
      // in each is enough; higher ranks are not needed.
      for (const std::string& t : TalentLibrary::ids()) {
        if (m.talent_rank(t) < 1) return false;
      }
      return true;
    };
  }
  if (id == "cross_era_specialist") {
    return [](const MetaProgress& m) {
      return std::all_of(A::CROSS_ERA_UNLOCK_IDS.begin(), A::CROSS_ERA_UNLOCK_IDS.end(),
                         [&m](const std::string& u) { return m.has_unlock(u); });
    };
  }
  if (id == "full_roster") return [](const MetaProgress& m) { return A::full_roster_earned(m); };
  if (id == "loadout_library") return [](const MetaProgress& m) { return A::all_chips_equipped(m); };
  if (id == "two_paths") {
    return [](const MetaProgress& m) {
      return m.has_completed_branch("tank") && m.has_completed_branch("striker");
    };
  }
  if (id == "speedrunner") {
    return [](const MetaProgress& m) {
      // Zero stands for no recorded clear and would otherwise count as under the limit. The
      // comparison is strict, so a time equal to SPEEDRUN_SECONDS does not earn the row.
      return m.best_campaign_seconds > 0.0 && m.best_campaign_seconds < A::SPEEDRUN_SECONDS;
    };
  }
  if (id == "the_ondrith_mastered") {
    return [](const MetaProgress& m) {
      // Tests the underlying facts again instead of asking whether full_roster or apotheosis were
      // granted, so the result does not depend on the order of the rows. Any positive campaign
      // time counts as a completed Campaign.
      return A::full_roster_earned(m) && m.highest_ascension_cleared >= 5 &&
             m.best_campaign_seconds > 0.0;
    };
  }
  if (id == "tribe_hunter") return [](const MetaProgress& m) { return defeated_all(m, A::PREHISTORIC_ENEMY_IDS); };
  if (id == "crown_hunter") return [](const MetaProgress& m) { return defeated_all(m, A::MEDIEVAL_ENEMY_IDS); };
  if (id == "silence_hunter") return [](const MetaProgress& m) { return defeated_all(m, A::UNDEAD_ENEMY_IDS); };
  if (id == "world_hunter") return [](const MetaProgress& m) { return defeated_all(m, A::MODERN_ENEMY_IDS); };
  if (id == "field_guide_complete") return all_eras_defeated;
  if (id == "gauntlet_conqueror") return [](const MetaProgress& m) { return m.boss_gauntlet_cleared; };
  return {};
}

// Turns a table row into a definition that owns its strings and checker, so callers may move or
// change the result without touching ROWS.
AchievementDef make_row(const BaseRow& r) {
  AchievementDef def;
  def.id = r.id;
  def.display_name = r.display_name;
  def.description = r.description;
  def.hidden = r.hidden;
  def.checker = checker_for(def.id);
  return def;
}

// Ids granted while grants are held back. The list lives in memory only and is never written to
// the record, so it is gone when the process ends. It is created on first use and shared by the
// grant helpers, session_only_grants and reset_for_tests.
std::vector<std::string>& session_grants() {
  static std::vector<std::string> ids;
  return ids;
}

// The session list counts only while grants are held back. Once the flags are off, an id earned
// only for the session is open again and can be granted to the record.
bool granted_already(const MetaProgress& meta, const std::string& id) {
  if (meta.has_steam_achievement(id)) return true;
  return AchievementLibrary::grants_held_back() && contains(session_grants(), id);
}

// The one place an achievement is granted.
bool grant_one(MetaProgress& meta, const std::string& id) {
  // Comes before the flag test, so an achievement already in the record is not announced a second
  // time as a session grant.
  if (meta.has_steam_achievement(id)) return false;
  // This branch returns before the record or Steam is touched, which is what keeps progress made
  // under developer flags out of both. It still returns true the first time, so callers report the
  // grant as usual.
  if (AchievementLibrary::grants_held_back()) {
    auto& held = session_grants();
    if (contains(held, id)) return false;
    held.push_back(id);
    eng::print_line("[Achievements] %s granted for this session only (developer flags in force)",
                    id.c_str());
    return true;
  }
  // The record goes first. If it refuses the id, Steam is not asked to unlock it and the caller
  // sees no grant.
  if (!meta.grant_steam_achievement(id)) return false;
  SteamManager::unlock(id);
  return true;
}

// Appends only what was granted just now, so the event functions can call this on every wave or
// shop visit and still return each id once.
void grant_into(MetaProgress& meta, const std::string& id, std::vector<std::string>& granted) {
  if (grant_one(meta, id)) granted.push_back(id);
}

void append_ids(std::vector<std::string>& out, const std::vector<AchievementDef>& rows) {
  for (const AchievementDef& r : rows) out.push_back(r.id);
}

}  // namespace

// Builds every definition anew on each call, checkers included, in the order of ROWS. The results
// of check_and_grant and backfill_campaign_clear follow that order too.
std::vector<AchievementDef> AchievementLibrary::all() {
  std::vector<AchievementDef> out;
  out.reserve(std::size(ROWS));
  for (const BaseRow& r : ROWS) out.push_back(make_row(r));
  return out;
}

// An unknown id yields a default definition and a log warning, not an error, so a caller unsure of
// its id should test the returned one.
AchievementDef AchievementLibrary::get_by_id(const std::string& id) {
  for (const BaseRow& r : ROWS) {
    if (id == r.id) return make_row(r);
  }
  eng::log_warning("AchievementLibrary: unknown achievement '%s'", id.c_str());
  return {};
}

// Evaluates each row that has a checker and is still open, and returns only the new grants. A
// second call on an unchanged record returns nothing. Call it after the record has been updated,
// since the checkers see only what is stored there.
std::vector<AchievementDef> AchievementLibrary::check_and_grant(MetaProgress* meta) {
  std::vector<AchievementDef> granted;
  if (meta == nullptr) return granted;
  for (AchievementDef& row : all()) {
    // The grant test comes before the checker, so conditions that walk whole libraries are not
    // evaluated again for rows already earned.
    if (!row.checker || granted_already(*meta, row.id)) continue;
    // Checkers read the record only, never the grants, so rows that repeat others' conditions
    // are granted in the same call.
    if (row.checker(*meta) && grant_one(*meta, row.id)) granted.push_back(std::move(row));
  }
  return granted;
}

// Takes a positive best campaign time as proof that the whole Campaign was cleared and grants all
// five story rows that are missing, the four chapter bosses included. A record without a time gets
// nothing.
std::vector<AchievementDef> AchievementLibrary::backfill_campaign_clear(MetaProgress* meta) {
  std::vector<AchievementDef> granted;
  if (meta == nullptr || !(meta->best_campaign_seconds > 0.0)) return granted;
  for (AchievementDef& row : all()) {
    if (!contains(CAMPAIGN_ACHIEVEMENT_IDS, row.id) || granted_already(*meta, row.id)) continue;
    if (grant_one(*meta, row.id)) granted.push_back(std::move(row));
  }
  return granted;
}

// False means nothing new: no record, an empty id, or one already granted. The id is not looked up
// in ROWS, so the caller must pass one that exists there.
bool AchievementLibrary::grant_now(MetaProgress* meta, const std::string& id) {
  if (meta == nullptr || id.empty()) return false;
  return grant_one(*meta, id);
}

std::string AchievementLibrary::campaign_boss_wave_id(int wave) {
  // Matches exact wave numbers, one boss every six waves: 12 gives crown_fallen, while 11 and 13
  // give an empty string.
  switch (wave) {
    case 6: return "tribe_broken";
    case 12: return "crown_fallen";
    case 18: return "silence_ends";
    case 24: return "world_secured";
    default: return "";  // wave 30 is granted on victory
  }
}

// Unit ids without such an achievement give an empty string, which grant_now ignores, so the
// result can be passed on untested.
std::string AchievementLibrary::summon_denial_id(const std::string& def_id) {
  if (def_id == "prehistoric_witchdoctor") return "doctors_orders";
  if (def_id == "medieval_dark_wizard") return "caster_down";
  return "";
}

bool AchievementLibrary::full_roster_earned(const MetaProgress& meta) {
  for (const std::string& hero : _CORE_HERO_IDS) {
    // A hero the catalog does not know fails the whole roster instead of being skipped, so a
    // removed or renamed unit cannot make the achievement easier.
    UnitDefRef def = UnitCatalog::get_by_id(hero);
    if (!def) return false;
    // Deliberately not is_available_def: that also admits the developer full roster.
    if (!def->unlock_id.empty() && !meta.has_unlock(def->unlock_id)) return false;
  }
  return true;
}

bool AchievementLibrary::all_chips_equipped(const MetaProgress& meta) {
  for (const ChipRef& chip : ChipLibrary::all())
    if (chip && !meta.has_equipped_chip(chip->chip_name)) return false;
  return true;
}

std::vector<std::string> AchievementLibrary::grant_for_shop_open(MetaProgress* meta,
                                                                 const AchievementContext& ctx) {
  std::vector<std::string> granted;
  // A shop opened to recover from a wipe follows no victory, while first_blood and united_front
  // are for winning a wave, so nothing at all is granted on that path.
  if (meta == nullptr || ctx.wipe_recovery_shop) return granted;
  if (ctx.is_campaign) grant_into(*meta, "first_blood", granted);
  if (ctx.loadout_size >= FULL_SQUAD_SIZE) grant_into(*meta, "full_squad", granted);
  if (ctx.squad_spans_all_four_eras) grant_into(*meta, "united_front", granted);
  return granted;
}

// Stores the wave's kills, then grants what they complete. The returned list holds the checker
// rows first, followed by the poison rows that depend on this wave alone.
std::vector<std::string> AchievementLibrary::grant_for_wave_kills(MetaProgress* meta,
                                                                  const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr || ctx.wipe_recovery_shop || ctx.enemy_kinds_killed.empty()) return granted;
  // Must run before check_and_grant, whose hunter checkers read the record. With three Medieval
  // kinds stored and the fourth killed in this wave, crown_hunter is granted now and not one wave
  // later.
  for (const std::string& kind : ctx.enemy_kinds_killed) meta->record_enemy_defeated(kind);
  append_ids(granted, check_and_grant(meta));
  // One flag covers the whole wave, so a hero poisoned by any source forfeits both rows. The enemy
  // kind must also be among the kills: a wave without poisoners earns neither.
  if (!ctx.hero_poisoned_this_wave) {
    const auto& killed = ctx.enemy_kinds_killed;
    if (contains(killed, "undead_spitter") || contains(killed, "modern_hazmat")) {
      grant_into(*meta, "toxin_free", granted);
    }
    if (contains(killed, "undead_plague_brute")) grant_into(*meta, "no_cloud_cover", granted);
  }
  return granted;
}

// Expects to be called for boss waves only. The wave number selects the boss row, but untouched
// depends solely on no hero having died, so it would be granted for wave 7 as well.
std::vector<std::string> AchievementLibrary::grant_for_campaign_boss_wave(
    MetaProgress* meta, int wave, const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr) return granted;
  const std::string boss_id = campaign_boss_wave_id(wave);
  if (!boss_id.empty()) grant_into(*meta, boss_id, granted);
  if (!ctx.hero_died_this_wave) grant_into(*meta, "untouched", granted);
  return granted;
}

// Grants the rows that depend on how this run was played, then lets the checkers look at the
// record. This function does not store the campaign time, so the caller must do that first if
// speedrunner and the_ondrith_mastered are to count this run.
std::vector<std::string> AchievementLibrary::grant_for_campaign_victory(MetaProgress* meta,
                                                                        const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr) return granted;
  grant_into(*meta, "the_ondrith", granted);
  grant_into(*meta, "into_the_rift", granted);
  // Stored before check_and_grant below, because two_paths reads it from the record: with tank
  // stored by an earlier run, finishing on striker grants it in this call. An empty branch name is
  // not recorded.
  if (!ctx.evo_branch.empty()) meta->record_branch_completed(ctx.evo_branch);
  if (!ctx.retry_last_wave_used) grant_into(*meta, "no_turning_back", granted);
  if (!ctx.hero_recruit_swapped) grant_into(*meta, "self_sufficient", granted);
  // Both halves are needed. The squad must have the chip at the end, and it must not have been
  // removed on the way; a squad that never had it passes the second test but not the first.
  if (!ctx.glass_cannon_removed && ctx.squad_has_glass_cannon) {
    grant_into(*meta, "glass_cannon_gambit", granted);
  }
  if (!ctx.hero_died_this_wave) grant_into(*meta, "untouched", granted);
  if (ctx.loadout_size >= FULL_SQUAD_SIZE) grant_into(*meta, "full_squad", granted);
  if (ctx.squad_spans_all_four_eras) grant_into(*meta, "united_front", granted);
  append_ids(granted, check_and_grant(meta));
  return granted;
}

// Does not run the checkers, so gauntlet_conqueror is not granted here. It follows from
// boss_gauntlet_cleared in the record and needs a check_and_grant call once that is set.
std::vector<std::string> AchievementLibrary::grant_for_gauntlet_victory(MetaProgress* meta,
                                                                        const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr) return granted;
  // Looks at deaths over the whole run, unlike the boss-wave and victory grants, which ask only
  // about the current wave.
  if (!ctx.hero_died_this_run) grant_into(*meta, "gauntlet_flawless", granted);
  if (ctx.loadout_size >= FULL_SQUAD_SIZE) grant_into(*meta, "full_squad", granted);
  if (ctx.squad_spans_all_four_eras) grant_into(*meta, "united_front", granted);
  return granted;
}

// Any one of the three flags is enough. They are read again for each grant, so a change takes
// effect from the next one without a restart.
bool AchievementLibrary::grants_held_back() {
  return DevFlags::is_active() || DevFlags::dev_full_roster_active() ||
         DevFlags::force_xeno_unlocked_active();
}

// Returns the live list, not a copy. Later grants may move its elements and reset_for_tests
// empties it, so copy it before holding on to entries.
const std::vector<std::string>& AchievementLibrary::session_only_grants() { return session_grants(); }

// Clears the session list only; achievements stored in a MetaProgress stay granted.
void AchievementLibrary::reset_for_tests() { session_grants().clear(); }
