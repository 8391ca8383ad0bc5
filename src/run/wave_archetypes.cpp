/*
 * Turns a wave number into a list of enemy ids. The unit catalogue or a campaign chapter supplies
 * a pool, an archetype row narrows it by cost and tag, and generate spends a budget on what
 * remains. Choosing the archetype and drawing the units consume the same caller-supplied generator
 * in a fixed order, so adding, removing or reordering a draw changes the waves a given seed
 * produces. The tables and the infinite-run pool are function-local statics, built on first use.
 */
#include "run/wave_archetypes.h"

#include <algorithm>
#include <map>

#include "data/campaign_chapters.h"
#include "data/unit_catalog.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"

namespace {

bool in_list(const char* const* begin, const char* const* end, const std::string& id) {
  return std::any_of(begin, end, [&id](const char* s) { return id == s; });
}

bool has_tag(const UnitDef& def, const std::string& tag) {
  return std::find(def.tags.begin(), def.tags.end(), tag) != def.tags.end();
}

}  // namespace

// ---- Tables -------------------------------------------------------------------------------

const std::vector<WaveArchetype>& WaveArchetypeLibrary::ARCHETYPES() {
  // Each must_include entry places one unit, so an id is repeated to get several: onboarding_w2
  // asks for three nomads beside its witch doctor. Both cost limits are inclusive.
  static const std::vector<WaveArchetype> rows = {
      {.id = "onboarding_w1", .display_name = "Onboarding",
       .hint = "A small group of weak melee enemies. Use this "
               "fight to learn your squad's range and positioning.",
       .budget_mult = 1.0, .fixed_budget = 1, .must_include = {"prehistoric_nomad"}, .max_cost = 1,
       .min_cost = 0},
      {.id = "onboarding_w2", .display_name = "Onboarding",
       .hint = "A Witch Doctor heals and summons from the backline. "
               "Focus on them first or the wave stalls out.",
       .budget_mult = 1.0, .fixed_budget = 7,
       .must_include = {"prehistoric_witchdoctor", "prehistoric_nomad", "prehistoric_nomad",
                        "prehistoric_nomad"},
       .max_cost = 4, .min_cost = 0},
      {.id = "standard", .display_name = "Standard",
       .hint = "A balanced mix of melee and ranged enemies. "
               "Adapt your positioning to what shows up.",
       .budget_mult = 1.0, .max_cost = 99, .min_cost = 0},
      {.id = "swarm", .display_name = "Swarm",
       .hint = "Many weak enemies at once. Area damage and splash skills "
               "will clear them fast. Single-target builds will struggle.",
       .budget_mult = 1.0, .max_cost = 1, .min_cost = 0},
      {.id = "sniper_line", .display_name = "Sniper Line",
       .hint = "Mostly ranged enemies. Fast melee closers or mobility skills help "
               "you reach the backline. Holding ground lets them shoot freely.",
       .budget_mult = 1.0, .tag_required = "ranged", .max_cost = 99, .min_cost = 0},
      {.id = "brawl_line", .display_name = "Brawl Line",
       .hint = "All melee enemies. They will charge straight at your squad. Ranged "
               "heroes and kiting skills can pick them off before they close the gap.",
       .budget_mult = 1.0, .tag_required = "melee", .max_cost = 99, .min_cost = 0},
      {.id = "vanguard", .display_name = "Vanguard",
       .hint = "Fewer enemies but each one is tougher. Focus fire on one at a "
               "time. Burst damage and execute skills earn their slot here.",
       .budget_mult = 1.0, .max_cost = 99, .min_cost = 2},
  };
  return rows;
}

const WaveArchetypeLibrary::Weights& WaveArchetypeLibrary::DEFAULT_WEIGHTS() {
  static const Weights w = {
      {"standard", 2}, {"swarm", 1}, {"sniper_line", 1}, {"brawl_line", 1}, {"vanguard", 1}};
  return w;
}

// The returned pointer refers into a static map and stays valid for the whole program. A list with
// one entry makes that archetype certain, provided its filtered pool is not empty.
const WaveArchetypeLibrary::Weights* WaveArchetypeLibrary::weight_override(int wave) {
  static const std::map<int, Weights> overrides = {
      {1, {{"onboarding_w1", 1}}},
      {2, {{"onboarding_w2", 1}}},
  };
  auto it = overrides.find(wave);
  return it == overrides.end() ? nullptr : &it->second;
}

