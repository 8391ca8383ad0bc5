#include "ui/setup/detail/detail_screens.h"

#include "engine/ui/screens.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/detail/unit_detail_panel.h"

namespace {
template <class T>
void add(const char* path) {
  if (!eng::ScreenRegistry::has(path)) eng::ScreenRegistry::add(path, [] { return std::make_unique<T>(); });
}
}  // namespace

void register_detail_panels() {
  add<UnitDetailPanel>(UnitDetailPanel::SCENE_PATH);
  add<SignatureChipEntry>(SignatureChipEntry::SCENE_PATH);
  add<RuneDetailPanel>(RuneDetailPanel::SCENE_PATH);
}

namespace {
// Registered at start wherever these screens are linked in, so a sweep of the registry finds
// them before any was created.
[[maybe_unused]] const bool registered_at_start = (register_detail_panels(), true);
}  // namespace
