// Headless drawing of small scenes, checked pixel by pixel: colours, order, modulation above 1,
// the camera, canvas layers and repeatable screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/camera.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/label.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "render_fixture.h"
#include "support/temp_dir.h"

using namespace eng;
using namespace render_test;

// Scenes are built in code, rendered without a window and read back as pixels. The Drawing tests
// sample points well inside or well outside a shape, so that smoothing at the edges cannot sway a
// result, and allow a few levels of slack where a tint is multiplied in. The Screenshot tests go
// through PNG files instead: they compare whole files byte for byte, and then check the comparing
// functions themselves, including how they report pictures that have no meaningful difference.
TEST(Drawing, CircleShowsItsColourInsideAndTheClearColourOutside) {
  SceneTree tree;
  auto* d = tree.get_root()->add_new<Disc>(40.0, Color(1, 0, 0));
  d->position = {300, 200};
  Image img = shot(tree);
  Px in = px(img, 300, 200), edge_in = px(img, 300 + 35, 200), out = px(img, 300 + 60, 200);
  EXPECT_EQ(in.r, 255);
  EXPECT_EQ(in.g, 0);
  EXPECT_EQ(in.b, 0);
  EXPECT_EQ(edge_in.r, 255);
  // The clear colour. Other tests look for the 12 in red or green as the sign that nothing was
  // painted at a spot.
  EXPECT_EQ(out.r, 12);
  EXPECT_EQ(out.g, 12);
  EXPECT_EQ(out.b, 18);
}

// Five pairs of boxes share one picture, 200 px apart in x. The two boxes of a pair lie exactly on
// each other, so the pixel in the middle shows just the winner.
TEST(Drawing, OrderIsZThenTreeOrderWithChildrenAboveParents) {
  SceneTree tree;
  Node* root = tree.get_root();
  // A higher z wins even when drawn earlier in the tree.
  auto* high = root->add_new<Box>(Vec2{100, 100}, Color(1, 0, 0));
  high->position = {100, 100};
  high->z_index = 1;
  auto* low = root->add_new<Box>(Vec2{100, 100}, Color(0, 1, 0));
  low->position = {100, 100};
  // Same z: the later sibling covers the earlier one.
  auto* first = root->add_new<Box>(Vec2{100, 100}, Color(1, 0, 1));
  first->position = {300, 100};
  auto* second = root->add_new<Box>(Vec2{100, 100}, Color(0, 1, 1));
  second->position = {300, 100};
  // A child covers its parent.
  auto* parent = root->add_new<Box>(Vec2{100, 100}, Color(0, 0, 1));
  parent->position = {500, 100};
  parent->add_new<Box>(Vec2{100, 100}, Color(1, 1, 0));
  // Relative z adds up: parent 5 + child -3 = 2 draws over a sibling box at z 1 ...
  auto* zp = root->add_new<Node2D>("zp");
  zp->z_index = 5;
  auto* zc = zp->add_new<Box>(Vec2{100, 100}, Color(1, 1, 1));
  zc->position = {700, 100};
  zc->z_index = -3;
  auto* z1 = root->add_new<Box>(Vec2{100, 100}, Color(1, 0.5f, 0));
  z1->position = {700, 100};
  z1->z_index = 1;
  // ... while an absolute z ignores the parent's.
  auto* ap = root->add_new<Node2D>("ap");
  ap->z_index = 10;
  auto* ac = ap->add_new<Box>(Vec2{100, 100}, Color(0.5f, 0, 0.5f));
  ac->position = {900, 100};
  ac->z_index = 0;
  // Taken as relative, this box would stand at 10 + 0 = 10 and beat the green one at 1. As
  // absolute it stays at 0 and loses.
  ac->z_as_relative = false;
  auto* a1 = root->add_new<Box>(Vec2{100, 100}, Color(0, 0.5f, 0));
  a1->position = {900, 100};
  a1->z_index = 1;

  Image img = shot(tree);
  Px p = px(img, 150, 150);
  EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(255, 0, 0));
  p = px(img, 350, 150);
  EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(0, 255, 255));
  p = px(img, 550, 150);
  EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(255, 255, 0));
  p = px(img, 750, 150);
  EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(255, 255, 255));
  p = px(img, 950, 150);
  // A channel of 0.5 is 127.5 of 255 and is expected to round up to 128.
  EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(0, 128, 0));
}

TEST(Drawing, HiddenNodesHideTheirWholeSubtree) {
  SceneTree tree;
  auto* parent = tree.get_root()->add_new<Box>(Vec2{50, 50}, Color(1, 0, 0));
  parent->position = {100, 100};
  auto* child = parent->add_new<Box>(Vec2{50, 50}, Color(0, 1, 0));
  // Relative to the parent, so the child covers x 200 to 250 and the parent x 100 to 150. The two
  // samples below therefore test one box each.
  child->position = {100, 0};
  // The child's own visible flag is left alone; it has to vanish through its parent.
  parent->visible = false;
  Image img = shot(tree);
  EXPECT_EQ(px(img, 125, 125).r, 12);
  EXPECT_EQ(px(img, 225, 125).g, 12);
}

