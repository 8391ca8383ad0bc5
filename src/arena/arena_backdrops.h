// The five era backdrops, built in code and looked up by the scene path a theme names
// ("scenes/arena/MedievalArena"). Each holds the era's floor, its scenery props, its portals
// (and in the final era the obelisks and the altar), under a root that carries the era's own
// behaviour. Placement is fixed per era, so an arena always looks and plays the same.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node2d.h"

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
    eng::Vec2 position = {};
    std::string era = "";
    bool boss_entry = false;
    // Where the gate lets its enemies out, when that is not just in front of it.
    bool has_spawn_point = false;
    eng::Vec2 spawn_point = {};
  };

  static constexpr const char* PROPS_NAME = "Props";
  static constexpr const char* OUTER_GROUND_NAME = "OuterGround";
  static constexpr const char* DECALS_NAME = "Decals";
  // The heaped stones at the corners of the prehistoric ring (a prop of its own).
  static constexpr const char* CORNER_KIND = "cairn";
  // Scenery pictures are 128 x 160 with the foot 56 px below the centre; gates 192 x 192, laid
  // flat; the final era's walled floor is a diamond of 6 x 6 cells of 512 x 256 whose walls
  // rise ONDRITH_WALL_RISE above its edges.
  static constexpr eng::Vec2 PROP_SIZE{128.0, 160.0};
  static constexpr double PROP_FOOT = 56.0;
  static constexpr eng::Vec2 GATE_SIZE{144.0, 115.2};
  static constexpr double ONDRITH_WALL_RISE = 130.0;
  // The backdrops' ground tiles are pictures of just their 256 x 128 diamond and a 4 px margin
  // (wall pieces stay square, to hold what rises above their cells).
  static constexpr int GROUND_TILE_HEIGHT = 136;
  static constexpr eng::Vec2 ONDRITH_FLOOR_ORIGIN{960.0, 668.0};

  static bool has_scene(const std::string& scene_path);
  // A new backdrop for the scene path; null for a path no backdrop answers to.
  static std::unique_ptr<eng::Node2D> instance(const std::string& scene_path);
  // The theme whose backdrop a scene path names ("" for none).
  static std::string theme_for_scene(const std::string& scene_path);
  // Lets the theme catalogue see the backdrops built here.
  static void install_scene_probe();

  // What a theme's still camera shows at its own zoom: the arena centre, 1920 x 1080 pixels.
  static eng::Rect2 camera_view(const std::string& theme_id);
  // Where a prop's or a gate's picture lies in arena coordinates.
  static eng::Rect2 prop_rect(const PropSpot& spot);
  static eng::Rect2 gate_rect(const GateSpot& gate);
  // Whether a point lies on the final era's walled floor or its walls.
  static bool on_ondrith_floor(eng::Vec2 p, double margin = 0.0);

  // Fixed layouts per theme (the same on every call).
  static std::vector<PropSpot> prop_layout(const std::string& theme_id);
  static std::vector<GateSpot> gate_layout(const std::string& theme_id);
  static std::vector<std::string> prop_kinds(const std::string& theme_id);
};
