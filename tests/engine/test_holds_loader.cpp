// Nested holds on the time scale, and background loading polled from the main thread.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/background_loader.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "support/temp_dir.h"

using namespace eng;

// Holds nest: the scale found by the first hold is the one restored, and only once no hold is
// left, whatever the release order.
TEST(TimeHolds, TheScaleComesBackOnlyWithTheLastHoldAndToWhatTheFirstFound) {
  // Each case: holds are taken in order 0, 1, 2...; released in the order given.
  struct Case {
    int holds;
    std::vector<int> release_order;
  } cases[] = {
      {1, {0}}, {2, {1, 0}}, {2, {0, 1}}, {3, {1, 0, 2}}, {3, {2, 1, 0}}, {3, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    SceneTree tree;
    // A value other than 0 or 1, so neither a stuck hold nor a reset to normal speed could pass
    // for a restore.
    tree.time_scale = 3.0;
    std::vector<int> tokens;
    // The second and third holds find the scale already at 0; restoring what they found would
    // leave time stopped.
    for (int i = 0; i < c.holds; ++i) tokens.push_back(time_holds::hold(tree));
    for (size_t k = 0; k < c.release_order.size(); ++k) {
      // Checked before each release, while at least one hold is left. For order {1, 0, 2} it sees
      // 0 three times, and 3.0 follows the last release.
      EXPECT_EQ(tree.time_scale, 0.0);
      EXPECT_TRUE(time_holds::release(tree, tokens[static_cast<size_t>(c.release_order[k])]));
    }
    EXPECT_EQ(tree.time_scale, 3.0) << c.holds << " holds";
    EXPECT_EQ(time_holds::count(tree), 0);
  }
}

TEST(TimeHolds, UnknownOrClearedTokensChangeNothing) {
  SceneTree tree;
  tree.time_scale = 2.0;
  const int a = time_holds::hold(tree);
  EXPECT_TRUE(time_holds::release(tree, a));
  // Moved away from 2.0, so a repeated release that restored the old value again would show.
  tree.time_scale = 4.0;
  EXPECT_FALSE(time_holds::release(tree, a));
  EXPECT_FALSE(time_holds::release(tree, 0));
  EXPECT_EQ(tree.time_scale, 4.0);
  const int b = time_holds::hold(tree);
  time_holds::clear(tree);
  // Hold b found 4.0; its late release must not bring that back over the new 1.0.
  tree.time_scale = 1.0;
  EXPECT_FALSE(time_holds::is_held(tree, b));
  EXPECT_FALSE(time_holds::release(tree, b));
  EXPECT_EQ(tree.time_scale, 1.0);
}

TEST(BackgroundLoader, LoadsPicturesAndSoundsAndRefusesWhatIsNotThere) {
  TempDir tmp;
  const std::string pic = tmp.path() + "/p.png";
  Image img(4, 3);
  img.set_pixel(1, 1, Color(1, 0, 0, 1));
  ASSERT_TRUE(save_png(img, pic));
  const std::string text = tmp.path() + "/notes.txt";
  ASSERT_TRUE(fs::write_file_atomic(text, "x"));

  // The instance is shared by the whole process, so the hold is switched off again and both
  // accepted requests are fetched.
  auto& loader = BackgroundLoader::instance();
  EXPECT_FALSE(loader.request(tmp.path() + "/missing.png"));
  EXPECT_FALSE(loader.request(text));  // not a picture or sound
  EXPECT_FALSE(loader.request(""));
  EXPECT_EQ(loader.status(tmp.path() + "/missing.png"), BackgroundLoader::Status::NONE);

  // Held, the load waits; a fetch finishes it on the spot.
  loader.set_hold_for_tests(true);
  // Without the hold the load might finish before the LOADING check below.
  ASSERT_TRUE(loader.request(pic));
  EXPECT_TRUE(loader.request(pic));  // not twice
  EXPECT_EQ(loader.status(pic), BackgroundLoader::Status::LOADING);
  BackgroundLoader::Resource res = loader.fetch(pic);
  loader.set_hold_for_tests(false);
  ASSERT_TRUE(res.texture);
  EXPECT_EQ(res.kind, BackgroundLoader::Kind::PICTURE);
  EXPECT_EQ(res.texture->width, 4);
  EXPECT_EQ(res.texture->height, 3);
  EXPECT_EQ(loader.status(pic), BackgroundLoader::Status::NONE);  // fetched is forgotten
  EXPECT_TRUE(loader.fetch(pic).empty());

  // A file that is no picture fails, and says so.
  const std::string bad = tmp.path() + "/broken.png";
  ASSERT_TRUE(fs::write_file_atomic(bad, "not a png at all"));
  // The request is accepted despite the contents; the failure only shows as an empty result from
  // fetch.
  ASSERT_TRUE(loader.request(bad));
  BackgroundLoader::Resource broken = loader.fetch(bad);
  EXPECT_TRUE(broken.empty());
  EXPECT_EQ(loader.pending_count(), 0);
}
