// Arena themes (one per era: backdrop scene, camera zoom and stillness, battle music, background
// colour) and the floor-tile configuration the arena builds when a theme has no backdrop.
// Data only: the arena instances and draws them. Both tables are built on first use and shared.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/rng.h"

struct ArenaTheme {
  std::string theme_id;  // equals its era's identifier
  std::string display_name;
  eng::Color bg_modulate = {0.9f, 0.9f, 0.95f, 1.0f};
  std::string arena_scene;  // backdrop scene path; empty: none (the arena builds a floor)
  std::string battle_music_path;  // empty: no battle music
  eng::Vec2 camera_zoom = {1.0, 1.0};
  bool camera_static = false;  // camera fixed on the arena centre; black surround

  static std::shared_ptr<ArenaTheme> make(const std::string& theme_id,
                                          const std::string& display_name, eng::Color bg_modulate,
                                          const std::string& battle_music_path = "");
};

using ArenaThemeRef = std::shared_ptr<const ArenaTheme>;

class ArenaThemeLibrary {
 public:
  static inline const std::string DEFAULT_ID = "prehistoric";
  // Left out of infinite-run picks unless the caller admits the final era.
  static inline const std::vector<std::string> IR_EXCLUDE = {"ondrith"};

  // The theme, or the DEFAULT_ID theme for an identifier the catalogue lacks. Never null.
  static ArenaThemeRef get_by_id(const std::string& theme_id);
  // Theme identifiers in catalogue order.
  static std::vector<std::string> ids();
  // A random theme for infinite runs and mixed arenas: avoids `avoid` when anything else is
  // left, and draws exactly one number from `rng` unless there is at most one candidate.
  static std::string pick_random_ir(eng::Rng& rng, const std::string& avoid,
                                    bool allow_final = false);

  // How the catalogue decides whether a backdrop scene exists (default: an asset at that
  // path). The arena layer installs its own once it knows how backdrops are built; setting it
  // rebuilds the catalogue on the next lookup. An empty function restores the default.
  using SceneProbe = std::function<bool(const std::string& scene_path)>;
  static void set_scene_probe(SceneProbe probe);

 private:
  struct Cache {
    std::vector<std::string> order;
    std::map<std::string, ArenaThemeRef> by_id;
  };
  static Cache& _cache();
  static const Cache& _built();
  static Cache _build();
};

// Floor-tile configuration of a generated isometric ground.
struct ArenaTileConfig {
  struct Size {
    int x = 0;
    int y = 0;
    bool operator==(const Size&) const = default;
  };
  std::string dir;  // ends in "/"
  std::vector<std::string> names;  // ground variants; tile source n is names[n]
  Size tile_size;
  Size region_size;
  Size texture_origin;  // (0, 0) when the theme does not set it
  std::string seed;     // hashed to seed the variant choice

  bool empty() const { return *this == ArenaTileConfig{}; }
  bool operator==(const ArenaTileConfig&) const = default;
};

class ArenaTileLibrary {
 public:
  // The theme's configuration, or an empty one when it has none.
  static const ArenaTileConfig& get_config(const std::string& theme_id);

 private:
  static const std::map<std::string, ArenaTileConfig>& _table();
};
