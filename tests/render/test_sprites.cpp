// Textures (cache, regions, sheet cutting, tiling, flips) and frame animations.
#include <gtest/gtest.h>

#include "engine/platform/fs.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

using namespace eng;
using namespace render_test;

namespace {
// A sheet whose every cell has its own colour: red = column * 10, green = row * 10.
Image grid_sheet(int cols, int rows, int side) {
  Image img(cols * side, rows * side);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      p[0] = static_cast<uint8_t>((x / side) * 10);
      p[1] = static_cast<uint8_t>((y / side) * 10);
      p[2] = 0;
      p[3] = 255;
    }
  return img;
}

// Left half red, right half blue.
TextureRef halves(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, x < w / 2 ? Color(1, 0, 0) : Color(0, 0, 1));
  return create_texture(img);
}
}  // namespace

TEST(Textures, LoadingGoesThroughTheCacheAndMissingFilesWarn) {
  TempDir tmp;
  std::string old_root = fs::asset_root();
  fs::set_asset_root(tmp.path());
  ASSERT_TRUE(fs::make_dirs(tmp.path() + "/assets/sheets"));
  ASSERT_TRUE(save_png(grid_sheet(3, 2, 8), tmp.path() + "/assets/sheets/grid.png"));

  TextureRef a = load_texture("assets/sheets/grid.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 24);
  EXPECT_EQ(a->height, 16);
  EXPECT_EQ(load_texture("res://assets/sheets/grid.png"), a);
  EXPECT_TRUE(is_texture_cached("assets/sheets/grid.png"));
  a.reset();
  EXPECT_FALSE(is_texture_cached("assets/sheets/grid.png"));  // nobody holds it any more

  WarningLog log;
  EXPECT_EQ(load_texture("assets/sheets/nothing.png"), nullptr);
  EXPECT_TRUE(log.contains("assets/sheets/nothing.png"));
  ASSERT_TRUE(fs::write_file_atomic(tmp.path() + "/assets/sheets/broken.png", "not an image"));
  EXPECT_EQ(load_texture("assets/sheets/broken.png"), nullptr);
  EXPECT_TRUE(log.contains("assets/sheets/broken.png"));
  fs::set_asset_root(old_root);
}

TEST(Textures, SheetsCutIntoSquareFramesRowByRow) {
  TextureRef sheet = create_texture(grid_sheet(15, 8, 128));  // 1920 x 1024
  ASSERT_TRUE(sheet);
  int side = sheet->width / 15;
  EXPECT_EQ(side, 128);
  auto all = cut_square_frames(sheet, side, 15, 8);
  ASSERT_EQ(all.size(), 120u);
  auto* f = dynamic_cast<AtlasTexture*>(all[15 * 3 + 4].get());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->get_region(), Rect2(4 * 128, 3 * 128, 128, 128));
  EXPECT_EQ(f->get_base(), sheet.get());
  auto row = cut_square_row(sheet, side, 7, 15);
  ASSERT_EQ(row.size(), 15u);
  EXPECT_EQ(row[14]->get_base_region(), Rect2(14 * 128, 7 * 128, 128, 128));
  EXPECT_TRUE(cut_square_row(sheet, side, 8, 15).empty());  // past the last row
  // A strip: frames of its height, as many as fit.
  TextureRef strip = create_texture(grid_sheet(10, 1, 64));
  EXPECT_EQ(cut_square_frames(strip, strip->height).size(), 10u);
  EXPECT_TRUE(cut_square_frames(strip, 0).empty());
  EXPECT_TRUE(cut_square_frames(nullptr, 64).empty());
  // Regions of regions point into the same base; a region is clipped to its source.
  TextureRef inner = make_texture_region(all[0], Rect2(8, 8, 16, 200));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->get_base(), sheet.get());
  EXPECT_EQ(inner->get_base_region(), Rect2(8, 8, 16, 120));
  EXPECT_EQ(make_texture_region(all[0], Rect2(200, 0, 10, 10)), nullptr);
}

