/*
 * Works out which evolution tier a campaign wave brings for a branch, and which multipliers each
 * tier gives a unit kind. Both sides meet in the tier text, so the strings returned by
 * tier_for_wave must match the row keys exactly.
 */
#include "data/evolution_ladder.h"

const EvolutionRow& EvolutionLadder::_default_row() {
  // Literal keys: safe even if something reads the row during static initialisation.
  static const EvolutionRow row = {
      {"evo1", {.hp_mult = 1.4, .dmg_mult = 1.25}},
      {"evo2a", {.hp_mult = 1.55, .dmg_mult = 1.2}},
      {"evo2b", {.hp_mult = 1.35, .dmg_mult = 1.4}},
      {"evo3_a", {.hp_mult = 1.85, .dmg_mult = 1.4}},
      {"evo3_b", {.hp_mult = 1.6, .dmg_mult = 1.7}},
      {"evo4_a", {.hp_mult = 2.2, .dmg_mult = 1.6}},
      {"evo4_b", {.hp_mult = 1.9, .dmg_mult = 2.0}},
  };
  return row;
}

const std::map<std::string, EvolutionRow>& EvolutionLadder::_overrides() {
  static const std::map<std::string, EvolutionRow> overrides;
  return overrides;
}

// An override replaces a tier's whole pair, so one that sets only hp_mult puts dmg_mult back to
// 1.0. Tiers it leaves out keep the default.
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
      // Once the pick is made, "tank" gives evo2a here.
      return pick_pending ? std::string() : tier_for_branch(branch);
    case EVO_3_WAVE:
      return tank ? TIER_EVO_3A : TIER_EVO_3B;
    case EVO_4_WAVE:
      return tank ? TIER_EVO_4A : TIER_EVO_4B;
    default:
      return {};
  }
}
