// The arena's cosmetic side: the era backdrop a theme brings (or the generated isometric floor
// when it has none), floating damage numbers and skill callouts, cosmetic projectiles and
// one-shot effects. Installed on an arena with Arena::set_presenter; combat never depends on it.
#pragma once
#include <map>
#include <string>

#include "arena/arena.h"
#include "engine/render/tile_layer.h"

class ArenaPresentation : public ArenaPresenter {
 public:
  static constexpr const char* DEAD_BACKDROP_NAME = "_BackdropDead";
  static constexpr const char* DEAD_FLOOR_NAME = "_GroundLayerDead";
  static constexpr int ISO_TILE_LAYER_Z = -10;

  void apply_theme(Arena& arena, const ArenaThemeRef& theme) override;
  void spawn_damage_number(Arena& arena, eng::Vec2 position, double amount,
                           DamageNumber::Style style) override;
  void spawn_skill_callout(Arena& arena, eng::Vec2 position, const ChipRef& chip) override;
  void spawn_projectile(Arena& arena, const std::string& flight_dir, eng::Vec2 from, eng::Vec2 to,
                        double speed, double sprite_scale, bool rotate,
                        const std::string& impact_dir, double impact_scale,
                        double lob_height) override;
  void spawn_oneshot_vfx(Arena& arena, const std::string& dir, eng::Vec2 position, double scale,
                         const std::string& sfx_id) override;

  // The fallback floor's tile set for a theme (null when its configuration is missing or
  // incomplete). Built once per theme and process; the answer, null included, is kept.
  static eng::TileSetRef iso_tileset_for(const std::string& theme_id);
  // Builds the fallback floor for the theme under the arena; false when there is none.
  static bool build_fallback_floor(Arena& arena, const ArenaTheme& theme);

 private:
  static std::map<std::string, eng::TileSetRef>& _iso_tileset_cache();
};

// 64-bit FNV-1a: the fallback floor's seed text becomes its generator's seed.
uint64_t scenery_hash(const std::string& text);
