#include "arena/arena_backdrops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "arena/arena.h"
#include "arena/arena_portal.h"
#include "arena/arena_presentation.h"
#include "arena/era_obelisk.h"
#include "arena/era_scenery.h"
#include "data/arena_themes.h"
#include "engine/core/body.h"
#include "engine/render/canvas.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/tile_layer.h"

namespace {

const std::map<std::string, std::string>& scene_themes() {
  static const std::map<std::string, std::string> m = {
      {"scenes/arena/PrehistoricArena", "prehistoric"}, {"scenes/arena/MedievalArena", "medieval"},
      {"scenes/arena/UndeadArena", "undead"},           {"scenes/arena/ModernArena", "modern"},
      {"scenes/arena/OndrithArena", "ondrith"}};
  return m;
}

std::string art(const std::string& theme, const std::string& rest) {
  return "assets/arena/" + theme + "/" + rest;
}

// Keeps every picture a backdrop shows loaded for the whole process: themes change often and
// the arena must not decode its floor again on each change.
eng::TextureRef texture(const std::string& path) {
  static std::map<std::string, eng::TextureRef> held;
  auto it = held.find(path);
  if (it != held.end()) return it->second;
  eng::TextureRef t = eng::load_texture(path);
  if (t) held[path] = t;
  return t;
}

// A darkened copy of a picture. Baked once: the software renderer tints every pixel of a
// modulated texture on every frame, which costs more than the drawing itself.
eng::TextureRef shaded_texture(const std::string& path, float shade) {
  static std::map<std::string, eng::TextureRef> held;
  const std::string key = eng::strprintf("%s|%.3f", path.c_str(), shade);
  if (auto it = held.find(key); it != held.end()) return it->second;
  std::optional<eng::Image> img = eng::load_png(eng::fs::globalize(path));
  if (!img) return texture(path);
  for (size_t i = 0; i + 3 < img->rgba.size(); i += 4)
    for (size_t k = 0; k < 3; ++k) img->rgba[i + k] = static_cast<uint8_t>(img->rgba[i + k] * shade);
  eng::TextureRef t = eng::create_texture(*img);
  if (t) held[key] = t;
  return t;
}

eng::TileSetRef iso_set(const std::vector<std::string>& paths, eng::TileLayout layout, eng::Vec2i cell,
                        eng::Vec2i region, float shade = 1.0f) {
  auto set = std::make_shared<eng::TileSet>();
  set->tile_shape = eng::TileShape::ISOMETRIC;
  set->tile_layout = layout;
  set->tile_size = cell;
  for (size_t i = 0; i < paths.size(); ++i) {
    auto src = std::make_shared<eng::TileSetAtlasSource>();
    src->texture = shade < 1.0f ? shaded_texture(paths[i], shade) : texture(paths[i]);
    src->texture_region_size = region;
    src->create_tile({0, 0});
    set->add_source(src, static_cast<int>(i));
  }
  return set;
}

std::vector<std::string> numbered(const std::string& pattern_dir, const char* stem, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(pattern_dir + eng::strprintf("%s_%d.png", stem, i));
  return out;
}

eng::Sprite2D* add_sprite(eng::Node* parent, const std::string& name, const std::string& path,
                          eng::Vec2 pos, double scale = 1.0) {
  auto s = std::make_unique<eng::Sprite2D>(name);
  s->texture = texture(path);
  s->position = pos;
  s->scale = {scale, scale};
  return parent->add_child(std::move(s));
}

// Darker ground beyond the arena floor, out to the edge of what the static camera shows. Cells
// the floor hides completely are left out: the software renderer pays for every pixel drawn.
void add_outer_ground(eng::Node* root, const std::string& theme, const std::string& folder, float shade,
                      const std::function<bool(eng::Vec2)>& covered) {
  auto layer = std::make_unique<eng::TileLayer>(ArenaBackdrops::OUTER_GROUND_NAME);
  layer->tile_set = iso_set(numbered(art(theme, folder), "ground", 4), eng::TileLayout::STACKED, {256, 128},
                            {256, ArenaBackdrops::GROUND_TILE_HEIGHT}, shade);
  layer->position = {-640.0, -384.0};
  eng::Rng rng(scenery_hash(theme + "_outer_ground"));
  auto lay = [&](int col, int row, eng::Rng& pick) {
    const int variant = static_cast<int>(pick.randi() % 4);
    const eng::Vec2 c = layer->position + layer->map_to_local({col, row});
    const bool hidden = covered(c + eng::Vec2{-128.0, 0.0}) && covered(c + eng::Vec2{128.0, 0.0}) &&
                        covered(c + eng::Vec2{0.0, -64.0}) && covered(c + eng::Vec2{0.0, 64.0});
    if (!hidden) layer->set_cell({col, row}, variant);
  };
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 13; ++col) lay(col, row, rng);
  // A column more on the left, for the widest windows (its own draws: the 16:9 ground stays).
  eng::Rng wide_rng(scenery_hash(theme + "_outer_ground_wide"));
  for (int row = 0; row < 30; ++row) lay(-1, row, wide_rng);
  root->add_child(std::move(layer));
}

