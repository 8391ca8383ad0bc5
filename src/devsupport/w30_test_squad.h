// Developer tooling: a fixed five-unit loadout for trying the final campaign wave, with a
// chosen number of members diving the rift anchors (Anchor Breaker targeting) and a healer
// unless all five break anchors. Used by the wave-30 quick start (which the program hands it, see
// install_quick_start) and the final-wave simulation.
#pragma once
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/loadout.h"

struct W30TestSquadBuild {
  std::string name;  // label for reports
  Loadout loadout;
};

class W30TestSquad {
 public:
  struct Member {
    const char* name;
    const char* def_id;
    Behavior fixed[2];
    Behavior normal_targeting;
  };

  static const std::vector<Member>& ROSTER();
  static const std::vector<std::string>& ANCHOR_PRIORITY();
  static constexpr const char* SHAMAN_DEF = "prehistoric_shaman";
  static const std::vector<Behavior>& SHAMAN_BEHAVIORS();

  static W30TestSquadBuild build(int anchor_count, int chip_level = 2, bool with_formation = false);
  // One entry: for each behaviour, a copy of the first library chip with it at the chip level
  // (capped at its max level); behaviours without a library chip are skipped.
  static LoadoutEntry _make_unit_entry(const std::string& def_id,
                                       const std::vector<Behavior>& behaviors, int chip_level);
  static const Member* member(const std::string& name);
  // Hands the main scene's wave-30 quick start its squad (at chip level 2).
  static void install_quick_start();
};
