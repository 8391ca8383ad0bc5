// Unit looks: the sheet loader (facings, row orders, sheet preference, cache) and the unit's
// sprite, one-shots and drawing. Sheets are tiny PNGs written into a temporary asset root:
// 15 x 8 cells of 4 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "combat/unit.h"
#include "combat/unit_visual_registry.h"
#include "data/unit_animation_loader.h"
#include "data/unit_catalog.h"
#include "engine/render/canvas.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/scene_tree.h"
#include "engine/render/sprite.h"
#include "support/temp_dir.h"
#include "devsupport/unit_test_access.h"

namespace {

using L = UnitAnimationLoader;
// A sheet is then 15 * 4 = 60 pixels wide and 8 * 4 = 32 high, small enough to write many of them.
constexpr int SIDE = 4;

class LooksTest : public ::testing::Test {
 protected:
  // The asset root and the current tree are shared by the whole process, so the old root is kept
  // for `TearDown`. The tree is made current before the arena is added to it.
  void SetUp() override {
    old_root_ = eng::fs::asset_root();
    eng::fs::set_asset_root(tmp_.path());
    eng::SceneTree::set_current(&tree_);
    arena_ = tree_.get_root()->add_new<Arena>();
  }
  void TearDown() override {
    // The current tree is cleared here because `tree_` is destroyed with the fixture, and a
    // pointer to it must not outlive it.
    eng::SceneTree::set_current(nullptr);
    eng::fs::set_asset_root(old_root_);
  }

  // A folder (asset path ending in '/') holding the named sheets. The loader's cache lives for
  // the process, so every test uses folder names of its own.
  std::string folder(const std::string& name, const std::vector<std::string>& sheets) {
    // The path is relative to the asset root, as a unit's `animation_dir` expects; only the
    // writing below adds the temporary folder in front.
    const std::string rel = "assets/looks/" + name + "/";
    eng::fs::make_dirs(tmp_.path() + "/" + rel);
    for (const std::string& s : sheets) add_sheet(rel, s);
    return rel;
  }
  void add_sheet(const std::string& rel, const std::string& file) {
    // Each cell is filled to its edges, so the figure's top is the cell's top, 2 pixels above the
    // centre. The sheets all look alike; tests tell them apart by file name and region, not by
    // colour.
    eng::Image img(L::COLS * SIDE, L::ROWS * SIDE);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) img.set_pixel(x, y, eng::Color{0.8f, 0.6f, 0.4f, 1.0f});
    // A failed assertion leaves this helper but not the test that called it, which then fails on
    // loading the sheet.
    ASSERT_TRUE(eng::save_png(img, tmp_.path() + "/" + rel + file));
  }

  Unit* unit(Unit::Team team, eng::Vec2 pos, const std::string& dir, bool ticking = false) {
    auto u = std::make_unique<Unit>();
    u->position = pos;
    u->animation_dir = dir;
    // `setup` chooses the look, so the folder has to be set before it. Without `ticking` the
    // unit's physics is off: it stays where it is and its animation moves when the test calls for
    // it. The arena takes ownership and the returned pointer is borrowed.
    u->setup(arena_, team, {});
    if (!ticking) u->set_physics_process(false);
    return arena_->register_unit(std::move(u));
  }
  // An empty name stands for a unit without a sprite, so a comparison fails plainly instead of
  // reading a null pointer.
  static std::string playing(Unit* u) { return UnitTestAccess::sprite(*u) ? UnitTestAccess::sprite(*u)->get_animation() : ""; }

  TempDir tmp_;
  std::string old_root_;
  eng::SceneTree tree_;
  Arena* arena_ = nullptr;
};

// One sheet for each of the five states; with 8 facings each that makes 40 animations.
const std::vector<std::string> ALL_SHEETS = {"Idle.png", "Walk.png", "Attack1.png", "TakeDamage.png", "Die.png"};

}  // namespace

