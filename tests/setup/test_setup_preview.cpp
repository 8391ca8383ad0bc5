// The SetupPreview scene: its options, the player's files left exactly as found, the frames it
// shows (both steps, on a desktop and on a phone, with fixed and closed cards) and their texts
// compared with their committed references, and a staged squad taken to Start. RIFTSQUAD_WRITE_SETUP_REFERENCES=1
// writes the references anew (then look at every one of them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "devscenes/setup_preview.h"
#include "engine/render/image.h"
#include "setup_fixture.h"
#include "support/player_files.h"
#include "support/reference_image.h"
#include "support/scene_process.h"

namespace stdfs = std::filesystem;

namespace {

// Checks the parser directly, then one refusal through the real program. The step and scale
// columns matter only for accepted rows; the first row shows the defaults, squad at 1.0.
TEST(SetupPreviewOptions, ReadsAndRefuses) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string step;
    double scale;
  } cases[] = {
      {{}, true, "squad", 1.0},
      {{"--step=skills", "--ui-scale=1.4", "--hints"}, true, "skills", 1.4},
      {{"--step=shop"}, false, "", 1.0},
      {{"--ui-scale=3"}, false, "", 1.0},
      {{"--shot=out.jpg"}, false, "", 1.0},
      {{"--seconds=-1"}, false, "", 1.0},
  };
  for (const Case& c : cases) {
    std::string err;
    std::optional<SetupPreview::Options> o = SetupPreview::parse(c.args, err);
    ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]);
    // A refusal must come with a message. The loop then moves on, since there are no options to
    // read.
    if (!o) {
      EXPECT_FALSE(err.empty());
      continue;
    }
    EXPECT_EQ(o->step, c.step);
    EXPECT_EQ(o->ui_scale, c.scale);
  }
  TempDir user;
  // The same refusal seen from outside: the process ends with code 1 and prints the reason.
  SceneRun bad = run_scene("SetupPreview", user.path(), "--step=shop");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(bad.has("--step wants squad or skills"));
}

TEST(SetupPreviewScene, LeavesThePlayersFilesAndNoFolderOfItsOwnBehind) {
  TempDir user, out;
  const std::map<std::string, std::string> files = players_folder("tut_w1_squad");
  write_files(user.path(), files);
  const std::string shot = out.path() + "/shot.png";
  SceneRun r = run_scene("SetupPreview", user.path(), "--step=skills --hints --shot=" + shot);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("=== DONE ==="));
  EXPECT_TRUE(stdfs::exists(shot));
  // The two maps are compared whole, so a file that was added, removed or altered fails the test.
  EXPECT_EQ(files_in(user.path()), files) << r.output;
  std::smatch m;
  // The scene prints the path of its working folder, and the pattern takes it up to the next white
  // space. The assertion stops the test if there is no match, because the path is needed below.
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("folder=(\\S+)"))) << r.output;
  EXPECT_FALSE(stdfs::exists(m[1].str())) << "its own folder is gone";
}

// The parameters are the step and the interface scale. A scale above 1.0 means the phone frame, so
// the pair skills and 1.4 uses the reference setup_skills_phone.png.
class SetupPreviewShot : public ::testing::TestWithParam<std::tuple<std::string, double>> {};

TEST_P(SetupPreviewShot, MatchesItsReference) {
  const auto& [step, scale] = GetParam();
  const std::string name = "setup_" + step + (scale > 1.0 ? "_phone" : "_desktop");
  const std::string reference = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/setup/reference/" + name + ".png";
  TempDir user, out;
  const std::string shot = out.path() + "/" + name + ".png";
  std::string args = "--shot=" + shot + " --step=" + step;
  const std::string texts = out.path() + "/" + name + ".texts.txt";
  args += " --texts=" + texts;
  if (scale > 1.0) args += " --ui-scale=1.4";
  // A fixed seed keeps random choices the same from run to run, which a comparison with a stored
  // frame depends on.
  SceneRun r = run_scene("SetupPreview", user.path(), args, "--seed=7");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  std::optional<eng::Image> img = eng::load_png(shot);
  ASSERT_TRUE(img);
  EXPECT_LE(img->width, 960);

  const reference_image::Check check = reference_image::check_file(shot, reference, "SETUP", name);
  // Picture and texts are both checked before the skip is decided, so a run that writes references
  // writes both. If only one was written, the test goes on and reports the failures of either.
  const reference_image::Check shown = reference_image::check_texts_file(
      texts, reference_image::texts_reference(reference), "SETUP", name);
  if (check.written && shown.written) GTEST_SKIP() << "reference written: " << reference;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(shown.failure, "");
}

INSTANTIATE_TEST_SUITE_P(Steps, SetupPreviewShot,
                         ::testing::Combine(::testing::Values("squad", "skills"), ::testing::Values(1.0, 1.4)),
                         [](const ::testing::TestParamInfo<SetupPreviewShot::ParamType>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // scale appears as a word and not as 1.4.
                           return std::get<0>(info.param) + (std::get<1>(info.param) > 1.0 ? "_phone" : "_desktop");
                         });

// The staged squad taken to Start by a player's clicks, in the test's own tree.
struct PreviewInTree : setup_test::SetupFixture {};

TEST_F(PreviewInTree, TheStagedSquadGoesToStartAndIsDescribed) {
  SetupPreview::Options o;
  o.step = "skills";
  o.seconds = 60;
  // Taken before the scene exists, because the scene switches the user folder to its own. The end
  // of the test compares against this value.
  const std::string my_dir = eng::fs::user_dir();
  auto* preview = tree.get_root()->add_child(std::make_unique<SetupPreview>(o));
  settle();
  // The fixture's helpers work on its setup member. Pointing it at the scene's set-up lets
  // library_card and the others find their controls there, so make() is not called.
  setup = preview->setup();
  ASSERT_NE(setup, nullptr);
  EXPECT_NE(eng::fs::user_dir(), my_dir) << "the scene works in a folder of its own";
  ASSERT_EQ(setup->_step, SetupUI::Step::CHIPS);
  EXPECT_TRUE(setup->action_bar()->start_btn->is_disabled()) << "the fourth hero still lacks a skill";

  // The fourth hero is the only one without a skill, so this one double click is enough for the
  // Start button to work.
  double_click(library_card(Behavior::IRON_SKIN));  // goes to the targeted slot of the fourth hero
  click(setup->action_bar()->start_btn);
  ASSERT_EQ(preview->started().size(), 1u);
  const std::vector<std::string> lines = SetupPreview::describe(preview->started()[0]);
  ASSERT_EQ(lines.size(), 4u) << "one entry per active slot";
  EXPECT_EQ(lines[0], "slot 0 prehistoric_barbarian: Executioner");
  EXPECT_EQ(lines[3], "slot 3 medieval_knight: Iron Skin");

  // The path is copied while the scene is alive. remove_child hands back ownership and reset
  // destroys the scene at once, after which the user folder must be the old one and the working
  // folder gone.
  const std::string work = preview->work_dir();
  tree.get_root()->remove_child(preview).reset();
  EXPECT_EQ(eng::fs::user_dir(), my_dir);
  EXPECT_FALSE(stdfs::exists(work));
}

}  // namespace