// Soft shadow where the lit arena floor meets the ground around it.
class FloorEdgeShade : public eng::Node2D {
 public:
  FloorEdgeShade(eng::Rect2 floor, double inner, double outer, float alpha)
      : eng::Node2D("FloorEdge"), floor_(floor), inner_(inner), outer_(outer), alpha_(alpha) {}
  void _draw(eng::Canvas& c) override {
    const eng::Color clear{0, 0, 0, 0}, dark{0, 0, 0, alpha_};
    const eng::Vec2 a = floor_.position, b = floor_.end();
    const double i = inner_, o = outer_;
    auto band = [&](eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 q1, eng::Vec2 q0) {
      c.draw_polygon_colors({p0, p1, q1, q0}, {clear, clear, dark, dark});
    };
    band({a.x + i, a.y + i}, {b.x - i, a.y + i}, {b.x + o, a.y - o}, {a.x - o, a.y - o});
    band({b.x - i, a.y + i}, {b.x - i, b.y - i}, {b.x + o, b.y + o}, {b.x + o, a.y - o});
    band({b.x - i, b.y - i}, {a.x + i, b.y - i}, {a.x - o, b.y + o}, {b.x + o, b.y + o});
    band({a.x + i, b.y - i}, {a.x + i, a.y + i}, {a.x - o, a.y - o}, {a.x - o, b.y + o});
  }

 private:
  eng::Rect2 floor_;
  double inner_, outer_;
  float alpha_;
};

void add_props(eng::Node* root, const std::string& theme) {
  auto* props = root->add_new<eng::Node2D>(ArenaBackdrops::PROPS_NAME);
  for (const ArenaBackdrops::PropSpot& p : ArenaBackdrops::prop_layout(theme)) {
    eng::Sprite2D* s = add_sprite(props, p.kind, art(theme, "props/" + p.kind + ".png"), p.foot, p.scale);
    s->offset = {0.0, -ArenaBackdrops::PROP_FOOT};
    s->flip_h = p.flip;
  }
}

void add_gates(eng::Node* root, const std::string& theme) {
  for (const ArenaBackdrops::GateSpot& g : ArenaBackdrops::gate_layout(theme)) {
    auto p = std::make_unique<ArenaPortal>("Portal_" + (g.era.empty() ? std::string("any") : g.era));
    p->position = g.position;
    p->era = g.era;
    p->is_boss_entry = g.boss_entry;
    ArenaPortal* portal = root->add_child(std::move(p));
    eng::Sprite2D* gate = add_sprite(portal, ArenaPortal::GATE_SPRITE_NAME, art(theme, "props/portal.png"), {0.0, 0.0}, 0.75);
    gate->scale = {0.75, 0.6};  // lying on the floor, seen at an angle
    if (g.has_spawn_point)
      portal->add_new<eng::Node2D>(ArenaPortal::SPAWN_POINT_NAME)->position = g.spawn_point - g.position;
  }
}

