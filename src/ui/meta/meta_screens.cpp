/*
 * Registers a factory for each of two panels under its scene path, skipping a path already
 * present, so repeated calls add nothing.
 */
#include "engine/ui/screens.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/talent_panel.h"

void register_meta_screens() {
  if (!eng::ScreenRegistry::has(IRSetupPanel::SCENE_PATH))
    eng::ScreenRegistry::add(IRSetupPanel::SCENE_PATH, [] { return std::make_unique<IRSetupPanel>(); });
  if (!eng::ScreenRegistry::has(TalentPanel::SCENE_PATH))
    eng::ScreenRegistry::add(TalentPanel::SCENE_PATH, [] { return std::make_unique<TalentPanel>(); });
}
