// Era scenery: the painted prehistoric floor and its walls, the medieval throne reveal, the
// final era's wall gaps and drifting background, and the fixed placement of every backdrop.
#include <gtest/gtest.h>

#include <set>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "arena/arena_portal.h"
#include "arena/era_obelisk.h"
#include "arena/era_scenery.h"
#include "devsupport/game_manager_test_access.h"
#include "engine/render/particles.h"
#include "engine/render/texture.h"
#include "run/game_manager.h"
#include "scenery_fixture.h"

using namespace scenery_test;

namespace {

// Builds a tile set without any art: the sources get the ids 0 to sources - 1, each with a single
// white tile at {0, 0}. The tests compare source ids, so a set needs as many sources as the
// highest id painted plus one: 9 for the floor, 8 for the walls.
eng::TileSetRef iso_set(int sources, eng::TileLayout layout = eng::TileLayout::DIAMOND_DOWN) {
  auto set = std::make_shared<eng::TileSet>();
  set->tile_shape = eng::TileShape::ISOMETRIC;
  set->tile_layout = layout;
  set->tile_size = {256, 128};
  for (int i = 0; i < sources; ++i) {
    auto src = std::make_shared<eng::TileSetAtlasSource>();
    src->texture = eng::create_solid_texture(256, 256, eng::Color::white());
    src->texture_region_size = {256, 256};
    src->create_tile({0, 0});
    set->add_source(src, i);
  }
  return set;
}

}  // namespace

TEST(PrehistoricFloor, PaintsCornersEdgesAndCentre) {
  PrehistoricArenaFloor floor;
  floor.tile_set = iso_set(9);
  floor.set_origin_cell({2, 5});
  floor.set_grid_size({3, 2});
  ASSERT_EQ(floor.get_cell_count(), 6);
  // The ids run clockwise from the top-left corner: 8, 1, 2 along the top, then 4, 5, 6 along the
  // bottom from right to left. Two rows leave no side or centre cells; the 4 x 4 grid below covers
  // those.
  const int top[] = {8, 1, 2}, bottom[] = {6, 5, 4};
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(floor.get_cell_source_id({2 + x, 5}), top[x]);
    EXPECT_EQ(floor.get_cell_source_id({2 + x, 6}), bottom[x]);
  }
  // A single cell is every corner at once, and top-left wins. The count also shows that shrinking
  // the grid removes the cells painted before.
  floor.set_grid_size({1, 1});
  EXPECT_EQ(floor.get_cell_count(), 1);
  EXPECT_EQ(floor.get_cell_source_id({2, 5}), PrehistoricArenaFloor::SRC_TOP_LEFT);
  floor.set_grid_size({0, -4});  // at least one cell each way
  EXPECT_EQ(floor.get_cell_count(), 1);
  // From origin {2, 5} this covers x 2 to 5 and y 5 to 8, so {3, 6} is inside, {2, 6} on the left
  // side and {5, 7} on the right.
  floor.set_grid_size({4, 4});
  EXPECT_EQ(floor.get_cell_source_id({3, 6}), PrehistoricArenaFloor::SRC_CENTER);
  EXPECT_EQ(floor.get_cell_source_id({2, 6}), PrehistoricArenaFloor::SRC_LEFT);
  EXPECT_EQ(floor.get_cell_source_id({5, 7}), PrehistoricArenaFloor::SRC_RIGHT);

  PrehistoricArenaFloor bare;  // no tile set: paints nothing
  bare.set_grid_size({3, 3});
  EXPECT_EQ(bare.get_cell_count(), 0);
}

