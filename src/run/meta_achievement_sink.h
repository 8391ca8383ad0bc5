// The real grants behind combat's achievement reports: each id goes through
// AchievementLibrary::grant_now on the shared meta record, and the record is saved once per
// report, at once, when something was newly recorded (a kill in battle reaches the meta file as
// it happens, as every other grant does). While developer flags hold grants back for the
// session, a grant changes no record, so nothing is saved. The run controller owns one when
// the scene that binds it asks for combat grants (the main scene does; simulations don't).
#pragma once
#include <string>
#include <vector>

#include "combat/achievement_sink.h"

class MetaAchievementSink : public AchievementSink {
 public:
  void report(const std::vector<std::string>& ids) override { grant_all(ids); }

  // The ids newly granted, in order; the record is saved once when any was.
  static std::vector<std::string> grant_all(const std::vector<std::string>& ids);
};
