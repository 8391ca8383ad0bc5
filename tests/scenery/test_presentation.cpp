// The arena's presentation: backdrop and fallback floor, the arena fill, damage numbers, skill
// callouts, projectile flights and impacts, one-shot effects.
#include <gtest/gtest.h>
#include <optional>

#include <set>

#include "arena/arena_backdrops.h"
#include "arena/projectile.h"
#include "arena/skill_callout.h"
#include "data/chip.h"
#include "engine/render/image.h"
#include "engine/ui/label.h"
#include "engine/render/tile_layer.h"
#include "scenery_fixture.h"
#include "support/temp_dir.h"
#include "ui/style/ui_style.h"

using namespace scenery_test;

namespace {

// Fixture for what the arena spawns and shows. Spawned nodes are looked up by type among the
// arena's children, so a test sees what actually reached the tree. The optional scope belongs to
// the fixture object, so a scale put up inside a test stays up to the end of that test.
class Presentation : public ArenaScene {
 protected:
  std::optional<UIStyle::Scope> style;  // the interface scale a test puts up
  // Gives null for none and also for several, so a test that asserts on the result also proves
  // that a single spawn made a single number. Leftovers must therefore be freed before the next
  // spawn.
  DamageNumber* only_number() {
    auto v = children_of_type<DamageNumber>();
    return v.size() == 1 ? v[0] : nullptr;
  }
};

// Sets only the fields these tests depend on. With the scene left empty the theme names no
// backdrop, which leads the arena to its fallback floor or to the bare fill.
ArenaThemeRef bare_theme(const std::string& id, bool is_static, const std::string& scene = {}) {
  auto t = std::make_shared<ArenaTheme>();
  t->theme_id = id;
  t->camera_static = is_static;
  t->bg_modulate = {0.5f, 1.0f, 0.25f, 1.0f};
  t->arena_scene = scene;
  return t;
}

// The picture takes any width and height, and the strip below is four times as wide as it is high.
// The path needs a slash, because everything before the last one is created as the folder. A
// failed assertion here returns from this helper only; the calling code goes on.
void save_square(const std::string& full, int w, int h) {
  eng::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.set_pixel(x, y, eng::Color(0.2f, 0.6f, 0.3f));
  eng::fs::make_dirs(full.substr(0, full.rfind('/')));
  ASSERT_TRUE(eng::save_png(img, full));
}

}  // namespace

TEST_F(Presentation, DamageNumbersShowTheirAmountStyleAndSize) {
  struct Case {
    double amount;
    DamageNumber::Style style;
    const char* text;
    eng::Color color;
    int size;
  };
  // Amounts round to whole numbers and the sign flips for display: 0.5 damage reads -1, 17.5 reads
  // -18, and a negative amount is healing, so -12.6 reads +13. Healing wins over the style: the
  // OVERKILL row with -12.6 keeps the heal colour, the size of 22 and no exclamation mark.
  const Case cases[] = {
      {0.5, DamageNumber::Style::NORMAL, "-1", DamageNumber::NORMAL_COLOR, 22},
      {-12.6, DamageNumber::Style::NORMAL, "+13", DamageNumber::HEAL_COLOR, 22},
      {-12.6, DamageNumber::Style::OVERKILL, "+13", DamageNumber::HEAL_COLOR, 22},
      {240.0, DamageNumber::Style::OVERKILL, "-240!", DamageNumber::OVERKILL_COLOR, 35},
      {17.5, DamageNumber::Style::EXECUTE_KILL, "-18!", DamageNumber::EXECUTE_COLOR, 35},
  };
  for (const Case& c : cases) {
    arena->spawn_damage_number({500, 300}, c.amount, c.style);
    DamageNumber* n = only_number();
    ASSERT_TRUE(n) << c.text;
    ASSERT_TRUE(n->label());
    EXPECT_EQ(n->label()->text, c.text);
    EXPECT_EQ(n->label()->font_color, c.color) << c.text;
    EXPECT_EQ(n->label()->font_size, c.size) << c.text;
    // The number starts 26 above the point it was spawned at: 300 - 26 = 274.
    EXPECT_EQ(n->position, eng::Vec2(500, 274));
    EXPECT_EQ(n->z_index, 100);
    EXPECT_EQ(n->label()->outline_size, 4);
    EXPECT_FLOAT_EQ(n->label()->outline_color.a, 0.9f);
    // The free is deferred, so a frame has to pass before the next case; otherwise two numbers
    // would be found and only_number would give null.
    n->queue_free();
    frames(1);
  }
  // Both amounts round to zero, one as damage and one as healing, and neither may leave a node
  // behind.
  arena->spawn_damage_number({0, 0}, 0.4);
  arena->spawn_damage_number({0, 0}, -0.49);
  EXPECT_TRUE(children_of_type<DamageNumber>().empty());
}

