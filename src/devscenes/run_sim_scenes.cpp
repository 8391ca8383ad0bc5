#include "devscenes/scene_registry.h"
#include "engine/app.h"

void register_run_sims() {}
