// Projectile looks: folder listing, frame order, strip cutting, the two caches and their misses.
#include <gtest/gtest.h>

#include "data/projectile_looks.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "scenery_fixture.h"
#include "support/temp_dir.h"

using namespace scenery_test;

namespace {

// Gives each test an empty temporary asset root. The loader keeps its sets between calls, so each
// test uses folder names of its own and cannot be answered with a set another test loaded.
class ProjectileLooks : public ::testing::Test {
 protected:
  void SetUp() override { eng::fs::set_asset_root(tmp.path()); }
  void TearDown() override { eng::fs::set_asset_root(old_root); }

  // A w x h picture whose red channel tells it apart.
  void png(const std::string& rel, int w, int h, uint8_t tag = 0) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.set_pixel(x, y, eng::Color(tag / 255.0f, 0.5f, 0.5f));
    std::string full = tmp.path() + "/" + rel;
    // Creates the folders on the way, so a test can name a nested path without preparing it.
    eng::fs::make_dirs(full.substr(0, full.rfind('/')));
    ASSERT_TRUE(eng::save_png(img, full));
  }
  // A frame cut from a strip is a region of a larger picture, so the path is read from the base
  // texture. A missing frame gives an empty string, which makes the searches for a file name fail
  // instead of crashing.
  static std::string frame_path(const eng::SpriteFramesRef& f, const std::string& anim, int i) {
    eng::TextureRef t = f->get_frame_texture(anim, i);
    return t ? t->get_base()->path : "";
  }

  std::string old_root = eng::fs::asset_root();
  TempDir tmp;
};

}  // namespace

TEST_F(ProjectileLooks, SingleFramesPlayInPathOrder) {
  // The numbers are padded to two digits, so text order and number order agree and frame i comes
  // from file i + 1.
  for (int i = 1; i <= 12; ++i) png(eng::strprintf("assets/p/twelve/%02d.png", i), 32, 32);
  eng::SpriteFramesRef f = ProjectileLoader::load_for("assets/p/twelve/");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->get_frame_count("fly"), 12);
  for (int i = 0; i < 12; ++i)
    EXPECT_NE(frame_path(f, "fly", i).find(eng::strprintf("/%02d.png", i + 1)), std::string::npos);
  EXPECT_DOUBLE_EQ(f->get_animation_speed("fly"), 20.0);

  // Text order, not number order: 1, 10, 2.
  for (const char* n : {"2", "10", "1"}) png(std::string("assets/p/text_order/") + n + ".png", 16, 16);
  // The files were written as 2, 10, 1, so the order of creation cannot pass for sorting. 1.png
  // comes before 10.png because a dot sorts before a zero.
  eng::SpriteFramesRef t = ProjectileLoader::load_for("assets/p/text_order/");
  ASSERT_TRUE(t);
  EXPECT_NE(frame_path(t, "fly", 0).find("/1.png"), std::string::npos);
  EXPECT_NE(frame_path(t, "fly", 1).find("/10.png"), std::string::npos);
  EXPECT_NE(frame_path(t, "fly", 2).find("/2.png"), std::string::npos);
}

TEST_F(ProjectileLooks, TheFirstImageDecidesBetweenStripsAndSingleFrames) {
  // Ten times as wide as high, so it is cut into ten squares of 64; frame 3 starts at 3 x 64 =
  // 192.
  png("assets/p/strip/a.png", 640, 64);
  eng::SpriteFramesRef s = ProjectileLoader::load_for("assets/p/strip/");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->get_frame_count("fly"), 10);
  EXPECT_EQ(s->get_frame_texture("fly", 3)->get_base_region(), eng::Rect2(192, 0, 64, 64));

  // A first image below the ratio makes every image one frame, the strip after it too.
  png("assets/p/mixed/a.png", 200, 64);
  png("assets/p/mixed/b.png", 640, 64);
  eng::SpriteFramesRef m = ProjectileLoader::load_for("assets/p/mixed/");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->get_frame_count("fly"), 2);
}