// ---- Budgets and pools --------------------------------------------------------------------

int WaveArchetypeLibrary::base_budget(int wave) {
  // Grows linearly: wave 1 gives 6 and wave 5 gives 6 + 2 * 4 = 14. Waves below 1 are clamped and
  // also give 6.
  return BUDGET_W1 + BUDGET_PER_WAVE * (std::max(1, wave) - 1);
}

const std::vector<std::string>& WaveArchetypeLibrary::infinite_run_pool() {
  // The lambda runs once, so the catalogue must be complete before the first call; kinds added
  // later would not appear.
  static const std::vector<std::string> pool = [] {
    std::vector<std::string> ids;
    for (const UnitDefRef& def : UnitCatalog::all()) {
      if (!def || def->player_eligible || has_tag(*def, "boss")) continue;
      if (in_list(std::begin(HERO_MINION_EXCLUDE_IDS), std::end(HERO_MINION_EXCLUDE_IDS), def->id))
        continue;
      if (in_list(std::begin(PARKED_UNIT_EXCLUDE_IDS), std::end(PARKED_UNIT_EXCLUDE_IDS), def->id))
        continue;
      ids.push_back(def->id);
    }
    return ids;
  }();
  return pool;
}

std::vector<std::string> WaveArchetypeLibrary::pool_for_wave(int wave, const RunConfig* config) {
  // A null config falls through to the infinite pool, as does a campaign wave whose chapter is
  // empty or has no enemy pool.
  if (config && config->is_campaign()) {
    const CampaignChapter& chapter = ChapterLibrary::for_wave(wave);
    if (!chapter.empty() && !chapter.enemy_pool_ids.empty()) return chapter.enemy_pool_ids;
  }
  return infinite_run_pool();
}

WaveArchetype WaveArchetypeLibrary::archetype(const std::string& id) {
  for (const WaveArchetype& row : ARCHETYPES())
    if (row.id == id) return row;
  return {};
}

std::string WaveArchetypeLibrary::display_name(const std::string& id) {
  WaveArchetype row = archetype(id);
  return row.empty() || row.display_name.empty() ? id : row.display_name;
}

std::string WaveArchetypeLibrary::hint(const std::string& id) { return archetype(id).hint; }

std::vector<std::string> WaveArchetypeLibrary::filtered_pool(int wave, const std::string& archetype_id,
                                                             const RunConfig* config) {
  std::vector<std::string> pool = pool_for_wave(wave, config);
  WaveArchetype row = archetype(archetype_id);
  // An unknown archetype id leaves the pool unfiltered instead of emptying it.
  if (row.empty()) return pool;
  std::vector<std::string> out;
  for (const std::string& id : pool) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def) continue;
    if (def->cost < row.min_cost || def->cost > row.max_cost) continue;
    if (!row.tag_required.empty() && !has_tag(*def, row.tag_required)) continue;
    out.push_back(id);
  }
  return out;
}

// ---- Generation ---------------------------------------------------------------------------

std::string WaveArchetypeLibrary::pick_archetype(int wave, eng::Rng& rng, const RunConfig* config) {
  // An override replaces the default weights entirely; the two lists are not merged.
  const Weights* over = weight_override(wave);
  const Weights& weights = over ? *over : DEFAULT_WEIGHTS();
  Weights counted;
  int64_t total = 0;
  for (const auto& [id, weight] : weights) {
    // Archetypes with nothing to field on this wave are left out of the total, so the roll cannot
    // land on one of them.
    if (weight <= 0 || filtered_pool(wave, id, config).empty()) continue;
    counted.push_back({id, weight});
    total += weight;
  }
  // Falls back without consuming a random number.
  if (total <= 0) return "standard";
  // Subtracts weights in list order until the roll reaches zero. With the default weights and
  // every archetype eligible the total is 6; a roll of 4 goes to 2 after standard, 1 after swarm
  // and 0 at sniper_line, which is returned.
  int64_t roll = rng.randi_range(1, total);
  for (const auto& [id, weight] : counted) {
    roll -= weight;
    if (roll <= 0) return id;
  }
  // The roll never exceeds the total, so the loop has already returned by here; this line only
  // gives the function a value on every path.
  return counted.back().first;
}