// The prehistoric field: a rectangle of 8 x 17 staggered cells whose ring of piled stones stands
// wholly inside the still camera's view, around the whole playing field.
constexpr eng::Vec2 PREHISTORIC_FLOOR_AT{-80.0, 40.0};
constexpr eng::Vec2i PREHISTORIC_GRID{8, 17};
constexpr eng::Vec2i PREHISTORIC_ORIGIN_CELL{0, -1};
// Inside the stones: what the floor shows between the walls.
constexpr eng::Rect2 PREHISTORIC_INNER{48.0, 40.0, 1920.0, 1024.0};
// The stones' pictures reach this far past their cells.
constexpr int PREHISTORIC_WALL_BLEED = 4;

// Loose ground detail (tufts, pebbles, bare patches) scattered over the floor, so the repeat
// of its tiles never shows.
void add_decals(eng::Node* root, const std::string& theme, eng::Rect2 area, int count) {
  auto* decals = root->add_new<eng::Node2D>(ArenaBackdrops::DECALS_NAME);
  std::vector<ArenaBackdrops::GateSpot> gates = ArenaBackdrops::gate_layout(theme);
  eng::Rng rng(scenery_hash(theme + "_decals"));
  // Tufts and pebbles often, bare patches and cracked mud now and then.
  static const int KINDS[] = {0, 0, 1, 1, 2, 3, 3, 4, 5};
  for (int i = 0; i < count; ++i) {
    const int kind = KINDS[rng.randi() % (sizeof(KINDS) / sizeof(KINDS[0]))];
    const eng::Vec2 at{rng.randf_range(area.position.x, area.end().x), rng.randf_range(area.position.y, area.end().y)};
    const double scale = rng.randf_range(0.75, 1.25);
    const bool flip = rng.randi() % 2 == 1;
    bool on_gate = false;
    for (const auto& g : gates) on_gate = on_gate || (g.position - at).length() < 120.0;
    if (on_gate) continue;
    eng::Sprite2D* s = add_sprite(decals, eng::strprintf("decal_%d", kind),
                                  art(theme, eng::strprintf("decals/decal_%d.png", kind)), at, scale);
    s->flip_h = flip;
  }
}

std::unique_ptr<eng::Node2D> build_prehistoric() {
  const std::string t = "prehistoric";
  auto root = std::make_unique<PrehistoricArenaBackdrop>("PrehistoricArena");
  add_outer_ground(root.get(), t, "tiles/outer/", 1.0f, [](eng::Vec2 p) { return PREHISTORIC_INNER.grow(-8.0).has_point(p); });
  auto floor = std::make_unique<PrehistoricArenaFloor>(PrehistoricArenaBackdrop::GROUND_LAYER_NAME);
  floor->tile_set = iso_set(numbered(art(t, "tiles/floor/"), "floor", 9), eng::TileLayout::STACKED, {256, 128},
                            {256, ArenaBackdrops::GROUND_TILE_HEIGHT});
  floor->position = PREHISTORIC_FLOOR_AT;
  PrehistoricArenaFloor* ground = root->add_child(std::move(floor));
  ground->set_grid_size(PREHISTORIC_GRID);
  ground->set_origin_cell(PREHISTORIC_ORIGIN_CELL);
  add_decals(root.get(), t, PREHISTORIC_INNER.grow(-40.0), 56);
  auto walls = std::make_unique<eng::TileLayer>(PrehistoricArenaBackdrop::WALLS_NAME);
  // The stones' pictures reach past their cells, so neighbouring pieces overlap and no hairline
  // opens between them when the camera scales the ring.
  const int wall_side = 256 + 2 * PREHISTORIC_WALL_BLEED;
  walls->tile_set = iso_set(numbered(art(t, "tiles/walls/"), "wall", 8), eng::TileLayout::STACKED, {256, 128},
                            {wall_side, wall_side});
  walls->position = ground->position;
  root->add_child(std::move(walls));
  add_props(root.get(), t);
  add_gates(root.get(), t);
  return root;
}

std::unique_ptr<eng::Node2D> build_plain_era(const std::string& t, std::unique_ptr<eng::Node2D> root) {
  add_outer_ground(root.get(), t, "tiles/ground/", 0.5f, [](eng::Vec2 p) {
    return eng::Rect2{{0.0, 0.0}, Arena::ARENA_SIZE}.grow(-2.0).has_point(p);
  });
  auto* floor = add_sprite(root.get(), "Floor", art(t, "backdrop.png"), {0.0, 0.0});
  floor->centered = false;
  root->add_new<FloorEdgeShade>(eng::Rect2{{0.0, 0.0}, Arena::ARENA_SIZE}, 24.0, 40.0, 0.55f);
  add_props(root.get(), t);
  add_gates(root.get(), t);
  return root;
}

