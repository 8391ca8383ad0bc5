/*
 * Fills the screen registry with factories, each tying a scene path to the class built for it.
 * SetupUI runs this at the start of its build, before it asks for parts by path, and the shared
 * widgets and detail panels are registered in the same pass.
 */
#include "ui/setup/setup_screens.h"

#include <memory>

#include "engine/ui/screens.h"
#include "ui/setup/detail/detail_screens.h"
#include "ui/setup/rune_selection.h"
#include "ui/setup/setup_bars.h"
#include "ui/setup/setup_ui.h"
#include "ui/setup/squad_selection.h"
#include "ui/widgets/widget_scenes.h"

namespace {

template <class T>
void add(const char* path) {
  // The lambda captures nothing; the template argument alone fixes which class it makes.
  eng::ScreenRegistry::add(path, [] { return std::make_unique<T>(); });
}

}  // namespace

void register_setup_screens() {
  static bool done = false;
  if (done) return;
  done = true;
  register_widget_scenes();
  register_detail_panels();
  add<SquadStrip>(SquadStrip::SCENE_PATH);
  add<ActionBar>(ActionBar::SCENE_PATH);
  add<HeaderBar>(HeaderBar::SCENE_PATH);
  add<EraFilterPanel>(EraFilterPanel::SCENE_PATH);
  add<UnitRosterGrid>(UnitRosterGrid::SCENE_PATH);
  add<SquadSelection>(SquadSelection::SCENE_PATH);
  add<SquadSelectionMobile>(SquadSelectionMobile::SCENE_PATH);
  add<RuneFilterPanel>(RuneFilterPanel::SCENE_PATH);
  add<RuneLibraryGrid>(RuneLibraryGrid::SCENE_PATH);
  add<RuneSelection>(RuneSelection::SCENE_PATH);
  add<RuneSelectionMobile>(RuneSelectionMobile::SCENE_PATH);
}
