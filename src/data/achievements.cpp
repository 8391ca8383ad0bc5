// Achievement table, checkers and the grant service.
#include "data/achievements.h"

#include <algorithm>

#include "data/chip_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/steam_manager.h"
#include "data/talent_library.h"
#include "data/unit_catalog.h"
#include "engine/log.h"

const std::vector<std::string> AchievementLibrary::CAMPAIGN_ACHIEVEMENT_IDS = {
    "tribe_broken", "crown_fallen", "silence_ends", "world_secured", "the_ondrith"};

const std::vector<std::string> AchievementLibrary::CROSS_ERA_UNLOCK_IDS = {
    "xeno_beamer", "xeno_assassin", "xeno_splitter", "xeno_frost_mage", "xeno_hex_weaver"};

const std::vector<std::string> AchievementLibrary::_CORE_HERO_IDS = {
    "prehistoric_berserker", "prehistoric_barbarian", "prehistoric_shaman",
    "medieval_knight",       "medieval_archer",       "medieval_mage",
    "undead_warrior",        "undead_archer",         "undead_wizard",
    "modern_slayer",         "modern_riot_shield",    "modern_marksman"};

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

struct BaseRow {
  const char* id;
  const char* display_name;
  const char* description;
  bool hidden;
};

// Display order of the records screen.
const BaseRow ROWS[] = {
      {"tribe_broken", "Tribe Broken", "Defeat the Golem (Chapter 1).", false},  // 1
      {"crown_fallen", "Crown Fallen", "Defeat the Dark Lord (Chapter 2).", false},  // 2
      {"silence_ends", "Silence Ends", "Defeat the Brood Mother (Chapter 3).", false},  // 3
      {"world_secured", "World Secured", "Defeat the Riot Captain (Chapter 4).", false},  // 4
      {"the_ondrith", "The Ondrith", "Defeat the Unmaker and complete the Campaign.", false},  // 5
      {"gathering_storm", "Gathering Storm", "Clear Ascension Tier 1.", false},  // 6 checker
      {"lean_times", "Lean Times", "Clear Ascension Tier 2.", false},  // 7 checker
      {"hardened_ranks", "Hardened Ranks", "Clear Ascension Tier 3.", false},  // 8 checker
      {"the_crucible", "The Crucible", "Clear Ascension Tier 4.", false},  // 9 checker
      {"apotheosis", "Apotheosis", "Clear Ascension Tier 5.", false},  // 10 checker
      {"solo_run_survivor", "Solo Run Survivor", "Reach Wave 15 in a standalone Full Squad Run.", false},  // 11 checker
      {"deep_run", "Deep Run", "Reach Wave 25 in any Infinite Run or Full Squad Run attempt.", false},  // 12 checker
      {"essence_hoarder", "Essence Hoarder", "Earn 500 lifetime essence.", false},  // 13 checker
      {"talent_scout", "Talent Scout", "Unlock every talent in the Talent Panel tree.", false},  // 14 checker
      {"cross_era_specialist", "Cross-Era Specialist", "Unlock all 5 Unlocked units (Beamer, Assassin, Splitter, Frost Mage, Hex Weaver).", false},  // 15 checker
      {"first_blood", "First Blood", "Win your first Campaign wave.", false},  // 16
      {"full_squad", "Full Squad", "Field all 5 squad slots for the first time.", false},  // 17
      {"open_for_business", "Open for Business", "Equip your first chip in the shop.", false},  // 18
      {"into_the_rift", "Into the Rift", "Unlock Infinite Run for the first time.", false},  // 19
      {"full_roster", "Full Roster", "Unlock all 12 core Campaign heroes (3 per era x 4 eras).", false},  // 20 checker
      {"loadout_library", "Loadout Library", "Equip every chip in the game at least once, across any runs.", false},  // 21 checker
      {"united_front", "United Front", "Win a wave fielding one hero from each of the 4 core eras at once.", false},  // 22
      {"no_turning_back", "No Turning Back", "Clear Wave 30 without ever using Retry Last Wave that run.", false},  // 23
      {"self_sufficient", "Self-Sufficient", "Complete the Campaign without ever using the shop's recruit-swap on a hero.", false},  // 24
      {"glass_cannon_gambit", "Glass Cannon Gambit", "Win a Campaign run with Glass Cannon equipped on a hero the whole way.", false},  // 25
      {"two_paths", "Two Paths", "Complete a Campaign run on the Tank branch and a separate run on the Striker branch.", false},  // 26 checker
      {"speedrunner", "Speedrunner", "Clear the Campaign in under 20 minutes.", false},  // 27 checker
      {"the_ondrith_mastered", "The Ondrith, Mastered", "Unlock every core hero, clear Ascension Tier 5, and complete the Campaign.", false},  // 28 checker
      {"evolved", "Evolved", "Reach Evolution Tier 4 (Wave 23) in a Campaign run.", false},  // 29
      {"tribe_hunter", "Tribe Hunter", "Defeat every Prehistoric enemy type at least once.", false},  // 30 checker
      {"crown_hunter", "Crown Hunter", "Defeat every Medieval enemy type at least once.", false},  // 31 checker
      {"silence_hunter", "Silence Hunter", "Defeat every Undead enemy type at least once.", false},  // 32 checker
      {"world_hunter", "World Hunter", "Defeat every Modern enemy type at least once.", false},  // 33 checker
      {"field_guide_complete", "Field Guide Complete", "Defeat every regular enemy type across all 4 eras.", false},  // 34 checker
      {"doctors_orders", "Doctor's Orders", "Kill a Witch Doctor before it summons a single Armored Crocodile.", false},  // 35
      {"caster_down", "Caster Down", "Kill a Dark Wizard before it summons a single Dark Spirit.", false},  // 36
      {"silence_the_choir", "Silence the Choir", "Kill a Priest before it heals a single ally.", false},  // 37
      {"grave_robber", "Grave Robber", "Kill a Dark Knight, then kill its Reanimated revive too, same wave.", false},  // 38
      {"pop_from_a_distance", "Pop From a Distance", "Kill an Exploder without any hero taking its death-blast splash.", false},  // 39
      {"no_cloud_cover", "No Cloud Cover", "Kill a Plague Brute and avoid its death-cloud poison entirely.", false},  // 40
      {"toxin_free", "Toxin-Free", "Clear a wave containing Bile Spitters or Hazmat troops with no hero ever poisoned.", false},  // 41
      {"web_broken", "Web Broken", "Defeat the Brood Mother without any hero being poisoned.", true},  // 42
      {"anchor_breaker", "Anchor Breaker", "Break all 4 Rift Anchors before the Unmaker falls, in one attempt.", false},  // 43
      {"minimal_ondrith", "Minimal Ondrith", "Defeat the Unmaker having broken only the minimum 2 anchors.", true},  // 44
      {"untouched", "Untouched", "Clear any Campaign chapter boss wave with no hero dropping to 0 HP.", false},  // 45
      {"shield_wall", "Shield Wall", "Survive a lethal hit via a max-level Emergency Shield.", false},  // 46
      {"gauntlet_conqueror", "Gauntlet Conqueror", "Clear the Boss Gauntlet for the first time.", false},  // 47 checker
      {"gauntlet_flawless", "Flawless", "Clear the Boss Gauntlet without a single hero ever dying.", false},  // 48
      {"thats_not_supposed_to_happen", "That's Not Supposed to Happen", "A Splitter reaches its maximum split-copy count in one fight.", true},  // 49
      {"overkill", "Overkill", "Land a hit for 3x or more an enemy's remaining HP.", true},  // 50
      {"frozen_solid", "Frozen Solid", "Freeze 5+ enemies at once with Frost Mage.", true},  // 51
      {"cursed", "Cursed", "A boss dies while Hex Weaver's curse is active on it.", true},  // 52
};

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool defeated_all(const MetaProgress& m, const std::vector<std::string>& ids) {
  return std::all_of(ids.begin(), ids.end(),
                     [&m](const std::string& id) { return m.has_defeated_enemy(id); });
}