TEST(UnitAnimationLoaderNames, DirectionTableAndNames) {
  struct Case {
    eng::Vec2 v;
    int dir;
  };
  auto deg = [](double d) { return eng::Vec2{std::cos(d * eng::PI / 180.0), std::sin(d * eng::PI / 180.0)}; };
  // Facing 0 points along positive x and the number grows by one for each 45 degrees toward
  // positive y. The edge between 0 and 1 lies at 22.5 degrees, hence 22 and 23. A vector of length
  // zero or nearly so has no angle worth using and gives 2.
  const Case cases[] = {
      {{1, 0}, 0},   {{1, 1}, 1},   {{0, 1}, 2},  {{-1, 1}, 3},  {{-1, 0}, 4}, {{-1, -1}, 5},
      {{0, -1}, 6},  {{1, -1}, 7},  {{0, 0}, 2},  {{0.001, 0}, 2}, {deg(22), 0}, {deg(23), 1},
      {deg(-22), 0}, {deg(-23), 7}, {deg(180), 4},
  };
  for (const Case& c : cases) EXPECT_EQ(L::dir_index(c.v), c.dir) << c.v.x << "," << c.v.y;
  EXPECT_EQ(L::anim_name("idle", 0), "idle_0");
  EXPECT_EQ(L::anim_name("die", 7), "die_7");
  // 1920 / 15 columns and 1024 / 8 rows both give 128.
  EXPECT_EQ(L::cell_side(1920, 1024), 128);
  EXPECT_EQ(L::cell_side(14, 64), 8);  // narrower than 15 columns: the height decides
}

TEST(UnitAnimationLoaderNames, FigureTopIsTheHighestOpaquePixel) {
  eng::Image sheet(L::COLS * 8, L::ROWS * 8);
  EXPECT_EQ(L::measure_figure_top(sheet), 0.0);  // nothing drawn: unknown
  // Cells are 8 pixels here. This pixel lies in row 2 at height 6 of its cell, the next one in row
  // 4 at height 1. Heights count from the top of the own cell, so the second is the higher one
  // although it sits lower on the sheet.
  sheet.set_pixel(5 * 8 + 3, 2 * 8 + 6, eng::Color{1, 1, 1, 1});
  sheet.set_pixel(9 * 8 + 3, 4 * 8 + 1, eng::Color{1, 1, 1, 1});
  sheet.set_pixel(1 * 8 + 3, 0 * 8 + 0, eng::Color{0, 0, 0, 0.1f});  // a faint shadow is not the figure
  // Height 1 less half a cell, 4, gives -3, measured from the cell's centre. Had the faint pixel
  // at height 0 counted, the result would be -4.
  EXPECT_DOUBLE_EQ(L::measure_figure_top(sheet), 1.0 - 4.0);
}

TEST_F(LooksTest, StatesPresentAndMountedSheetsWin) {
  auto only_move = L::load_for(folder("move_only", {"Idle.png", "Walk.png"}));
  ASSERT_TRUE(only_move);
  // Two sheets with 8 facings each; states without a sheet get no animations at all.
  EXPECT_EQ(only_move->get_animation_count(), 16);
  EXPECT_EQ(only_move->get_frame_count("walk_3"), 15);
  EXPECT_DOUBLE_EQ(only_move->get_animation_speed("walk_3"), 14.0);
  EXPECT_FALSE(only_move->has_animation("attack_0"));

  auto full = L::load_for(folder("full_set", ALL_SHEETS));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->get_animation_count(), 40);
  // An attack plays once and then gives way, while idling repeats for as long as the unit stands.
  EXPECT_FALSE(full->get_animation_loop("attack_2"));
  EXPECT_TRUE(full->get_animation_loop("idle_2"));
  // 15 frames at 12 a second last 1.25 s.
  EXPECT_NEAR(full->get_animation_length("die_5"), 15.0 / 12.0, 1e-9);

  // Plain and mounted sheets lie side by side, and the mounted ones must win. For the attack there
  // are two mounted sheets, and the one made for riding at a run comes first.
  auto mounted = L::load_for(folder("mounted", {"Idle.png", "RideIdle.png", "Walk.png", "RideRun.png",
                                                "Attack1.png", "RideIdleAttack1.png", "RideRunAttack1.png"}));
  ASSERT_TRUE(mounted);
  // A frame is a region of its sheet, so the base texture's path tells which file the animation
  // was cut from.
  auto sheet_of = [&](const std::string& anim) {
    const eng::Texture* base = mounted->get_frame_texture(anim, 0)->get_base();
    const std::string& p = base->path;
    return p.substr(p.find_last_of('/') + 1);
  };
  EXPECT_EQ(sheet_of("idle_0"), "RideIdle.png");
  EXPECT_EQ(sheet_of("walk_0"), "RideRun.png");
  EXPECT_EQ(sheet_of("attack_0"), "RideRunAttack1.png");
}

