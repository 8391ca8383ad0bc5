// riftsquad: engine options before a lone "--", game arguments after it.
#include "app/main_scene.h"
#include "data/dev_flags.h"
#include "devscenes/scene_registry.h"
#include "devsupport/w30_test_squad.h"
#include "engine/core/app.h"
#include "engine/platform/os.h"
#include "ui/menus/settings_panel.h"
#include "ui/style/ui_style.h"

int main(int argc, char** argv) {
  register_dev_scenes();
  W30TestSquad::install_quick_start();
  eng::os::set_window_icon(BuildInfo::APP_ICON_PATH);
  // The theme file is the default theme path put between "assets/" and ".json".
  const eng::AppInfo info{SettingsPanel::version_text(),
                          std::string("assets/") + UIStyle::DEFAULT_THEME_PATH + ".json"};
  // The scene is handed over as a factory, so nothing is built on this line before run_app starts;
  // its result becomes the exit code.
  return eng::run_app(argc, argv, [] { return make_main_scene(); }, info);
}