TEST(ArenaWallsTrace, WallsFollowTheOpenSides) {
  eng::TileLayer ground, walls;
  ground.tile_set = iso_set(1);
  walls.tile_set = iso_set(8);
  ground.set_cell({0, 0}, 0);
  ArenaWalls::trace(ground, walls);
  ASSERT_EQ(walls.get_cell_count(), 1);
  // All four bits set give mask 15, which ends at source 7.
  EXPECT_EQ(walls.get_cell_source_id({0, 0}), 7);  // open on all four sides

  // A 3 x 3 block: the inner cell gets no wall, the middle of the top-left row only its side.
  ground.clear();
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) ground.set_cell({a, b}, 0);
  // The wall layer still holds the 7 of the first trace at {0, 0}. That cell belongs to the new
  // block too, and the loop below checks it against its new mask.
  ArenaWalls::trace(ground, walls);
  EXPECT_FALSE(walls.has_cell({1, 1}));
  EXPECT_EQ(walls.get_cell_count(), 8);
  // This only proves that trace() agrees with its own helpers; the fixed numbers after the loop
  // pin the table itself.
  for (eng::Vec2i c : walls.get_used_cells()) {
    int mask = ArenaWalls::open_sides(ground, c);
    EXPECT_EQ(walls.get_cell_source_id(c), ArenaWalls::source_for_mask(mask));
  }
  // The single sides map as the table says; an open top-left side alone gives source 5.
  EXPECT_EQ(ArenaWalls::source_for_mask(1), 5);
  EXPECT_EQ(ArenaWalls::source_for_mask(2), 6);
  EXPECT_EQ(ArenaWalls::source_for_mask(4), 1);
  EXPECT_EQ(ArenaWalls::source_for_mask(8), 0);
  // Since mask 0 also yields a wall source, trace() has to skip enclosed cells itself, as the
  // missing wall at {1, 1} shows.
  EXPECT_EQ(ArenaWalls::source_for_mask(0), 7);  // not in the table
}

TEST(PrehistoricBackdrop, WallsTraceThePaintedFloor) {
  // Declared before the tree, so the old asset root comes back only after the tree and its
  // backdrop are destroyed.
  AssetRoot root(build_asset_root());
  std::unique_ptr<eng::Node2D> b = ArenaBackdrops::instance("scenes/arena/PrehistoricArena");
  ASSERT_TRUE(b);
  eng::SceneTree tree;
  auto* backdrop = tree.get_root()->add_child(std::move(b));
  auto* ground = dynamic_cast<eng::TileLayer*>(backdrop->get_node(PrehistoricArenaBackdrop::GROUND_LAYER_NAME));
  auto* walls = dynamic_cast<eng::TileLayer*>(backdrop->get_node(PrehistoricArenaBackdrop::WALLS_NAME));
  ASSERT_TRUE(ground && walls);
  EXPECT_EQ(ground->get_cell_count(), 8 * 17);
  // The ring of an 8 x 17 staggered rectangle: its top and bottom rows, and down each side the
  // rows that stick out.
  EXPECT_EQ(walls->get_cell_count(), 8 + 8 + 8 + 7);
  for (eng::Vec2i c : walls->get_used_cells()) {
    EXPECT_TRUE(ground->has_cell(c));
    EXPECT_NE(ArenaWalls::open_sides(*ground, c), 0);
  }
}

TEST(OndrithBackdrop, FourWallPiecesBecomeWalkableGaps) {
  eng::SceneTree tree;
  auto* root = tree.get_root()->add_new<OndrithArenaBackdrop>("Root");
  auto* walls = root->add_new<eng::TileLayer>(OndrithArenaBackdrop::WALLS_NAME);
  // A later sibling, so the index check can tell an overlay inserted right behind the walls from
  // one appended at the end.
  root->add_new<eng::Node2D>("After");
  walls->tile_set = iso_set(8);
  walls->z_index = 3;
  walls->set_cell({-3, 2}, 5, {0, 0}, 0);
  walls->set_cell({-2, 3}, 6);
  walls->set_cell({2, -1}, 2);
  // Not one of the gap places, so this wall must stay where it is.
  walls->set_cell({0, 0}, 7);
  // Moves the wall tiles at the gap places to a layer without collision: they are still drawn, but
  // units can walk through.
  root->open_gaps();
  auto* overlay = dynamic_cast<eng::TileLayer*>(root->get_node(OndrithArenaBackdrop::OVERLAY_NAME));
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->get_index(), walls->get_index() + 1);
  EXPECT_FALSE(overlay->collision_enabled);
  EXPECT_EQ(overlay->z_index, 3);
  EXPECT_EQ(overlay->tile_set, walls->tile_set);
  EXPECT_EQ(overlay->get_cell_count(), 3);  // (1, -2) had no wall
  EXPECT_EQ(overlay->get_cell_source_id({-3, 2}), 5);
  EXPECT_EQ(overlay->get_cell_source_id({2, -1}), 2);
  // The three gap tiles were moved, not copied; a tile left behind would still block the way.
  EXPECT_EQ(walls->get_cell_count(), 1);
  EXPECT_TRUE(walls->has_cell({0, 0}));
}