// The throne stands at the top of the courtyard, wholly in view.
constexpr eng::Vec2 THRONE_AT{760.0, 84.0};
constexpr double THRONE_SCALE = 0.85;

std::unique_ptr<eng::Node2D> build_medieval() {
  auto root = build_plain_era("medieval", std::make_unique<MedievalArenaBackdrop>("MedievalArena"));
  auto body = std::make_unique<eng::StaticBody2D>(MedievalArenaBackdrop::THRONE_BODY_NAME);
  body->position = THRONE_AT;
  body->scale = {THRONE_SCALE, THRONE_SCALE};
  eng::StaticBody2D* throne = root->add_child(std::move(body));
  // The picture's centre is the throne's foot, as for the empty throne that replaces it.
  add_sprite(throne, MedievalArenaBackdrop::THRONE_SPRITE_NAME, art("medieval", "props/Throne.png"), {0.0, 0.0});
  // The empty-throne picture stays loaded so the reveal never waits for it.
  texture(MedievalArenaBackdrop::EMPTY_THRONE_TEXTURE);
  return root;
}

// Where the throne shows above its foot (its picture is 256 x 448, centred on the foot).
eng::Rect2 throne_rect() {
  const eng::Vec2 half{128.0 * THRONE_SCALE, 224.0 * THRONE_SCALE};
  return {THRONE_AT - half, {half.x * 2.0, half.y}};
}

std::unique_ptr<eng::Node2D> build_ondrith() {
  const std::string t = "ondrith";
  auto root = std::make_unique<OndrithArenaBackdrop>("OndrithArena");
  auto bg = std::make_unique<OndrithBackgroundPulse>("Background");
  bg->texture = shaded_texture(art(t, "background.png"), 0.82f);
  bg->texture_repeat = true;
  bg->region_enabled = true;
  // Wider than everything the camera shows around the walled floor.
  bg->region_rect = {0.0, 0.0, 4000.0, 2400.0};
  bg->position = Arena::ARENA_CENTER;
  root->add_child(std::move(bg));

  // The walled floor, 3072 x 1536 around (960, 796), is one painting: no tile repeats on it.
  auto* floor = add_sprite(root.get(), "Floor", art(t, "floor.png"), Arena::ONDRITH_WALL_MIN);
  floor->centered = false;

  auto walls = std::make_unique<eng::TileLayer>(OndrithArenaBackdrop::WALLS_NAME);
  walls->tile_set = iso_set(numbered(art(t, "tiles/walls/"), "wall", 8), eng::TileLayout::DIAMOND_DOWN, {512, 256}, {512, 512});
  walls->position = ArenaBackdrops::ONDRITH_FLOOR_ORIGIN;
  // The floor's 6 x 6 cells: never drawn (the painting shows the floor), kept so that placement
  // checks can ask which cell lies under a point; the walls trace them.
  auto cells = std::make_unique<eng::TileLayer>("Ground");
  cells->tile_set = walls->tile_set;
  cells->position = ArenaBackdrops::ONDRITH_FLOOR_ORIGIN;
  cells->visible = false;
  cells->collision_enabled = false;
  for (int a = -3; a <= 2; ++a)
    for (int b = -2; b <= 3; ++b) cells->set_cell({a, b}, 0);
  ArenaWalls::trace(*cells, *walls);
  root->add_child(std::move(cells));
  root->add_child(std::move(walls));

  auto* altar = root->add_new<eng::Node2D>(Arena::ALTAR_NAME);
  altar->position = {960.0, 560.0};
  add_sprite(altar, "Sprite", art(t, "props/altar.png"), {0.0, -10.0});

  struct Ob {
    const char* era = "";
    const char* pic = "";
    eng::Vec2 at = {};
  };
  // Pictures follow the anchors' own looks: 1 modern, 2 prehistoric, 3 medieval, 4 undead.
  const Ob obelisks[] = {{.era = "prehistoric", .pic = "obelisk-2.png", .at = {470.0, 330.0}},
                         {.era = "medieval", .pic = "obelisk-3.png", .at = {1450.0, 330.0}},
                         {.era = "undead", .pic = "obelisk-4.png", .at = {470.0, 860.0}},
                         {.era = "modern", .pic = "obelisk-1.png", .at = {1450.0, 860.0}}};
  for (const Ob& o : obelisks) {
    auto ob = std::make_unique<EraObelisk>(std::string("Obelisk_") + o.era);
    ob->position = o.at;
    ob->era = o.era;
    EraObelisk* node = root->add_child(std::move(ob));
    eng::Sprite2D* s = add_sprite(node, "Sprite", art(t, std::string("props/") + o.pic), {0.0, 0.0});
    s->offset = {0.0, -100.0};
    node->add_new<eng::Node2D>(EraObelisk::ANCHOR_POINT_NAME)->position = {0.0, 10.0};
  }
  add_props(root.get(), t);
  add_gates(root.get(), t);
  return root;
}