// Places the required units first, then random paid draws, then free bonus units. unit_ids keeps
// that order.
GeneratedWave WaveArchetypeLibrary::generate(int wave, eng::Rng& rng, const RunConfig* config) {
  GeneratedWave out;
  out.archetype_id = pick_archetype(wave, rng, config);
  WaveArchetype row = archetype(out.archetype_id);

  double mult = config ? config->enemy_budget_mult : 1.0;
  // A fixed budget replaces both the wave's base budget and the row's own multiplier, but the
  // run's multiplier still applies: 7 at 1.5 is 10.5, which rounds to 11.
  double raw = row.fixed_budget ? *row.fixed_budget * mult
                                : base_budget(wave) * row.budget_mult * mult;
  long long budget = eng::round_half_away(raw);

  std::vector<UnitDefRef> candidates;
  for (const std::string& id : filtered_pool(wave, out.archetype_id, config))
    if (UnitDefRef def = UnitCatalog::get_by_id(id)) candidates.push_back(def);
  // Holds its starting value only when there are no candidates, a case the early return below
  // handles.
  int cheapest = 9999;
  for (const UnitDefRef& def : candidates) cheapest = std::min(cheapest, def->cost);

  int priests = 0;
  int witchdoctors = 0;
  // Reads the running counts by reference, so the answer changes as units are placed. Both the
  // required units and the random draws must consult it.
  auto capped = [&](const std::string& id) {
    return (id == PRIEST_ID && priests >= MAX_PRIESTS_PER_WAVE) ||
           (id == WITCHDOCTOR_ID && witchdoctors >= MAX_WITCHDOCTORS_PER_WAVE);
  };
  auto place = [&](const UnitDefRef& def, bool pay) {
    out.unit_ids.push_back(def->id);
    if (def->id == PRIEST_ID) ++priests;
    if (def->id == WITCHDOCTOR_ID) ++witchdoctors;
    if (pay) budget -= def->cost;
  };

  // Required units come from the catalogue, not the filtered pool, and are placed even when the
  // budget cannot cover them. They still pay, so the budget may go negative and leave nothing for
  // random draws.
  for (const std::string& id : row.must_include) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def || capped(id)) continue;
    place(def, true);
  }
  // Also returns before the bonus step, so a wave whose required units use up the budget gets no
  // bonus units.
  if (candidates.empty() || cheapest > budget) return out;

  // Bounds the loop even when a unit costs 0 and the budget stops shrinking; max also prevents a
  // division by zero. A budget of 10 with a cheapest cost of 1 allows 26 draws.
  long long draws_left = budget / std::max(1, cheapest) + 16;
  std::vector<UnitDefRef> pick_from;
  while (budget >= cheapest && draws_left > 0) {
    --draws_left;
    // The choices are rebuilt for every draw, because each placement can make a kind unaffordable
    // or bring it to its cap.
    pick_from.clear();
    for (const UnitDefRef& def : candidates)
      if (def->cost <= budget && !capped(def->id)) pick_from.push_back(def);
    if (pick_from.empty()) break;
    int64_t pick = rng.randi_range(0, static_cast<int64_t>(pick_from.size()) - 1);
    place(pick_from[static_cast<size_t>(pick)], true);
  }

  // Bonus units are free and drawn only from the kinds tied for the lowest cost. Since this runs
  // after the paid draws, changing the bonus count leaves the earlier part of the wave the same
  // for a given seed. The per-wave caps still hold.
  if (config && config->enemy_count_bonus > 0) {
    std::vector<UnitDefRef> cheap;
    for (const UnitDefRef& def : candidates)
      if (def->cost == cheapest) cheap.push_back(def);
    for (int64_t i = 0; i < config->enemy_count_bonus; ++i) {
      pick_from.clear();
      for (const UnitDefRef& def : cheap)
        if (!capped(def->id)) pick_from.push_back(def);
      if (pick_from.empty()) break;
      int64_t pick = rng.randi_range(0, static_cast<int64_t>(pick_from.size()) - 1);
      place(pick_from[static_cast<size_t>(pick)], false);
    }
  }
  return out;
}
