// Talent table, rank prices and the effects of owned ranks.
#include "data/talent_library.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

// Holds the fixed talent table and turns owned ranks into prices, squad factors and run modifiers.
// The cost lists are copied into the rows when table() first runs, so the first lookup must come
// after this file's statics are set up. The effect methods read ranks through rank_in(), which
// hands each stored value to effective_rank() for range checking, so no raw rank reaches their
// formulas. next_cost() takes a plain rank and checks it itself. Each list needs as many prices as
// its talent's maximum rank.
const std::vector<int> TalentLibrary::VIGOR_COSTS = {15, 25, 40};
const std::vector<int> TalentLibrary::EDGE_COSTS = {15, 25, 40};
const std::vector<int> TalentLibrary::COFFERS_COSTS = {20, 30};
const std::vector<int> TalentLibrary::DIPLOMACY_COSTS = {30, 50};
const std::vector<int> TalentLibrary::LAST_STAND_COSTS = {50, 75};
const std::vector<int> TalentLibrary::FRONTLINE_COSTS = {25, 40, 60};
const std::vector<int> TalentLibrary::RANGED_COSTS = {25, 40, 60};
const std::vector<int> TalentLibrary::SUPPORT_COSTS = {25, 40, 60};
const std::vector<int> TalentLibrary::ESSENCE_FOCUS_COSTS = {40, 65};

// These are exactly the stat and specialist rows; the economy talents stop at their listed
// maximum. Ids are matched as text, so they must be spelt as in the table.
const std::vector<std::string> TalentLibrary::UNCAPPED_STAT_IDS = {
    "vigor", "edge", "frontline_mastery", "ranged_mastery", "support_mastery"};

