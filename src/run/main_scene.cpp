#include "run/main_scene.h"

#include "engine/camera.h"
#include "engine/node2d.h"

std::unique_ptr<eng::Node> make_main_scene() {
  auto root = std::make_unique<eng::Node2D>("Main");
  auto* cam = root->add_new<eng::Camera2D>("Camera");
  cam->position = {960, 540};
  return root;
}
