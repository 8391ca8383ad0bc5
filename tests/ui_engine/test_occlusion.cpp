// What an opaque control hides is not drawn, and leaving it out never changes a pixel: only
// an item wholly under an opaque rectangle drawn later goes, and the next frame after the
// cover moves or the item under it changes looks as a fresh render does.
#include <functional>

#include "engine/core/node2d.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/container.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

struct Occlusion : ui_test::UiFixture {
  Occlusion() { tree.get_viewport().set_size({200, 200}); }
  ColorRect* rect(Color c, Rect2 r) {
    auto* x = add<ColorRect>("", c);
    x->set_position(r.position);
    x->set_size(r.size);
    return x;
  }
  Panel* panel(StyleBoxRef sb, Rect2 r) {
    auto* p = add<Panel>();
    p->add_theme_stylebox_override("panel", std::move(sb));
    p->set_position(r.position);
    p->set_size(r.size);
    return p;
  }
  // A fresh renderer's picture of the tree as it is now.
  Image fresh() {
    OffscreenRenderer r(200, 200);
    r.render(tree);
    return r.read();
  }
};

std::shared_ptr<StyleBoxFlat> flat(Color bg, double radius = 0) {
  auto sb = std::make_shared<StyleBoxFlat>();
  sb->bg_color = bg;
  sb->set_corner_radius_all(radius);
  return sb;
}

std::shared_ptr<StyleBoxTexture> nine_slice(TextureRef t) {
  auto sb = std::make_shared<StyleBoxTexture>();
  sb->texture = std::move(t);
  sb->set_texture_margin_all(8);
  return sb;
}

TextureRef with_clear_texel(Color c) {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) img.set_pixel(x, y, c);
  img.set_pixel(31, 31, Color(c.r, c.g, c.b, 0.0f));
  return create_texture(img);
}

