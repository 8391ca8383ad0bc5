// The nine permanent talents bought with essence between runs: their table, the price of each
// rank, and what owned ranks do to a run (squad stat factors and run modifiers). Owned ranks
// live in the meta record (unlocked_talents); this library never changes them. Ranks read from
// the record are range-checked before they act: a negative rank counts as 0, a capped talent
// acts at most at its maximum, an uncapped one at most at UNCAPPED_RANK_LIMIT.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Talent id -> owned rank, as stored in the meta record.
using TalentRanks = std::map<std::string, int64_t>;

struct TalentDef {
  std::string id;
  std::string display_name;
  std::string description;
  int max_rank = 0;        // the listed maximum
  std::vector<int> costs;  // essence price of ranks 1..max_rank
  std::string group;       // "stat", "economy" or "specialist"

  bool empty() const { return id.empty(); }
};

// What owned ranks change in a run (the run controller computes this once per run).
struct TalentRunModifiers {
  int64_t starting_gold_bonus = 0;
  int64_t free_rerolls_per_shop = 0;
  double essence_yield_mult = 1.0;
  double heal_output_mult = 1.0;
  int64_t last_stand_revives = 0;
  double last_stand_hp_frac = 0.3;
};

// Health and damage factors one squad unit receives from owned ranks.
struct TalentSquadFactors {
  double hp = 1.0;
  double damage = 1.0;
};

class TalentLibrary {
 public:
  static constexpr const char* GROUP_STAT = "stat";
  static constexpr const char* GROUP_ECONOMY = "economy";
  static constexpr const char* GROUP_SPECIALIST = "specialist";

  static constexpr double VIGOR_PCT_PER_RANK = 0.05;
  static constexpr double EDGE_PCT_PER_RANK = 0.05;
  static constexpr int COFFERS_GOLD_PER_RANK = 10;
  static constexpr int DIPLOMACY_FREE_REROLLS = 1;
  static constexpr int LAST_STAND_REVIVES_PER_UNIT = 1;
  static constexpr double LAST_STAND_REVIVE_HP_FRAC = 0.3;
  static constexpr double ESSENCE_FOCUS_PCT = 0.15;
  static constexpr double FRONTLINE_PCT = 0.1;
  static constexpr const char* FRONTLINE_TAG = "tank";
  static constexpr double RANGED_PCT = 0.1;
  static constexpr const char* RANGED_TAG = "ranged";
  static constexpr double SUPPORT_PCT = 0.15;

  static constexpr int VIGOR_MAX_RANK = 3;
  static constexpr int EDGE_MAX_RANK = 3;
  static constexpr int COFFERS_MAX_RANK = 2;
  static constexpr int DIPLOMACY_MAX_RANK = 2;
  static constexpr int LAST_STAND_MAX_RANK = 2;
  static constexpr int FRONTLINE_MAX_RANK = 3;
  static constexpr int RANGED_MAX_RANK = 3;
  static constexpr int SUPPORT_MAX_RANK = 3;
  static constexpr int ESSENCE_FOCUS_MAX_RANK = 2;
  static const std::vector<int> VIGOR_COSTS;
  static const std::vector<int> EDGE_COSTS;
  static const std::vector<int> COFFERS_COSTS;
  static const std::vector<int> DIPLOMACY_COSTS;
  static const std::vector<int> LAST_STAND_COSTS;
  static const std::vector<int> FRONTLINE_COSTS;
  static const std::vector<int> RANGED_COSTS;
  static const std::vector<int> SUPPORT_COSTS;
  static const std::vector<int> ESSENCE_FOCUS_COSTS;

  // Talents that can be bought past their listed maximum.
  static const std::vector<std::string> UNCAPPED_STAT_IDS;
  static constexpr int POST_CAP_BASE_COST = 100;
  static constexpr double POST_CAP_COST_GROWTH = 1.15;
  // Highest rank an uncapped talent can reach. Its price there is already far beyond any
  // essence a profile can earn; the limit keeps prices and effects finite for any stored rank.
  static constexpr int64_t UNCAPPED_RANK_LIMIT = 200;

  // Every talent id in table order.
  static std::vector<std::string> ids();
  // The row, or an empty one for an id that is no talent.
  static const TalentDef& get_talent(const std::string& id);
  static int max_rank_of(const std::string& id);  // 0 for an id that is no talent
  static bool is_uncapped(const std::string& id);
  // Essence price of the rank after `current_rank`; -1 when none can be bought (no talent,
  // capped and maxed, a negative rank, or the uncapped limit reached).
  static int64_t next_cost(const std::string& id, int64_t current_rank);
  static std::string display_name_of(const std::string& id);
  static std::string description_of(const std::string& id);
  static std::string group_of(const std::string& id);

  // The rank a stored value acts at (see the file comment); 0 for an id that is no talent.
  static int64_t effective_rank(const std::string& id, int64_t stored_rank);
  // Owned rank of a talent in the map, range-checked; 0 when missing.
  static int64_t rank_in(const TalentRanks& ranks, const std::string& id);

  // Health and damage factors for a unit with these tags.
  static TalentSquadFactors squad_factors(const std::vector<std::string>& tags,
                                          const TalentRanks& ranks);
  // Multiplies each unit's max_hp and attack_damage by its factors (current health untouched).
  // Works on any list of unit pointers whose units have `max_hp`, `attack_damage` and `tags`;
  // null entries are skipped.
  template <class UnitPtrList>
  static void apply_to_squad(const UnitPtrList& units, const TalentRanks& ranks) {
    for (const auto& unit : units) {
      if (!unit) continue;
      TalentSquadFactors f = squad_factors(unit->tags, ranks);
      unit->max_hp *= f.hp;
      unit->attack_damage *= f.damage;
    }
  }
  static TalentRunModifiers compute_run_modifiers(const TalentRanks& ranks);
};