TEST_F(Presentation, DamageNumbersFollowTheInterfaceScale) {
  // The scale has to be up before the spawn, as the label is measured right after it. The font
  // size drops its fraction: 22 x 1.4 = 30.8 gives 30. The label's offset keeps its fraction: -18
  // x 1.4 = -25.2 and -14 x 1.4 = -19.6.
  style.emplace(1.4);
  arena->spawn_damage_number({0, 0}, 10.0);
  DamageNumber* n = only_number();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->label()->font_size, 30);
  EXPECT_NEAR(n->label()->position.x, -25.2, 1e-9);
  EXPECT_NEAR(n->label()->position.y, -19.6, 1e-9);
}

// The waits add up on one number: 0.25, 0.75, 1.0 and 1.05 s. They fall on either side of the
// start of the fade at 0.2625 s and of the end at 1.0125 s, so a change to either time can break a
// step here.
TEST_F(Presentation, DamageNumbersRiseFadeAndFreeThemselves) {
  arena->spawn_damage_number({100, 200}, 30.0);
  DamageNumber* n = only_number();
  ASSERT_TRUE(n);
  // The raw pointer dangles once the number frees itself; the handle reads null instead, so the
  // end of its life can be checked through it.
  eng::Handle<DamageNumber> h(n);
  run_for(0.25);
  EXPECT_FLOAT_EQ(n->label()->modulate.a, 1.0f);  // the fade waits 0.2625 s
  run_for(0.5);  // 0.75 s: risen all the way
  // The rise is measured from the starting height, 200 - 26 = 174, and not from the spawn point.
  EXPECT_NEAR(n->position.y, 174.0 - DamageNumber::RISE, 1e-6);
  EXPECT_GT(n->label()->modulate.a, 0.0f);
  run_for(0.25);  // 1.0 s: still fading
  ASSERT_TRUE(h.get());
  run_for(0.05);  // past 1.0125 s
  EXPECT_FALSE(h.get());
}

TEST_F(Presentation, CalloutsNameTheChipAboveTheUnitAndExpire) {
  ChipRef chip = Chip::make("Splash", "", Category::TRIGGER, Behavior::SPLASH, eng::Color());
  arena->spawn_skill_callout({600, 400}, chip);
  // A callout without a chip has no name to show, so of these two calls only the first may add a
  // node.
  arena->spawn_skill_callout({600, 400}, nullptr);
  auto v = children_of_type<SkillCallout>();
  ASSERT_EQ(v.size(), 1u);
  SkillCallout* c = v[0];
  ASSERT_TRUE(c->label());
  EXPECT_EQ(c->label()->text, "Splash");
  // The callout sits 46 above the unit: 400 - 46 = 354.
  EXPECT_EQ(c->position, eng::Vec2(600, 354));
  EXPECT_EQ(c->label()->font_color, SkillCallout::TEXT_COLOR);
  EXPECT_EQ(c->label()->font_size, 18);
  EXPECT_EQ(c->label()->horizontal_alignment, eng::HorizontalAlignment::CENTER);
  // The text is centred over the unit: its box is centred on the node.
  EXPECT_NEAR(c->label()->position.x + c->label()->size.x / 2.0, 0.0, 1e-9);
  eng::Handle<SkillCallout> h(c);
  // The two waits bracket the lifetime: still there after 1.05 s, gone by 1.10 s.
  run_for(1.05);
  ASSERT_TRUE(h.get());
  run_for(0.05);
  EXPECT_FALSE(h.get());
}