TEST(OndrithBackdrop, TheBackgroundDriftsAndWraps) {
  // The drift is 30 units a second in x and 18 in y. After 60 s x has covered 1800, and taking off
  // 1254 for whole wraps leaves 546; y stands at 1080 and has not wrapped yet.
  EXPECT_NEAR(OndrithBackgroundPulse::drift_offset(60.0).x, 546.0, 1e-9);
  EXPECT_NEAR(OndrithBackgroundPulse::drift_offset(60.0).y, 1080.0, 1e-9);
  eng::SceneTree tree;
  auto pulse = std::make_unique<OndrithBackgroundPulse>("Bg");
  pulse->region_rect.position = {10.0, 20.0};
  auto* bg = tree.get_root()->add_child(std::move(pulse));
  tree.process_frame(0.5);
  // The offset is added to the starting position and does not replace it: 10 + 15 and 20 + 9 after
  // half a second.
  EXPECT_NEAR(bg->region_rect.position.x, 25.0, 1e-9);
  EXPECT_NEAR(bg->region_rect.position.y, 29.0, 1e-9);
  tree.time_scale = 0.0;  // game time: stops with the battle
  tree.process_frame(0.5);
  EXPECT_NEAR(bg->region_rect.position.x, 25.0, 1e-9);
}

namespace {

// Plays the boss introduction panel. The tests never hand it to the backdrop, which has to find it
// in the tree, so its node name and its place under UI matter. Emitting continue_requested is the
// player's click to go on.
class FakeBossIntro : public eng::Node, public BossIntroSource {
 public:
  FakeBossIntro() : eng::Node("BossIntroPanel") {}
  eng::Signal<>& continue_requested_signal() override { return continue_requested; }
  eng::Signal<> continue_requested;
};

// Builds the small part of the game tree that the throne reveal needs: Main with the game manager,
// the UI with the introduction panel, and the arena. Tests set the wave first and add the backdrop
// afterwards, because the wave at that moment decides whether the boss still sits on the throne.
class ThroneReveal : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::SceneTree::set_current(&tree);
    auto* main = tree.get_root()->add_new<eng::Node2D>("Main");
    gm = main->add_new<GameManager>();
    gm->set_name("GameManager");
    auto* ui = main->add_new<eng::Node>("UI");
    intro = ui->add_new<FakeBossIntro>();
    arena = main->add_new<Arena>();
    arena->set_wave_source([this]() -> std::optional<int> { return gm->current_wave(); });
  }
  void TearDown() override { eng::SceneTree::set_current(nullptr); }

  MedievalArenaBackdrop* add_backdrop() {
    std::unique_ptr<eng::Node2D> b = ArenaBackdrops::instance("scenes/arena/MedievalArena");
    // The arena owns the backdrop; the returned pointer is only borrowed, and null if the scene
    // has another type.
    auto* m = dynamic_cast<MedievalArenaBackdrop*>(arena->add_child(std::move(b)));
    tree.process_frame(1.0 / 60.0);  // the binding waits for the end of the frame
    return m;
  }
  eng::Sprite2D* throne_sprite(MedievalArenaBackdrop* m) {
    return dynamic_cast<eng::Sprite2D*>(m->get_node("ThroneBoss/Sprite"));
  }
  int embers(MedievalArenaBackdrop* m) {
    int n = 0;
    for (eng::Node* c : m->get_children()) n += dynamic_cast<eng::Particles2D*>(c) ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the asset root outlives the tree and everything in
  // it.
  AssetRoot root{build_asset_root()};
  eng::SceneTree tree;
  GameManager* gm = nullptr;
  FakeBossIntro* intro = nullptr;
  Arena* arena = nullptr;
};

}  // namespace

