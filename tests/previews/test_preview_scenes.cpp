// The one-screen previews and checks, run as the program runs them: their closing lines, exit
// codes and files, and that none leaves anything behind in the user folder but its screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/core/record.h"
#include "support/player_files.h"
#include "support/reference_image.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Starts the built program once per scene in a process of its own, then judges it from outside by
// its exit code, printed lines and files. Each run gets a temporary user folder, empty or seeded
// with a player's files, so that whatever the scene stores can be found by listing or comparing
// the folder afterwards. Other tests cover where screenshots go, the theme tool's output, and
// --help, which must print usage and leave the folder as it was.
struct SceneCase {
  std::string scene;
  std::string user_args;
  std::string engine_args;
  int exit_code;
  std::vector<std::string> lines;  // each must appear as a whole output line
};

// GoogleTest calls this to show the parameter in its reports; without it the struct would be
// printed as raw bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

// Compares whole lines, so added or missing text at either end of a line counts as a miss.
bool has_line(const SceneRun& r, const std::string& line) {
  for (const std::string& l : r.lines)
    if (l == line) return true;
  return false;
}

// Files left in the user folder, screenshots and the run's log aside.
std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> out;
  // Only regular files are collected, so an empty folder left behind does not count. The log test
  // needs the path relative to the user folder.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().string().find("/screenshots/") == std::string::npos &&
        !is_run_log(fs::relative(e.path(), dir)))
      out.push_back(e.path().string());
  return out;
}

class PreviewScenes : public ::testing::TestWithParam<SceneCase> {};

// Runs over an empty user folder, so each file found afterwards came from the scene. The process
// output goes with each failure, as the scene ran outside this process.
TEST_P(PreviewScenes, ClosingLinesExitCodeAndNothingStored) {
  const SceneCase& c = GetParam();
  TempDir user;
  const SceneRun r = run_scene(c.scene, user.path(), c.user_args, c.engine_args);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
  for (const std::string& line : c.lines) EXPECT_TRUE(has_line(r, line)) << "missing: " << line << "\n" << r.output;
  EXPECT_EQ(leftovers(user.path()), std::vector<std::string>{}) << r.output;
}

// Over a player's record, preferences and settings every byte stays as it was; screenshots aside.
TEST_P(PreviewScenes, LeavesThePlayersFilesAsTheyWere) {
  const SceneCase& c = GetParam();
  TempDir user;
  seed_player_files(user.path());
  // Taken after seeding and before the run, so the later comparison finds changed, missing and
  // added files alike.
  const auto before = files_in(user.path());
  const SceneRun r = run_scene(c.scene, user.path(), c.user_args, c.engine_args);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
  std::error_code ec;
  // Screenshots are allowed, so they are removed before comparing. A scene that made none has no
  // such folder, which remove_all does not treat as an error.
  fs::remove_all(fs::path(user.path()) / "screenshots", ec);
  EXPECT_EQ(files_in(user.path()), before) << r.output;
}

// The tags that these scenes put before their lines. They are part of the expected text because
// has_line compares the whole line.
const std::string G = "[UIStyleScaleGuardVerify] ";
const std::string L = "[ShopUnitCardLevelupIconSizeCheck] ";
const std::string N = "[NudgeDedupeVerify] ";