const std::map<std::string, std::vector<std::string>>& kinds_table() {
  static const std::map<std::string, std::vector<std::string>> k = {
      {"prehistoric", {"tree", "rock", "bush", "bones"}},
      {"medieval", {"pillar", "banner", "barrel", "rock"}},
      {"undead", {"gravestone", "tree", "bones", "rock"}},
      {"modern", {"barricade", "crate", "barrel", "rock"}},
      {"ondrith", {"crystal", "rock"}}};
  return k;
}

// Places props row by row: each spot may stay empty, takes a tall or a low kind, and is kept
// only when its whole picture lies in the camera's view and clear of the gates.
class PropPlanner {
 public:
  PropPlanner(const std::string& theme, std::vector<ArenaBackdrops::PropSpot>& out)
      : kinds_(ArenaBackdrops::prop_kinds(theme)), out_(out), rng_(scenery_hash(theme + "_props")),
        view_(ArenaBackdrops::camera_view(theme).grow(-8.0)) {
    for (const auto& g : ArenaBackdrops::gate_layout(theme)) keep_out_.push_back(ArenaBackdrops::gate_rect(g).grow(16.0));
    if (theme == "medieval") keep_out_.push_back(throne_rect().grow(-20.0));
  }
  void keep_out(eng::Rect2 r) { keep_out_.push_back(r); }
  void set_scale(double lo, double hi) { lo_ = lo, hi_ = hi; }
  void set_filter(std::function<bool(const eng::Rect2&)> ok) { ok_ = std::move(ok); }

  void place(eng::Vec2 foot, bool tall, eng::Vec2 spread, double skip = 0.25) {
    // A share of the spots stays empty so the rows never read as a grid.
    if (rng_.randf() < skip) return;
    ArenaBackdrops::PropSpot s;
    s.kind = pick(tall);
    s.foot = foot + eng::Vec2{rng_.randf_range(-spread.x, spread.x), rng_.randf_range(-spread.y, spread.y)};
    s.scale = rng_.randf_range(lo_, hi_);
    s.flip = rng_.randi() % 2 == 1;
    put(s);
  }
  // A prop at an exact spot (the corner stones of the prehistoric ring).
  void put(const ArenaBackdrops::PropSpot& s) {
    const eng::Rect2 r = ArenaBackdrops::prop_rect(s);
    if (!contains(view_, r)) return;
    for (const eng::Rect2& k : keep_out_)
      if (k.intersects(r)) return;
    if (ok_ && !ok_(r)) return;
    out_.push_back(s);
  }

 private:
  static bool contains(const eng::Rect2& outer, const eng::Rect2& r) {
    return r.position.x >= outer.position.x && r.position.y >= outer.position.y && r.end().x <= outer.end().x &&
           r.end().y <= outer.end().y;
  }
  std::string pick(bool tall) {
    // Tall props are the first two kinds; low ones the rest.
    const size_t n = kinds_.size();
    if (tall || n <= 2) return kinds_[rng_.randi() % std::min<size_t>(2, n)];
    return kinds_[2 + rng_.randi() % (n - 2)];
  }