TEST_F(ThroneReveal, AnArenaBuiltAfterTheRevealWaveShowsTheEmptyThrone) {
  // Past the reveal wave 12, so the reveal counts as played without its effect: the sprite has the
  // empty throne from the start, and the signal below must add neither embers nor a second sprite.
  GameManagerTestAccess::set_current_wave(*gm, 14);
  MedievalArenaBackdrop* m = add_backdrop();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->reveal_played());
  ASSERT_TRUE(throne_sprite(m)->texture);
  EXPECT_NE(throne_sprite(m)->texture->path.find("Throne Empty"), std::string::npos);
  intro->continue_requested.emit();
  EXPECT_EQ(embers(m), 0);
  EXPECT_FALSE(m->get_node(MedievalArenaBackdrop::EMPTY_THRONE_NAME));
}

TEST_F(ThroneReveal, TheBossLeavesTheThroneOnceAtTheRevealWave) {
  GameManagerTestAccess::set_current_wave(*gm, 11);
  MedievalArenaBackdrop* m = add_backdrop();
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->reveal_played());
  intro->continue_requested.emit();  // a boss introduction before the reveal wave
  EXPECT_FALSE(m->reveal_played());

  GameManagerTestAccess::set_current_wave(*gm, 12);
  // Both conditions are met now: the reveal wave is reached and the introduction is dismissed.
  // Setting the wave alone starts nothing.
  intro->continue_requested.emit();
  EXPECT_TRUE(m->reveal_played());
  auto* empty = dynamic_cast<eng::Sprite2D*>(m->get_node(MedievalArenaBackdrop::EMPTY_THRONE_NAME));
  ASSERT_TRUE(empty);
  eng::Node* body = m->get_node(MedievalArenaBackdrop::THRONE_BODY_NAME);
  // The empty throne goes in directly before the throne body among the children.
  EXPECT_EQ(empty->get_index() + 1, body->get_index());
  EXPECT_EQ(embers(m), 1);
  EXPECT_FLOAT_EQ(empty->modulate.a, 0.0f);
  // The two sprites cross-fade: after 30 frames the empty throne is fully visible and the boss
  // sprite fully transparent.
  for (int i = 0; i < 30; ++i) tree.process_frame(1.0 / 60.0);  // 0.5 s
  EXPECT_FLOAT_EQ(empty->modulate.a, 1.0f);
  EXPECT_FLOAT_EQ(throne_sprite(m)->modulate.a, 0.0f);
  // Brings the total to 90 frames or 1.5 s, past the life of the puff.
  for (int i = 0; i < 60; ++i) tree.process_frame(1.0 / 60.0);
  EXPECT_EQ(embers(m), 0);  // the puff frees itself after 1.15 s

  intro->continue_requested.emit();  // later introductions change nothing
  EXPECT_EQ(embers(m), 0);
  int sprites = 0;
  for (eng::Node* c : m->get_children()) sprites += c->get_name() == MedievalArenaBackdrop::EMPTY_THRONE_NAME;
  EXPECT_EQ(sprites, 1);
}