bool all_eras_defeated(const MetaProgress& m) {
  using A = AchievementLibrary;
  return defeated_all(m, A::PREHISTORIC_ENEMY_IDS) && defeated_all(m, A::MEDIEVAL_ENEMY_IDS) &&
         defeated_all(m, A::UNDEAD_ENEMY_IDS) && defeated_all(m, A::MODERN_ENEMY_IDS);
}

Checker ascension_at_least(int64_t tier) {
  return [tier](const MetaProgress& m) { return m.highest_ascension_cleared >= tier; };
}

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
      return m.best_campaign_seconds > 0.0 && m.best_campaign_seconds < A::SPEEDRUN_SECONDS;
    };
  }
  if (id == "the_ondrith_mastered") {
    return [](const MetaProgress& m) {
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

AchievementDef make_row(const BaseRow& r) {
  AchievementDef def;
  def.id = r.id;
  def.display_name = r.display_name;
  def.description = r.description;
  def.hidden = r.hidden;
  def.checker = checker_for(def.id);
  return def;
}

std::vector<std::string>& session_grants() {
  static std::vector<std::string> ids;
  return ids;
}

bool granted_already(const MetaProgress& meta, const std::string& id) {
  if (meta.has_steam_achievement(id)) return true;
  return AchievementLibrary::grants_held_back() && contains(session_grants(), id);
}

// The one place an achievement is granted.
bool grant_one(MetaProgress& meta, const std::string& id) {
  if (meta.has_steam_achievement(id)) return false;
  if (AchievementLibrary::grants_held_back()) {
    auto& held = session_grants();
    if (contains(held, id)) return false;
    held.push_back(id);
    eng::print_line("[Achievements] %s granted for this session only (developer flags in force)",
                    id.c_str());
    return true;
  }
  if (!meta.grant_steam_achievement(id)) return false;
  SteamManager::unlock(id);
  return true;
}

void grant_into(MetaProgress& meta, const std::string& id, std::vector<std::string>& granted) {
  if (grant_one(meta, id)) granted.push_back(id);
}

void append_ids(std::vector<std::string>& out, const std::vector<AchievementDef>& rows) {
  for (const AchievementDef& r : rows) out.push_back(r.id);
}

}  // namespace

std::vector<AchievementDef> AchievementLibrary::all() {
  std::vector<AchievementDef> out;
  out.reserve(std::size(ROWS));
  for (const BaseRow& r : ROWS) out.push_back(make_row(r));
  return out;
}

AchievementDef AchievementLibrary::get_by_id(const std::string& id) {
  for (const BaseRow& r : ROWS) {
    if (id == r.id) return make_row(r);
  }
  eng::log_warning("AchievementLibrary: unknown achievement '%s'", id.c_str());
  return {};
}

std::vector<AchievementDef> AchievementLibrary::check_and_grant(MetaProgress* meta) {
  std::vector<AchievementDef> granted;
  if (meta == nullptr) return granted;
  for (AchievementDef& row : all()) {
    if (!row.checker || granted_already(*meta, row.id)) continue;
    // Checkers read the record only, never the grants, so rows that repeat others' conditions
    // are granted in the same call.
    if (row.checker(*meta) && grant_one(*meta, row.id)) granted.push_back(std::move(row));
  }
  return granted;
}

std::vector<AchievementDef> AchievementLibrary::backfill_campaign_clear(MetaProgress* meta) {
  std::vector<AchievementDef> granted;
  if (meta == nullptr || !(meta->best_campaign_seconds > 0.0)) return granted;
  for (AchievementDef& row : all()) {
    if (!contains(CAMPAIGN_ACHIEVEMENT_IDS, row.id) || granted_already(*meta, row.id)) continue;
    if (grant_one(*meta, row.id)) granted.push_back(std::move(row));
  }
  return granted;
}

bool AchievementLibrary::grant_now(MetaProgress* meta, const std::string& id) {
  if (meta == nullptr || id.empty()) return false;
  return grant_one(*meta, id);
}

std::string AchievementLibrary::campaign_boss_wave_id(int wave) {
  switch (wave) {
    case 6: return "tribe_broken";
    case 12: return "crown_fallen";
    case 18: return "silence_ends";
    case 24: return "world_secured";
    default: return "";  // wave 30 is granted on victory
  }
}

std::string AchievementLibrary::summon_denial_id(const std::string& def_id) {
  if (def_id == "prehistoric_witchdoctor") return "doctors_orders";
  if (def_id == "medieval_dark_wizard") return "caster_down";
  return "";
}

bool AchievementLibrary::full_roster_earned(const MetaProgress& meta) {
  for (const std::string& hero : _CORE_HERO_IDS) {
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
  if (meta == nullptr || ctx.wipe_recovery_shop) return granted;
  if (ctx.is_campaign) grant_into(*meta, "first_blood", granted);
  if (ctx.loadout_size >= FULL_SQUAD_SIZE) grant_into(*meta, "full_squad", granted);
  if (ctx.squad_spans_all_four_eras) grant_into(*meta, "united_front", granted);
  return granted;
}

std::vector<std::string> AchievementLibrary::grant_for_wave_kills(MetaProgress* meta,
                                                                  const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr || ctx.wipe_recovery_shop || ctx.enemy_kinds_killed.empty()) return granted;
  for (const std::string& kind : ctx.enemy_kinds_killed) meta->record_enemy_defeated(kind);
  append_ids(granted, check_and_grant(meta));
  if (!ctx.hero_poisoned_this_wave) {
    const auto& killed = ctx.enemy_kinds_killed;
    if (contains(killed, "undead_spitter") || contains(killed, "modern_hazmat")) {
      grant_into(*meta, "toxin_free", granted);
    }
    if (contains(killed, "undead_plague_brute")) grant_into(*meta, "no_cloud_cover", granted);
  }
  return granted;
}

std::vector<std::string> AchievementLibrary::grant_for_campaign_boss_wave(
    MetaProgress* meta, int wave, const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr) return granted;
  const std::string boss_id = campaign_boss_wave_id(wave);
  if (!boss_id.empty()) grant_into(*meta, boss_id, granted);
  if (!ctx.hero_died_this_wave) grant_into(*meta, "untouched", granted);
  return granted;
}