// Only files directly in the folder whose names end in .png count. The folder inner.png has the
// right ending but is no file, the picture inside it is not searched for, and 04.png.bak has the
// ending in the wrong place.
TEST_F(ProjectileLooks, OnlyPngFilesCountNotFoldersOrOtherFiles) {
  png("assets/p/clutter/01.png", 16, 16);
  png("assets/p/clutter/02.png", 16, 16);
  png("assets/p/clutter/inner.png/03.png", 16, 16);  // a folder named like a frame
  ASSERT_TRUE(eng::fs::write_file_atomic(tmp.path() + "/assets/p/clutter/notes.txt", "x"));
  ASSERT_TRUE(eng::fs::write_file_atomic(tmp.path() + "/assets/p/clutter/04.png.bak", "x"));
  EXPECT_EQ(ProjectileLoader::_list_frame_pngs("assets/p/clutter/").size(), 2u);
  eng::SpriteFramesRef f = ProjectileLoader::load_for("assets/p/clutter/");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->get_frame_count("fly"), 2);
}

// One folder serves both uses, but the sets differ in animation name and looping, so they must not
// share a cache entry. Comparing the references at the end shows that a second request returns the
// same set and not an equal copy.
TEST_F(ProjectileLooks, FlightAndImpactAreSeparateCachedSets) {
  png("assets/p/both/x.png", 256, 64);  // ratio exactly 4: a strip
  eng::SpriteFramesRef fly = ProjectileLoader::load_for("assets/p/both/");
  eng::SpriteFramesRef boom = ProjectileLoader::load_impact_for("assets/p/both/");
  ASSERT_TRUE(fly && boom);
  EXPECT_NE(fly, boom);
  EXPECT_EQ(fly->get_animation_names(), std::vector<std::string>{"fly"});
  EXPECT_EQ(boom->get_animation_names(), std::vector<std::string>{"explode"});
  EXPECT_TRUE(fly->get_animation_loop("fly"));
  EXPECT_FALSE(boom->get_animation_loop("explode"));
  EXPECT_EQ(boom->get_frame_count("explode"), 4);
  EXPECT_EQ(ProjectileLoader::load_for("assets/p/both/"), fly);
  EXPECT_EQ(ProjectileLoader::load_impact_for("assets/p/both/"), boom);
}

// Asks for one path again and again while its folder goes from missing to empty, to holding a
// broken picture, to holding a good one. The last loads succeed only if none of the earlier misses
// was cached.
TEST_F(ProjectileLooks, MissingOrEmptyFoldersAreLookedForAgain) {
  EXPECT_EQ(ProjectileLoader::load_for(""), nullptr);
  EXPECT_EQ(ProjectileLoader::load_for("assets/p/later/"), nullptr);
  EXPECT_EQ(ProjectileLoader::load_impact_for("assets/p/later/"), nullptr);
  eng::fs::make_dirs(tmp.path() + "/assets/p/later");
  EXPECT_EQ(ProjectileLoader::load_for("assets/p/later/"), nullptr);  // empty folder
  // A picture that does not load adds no frame.
  ASSERT_TRUE(eng::fs::write_file_atomic(tmp.path() + "/assets/p/later/bad.png", "not a png"));
  {
    Warnings quiet;
    EXPECT_EQ(ProjectileLoader::load_for("assets/p/later/"), nullptr);
  }
  eng::fs::remove_file(tmp.path() + "/assets/p/later/bad.png");
  png("assets/p/later/01.png", 32, 32);
  // Both kinds are asked for, since each has its own cache and missed on this path earlier.
  EXPECT_NE(ProjectileLoader::load_for("assets/p/later/"), nullptr);
  EXPECT_NE(ProjectileLoader::load_impact_for("assets/p/later/"), nullptr);
}
