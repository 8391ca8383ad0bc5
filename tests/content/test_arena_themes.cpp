// Arena themes and floor tiles: the five era themes, the fallback for unknown ids, the backdrop
// existence check, the seeded random pick and the one tile configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "data/arena_themes.h"
#include "engine/platform/fs.h"
#include "support/temp_dir.h"

namespace {

// Points the asset root at an empty temporary folder (plus the files a test adds) and puts the
// default scene check back afterwards.
struct AssetRootScope {
  // As a member, the folder object is destroyed after the destructor body has run, so the asset
  // root no longer points at it by then.
  TempDir dir;
  // Member initialisers run before the constructor body, so this captures the old root before
  // set_asset_root() replaces it.
  std::string previous = eng::fs::asset_root();
  AssetRootScope() {
    eng::fs::set_asset_root(dir.path());
    ArenaThemeLibrary::set_scene_probe({});
  }
  ~AssetRootScope() {
    // The root goes back before the probe is reset, because resetting the probe rebuilds the
    // themes against whichever root is current. In the other order later tests would see themes
    // built from the temporary folder.
    eng::fs::set_asset_root(previous);
    ArenaThemeLibrary::set_scene_probe({});
  }
  // Opening a stream does not create folders, so the parents are made first. The content is
  // irrelevant; the file just has to exist, and the temporary stream closes it at the end of the
  // statement.
  void add_file(const std::string& rel) {
    auto p = std::filesystem::path(dir.path()) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
};

}  // namespace

TEST(ArenaThemeLibrary, CatalogueRows) {
  struct Row {
    const char* id;
    const char* name;
    eng::Color color;
    const char* scene;
  };
  const Row rows[] = {
      {"prehistoric", "Prehistoric", {0.85f, 0.78f, 0.58f}, "scenes/arena/PrehistoricArena"},
      {"medieval", "Medieval", {0.72f, 0.74f, 0.82f}, "scenes/arena/MedievalArena"},
      {"undead", "Undead", {0.55f, 0.58f, 0.62f}, "scenes/arena/UndeadArena"},
      {"modern", "Modern", {0.62f, 0.7f, 0.85f}, "scenes/arena/ModernArena"},
      {"ondrith", "Ondrith", {0.75f, 0.55f, 1.0f}, "scenes/arena/OndrithArena"},
  };
  AssetRootScope assets;
  // The temporary root is empty, so the default check would strip each scene path. A probe that
  // accepts everything exposes the paths as the catalogue lists them.
  ArenaThemeLibrary::set_scene_probe([](const std::string&) { return true; });
  std::vector<std::string> order;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    order.push_back(r.id);
    auto t = ArenaThemeLibrary::get_by_id(r.id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->theme_id, r.id);
    EXPECT_EQ(t->display_name, r.name);
    EXPECT_EQ(t->bg_modulate, r.color);
    EXPECT_EQ(t->arena_scene, r.scene);
    // The final era's larger walled floor is seen from farther back.
    EXPECT_EQ(t->camera_zoom, eng::Vec2(0.8, 0.8));
    EXPECT_TRUE(t->camera_static);
    EXPECT_TRUE(t->battle_music_path.empty());
    // Compares the pointers, not the contents: a second lookup must hand out the same record.
    EXPECT_EQ(ArenaThemeLibrary::get_by_id(r.id), t) << "records are shared, not rebuilt";
  }
  // The ids must come in the order of the rows above. The random pick depends on this order, so
  // moving a row changes which theme a given seed yields.
  EXPECT_EQ(ArenaThemeLibrary::ids(), order);
}

TEST(ArenaThemeLibrary, UnknownIdFallsBackToPrehistoric) {
  // Ids are matched exactly. A capital letter or a trailing space already counts as unknown, and
  // the answer is still a usable theme and not null.
  for (const char* id : {"", "nope", "Medieval", "ondrith "}) {
    auto t = ArenaThemeLibrary::get_by_id(id);
    ASSERT_TRUE(t) << id;
    EXPECT_EQ(t->theme_id, "prehistoric") << id;
  }
}

// A backdrop whose scene file is missing is left out, so the arena builds its fallback floor.
TEST(ArenaThemeLibrary, MissingSceneFileLeavesNoScene) {
  AssetRootScope assets;
  // The scope has already built the themes against the empty folder, so a file added now goes
  // unnoticed until the probe is reset once more.
  assets.add_file("scenes/arena/MedievalArena");
  ArenaThemeLibrary::set_scene_probe({});  // rebuild against the new asset root
  EXPECT_EQ(ArenaThemeLibrary::get_by_id("medieval")->arena_scene, "scenes/arena/MedievalArena");
  for (const char* id : {"prehistoric", "undead", "modern", "ondrith"}) {
    EXPECT_TRUE(ArenaThemeLibrary::get_by_id(id)->arena_scene.empty()) << id;
  }
}

