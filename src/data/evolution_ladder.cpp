#include "data/evolution_ladder.h"

const EvolutionRow& EvolutionLadder::_default_row() {
  // Literal keys: safe even if something reads the row during static initialisation.
  static const EvolutionRow row = {
      {"evo1", {1.4, 1.25}},   {"evo2a", {1.55, 1.2}}, {"evo2b", {1.35, 1.4}},
      {"evo3_a", {1.85, 1.4}}, {"evo3_b", {1.6, 1.7}}, {"evo4_a", {2.2, 1.6}},
      {"evo4_b", {1.9, 2.0}},
  };
  return row;
}

const std::map<std::string, EvolutionRow>& EvolutionLadder::_overrides() {
  static const std::map<std::string, EvolutionRow> overrides;
  return overrides;
}

EvolutionRow EvolutionLadder::row_for(const std::string& unit_id) {
  EvolutionRow row = _default_row();
  auto it = _overrides().find(unit_id);
  if (it != _overrides().end()) {
    for (const auto& [tier, mult] : it->second) row[tier] = mult;
  }
  return row;
}

std::string EvolutionLadder::tier_for_branch(const std::string& branch) {
  return branch == BRANCH_A ? TIER_EVO_2A : TIER_EVO_2B;
}

std::string EvolutionLadder::tier_for_wave(int wave, bool pick_pending, const std::string& branch) {
  const bool tank = branch == BRANCH_A;
  switch (wave) {
    case EVO_1_WAVE:
      return TIER_EVO_1;
    case EVO_2_WAVE:
      return pick_pending ? std::string() : tier_for_branch(branch);
    case EVO_3_WAVE:
      return tank ? TIER_EVO_3A : TIER_EVO_3B;
    case EVO_4_WAVE:
      return tank ? TIER_EVO_4A : TIER_EVO_4B;
    default:
      return {};
  }
}
