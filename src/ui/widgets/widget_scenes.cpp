#include "ui/widgets/widget_scenes.h"

#include "ui/widgets/chip_widgets.h"
#include "ui/widgets/roster_card.h"
#include "ui/widgets/unit_card.h"

void register_widget_scenes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::ScreenRegistry::add(RosterCard::SCENE_PATH, [] { return std::make_unique<RosterCard>(); });
  eng::ScreenRegistry::add(UnitCard::SCENE_PATH, [] { return std::make_unique<UnitCard>(); });
  eng::ScreenRegistry::add(ChipLibraryCard::SCENE_PATH, [] { return std::make_unique<ChipLibraryCard>(); });
}

namespace {
// Registered at start wherever the widgets are linked in, so a screen sweep that walks the
// registry finds them before any card was created.
[[maybe_unused]] const bool widget_scenes_registered = (register_widget_scenes(), true);
}  // namespace