// Runs flights on art written to a temporary folder, so frame counts and durations are known
// exactly. The asset root is process-wide state: it is switched after the arena is set up and put
// back before the arena is torn down.
class ProjectileFlight : public Presentation {
 protected:
  void SetUp() override {
    Presentation::SetUp();
    eng::fs::set_asset_root(tmp.path());
    // Two square pictures make a flight of two single frames. The impact is one picture four times
    // as wide as high, which is cut into four frames.
    save_square(tmp.path() + "/assets/fx/fly/01.png", 32, 32);
    save_square(tmp.path() + "/assets/fx/fly/02.png", 32, 32);
    save_square(tmp.path() + "/assets/fx/boom/strip.png", 4 * 32, 32);  // 4 frames, 0.2 s
  }
  void TearDown() override {
    eng::fs::set_asset_root(old_root);
    Presentation::TearDown();
  }
  Projectile* only_projectile() {
    auto v = children_of_type<Projectile>();
    return v.size() == 1 ? v[0] : nullptr;
  }
  // Read while the fixture is constructed, before SetUp switches the root, so it holds the value
  // that TearDown must restore.
  std::string old_root = eng::fs::asset_root();
  TempDir tmp;
};

TEST_F(ProjectileFlight, TravelTimeFollowsDistanceAndTheSpeedFloor) {
  struct Case {
    double speed;
    double seconds;
  };
  // The path is 300 across and 400 down, so 500 long. At 250 per second that takes 2 s. A speed of
  // 10 would need 50 s but takes 10 s, which is a floor of 50 per second. The huge speed shows
  // that a flight lasts at least 0.03 s.
  for (Case c : {Case{250.0, 2.0}, Case{10.0, 10.0}, Case{1e9, 0.03}}) {
    arena->spawn_projectile("assets/fx/fly/", {100, 100}, {400, 500}, c.speed, 1.0, false);
    Projectile* p = only_projectile();
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->travel_time(), c.seconds, 1e-9);
    EXPECT_EQ(p->position, eng::Vec2(100, 100));
    EXPECT_TRUE(p->is_in_group(Arena::RUN_TRANSIENT_GROUP));
    p->queue_free();
    frames(1);
  }
}

TEST_F(ProjectileFlight, LobbedFlightsArcAndStraightOnesDoNot) {
  arena->spawn_projectile("assets/fx/fly/", {100, 100}, {400, 500}, 250.0, 1.0, false, "", 1.0, 60.0);
  Projectile* p = only_projectile();
  ASSERT_TRUE(p);
  // The flight lasts 2 s, so 1 s is the halfway point: (250, 300) on the straight line, lifted by
  // the full arc height of 60.
  EXPECT_NEAR(p->position_at(1.0).x, 250.0, 1e-9);
  EXPECT_NEAR(p->position_at(1.0).y, 300.0 - 60.0, 1e-9);
  // A quarter of the way the straight line is at (175, 200). A lift growing evenly to 60 would be
  // exactly 30 here, so the strict bound asks for an arc that rises faster at first.
  run_for(0.5);
  const eng::Vec2 straight = eng::Vec2(100, 100).lerp({400, 500}, 0.25);
  EXPECT_NEAR(p->position.x, straight.x, 1e-6);
  EXPECT_LT(p->position.y, straight.y - 30.0);
}

