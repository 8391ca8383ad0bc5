#include "arena/arena_backdrops.h"

#include <map>
#include <optional>

#include "arena/arena.h"
#include "arena/arena_portal.h"
#include "arena/arena_presentation.h"
#include "arena/era_obelisk.h"
#include "arena/era_scenery.h"
#include "data/arena_themes.h"
#include "engine/body.h"
#include "engine/canvas.h"
#include "engine/fs.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/rng.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/tile_layer.h"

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

eng::TileSetRef iso_set(const std::vector<std::string>& paths, eng::TileLayout layout,
                        float shade = 1.0f) {
  auto set = std::make_shared<eng::TileSet>();
  set->tile_shape = eng::TileShape::ISOMETRIC;
  set->tile_layout = layout;
  set->tile_size = {256, 128};
  for (size_t i = 0; i < paths.size(); ++i) {
    auto src = std::make_shared<eng::TileSetAtlasSource>();
    src->texture = shade < 1.0f ? shaded_texture(paths[i], shade) : texture(paths[i]);
    src->texture_region_size = {256, 256};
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
void add_outer_ground(eng::Node* root, const std::string& theme, float shade,
                      const std::function<bool(eng::Vec2)>& covered) {
  auto layer = std::make_unique<eng::TileLayer>(ArenaBackdrops::OUTER_GROUND_NAME);
  layer->tile_set = iso_set(numbered(art(theme, "tiles/ground/"), "ground", 4), eng::TileLayout::STACKED, shade);
  layer->position = {-640.0, -384.0};
  eng::Rng rng(scenery_hash(theme + "_outer_ground"));
  for (int row = 0; row < 30; ++row)
    for (int col = 0; col < 13; ++col) {
      const int variant = static_cast<int>(rng.randi() % 4);
      const eng::Vec2 c = layer->position + layer->map_to_local({col, row});
      const bool hidden = covered(c + eng::Vec2{-128.0, 0.0}) && covered(c + eng::Vec2{128.0, 0.0}) &&
                          covered(c + eng::Vec2{0.0, -64.0}) && covered(c + eng::Vec2{0.0, 64.0});
      if (!hidden) layer->set_cell({col, row}, variant);
    }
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
    s->offset = {0.0, -56.0};  // the picture's foot sits 56 px below its centre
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
  }
}

std::unique_ptr<eng::Node2D> build_prehistoric() {
  const std::string t = "prehistoric";
  auto root = std::make_unique<PrehistoricArenaBackdrop>("PrehistoricArena");
  auto floor = std::make_unique<PrehistoricArenaFloor>(PrehistoricArenaBackdrop::GROUND_LAYER_NAME);
  floor->tile_set = iso_set(numbered(art(t, "tiles/floor/"), "floor", 9), eng::TileLayout::DIAMOND_DOWN);
  // A diamond of 16 x 16 cells centred on the arena: the whole playing field lies inside it and
  // its walls cross the corners of the view.
  floor->position = {832.0, -484.0};
  PrehistoricArenaFloor* ground = root->add_child(std::move(floor));
  ground->set_grid_size({16, 16});
  ground->set_origin_cell({0, 0});
  add_outer_ground(root.get(), t, 0.55f, [ground](eng::Vec2 p) {
    // One cell in from the border: the walls and kerbs at the edge must not hide the ground.
    eng::Vec2i c = ground->local_to_map(p - ground->position);
    return c.x >= 1 && c.y >= 1 && c.x <= 14 && c.y <= 14;
  });
  root->move_child(root->get_node(ArenaBackdrops::OUTER_GROUND_NAME), 0);
  auto walls = std::make_unique<eng::TileLayer>(PrehistoricArenaBackdrop::WALLS_NAME);
  walls->tile_set = iso_set(numbered(art(t, "tiles/walls/"), "wall", 8), eng::TileLayout::DIAMOND_DOWN);
  walls->position = ground->position;
  root->add_child(std::move(walls));
  add_props(root.get(), t);
  add_gates(root.get(), t);
  return root;
}

std::unique_ptr<eng::Node2D> build_plain_era(const std::string& t, std::unique_ptr<eng::Node2D> root) {
  add_outer_ground(root.get(), t, 0.5f, [](eng::Vec2 p) {
    return eng::Rect2{{0.0, 0.0}, Arena::ARENA_SIZE}.grow(-2.0).has_point(p);
  });
  auto* floor = add_sprite(root.get(), "Floor", art(t, "backdrop.png"), {0.0, 0.0});
  floor->centered = false;
  root->add_new<FloorEdgeShade>(eng::Rect2{{0.0, 0.0}, Arena::ARENA_SIZE}, 24.0, 40.0, 0.55f);
  add_props(root.get(), t);
  add_gates(root.get(), t);
  return root;
}

std::unique_ptr<eng::Node2D> build_medieval() {
  auto root = build_plain_era("medieval", std::make_unique<MedievalArenaBackdrop>("MedievalArena"));
  auto body = std::make_unique<eng::StaticBody2D>(MedievalArenaBackdrop::THRONE_BODY_NAME);
  body->position = {760.0, 40.0};
  body->scale = {0.85, 0.85};
  eng::StaticBody2D* throne = root->add_child(std::move(body));
  eng::Sprite2D* s = add_sprite(throne, MedievalArenaBackdrop::THRONE_SPRITE_NAME,
                                art("medieval", "props/Throne.png"), {0.0, 0.0});
  s->offset = {0.0, -90.0};
  // The empty-throne picture stays loaded so the reveal never waits for it.
  texture(MedievalArenaBackdrop::EMPTY_THRONE_TEXTURE);
  return root;
}

std::unique_ptr<eng::Node2D> build_ondrith() {
  const std::string t = "ondrith";
  auto root = std::make_unique<OndrithArenaBackdrop>("OndrithArena");
  auto bg = std::make_unique<OndrithBackgroundPulse>("Background");
  bg->texture = shaded_texture(art(t, "background.png"), 0.82f);
  bg->texture_repeat = true;
  bg->region_enabled = true;
  bg->region_rect = {0.0, 0.0, 3200.0, 2000.0};
  bg->position = Arena::ARENA_CENTER + eng::Vec2{0.0, 200.0};
  root->add_child(std::move(bg));

  // The walled floor: a diamond of 6 x 6 double-size cells, 3072 x 1536 around (960, 796).
  const eng::Vec2 origin{960.0, 668.0};
  auto ground = std::make_unique<eng::TileLayer>("Ground");
  ground->tile_set = iso_set(numbered(art(t, "tiles/ground/"), "ground", 4), eng::TileLayout::DIAMOND_DOWN);
  ground->position = origin;
  ground->scale = {2.0, 2.0};
  eng::Rng rng(scenery_hash("ondrith_floor"));
  for (int a = -3; a <= 2; ++a)
    for (int b = -2; b <= 3; ++b) ground->set_cell({a, b}, static_cast<int>(rng.randi() % 4));
  eng::TileLayer* g = root->add_child(std::move(ground));

  auto walls = std::make_unique<eng::TileLayer>(OndrithArenaBackdrop::WALLS_NAME);
  walls->tile_set = iso_set(numbered(art(t, "tiles/walls/"), "wall", 8), eng::TileLayout::DIAMOND_DOWN);
  walls->position = origin;
  walls->scale = {2.0, 2.0};
  ArenaWalls::trace(*g, *walls);
  root->add_child(std::move(walls));

  auto* altar = root->add_new<eng::Node2D>(Arena::ALTAR_NAME);
  altar->position = {960.0, 560.0};
  add_sprite(altar, "Sprite", art(t, "props/altar.png"), {0.0, -10.0});

  struct Ob {
    const char* era;
    const char* pic;
    eng::Vec2 at;
  };
  // Pictures follow the anchors' own looks: 1 modern, 2 prehistoric, 3 medieval, 4 undead.
  const Ob obelisks[] = {{"prehistoric", "obelisk-2.png", {470.0, 330.0}},
                         {"medieval", "obelisk-3.png", {1450.0, 330.0}},
                         {"undead", "obelisk-4.png", {470.0, 860.0}},
                         {"modern", "obelisk-1.png", {1450.0, 860.0}}};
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

}  // namespace

std::vector<std::string> ArenaBackdrops::prop_kinds(const std::string& theme_id) {
  const auto& k = kinds_table();
  auto it = k.find(theme_id);
  return it == k.end() ? std::vector<std::string>{} : it->second;
}

std::vector<ArenaBackdrops::GateSpot> ArenaBackdrops::gate_layout(const std::string& theme_id) {
  if (theme_id == "ondrith")
    return {{{-60.0, 420.0}, "prehistoric", false},
            {{-60.0, 900.0}, "medieval", false},
            {{1980.0, 420.0}, "modern", false},
            {{1980.0, 900.0}, "undead", true}};
  std::vector<std::string> others;
  for (const char* e : {"prehistoric", "medieval", "undead", "modern"})
    if (theme_id != e) others.push_back(e);
  if (others.size() != 3) return {};
  // The era's own gate faces the squad from the east; the other eras come from the sides.
  return {{{1800.0, 540.0}, theme_id, true},
          {{1300.0, 60.0}, others[0], false},
          {{1300.0, 1030.0}, others[1], false},
          {{360.0, 540.0}, others[2], false}};
}

std::vector<ArenaBackdrops::PropSpot> ArenaBackdrops::prop_layout(const std::string& theme_id) {
  std::vector<std::string> kinds = prop_kinds(theme_id);
  if (kinds.empty()) return {};
  std::vector<PropSpot> out;
  eng::Rng rng(scenery_hash(theme_id + "_props"));
  auto pick = [&](bool tall) {
    // Tall props (the first two kinds) stand behind the field; low ones may stand in front.
    size_t n = tall ? std::min<size_t>(2, kinds.size()) : kinds.size();
    size_t first = tall ? 0 : (kinds.size() > 2 ? 2 : 0);
    if (!tall) n -= first;
    return kinds[first + rng.randi() % n];
  };
  auto place = [&](eng::Vec2 foot, bool tall, double spread) {
    // A quarter of the spots stay empty so the rows never read as a grid.
    if (rng.randf() < 0.25) return;
    PropSpot s;
    s.kind = pick(tall);
    s.foot = foot + eng::Vec2{rng.randf_range(-spread, spread), rng.randf_range(-spread, spread) * 0.5};
    s.scale = rng.randf_range(0.8, 1.2);
    s.flip = rng.randi() % 2 == 1;
    out.push_back(s);
  };
  const bool final_era = theme_id == "ondrith";
  // Behind the top edge, two staggered rows.
  for (double x = -180.0; x <= 2120.0; x += 150.0) place({x, final_era ? -40.0 : -40.0}, true, 50.0);
  for (double x = -110.0; x <= 2120.0; x += 210.0) place({x, final_era ? -100.0 : 30.0}, true, 60.0);
  // The west strip, where the interface panel sits, and the east strip.
  for (double y = 150.0; y <= 1000.0; y += 140.0) place({-170.0, y}, true, 50.0);
  for (double y = 220.0; y <= 980.0; y += 210.0) place({150.0, y + 40.0}, false, 70.0);
  for (double y = 150.0; y <= 1000.0; y += 150.0) place({2090.0, y}, true, 50.0);
  // Low props along the bottom edge, in front of the field.
  for (double x = -150.0; x <= 2120.0; x += 190.0) place({x, final_era ? 1230.0 : 1150.0}, false, 60.0);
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