TEST(ArenaThemeLibrary, MakeSetsFourFieldsAndDefaultsTheRest) {
  auto t = ArenaTheme::make("x", "X", {0.1f, 0.2f, 0.3f}, "assets/music/x.ogg");
  EXPECT_EQ(t->theme_id, "x");
  EXPECT_EQ(t->display_name, "X");
  // Three components were passed in; the alpha of 1 is filled in by default.
  EXPECT_EQ(t->bg_modulate, eng::Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(t->battle_music_path, "assets/music/x.ogg");
  EXPECT_TRUE(t->arena_scene.empty());
  EXPECT_EQ(t->camera_zoom, eng::Vec2(1.0, 1.0));
  EXPECT_FALSE(t->camera_static);
  EXPECT_EQ(ArenaTheme::make("y", "Y", {})->battle_music_path, "");
  // A theme constructed directly, without make(), starts from this light tint.
  EXPECT_EQ(ArenaTheme{}.bg_modulate, eng::Color(0.9f, 0.9f, 0.95f, 1.0f));
}

// One draw modulo the candidates left after removing the avoided theme, in catalogue order.
TEST(ArenaThemeLibrary, PickRandomIrUsesOneDrawInCatalogueOrder) {
  struct Case {
    const char* avoid;
    bool allow_final;
    std::vector<std::string> pool;
  };
  // The final era is left out unless allow_final is set, so avoiding "ondrith" in the third row
  // removes nothing further. An empty or unknown id to avoid also leaves the pool whole.
  const Case cases[] = {
      {"medieval", false, {"prehistoric", "undead", "modern"}},
      {"", false, {"prehistoric", "medieval", "undead", "modern"}},
      {"ondrith", false, {"prehistoric", "medieval", "undead", "modern"}},
      {"nope", true, {"prehistoric", "medieval", "undead", "modern", "ondrith"}},
      {"prehistoric", true, {"medieval", "undead", "modern", "ondrith"}},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      // The second generator has the same seed and predicts the draw. With "medieval" avoided the
      // pool has three entries, so a draw of 7 gives 7 % 3 = 1, which is "undead".
      eng::Rng rng(seed), mirror(seed);
      const auto picked = ArenaThemeLibrary::pick_random_ir(rng, c.avoid, c.allow_final);
      EXPECT_EQ(picked, c.pool[mirror.randi() % c.pool.size()]) << c.avoid << " " << seed;
      // Equal states afterwards rule out hidden extra draws, which would shift each later result
      // taken from the same generator.
      EXPECT_EQ(rng.get_state(), mirror.get_state()) << "exactly one draw";
    }
  }
}

TEST(ArenaThemeLibrary, PickRandomIrAdmitsFinalEraOnlyWhenAsked) {
  eng::Rng rng(7);
  std::set<std::string> without, with;
  // With 200 picks from four or five themes, missing one by chance is practically impossible, and
  // the fixed seed makes the outcome repeatable.
  for (int i = 0; i < 200; ++i) {
    without.insert(ArenaThemeLibrary::pick_random_ir(rng, ""));
    with.insert(ArenaThemeLibrary::pick_random_ir(rng, "", true));
  }
  EXPECT_EQ(without, (std::set<std::string>{"prehistoric", "medieval", "undead", "modern"}));
  EXPECT_TRUE(with.count("ondrith"));
  // A rotation always changes the theme.
  for (const auto& current : ArenaThemeLibrary::ids()) {
    for (int i = 0; i < 50; ++i) {
      EXPECT_NE(ArenaThemeLibrary::pick_random_ir(rng, current, true), current);
    }
  }
}

TEST(ArenaTileLibrary, OnlyPrehistoricHasAFloor) {
  const auto& c = ArenaTileLibrary::get_config("prehistoric");
  EXPECT_FALSE(c.empty());
  EXPECT_EQ(c.dir, "assets/arena/prehistoric/tiles/ground/");
  // The names below are bare file names, so joining folder and name gives a valid path only if the
  // folder keeps its final slash.
  EXPECT_EQ(c.dir.back(), '/');
  EXPECT_EQ(c.names, (std::vector<std::string>{"Ground A2_E.png", "Ground A2_N.png",
                                               "Ground A2_S.png", "Ground A2_W.png"}));
  EXPECT_EQ(c.tile_size, (ArenaTileConfig::Size{256, 128}));
  // The image region is twice as high as the tile's 128, so a picture reaches beyond its own
  // footprint and overlaps its neighbours' rows.
  EXPECT_EQ(c.region_size, (ArenaTileConfig::Size{256, 256}));
  EXPECT_EQ(c.texture_origin, (ArenaTileConfig::Size{0, 0}));
  EXPECT_EQ(c.seed, "prehistoric_iso_floor");
  // Unlike the theme lookup, an unknown id does not fall back to prehistoric here. It gets an
  // empty configuration, the same as the known eras that have no floor tiles.
  for (const char* id : {"medieval", "undead", "modern", "ondrith", "", "nope"}) {
    EXPECT_TRUE(ArenaTileLibrary::get_config(id).empty()) << id;
  }
}