  std::vector<std::string> kinds_;
  std::vector<ArenaBackdrops::PropSpot>& out_;
  eng::Rng rng_;
  eng::Rect2 view_;
  std::vector<eng::Rect2> keep_out_;
  std::function<bool(const eng::Rect2&)> ok_;
  double lo_ = 0.8, hi_ = 0.95;
};

void plain_era_props(PropPlanner& p) {
  // Along the top rim of the floor, where the camera still shows their crowns.
  p.set_scale(0.78, 0.92);
  for (double x = -150.0; x <= 2080.0; x += 135.0) p.place({x, 22.0}, true, {30.0, 6.0});
  // The outer ground left and right of the floor, and the strip under the interface panel.
  for (double y = 190.0; y <= 1020.0; y += 150.0) p.place({-150.0, y}, true, {14.0, 30.0});
  for (double y = 190.0; y <= 1020.0; y += 150.0) p.place({2064.0, y}, true, {14.0, 30.0});
  p.set_scale(0.8, 1.0);
  for (double y = 260.0; y <= 980.0; y += 210.0) p.place({165.0, y}, false, {50.0, 40.0});
  // Low props in front of the field along the bottom.
  p.set_scale(0.78, 0.9);
  for (double x = -150.0; x <= 2080.0; x += 175.0) p.place({x, 1168.0}, false, {40.0, 8.0});
}

void prehistoric_props(PropPlanner& p) {
  // Trees and boulders just inside the stones along the top, the outer ground to the west,
  // bushes in the strip under the interface panel and in front of the stones at the bottom.
  p.set_scale(0.8, 0.95);
  for (double x = 120.0; x <= 1880.0; x += 150.0) p.place({x, 70.0}, true, {35.0, 5.0});
  p.set_scale(0.75, 0.88);
  for (double y = 150.0; y <= 1080.0; y += 140.0) p.place({-168.0, y}, true, {6.0, 30.0});
  p.set_scale(0.8, 1.05);
  for (double y = 240.0; y <= 1000.0; y += 180.0) p.place({170.0, y}, false, {55.0, 40.0});
  p.set_scale(0.75, 0.85);
  for (double x = 40.0; x <= 2000.0; x += 170.0) p.place({x, 1184.0}, false, {40.0, 4.0});
  // Cairns over the four corners where the stones turn.
  for (eng::Vec2 c : {eng::Vec2{-16.0, 62.0}, eng::Vec2{2032.0, 112.0}, eng::Vec2{-16.0, 1150.0}, eng::Vec2{2032.0, 1150.0}})
    p.put({.kind = ArenaBackdrops::CORNER_KIND, .foot = c, .scale = 1.1, .flip = c.x > 960.0});
}

void ondrith_props(PropPlanner& p) {
  // Crystals and rocks drifting in the rift around the walled floor, never on its walls and
  // clear of the entrance beam above the altar.
  p.keep_out({840.0, -320.0, 240.0, 420.0});
  p.set_filter([](const eng::Rect2& r) {
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        const eng::Vec2 q = r.position + eng::Vec2{r.size.x * i / 8.0, r.size.y * j / 8.0};
        if (ArenaBackdrops::on_ondrith_floor(q, 40.0) ||
            ArenaBackdrops::on_ondrith_floor(q + eng::Vec2{0.0, ArenaBackdrops::ONDRITH_WALL_RISE}, 40.0))
          return false;
      }
    return true;
  });
  p.set_scale(1.0, 1.45);
  for (double y = -380.0; y <= 1560.0; y += 190.0)
    for (double x = -880.0; x <= 2800.0; x += 210.0) p.place({x, y}, true, {60.0, 50.0}, 0.5);
}

}  // namespace

eng::Rect2 ArenaBackdrops::camera_view(const std::string& theme_id) {
  ArenaThemeRef t = ArenaThemeLibrary::get_by_id(theme_id);
  const eng::Vec2 z = t ? t->camera_zoom : eng::Vec2{1.0, 1.0};
  const eng::Vec2 size{Arena::ARENA_SIZE.x / z.x, Arena::ARENA_SIZE.y / z.y};
  return {Arena::ARENA_CENTER - size * 0.5, size};
}

