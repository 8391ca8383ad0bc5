/*
 * Authored waves are filled here in the same two stages as generated ones, required kinds and then
 * weightless random draws, but the caps come from the wave's spec. A single count per id is shared
 * by both stages, so required units use up the cap the draws see. Each draw takes one number from
 * the generator.
 */
#include "run/wave_composer.h"

#include <algorithm>
#include <map>

#include "data/campaign_chapters.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "run/wave_archetypes.h"

std::vector<UnitDefRef> WaveComposer::_resolve_pool(int wave, const CampaignWaveSpec& spec,
                                                    const RunConfig* /*config*/) {
  const std::vector<std::string>* ids = &spec.pool_ids;
  if (ids->empty()) ids = &ChapterLibrary::for_wave(wave).enemy_pool_ids;
  std::vector<UnitDefRef> pool;
  pool.reserve(ids->size());
  for (const std::string& id : *ids) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def) {
      eng::log_warning("[WaveComposer] W%d pool unknown id '%s'", wave, id.c_str());
      continue;
    }
    pool.push_back(def);
  }
  return pool;
}

WaveComposition WaveComposer::compose(int wave, const CampaignWaveSpec& spec, eng::Rng& rng,
                                      const RunConfig* config) {
  WaveComposition out;
  // An empty spec returns no role. An empty pool, tested below, returns the role but no units, not
  // even the required ones.
  if (spec.empty()) return out;
  out.role = spec.role;
  std::vector<UnitDefRef> pool = _resolve_pool(wave, spec, config);
  if (pool.empty()) return out;

  // Without an authored budget, wave 4 starts from 6 + 2 * 3 = 12; a run multiplier of 0.75 makes
  // that 9.
  double raw = spec.budget ? static_cast<double>(*spec.budget)
                           : static_cast<double>(WaveArchetypeLibrary::base_budget(wave));
  if (config) raw *= config->enemy_budget_mult;
  long long budget = eng::round_half_away(raw);

  std::map<std::string, int> counts;
  auto cap_of = [&spec](const std::string& id) {
    auto it = spec.max_per_id.find(id);
    return it == spec.max_per_id.end() ? NO_CAP : it->second;
  };
  auto place = [&](const UnitDefRef& def) {
    out.unit_ids.push_back(def->id);
    ++counts[def->id];
    budget -= def->cost;
  };

  for (const std::string& id : spec.must_include) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (!def) {
      eng::log_warning("[WaveComposer] W%d must_include unknown id '%s'", wave, id.c_str());
      continue;
    }
    int cap = cap_of(id);
    // With a cap of 2, a third listing of the same id is dropped with a warning. Budget is not
    // checked here, so required units can push it below zero.
    if (counts[id] >= cap) {
      eng::log_warning("[WaveComposer] W%d must_include '%s' exceeds max_per_id cap %d", wave,
                       id.c_str(), cap);
      continue;
    }
    place(def);
  }

  int cheapest = pool.front()->cost;
  for (const UnitDefRef& def : pool) cheapest = std::min(cheapest, def->cost);
  if (budget < cheapest) return out;

  // The draw limit ends the loop when a zero-cost kind keeps the budget from shrinking.
  long long draws_left = budget / std::max(1, cheapest) + 16;
  std::vector<UnitDefRef> affordable;
  while (budget >= cheapest && draws_left > 0) {
    --draws_left;
    affordable.clear();
    for (const UnitDefRef& def : pool)
      if (def->cost <= budget && counts[def->id] < cap_of(def->id)) affordable.push_back(def);
    if (affordable.empty()) break;
    int64_t pick = rng.randi_range(0, static_cast<int64_t>(affordable.size()) - 1);
    place(affordable[static_cast<size_t>(pick)]);
  }
  return out;
}