// An empty list of lines means that only the exit code and the user folder are checked. The scaled
// numbers are the base times 1.4: 280 x 160 becomes 392 x 224, 16 becomes 22.4, and 28 gives 39.2,
// shown as 39. Scaling twice would multiply by 1.96 instead. The scene name becomes the test name,
// so a scene can appear just once here.
INSTANTIATE_TEST_SUITE_P(
    Scenes, PreviewScenes,
    ::testing::Values(
        SceneCase{"UIStyleScaleGuardVerifySim", "", "", 0,
                  {G + "desktop: SIZE_MENU_CARD=(280, 160) FONT_UNIT_NAME=20 UI_SCALE=1.00 TitleLabel=28 row_inset "
                       "left=16",
                   G + "1st make(1.4): SIZE_MENU_CARD=(392, 224) FONT_UNIT_NAME=28 UI_SCALE=1.40 TitleLabel=39 "
                       "row_inset left=22.4 (expect base*1.4)",
                   G + "2nd make(1.4): SIZE_MENU_CARD=(392, 224) FONT_UNIT_NAME=28 UI_SCALE=1.40 TitleLabel=39 "
                       "row_inset left=22.4 (expect the SAME as the 1st, NOT squared to base*1.96)",
                   G + "desktop after both: SIZE_MENU_CARD=(280, 160) FONT_UNIT_NAME=20 UI_SCALE=1.00 TitleLabel=28 "
                       "row_inset left=16 (expect the base: the records are left as loaded)",
                   G + "PASS=true", G + "=== DONE ==="}},
        SceneCase{"NudgeManagerTouchDedupeVerifySim", "", "", 0,
                  {N + "after show: page_idx=0 (expect 0)",
                   N + "after ONE physical tap (touch + synthesized mouse): page_idx=1 (expect 1, was jumping to 2 "
                       "before the fix)",
                   N + "after second physical tap: page_idx=2 (expect 2, the 3rd/last page)",
                   N + "desktop real mouse click still advances: page_idx=1 (expect 1)", N + "=== DONE ==="}},
        SceneCase{"WaveStatsPanelPreview", "", "", 0, {}},
        SceneCase{"UnlockPickPanelPreview", "", "", 0, {}},
        SceneCase{"RecordsScreenPreview", "", "", 0, {}},
        SceneCase{"StoryScreenPreview", "", "", 0, {}},
        SceneCase{"ShopUnitCardLevelupIconSizeCheck", "", "", 0,
                  {L + "LEVELUP_ICON_SIZE=(36, 36) (expect (36, 36))",
                   L + "levelup button present=true size=(36, 36) tooltip='Level Up (50g)' disabled=false (expect "
                       "true, (36, 36), 'Level Up (50g)', false)",
                   L + "refresh_levelup_icon ran without error", L + "=== DONE ==="}},
        SceneCase{"IRSetupPanelBadgeScreenshotSim", "", "", 0, {}},
        SceneCase{"TalentPanelWidthScreenshotSim", "", "", 0, {}},
        SceneCase{"ScrollCascadeRepro", "", "--quit-after=1", 0, {}},
        SceneCase{"RecruitCrashTest", "", "--quit-after=2", 0,
                  {"[RecruitCrashTest] === Phase 1: SetupUI SquadSelectionMobile, Unlocked tab ===",
                   "[RecruitCrashTest] SquadSelectionMobile: selected Unlocked era, no crash yet",
                   "[RecruitCrashTest] === Phase 2: ChipShopPanel's RecruitOverlay, Unlocked tab ===",
                   "[RecruitCrashTest] RecruitOverlay: selected Unlocked faction, no crash yet",
                   "[RecruitCrashTest] === Done. No crash if you see this line. ==="}}),
    [](const auto& info) { return info.param.scene; });

// The scroll position the release put to 0 comes back on the next frame, to where the drag left it.
TEST(RecruitCrashTest, ScrollComesBackAfterTheRelease) {
  TempDir user;
  const SceneRun r = run_scene("RecruitCrashTest", user.path(), "", "--quit-after=2");
  // The start values all differ and none is a valid position, so a line that was never printed
  // fails the checks below instead of matching by chance.
  int mid = -1, after = -2, expected = -3, released = -1;
  for (const std::string& l : r.lines) {
    int a = 0, b = 0;
    // A result of 2 means that both numbers were read. If several mid-drag lines appear, the last
    // one counts, being the nearest to the release.
    if (std::sscanf(l.c_str(), "[RecruitCrashTest] mid-drag: scroll_vertical=%d captured _last_scroll_v=%d", &a, &b) == 2) {
      mid = b;
      EXPECT_EQ(a, b) << l;
    }
    // On lines with other text sscanf stops before the number and leaves the variable alone, so
    // each line can be tried against each pattern.
    std::sscanf(l.c_str(), "[RecruitCrashTest] immediately after release (pre-deferred): scroll_vertical=%d", &released);
    std::sscanf(l.c_str(), "[RecruitCrashTest] after one frame (post-deferred restore): scroll_vertical=%d (expected %d)",
                &after, &expected);
  }
  // The drag must have moved the list: with a position of 0, a restored scroll would look the same
  // as one left at 0 by the release.
  ASSERT_GT(mid, 0) << r.output;
  EXPECT_FALSE(r.has("cannot load SquadSelectionMobile")) << r.output;
  EXPECT_EQ(released, 0);
  EXPECT_EQ(after, expected);
  // The expected number is printed by the scene itself, so the result is also held against the
  // position read during the drag.
  EXPECT_EQ(after, mid);
}

