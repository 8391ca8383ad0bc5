// Where combat reports the achievements its events earn ("overkill", an enemy's death earning
// "cursed" and "web_broken" together). Combat only reports: whoever hands the arena a sink
// decides what a report is worth (the run controller grants it and saves the meta record). An
// arena without a sink earns nothing (tests, tools, most developer scenes).
#pragma once
#include <string>
#include <vector>

class AchievementSink {
 public:
  virtual ~AchievementSink() = default;
  // The ids one event earns together, in order; never empty.
  virtual void report(const std::vector<std::string>& ids) = 0;
};