eng::Rect2 ArenaBackdrops::prop_rect(const PropSpot& spot) {
  const eng::Vec2 half = PROP_SIZE * (0.5 * spot.scale);
  const eng::Vec2 centre = spot.foot + eng::Vec2{0.0, -PROP_FOOT * spot.scale};
  return {centre - half, half * 2.0};
}

eng::Rect2 ArenaBackdrops::gate_rect(const GateSpot& gate) {
  return {gate.position - GATE_SIZE * 0.5, GATE_SIZE};
}

bool ArenaBackdrops::on_ondrith_floor(eng::Vec2 p, double margin) {
  const eng::Vec2 c = (Arena::ONDRITH_WALL_MIN + Arena::ONDRITH_WALL_MAX) * 0.5;
  const eng::Vec2 half = (Arena::ONDRITH_WALL_MAX - Arena::ONDRITH_WALL_MIN) * 0.5 + eng::Vec2{margin, margin * 0.5};
  return std::abs(p.x - c.x) / half.x + std::abs(p.y - c.y) / half.y <= 1.0;
}

std::vector<std::string> ArenaBackdrops::prop_kinds(const std::string& theme_id) {
  const auto& k = kinds_table();
  auto it = k.find(theme_id);
  return it == k.end() ? std::vector<std::string>{} : it->second;
}

std::vector<ArenaBackdrops::GateSpot> ArenaBackdrops::gate_layout(const std::string& theme_id) {
  if (theme_id == "ondrith") {
    // Rifts in the void outside the four openings of the walls; their enemies step out in the
    // openings themselves.
    return {{.position = {-444.0, 478.0}, .era = "prehistoric", .has_spawn_point = true,
             .spawn_point = {-10.0, 695.0}},
            {.position = {-444.0, 1114.0}, .era = "medieval", .has_spawn_point = true,
             .spawn_point = {-10.0, 897.0}},
            {.position = {2364.0, 478.0}, .era = "modern", .has_spawn_point = true,
             .spawn_point = {1930.0, 695.0}},
            {.position = {2364.0, 1114.0}, .era = "undead", .boss_entry = true,
             .has_spawn_point = true, .spawn_point = {1930.0, 897.0}}};
  }
  std::vector<std::string> others;
  for (const char* e : {"prehistoric", "medieval", "undead", "modern"})
    if (theme_id != e) others.push_back(e);
  if (others.size() != 3) return {};
  // The era's own gate faces the squad from the east; the other eras come from the sides.
  return {{.position = {1800.0, 540.0}, .era = theme_id, .boss_entry = true},
          {.position = {1300.0, 140.0}, .era = others[0]},
          {.position = {1300.0, 980.0}, .era = others[1]},
          {.position = {360.0, 540.0}, .era = others[2]}};
}

std::vector<ArenaBackdrops::PropSpot> ArenaBackdrops::prop_layout(const std::string& theme_id) {
  if (prop_kinds(theme_id).empty()) return {};
  std::vector<PropSpot> out;
  PropPlanner planner(theme_id, out);
  if (theme_id == "ondrith") ondrith_props(planner);
  else if (theme_id == "prehistoric") prehistoric_props(planner);
  else plain_era_props(planner);
  return out;
}

bool ArenaBackdrops::has_scene(const std::string& scene_path) {
  return scene_themes().count(scene_path) != 0;
}

std::string ArenaBackdrops::theme_for_scene(const std::string& scene_path) {
  auto it = scene_themes().find(scene_path);
  return it == scene_themes().end() ? std::string() : it->second;
}

std::unique_ptr<eng::Node2D> ArenaBackdrops::instance(const std::string& scene_path) {
  const std::string t = theme_for_scene(scene_path);
  if (t.empty()) {
    eng::log_warning("ArenaBackdrops: instance unknown scene '%s'", scene_path.c_str());
    return nullptr;
  }
  if (t == "prehistoric") return build_prehistoric();
  if (t == "medieval") return build_medieval();
  if (t == "ondrith") return build_ondrith();
  return build_plain_era(t, std::make_unique<eng::Node2D>(t == "undead" ? "UndeadArena" : "ModernArena"));
}

void ArenaBackdrops::install_scene_probe() { ArenaThemeLibrary::set_scene_probe(&ArenaBackdrops::has_scene); }
