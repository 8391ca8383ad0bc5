// Custom unit visuals by name. A unit definition may name a visual class instead of a sprite
// folder; the unit asks this registry for a fresh node of that class at set-up. Code that owns a
// visual registers it (replacing any earlier entry of the name). The rift anchors' visual, a node
// that draws nothing, is known from the start.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node2d.h"

class UnitVisualRegistry {
 public:
  using Factory = std::function<std::unique_ptr<eng::Node2D>()>;

  static void register_class(const std::string& name, Factory factory);
  static bool has(const std::string& name);
  // A new visual node, or nullptr for a name nobody registered.
  static std::unique_ptr<eng::Node2D> create(const std::string& name);
};