TEST_F(LooksTest, RowOrderAndCacheSharing) {
  const std::string dir = folder("rows", {"Idle.png"});
  auto plain = L::load_for(dir);
  ASSERT_TRUE(plain);
  // Comparing pointers shows that the set is shared, not merely equal. An order that cannot be
  // used, being too short or naming a row past 7, also ends at this same default set.
  EXPECT_EQ(L::load_for(dir), plain);                                  // same set for every unit
  EXPECT_EQ(L::load_for(dir, std::vector<int>{4, 5, 6, 7, 0, 1, 2}), plain);  // seven rows: default
  EXPECT_EQ(L::load_for(dir, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9}), plain);  // off the sheet: default
  auto flipped = L::load_for(dir, std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3});
  ASSERT_TRUE(flipped);
  EXPECT_NE(flipped, plain);
  // The same order in another integer type must find the same cached set, or equal looks would be
  // loaded twice.
  EXPECT_EQ(L::load_for(dir, std::vector<int64_t>{4, 5, 6, 7, 0, 1, 2, 3}), flipped);

  auto region = [](const eng::SpriteFramesRef& f, const std::string& anim, int frame) {
    return f->get_frame_texture(anim, frame)->get_base_region();
  };
  EXPECT_DOUBLE_EQ(region(plain, "idle_1", 0).position.y, 1 * SIDE);
  // Entry i of the order names the sheet row for facing i: facing 1 reads row 5, so y is 20, and
  // facing 6 reads row 2, so y is 8. Frame 14 starts at x = 56.
  EXPECT_DOUBLE_EQ(region(flipped, "idle_1", 0).position.y, 5 * SIDE);
  EXPECT_DOUBLE_EQ(region(flipped, "idle_6", 14).position.y, 2 * SIDE);
  EXPECT_DOUBLE_EQ(region(flipped, "idle_6", 14).position.x, 14 * SIDE);
  EXPECT_DOUBLE_EQ(region(flipped, "idle_6", 14).size.x, SIDE);
  // The row order is part of the key, since one folder gives different sets for different orders.
  EXPECT_EQ(L::cache_key("a/", {0, 1}), "a/|[0, 1]");
}

TEST_F(LooksTest, MissingFolderIsSearchedAgain) {
  EXPECT_FALSE(L::load_for(""));
  const std::string dir = "assets/looks/late/";
  // A miss must not be remembered: the sheet added next has to be found by the very same path.
  EXPECT_FALSE(L::load_for(dir));
  folder("late", {"Walk.png"});
  auto later = L::load_for(dir);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->get_animation_count(), 8);
}

