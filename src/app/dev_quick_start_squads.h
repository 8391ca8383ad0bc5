// The fixed squads of the developer quick starts. They are made by the developer support, which
// the game's own layers never link: the program hands them in at start, and a quick start that
// finds none says so and plays nothing.
#pragma once
#include <functional>
#include <string>

#include "data/loadout.h"

struct DevQuickStartSquad {
  std::string name;  // for the log
  Loadout loadout;
};

struct DevQuickStartSquads {
  // The wave-30 quick start's squad: `anchor_divers` members dive the rift anchors, and with
  // `formation` the members who stay back keep formation.
  static inline std::function<DevQuickStartSquad(int anchor_divers, bool formation)> wave_30;
};
