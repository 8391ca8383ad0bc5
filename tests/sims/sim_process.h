// The simulation tests run the game binary on one developer scene in a throwaway user folder
// and read back what it printed and wrote.
#pragma once
#include <string>

#include "support/scene_process.h"

inline int count_lines_with(const std::string& text, const std::string& needle) {
  int n = 0;
  for (const std::string& l : split_lines(text))
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

// A meta file in the shape the save service writes, with a marker the scenes must not lose.
inline std::string sample_meta_text() {
  return "{\"version\": 2, \"essence\": 4321, \"total_essence_earned\": 9999, "
         "\"tutorial_complete\": true, \"unlocks\": [\"medieval_knight\"]}";
}