TEST_F(LooksTest, VisualChoiceFallsBackToCircle) {
  // Neither an empty path nor a folder that does not exist is an error; the unit is drawn as a
  // circle, and with no death animation to wait for its duration is 0.
  Unit* no_dir = unit(Unit::Team::PLAYER, {100, 100}, "");
  Unit* missing = unit(Unit::Team::PLAYER, {200, 100}, "assets/looks/nowhere/");
  EXPECT_FALSE(no_dir->has_sprite());
  EXPECT_FALSE(missing->has_sprite());
  EXPECT_EQ(UnitTestAccess::die_anim_duration(*missing), 0.0);

  auto bad = std::make_unique<Unit>();
  bad->custom_visual_script = "scripts/combat/NoSuchVisual";
  // The folder holds a good sheet on purpose: once a custom visual is named, a failure to find it
  // does not lead back to the sheets.
  bad->animation_dir = folder("ignored_for_custom", {"Idle.png"});
  bad->setup(arena_, Unit::Team::ENEMY, {});
  EXPECT_FALSE(bad->has_sprite());
  EXPECT_FALSE(UnitTestAccess::has_custom_visual(*bad));

  auto anchor = std::make_unique<Unit>();
  anchor->custom_visual_script = UnitCatalog::RIFT_ANCHOR_VISUAL;
  anchor->setup(arena_, Unit::Team::ENEMY, {});
  EXPECT_TRUE(UnitTestAccess::has_custom_visual(*anchor));
  EXPECT_FALSE(anchor->has_sprite());
  // The custom visual is the unit's one child, so no sprite was made beside it.
  EXPECT_EQ(anchor->get_child_count(), 1);

  Unit* sprited = unit(Unit::Team::PLAYER, {300, 100}, folder("sprited", ALL_SHEETS));
  ASSERT_TRUE(sprited->has_sprite());
  // A unit that has not moved yet starts with facing 2, the one given for a zero vector.
  EXPECT_EQ(playing(sprited), "idle_2");
  EXPECT_DOUBLE_EQ(UnitTestAccess::sprite(*sprited)->scale.x, 0.5);
  EXPECT_NEAR(UnitTestAccess::die_anim_duration(*sprited), 1.25, 1e-9);
}

// What a unit draws itself, recorded.
class RecordingCanvas : public eng::Canvas {
 public:
  // `kind` is 'r' for a rectangle, 'c' for a filled circle, 'o' for an outlined one and 'l' for a
  // line. The rectangle and the radius are filled in just for the shapes that have them.
  struct Shape {
    char kind;
    eng::Rect2 rect;
    double radius;
    eng::Color color;
  };
  // Shapes stay in drawing order, which the tests index by. The list keeps growing, so it is
  // cleared between two draws.
  std::vector<Shape> shapes;
  void draw_rect(const eng::Rect2& r, eng::Color c, bool, double) override { shapes.push_back({'r', r, 0, c}); }
  void draw_circle(eng::Vec2, double radius, eng::Color c, bool filled, double, int) override {
    shapes.push_back({filled ? 'c' : 'o', {}, radius, c});
  }
  // Arcs, polygons, textures and text are dropped, so they do not shift the indices or the counts.
  void draw_arc(eng::Vec2, double, double, double, int, eng::Color, double) override {}
  void draw_line(eng::Vec2, eng::Vec2, eng::Color c, double) override { shapes.push_back({'l', {}, 0, c}); }
  void draw_polyline(const std::vector<eng::Vec2>&, eng::Color, double) override {}
  void draw_polygon(const std::vector<eng::Vec2>&, eng::Color) override {}
  void draw_polygon_colors(const std::vector<eng::Vec2>&, const std::vector<eng::Color>&) override {}
  void draw_texture_rect(const eng::Texture*, const eng::Rect2&, const eng::Rect2&, eng::Color, bool) override {}
  void draw_string(const std::string&, eng::Vec2, int, eng::Color, int, eng::Color) override {}
};

