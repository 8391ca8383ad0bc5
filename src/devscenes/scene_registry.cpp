#include "devscenes/scene_registry.h"

#include "engine/app.h"

void register_dev_scenes() {
  // Scenes are added here as they are built; --list-scenes prints them.
}
