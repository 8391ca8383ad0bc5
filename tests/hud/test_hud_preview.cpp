// The HudPreview scene: its options, the player's files left exactly as found, and the frames it
// shows (the HUD in battle and each overlay over it, on a desktop and on a phone) and their texts
// compared with their committed references. RIFTSQUAD_WRITE_HUD_REFERENCES=1 writes the references anew (then
// look at every one of them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "devscenes/hud_preview.h"
#include "engine/render/image.h"
#include "support/player_files.h"
#include "support/reference_image.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;

TEST(HudPreviewOptions, ReadsAndRefuses) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string overlay;
    double scale;
  } cases[] = {
      {{}, true, "", 1.0},
      {{"--overlay=pause", "--ui-scale=1.4"}, true, "pause", 1.4},
      {{"--overlay=none"}, true, "", 1.0},
      {{"--overlay=shop"}, false, "", 1.0},
      {{"--ui-scale=0.5"}, false, "", 1.0},
      {{"--ui-scale=abc"}, false, "", 1.0},
      {{"--shot=out.txt"}, false, "", 1.0},
      {{"--shot=a.png", "--texts=a.txt"}, true, "", 1.0},
      {{"--shot=a.png", "--texts=a.png"}, false, "", 1.0},
      {{"--texts=a.txt"}, false, "", 1.0},  // written with the shot, so not without one
      {{"--seconds=-2"}, false, "", 1.0},
  };
  for (const Case& c : cases) {
    std::string err;
    std::optional<HudPreview::Options> o = HudPreview::parse(c.args, err);
    ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
    if (!o) {
      EXPECT_FALSE(err.empty());
      continue;
    }
    EXPECT_EQ(o->overlay, c.overlay);
    EXPECT_EQ(o->ui_scale, c.scale);
  }
  TempDir user;
  SceneRun bad = run_scene("HudPreview", user.path(), "--overlay=shop");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(bad.has("unknown overlay 'shop'"));
}

TEST(HudPreviewScene, LeavesThePlayersFilesExactlyAsFound) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string args;
  } cases[] = {
      {"empty folder", {}, "--overlay=boss"},
      {"a player's folder",
       players_folder(),
       "--overlay=none"},
  };
  for (const Case& c : cases) {
    TempDir user, out;
    write_files(user.path(), c.files);
    const std::string shot = out.path() + "/shot.png";
    SceneRun r = run_scene("HudPreview", user.path(), c.args + " --shot=" + shot);
    EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.output;
    EXPECT_TRUE(r.has("=== DONE ===")) << c.name;
    EXPECT_TRUE(stdfs::exists(shot)) << c.name;
    EXPECT_EQ(files_in(user.path()), c.files) << c.name << "\n" << r.output;
  }
}

// The endless run loses its squad now and then: the preview starts the run again instead of
// looping through recovery shops that nobody buys in, each one written to the slot.
TEST(HudPreviewScene, AWipedSquadStartsTheRunAgainAndTheSlotIsWrittenOncePerShop) {
  TempDir user;
  const SceneRun r = run_scene("HudPreview", user.path(), "--seconds=300");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  int saves = 0, wipes = 0, starts = 0;
  for (const std::string& line : r.lines) {
    if (line.rfind("[SaveSystem] saved mode=infinite index=4", 0) == 0) ++saves;
    if (line.find("squad wiped at wave") != std::string::npos) ++wipes;
    if (line.find("Jumping to wave 12") != std::string::npos) ++starts;
  }
  EXPECT_GE(wipes, 1) << r.output;
  EXPECT_EQ(starts, wipes + 1);
  // A start plays a wave or two before its squad falls: a shop or two, one write each.
  EXPECT_LE(saves, 3 * starts) << "the slot is written far more often than once per shop";
  EXPECT_EQ(files_in(user.path()), (std::map<std::string, std::string>{}));
}

class HudPreviewShot : public ::testing::TestWithParam<std::tuple<std::string, double>> {};

TEST_P(HudPreviewShot, MatchesItsReference) {
  const auto& [overlay, scale] = GetParam();
  const std::string name = "hud_" + (overlay.empty() ? std::string("battle") : overlay) + (scale > 1.0 ? "_phone" : "_desktop");
  const std::string reference = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/hud/reference/" + name + ".png";
  TempDir user, out;
  const std::string shot = out.path() + "/" + name + ".png";
  std::string args = "--shot=" + shot;
  const std::string texts = out.path() + "/" + name + ".texts.txt";
  args += " --texts=" + texts;
  if (!overlay.empty()) args += " --overlay=" + overlay;
  if (scale > 1.0) args += " --ui-scale=1.4";
  SceneRun r = run_scene("HudPreview", user.path(), args, "--seed=7");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::optional<eng::Image> img = eng::load_png(shot);
  ASSERT_TRUE(img);
  EXPECT_LE(img->width, 960);

  const reference_image::Check check = reference_image::check_file(shot, reference, "HUD", name);
  const reference_image::Check shown = reference_image::check_texts_file(
      texts, reference_image::texts_reference(reference), "HUD", name);
  if (check.written && shown.written) GTEST_SKIP() << "reference written: " << reference;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(shown.failure, "");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HudPreviewShot,
    ::testing::Combine(::testing::Values("", "boss", "evo_pick", "evo_toast", "unlock", "pause", "demo_end"),
                       ::testing::Values(1.0, 1.4)),
    [](const ::testing::TestParamInfo<HudPreviewShot::ParamType>& info) {
      const std::string o = std::get<0>(info.param);
      return (o.empty() ? std::string("battle") : o) + (std::get<1>(info.param) > 1.0 ? "_phone" : "_desktop");
    });