std::vector<std::string> AchievementLibrary::grant_for_campaign_victory(MetaProgress* meta,
                                                                        const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr) return granted;
  grant_into(*meta, "the_ondrith", granted);
  grant_into(*meta, "into_the_rift", granted);
  if (!ctx.evo_branch.empty()) meta->record_branch_completed(ctx.evo_branch);
  if (!ctx.retry_last_wave_used) grant_into(*meta, "no_turning_back", granted);
  if (!ctx.hero_recruit_swapped) grant_into(*meta, "self_sufficient", granted);
  if (!ctx.glass_cannon_removed && ctx.squad_has_glass_cannon) {
    grant_into(*meta, "glass_cannon_gambit", granted);
  }
  if (!ctx.hero_died_this_wave) grant_into(*meta, "untouched", granted);
  if (ctx.loadout_size >= FULL_SQUAD_SIZE) grant_into(*meta, "full_squad", granted);
  if (ctx.squad_spans_all_four_eras) grant_into(*meta, "united_front", granted);
  append_ids(granted, check_and_grant(meta));
  return granted;
}

std::vector<std::string> AchievementLibrary::grant_for_gauntlet_victory(MetaProgress* meta,
                                                                        const AchievementContext& ctx) {
  std::vector<std::string> granted;
  if (meta == nullptr) return granted;
  if (!ctx.hero_died_this_run) grant_into(*meta, "gauntlet_flawless", granted);
  if (ctx.loadout_size >= FULL_SQUAD_SIZE) grant_into(*meta, "full_squad", granted);
  if (ctx.squad_spans_all_four_eras) grant_into(*meta, "united_front", granted);
  return granted;
}

bool AchievementLibrary::grants_held_back() {
  return DevFlags::is_active() || DevFlags::dev_full_roster_active() ||
         DevFlags::force_xeno_unlocked_active();
}

const std::vector<std::string>& AchievementLibrary::session_only_grants() { return session_grants(); }

void AchievementLibrary::reset_for_tests() { session_grants().clear(); }