// Screenshots land in the folder the option names (by default inside the user folder); a folder
// that cannot be made fails the scene.
TEST(ScreenshotScenes, WriteTheirFilesWhereTheOptionSays) {
  struct Shot {
    std::string scene;
    std::vector<std::string> files;
  };
  for (const Shot& s : {Shot{"UnlockToastScreenshotSim", {"00_xeno_assassin.png", "01_chip_teleport.png"}},
                        Shot{"CinzelEmojiCheckSim", {"cinzel_emoji_check.png"}},
                        Shot{"IRSetupPanelBadgeScreenshotSim", {"ir_setup_panel_t6.png", "ir_setup_panel_t10.png"}},
                        Shot{"TalentPanelWidthScreenshotSim", {"talent_panel_width.png"}}}) {
    TempDir user;
    const SceneRun def = run_scene(s.scene, user.path());
    EXPECT_EQ(def.exit_code, 0) << def.output;
    for (const std::string& f : s.files) {
      const fs::path p = fs::path(user.path()) / "screenshots" / f;
      // The existence test comes first because file_size throws for a missing file. The lower
      // bound of 1000 bytes rules out an empty or barely started picture.
      EXPECT_TRUE(fs::exists(p) && fs::file_size(p) > 1000) << p;
      EXPECT_TRUE(def.has(" saved " + p.string())) << def.output;
    }
    TempDir other;
    // The folder x does not exist yet, so the scene has to create it.
    const SceneRun opt = run_scene(s.scene, user.path(), "--shots=" + other.path() + "/x");
    EXPECT_EQ(opt.exit_code, 0) << opt.output;
    for (const std::string& f : s.files) EXPECT_TRUE(fs::exists(fs::path(other.path()) / "x" / f)) << f;
    // A file where the folder should be.
    write_text(fs::path(other.path()) / "blocked", "");
    // A folder cannot be created below a regular file, so this must end with exit code 1, not with
    // a success that lost its pictures.
    const SceneRun bad = run_scene(s.scene, user.path(), "--shots=" + other.path() + "/blocked/x");
    EXPECT_EQ(bad.exit_code, 1) << bad.output;
  }
}

// Every symbol of the header font's rows draws as a glyph (none as an empty box): the picture
// keeps to its reference, which was looked at.
TEST(ScreenshotScenes, HeaderFontSymbolsMatchTheirReference) {
  TempDir user;
  const SceneRun r = run_scene("CinzelEmojiCheckSim", user.path());
  // Fatal, because a failed run may have left no picture to load.
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string shot = user.path() + "/screenshots/cinzel_emoji_check.png";
  const std::string ref = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/previews/reference/cinzel_emoji_check.png";
  const std::optional<eng::Image> got = eng::load_png(shot);
  ASSERT_TRUE(got);
  // Pins the picture's width before it is compared with the reference.
  ASSERT_EQ(got->width, 960);
  const reference_image::Check check = reference_image::check_file(shot, ref, "PREVIEW", "cinzel_emoji_check");
  if (check.written) GTEST_SKIP() << "reference written: " << ref;
  EXPECT_EQ(check.failure, "");
}

TEST(ThemeTool, WritesTheEightTiersIntoTheAssetFolderOnly) {
  TempDir assets, user;
  // The asset folder starts empty, so the theme read below can only come from this run.
  const SceneRun r = run_scene("DevSetupThemeTypeVariations", user.path(), "", "'--asset-dir=" + assets.path() + "'");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("[DevSetupThemeTypeVariations] save result: 0 (OK=true)")) << r.output;
  const std::string theme = read_text(fs::path(assets.path()) / "assets/themes/default_theme.json");
  for (const char* tier : {"DisplayLabel", "TitleLabel", "SubtitleLabel", "BodyLabel", "CaptionLabel", "TitleButton",
                           "SubtitleButton", "CompactButton"})
    EXPECT_NE(theme.find(std::string("\"") + tier + "\""), std::string::npos) << tier << "\n" << theme;
  // 56 is the font size of DisplayLabel. This search is loose; the next test checks the size of
  // each tier in its place.
  EXPECT_NE(theme.find("56"), std::string::npos);
  EXPECT_EQ(leftovers(user.path()), std::vector<std::string>{});
}

