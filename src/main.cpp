// riftsquad: engine options before a lone "--", game arguments after it.
#include "devscenes/scene_registry.h"
#include "engine/app.h"
#include "app/main_scene.h"

int main(int argc, char** argv) {
  register_dev_scenes();
  return eng::run_app(argc, argv, [] { return make_main_scene(); });
}
