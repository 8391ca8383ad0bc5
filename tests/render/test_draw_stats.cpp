// What the renderer counts per frame (calls, triangles, pixels covered within the canvas and
// the clip), and its telling of a frame that would paint nothing new.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/canvas_layer.h"
#include "engine/ui/label.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "render/render_fixture.h"
#include "support/temp_dir.h"

namespace {

using render_test::Box;

struct Triangle : eng::Node2D {
  std::vector<eng::Vec2> pts;
  explicit Triangle(std::vector<eng::Vec2> p) : pts(std::move(p)) {}
  void _draw(eng::Canvas& c) override { c.draw_polygon_colors(pts, {eng::Color::white(), eng::Color::white(), eng::Color::white()}); }
};

constexpr int W = 200, H = 100;

eng::DrawStats stats_of(eng::SceneTree& tree) {
  eng::OffscreenRenderer r(W, H);
  r.set_draw_stats(true);
  EXPECT_TRUE(r.render(tree));
  return r.draw_stats();
}

TEST(DrawStats, CountsPixelsInsideTheCanvasOnly) {
  struct Case {
    const char* what;
    eng::Vec2 pos, size;
    double screens;  // besides the clear
    int calls;       // with the clear; what paints nothing on the canvas is not handed over
  };
  const Case cases[] = {
      {"inside", {10, 10}, {50, 20}, 1000.0 / (W * H), 2},
      {"half off the left", {-25, 0}, {50, 20}, 500.0 / (W * H), 2},
      {"over the whole canvas", {-100, -100}, {1000, 1000}, 1.0, 2},
      {"off the canvas", {300, 300}, {50, 50}, 0.0, 1},
  };
  for (const Case& c : cases) {
    eng::SceneTree tree;
    // See-through, so that covering the whole canvas does not hide the clear.
    auto* b = tree.get_root()->add_new<Box>(c.size, eng::Color(0.5f, 0.2f, 0.1f, 0.8f));
    b->position = c.pos;
    const eng::DrawStats s = stats_of(tree);
    EXPECT_NEAR(s.fill_screens(), 1.0 + c.screens, 1e-9) << c.what;  // the clear fills one screen
    EXPECT_EQ(s.geometry_calls, c.calls) << c.what;
    EXPECT_EQ(s.triangles, 2 * c.calls) << c.what;
  }
}

TEST(DrawStats, TrianglesAreCutByTheCanvasEdge) {
  eng::SceneTree tree;
  // A right triangle of 100 x 100 whose left half lies off the canvas: the corner of 50 x 50 at
  // its tip shows.
  tree.get_root()->add_new<Triangle>(std::vector<eng::Vec2>{{-50, 0}, {50, 0}, {-50, 100}});
  const eng::DrawStats s = stats_of(tree);
  const double shown = (50.0 * 50.0 / 2) / (W * H);
  EXPECT_NEAR(s.fill_screens(), 1.0 + shown, 1e-6);
  EXPECT_EQ(s.triangles, 2 + 1);
}

TEST(DrawStats, OverdrawCountsEveryLayer) {
  eng::SceneTree tree;
  // See-through layers: an opaque one would hide those under it (and the clear).
  for (int i = 0; i < 3; ++i) tree.get_root()->add_new<Box>(eng::Vec2(W, H), eng::Color(0.1f * i, 0, 0, 0.5f));
  EXPECT_NEAR(stats_of(tree).fill_screens(), 4.0, 1e-9);
}

TEST(DrawStats, TextureMemoryCountsTheUploadedPictures) {
  eng::SceneTree tree;
  auto* layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  layer->add_new<eng::Label>("L", "Some text");
  tree.process_frame(0.0);
  EXPECT_GT(stats_of(tree).texture_bytes, 0u);
}

class FrameChange : public ::testing::Test {
 public:
  eng::SceneTree tree;
  eng::OffscreenRenderer r{W, H};
  eng::Label* label = nullptr;
  Box* box = nullptr;
  void SetUp() override {
    box = tree.get_root()->add_new<Box>(eng::Vec2(20, 20), eng::Color(0.2f, 0.3f, 0.4f));
    auto* layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
    label = layer->add_new<eng::Label>("L", "Ready");
    r.set_track_changes(true);
    tree.process_frame(0.0);
    ASSERT_TRUE(r.render(tree));
  }
};

TEST_F(FrameChange, AnUnchangedTreeNeedsNoNewFrame) {
  tree.process_frame(1.0 / 60);
  EXPECT_FALSE(r.would_change(tree));
  EXPECT_FALSE(r.would_change(tree));  // asking draws nothing and changes nothing
}

TEST_F(FrameChange, EveryKindOfChangeNeedsANewFrame) {
  struct Case {
    const char* what;
    std::function<void(FrameChange&)> change;
  };
  const Case cases[] = {
      {"a label's text", [](FrameChange& f) { f.label->set_text("Steady"); }},
      {"a node moved", [](FrameChange& f) { f.box->position.x += 1; }},
      {"a tint", [](FrameChange& f) { f.box->modulate = eng::Color(1, 1, 1, 0.5f); }},
      {"a colour drawn", [](FrameChange& f) { f.box->color = eng::Color(0.9f, 0.3f, 0.4f); }},
      {"a node hidden", [](FrameChange& f) { f.label->hide(); }},
  };
  for (const Case& c : cases) {
    c.change(*this);
    tree.process_frame(1.0 / 60);
    EXPECT_TRUE(r.would_change(tree)) << c.what;
    ASSERT_TRUE(r.render(tree));
    EXPECT_FALSE(r.would_change(tree)) << c.what << ", once drawn";
  }
}

}  // namespace

