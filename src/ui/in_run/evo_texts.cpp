// Texts of the evolution overlays, read from the ladder's default row.
#include <cstdio>

#include "ui/in_run/evo_panels.h"

// Looks the tier up without inserting it, so an unknown id leaves the shared row unchanged and
// yields a default EvolutionMult.
EvolutionMult EvoTexts::mult_for_tier(const std::string& tier_id) {
  const EvolutionRow& row = EvolutionLadder::_default_row();
  auto it = row.find(tier_id);
  return it == row.end() ? EvolutionMult{} : it->second;
}

// The A and B variants of a tier share a numeral, since branch_line() names the branch. Tiers 2A
// and 2B have no case here and get the plain heading.
std::string EvoTexts::heading_for_tier(const std::string& tier_id) {
  if (tier_id == EvolutionLadder::TIER_EVO_1) return "EVOLUTION I";
  if (tier_id == EvolutionLadder::TIER_EVO_3A || tier_id == EvolutionLadder::TIER_EVO_3B) return "EVOLUTION III";
  if (tier_id == EvolutionLadder::TIER_EVO_4A || tier_id == EvolutionLadder::TIER_EVO_4B) return "EVOLUTION IV";
  return "EVOLUTION";
}

std::string EvoTexts::branch_line(const std::string& branch) {
  if (branch == EvolutionLadder::BRANCH_A) return "TANK BRANCH";
  if (branch == EvolutionLadder::BRANCH_B) return "STRIKER BRANCH";
  return "AWAKENED";
}

std::string EvoTexts::mult_line(const std::string& tier_id) {
  const EvolutionMult m = mult_for_tier(tier_id);
  char buf[96];
  // Two decimals each: 1.4 and 1.25 print as 1.40 and 1.25. snprintf cuts an overlong result to
  // fit the buffer.
  std::snprintf(buf, sizeof buf, "HP  \u00d7 %.2f   DMG \u00d7 %.2f", m.hp_mult, m.dmg_mult);
  return buf;
}

// "HP" is padded to the four characters of "DMG ".
std::string EvoTexts::hp_line(double mult) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "HP  \u00d7 %.2f", mult);
  return buf;
}

std::string EvoTexts::dmg_line(double mult) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "DMG \u00d7 %.2f", mult);
  return buf;
}
