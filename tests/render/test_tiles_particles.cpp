// Tile-layer geometry, cells and drawing order; one-shot particles.
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "engine/render/tile_layer.h"
#include "render_fixture.h"

using namespace eng;
using namespace render_test;

namespace {
// The half tile is 128 x 64, the unit behind the expected numbers in the tests below. The set has
// no sources, which is enough for geometry and for storing cells; only drawing needs them.
TileSetRef iso_set(TileLayout layout = TileLayout::STACKED) {
  auto ts = std::make_shared<TileSet>();
  ts->tile_shape = TileShape::ISOMETRIC;
  ts->tile_layout = layout;
  ts->tile_size = {256, 128};
  return ts;
}
}  // namespace

TEST(TileLayer, StackedIsometricCellCentres) {
  TileLayer layer;
  layer.tile_set = iso_set();
  // Rows are half a tile apart; odd rows shift half a tile right.
  EXPECT_EQ(layer.map_to_local({0, 0}), Vec2(128, 64));
  // A centre is x = 128 + 256 * column, plus 128 in an odd row, and y = 64 + 64 * row. Cell (1, 0)
  // gives 384, 64.
  EXPECT_EQ(layer.map_to_local({1, 0}), Vec2(384, 64));
  EXPECT_EQ(layer.map_to_local({0, 1}), Vec2(256, 128));
  // Negative rows keep the same parity rule. Row -3 is odd, so x = 128 - 768 + 128 = -512 and y =
  // 64 - 192 = -128. A test for a remainder of 1 would miss it, as -3 % 2 is -1 in C++.
  EXPECT_EQ(layer.map_to_local({-3, -3}), Vec2(-512, -128));
  EXPECT_EQ(layer.map_to_local({2, -1}), Vec2(768, 0));
  // Every cell's centre and points inside its diamond map back to it.
  for (int y = -4; y <= 4; ++y)
    for (int x = -4; x <= 4; ++x) {
      // A point lies inside the diamond while |dx| / 128 + |dy| / 64 stays below 1. The offset
      // (60, 30) is the closest to an edge, at about 0.94.
      Vec2 c = layer.map_to_local({x, y});
      for (Vec2 d : {Vec2(0, 0), Vec2(100, 0), Vec2(-100, 0), Vec2(0, 50), Vec2(0, -50), Vec2(60, 30)})
        EXPECT_EQ(layer.local_to_map(c + d), Vec2i(x, y)) << x << "," << y << " + " << d.x << "," << d.y;
    }
  // Just past a diamond's corner lies the next row's cell.
  EXPECT_EQ(layer.local_to_map(Vec2(128, 64) + Vec2(70, 34)), Vec2i(0, 1));
  // 70 / 128 + 34 / 64 is about 1.08, just outside. Row -1 is odd and shifted right, so the
  // diamond up and left of (0, 0) has its centre at (0, 0) and is column -1, not 0.
  EXPECT_EQ(layer.local_to_map(Vec2(128, 64) + Vec2(-70, -34)), Vec2i(-1, -1));
}

