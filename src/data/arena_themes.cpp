// The five era themes and the one floor-tile configuration. A theme whose backdrop scene is
// missing keeps no scene, so the arena falls back to the tile floor or its plain fill.
#include "data/arena_themes.h"

#include "engine/platform/fs.h"

// Builds the theme catalogue from a fixed row table and answers lookups, random picks and
// floor-tile queries from it. Theme lookups and picks go through _built(), which rebuilds the
// cache when the stale flag is up and otherwise returns it as it stands. The scene probe and that
// flag are shared state: installing a probe raises the flag, and the next lookup applies it. The
// tile table is separate and is not rebuilt.
std::shared_ptr<ArenaTheme> ArenaTheme::make(const std::string& theme_id,
                                             const std::string& display_name,
                                             eng::Color bg_modulate,
                                             const std::string& battle_music_path) {
  auto t = std::make_shared<ArenaTheme>();
  t->theme_id = theme_id;
  t->display_name = display_name;
  t->bg_modulate = bg_modulate;
  t->battle_music_path = battle_music_path;
  return t;
}

namespace {

ArenaThemeLibrary::SceneProbe& scene_probe() {
  static ArenaThemeLibrary::SceneProbe probe;
  return probe;
}

// An empty std::function tests false, which is how clearing the probe brings back the asset
// lookup.
bool scene_exists(const std::string& path) {
  const auto& probe = scene_probe();
  return probe ? probe(path) : eng::fs::asset_exists(path);
}

// Starts true so that the first lookup fills the empty cache.
bool& cache_stale() {
  static bool stale = true;
  return stale;
}

}  // namespace

ArenaThemeLibrary::Cache ArenaThemeLibrary::_build() {
  struct Row {
    const char* id = "";
    const char* name = "";
    eng::Color tint = {};
    const char* scene = "";
  };
  static const Row rows[] = {
      {.id = "prehistoric", .name = "Prehistoric", .tint = {0.85f, 0.78f, 0.58f},
       .scene = "scenes/arena/PrehistoricArena"},
      {.id = "medieval", .name = "Medieval", .tint = {0.72f, 0.74f, 0.82f},
       .scene = "scenes/arena/MedievalArena"},
      {.id = "undead", .name = "Undead", .tint = {0.55f, 0.58f, 0.62f},
       .scene = "scenes/arena/UndeadArena"},
      {.id = "modern", .name = "Modern", .tint = {0.62f, 0.7f, 0.85f},
       .scene = "scenes/arena/ModernArena"},
      {.id = "ondrith", .name = "Ondrith", .tint = {0.75f, 0.55f, 1.0f},
       .scene = "scenes/arena/OndrithArena"},
  };
  Cache c;
  for (const Row& r : rows) {
    auto t = ArenaTheme::make(r.id, r.name, r.tint);
    // The path is stored only when the probe confirms it, so a non-empty arena_scene was found at
    // build time.
    if (scene_exists(r.scene)) t->arena_scene = r.scene;
    // Every era is seen from the same distance; the final era's larger walled floor runs out of
    // the view, so its fighters read as large as everywhere else.
    t->camera_zoom = eng::Vec2{0.8, 0.8};
    t->camera_static = true;
    c.order.push_back(t->theme_id);
    c.by_id[t->theme_id] = t;
  }
  return c;
}

ArenaThemeLibrary::Cache& ArenaThemeLibrary::_cache() {
  static Cache cache;
  return cache;
}

const ArenaThemeLibrary::Cache& ArenaThemeLibrary::_built() {
  if (cache_stale()) {
    // Assigns into the same Cache object, so a reference from _built() sees the new contents,
    // while an ArenaThemeRef handed out earlier keeps its old theme alive.
    _cache() = _build();
    cache_stale() = false;
  }
  return _cache();
}

void ArenaThemeLibrary::set_scene_probe(SceneProbe probe) {
  scene_probe() = std::move(probe);
  cache_stale() = true;
}

ArenaThemeRef ArenaThemeLibrary::get_by_id(const std::string& theme_id) {
  const Cache& c = _built();
  auto it = c.by_id.find(theme_id);
  if (it != c.by_id.end()) return it->second;
  // at() throws on a missing key, so the row table must keep a row whose id equals DEFAULT_ID.
  return c.by_id.at(DEFAULT_ID);
}

std::vector<std::string> ArenaThemeLibrary::ids() { return _built().order; }

// Filters twice, first by IR_EXCLUDE and then by avoid. With avoid "medieval" and allow_final
// false, the pool is prehistoric, undead, modern; a draw of 7 gives 7 % 3 = 1, so undead.
std::string ArenaThemeLibrary::pick_random_ir(eng::Rng& rng, const std::string& avoid,
                                              bool allow_final) {
  std::vector<std::string> candidates;
  for (const auto& id : _built().order) {
    bool excluded = false;
    for (const auto& ex : IR_EXCLUDE) excluded = excluded || ex == id;
    if (!excluded || allow_final) candidates.push_back(id);
  }
  if (candidates.empty()) return DEFAULT_ID;
  // A sole candidate is returned even when it equals avoid, and rng does not advance.
  if (candidates.size() == 1) return candidates.front();

  std::vector<std::string> pool;
  for (const auto& id : candidates) {
    if (id != avoid) pool.push_back(id);
  }
  if (pool.empty()) pool = candidates;
  return pool[rng.randi() % pool.size()];
}

const std::map<std::string, ArenaTileConfig>& ArenaTileLibrary::_table() {
  static const std::map<std::string, ArenaTileConfig> table = [] {
    std::map<std::string, ArenaTileConfig> t;
    ArenaTileConfig pre;
    pre.dir = "assets/arena/prehistoric/tiles/ground/";
    // Position matters: a tile source number indexes this list, so reordering changes which image
    // it means.
    pre.names = {"Ground A2_E.png", "Ground A2_N.png", "Ground A2_S.png", "Ground A2_W.png"};
    pre.tile_size = {256, 128};
    pre.region_size = {256, 256};
    pre.texture_origin = {0, 0};
    pre.seed = "prehistoric_iso_floor";
    t["prehistoric"] = pre;
    return t;
  }();
  return table;
}

const ArenaTileConfig& ArenaTileLibrary::get_config(const std::string& theme_id) {
  // Static, so the returned reference outlives the call.
  static const ArenaTileConfig empty_config;
  const auto& t = _table();
  auto it = t.find(theme_id);
  return it == t.end() ? empty_config : it->second;
}
