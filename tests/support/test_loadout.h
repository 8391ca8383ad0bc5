// Squads for tests that play runs: the given unit kinds, each carrying the library chips of the
// given behaviours.
#pragma once
#include <string>
#include <vector>

#include "data/chip.h"
#include "data/chip_library.h"
#include "data/loadout.h"

inline Loadout squad_of(const std::vector<std::string>& ids, const std::vector<Behavior>& chips = {}) {
  Loadout l;
  for (const auto& id : ids) {
    LoadoutEntry e(id);
    for (Behavior b : chips)
      if (ChipRef c = ChipLibrary::find_by_behavior(b)) e.chips.push_back(c);
    l.push_back(e);
  }
  return l;
}
