// The five era backdrops, built in code and looked up by the scene path a theme names
// ("scenes/arena/MedievalArena"). Each holds the era's floor, its scenery props, its portals
// (and in the final era the obelisks and the altar), under a root that carries the era's own
// behaviour. Placement is fixed per era, so an arena always looks and plays the same.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node2d.h"

class ArenaBackdrops {
 public:
  // A scenery prop: which picture, where its foot stands, how large, mirrored or not.
  struct PropSpot {
    std::string kind;
    eng::Vec2 foot;
    double scale = 1.0;
    bool flip = false;
  };
  struct GateSpot {
    eng::Vec2 position;
    std::string era;
    bool boss_entry = false;
  };

  static constexpr const char* PROPS_NAME = "Props";
  static constexpr const char* OUTER_GROUND_NAME = "OuterGround";

  static bool has_scene(const std::string& scene_path);
  // A new backdrop for the scene path; null for a path no backdrop answers to.
  static std::unique_ptr<eng::Node2D> instance(const std::string& scene_path);
  // The theme whose backdrop a scene path names ("" for none).
  static std::string theme_for_scene(const std::string& scene_path);
  // Lets the theme catalogue see the backdrops built here.
  static void install_scene_probe();

  // Fixed layouts per theme (the same on every call).
  static std::vector<PropSpot> prop_layout(const std::string& theme_id);
  static std::vector<GateSpot> gate_layout(const std::string& theme_id);
  static std::vector<std::string> prop_kinds(const std::string& theme_id);
};
