// The EndScreensPreview scene: its options, the user folder left untouched, and the frame of each
// screen on a desktop and on a phone, and its texts, compared with its committed references.
// RIFTSQUAD_WRITE_END_REFERENCES=1 writes the references anew (then look at every one of them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "devscenes/end_screens_preview.h"
#include "engine/ui/control.h"
#include "engine/render/image.h"
#include "support/player_files.h"
#include "support/reference_image.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

TEST(EndScreensPreviewOptions, ReadsAndRefuses) {
  // For a refused case the screen and scale are placeholders that are not compared.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string screen;
    double scale;
  } cases[] = {
      {{}, true, "wave", 1.0},
      {{"--screen=unlock_reveal", "--ui-scale=1.4"}, true, "unlock_reveal", 1.4},
      {{"--screen=shop"}, false, "", 1.0},
      {{"--screen="}, false, "", 1.0},
      {{"--ui-scale=3"}, false, "", 1.0},
      {{"--shot=out.jpg"}, false, "", 1.0},
      {{"--seconds=soon"}, false, "", 1.0},
  };
  for (const Case& c : cases) {
    // The text starts empty in each round, so a message from an earlier refusal cannot satisfy the
    // check for this one.
    std::string err;
    std::optional<EndScreensPreview::Options> o = EndScreensPreview::parse(c.args, err);
    // This has to stop the test on a mismatch, because the options are read further down. The
    // message guards against the case that has no arguments at all.
    ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
    if (!o) {
      EXPECT_FALSE(err.empty());
      continue;
    }
    EXPECT_EQ(o->screen, c.screen);
    EXPECT_EQ(o->ui_scale, c.scale);
  }
  TempDir user;
  // The same refusal is tried through the real process, where it has to end in exit code 1 and a
  // message that names the rejected value.
  SceneRun bad = run_scene("EndScreensPreview", user.path(), "--screen=shop");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(bad.has("unknown screen 'shop'"));
}

TEST(EndScreensPreviewScene, LeavesTheUserFolderAsFound) {
  const std::map<std::string, std::string> player = players_folder();
  for (const std::string screen : {"unlock_pick", "details", "victory"}) {
    // Three screens, with an empty folder and with a player's files, make six runs, and each one
    // gets a new folder so that no run sees what another left.
    for (const bool with_files : {false, true}) {
      TempDir user;
      if (with_files) write_files(user.path(), player);
      // Headless without a shot the preview quits by itself.
      SceneRun r = run_scene("EndScreensPreview", user.path(), "--screen=" + screen);
      EXPECT_EQ(r.exit_code, 0) << screen << "\n" << r.output;
      EXPECT_TRUE(r.has("=== DONE ===")) << screen;
      // Whole maps of files are compared, so an added, a missing and a changed file all fail.
      // Starting from an empty folder, nothing at all may appear.
      const std::map<std::string, std::string> expected = with_files ? player : std::map<std::string, std::string>{};
      EXPECT_EQ(files_in(user.path()), expected) << screen;
    }
  }
}

class EndScreensShot : public ::testing::TestWithParam<std::tuple<std::string, double>> {};

TEST_P(EndScreensShot, MatchesItsReference) {
  const auto& [screen, scale] = GetParam();
  // The name is used for the shot, the texts and the reference, for instance victory_phone for the
  // victory screen at 1.4.
  const std::string name = screen + (scale > 1.0 ? "_phone" : "_desktop");
  const std::string reference = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/endscreens/reference/" + name + ".png";
  // The user folder and the output folder are separate, and both have to live until the shot and
  // texts have been compared.
  TempDir user, out;
  const std::string shot = out.path() + "/" + name + ".png";
  std::string args = "--screen=" + screen + " --shot=" + shot;
  const std::string texts = out.path() + "/" + name + ".texts.txt";
  args += " --texts=" + texts;
  if (scale > 1.0) args += " --ui-scale=1.4";
  SceneRun r = run_scene("EndScreensPreview", user.path(), args);
  // A failed run leaves no dependable shot to load, so the test ends here and prints the output of
  // the process.
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::optional<eng::Image> img = eng::load_png(shot);
  ASSERT_TRUE(img);
  EXPECT_LE(img->width, 960);

  const reference_image::Check check = reference_image::check_file(shot, reference, "END", name);
  const reference_image::Check shown = reference_image::check_texts_file(
      texts, reference_image::texts_reference(reference), "END", name);
  // The test is skipped when both references were written, because there was nothing to compare
  // with. If just one was written, the failures below are still checked.
  if (check.written && shown.written) GTEST_SKIP() << "reference written: " << reference;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(shown.failure, "");
}

// Combine pairs every screen with both scales, so a screen added to SCREENS gets two tests and
// needs references for both.
INSTANTIATE_TEST_SUITE_P(Screens, EndScreensShot,
                         ::testing::Combine(::testing::ValuesIn(EndScreensPreview::SCREENS),
                                            ::testing::Values(1.0, 1.4)),
                         [](const ::testing::TestParamInfo<EndScreensShot::ParamType>& info) {
                           return std::get<0>(info.param) + (std::get<1>(info.param) > 1.0 ? "_phone" : "_desktop");
                         });
