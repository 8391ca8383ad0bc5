// The renderer keeps a picture of the unchanged static scenery at the bottom of the draw order.
// Whatever changes in it, the next frame must look exactly as a fresh render of the same tree.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/camera.h"
#include "engine/ui/label.h"
#include "engine/core/rng.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/tile_layer.h"
#include "render_fixture.h"

using namespace eng;
using namespace render_test;

namespace {

// Static scenery with its own state: tells the renderer through queue_redraw.
struct Slab : Box {
  using Box::Box;
  // Writing color directly would leave the renderer unaware of the change once the node is marked
  // static, and the old colour could stay in the kept picture.
  void set_color(Color c) {
    color = c;
    queue_redraw();
  }
};

// The pointers refer to nodes in tree, so they are good only as long as it lives. The textures are
// member initialisers because the constructor body already uses them.
struct Scene {
  SceneTree tree;
  TileLayer* tiles = nullptr;
  Sprite2D* prop = nullptr;
  Slab* slab = nullptr;
  Disc* unit = nullptr;
  Camera2D* camera = nullptr;
  TextureRef red = create_solid_texture(64, 32, Color(0.8f, 0.1f, 0.1f));
  // Partly see-through, like the slab, so the result depends on what lies beneath and a wrongly
  // blended kept picture shows up in the comparison.
  TextureRef blue = create_solid_texture(64, 32, Color(0.1f, 0.2f, 0.9f, 0.7f));

  Scene() {
    Node* root = tree.get_root();
    camera = root->add_new<Camera2D>("Camera");
    // The middle of the 640 x 360 targets used below, so world and screen positions agree until
    // the camera zooms.
    camera->position = {320, 180};
    camera->make_current();
    auto set = std::make_shared<TileSet>();
    set->tile_size = {64, 32};
    // The order matters: cells name their source by number, 0 for red and 1 for blue, and the
    // tile-change case swaps them with 1 - id.
    for (const TextureRef& t : {red, blue}) {
      auto src = std::make_shared<TileSetAtlasSource>();
      src->texture = t;
      src->texture_region_size = {64, 32};
      src->create_tile({0, 0});
      set->add_source(src);
    }
    tiles = root->add_new<TileLayer>("Tiles");
    tiles->tile_set = set;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x) tiles->set_cell({x, y}, (x + y) % 2);
    prop = root->add_new<Sprite2D>("Prop");
    prop->texture = blue;
    prop->position = {200, 100};
    slab = root->add_new<Slab>(Vec2{80, 40}, Color(0.2f, 0.9f, 0.3f, 0.6f));
    slab->position = {100, 200};
    // The unit is left out on purpose: it stands for something that moves above the scenery.
    for (Node2D* n : std::initializer_list<Node2D*>{tiles, prop, slab}) n->static_draw = true;
    unit = root->add_new<Disc>(20.0, Color(1, 1, 0));
    unit->position = {150, 150};
  }
};

}  // namespace

