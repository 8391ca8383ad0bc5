#include "ui/in_run/end/end_screens.h"

#include "engine/ui/screens.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/setup/detail/detail_screens.h"

namespace {
template <class T>
void add(const char* path) {
  if (!eng::ScreenRegistry::has(path)) eng::ScreenRegistry::add(path, [] { return std::make_unique<T>(); });
}
}  // namespace

void register_end_screens() {
  register_detail_panels();
  add<WaveStatsPanel>(WaveStatsPanel::SCENE_PATH);
  add<ResultPanel>(ResultPanel::SCENE_PATH);
  add<UnlockPickPanel>(UnlockPickPanel::SCENE_PATH);
}

namespace {
// Registered at start wherever these screens are linked in, so a sweep of the registry finds
// them before any was created.
[[maybe_unused]] const bool registered_at_start = (register_end_screens(), true);
}  // namespace
