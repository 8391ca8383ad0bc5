/*
 * Turns a theme into scenery and combat events into short-lived nodes under the arena. apply_theme
 * clears the old scenery, asks ArenaBackdrops for the theme's scene and otherwise falls back to
 * build_fallback_floor, which takes its tiles from the process-wide cache behind iso_tileset_for.
 * The spawn methods hand the new node to the arena and return quietly when there is nothing to
 * show.
 */
#include "arena/arena_presentation.h"

#include <cmath>

#include "arena/arena_backdrops.h"
#include "arena/projectile.h"
#include "arena/skill_callout.h"
#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "data/projectile_looks.h"
#include "engine/platform/fs.h"
#include "engine/core/rng.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

uint64_t scenery_hash(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  // Reading bytes as unsigned char gives text beyond ASCII the same hash whether or not plain char
  // is signed. The product wraps at 64 bits, and empty text returns the starting constant.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

namespace {

// Gives up a child's name at once (so a successor can take it in the same frame) and frees it
// at the end of the frame.
void retire_child(eng::Node* child, const char* dead_name) {
  if (!child) return;
  child->set_name(dead_name);
  child->queue_free();
}

void play_at(const std::string& sfx_id, eng::Vec2 position) {
  if (sfx_id.empty()) return;
  if (AudioDirector* audio = AudioDirector::instance()) audio->play_sfx(sfx_id, position);
}

}  // namespace

std::map<std::string, eng::TileSetRef>& ArenaPresentation::_iso_tileset_cache() {
  static std::map<std::string, eng::TileSetRef> cache;
  return cache;
}

eng::TileSetRef ArenaPresentation::iso_tileset_for(const std::string& theme_id) {
  auto& cache = _iso_tileset_cache();
  // A stored null counts as a hit too, so tile files that appear after a failed attempt are not
  // noticed until the process restarts.
  if (auto it = cache.find(theme_id); it != cache.end()) return it->second;
  const ArenaTileConfig& cfg = ArenaTileLibrary::get_config(theme_id);
  if (cfg.empty() || cfg.names.empty()) {
    cache[theme_id] = nullptr;
    return nullptr;
  }
  auto set = std::make_shared<eng::TileSet>();
  set->tile_shape = eng::TileShape::ISOMETRIC;
  set->tile_layout = eng::TileLayout::STACKED;
  set->tile_size = {cfg.tile_size.x, cfg.tile_size.y};
  for (const std::string& name : cfg.names) {
    const std::string path = cfg.dir + name;
    eng::TextureRef tex = eng::fs::asset_exists(path) ? eng::load_texture(path) : nullptr;
    if (!tex) {
      // Never a floor made from part of its files.
      cache[theme_id] = nullptr;
      return nullptr;
    }
    auto src = std::make_shared<eng::TileSetAtlasSource>();
    src->texture = tex;
    src->texture_region_size = {cfg.region_size.x, cfg.region_size.y};
    src->create_tile({0, 0});
    if (cfg.texture_origin.x != 0 || cfg.texture_origin.y != 0)
      src->get_tile_data({0, 0})->texture_origin = {cfg.texture_origin.x, cfg.texture_origin.y};
    // Exactly one source is added per name, in the order of cfg.names, because
    // build_fallback_floor picks a tile by a number from 0 to names.size() - 1.
    set->add_source(src);
  }
  cache[theme_id] = set;
  return set;
}

bool ArenaPresentation::build_fallback_floor(Arena& arena, const ArenaTheme& theme) {
  // The old floor goes even when no new one can be built. After apply_theme it already bears its
  // dead name, so this lookup finds nothing and does no harm.
  retire_child(arena.get_node(Arena::ISO_TILE_LAYER_NAME), DEAD_FLOOR_NAME);
  eng::TileSetRef set = iso_tileset_for(theme.theme_id);
  if (!set) return false;
  const ArenaTileConfig& cfg = ArenaTileLibrary::get_config(theme.theme_id);

  auto layer = std::make_unique<eng::TileLayer>(Arena::ISO_TILE_LAYER_NAME);
  layer->tile_set = set;
  layer->z_index = ISO_TILE_LAYER_Z;
  layer->static_draw = true;
  eng::TileLayer* floor = arena.add_child(std::move(layer));
  arena.move_child(floor, 0);

  // The pattern depends on the seed text, the number of variants and the order of the loops below,
  // since each cell draws the next number. Changing any of them reshuffles the floor.
  eng::Rng rng(scenery_hash(cfg.seed));
  const int cols = static_cast<int>(Arena::ARENA_SIZE.x / cfg.tile_size.x) + 6;
  // Stacked isometric rows lie half a tile apart, so a tile 128 px high needs a row every 64 px.
  // Starting at -3 and adding 6 to the bound carries the floor past the arena's edges.
  const int rows = static_cast<int>(Arena::ARENA_SIZE.y / (cfg.tile_size.y * 0.5)) + 6;
  const int variants = static_cast<int>(cfg.names.size());
  for (int row = -3; row < rows; ++row)
    for (int col = -3; col < cols; ++col)
      floor->set_cell({col, row}, static_cast<int>(rng.randi() % static_cast<uint32_t>(variants)));
  return true;
}

namespace {
// The backdrop and the floor paint the same picture until a tile, a picture, a transform or a
// tint in them changes, which the renderer notices on its own: it may keep them as one picture.
void mark_static(eng::Node* node) {
  if (eng::Node2D* n = node->as_node2d()) n->static_draw = true;
  for (int i = 0; i < node->get_child_count(); ++i) mark_static(node->get_child(i));
}
}  // namespace

void ArenaPresentation::apply_theme(Arena& arena, const ArenaThemeRef& theme) {
  // Both kinds of scenery are retired before the theme is looked at, so a null theme leaves the
  // arena bare, and switching between a backdrop and a floor never leaves both standing.
  retire_child(arena.get_node(Arena::BACKDROP_NAME), DEAD_BACKDROP_NAME);
  retire_child(arena.get_node(Arena::ISO_TILE_LAYER_NAME), DEAD_FLOOR_NAME);
  if (!theme) return;
  if (!theme->arena_scene.empty()) {
    if (std::unique_ptr<eng::Node2D> backdrop = ArenaBackdrops::instance(theme->arena_scene)) {
      backdrop->set_name(Arena::BACKDROP_NAME);
      eng::Node2D* b = arena.add_child(std::move(backdrop));
      arena.move_child(b, 0);
      mark_static(b);
      return;
    }
  }
  build_fallback_floor(arena, *theme);
}

void ArenaPresentation::spawn_damage_number(Arena& arena, eng::Vec2 position, double amount,
                                            DamageNumber::Style style) {
  // The absolute value lets negative amounts through: -6 gets a number, while 0.4 and -0.4 do not.
  if (std::abs(amount) < 0.5) return;
  auto n = std::make_unique<DamageNumber>();
  n->set_name("DamageNumber");
  n->setup(amount, style);
  n->position = position - eng::Vec2{0.0, DamageNumber::SPAWN_LIFT};
  arena.add_child(std::move(n));
}

void ArenaPresentation::spawn_skill_callout(Arena& arena, eng::Vec2 position, const ChipRef& chip) {
  if (!SkillCalloutConfig::ENABLED || !chip) return;
  auto c = std::make_unique<SkillCallout>();
  c->setup(chip);
  c->position = position - eng::Vec2{0.0, SkillCallout::SPAWN_LIFT};
  arena.add_child(std::move(c));
}

void ArenaPresentation::spawn_projectile(Arena& arena, const std::string& flight_dir, eng::Vec2 from,
                                         eng::Vec2 to, double speed, double sprite_scale,
                                         bool rotate, const std::string& impact_dir,
                                         double impact_scale, double lob_height) {
  // The flight pictures are required, and without them nothing is added and no sound plays. The
  // impact pictures are optional and reach setup as null when there are none.
  if (flight_dir.empty()) return;
  eng::SpriteFramesRef flight = ProjectileLoader::load_for(flight_dir);
  if (!flight) return;
  eng::SpriteFramesRef impact =
      impact_dir.empty() ? nullptr : ProjectileLoader::load_impact_for(impact_dir);
  Projectile* p = arena.add_child(std::make_unique<Projectile>());
  const std::string impact_sfx = SfxLibrary::resolve_projectile_impact(impact_dir);
  p->setup(flight, from, to, speed, sprite_scale, rotate, impact, impact_scale, lob_height,
           impact_sfx);
  play_at(SfxLibrary::resolve_projectile(flight_dir), from);
}

void ArenaPresentation::spawn_oneshot_vfx(Arena& arena, const std::string& dir, eng::Vec2 position,
                                          double scale, const std::string& sfx_id) {
  if (dir.empty()) return;
  eng::SpriteFramesRef frames = ProjectileLoader::load_impact_for(dir);
  if (!frames) return;
  auto s = std::make_unique<eng::AnimatedSprite2D>("OneShotVfx");
  s->sprite_frames = frames;
  s->position = position;
  s->scale = {scale, scale};
  eng::AnimatedSprite2D* sprite = arena.add_child(std::move(s));
  // Without this animation the finished signal below would never come and the sprite would stay in
  // the arena, so it is freed here, before any sound.
  if (!frames->has_animation(ProjectileLoader::EXPLODE_ANIM)) {
    sprite->queue_free();
    return;
  }
  sprite->animation_finished.connect([sprite] { sprite->queue_free(); }, sprite,
                                     "_on_vfx_finished");
  sprite->play(ProjectileLoader::EXPLODE_ANIM);
  play_at(sfx_id, position);
}