TEST_F(LooksTest, CircleHealthBarAndTints) {
  Unit* enemy = unit(Unit::Team::ENEMY, {100, 100}, "");
  enemy->hp = 25.0;
  RecordingCanvas c;
  UnitTestAccess::draw(*enemy, c);
  // Circle, frame, backing, fill.
  ASSERT_EQ(c.shapes.size(), 4u);
  EXPECT_EQ(c.shapes[0].kind, 'c');
  EXPECT_FLOAT_EQ(c.shapes[0].color.r, 0.85f);  // enemies in red, whatever their body colour
  EXPECT_DOUBLE_EQ(c.shapes[2].rect.size.x, 32.0);
  EXPECT_DOUBLE_EQ(c.shapes[2].rect.position.y, -30.0);
  // 25 of 100 health fills a quarter of the 32 pixels, which is 8.
  EXPECT_DOUBLE_EQ(c.shapes[3].rect.size.x, 8.0);

  enemy->hp = 0.0;  // empty bar: only the backing
  UnitTestAccess::set_flash(*enemy, 0.1);
  c.shapes.clear();
  UnitTestAccess::draw(*enemy, c);
  ASSERT_EQ(c.shapes.size(), 3u);
  // Green starts at 0.25 and goes 70 percent of the remaining 0.75 toward 1, giving 0.775.
  EXPECT_NEAR(c.shapes[0].color.g, 0.25f + 0.7f * 0.75f, 1e-5);  // lightened toward white
  enemy->hp = 500.0;  // above max: full
  c.shapes.clear();
  UnitTestAccess::draw(*enemy, c);
  // The fill is drawn last, and its share is capped at 1, so 500 health does not make it longer
  // than its backing.
  EXPECT_DOUBLE_EQ(c.shapes.back().rect.size.x, 32.0);

  UnitTestAccess::set_dying(*enemy, true);
  c.shapes.clear();
  UnitTestAccess::draw(*enemy, c);
  // A dying unit draws neither its circle nor its bar.
  EXPECT_TRUE(c.shapes.empty());

  Unit* u = unit(Unit::Team::PLAYER, {200, 100}, folder("tints", {"Idle.png"}));
  EXPECT_DOUBLE_EQ(UnitTestAccess::health_bar_top(*u), -30.0);  // a small figure keeps the usual place
  // The figure's top is 2 pixels above the centre of its 4-pixel cell, and 2 * 20 = 40. At the
  // usual scale of 0.5 it is 1 pixel, far below the bar's normal place at -30.
  UnitTestAccess::sprite(*u)->scale = {20.0, 20.0};             // head 40 px up: the bar clears it
  EXPECT_DOUBLE_EQ(UnitTestAccess::health_bar_top(*u), -40.0 - Unit::HEALTH_BAR_HEAD_GAP - Unit::HEALTH_BAR_HEIGHT);
  EXPECT_LT(UnitTestAccess::sprite(*u)->z_index, 0);  // figures stay beneath every unit's bar
  UnitTestAccess::set_flash(*u, Unit::FLASH_HIT);
  EXPECT_FLOAT_EQ(UnitTestAccess::sprite_tint(*u).r, 1.5f);
  UnitTestAccess::set_flash(*u, Unit::FLASH_PARRY);  // longer flashes start beyond the red
  EXPECT_GT(UnitTestAccess::sprite_tint(*u).r, 1.5f);
  // The flash is still set from above, yet the tint now expected is that of the reanimation phase.
  UnitTestAccess::set_reanimate_phase(*u, 2);
  UnitTestAccess::set_reanimate_timer(*u, 1.0);
  EXPECT_FLOAT_EQ(UnitTestAccess::sprite_tint(*u).g, 1.6f);
  UnitTestAccess::set_reanimate_phase(*u, 1);
  EXPECT_FLOAT_EQ(UnitTestAccess::sprite_tint(*u).b, 0.45f);
  // A step of zero time carries the tint over to the sprite without running down any timer.
  UnitTestAccess::process(*u, 0.0);
  EXPECT_FLOAT_EQ(UnitTestAccess::sprite(*u)->modulate.b, 0.45f);
}