TEST(TileLayer, SideNeighboursDependOnTheRowParity) {
  TileLayer layer;
  layer.tile_set = iso_set();
  struct Case {
    Vec2i cell;
    CellNeighbor side;
    Vec2i expect;
  };
  // From an even row the left neighbours are one column less and the right ones keep the column;
  // from an odd row the left ones keep it and the right ones are one more. Row -1 counts as odd.
  // The bottom corner skips a row, so it stays in the same column.
  const Case cases[] = {
      {{2, 2}, CellNeighbor::TOP_LEFT_SIDE, {1, 1}},     {{2, 2}, CellNeighbor::TOP_RIGHT_SIDE, {2, 1}},
      {{2, 2}, CellNeighbor::BOTTOM_RIGHT_SIDE, {2, 3}}, {{2, 2}, CellNeighbor::BOTTOM_LEFT_SIDE, {1, 3}},
      {{2, 3}, CellNeighbor::TOP_LEFT_SIDE, {2, 2}},     {{2, 3}, CellNeighbor::TOP_RIGHT_SIDE, {3, 2}},
      {{2, 3}, CellNeighbor::BOTTOM_RIGHT_SIDE, {3, 4}}, {{2, 3}, CellNeighbor::BOTTOM_LEFT_SIDE, {2, 4}},
      {{0, -1}, CellNeighbor::TOP_LEFT_SIDE, {0, -2}},   {{0, -1}, CellNeighbor::BOTTOM_LEFT_SIDE, {0, 0}},
      {{2, 2}, CellNeighbor::RIGHT_CORNER, {3, 2}},      {{2, 2}, CellNeighbor::BOTTOM_CORNER, {2, 4}},
      {{2, 2}, CellNeighbor::RIGHT_SIDE, {2, 2}},  // not a side of a diamond
  };
  // A direction that the shape does not have gives the cell itself back, so callers cannot take a
  // changed cell for granted.
  for (const Case& c : cases)
    EXPECT_EQ(layer.get_neighbor_cell(c.cell, c.side), c.expect)
        << c.cell.x << "," << c.cell.y << " side " << static_cast<int>(c.side);
  auto around = layer.get_surrounding_cells({2, 2});
  // The order is part of the check: clockwise from the top right side.
  EXPECT_EQ(around, (std::vector<Vec2i>{{2, 1}, {2, 3}, {1, 3}, {1, 1}}));
}

TEST(TileLayer, DiamondAndSquareLayouts) {
  const Vec2i ts{64, 32};
  // Here x = 32 + 32 * (column - row) and y = 16 + 16 * (column + row), so a step in column goes
  // down and right and a step in row goes down and left.
  EXPECT_EQ(TileLayer::map_to_local({1, 0}, ts, TileShape::ISOMETRIC, TileLayout::DIAMOND_DOWN), Vec2(64, 32));
  EXPECT_EQ(TileLayer::map_to_local({0, 1}, ts, TileShape::ISOMETRIC, TileLayout::DIAMOND_DOWN), Vec2(0, 32));
  // Square cells have their centre half a tile in: 2.5 * 64 = 160 and 3.5 * 32 = 112.
  EXPECT_EQ(TileLayer::map_to_local({2, 3}, ts, TileShape::SQUARE, TileLayout::STACKED), Vec2(160, 112));
  for (TileLayout lay : {TileLayout::DIAMOND_DOWN, TileLayout::DIAMOND_RIGHT, TileLayout::STACKED})
    for (int y = -3; y <= 3; ++y)
      for (int x = -3; x <= 3; ++x) {
        Vec2 c = TileLayer::map_to_local({x, y}, ts, TileShape::ISOMETRIC, lay);
        // The offset (10, 3) is well inside the diamond, at 10 / 32 + 3 / 16 = 0.5, so each layout
        // must invert its own mapping.
        EXPECT_EQ(TileLayer::local_to_map(c + Vec2(10, 3), ts, TileShape::ISOMETRIC, lay), Vec2i(x, y));
      }
  // Coordinates are rounded down, not towards zero: -1 / 64 belongs to column -1, while 31.9 / 32
  // is still row 0.
  EXPECT_EQ(TileLayer::local_to_map({-1, 31.9}, ts, TileShape::SQUARE, TileLayout::STACKED), Vec2i(-1, 0));
  TileLayer square;
  // The shape is left unset, so this also relies on a new tile set being square.
  auto sq = std::make_shared<TileSet>();
  sq->tile_size = {10, 10};
  square.tile_set = sq;
  EXPECT_EQ(square.get_neighbor_cell({0, 0}, CellNeighbor::LEFT_SIDE), Vec2i(-1, 0));
  EXPECT_EQ(square.get_neighbor_cell({0, 0}, CellNeighbor::BOTTOM_RIGHT_CORNER), Vec2i(1, 1));
}

