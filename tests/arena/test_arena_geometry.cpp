// The arena's geometry: safe rectangles, portal and obelisk spawn points, the altar, the squad's
// spawn centre, edge spawns and the centroid.
#include <cmath>
#include <limits>

#include "arena_fixture.h"

namespace {

using eng::Rect2;
using eng::Vec2;

class ArenaGeometryTest : public ArenaTest {};

TEST_F(ArenaGeometryTest, SafeRectFollowsEraAndRuntimeInset) {
  struct Case {
    const char* theme;  // nullptr: no theme applied
    double inset;       // -1: never set
    Rect2 expected;
  };
  // Each rectangle is x, y, width, height. A larger inset moves the left edge and keeps the right
  // one: 300 + 1580 and 420 + 1460 both end at 1880. With the ondrith theme the 420 inset adds the
  // same 120 to the left edge, from -276 to -156, and the right edge stays at 2456.
  const Case cases[] = {
      {nullptr, -1, {300, 80, 1580, 960}},
      {"medieval", -1, {300, 80, 1580, 960}},
      {"medieval", 300, {300, 80, 1580, 960}},  // must exceed the base inset to count
      {"medieval", 420, {420, 80, 1460, 960}},
      {"medieval", 0.0, {300, 80, 1580, 960}},
      {"ondrith", -1, {-276, 108, 2732, 1416}},
      {"ondrith", 420, {-156, 108, 2612, 1416}},
  };
  for (const Case& c : cases) {
    // One arena serves all cases, so each sets both theme and inset; the 0.0 case after 420 also
    // shows that a lower inset brings the base edge back.
    arena->apply_theme(c.theme ? theme(c.theme) : nullptr);
    arena->set_runtime_left_inset(c.inset);
    EXPECT_EQ(arena->safe_rect(), c.expected) << (c.theme ? c.theme : "none") << " " << c.inset;
  }
}

TEST_F(ArenaGeometryTest, AnchorChaseRectIsTheWholeWalledFloorOnlyInTheFinalEra) {
  arena->apply_theme(theme("ondrith"));
  EXPECT_EQ(arena->anchor_chase_rect(), (Rect2{-576, 28, 3072, 1536}));
  arena->set_runtime_left_inset(420);
  // A 420 inset moves the left edge of safe_rect() with this theme, but here it stays at -576.
  EXPECT_EQ(arena->anchor_chase_rect(), (Rect2{-576, 28, 3072, 1536}));
  for (const char* id : {"prehistoric", "undead"}) {
    arena->apply_theme(theme(id));
    EXPECT_EQ(arena->anchor_chase_rect(), arena->safe_rect()) << id;
  }
}

TEST_F(ArenaGeometryTest, PortalSpawnPositionUsesMarkerElseStepsTowardTheCentre) {
  eng::Node2D* backdrop = add_backdrop();
  // Without a marker the point lies 110 px from the portal toward (960, 540), so y goes from 100
  // to 210. A portal on the centre, or 0.05 px from it, has no usable direction and answers with
  // its own position.
  EXPECT_EQ(add_portal(backdrop, {960, 100})->spawn_position(), (Vec2{960, 210}));
  EXPECT_EQ(add_portal(backdrop, {960, 540})->spawn_position(), (Vec2{960, 540}));
  EXPECT_EQ(add_portal(backdrop, {960.05, 540})->spawn_position(), (Vec2{960.05, 540}));
  Vec2 diag = add_portal(backdrop, {0, 0})->spawn_position();
  EXPECT_NEAR(diag.length(), 110.0, 1e-9);
  EXPECT_NEAR(diag.y / diag.x, 540.0 / 960.0, 1e-9);

  ArenaPortal* marked = add_portal(backdrop, {100, 100});
  auto* marker = marked->add_new<eng::Node2D>(ArenaPortal::SPAWN_POINT_NAME);
  marker->position = {5, -7};
  EXPECT_EQ(marked->spawn_position(), (Vec2{105, 93}));
  backdrop->position = {10, 20};  // markers and gates answer in global coordinates
  EXPECT_EQ(marked->spawn_position(), (Vec2{115, 113}));
}

TEST_F(ArenaGeometryTest, PortalQueriesWalkTheGroupInTreeOrder) {
  eng::Node2D* backdrop = add_backdrop();
  // The nested portal is added under the first child, so a depth-first walk meets it before the
  // backdrop's direct portals.
  auto* gates = backdrop->add_new<eng::Node2D>("Gates");
  add_portal(gates, {960, 100}, "medieval");                // -> (960, 210)
  add_portal(backdrop, {960, 980}, "medieval", true);       // boss entry -> (960, 870)
  add_portal(backdrop, {1860, 540}, "", false, false);      // hidden, no era -> (1750, 540)
  add_portal(backdrop, {60, 540}, "undead");                // -> (170, 540)
  // The first portal in tree order is nested deeper but listed first.
  std::vector<Vec2> expected = {{960, 210}, {960, 870}, {1750, 540}, {170, 540}};
  EXPECT_EQ(arena->get_enemy_spawn_points(), expected);
  EXPECT_EQ(arena->get_boss_spawn_point(), (Vec2{960, 870}));

  struct Case {
    std::vector<std::string> tags;
    Vec2 expected;
  };
  // A tag that no portal carries, such as melee, is passed over. With several matches the portal
  // that comes first in the tree wins, whatever the order of the tags; no match gives an infinite
  // vector.
  const Case cases[] = {
      {{"melee", "medieval"}, {960, 210}},  // first of the two medieval portals
      {{"undead", "medieval"}, {960, 210}},  // tree order, not tag order
      {{"undead"}, {170, 540}},
      {{"modern"}, Vec2::inf()},
      {{""}, Vec2::inf()},  // a portal without era never matches
      {{}, Vec2::inf()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(arena->get_spawn_point_for_tags(c.tags), c.expected) << c.tags.size();
}

TEST_F(ArenaGeometryTest, WithoutPortalsSearchesFindNothing) {
  add_backdrop();
  EXPECT_TRUE(arena->get_enemy_spawn_points().empty());
  EXPECT_TRUE(arena->get_boss_spawn_point().is_inf());
  EXPECT_TRUE(arena->get_spawn_point_for_tags({"medieval"}).is_inf());
  EXPECT_TRUE(arena->get_obelisk_position_for_tags({"medieval"}).is_inf());
  EXPECT_TRUE(arena->get_ondrith_altar_position().is_inf());
  EXPECT_EQ(arena->get_player_spawn_center(), (Vec2{960, 540}));
  // No boss entry among ordinary portals.
  add_portal(arena, {100, 100}, "medieval");
  EXPECT_TRUE(arena->get_boss_spawn_point().is_inf());
}

TEST_F(ArenaGeometryTest, ObeliskPositionUsesAnchorPointElseItsOwn) {
  eng::Node2D* backdrop = add_backdrop();
  EraObelisk* plain = add_obelisk(backdrop, {-300, 200}, "prehistoric");
  EraObelisk* marked = add_obelisk(backdrop, {2200, 200}, "modern");
  add_obelisk(backdrop, {0, 0}, "modern");
  auto* point = marked->add_new<eng::Node2D>(EraObelisk::ANCHOR_POINT_NAME);
  point->position = {0, 40};
  EXPECT_EQ(plain->anchor_position(), (Vec2{-300, 200}));
  // The later modern obelisk at (0, 0) must lose to this one, whose anchor point gives 200 + 40
  // for y.
  EXPECT_EQ(arena->get_obelisk_position_for_tags({"boss", "modern"}), (Vec2{2200, 240}));
  EXPECT_EQ(arena->get_obelisk_position_for_tags({"prehistoric"}), (Vec2{-300, 200}));
  EXPECT_TRUE(arena->get_obelisk_position_for_tags({"undead"}).is_inf());
  // Units walk through obelisks: they leave the units' layer on entering the tree.
  EXPECT_FALSE(plain->get_collision_layer_value(1));
  EXPECT_FALSE(plain->get_collision_mask_value(1));
}

TEST_F(ArenaGeometryTest, AltarIsFoundOnlyDirectlyUnderTheBackdrop) {
  // An altar elsewhere does not count.
  arena->add_new<eng::Node2D>(Arena::ALTAR_NAME)->position = {1, 1};
  EXPECT_TRUE(arena->get_ondrith_altar_position().is_inf());
  eng::Node2D* backdrop = add_backdrop();
  // This altar is a grandchild of the backdrop, so a recursive search by name would wrongly find
  // it.
  backdrop->add_new<eng::Node2D>("Props")->add_new<eng::Node2D>(Arena::ALTAR_NAME);
  EXPECT_TRUE(arena->get_ondrith_altar_position().is_inf());

  backdrop->position = {-576, 28};
  backdrop->add_new<eng::Node2D>(Arena::ALTAR_NAME)->position = {1536, 768};
  // The backdrop's offset is added to the altar's: -576 + 1536 = 960 and 28 + 768 = 796.
  EXPECT_EQ(arena->get_ondrith_altar_position(), (Vec2{960, 796}));
}

TEST_F(ArenaGeometryTest, PlayerSpawnCenterPrefersAltarThenPortalMeanThenCentre) {
  EXPECT_EQ(arena->get_player_spawn_center(), (Vec2{960, 540}));
  eng::Node2D* backdrop = add_backdrop();
  add_portal(backdrop, {100, 100});
  add_portal(backdrop, {300, 500}, "", true);         // boss entries count
  add_portal(backdrop, {800, 300}, "", false, false);  // hidden ones too
  // The mean is taken over the portals' own positions, not their stepped spawn points: (100 + 300
  // + 800) / 3 = 400 and (100 + 500 + 300) / 3 = 300.
  EXPECT_EQ(arena->get_player_spawn_center(), (Vec2{400, 300}));
  backdrop->add_new<eng::Node2D>(Arena::ALTAR_NAME)->position = {700, 650};
  EXPECT_EQ(arena->get_player_spawn_center(), (Vec2{700, 650}));
}

TEST_F(ArenaGeometryTest, EdgeSpawnsAreSeededAndLandOnTheSafeBorderForAWideView) {
  Rect2 s = arena->safe_rect();
  eng::Rng a(1234), b(1234);
  std::vector<Vec2> first;
  for (int i = 0; i < 200; ++i) {
    // Half the view plus 48 px reaches x -288 and 2208, y -183 and 1263, all beyond the safe
    // rectangle, so clamping puts the point on its border. Clamping yields the bound itself, which
    // is why exact comparison works.
    Vec2 p = arena->random_edge_spawn(a, {960, 540}, {2400, 1350});
    first.push_back(p);
    bool on_x_border = p.x == s.position.x || p.x == s.end().x;
    bool on_y_border = p.y == s.position.y || p.y == s.end().y;
    EXPECT_TRUE(on_x_border || on_y_border) << p.x << "," << p.y;
    EXPECT_TRUE(p.x >= s.position.x && p.x <= s.end().x && p.y >= s.position.y && p.y <= s.end().y);
  }
  // A second generator with the same seed must repeat the whole series, so the point may depend on
  // nothing but the generator and the arguments.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(arena->random_edge_spawn(b, {960, 540}, {2400, 1350}), first[i]);
}

TEST_F(ArenaGeometryTest, EdgeSpawnDrawsTheEdgeThenTheOffsetFromTheCallersGenerator) {
  // A view small enough that nothing is clamped: points lie 48 px outside the view.
  const Vec2 c{960, 540}, view{600, 300};
  const Vec2 h{348, 198};
  eng::Rng rng(99), mirror(99);
  int seen[4] = {0, 0, 0, 0};
  for (int i = 0; i < 100; ++i) {
    Vec2 p = arena->random_edge_spawn(rng, c, view);
    // The mirror must take the same draws in the same order, one integer for the edge and one
    // float along it. A further draw in the arena would shift all later points. Edges 0 to 3 are
    // right, left, top and bottom.
    int64_t edge = mirror.randi_range(0, 3);
    ++seen[edge];
    Vec2 expected;
    if (edge <= 1) {
      double r = mirror.randf_range(-h.y, h.y);
      expected = {edge == 0 ? c.x + h.x : c.x - h.x, c.y + r};
    } else {
      double r = mirror.randf_range(-h.x, h.x);
      expected = {c.x + r, edge == 2 ? c.y - h.y : c.y + h.y};
    }
    EXPECT_EQ(p, expected) << i;
  }
  for (int e = 0; e < 4; ++e) EXPECT_GT(seen[e], 0) << e;
}

TEST_F(ArenaGeometryTest, CentroidAveragesLivingPlayerUnitsWithFinitePositions) {
  EXPECT_EQ(arena->player_centroid(), (Vec2{960, 540}));
  Unit* h0 = add_hero(0, {400, 400});
  add_summon({600, 200});  // summons count like heroes
  Unit* dead = add_hero(1, {5000, 5000});
  dead->hp = 0.0;
  Unit* lost = add_hero(2, {0, 0});
  // One NaN in the sum would spoil the whole average, so this unit has to be skipped.
  lost->position = {std::numeric_limits<double>::quiet_NaN(), 10};
  add_enemy({0, 0});
  // Leaves the hero and the summon: (400 + 600) / 2 = 500 and (400 + 200) / 2 = 300.
  EXPECT_EQ(arena->player_centroid(), (Vec2{500, 300}));

  // Only units that no longer qualify: the centre.
  h0->hp = 0.0;
  // Health is zeroed without emitting died, so the units stay listed and the centroid itself has
  // to leave them out.
  for (const auto& hnd : arena->player_units) hnd.get()->hp = 0.0;
  EXPECT_EQ(arena->player_centroid(), (Vec2{960, 540}));
}

// The untransformed case reads positions directly: any moved, scaled or turned arena or unit
// must still be averaged in canvas coordinates.
TEST_F(ArenaGeometryTest, CentroidIsInCanvasCoordinatesWhateverTheTransforms) {
  Unit* a = add_hero(0, {400, 400});
  Unit* b = add_hero(1, {600, 200});
  auto expected = [&] { return (a->get_global_position() + b->get_global_position()) / 2.0; };
  EXPECT_EQ(arena->player_centroid(), (Vec2{500, 300}));
  arena->position = {10, 20};
  EXPECT_EQ(arena->player_centroid(), expected());
  arena->position = {};
  arena->scale = {2, 2};
  EXPECT_EQ(arena->player_centroid(), expected());
  arena->scale = {1, 1};
  arena->rotation = 0.5;
  EXPECT_EQ(arena->player_centroid(), expected());
  arena->rotation = 0.0;
  // Scaling about a pivot off the origin moves the unit's global position although the arena is
  // back to normal, so checking the arena's transform alone would not be enough.
  a->pivot_offset = {5, 5};
  a->scale = {2, 2};
  EXPECT_EQ(arena->player_centroid(), expected());
  // Proves that the pivot case really differs from the plain average; otherwise the check above
  // could pass without testing anything.
  EXPECT_NE(arena->player_centroid(), (Vec2{500, 300}));
}

TEST_F(ArenaGeometryTest, VisiblePortalsPulseTheirGateAndHiddenOnesDoNot) {
  eng::Node2D* backdrop = add_backdrop();
  auto make = [&](bool visible) {
    auto p = std::make_unique<ArenaPortal>();
    p->visible = visible;
    // The gate is attached before the portal joins the tree, so it is in place when the portal
    // enters.
    p->add_new<eng::Node2D>(ArenaPortal::GATE_SPRITE_NAME);
    return backdrop->add_child(std::move(p));
  };
  ArenaPortal* shown = make(true);
  ArenaPortal* hidden = make(false);
  ArenaPortal* bare = add_portal(backdrop, {0, 0});  // no gate sprite: nothing to pulse
  EXPECT_TRUE(shown->is_pulsing());
  EXPECT_FALSE(hidden->is_pulsing());
  EXPECT_FALSE(bare->is_pulsing());
  auto alpha = [](ArenaPortal* p) {
    return static_cast<eng::Node2D*>(p->get_node(ArenaPortal::GATE_SPRITE_NAME))->modulate.a;
  };
  frames(36);  // half a pulse down: 0.6 s of 1.2 s
  EXPECT_NEAR(alpha(shown), (1.0 + 0.35) / 2, 0.01);
  frames(36);  // bottom of the pulse
  EXPECT_NEAR(alpha(shown), 0.35, 0.01);
  frames(72);  // back up, and it keeps going
  EXPECT_NEAR(alpha(shown), 1.0, 0.01);
  frames(72);
  EXPECT_NEAR(alpha(shown), 0.35, 0.01);
  EXPECT_EQ(alpha(hidden), 1.0f);
  // The hidden portal still counts as a spawn point.
  EXPECT_EQ(arena->get_enemy_spawn_points().size(), 3u);
}

}  // namespace