TEST_F(Occlusion, OnlyWhatAnOpaqueCoverHidesWholeIsLeftOut) {
  const Color teal(0.1f, 0.6f, 0.6f, 1.0f);
  const TextureRef solid = create_solid_texture(32, 32, teal);
  struct Case {
    const char* what;
    Rect2 under;
    std::function<void(Occlusion&)> cover;  // drawn after the item under test
    bool hidden;
  };
  const Rect2 inside{60, 60, 40, 40}, full{40, 40, 120, 120};
  const Case cases[] = {
      {"an opaque fill", inside, [&](Occlusion& f) { f.rect(teal, full); }, true},
      {"a translucent fill", inside, [&](Occlusion& f) { f.rect(Color(0.1f, 0.6f, 0.6f, 0.9f), full); }, false},
      {"an opaque fill made translucent by its tint",
       inside, [&](Occlusion& f) { f.rect(teal, full)->modulate = Color(1, 1, 1, 0.95f); }, false},
      {"an opaque fill that leaves an edge out", {30, 60, 40, 40}, [&](Occlusion& f) { f.rect(teal, full); }, false},
      {"a rounded box, under its middle", {70, 70, 40, 40}, [&](Occlusion& f) { f.panel(flat(teal, 24), full); }, true},
      {"a rounded box, under a corner", {40, 40, 16, 16}, [&](Occlusion& f) { f.panel(flat(teal, 24), full); }, false},
      {"a picture without see-through texels", inside,
       [&](Occlusion& f) {
         auto* t = f.add<TextureRect>();
         t->set_texture(solid);
         t->set_position(full.position);
         t->set_size(full.size);
       },
       true},
      {"a picture with one see-through texel", inside,
       [&](Occlusion& f) {
         auto* t = f.add<TextureRect>();
         t->set_texture(with_clear_texel(teal));
         t->set_position(full.position);
         t->set_size(full.size);
       },
       false},
      {"an opaque nine-slice box", inside, [&](Occlusion& f) { f.panel(nine_slice(solid), full); }, true},
      {"a fill drawn before it", inside, [&](Occlusion& f) { f.layer->move_child(f.rect(teal, full), 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Node* n : layer->get_children()) n->queue_free();
    tree.process_frame(0.0);
    ColorRect* under = rect(Color(0.9f, 0.2f, 0.1f, 1.0f), c.under);
    c.cover(*this);
    layout();
    OffscreenRenderer r(200, 200);
    r.set_draw_stats(true);
    ASSERT_TRUE(r.render(tree));
    EXPECT_EQ(r.items_hidden() > 0, c.hidden);
    const Image with = r.read();
    const double fill = r.draw_stats().covered_pixels;
    // Whatever was left out, the picture is the one drawn without leaving anything out.
    under->hide();
    OffscreenRenderer without(200, 200);
    without.set_draw_stats(true);
    without.render(tree);
    if (c.hidden) {
      EXPECT_EQ(compare_images(with, without.read()), 0.0);
      EXPECT_DOUBLE_EQ(fill, without.draw_stats().covered_pixels);
    } else {
      EXPECT_GT(fill, without.draw_stats().covered_pixels);
    }
  }
}

TEST_F(Occlusion, ACoverOverTheWholeViewSkipsTheSceneryAndKeepsItsPicture) {
  // Static scenery under the interface, kept as a picture from frame to frame.
  struct Ground : Node2D {
    Color color{0.3f, 0.5f, 0.2f, 1.0f};
    void _draw(Canvas& c) override {
      c.draw_rect({0, 0, 200, 200}, color);
      c.draw_circle({100, 100}, 40, Color(0.8f, 0.8f, 0.1f, 0.7f));
    }
  };
  auto* ground = tree.get_root()->add_new<Ground>();
  ground->static_draw = true;
  tree.get_root()->move_child(ground, 0);
  ColorRect* cover = rect(Color(0.05f, 0.05f, 0.1f, 1.0f), {0, 0, 200, 200});
  ColorRect* badge = rect(Color(0.9f, 0.9f, 0.9f, 0.5f), {20, 20, 30, 30});
  layout();
  OffscreenRenderer kept(200, 200);
  kept.set_draw_stats(true);
  kept.render(tree);
  const double covered_full = kept.draw_stats().covered_pixels;
  EXPECT_GE(kept.items_hidden(), 1);  // the scenery
  // The clear goes too: one opaque screen and the badge.
  EXPECT_DOUBLE_EQ(covered_full, 200.0 * 200.0 + 30.0 * 30.0);
  EXPECT_EQ(compare_images(kept.read(), fresh()), 0.0);

  // The cover moves away: the scenery shows, as a fresh render draws it.
  cover->set_position({150, 0});
  layout();
  kept.render(tree);
  EXPECT_EQ(kept.items_hidden(), 0);
  EXPECT_EQ(compare_images(kept.read(), fresh()), 0.0);
  kept.render(tree);  // now from the kept picture
  EXPECT_EQ(kept.static_items_reused(), 1);

  // Covered again, the scenery changes under the cover; uncovered, the change shows.
  cover->set_position({0, 0});
  layout();
  kept.render(tree);
  ground->color = Color(0.6f, 0.2f, 0.2f, 1.0f);
  ground->queue_redraw();
  kept.render(tree);
  cover->hide();
  badge->set_position({60, 60});
  layout();
  kept.render(tree);
  EXPECT_EQ(compare_images(kept.read(), fresh()), 0.0);
  EXPECT_EQ(kept.static_items_reused(), 0);
}

TEST_F(Occlusion, AControlThatMovesOrChangesRedrawsTheKeptPicture) {
  // A screen standing still is kept as one picture; each change shows as a fresh render draws it.
  rect(Color(0.1f, 0.1f, 0.2f, 1.0f), {0, 0, 200, 200});
  Panel* box = panel(flat(Color(0.7f, 0.3f, 0.2f, 0.8f), 6), {30, 30, 100, 80});
  ColorRect* chip = rect(Color(0.2f, 0.8f, 0.3f, 1.0f), {50, 50, 20, 20});
  ColorRect* top = rect(Color(0.9f, 0.9f, 0.1f, 0.6f), {120, 120, 40, 40});
  layout();
  OffscreenRenderer kept(200, 200);
  for (int i = 0; i < 3; ++i) kept.render(tree);
  EXPECT_EQ(kept.static_items_reused(), 4);
  EXPECT_EQ(compare_images(kept.read(), fresh()), 0.0);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a control moves", [&] { chip->set_position({60, 70}); }},
      {"a control changes colour", [&] { chip->color = Color(0.8f, 0.2f, 0.8f, 1.0f); }},
      {"a panel is tinted", [&] { box->modulate = Color(1, 1, 1, 0.5f); }},
      {"a control is hidden", [&] { chip->hide(); }},
      {"the control on top moves", [&] { top->set_position({10, 150}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Image before = kept.read();
    c.change();
    layout();
    kept.render(tree);
    EXPECT_NE(compare_images(kept.read(), before), 0.0) << "the change shows";
    EXPECT_EQ(compare_images(kept.read(), fresh()), 0.0);
    kept.render(tree);
    kept.render(tree);
    EXPECT_GT(kept.static_items_reused(), 0);
    EXPECT_EQ(compare_images(kept.read(), fresh()), 0.0);
  }
}

}  // namespace
