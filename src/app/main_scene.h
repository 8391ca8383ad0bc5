// The main scene root of the program.
#pragma once
#include <memory>

#include "engine/node.h"

std::unique_ptr<eng::Node> make_main_scene();
