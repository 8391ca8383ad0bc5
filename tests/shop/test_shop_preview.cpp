// The ShopPreview scene: its options, the player's files left exactly as found, and the shop it
// shows on a desktop and on a phone, and its texts, compared with the committed references.
// RIFTSQUAD_WRITE_SHOP_REFERENCES=1 writes the references anew (then look at every one of them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "devscenes/shop_preview.h"
#include "engine/render/image.h"
#include "support/player_files.h"
#include "support/reference_image.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;

// Most cases call the parser directly, which is quick. One refused option is then given to the
// real scene, to see that the error reaches the output and the exit code is 1.
TEST(ShopPreviewOptions, ReadsAndRefuses) {
  // The first row gives no arguments and so pins the defaults. In the refused rows the values
  // after ok are fillers: the loop checks that there is an error text and moves on before reading
  // them.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string mode;
    int wave, gold;
    bool tour;
  } cases[] = {
      {{}, true, "endless", 12, 120, false},
      {{"--mode=campaign", "--wave=5", "--gold=0", "--tour"}, true, "campaign", 5, 0, true},
      {{"--mode=chaos"}, false, "", 0, 0, false},
      {{"--wave=0"}, false, "", 0, 0, false},
      {{"--wave=abc"}, false, "", 0, 0, false},
      {{"--mode=campaign", "--wave=30"}, false, "", 0, 0, false},
      {{"--gold=-5"}, false, "", 0, 0, false},
      {{"--ui-scale=3"}, false, "", 0, 0, false},
      {{"--shot=out.jpg"}, false, "", 0, 0, false},
  };
  for (const Case& c : cases) {
    std::string err;
    std::optional<ShopPreview::Options> o = ShopPreview::parse(c.args, err);
    // This has to stop the test on a mismatch, because the fields of the result are read further
    // down.
    ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
    if (!o) {
      EXPECT_FALSE(err.empty());
      continue;
    }
    EXPECT_EQ(o->mode, c.mode);
    EXPECT_EQ(o->wave, c.wave);
    EXPECT_EQ(o->gold, c.gold);
    EXPECT_EQ(o->tour, c.tour);
  }
  TempDir user;
  SceneRun bad = run_scene("ShopPreview", user.path(), "--mode=chaos");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(bad.has("--mode wants campaign or endless"));
}

// Takes the folder as a map from file to contents and expects the same map after the run, so an
// added, removed or changed file fails alike. For the empty folder this means that nothing at all
// may be left behind.
TEST(ShopPreviewScene, LeavesThePlayersFilesExactlyAsFound) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string args;
  } cases[] = {
      {"empty folder, the tour shown and ended", {}, "--tour --mode=campaign --wave=3"},
      {"a player's folder",
       players_folder(),
       "--gold=999"},
  };
  for (const Case& c : cases) {
    // The picture goes to a second folder. Written into the user folder, it would itself count as
    // a change.
    TempDir user, out;
    write_files(user.path(), c.files);
    const std::string shot = out.path() + "/shot.png";
    SceneRun r = run_scene("ShopPreview", user.path(), c.args + " --shot=" + shot);
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has("=== DONE ===")) << c.name;
    EXPECT_TRUE(r.has("shop of wave")) << c.name << "\n" << r.output;
    EXPECT_TRUE(stdfs::exists(shot)) << c.name;
    EXPECT_EQ(files_in(user.path()), c.files) << c.name << "\n" << r.output;
  }
}

// The 16:9 desktop and phone canvases, and the narrowest and widest windows a desktop allows
// (a tablet's 4:3 at the phone scale too).
struct ShotCanvas {
  // Becomes part of the reference's file name and of the test's name, so it must be unique and use
  // only letters, digits and underscores.
  const char* name;
  double scale;
  int width;  // 0: the scale's own canvas
};
// At a height of 1080, a width of 1440 is 4:3 and 2520 is 21:9.
const ShotCanvas SHOT_CANVASES[] = {
    {"desktop", 1.0, 0}, {"phone", 1.4, 0}, {"desktop_4x3", 1.0, 1440}, {"desktop_21x9", 1.0, 2520}, {"phone_4x3", 1.4, 1440},
};

class ShopPreviewShot : public ::testing::TestWithParam<ShotCanvas> {};

// Runs the scene in its own process with an empty user folder and a fixed seed, so that the
// picture and the texts come out the same each time and can be compared with stored files.
TEST_P(ShopPreviewShot, MatchesItsReference) {
  const ShotCanvas canvas = GetParam();
  const std::string name = std::string("shop_") + canvas.name;
  const std::string reference = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/shop/reference/" + name + ".png";
  TempDir user, out;
  const std::string shot = out.path() + "/" + name + ".png";
  std::string args = "--shot=" + shot;
  const std::string texts = out.path() + "/" + name + ".texts.txt";
  args += " --texts=" + texts;
  // The flag's value is written out, which matches because 1.4 is the only scale above 1.0 in the
  // table. A row with another scale needs this line changed as well.
  if (canvas.scale > 1.0) args += " --ui-scale=1.4";
  if (canvas.width > 0) args += " --canvas-width=" + std::to_string(canvas.width);
  SceneRun r = run_scene("ShopPreview", user.path(), args, "--seed=7");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::optional<eng::Image> img = eng::load_png(shot);
  ASSERT_TRUE(img);
  // The saved picture is a reduced one, as even the narrowest canvas here is 1440 wide.
  EXPECT_LE(img->width, 960);

  const reference_image::Check check = reference_image::check_file(shot, reference, "SHOP", name);
  const reference_image::Check shown = reference_image::check_texts_file(
      texts, reference_image::texts_reference(reference), "SHOP", name);
  // Both checks run before either result is looked at, so one run can write both references. The
  // test then counts as skipped and not as passed, because nothing was compared.
  if (check.written && shown.written) GTEST_SKIP() << "reference written: " << reference;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(shown.failure, "");
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopPreviewShot, ::testing::ValuesIn(SHOT_CANVASES),
                         [](const ::testing::TestParamInfo<ShotCanvas>& info) { return std::string(info.param.name); });

TEST(ShopPreviewScene, RefusesACanvasTheViewportDoesNotAllow) {
  TempDir user;
  // 1439 and 2521 lie one step outside either end of the range, and 1600.5 is inside it but not
  // whole.
  for (const char* width : {"1439", "2521", "wide", "1600.5"}) {
    SceneRun bad = run_scene("ShopPreview", user.path(), std::string("--canvas-width=") + width);
    EXPECT_EQ(bad.exit_code, 1) << width;
    EXPECT_TRUE(bad.has("--canvas-width wants a whole number from 1440 to 2520")) << width << "\n" << bad.output;
  }
}