TEST(TileLayer, CellsAreSetReadErasedAndListed) {
  TileLayer layer;
  layer.tile_set = iso_set();
  // A cell only stores the id: the set has no source 3, yet the cell is kept and read back.
  layer.set_cell({1, -2}, 3, {0, 0}, 0);
  layer.set_cell({-3, 2}, 1);
  layer.set_cell({0, 0}, 0);
  EXPECT_EQ(layer.get_cell_source_id({1, -2}), 3);
  EXPECT_EQ(layer.get_cell_atlas_coords({1, -2}), Vec2i(0, 0));
  // Empty cells answer -1, because 0 is a valid source id.
  EXPECT_EQ(layer.get_cell_source_id({5, 5}), -1);
  EXPECT_EQ(layer.get_cell_atlas_coords({5, 5}), Vec2i(-1, -1));
  EXPECT_EQ(layer.get_cell_alternative_tile({5, 5}), -1);
  // Listed by row from the top, not in the order in which the cells were set.
  EXPECT_EQ(layer.get_used_cells(), (std::vector<Vec2i>{{1, -2}, {0, 0}, {-3, 2}}));
  EXPECT_EQ(layer.get_used_cells_by_id(1), (std::vector<Vec2i>{{-3, 2}}));
  layer.set_cell({1, -2}, -1);  // a negative source erases
  layer.erase_cell({0, 0});
  layer.erase_cell({9, 9});
  // One of three is left: erasing the empty cell (9, 9) changes nothing.
  EXPECT_EQ(layer.get_cell_count(), 1);
  layer.clear();
  EXPECT_EQ(layer.get_cell_count(), 0);
}

TEST(TileLayer, DrawsBackToFrontFromSingleImages) {
  SceneTree tree;
  auto ts = iso_set();
  ts->tile_size = {64, 32};
  // Two 64 x 64 images: the lower cell's image must cover the upper one where they overlap.
  for (Color c : {Color(1, 0, 0), Color(0, 0, 1)}) {
    auto src = std::make_shared<TileSetAtlasSource>();
    src->texture = create_solid_texture(64, 64, c);
    src->texture_region_size = {64, 64};
    src->create_tile({0, 0});
    ts->add_source(src);
  }
  // Ids follow the order of adding, so 0 is the red image and 1 the blue one.
  EXPECT_EQ(ts->get_source_ids(), (std::vector<int>{0, 1}));
  auto* layer = tree.get_root()->add_new<TileLayer>();
  layer->tile_set = ts;
  layer->position = {200, 200};
  layer->set_cell({0, 1}, 1);  // set first, but lies lower on screen
  layer->set_cell({0, 0}, 0);
  EXPECT_EQ(layer->get_draw_order(), (std::vector<Vec2i>{{0, 0}, {0, 1}}));
  Image img = shot(tree);
  // Cell (0,0) centre (32,16), image 32 px above and below; cell (0,1) centre (64,32).
  Px overlap = px(img, 200 + 40, 200 + 20);
  // In layer coordinates the red image covers x 0 to 64 and y -16 to 48, the blue one x 32 to 96
  // and y 0 to 64. The point (40, 20) lies in both, while (10, -10) lies in the red one only.
  EXPECT_EQ(std::make_tuple(overlap.r, overlap.b), std::make_tuple(0, 255));
  Px upper_only = px(img, 200 + 10, 200 - 10);
  EXPECT_EQ(upper_only.r, 255);
  // A texture origin moves the image up and left.
  ts->get_source(0)->get_tile_data({0, 0})->texture_origin = {0, 100};
  Image moved = shot(tree);
  // The origin is subtracted, so 100 lifts the red image to y -116 to -52, and the sample at -110
  // hits it. The layer must notice the change although no cell was set again.
  EXPECT_EQ(px(moved, 200 + 10, 200 - 10 - 100).r, 255);
}