// Without --asset-dir the tool writes the theme of the asset folder found next to the program, the
// one the game reads, and keeps its style boxes as references to their records. Run from a copy
// of the program with a copy of the themes, so the build's own assets stay as they are.
TEST(ThemeTool, WithoutAnAssetFolderWritesTheThemeTheGameReads) {
  TempDir install, user;
  const fs::path built = fs::path(RIFTSQUAD_BIN).parent_path() / "assets";
  const fs::path exe = fs::path(install.path()) / "riftsquad";
  std::error_code ec;
  // A hard link gives the program a real path inside the temporary folder, where a symbolic link
  // could be followed back to the build. Hard links cannot cross file systems, so a plain copy is
  // the fallback.
  fs::create_hard_link(RIFTSQUAD_BIN, exe, ec);
  if (ec) ASSERT_TRUE(fs::copy_file(RIFTSQUAD_BIN, exe, ec)) << ec.message();
  const fs::path assets = fs::path(install.path()) / "assets";
  fs::create_directories(assets);
  // The themes are copied because the tool writes there; fonts and ui are linked below to spare
  // copying them.
  fs::copy(built / "themes", assets / "themes", fs::copy_options::recursive);
  for (const char* shared : {"fonts", "ui"}) fs::create_directory_symlink(built / shared, assets / shared);
  const std::string theme_file = (assets / "themes/default_theme.json").string();
  // Read before the run, since the tool overwrites this file; the style box references are
  // compared with it at the end.
  const std::optional<eng::Json> before = eng::read_json_file(theme_file);
  ASSERT_TRUE(before);
  const std::string built_theme = read_text(built / "themes/default_theme.json");

  // The output file lies beside the user folder, not in it, so it cannot turn up among the
  // leftovers checked at the end.
  const std::string out = (fs::path(user.path()).parent_path() / (fs::path(user.path()).filename().string() + ".out")).string();
  // The command is built by hand because it must start the copied program, and it passes no
  // --asset-dir, which is the case under test.
  const std::string cmd = "'" + exe.string() + "' --headless --fixed-fps=60 --scene=DevSetupThemeTypeVariations '--user-dir=" +
                          user.path() + "' > '" + out + "' 2>&1 < /dev/null";
  const int status = std::system(cmd.c_str());
  const std::string output = read_text(out);
  // Removed before the checks, so a fatal failure leaves no stray file.
  fs::remove(out, ec);
  // std::system returns a wait status, and the exit code in it is valid only if the process ended
  // normally.
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("[DevSetupThemeTypeVariations] save result: 0 (OK=true)"), std::string::npos) << output;
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;

  const std::optional<eng::Json> after = eng::read_json_file(theme_file);
  ASSERT_TRUE(after);
  const std::pair<const char*, int> tiers[] = {{"DisplayLabel", 56}, {"TitleLabel", 28},  {"SubtitleLabel", 22},
                                               {"BodyLabel", 18},    {"CaptionLabel", 14}, {"TitleButton", 28},
                                               {"SubtitleButton", 22}, {"CompactButton", 14}};
  for (const auto& [tier, size] : tiers) EXPECT_EQ((*after)["types"][tier]["font_sizes"]["font_size"], size) << tier;
  int references = 0;
  for (const auto& [type, items] : (*before)["types"].items()) {
    if (!items.contains("styleboxes")) continue;
    for (const auto& [name, box] : items["styleboxes"].items()) {
      // A string here refers to a record, while other boxes are skipped. Had the tool written the
      // box out in full, the comparison below would meet an object in place of the string.
      if (!box.is_string()) continue;
      ++references;
      EXPECT_EQ((*after)["types"][type]["styleboxes"][name], box) << type << "/" << name;
    }
  }
  // Without this a theme holding no references would pass, as the loop would have compared
  // nothing.
  EXPECT_GT(references, 0);
  EXPECT_EQ(read_text(built / "themes/default_theme.json"), built_theme) << "the build's own theme is left alone";
  EXPECT_EQ(leftovers(user.path()), std::vector<std::string>{});
}