TEST_F(ProjectileFlight, RotatingArtTurnsAlongTheFlight) {
  arena->spawn_projectile("assets/fx/fly/", {0, 0}, {0, 300}, 600.0, 0.5, true);
  Projectile* p = only_projectile();
  ASSERT_TRUE(p);
  // The flight goes straight down and y grows downwards, so the angle is a positive quarter turn.
  EXPECT_NEAR(p->rotation, eng::PI / 2, 1e-9);
  EXPECT_EQ(p->sprite()->offset, Projectile::ROTATED_SPRITE_OFFSET);
  EXPECT_EQ(p->sprite()->scale, eng::Vec2(0.5, 0.5));
  EXPECT_EQ(p->sprite()->get_animation(), "fly");
  EXPECT_TRUE(p->sprite()->is_playing());
}

TEST_F(ProjectileFlight, ArrivalPlaysTheImpactOrEndsTheFlight) {
  arena->spawn_projectile("assets/fx/fly/", {0, 0}, {300, 0}, 600.0, 1.0, true, "assets/fx/boom/", 2.0);
  arena->spawn_projectile("assets/fx/fly/", {0, 0}, {300, 0}, 600.0, 1.0, false);
  auto both = children_of_type<Projectile>();
  ASSERT_EQ(both.size(), 2u);
  eng::Handle<Projectile> with_impact(both[0]), bare(both[1]);
  // Both flights need 300 / 600 = 0.5 s, so at 0.55 s they have arrived but the 0.2 s impact is
  // still playing.
  run_for(0.55);
  EXPECT_FALSE(bare.get());  // no impact art: gone on arrival
  Projectile* p = with_impact.get();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->is_impacting());
  EXPECT_EQ(p->position, eng::Vec2(300, 0));
  // The impact drops the turn and the offset used in flight and takes its own scale, 2.0 instead
  // of 1.0.
  EXPECT_EQ(p->rotation, 0.0);
  EXPECT_EQ(p->sprite()->offset, eng::Vec2());
  EXPECT_EQ(p->sprite()->scale, eng::Vec2(2.0, 2.0));
  EXPECT_EQ(p->sprite()->get_animation(), "explode");
  run_for(0.3);  // four frames at 20 per second
  EXPECT_FALSE(with_impact.get());
}

TEST_F(ProjectileFlight, MissingArtLaunchesNothing) {
  arena->spawn_projectile("assets/fx/none/", {0, 0}, {300, 0}, 600.0, 1.0, false);
  arena->spawn_oneshot_vfx("assets/fx/none/", {0, 0});
  EXPECT_TRUE(children_of_type<Projectile>().empty());
  // No theme is applied in this test, so any child at all would come from one of the two spawns.
  EXPECT_EQ(arena->get_child_count(), 0);
  // Missing impact art: the flight still goes, and just ends.
  arena->spawn_projectile("assets/fx/fly/", {0, 0}, {300, 0}, 600.0, 1.0, false, "assets/fx/none/");
  ASSERT_EQ(children_of_type<Projectile>().size(), 1u);
}

TEST_F(ProjectileFlight, OneShotEffectsPlayOnceAndFree) {
  arena->spawn_oneshot_vfx("assets/fx/boom/", {50, 60}, 0.45);
  auto v = children_of_type<eng::AnimatedSprite2D>();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0]->position, eng::Vec2(50, 60));
  EXPECT_EQ(v[0]->scale, eng::Vec2(0.45, 0.45));
  EXPECT_EQ(v[0]->get_animation(), "explode");
  eng::Handle<eng::AnimatedSprite2D> h(v[0]);
  // Four frames at 20 per second end after 0.2 s, and the sprite must then free itself without
  // help.
  run_for(0.3);
  EXPECT_FALSE(h.get());
}

// A moving camera keeps the fill at one screen, tinted by the theme. A static camera gets black
// over five screens each way, starting two screens left of and above the arena, so the fill
// reaches far beyond the floor.
TEST_F(Presentation, TheArenaFillFollowsTheTheme) {
  EXPECT_EQ(arena->fill().color, Arena::DEFAULT_FLOOR_TINT);
  EXPECT_EQ(arena->fill().rect, eng::Rect2(0, 0, 1920, 1080));
  arena->apply_theme(bare_theme("x", false));
  EXPECT_EQ(arena->fill().rect, eng::Rect2(0, 0, 1920, 1080));
  EXPECT_FLOAT_EQ(arena->fill().color.g, 0.22f);
  EXPECT_FLOAT_EQ(arena->fill().color.a, 0.22f);
  arena->apply_theme(bare_theme("x", true));
  EXPECT_EQ(arena->fill().rect, eng::Rect2(-3840, -2160, 9600, 5400));
  EXPECT_EQ(arena->fill().color, eng::Color::black());
}

