// Screens by scene path. The game refers to its screens and cards by scene paths
// ("scenes/hud/HUD", "scenes/ui/shop/ChipShopPanel"); each path has a C++ builder registered
// here that makes the screen with the named children the game looks up. Paths may be given
// with "res://" in front or a scene-file extension; both are ignored.
//
//   eng::ScreenRegistry::add("scenes/hud/HUD", [] { return std::make_unique<CombatHUD>(); });
//   auto hud = eng::ScreenRegistry::instantiate_as<CombatHUD>("scenes/hud/HUD");
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace eng {

using ScreenBuilder = std::function<std::unique_ptr<Node>()>;

class ScreenRegistry {
 public:
  // Registers (or replaces) the builder of a path.
  static void add(const std::string& path, ScreenBuilder builder);
  static void remove(const std::string& path);
  static bool has(const std::string& path);
  // A new instance; nullptr and a warning for a path nobody registered.
  static std::unique_ptr<Node> instantiate(const std::string& path);
  template <class T>
  static std::unique_ptr<T> instantiate_as(const std::string& path) {
    std::unique_ptr<Node> n = instantiate(path);
    if (T* t = dynamic_cast<T*>(n.get())) {
      n.release();
      return std::unique_ptr<T>(t);
    }
    return nullptr;
  }
  // "res://scenes/a/B.tscn" -> "scenes/a/B".
  static std::string normalize(const std::string& path);
};

}  // namespace eng