TEST(Textures, FramesDrawTheirOwnCellAndFlipAndTileAsAsked) {
  SceneTree tree;
  TextureRef sheet = create_texture(grid_sheet(4, 2, 16));
  auto frames = cut_square_frames(sheet, 16);
  auto* s = tree.get_root()->add_new<Sprite2D>();
  s->texture = frames[6];  // column 2, row 1
  s->position = {100, 100};
  s->scale = {4, 4};
  s->texture_filter = TextureFilter::NEAREST;

  auto* flipped = tree.get_root()->add_new<Sprite2D>();
  flipped->texture = halves(20, 10);
  flipped->centered = false;
  flipped->position = {300, 100};
  flipped->flip_h = true;

  // A 10 px texture shown through a 30 px region repeats three times.
  auto* tiled = tree.get_root()->add_new<Sprite2D>();
  tiled->texture = halves(10, 10);
  tiled->centered = false;
  tiled->position = {500, 100};
  tiled->region_enabled = true;
  tiled->region_rect = Rect2(0, 0, 30, 10);
  tiled->texture_repeat = true;

  Image img = shot(tree);
  Px p = px(img, 100, 100);
  EXPECT_EQ(p.r, 20);
  EXPECT_EQ(p.g, 10);
  EXPECT_EQ(px(img, 100 + 30, 100 + 30).r, 20);  // scaled 16 -> 64 px
  EXPECT_EQ(px(img, 302, 105).b, 255);           // flipped: blue on the left
  EXPECT_EQ(px(img, 318, 105).r, 255);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(px(img, 500 + k * 10 + 2, 105).r, 255) << "tile " << k;
    EXPECT_EQ(px(img, 500 + k * 10 + 7, 105).b, 255) << "tile " << k;
  }
  EXPECT_EQ(px(img, 532, 105).r, 12);  // nothing past the region
}

namespace {
SpriteFramesRef four_frames(double fps, bool loop) {
  auto sf = std::make_shared<SpriteFrames>();
  sf->add_animation("attack_2", fps, loop);
  for (int i = 0; i < 4; ++i) sf->add_frame("attack_2", create_solid_texture(4, 4, Color(0.2f * i, 0, 0)));
  sf->add_animation("idle_2", 10.0, true);
  sf->add_frame("idle_2", create_solid_texture(4, 4, Color(0, 1, 0)));
  return sf;
}
}  // namespace

