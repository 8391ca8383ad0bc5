// What each era's still camera shows: the floor, its walls, every gate, every prop (and in the
// final era the obelisks and the whole entrance effect) lie inside the view, and the final
// era's scenery keeps off its walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "arena/arena_backdrops.h"
#include "arena/arena_portal.h"
#include "arena/chapter_intro_vfx.h"
#include "arena/era_scenery.h"
#include "data/arena_themes.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/tile_layer.h"
#include "scenery_fixture.h"

using namespace scenery_test;

namespace {

// The arena centre seen through 1920 x 1080 pixels at the theme's own zoom.
eng::Rect2 view_of(const std::string& theme) {
  const eng::Vec2 zoom = ArenaThemeLibrary::get_by_id(theme)->camera_zoom;
  const eng::Vec2 size{1920.0 / zoom.x, 1080.0 / zoom.y};
  return {Arena::ARENA_CENTER - size * 0.5, size};
}

bool inside(const eng::Rect2& view, const eng::Rect2& r) {
  constexpr double SLACK = 0.5;
  return r.position.x >= view.position.x - SLACK && r.position.y >= view.position.y - SLACK &&
         r.end().x <= view.end().x + SLACK && r.end().y <= view.end().y + SLACK;
}

std::string describe(const eng::Rect2& r) {
  return eng::strprintf("(%.0f, %.0f)-(%.0f, %.0f)", r.position.x, r.position.y, r.end().x, r.end().y);
}

// The part of a picture that shows anything (alpha above zero), in its own pixels; the whole
// picture when its file cannot be read.
eng::Rect2 ink_of(const eng::TextureRef& t) {
  static std::map<std::string, eng::Rect2> known;
  if (auto it = known.find(t->path); it != known.end()) return it->second;
  eng::Rect2 box{{0.0, 0.0}, t->get_size()};
  if (auto img = eng::load_png(eng::fs::globalize(t->path))) {
    int x0 = img->width, y0 = img->height, x1 = -1, y1 = -1;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x)
        if (img->pixel_bytes(x, y)[3] > 0) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    box = x1 < 0 ? eng::Rect2{} : eng::Rect2{double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
  }
  return known[t->path] = box;
}

// Everything a backdrop draws as a picture, in arena coordinates, by node path; what is meant
// to run past the view (the drifting rift, the ground beyond the floor) is left out.
struct Drawn {
  std::string what;
  eng::Rect2 rect;
};

eng::Rect2 global_rect(const eng::Node2D* n, eng::Vec2 a, eng::Vec2 b) {
  const eng::Vec2 p = n->to_global(a), q = n->to_global(b);
  return {{std::min(p.x, q.x), std::min(p.y, q.y)}, {std::abs(q.x - p.x), std::abs(q.y - p.y)}};
}

void collect(eng::Node* n, const std::string& path, std::vector<Drawn>& out) {
  if (dynamic_cast<OndrithBackgroundPulse*>(n) || n->get_name() == ArenaBackdrops::OUTER_GROUND_NAME) return;
  if (auto* s = dynamic_cast<eng::Sprite2D*>(n); s && s->texture && s->is_visible_in_tree() && !s->region_enabled) {
    const eng::Rect2 local = s->get_rect();
    eng::Rect2 ink = ink_of(s->texture);
    if (s->flip_h) ink.position.x = local.size.x - ink.end().x;
    const eng::Vec2 a = local.position + ink.position;
    out.push_back({path, global_rect(s, a, a + ink.size)});
  }
  if (auto* t = dynamic_cast<eng::TileLayer*>(n); t && t->tile_set) {
    for (eng::Vec2i c : t->get_used_cells()) {
      const auto* src = t->tile_set->get_source(t->get_cell_source_id(c));
      if (!src || !src->texture) continue;
      const eng::Rect2 ink = ink_of(src->texture);
      const eng::Vec2 a = t->map_to_local(c) - src->texture_region_size.to_vec2() * 0.5 + ink.position;
      out.push_back({path + eng::strprintf(" cell %d,%d", c.x, c.y), global_rect(t, a, a + ink.size)});
    }
  }
  for (eng::Node* c : n->get_children()) collect(c, path + "/" + c->get_name(), out);
}

class Framing : public ArenaScene, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    ArenaScene::SetUp();
    ArenaBackdrops::install_scene_probe();
    arena->apply_theme(ArenaThemeLibrary::get_by_id(GetParam()));
    frames(1);
  }
  AssetRoot root{build_asset_root()};
};

}  // namespace

TEST_P(Framing, EverythingTheBackdropDrawsLiesInTheCamerasView) {
  const eng::Rect2 view = view_of(GetParam());
  eng::Node* backdrop = arena->get_node(Arena::BACKDROP_NAME);
  ASSERT_TRUE(backdrop);
  std::vector<Drawn> drawn;
  collect(backdrop, "Backdrop", drawn);
  ASSERT_GT(drawn.size(), 20u);
  // The final era's walled floor is larger than the view: its floor, walls and the gates at the
  // wall openings run out of it; everything else it draws stays in view.
  const bool big_floor = GetParam() == "ondrith";
  auto runs_out_by_design = [&](const std::string& what) {
    return big_floor && (what == "Backdrop/Floor" || what.rfind("Backdrop/Ground cell", 0) == 0 ||
                         what.rfind("Backdrop/Walls", 0) == 0 ||
                         what.find(ArenaPortal::GATE_SPRITE_NAME) != std::string::npos);
  };
  int gates = 0;
  for (const Drawn& d : drawn) {
    gates += d.what.find(ArenaPortal::GATE_SPRITE_NAME) != std::string::npos;
    if (runs_out_by_design(d.what)) continue;
    EXPECT_TRUE(inside(view, d.rect)) << d.what << " at " << describe(d.rect) << " leaves the view " << describe(view);
  }
  EXPECT_EQ(gates, 4);
}