TEST(KeptScenery, EveryChangeToTheSceneryDrawsAsAFreshRender) {
  Scene s;
  OffscreenRenderer kept(640, 360);
  ASSERT_TRUE(kept.ok());
  // The reference picture: a new renderer has no earlier frames to draw on, and keeping is
  // switched off as well. It reads the tree as it is at the time of the call.
  auto fresh = [&] {
    OffscreenRenderer r(640, 360);
    r.set_keep_static(false);
    r.render(s.tree);
    return r.read();
  };
  // Repeated frames let the renderer see that nothing changes, which it needs before it can reuse
  // anything.
  for (int i = 0; i < 3; ++i) kept.render(s.tree);
  ASSERT_EQ(kept.static_items_reused(), 5) << "the camera's item, the three static nodes and the unit standing still";
  EXPECT_EQ(kept.read().rgba, fresh().rgba);

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The cases build on one another, since each leaves its change in the scene. The prop has to
  // move before it is hidden, or its move would not show.
  const Case cases[] = {
      {"a unit above the scenery moves", [&] { s.unit->position.x += 40; }},
      {"a tile changes", [&] { s.tiles->set_cell({2, 3}, 1 - s.tiles->get_cell_source_id({2, 3})); }},
      {"a tile is erased", [&] { s.tiles->erase_cell({1, 1}); }},
      {"a prop's picture changes", [&] { s.prop->texture = s.red; }},
      {"a prop flips and takes a region", [&] {
         s.prop->flip_h = true;
         s.prop->region_enabled = true;
         s.prop->region_rect = {0, 0, 32, 16};
       }},
      {"a prop moves", [&] { s.prop->position.y += 17; }},
      {"scenery says it changed", [&] { s.slab->set_color(Color(0.9f, 0.2f, 0.8f, 0.5f)); }},
      {"scenery is tinted", [&] { s.tiles->modulate = Color(0.5f, 0.5f, 1.0f); }},
      {"scenery is hidden", [&] { s.prop->visible = false; }},
      {"the camera zooms", [&] { s.camera->zoom = {1.5, 1.5}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image before = kept.read();
    c.change();
    kept.render(s.tree);
    const Image now = kept.read();
    // Without this, a change that happens to be invisible would pass the comparison below while
    // proving nothing.
    EXPECT_NE(now.rgba, before.rgba) << "the change shows";
    EXPECT_EQ(now.rgba, fresh().rgba);
    // Once it has stood still again the picture is reused and still right.
    kept.render(s.tree);
    kept.render(s.tree);
    // Also guards the test itself: a renderer that had given up keeping would match the fresh one
    // trivially.
    EXPECT_GT(kept.static_items_reused(), 0);
    EXPECT_EQ(kept.read().rgba, fresh().rgba);
  }
}

TEST(KeptScenery, OnlyTheUnbrokenUnchangedRunAtTheBottomIsKept) {
  Scene s;
  // A moving item beneath the scenery comes first in the draw order: nothing can be kept.
  s.unit->z_index = -1;
  OffscreenRenderer kept(640, 360);
  for (int i = 0; i < 3; ++i) {
    // Moved before each render, so the lowest item differs in every frame and the unchanged
    // scenery above it must not count as reusable.
    s.unit->position.x += 5;
    kept.render(s.tree);
  }
  EXPECT_EQ(kept.static_items_reused(), 0);
  // One more, larger step: a unit left behind in a kept picture would now appear in its old place.
  s.unit->position.x += 30;
  kept.render(s.tree);
  OffscreenRenderer r(640, 360);
  r.set_keep_static(false);
  r.render(s.tree);
  EXPECT_EQ(kept.read().rgba, r.read().rgba);
}

// Pictures drawn scaled come from kept stretched copies; they must land exactly where and as
// the renderer's own stretching puts them, for any frame of a sheet, size, place and tint.
TEST(ScaledCopies, DrawTheSamePixelsAsStretchingEveryFrame) {
  Image noise(300, 200);
  // A fixed seed gives the same sheet and sprites on each run. Noise makes neighbouring pixels
  // differ strongly, so even a slight shift changes the result.
  Rng rng(7);
  for (uint8_t& b : noise.rgba) b = static_cast<uint8_t>(rng.randi() % 256);
  // Clear bands, so that frames have fully transparent margins to trim.
  for (int y = 0; y < noise.height; ++y)
    for (int x = 0; x < noise.width; ++x)
      if (x % 50 < 12 || y % 40 < 9) noise.rgba[(static_cast<size_t>(y) * noise.width + x) * 4 + 3] = 0;
  TextureRef sheet = create_texture(noise);
  SceneTree tree;
  for (int i = 0; i < 160; ++i) {
    auto* s = tree.get_root()->add_new<Sprite2D>();
    // Sizes run from 10 to 99, which keeps the region inside the 300 x 200 sheet: with w = 99, x
    // stays below 201.
    const int w = 10 + static_cast<int>(rng.randi() % 90), h = 10 + static_cast<int>(rng.randi() % 90);
    s->texture = make_texture_region(sheet, Rect2(rng.randi() % (300 - w), rng.randi() % (200 - h), w, h));
    s->texture_filter = i % 9 == 0 ? TextureFilter::NEAREST : TextureFilter::LINEAR;
    // The range goes 40 past the target on each side, so that some sprites can be cut by its edge.
    s->position = {rng.randf_range(-40.0, 680.0), rng.randf_range(-40.0, 400.0)};
    // Every eleventh sprite has k = 1, and every fifth is squeezed in height, so unscaled and
    // uneven sizes are covered too.
    const double k = i % 11 == 0 ? 1.0 : rng.randf_range(0.3, 2.2);
    s->scale = {k, i % 5 == 0 ? k * 0.7 : k};
    s->flip_h = i % 4 == 0;
    s->centered = i % 3 != 0;
    if (i % 6 == 0) s->modulate = Color(1.0f, 0.6f, 0.8f, 0.7f);
    // Comes after the tint above and replaces it where both apply, as for i = 0 and 78.
    if (i % 13 == 0) s->modulate = Color(1.8f, 1.4f, 1.0f);  // a hit flash
  }
  OffscreenRenderer fast(640, 360), plain(640, 360);
  plain.set_cache_scaled(false);
  // The second frame can draw from copies made in the first, so both making and reusing them are
  // compared.
  for (int frame = 0; frame < 2; ++frame) {
    fast.render(tree);
    plain.render(tree);
    EXPECT_EQ(fast.read().rgba, plain.read().rgba) << "frame " << frame;
  }
  // Shows that the copies were really in use; otherwise two equal pictures would say nothing about
  // them.
  EXPECT_GT(fast.scaled_copies(), 50u);
  EXPECT_EQ(plain.scaled_copies(), 0u);
}

// A label keeps its lines' pictures with its layout; whatever changes, it draws what a fresh
// label with the same settings draws.
TEST(KeptText, ALabelDrawsItsCurrentSettings) {
  SceneTree tree;
  auto* label = tree.get_root()->add_new<Label2D>("Label");
  label->position = {20, 20};
  label->text = "Hit 12";
  label->font_size = 28;
  label->outline_size = 4;
  OffscreenRenderer kept(320, 120);
  // Builds a new label in a new tree, so no layout is carried over. A setting changed by a case
  // below must be copied here too, or the two would differ for that reason alone.
  auto fresh = [&] {
    SceneTree other;
    auto* l = other.get_root()->add_new<Label2D>("Label");
    l->position = label->position;
    l->text = label->text;
    l->font_size = label->font_size;
    l->font_color = label->font_color;
    l->outline_size = label->outline_size;
    l->outline_color = label->outline_color;
    l->visible_characters = label->visible_characters;
    OffscreenRenderer r(320, 120);
    r.render(other);
    return r.read();
  };
  kept.render(tree);
  // The second render can draw from what the first one kept, so the starting picture is checked in
  // that state.
  kept.render(tree);
  ASSERT_EQ(kept.read().rgba, fresh().rgba);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // Changes add up here as well: three characters of "Hit 47" leave "Hit", and -1 brings back the
  // whole text in the size and colour set before.
  const Case cases[] = {
      {"new text", [&] { label->text = "Hit 47"; }},
      {"bigger", [&] { label->font_size = 34; }},
      {"thinner outline", [&] { label->outline_size = 2; }},
      {"no outline", [&] { label->outline_size = 0; }},
      {"another colour", [&] { label->font_color = Color(1.0f, 0.3f, 0.2f); }},
      {"typed out in part", [&] { label->visible_characters = 3; }},
      {"typed out in full again", [&] { label->visible_characters = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image before = kept.read();
    c.change();
    kept.render(tree);
    // A stale picture fails here first; the next line then checks that the new one is right.
    EXPECT_NE(kept.read().rgba, before.rgba);
    EXPECT_EQ(kept.read().rgba, fresh().rgba);
  }
}
