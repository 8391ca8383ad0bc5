// Squad evolution in the campaign: the waves at which the squad steps up a tier, the two
// branches, and each tier's health and damage multipliers. Tier multipliers replace each other
// (they apply to the pre-evolution baseline), they never compound. The tier spellings are
// stored in run saves: "evo2a" beside "evo3_a" is deliberate and must not be tidied.
#pragma once
#include <map>
#include <string>

struct EvolutionMult {
  double hp_mult = 1.0;
  double dmg_mult = 1.0;
  bool operator==(const EvolutionMult&) const = default;
};

// Tier identifier -> multipliers.
using EvolutionRow = std::map<std::string, EvolutionMult>;

class EvolutionLadder {
 public:
  static constexpr int EVO_1_WAVE = 5;
  static constexpr int EVO_2_WAVE = 11;  // the branch is picked here
  static constexpr int EVO_3_WAVE = 17;
  static constexpr int EVO_4_WAVE = 23;

  static inline const std::string BRANCH_A = "tank";
  static inline const std::string BRANCH_B = "striker";

  static inline const std::string TIER_EVO_1 = "evo1";
  static inline const std::string TIER_EVO_2A = "evo2a";
  static inline const std::string TIER_EVO_2B = "evo2b";
  static inline const std::string TIER_EVO_3A = "evo3_a";
  static inline const std::string TIER_EVO_3B = "evo3_b";
  static inline const std::string TIER_EVO_4A = "evo4_a";
  static inline const std::string TIER_EVO_4B = "evo4_b";

  // A fresh row for the unit kind: the default row with that kind's overrides laid over it.
  static EvolutionRow row_for(const std::string& unit_id);
  // The tier a wave brings for the branch; empty for waves without a tier and for the branch
  // wave while its pick is still pending. Any branch but BRANCH_A counts as the striker.
  static std::string tier_for_wave(int wave, bool pick_pending, const std::string& branch);
  // The second tier of a branch: evo2a for BRANCH_A, evo2b for anything else.
  static std::string tier_for_branch(const std::string& branch);

  // The row every unit kind shares; the pick screen and the evolution notice print it.
  static const EvolutionRow& _default_row();

 private:
  // Per-unit tiers that replace the default's; empty, kept so balance can single out a kind.
  static const std::map<std::string, EvolutionRow>& _overrides();
};
