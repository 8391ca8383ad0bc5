// Registers the builders of the battle HUD and the in-run overlays under their scene paths, so
// any holder (the main scene, chaos mode, developer scenes) instantiates them by path.
#pragma once

void register_in_run_screens();