TEST(Particles, OneShotBurstRisesFadesAndFinishes) {
  SceneTree tree;
  auto* p = tree.get_root()->add_new<Particles2D>();
  p->position = {500, 500};
  p->amount = 14;
  p->lifetime = 0.85;
  p->one_shot = true;
  p->explosiveness = 0.7;
  p->direction = {0, -1};
  p->spread = 35;
  // The y axis points down, so negative gravity pulls the particles up, the same way as their
  // direction.
  p->gravity = {0, -120};
  p->initial_velocity_min = 80;
  p->initial_velocity_max = 160;
  p->scale_amount_min = 4;
  p->scale_amount_max = 8;
  p->color = Color(0.45f, 0.3f, 0.65f);
  p->color_ramp = Gradient(Color(1, 1, 1, 0.9f), Color(1, 1, 1, 0));
  p->free_when_finished = true;
  int finished = 0;
  p->finished.connect([&] { ++finished; });
  // The emitter deletes itself when done, so p may dangle after that. The handle becomes empty
  // instead and can still be asked.
  Handle<Particles2D> h(p);

  tree.process_frame(1.0 / 60);
  int first = p->get_alive_count();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 14);  // 30 % of the cycle spreads the births
  // Births take 0.3 * 0.85 = 0.255 s. After 21 frames, 0.35 s, all 14 are born and none has
  // reached its lifetime of 0.85 s.
  for (int i = 0; i < 20; ++i) tree.process_frame(1.0 / 60);
  EXPECT_EQ(p->get_alive_count(), 14);
  // Everything drawn lies above the emitter (emitted and pulled upward).
  Image img = shot(tree);
  // The split lies 4 px above the emitter at y 500, so a particle that stayed at its start would
  // count as below.
  int above = 0, below = 0;
  for (int y = 380; y < 620; ++y)
    for (int x = 380; x < 620; ++x)
      if (px(img, x, y).b > 30) (y < 496 ? above : below)++;
  EXPECT_GT(above, 20);
  EXPECT_EQ(below, 0);
  // Frozen time holds them.
  tree.time_scale = 0.0;
  // At normal speed these 2 s would outlast every particle.
  for (int i = 0; i < 120; ++i) tree.process_frame(1.0 / 60);
  EXPECT_EQ(p->get_alive_count(), 14);
  tree.time_scale = 1.0;
  // The last particle dies about 0.255 + 0.85 = 1.1 s after the start, so 1.5 s more is ample. The
  // loop stops as soon as the handle is empty.
  for (int i = 0; i < 90 && h; ++i) tree.process_frame(1.0 / 60);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(h);  // freed itself
}

TEST(Particles, ContinuousEmitterKeepsItsAmountAndRampsSample) {
  Particles2D p;
  p.amount = 10;
  p.lifetime = 0.5;
  p.explosiveness = 0.0;
  // Two seconds are four lifetimes, so the emitter has settled. With no explosiveness the births
  // are spread evenly, one every 0.05 s, and one particle may just be between its death and its
  // rebirth.
  for (int i = 0; i < 120; ++i) p.advance(1.0 / 60);
  EXPECT_GE(p.get_alive_count(), 9);
  EXPECT_LE(p.get_alive_count(), 10);
  p.set_emitting(false);
  // Stopping ends the births but lets living particles run out; 1 s is twice their lifetime.
  for (int i = 0; i < 60; ++i) p.advance(1.0 / 60);
  EXPECT_EQ(p.get_alive_count(), 0);

  Gradient g;
  g.points = {{0.0, Color(0, 0, 0, 0)}, {0.5, Color(1, 0, 0, 1)}, {1.0, Color(1, 1, 1, 1)}};
  EXPECT_EQ(g.sample(-1.0), Color(0, 0, 0, 0));
  // Halfway between the points at 0 and 0.5, so each channel, alpha included, is halfway too.
  // Positions outside the points take the nearest end colour.
  EXPECT_EQ(g.sample(0.25), Color(0.5f, 0, 0, 0.5f));
  EXPECT_EQ(g.sample(2.0), Color(1, 1, 1, 1));
  // A straight line from 1 to 0: 1 - 0.75 = 0.25. A curve made without values stays at 1, so it
  // scales nothing.
  EXPECT_DOUBLE_EQ(Curve(1.0, 0.0).sample(0.75), 0.25);
  EXPECT_DOUBLE_EQ(Curve().sample(0.3), 1.0);
}