namespace {

// A picture from a file, drawn by a renderer that drops what it has not drawn for a while.
class IdleCopies : public ::testing::Test {
 public:
  TempDir dir;
  eng::SceneTree tree;
  eng::OffscreenRenderer r{W, H};
  eng::Sprite2D* sprite = nullptr;
  void SetUp() override {
    eng::Image img(64, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x)
        if (x >= 8 && y >= 4) img.set_pixel(x, y, eng::Color(x / 64.0f, y / 32.0f, 0.5f));
    const std::string path = dir.path() + "/pic.png";
    ASSERT_TRUE(eng::save_png(img, path));
    sprite = tree.get_root()->add_new<eng::Sprite2D>("Pic");
    sprite->texture = eng::load_texture(path);
    ASSERT_TRUE(sprite->texture);
    sprite->position = {100, 50};
    r.set_drop_idle_copies(true);
    r.set_draw_stats(true);
  }
};

TEST_F(IdleCopies, APictureNotDrawnForAWhileIsDroppedAndComesBackTheSame) {
  ASSERT_TRUE(r.render(tree));
  const eng::Image first = r.read();
  EXPECT_GE(r.draw_stats().texture_bytes, 64u * 32u * 4u);
  sprite->visible = false;
  for (int i = 0; i < 700; ++i) ASSERT_TRUE(r.render(tree));
  EXPECT_LT(r.draw_stats().texture_bytes, 64u * 32u * 4u);
  sprite->visible = true;
  ASSERT_TRUE(r.render(tree));
  EXPECT_EQ(eng::compare_images(first, r.read()), 0.0);
}

TEST_F(IdleCopies, DrawnPicturesMatchARendererThatKeepsEverything) {
  eng::OffscreenRenderer keeper(W, H);
  for (double x : {100.0, 37.5, 150.25}) {
    sprite->position.x = x;
    ASSERT_TRUE(r.render(tree));
    ASSERT_TRUE(keeper.render(tree));
    EXPECT_EQ(eng::compare_images(keeper.read(), r.read()), 0.0) << x;
  }
}

}  // namespace