TEST(Drawing, ModulationAboveOneIsBrighterNotClamped) {
  SceneTree tree;
  Node* root = tree.get_root();
  const Color grey(0.4f, 0.4f, 0.4f);
  struct Case {
    double x;
    Color mod;
  };
  // Grey 0.4 is 102 of 255. Doubled it gives 204, and tripled it would give 306, which the 8-bit
  // picture caps at 255. A tint clamped to 1 would leave all three discs at 102.
  const Case cases[] = {{200, Color(1, 1, 1)}, {500, Color(2, 2, 2)}, {800, Color(3, 3, 3)}};
  for (const Case& c : cases) {
    auto* d = root->add_new<Disc>(30.0, grey);
    d->position = {c.x, 200};
    d->modulate = c.mod;
  }
  // Textures too: a grey sprite flashed red, and one under a parent that glows.
  TextureRef tex = create_solid_texture(40, 40, Color(0.6f, 0.6f, 0.6f));
  auto* plain = root->add_new<Sprite2D>();
  plain->texture = tex;
  plain->position = {200, 500};
  auto* flashed = root->add_new<Sprite2D>();
  // The three sprites share one texture, so a tint has to stay with its node: the plain sprite
  // must still read 0.6 x 255 = 153.
  flashed->texture = tex;
  flashed->position = {500, 500};
  flashed->modulate = Color(1.5f, 0.5f, 0.5f);
  auto* glow = root->add_new<Node2D>("glow");
  // This node sits at the origin, so it passes on its tint without shifting the sprite below it.
  glow->modulate = Color(1.5f, 1.5f, 1.5f);
  auto* inherited = glow->add_new<Sprite2D>();
  inherited->texture = tex;
  inherited->position = {800, 500};

  Image img = shot(tree);
  int v1 = px(img, 200, 200).r, v2 = px(img, 500, 200).r, v3 = px(img, 800, 200).r;
  EXPECT_NEAR(v1, 102, 2);
  EXPECT_NEAR(v2, 204, 3);
  EXPECT_EQ(v3, 255);
  Px p = px(img, 200, 500);
  EXPECT_NEAR(p.r, 153, 2);
  p = px(img, 500, 500);
  EXPECT_NEAR(p.r, 230, 3);  // 0.6 x 1.5
  EXPECT_NEAR(p.g, 77, 3);   // 0.6 x 0.5
  p = px(img, 800, 500);
  EXPECT_NEAR(p.g, 230, 3);
}

TEST(Drawing, CameraCentresAndZoomsTheView) {
  SceneTree tree;
  auto* d = tree.get_root()->add_new<Disc>(20.0, Color(1, 0, 0));
  d->position = {100, 100};
  auto* cam = tree.get_root()->add_new<Camera2D>();
  cam->position = {100, 100};
  cam->zoom = {2, 2};
  cam->make_current();
  // Zoom 2 halves what is seen: 1920 / 2 by 1080 / 2 world units.
  EXPECT_EQ(cam->get_visible_rect().size, Vec2(960, 540));

  Image img = shot(tree);
  EXPECT_EQ(px(img, 960, 540).r, 255);
  // Without the zoom the disc would end 20 px from the centre and this sample would miss it.
  EXPECT_EQ(px(img, 960 + 34, 540).r, 255);  // 20 px world = 40 px on screen
  EXPECT_EQ(px(img, 960 + 46, 540).r, 12);
  // Another target size keeps the camera at its centre.
  Image small = shot(tree, 1536, 1024);
  EXPECT_EQ(small.width, 1536);
  EXPECT_EQ(px(small, 768, 512).r, 255);
  // The zoomed radius must still be 40 px here, so the larger height of this target must not
  // enlarge the disc.
  EXPECT_EQ(px(small, 768 + 46, 512).r, 12);
}

TEST(Drawing, CanvasLayerDrawsInScreenSpaceAboveTheWorld) {
  SceneTree tree;
  Node* root = tree.get_root();
  auto* floor = root->add_new<Box>(Vec2{10000, 10000}, Color(1, 0, 0));
  floor->position = {-5000, -5000};
  // A very high z on the floor shows that a layer is placed above the world whatever the z inside
  // it. The floor reaches from -5000 to 5000 and the camera sees x 2040 to 3960, so red fills the
  // whole view.
  floor->z_index = 4000;
  auto* cam = root->add_new<Camera2D>();
  cam->position = {3000, 3000};
  cam->make_current();
  auto* ui = root->add_new<CanvasLayer>("UI");
  auto* panel = ui->add_new<Box>(Vec2{50, 50}, Color(0, 0, 1));
  // These are screen pixels. Were the panel placed in the world, it would lie far outside the
  // camera's view and the sample at 20, 20 would be red.
  panel->position = {10, 10};
  Image img = shot(tree);
  Px p = px(img, 20, 20);
  EXPECT_EQ(std::make_tuple(p.r, p.g, p.b), std::make_tuple(0, 0, 255));
  EXPECT_EQ(px(img, 200, 200).r, 255);
  ui->visible = false;
  Image hidden = shot(tree);
  EXPECT_EQ(px(hidden, 20, 20).r, 255);
}