// --help prints the usage and does nothing else; every scene is listed.
TEST(PreviewScenesHelp, AnswersWithUsageAndDoesNothing) {
  const std::vector<std::string> scenes = {
      "WaveStatsPanelPreview", "UnlockPickPanelPreview", "UnlockToastScreenshotSim", "RecruitCrashTest",
      "CinzelEmojiCheckSim", "NudgeManagerTouchDedupeVerifySim", "RecordsScreenPreview", "UIStyleScaleGuardVerifySim",
      "ScrollCascadeRepro", "DevSetupThemeTypeVariations", "ShopUnitCardLevelupIconSizeCheck",
      "IRSetupPanelBadgeScreenshotSim", "TalentPanelWidthScreenshotSim", "StoryScreenPreview"};
  TempDir user;
  for (const std::string& s : scenes) {
    // The frame limit ends a scene that starts in spite of --help, so the test fails instead of
    // hanging.
    const SceneRun r = run_scene(s, user.path(), "--help", "--quit-after=5");
    EXPECT_EQ(r.exit_code, 0) << s << "\n" << r.output;
    EXPECT_TRUE(r.has("Usage: riftsquad")) << s << "\n" << r.output;
    // Running scenes print banners such as "=== DONE ===", so this marks a scene that started.
    EXPECT_FALSE(r.has("===")) << s << "\n" << r.output;
  }
  // One user folder serves all the runs, so a single look after the loop covers them together. It
  // has to come before list.txt is written into that folder.
  EXPECT_TRUE(holds_only_the_log(user.path()));
  const std::string out = (fs::path(user.path()) / "list.txt").string();
  ASSERT_EQ(std::system((std::string("'") + RIFTSQUAD_BIN + "' --list-scenes > '" + out + "' 2>&1").c_str()), 0);
  const std::string list = read_text(out);
  for (const std::string& s : scenes) EXPECT_NE(list.find(s), std::string::npos) << s;
}

// Every scene the program registers answers "-- --help" with its usage and does nothing else:
// over a player's folder, not a file is written, rewritten or added, and nothing starts.
TEST(EverySceneHelp, PrintsItsUsageAndChangesNothing) {
  // Lists folders as well as files, so a newly made empty folder is noticed too. Sorting is needed
  // because the directory iterator promises no order.
  auto entries = [](const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  // The list gets a folder of its own, apart from the user folders compared below.
  TempDir lists;
  const std::string out = (fs::path(lists.path()) / "list.txt").string();
  ASSERT_EQ(std::system((std::string("'") + RIFTSQUAD_BIN + "' --list-scenes > '" + out + "' 2>&1").c_str()), 0);
  std::vector<std::string> scenes;
  // The scene name ends at the first space. On a line without one, find returns npos and substr
  // keeps the whole line.
  for (const std::string& line : split_lines(read_text(out)))
    if (!line.empty()) scenes.push_back(line.substr(0, line.find(' ')));
  // Makes sure the list was really read; an empty one would let the loop pass without running a
  // scene.
  ASSERT_GT(scenes.size(), 50u);
  for (const std::string& s : scenes) {
    SCOPED_TRACE(s);
    TempDir user;
    seed_player_files(user.path());
    const auto before = files_in(user.path());
    const std::vector<std::string> listed = entries(user.path());
    std::map<std::string, fs::file_time_type> times;
    // Write times are kept because a file rewritten with the same bytes would pass the content
    // comparison.
    for (const auto& [name, bytes] : before) times[name] = fs::last_write_time(fs::path(user.path()) / name);
    const SceneRun r = run_scene(s, user.path(), "--help", "--quit-after=5");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // The usage names the options (a scene that ran instead prints what it is doing).
    EXPECT_TRUE(r.has("--")) << r.output;
    // These texts show a scene doing work: a line from the save system, a banner, or a notice
    // about an ignored option.
    for (const std::string& l : r.lines) {
      EXPECT_EQ(l.rfind("[SaveSystem]", 0), std::string::npos) << l;
      EXPECT_EQ(l.find("==="), std::string::npos) << l;
      EXPECT_EQ(l.find("ignoring option"), std::string::npos) << l;
    }
    EXPECT_EQ(files_in(user.path()), before);
    // Catches added entries that a comparison of file contents can miss, such as an empty folder.
    EXPECT_EQ(entries(user.path()), listed);
    for (const auto& [name, t] : times) EXPECT_EQ(fs::last_write_time(fs::path(user.path()) / name), t) << name;
  }
}

}  // namespace
