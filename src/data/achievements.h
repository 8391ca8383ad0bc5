// The game's 52 achievements and the service that grants them. A grant records the id in the
// meta record's steam_achievements_unlocked (the record is the authority, so everything works
// without Steam) and forwards it to the Steam bridge. 21 rows carry a checker over the meta
// record alone; the rest are granted by the code that sees the event, either with grant_now or
// through the grant_for_* helpers, which read the run state from an AchievementContext the run
// controller fills. Nothing here saves the meta record: callers save it when a grant reports a
// change.
//
// While a developer start or switch is in force (see DevFlags), grants are held for the session
// only: they never reach the meta record or the Steam service, because a developer run's roster
// and jump-starts were not earned.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MetaProgress;

struct AchievementDef {
  std::string id;
  std::string display_name;
  std::string description;
  bool hidden = false;  // shown as a secret until earned
  // Condition over the meta record; empty for event achievements.
  std::function<bool(const MetaProgress&)> checker;

  bool empty() const { return id.empty(); }
};

// Live run state the event achievements read. The run controller fills it at the moment of the
// event; fields an event does not read may stay at their defaults.
struct AchievementContext {
  bool is_campaign = false;
  bool wipe_recovery_shop = false;
  int loadout_size = 0;  // entries of the loadout, fallen heroes included
  bool squad_spans_all_four_eras = false;
  bool hero_died_this_wave = false;
  bool hero_died_this_run = false;
  bool hero_poisoned_this_wave = false;
  // Unit definition ids of the enemy kinds the squad killed in this wave.
  std::vector<std::string> enemy_kinds_killed;
  std::string evo_branch;  // chosen evolution branch, empty when none
  bool retry_last_wave_used = false;
  bool hero_recruit_swapped = false;
  bool glass_cannon_removed = false;  // a Glass Cannon was taken off in a shop this run
  bool squad_has_glass_cannon = false;
};

class AchievementLibrary {
 public:
  static constexpr int ACHIEVEMENT_COUNT = 52;
  // Loadout entries that count as a full squad.
  static constexpr int FULL_SQUAD_SIZE = 5;
  static constexpr double SPEEDRUN_SECONDS = 1200.0;

  static const std::vector<std::string> CAMPAIGN_ACHIEVEMENT_IDS;
  static const std::vector<std::string> CROSS_ERA_UNLOCK_IDS;
  // The twelve core campaign heroes behind full_roster (developer scenes read this too).
  static const std::vector<std::string> _CORE_HERO_IDS;
  static const std::vector<std::string> PREHISTORIC_ENEMY_IDS;
  static const std::vector<std::string> MEDIEVAL_ENEMY_IDS;
  static const std::vector<std::string> UNDEAD_ENEMY_IDS;
  static const std::vector<std::string> MODERN_ENEMY_IDS;

  // The 52 rows in display order, built afresh on every call.
  static std::vector<AchievementDef> all();
  // The row, or an empty one for an id no row has.
  static AchievementDef get_by_id(const std::string& id);

  // Grants every checker row not yet recorded whose checker holds; the rows granted, in order.
  static std::vector<AchievementDef> check_and_grant(MetaProgress* meta);
  static std::vector<AchievementDef> check_and_grant(const std::shared_ptr<MetaProgress>& meta) {
    return check_and_grant(meta.get());
  }
  // Grants the campaign rows to a record whose campaign was cleared (best_campaign_seconds > 0).
  static std::vector<AchievementDef> backfill_campaign_clear(MetaProgress* meta);
  static std::vector<AchievementDef> backfill_campaign_clear(const std::shared_ptr<MetaProgress>& meta) {
    return backfill_campaign_clear(meta.get());
  }
  // True when newly granted. The id is not looked up in the table.
  static bool grant_now(MetaProgress* meta, const std::string& id);
  static bool grant_now(const std::shared_ptr<MetaProgress>& meta, const std::string& id) {
    return grant_now(meta.get(), id);
  }

  // Chapter-boss achievement of a campaign wave (6, 12, 18, 24); empty for any other wave.
  static std::string campaign_boss_wave_id(int wave);
  // The summon-denial achievement of a summoner kind; empty for other kinds.
  static std::string summon_denial_id(const std::string& def_id);

  // Conditions shared by several checkers. Only unlocks the record holds count: the roster a
  // developer switch opens is not earned.
  static bool full_roster_earned(const MetaProgress& meta);
  static bool all_chips_equipped(const MetaProgress& meta);

  // Event grants; each returns the ids newly granted, in grant order.
  // The shop opens after a cleared wave: first_blood, full_squad, united_front (not in a
  // wipe-recovery shop).
  static std::vector<std::string> grant_for_shop_open(MetaProgress* meta, const AchievementContext& ctx);
  // The wave's killed enemy kinds are recorded on the record, the checkers run, then
  // toxin_free / no_cloud_cover when no hero was poisoned. Nothing without kills or in a
  // wipe-recovery shop.
  static std::vector<std::string> grant_for_wave_kills(MetaProgress* meta, const AchievementContext& ctx);
  // A campaign chapter-boss wave was cleared: its chapter achievement, and untouched when no
  // hero fell in the wave.
  static std::vector<std::string> grant_for_campaign_boss_wave(MetaProgress* meta, int wave,
                                                               const AchievementContext& ctx);
  // A campaign run was won: the_ondrith, into_the_rift, the branch recorded, no_turning_back,
  // self_sufficient, glass_cannon_gambit, untouched, full_squad, united_front, then the checkers.
  static std::vector<std::string> grant_for_campaign_victory(MetaProgress* meta,
                                                             const AchievementContext& ctx);
  // A boss gauntlet was won: gauntlet_flawless, full_squad, united_front.
  static std::vector<std::string> grant_for_gauntlet_victory(MetaProgress* meta,
                                                             const AchievementContext& ctx);

  // True while grants are held for the session only (a developer start or switch is in force).
  static bool grants_held_back();
  // Ids granted this session while grants were held back.
  static const std::vector<std::string>& session_only_grants();
  static void reset_for_tests();
};