TEST_F(LooksTest, OneShotsTakePriorityThenLoopsResume) {
  Unit* u = unit(Unit::Team::PLAYER, {500, 500}, folder("oneshot", ALL_SHEETS));
  // The walk begins somewhere between speed 4 and 6: at 6 the unit walks, at 4 it turns to its new
  // heading but idles.
  u->velocity = {6.0, 0.0};
  UnitTestAccess::update_animation(*u, 1.0 / 60.0);
  EXPECT_EQ(playing(u), "walk_0");
  u->velocity = {0.0, -4.0};  // turns up, too slow to walk
  UnitTestAccess::update_animation(*u, 1.0 / 60.0);
  EXPECT_EQ(playing(u), "idle_6");

  UnitTestAccess::play_one_shot(*u, "attack");
  EXPECT_EQ(playing(u), "attack_6");
  // 15 frames at 18 a second, about 0.83 s, during which the loops may not take over.
  EXPECT_NEAR(UnitTestAccess::anim_override_timer(*u), 15.0 / 18.0, 1e-9);
  u->velocity = {-50.0, 0.0};  // a new facing restarts the one-shot that way
  UnitTestAccess::update_animation(*u, 0.1);
  EXPECT_EQ(playing(u), "attack_4");
  EXPECT_EQ(UnitTestAccess::sprite(*u)->get_frame(), 0);
  // 0.1 + 0.8 = 0.9 s is past the 0.83 s. The turn restarted the frames but not the timer; a
  // refilled timer would keep the attack going here.
  UnitTestAccess::update_animation(*u, 0.8);
  EXPECT_EQ(playing(u), "walk_4");

  u->velocity = {};
  UnitTestAccess::play_one_shot(*u, "hurt");
  EXPECT_NEAR(UnitTestAccess::anim_override_timer(*u), 15.0 / 16.0, 1e-9);
  UnitTestAccess::update_animation(*u, 1.0);
  EXPECT_EQ(playing(u), "idle_4");  // a still unit keeps its last facing

  // A faster sprite finishes early and holds the last frame until the override ends.
  UnitTestAccess::sprite(*u)->speed_scale = 3.0;
  UnitTestAccess::play_one_shot(*u, "attack");
  UnitTestAccess::sprite(*u)->advance(0.5);
  UnitTestAccess::update_animation(*u, 0.01);
  EXPECT_EQ(playing(u), "attack_4");
  EXPECT_EQ(UnitTestAccess::sprite(*u)->get_frame(), 14);
  UnitTestAccess::update_animation(*u, 1.0);
  EXPECT_EQ(playing(u), "idle_4");

  // Without an attack sheet the unit keeps walking and gets no override.
  Unit* plain = unit(Unit::Team::PLAYER, {500, 600}, folder("no_attack", {"Idle.png", "Walk.png"}));
  plain->velocity = {0.0, 30.0};
  UnitTestAccess::update_animation(*plain, 0.01);
  // A one-shot without its sheet must not set the timer, or the walk would stand frozen for an
  // attack that cannot be seen.
  UnitTestAccess::play_one_shot(*plain, "attack");
  EXPECT_EQ(UnitTestAccess::anim_override_timer(*plain), 0.0);
  EXPECT_EQ(playing(plain), "walk_2");
  EXPECT_EQ(UnitTestAccess::die_anim_duration(*plain), 0.0);
}

TEST_F(LooksTest, FacingFollowsTargetAndMovementInBattle) {
  const std::string dir = folder("battle", ALL_SHEETS);
  // Both units tick and stand at the same height, the hero on the left, so walking toward each
  // other means facing 0 for the hero and 4 for the foe.
  Unit* hero = unit(Unit::Team::PLAYER, {400, 500}, dir, true);
  Unit* foe = unit(Unit::Team::ENEMY, {1200, 500}, dir, true);
  // The whole tree is stepped here, so velocity, facing and frame come from the units' own ticks
  // and not from calls by the test.
  for (int i = 0; i < 30; ++i) tree_.process_frame(eng::PHYSICS_TICK);
  EXPECT_EQ(playing(hero), "walk_0");
  EXPECT_EQ(playing(foe), "walk_4");
  EXPECT_TRUE(UnitTestAccess::sprite(*hero)->is_playing());
  EXPECT_GT(UnitTestAccess::sprite(*hero)->get_frame(), 0);  // the walk advances with game time
}