TEST_F(Presentation, ABackdropReplacedInTheSameFrameLeavesOne) {
  AssetRoot root(build_asset_root());
  ArenaThemeRef t = bare_theme("medieval", true, "scenes/arena/MedievalArena");
  arena->apply_theme(t);
  // Applied again with no frame in between, so a free still waiting from the first backdrop could
  // leave two nodes with one name. The count is checked before any frame runs.
  arena->apply_theme(t);
  EXPECT_EQ(children_named(Arena::BACKDROP_NAME), 1);
  EXPECT_EQ(arena->get_child(0)->get_name(), Arena::BACKDROP_NAME);
  frames(1);
  EXPECT_EQ(arena->get_child_count(), 1);
  // No theme: nothing at all.
  arena->apply_theme(nullptr);
  frames(1);
  EXPECT_EQ(arena->get_child_count(), 0);
}

TEST_F(Presentation, TheFallbackFloorIsTheSameEveryTime) {
  AssetRoot root(build_asset_root());
  ArenaThemeRef t = bare_theme("prehistoric", true);  // no backdrop scene
  arena->apply_theme(t);
  auto* floor = dynamic_cast<eng::TileLayer*>(arena->get_node(Arena::ISO_TILE_LAYER_NAME));
  ASSERT_TRUE(floor);
  EXPECT_EQ(floor->get_index(), 0);
  EXPECT_EQ(floor->z_index, -10);
  // The first and last cells span 16 columns and 25 rows, which makes 400.
  ASSERT_EQ(floor->get_cell_count(), 400);
  std::vector<eng::Vec2i> cells = floor->get_used_cells();
  EXPECT_EQ(cells.front(), eng::Vec2i(-3, -3));
  EXPECT_EQ(cells.back(), eng::Vec2i(12, 21));
  std::vector<int> first;
  for (eng::Vec2i c : cells) first.push_back(floor->get_cell_source_id(c));

  arena->apply_theme(t);
  EXPECT_EQ(children_named(Arena::ISO_TILE_LAYER_NAME), 1);
  // Looked up again because applying a theme may replace the layer, which would leave the old
  // pointer dangling.
  floor = dynamic_cast<eng::TileLayer*>(arena->get_node(Arena::ISO_TILE_LAYER_NAME));
  std::vector<int> second;
  for (eng::Vec2i c : floor->get_used_cells()) second.push_back(floor->get_cell_source_id(c));
  EXPECT_EQ(first, second);
  // All four ground variants show up.
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 4u);
  // A theme without any tile configuration shows only the fill.
  arena->apply_theme(bare_theme("medieval", true));
  frames(1);
  EXPECT_EQ(arena->get_child_count(), 0);
}

TEST_F(Presentation, ClearingBetweenWavesKeepsTheBackdropOnly) {
  AssetRoot root(build_asset_root());
  arena->apply_theme(bare_theme("undead", true, "scenes/arena/UndeadArena"));
  arena->spawn_damage_number({10, 10}, 40.0);
  arena->spawn_skill_callout({10, 10}, Chip::make("Splash", "", Category::TRIGGER, Behavior::SPLASH, eng::Color()));
  // The number and the callout have just been spawned and would not expire within one frame, so
  // only the clearing can have removed them.
  arena->clear_enemy_remnants();
  frames(1);
  ASSERT_EQ(arena->get_child_count(), 1);
  EXPECT_EQ(arena->get_child(0)->get_name(), Arena::BACKDROP_NAME);
}