TEST(BackdropLayouts, EveryEraPlacesTheSameSceneryEveryTime) {
  for (const char* theme : {"prehistoric", "medieval", "undead", "modern", "ondrith"}) {
    SCOPED_TRACE(theme);
    // Two separate calls must agree exactly, so the layout may not depend on a random state that
    // moves on between calls.
    auto a = ArenaBackdrops::prop_layout(theme);
    auto b = ArenaBackdrops::prop_layout(theme);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    std::set<std::string> kinds;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].kind, b[i].kind);
      EXPECT_EQ(a[i].foot, b[i].foot);
      EXPECT_EQ(a[i].scale, b[i].scale);
      kinds.insert(a[i].kind);
    }
    EXPECT_GE(kinds.size(), 2u);
    // Tall props never stand on the field where units fight (they would hide them).
    const eng::Rect2 field{Arena::SAFE_INSET_LEFT, Arena::SAFE_INSET_TOP, 1580, 960};
    auto kinds_of = ArenaBackdrops::prop_kinds(theme);
    for (const auto& p : a) {
      // The first kind always counts as tall, the second only if the theme has more than two
      // kinds. With two kinds the second is free to stand on the field.
      bool tall = p.kind == kinds_of[0] || (kinds_of.size() > 2 && p.kind == kinds_of[1]);
      if (tall) {
        // grow(-40) takes 40 off each side, leaving 1500 x 880, so a tall prop may still reach
        // into the border strip of the field.
        EXPECT_FALSE(field.grow(-40.0).has_point(p.foot)) << p.kind << " " << p.foot.x << "," << p.foot.y;
      }
    }
  }
  EXPECT_NE(ArenaBackdrops::prop_layout("medieval")[0].foot, ArenaBackdrops::prop_layout("undead")[0].foot);
  EXPECT_TRUE(ArenaBackdrops::prop_layout("nowhere").empty());
}

TEST(BackdropLayouts, BackdropsOfferTheirGatesObelisksAndAltar) {
  AssetRoot root(build_asset_root());
  eng::SceneTree tree;
  eng::SceneTree::set_current(&tree);
  auto* arena = tree.get_root()->add_new<Arena>();
  arena->set_presenter(std::make_unique<ArenaPresentation>());
  // One arena takes the five themes in turn, so four spawn points each time also shows that a new
  // backdrop replaces the old one's points and does not add to them.
  for (const char* theme : {"prehistoric", "medieval", "undead", "modern", "ondrith"}) {
    SCOPED_TRACE(theme);
    auto t = std::make_shared<ArenaTheme>();
    t->theme_id = theme;
    t->camera_static = true;
    // Turns the theme id into the scene name by raising its first letter: "undead" gives
    // "scenes/arena/UndeadArena".
    t->arena_scene = std::string("scenes/arena/") + (char)std::toupper(theme[0]) + (theme + 1) + "Arena";
    ASSERT_TRUE(ArenaBackdrops::has_scene(t->arena_scene)) << t->arena_scene;
    arena->apply_theme(t);
    tree.process_frame(1.0 / 60.0);
    EXPECT_EQ(arena->get_enemy_spawn_points().size(), 4u);
    const bool final_era = std::string(theme) == "ondrith";
    EXPECT_EQ(tree.count_nodes_in_group(EraObelisk::GROUP_NAME), final_era ? 4 : 0);
    // An infinite position means "none here", so the altar is finite in the final era alone.
    EXPECT_EQ(arena->get_ondrith_altar_position().is_inf(), !final_era);
    // Every backdrop must answer for all four era tags, not just its own, so a foreign enemy still
    // gets a place to appear.
    for (const char* era : {"prehistoric", "medieval", "undead", "modern"})
      EXPECT_FALSE(arena->get_spawn_point_for_tags({era}).is_inf()) << era;
    EXPECT_FALSE(arena->get_boss_spawn_point().is_inf());
    if (final_era) {
      for (const char* era : {"prehistoric", "medieval", "undead", "modern"})
        EXPECT_FALSE(arena->get_obelisk_position_for_tags({era}).is_inf()) << era;
      EXPECT_TRUE(arena->get_node("Backdrop/WallsWalkableOverlay"));
    } else {
      // The era's own enemies come through the boss gate, and the squad forms up on the field.
      EXPECT_EQ(arena->get_spawn_point_for_tags({theme}), arena->get_boss_spawn_point());
      EXPECT_TRUE(arena->safe_rect().has_point(arena->get_player_spawn_center()));
    }
  }
  eng::SceneTree::set_current(nullptr);
}