namespace {
// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Mixes a tinted disc, a turned sprite, outlined text with a non-ASCII character and particles.
// The disc must stay the first child, because the screenshot test removes child 0.
void build_busy_scene(SceneTree& tree) {
  Node* root = tree.get_root();
  auto* d = root->add_new<Disc>(60.0, Color(0.2f, 0.7f, 0.3f));
  d->position = {400, 300};
  d->modulate = Color(1.6f, 1.0f, 1.0f, 0.8f);
  auto* s = root->add_new<Sprite2D>();
  s->texture = create_solid_texture(64, 32, Color(0.9f, 0.4f, 0.1f));
  s->position = {900, 600};
  s->rotation = 0.3;
  auto* l = root->add_new<Label2D>();
  l->text = "Wave 12 ★ cleared";
  l->font_size = 28;
  l->outline_size = 4;
  l->position = {100, 800};
  auto* p = root->add_new<Particles2D>();
  p->position = {1400, 500};
  p->amount = 30;
  p->explosiveness = 1.0;
  p->spread = 180;
  p->initial_velocity_min = 50;
  p->initial_velocity_max = 300;
  p->scale_amount_min = 3;
  p->scale_amount_max = 9;
  // Fixed steps instead of the clock: both trees advance by the same ten sixtieths of a second,
  // without which the particles could not match.
  for (int i = 0; i < 10; ++i) tree.process_frame(1.0 / 60);
}
}  // namespace

// File a comes from the one-call helper, b from a renderer on its second frame, and c from that
// same renderer after a node is gone. Equal a and b show that neither the path taken nor an
// earlier frame leaves a trace.
TEST(Screenshot, TheSameSceneGivesTheSamePngBytes) {
  TempDir tmp;
  std::string a = tmp.path() + "/a.png", b = tmp.path() + "/b.png", c = tmp.path() + "/c.png";
  {
    SceneTree tree;
    build_busy_scene(tree);
    ASSERT_TRUE(render_tree_to_png(tree, a));
  }
  {
    SceneTree tree;
    build_busy_scene(tree);
    OffscreenRenderer r;
    ASSERT_TRUE(r.render(tree));
    ASSERT_TRUE(r.render(tree));  // a second frame on the same target is the same picture
    ASSERT_TRUE(r.save_png(b));
    tree.get_root()->get_child(0)->queue_free();
    // The removal is only queued above, so a frame is processed before the next render.
    tree.process_frame(1.0 / 60);
    ASSERT_TRUE(r.render(tree));
    ASSERT_TRUE(r.save_png(c));
  }
  {
    SceneTree tree;
    render_test::WarningLog quiet;
    // A folder that does not exist must give false, not a crash or a claimed success.
    EXPECT_FALSE(render_tree_to_png(tree, tmp.path() + "/no/such/folder/x.png"));
  }
  // Two unreadable files would compare as equal empty strings, so this has to hold before the next
  // check means anything.
  EXPECT_FALSE(file_bytes(a).empty());
  EXPECT_EQ(file_bytes(a), file_bytes(b));
  EXPECT_EQ(compare_png(a, b), 0.0);
  EXPECT_GT(compare_png(a, c), 0.0);
  // A tolerance above every difference reads as equal.
  EXPECT_EQ(compare_png(a, c, 255), 0.0);
}

TEST(Screenshot, ComparingImagesThatCannotMatchNeverReadsAsAlike) {
  WarningLog log;
  TempDir tmp;
  Image small(4, 4), big(8, 8);
  ASSERT_TRUE(save_png(small, tmp.path() + "/s.png"));
  ASSERT_TRUE(save_png(big, tmp.path() + "/b.png"));
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity exceeds any finite limit, so a caller that tests the result against a threshold
  // cannot take different sizes or a missing file for a match.
  EXPECT_EQ(compare_png(tmp.path() + "/s.png", tmp.path() + "/b.png"), inf);
  EXPECT_EQ(compare_png(tmp.path() + "/s.png", tmp.path() + "/missing.png"), inf);
  EXPECT_TRUE(log.contains("missing.png"));
  // Two pixels, one alpha channel of eight apart by 255: a mean of 31.875.
  Image a(2, 1), b(2, 1);
  a.set_pixel(0, 0, Color(1, 1, 1, 1));
  b.set_pixel(0, 0, Color(1, 1, 1, 1));
  b.set_pixel(1, 0, Color(0, 0, 0, 1));
  EXPECT_DOUBLE_EQ(compare_images(a, b), 255.0 / 8);
  // The tolerance decides whether a channel counts, and is not subtracted from it: at 254 the
  // difference of 255 still counts in full, not as 1. At 255 it drops out.
  EXPECT_DOUBLE_EQ(compare_images(a, b, 254), 255.0 / 8);
  EXPECT_DOUBLE_EQ(compare_images(a, b, 255), 0.0);
}
