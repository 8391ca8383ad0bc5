// The ChaosPreview scene: its options, the player's files left exactly as found, and each chaos
// screen on a desktop and on a phone compared with its committed, downscaled reference and texts.
// RIFTSQUAD_WRITE_CHAOS_REFERENCES=1 writes the references anew (then look at every one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "devscenes/chaos_preview.h"
#include "engine/render/image.h"
#include "support/player_files.h"
#include "support/reference_image.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;

// Checks the ChaosPreview scene at three levels: its option parser called directly, its effect on
// a player's folder, and the pictures and texts it produces. Apart from the parser calls, the
// scene runs through run_scene() with a temporary user folder, and the tests judge it by exit
// code, output and the files it leaves. Screenshots go to a second temporary folder, so they can't
// be mistaken for something left among the player's files.
TEST(ChaosPreviewOptions, ReadsAndRefuses) {
  // In the refused rows the screen and scale are fillers that are not compared. The first row
  // gives the defaults: the fight screen at scale 1.0.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string screen;
    double scale;
  } cases[] = {
      {{}, true, "fight", 1.0},
      {{"--chaos-screen=end", "--ui-scale=1.4"}, true, "end", 1.4},
      {{"--chaos-screen=shop"}, false, "", 1.0},
      {{"--ui-scale=3"}, false, "", 1.0},
      {{"--shot=out.jpg"}, false, "", 1.0},
      {{"--shot-width=2000"}, false, "", 1.0},
      {{"--stage-seed=-1"}, false, "", 1.0},
      {{"--seconds=x"}, false, "", 1.0},
  };
  for (const Case& c : cases) {
    std::string err;
    std::optional<ChaosPreview::Options> o = ChaosPreview::parse(c.args, err);
    ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
    if (!o) {
      EXPECT_FALSE(err.empty());
      // A refused parse holds no options, so reading them below would be undefined.
      continue;
    }
    EXPECT_EQ(o->screen, c.screen);
    EXPECT_EQ(o->ui_scale, c.scale);
  }
  // The same rules seen from outside: a bad option ends the program with exit code 1, --help with
  // 0. Both runs share this folder, so the check at the end covers them together.
  TempDir user;
  SceneRun bad = run_scene("ChaosPreview", user.path(), "--chaos-screen=shop");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(bad.has("unknown screen 'shop'"));
  SceneRun help = run_scene("ChaosPreview", user.path(), "--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.has("--chaos-screen="));
  EXPECT_TRUE(holds_only_the_log(user.path()));
}

// Starts from a folder in a known state, lets the scene run to its end and compares the folder
// with that state.
TEST(ChaosPreviewScene, LeavesThePlayersFilesExactlyAsFound) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string args;
  } cases[] = {
      // The end screen pays essence and keeps records: the one that writes the meta record.
      {"empty folder", {}, "--chaos-screen=end"},
      {"a player's folder",
       players_folder("chaos_mode_welcome"),
       "--chaos-screen=end"},
      {"the welcome hint, seen before", {{"settings.cfg", "[nudges]\nchaos_mode_welcome=true\n"}},
       "--chaos-screen=welcome"},
  };
  for (const Case& c : cases) {
    // New folders for each case, so that one case's files can't hide or cause a difference in the
    // next.
    TempDir user, out;
    write_files(user.path(), c.files);
    const std::string shot = out.path() + "/shot.png";
    SceneRun r = run_scene("ChaosPreview", user.path(), c.args + " --shot=" + shot);
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has("=== DONE ===")) << c.name;
    EXPECT_TRUE(stdfs::exists(shot)) << c.name;
    // Both sides map file names to contents, so an added, a missing and a changed file all fail
    // here.
    EXPECT_EQ(files_in(user.path()), c.files) << c.name << "\n" << r.output;
  }
}

// The parameters are the screen's name and the UI scale; a scale above 1.0 stands for the phone.
class ChaosPreviewShot : public ::testing::TestWithParam<std::tuple<std::string, double>> {};

TEST_P(ChaosPreviewShot, MatchesItsReference) {
  const auto& [screen, scale] = GetParam();
  // The same name serves the shot, the texts and the reference: the end screen at 1.4 becomes
  // chaos_end_phone.
  const std::string name = "chaos_" + screen + (scale > 1.0 ? "_phone" : "_desktop");
  const std::string reference = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/chaos/reference/" + name + ".png";
  TempDir user, out;
  const std::string shot = out.path() + "/" + name + ".png";
  std::string args = "--shot=" + shot + " --chaos-screen=" + screen;
  const std::string texts = out.path() + "/" + name + ".texts.txt";
  args += " --texts=" + texts;
  // The desktop case leaves the option out and so relies on the default scale of 1.0.
  if (scale > 1.0) args += " --ui-scale=1.4";
  // The fixed seed makes the picture repeatable; without it a comparison with a stored reference
  // would mean little.
  SceneRun r = run_scene("ChaosPreview", user.path(), args, "--seed=7");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("[ChaosPreview] showing " + screen)) << r.output;
  std::optional<eng::Image> img = eng::load_png(shot);
  ASSERT_TRUE(img);
  EXPECT_LE(img->width, 960);

  // Picture and texts are both checked before either result is judged, so a run that writes
  // references writes the two together.
  const reference_image::Check check = reference_image::check_file(shot, reference, "CHAOS", name);
  const reference_image::Check shown = reference_image::check_texts_file(
      texts, reference_image::texts_reference(reference), "CHAOS", name);
  // Skipped instead of passed, because a run that has just written its references has compared
  // nothing. If only one was written, the test goes on to the failure messages.
  if (check.written && shown.written) GTEST_SKIP() << "reference written: " << reference;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(shown.failure, "");
}

// Combines the scene's own list of screens with both scales, so a screen added to that list is
// tested here too and needs two new references.
INSTANTIATE_TEST_SUITE_P(Screens, ChaosPreviewShot,
                         ::testing::Combine(::testing::ValuesIn(ChaosPreview::SCREENS), ::testing::Values(1.0, 1.4)),
                         [](const ::testing::TestParamInfo<ChaosPreviewShot::ParamType>& info) {
                           return std::get<0>(info.param) + (std::get<1>(info.param) > 1.0 ? "_phone" : "_desktop");
                         });
