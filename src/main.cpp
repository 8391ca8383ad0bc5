// riftsquad: engine options before a lone "--", game arguments after it.
#include "app/main_scene.h"
#include "data/dev_flags.h"
#include "devscenes/scene_registry.h"
#include "engine/app.h"
#include "engine/os.h"

int main(int argc, char** argv) {
  register_dev_scenes();
  eng::os::set_window_icon(BuildInfo::APP_ICON_PATH);
  return eng::run_app(argc, argv, [] { return make_main_scene(); });
}