// The ground beyond the floor fills what the still camera shows on the widest and the narrowest
// window, so no ragged edge of its cells shows against the black.
TEST_P(Framing, TheGroundAroundTheFloorFillsTheViewOnEveryWindow) {
  eng::Node* backdrop = arena->get_node(Arena::BACKDROP_NAME);
  ASSERT_TRUE(backdrop);
  auto* ground = dynamic_cast<eng::TileLayer*>(backdrop->find_child(ArenaBackdrops::OUTER_GROUND_NAME, false));
  if (!ground) GTEST_SKIP() << "the final era floats in its rift, with no ground around its floor";
  const eng::Vec2 zoom = ArenaThemeLibrary::get_by_id(GetParam())->camera_zoom;
  const eng::Rect2 floor{{0.0, 0.0}, Arena::ARENA_SIZE};
  for (double width : {1440.0, 1920.0, 2520.0}) {
    const eng::Vec2 size{width / zoom.x, 1080.0 / zoom.y};
    const eng::Rect2 view{Arena::ARENA_CENTER - size * 0.5, size};
    int holes = 0;
    std::string first;
    for (double y = view.position.y; y <= view.end().y; y += 8.0)
      for (double x = view.position.x; x <= view.end().x; x += 8.0) {
        const eng::Vec2 p{x, y};
        if (floor.has_point(p)) continue;
        if (ground->get_cell_source_id(ground->local_to_map(ground->to_local(p))) >= 0) continue;
        if (holes++ == 0) first = eng::strprintf("%.0f,%.0f", x, y);
      }
    EXPECT_EQ(holes, 0) << GetParam() << " at " << width << " x 1080: first hole at " << first;
  }
}

INSTANTIATE_TEST_SUITE_P(Eras, Framing, ::testing::Values("prehistoric", "medieval", "undead", "modern", "ondrith"));

// The final-boss entrance rises from the altar: the altar and the beam's lower half are in view
// (its disc opens above the still camera's top edge, under the battle bar).
using FinalEraFraming = ArenaScene;

TEST_F(FinalEraFraming, TheBossEntranceRisesInView) {
  AssetRoot root(build_asset_root());
  ArenaBackdrops::install_scene_probe();
  arena->apply_theme(ArenaThemeLibrary::get_by_id("ondrith"));
  frames(1);
  const eng::Vec2 altar = arena->get_ondrith_altar_position();
  ASSERT_FALSE(altar.is_inf());
  const double w = ChapterIntroVFX::BEAM_HALF_WIDTH * 1.6, r = ChapterIntroVFX::PORTAL_RADIUS * 1.1;
  const eng::Rect2 view = view_of("ondrith");
  const double half_beam = ChapterIntroVFX::BEAM_HEIGHT * 0.5;
  EXPECT_TRUE(inside(view, {{altar.x - w, altar.y - half_beam}, {2 * w, half_beam}}));
  EXPECT_TRUE(inside(view, {altar - eng::Vec2{r, r}, {2 * r, 2 * r}})) << "the altar stands at " << altar.y;
}

// Rocks and crystals drift in the rift around the final era's floor: none stands on the floor
// or on the walls that rise from its edges.
TEST(FinalEraScenery, PropsKeepOffTheWalledFloor) {
  const eng::Vec2 c = (Arena::ONDRITH_WALL_MIN + Arena::ONDRITH_WALL_MAX) * 0.5;
  const eng::Vec2 half = (Arena::ONDRITH_WALL_MAX - Arena::ONDRITH_WALL_MIN) * 0.5;
  // How far inside the floor's diamond a point lies (negative outside), in the diamond's units.
  auto depth = [&](eng::Vec2 p) { return 1.0 - std::abs(p.x - c.x) / half.x - std::abs(p.y - c.y) / half.y; };
  const auto props = ArenaBackdrops::prop_layout("ondrith");
  ASSERT_FALSE(props.empty());
  for (const auto& p : props) {
    const eng::Rect2 r = ArenaBackdrops::prop_rect(p);
    for (double u : {0.0, 0.5, 1.0})
      for (double v : {0.0, 0.5, 1.0}) {
        const eng::Vec2 q = r.position + eng::Vec2{r.size.x * u, r.size.y * v};
        // The walls rise above the floor's upper edges, so a picture just above them is on them too.
        EXPECT_LT(std::max(depth(q), depth(q + eng::Vec2{0.0, ArenaBackdrops::ONDRITH_WALL_RISE})), 0.0)
            << p.kind << " at " << p.foot.x << "," << p.foot.y;
      }
  }
}