TEST(Animation, OneShotAdvancesFrameByFrameAndFinishesOnce) {
  AnimatedSprite2D spr;
  spr.sprite_frames = four_frames(10.0, false);
  int finished = 0, changes = 0;
  spr.animation_finished.connect([&] { ++finished; });
  spr.frame_changed.connect([&] { ++changes; });
  spr.play("attack_2");
  EXPECT_TRUE(spr.is_playing());
  EXPECT_EQ(spr.get_frame(), 0);
  spr.advance(0.25);
  EXPECT_EQ(spr.get_frame(), 2);
  EXPECT_NEAR(spr.get_frame_progress(), 0.5, 1e-9);
  spr.advance(0.149);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(spr.get_frame(), 3);
  spr.advance(0.001);  // 4 frames at 10 fps: done at exactly 0.4 s
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(spr.is_playing());
  EXPECT_EQ(spr.get_frame(), 3);
  spr.advance(1.0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(spr.sprite_frames->get_animation_length("attack_2"), 0.4);
  // Playing a finished one-shot again starts it over.
  spr.play("attack_2");
  EXPECT_EQ(spr.get_frame(), 0);
  spr.advance(0.4);
  EXPECT_EQ(finished, 2);
  EXPECT_GE(changes, 6);
}

TEST(Animation, PlaySemanticsSpeedScaleAndLoops) {
  AnimatedSprite2D spr;
  spr.sprite_frames = four_frames(10.0, true);
  int looped = 0, finished = 0;
  spr.animation_looped.connect([&] { ++looped; });
  spr.animation_finished.connect([&] { ++finished; });
  spr.play("attack_2");
  spr.advance(0.15);
  spr.play("attack_2");  // already playing: goes on
  EXPECT_EQ(spr.get_frame(), 1);
  spr.speed_scale = 2.0;
  spr.advance(0.25);  // 5 frames at 20 fps: wraps once to frame 2 (+ half)
  EXPECT_EQ(spr.get_frame(), 2);
  EXPECT_EQ(looped, 1);
  EXPECT_EQ(finished, 0);  // loops never finish
  spr.play("idle_2");      // another animation starts at its first frame
  EXPECT_EQ(spr.get_animation(), "idle_2");
  EXPECT_EQ(spr.get_frame(), 0);
  spr.play("missing");  // unknown names change nothing
  EXPECT_EQ(spr.get_animation(), "idle_2");
  spr.pause();
  spr.advance(1.0);
  EXPECT_EQ(spr.get_frame_progress(), 0.0);
}

TEST(Animation, AdvancesOnGameTimeSoItFreezesAtTimeScaleZero) {
  SceneTree tree;
  auto* spr = tree.get_root()->add_new<AnimatedSprite2D>();
  spr->sprite_frames = four_frames(10.0, false);
  spr->play("attack_2");
  for (int i = 0; i < 6; ++i) tree.process_frame(1.0 / 60);  // 0.1 s
  EXPECT_EQ(spr->get_frame(), 1);
  tree.time_scale = 0.0;
  for (int i = 0; i < 60; ++i) tree.process_frame(1.0 / 60);
  EXPECT_EQ(spr->get_frame(), 1);
  tree.time_scale = 2.0;
  for (int i = 0; i < 6; ++i) tree.process_frame(1.0 / 60);  // 0.2 s of game time
  EXPECT_EQ(spr->get_frame(), 3);
}

TEST(Animation, BankedStepsLandExactlyWhereSteppingEachFrameDoes) {
  SceneTree tree;
  auto* stepped = tree.get_root()->add_new<AnimatedSprite2D>();
  auto* banked = tree.get_root()->add_new<AnimatedSprite2D>();
  auto* heard = tree.get_root()->add_new<AnimatedSprite2D>();  // banks, but has a listener
  int heard_loops = 0;
  heard->animation_looped.connect([&] { ++heard_loops; });
  banked->bank_steps = heard->bank_steps = true;
  for (auto* s : {stepped, banked, heard}) {
    s->sprite_frames = four_frames(7.0, true);
    s->speed_scale = 1.3;
    s->play("attack_2");
  }
  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    for (auto* s : {banked, heard}) {
      EXPECT_EQ(s->is_playing(), stepped->is_playing());
      EXPECT_EQ(s->get_animation(), stepped->get_animation());
      EXPECT_EQ(s->get_frame(), stepped->get_frame());
      EXPECT_EQ(s->get_frame_progress(), stepped->get_frame_progress());  // exact, not near
    }
  };
  // Uneven frame times and a time-scale change, read only now and then.
  for (int i = 0; i < 97; ++i) tree.process_frame(i % 3 ? 1.0 / 60 : 1.0 / 45);
  EXPECT_GT(heard_loops, 0);
  same("looping");
  tree.time_scale = 0.5;
  for (int i = 0; i < 41; ++i) tree.process_frame(1.0 / 60);
  same("slowed");
  // A one-shot: its end stops the sprite, which a banked one must report too.
  for (auto* s : {stepped, banked, heard}) s->restart("attack_2");
  same("restarted");
  for (auto* s : {stepped, banked, heard}) {
    s->sprite_frames = four_frames(7.0, false);
    s->restart("attack_2");
  }
  for (int i = 0; i < 60; ++i) {  // 0.5 s of game time; the one-shot lasts 0.44 s
    tree.process_frame(1.0 / 60);
    if (i % 7 == 0) same("one-shot");
  }
  same("one-shot ended");
  EXPECT_FALSE(banked->is_playing());
}