namespace {

// Fractions shown as whole percentages, cut (not rounded); the epsilon keeps 0.15 * 100 from
// landing just below 15.
int pct(double fraction) { return static_cast<int>(fraction * 100.0 + 1e-9); }

// Built once and never changed afterwards, so the pointers and references that find() and
// get_talent() give out stay valid. Descriptions are printed from the same constants the effects
// use: 0.05 for vigor shows as "+5% squad max HP per rank".
const std::vector<TalentDef>& table() {
  using T = TalentLibrary;
  static const std::vector<TalentDef> rows = [] {
    std::vector<TalentDef> r;
    r.push_back({"vigor", "Vigor", eng::strprintf("+%d%% squad max HP per rank", pct(T::VIGOR_PCT_PER_RANK)),
                 T::VIGOR_MAX_RANK, T::VIGOR_COSTS, T::GROUP_STAT});
    r.push_back({"edge", "Edge", eng::strprintf("+%d%% squad damage per rank", pct(T::EDGE_PCT_PER_RANK)),
                 T::EDGE_MAX_RANK, T::EDGE_COSTS, T::GROUP_STAT});
    r.push_back({"coffers", "Coffers",
                 eng::strprintf("+%dg starting gold per rank", T::COFFERS_GOLD_PER_RANK),
                 T::COFFERS_MAX_RANK, T::COFFERS_COSTS, T::GROUP_ECONOMY});
    r.push_back({"diplomacy", "Diplomacy",
                 eng::strprintf("+%d free reroll per shop per rank", T::DIPLOMACY_FREE_REROLLS),
                 T::DIPLOMACY_MAX_RANK, T::DIPLOMACY_COSTS, T::GROUP_ECONOMY});
    r.push_back({"last_stand", "Last Stand",
                 eng::strprintf("+%d emergency revive per unit per rank (at %d%% HP)",
                                T::LAST_STAND_REVIVES_PER_UNIT, pct(T::LAST_STAND_REVIVE_HP_FRAC)),
                 T::LAST_STAND_MAX_RANK, T::LAST_STAND_COSTS, T::GROUP_ECONOMY});
    r.push_back({"frontline_mastery", "Frontline Mastery",
                 eng::strprintf("+%d%% HP per rank for Defenders", pct(T::FRONTLINE_PCT)),
                 T::FRONTLINE_MAX_RANK, T::FRONTLINE_COSTS, T::GROUP_SPECIALIST});
    r.push_back({"ranged_mastery", "Ranged Mastery",
                 eng::strprintf("+%d%% damage per rank for ranged units", pct(T::RANGED_PCT)),
                 T::RANGED_MAX_RANK, T::RANGED_COSTS, T::GROUP_SPECIALIST});
    r.push_back({"support_mastery", "Support Mastery",
                 eng::strprintf("+%d%% heal output per rank", pct(T::SUPPORT_PCT)),
                 T::SUPPORT_MAX_RANK, T::SUPPORT_COSTS, T::GROUP_SPECIALIST});
    r.push_back({"essence_focus", "Essence Focus",
                 eng::strprintf("+%d%% essence earned per IR run per rank", pct(T::ESSENCE_FOCUS_PCT)),
                 T::ESSENCE_FOCUS_MAX_RANK, T::ESSENCE_FOCUS_COSTS, T::GROUP_ECONOMY});
    return r;
  }();
  return rows;
}

// Null means no such talent and is not logged here, so each caller picks its own warning and
// fallback.
const TalentDef* find(const std::string& id) {
  for (const TalentDef& t : table()) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

bool has_tag(const std::vector<std::string>& tags, const char* tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

std::vector<std::string> TalentLibrary::ids() {
  std::vector<std::string> out;
  for (const TalentDef& t : table()) out.push_back(t.id);
  return out;
}

const TalentDef& TalentLibrary::get_talent(const std::string& id) {
  // Gives unknown ids a maximum of 0 and empty texts; being static, it outlives the call that
  // returns a reference to it.
  static const TalentDef none;
  const TalentDef* t = find(id);
  if (!t) {
    eng::log_warning("TalentLibrary: unknown talent '%s'", id.c_str());
    return none;
  }
  return *t;
}

int TalentLibrary::max_rank_of(const std::string& id) { return get_talent(id).max_rank; }

bool TalentLibrary::is_uncapped(const std::string& id) {
  return std::find(UNCAPPED_STAT_IDS.begin(), UNCAPPED_STAT_IDS.end(), id) != UNCAPPED_STAT_IDS.end();
}

int64_t TalentLibrary::next_cost(const std::string& id, int64_t current_rank) {
  const TalentDef* t = find(id);
  if (!t) {
    eng::log_warning("TalentLibrary: next_cost of unknown talent '%s'", id.c_str());
    return -1;
  }
  if (current_rank < 0) {
    eng::log_warning("TalentLibrary: next_cost bad rank=%lld for %s", static_cast<long long>(current_rank),
                     id.c_str());
    return -1;
  }
  // costs[0] is the price of rank 1, so the current rank indexes the next one: vigor at rank 1
  // reads costs[1], 25. The size test keeps a list shorter than max_rank from being read past its
  // end.
  if (current_rank < t->max_rank && current_rank < static_cast<int64_t>(t->costs.size())) {
    return t->costs[static_cast<size_t>(current_rank)];
  }
  if (!is_uncapped(id) || current_rank >= UNCAPPED_RANK_LIMIT) return -1;
  // n counts the ranks past the listed maximum, starting at 1. Vigor at rank 3 gives n = 1 and a
  // price of 100, rank 4 gives 115, and rank 5 gives 132.25, rounded to 132.
  const int64_t n = current_rank - t->max_rank + 1;
  return std::llround(POST_CAP_BASE_COST * std::pow(POST_CAP_COST_GROWTH, static_cast<double>(n - 1)));
}

std::string TalentLibrary::display_name_of(const std::string& id) { return get_talent(id).display_name; }

std::string TalentLibrary::description_of(const std::string& id) { return get_talent(id).description; }

std::string TalentLibrary::group_of(const std::string& id) { return get_talent(id).group; }

int64_t TalentLibrary::effective_rank(const std::string& id, int64_t stored_rank) {
  const TalentDef* t = find(id);
  if (!t) return 0;
  if (stored_rank < 0) {
    eng::log_warning("TalentLibrary: %s rank=%lld below 0; counted as 0", id.c_str(),
                     static_cast<long long>(stored_rank));
    return 0;
  }
  // Coffers stored at 5 acts as 2, vigor stored at 5 stays 5, and vigor stored at 500 acts as 200.
  const int64_t limit = is_uncapped(id) ? UNCAPPED_RANK_LIMIT : t->max_rank;
  if (stored_rank > limit) {
    eng::log_warning("TalentLibrary: %s rank=%lld above %lld; counted as %lld", id.c_str(),
                     static_cast<long long>(stored_rank), static_cast<long long>(limit),
                     static_cast<long long>(limit));
    return limit;
  }
  return stored_rank;
}

int64_t TalentLibrary::rank_in(const TalentRanks& ranks, const std::string& id) {
  auto it = ranks.find(id);
  if (it == ranks.end()) return 0;
  return effective_rank(id, it->second);
}

// Vigor and edge apply to every unit, the masteries only to units with the matching tag. Ranks of
// one talent add up, while a mastery multiplies on top: vigor 2 and frontline 3 on a "tank" unit
// give 1.10 * 1.30 = 1.43 for health. A unit with both tags gets both masteries.
TalentSquadFactors TalentLibrary::squad_factors(const std::vector<std::string>& tags,
                                                const TalentRanks& ranks) {
  TalentSquadFactors f;
  f.hp = 1.0 + static_cast<double>(rank_in(ranks, "vigor")) * VIGOR_PCT_PER_RANK;
  f.damage = 1.0 + static_cast<double>(rank_in(ranks, "edge")) * EDGE_PCT_PER_RANK;
  const int64_t frontline = rank_in(ranks, "frontline_mastery");
  if (frontline > 0 && has_tag(tags, FRONTLINE_TAG)) {
    f.hp *= 1.0 + FRONTLINE_PCT * static_cast<double>(frontline);
  }
  const int64_t ranged = rank_in(ranks, "ranged_mastery");
  if (ranged > 0 && has_tag(tags, RANGED_TAG)) {
    f.damage *= 1.0 + RANGED_PCT * static_cast<double>(ranged);
  }
  return f;
}

// Ranks add rather than compound: two ranks of essence_focus give 1.30, not 1.15 squared. Support
// mastery acts here and not in squad_factors() because it scales healing, not a unit's health or
// damage.
TalentRunModifiers TalentLibrary::compute_run_modifiers(const TalentRanks& ranks) {
  TalentRunModifiers m;
  m.starting_gold_bonus = rank_in(ranks, "coffers") * COFFERS_GOLD_PER_RANK;
  m.free_rerolls_per_shop = rank_in(ranks, "diplomacy") * DIPLOMACY_FREE_REROLLS;
  m.essence_yield_mult = 1.0 + ESSENCE_FOCUS_PCT * static_cast<double>(rank_in(ranks, "essence_focus"));
  m.heal_output_mult = 1.0 + SUPPORT_PCT * static_cast<double>(rank_in(ranks, "support_mastery"));
  m.last_stand_revives = rank_in(ranks, "last_stand") * LAST_STAND_REVIVES_PER_UNIT;
  // Not scaled by rank: more ranks give more revives, each at the same share of health.
  m.last_stand_hp_frac = LAST_STAND_REVIVE_HP_FRAC;
  return m;
}
