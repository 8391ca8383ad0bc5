// Registers every developer scene with the engine's scene registry (--scene=NAME).
#pragma once

void register_dev_scenes();
