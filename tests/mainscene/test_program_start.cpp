// The program started on the main scene as a player or a developer starts it: --version, an
// asset folder without the game's assets, and the game arguments after the lone "--".
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/player_files.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"
#include "ui/menus/settings_panel.h"

namespace stdfs = std::filesystem;

namespace {

// The program with `args` (shell words), its output kept in a file of its own.
SceneRun run_program(const std::string& args) {
  // The output goes to a folder of its own, not the user folder, so tests that expect that folder
  // empty or unchanged aren't disturbed. The folder must outlive the read below.
  TempDir out_dir;
  const std::string out = out_dir.path() + "/out.txt";
  SceneRun r;
  // The redirection puts both output streams in one file, so errors count as output too. The
  // arguments are pasted in unquoted, so callers quote their own paths.
  const std::string cmd = std::string("'") + RIFTSQUAD_BIN + "' " + args + " > '" + out + "' 2>&1 < /dev/null";
  const int status = std::system(cmd.c_str());
  // A status that isn't a normal exit becomes -1, which matches neither the 0 nor the 2 the tests
  // expect.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = read_text(out);
  r.lines = split_lines(r.output);
  return r;
}

// The time limit ends a run that does start the game, so std::system() returns without anyone
// closing it.
std::string headless(const std::string& user_dir) {
  return "--headless --fixed-fps=60 --quit-after=0.5 '--user-dir=" + user_dir + "'";
}

// Counts lines, not occurrences: a line holding the text twice still adds one.
int lines_with(const SceneRun& r, const std::string& text) {
  int n = 0;
  for (const std::string& l : r.lines) n += l.find(text) != std::string::npos;
  return n;
}

// Every entry below `dir` with its bytes and time: what "changes nothing" compares.
std::map<std::string, std::pair<std::string, stdfs::file_time_type>> state_of(const std::string& dir) {
  // Keyed by path, so two states compare equal whatever order the folder is walked in. Folders are
  // entered with empty bytes and their own time.
  std::map<std::string, std::pair<std::string, stdfs::file_time_type>> out;
  for (const auto& e : stdfs::recursive_directory_iterator(dir))
    out[e.path().string()] = {e.is_regular_file() ? read_text(e.path()) : "", stdfs::last_write_time(e.path())};
  return out;
}

}  // namespace

// The whole output is compared, so any extra line on either stream fails the test.
TEST(ProgramStart, VersionIsTheOneTheSettingsPageShows) {
  const SceneRun r = run_program("--version");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "riftsquad " + SettingsPanel::version_text() + "\n");
  EXPECT_TRUE(run_program("--help").has("--version")) << "the usage lists it";
}

// The second folder has assets/themes but no default_theme.json, so the right folder names alone
// must not pass for game assets.
TEST(ProgramStart, AnAssetFolderWithoutTheGamesAssetsIsOneErrorAndNothingStarts) {
  TempDir empty, bare, user;
  stdfs::create_directories(stdfs::path(bare.path()) / "assets" / "themes");
  for (const std::string& folder : {empty.path(), bare.path()}) {
    SCOPED_TRACE(folder);
    const SceneRun r = run_program(headless(user.path()) + " '--asset-dir=" + folder + "'");
    EXPECT_EQ(r.exit_code, 2) << r.output;
    ASSERT_EQ(r.lines.size(), 1u) << r.output;
    EXPECT_NE(r.output.find("no game assets in '" + folder + "'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("looked for " + folder + "/assets/themes/default_theme.json"), std::string::npos)
        << r.output;
    // Both rounds share one user folder, so it must still be empty after the second run as well.
    EXPECT_TRUE(stdfs::is_empty(user.path())) << "nothing was saved";
  }
}

// The user folder is seeded first so that there are files a run could alter. The missing log tags
// show that help is answered before the save system or the main scene reports anything.
TEST(ProgramStart, HelpAfterTheLoneDashesListsTheGameArgumentsAndTouchesNothing) {
  TempDir user;
  seed_player_files(user.path());
  const auto before = state_of(user.path());
  const SceneRun r = run_program(headless(user.path()) + " -- --help");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const char* text : {"Usage: riftsquad", "--log-buttons", "--dev-wave=N", "--dev-w30-quickstart"})
    EXPECT_TRUE(r.has(text)) << text << "\n" << r.output;
  EXPECT_FALSE(r.has("[SaveSystem]")) << r.output;
  EXPECT_FALSE(r.has("[Main]")) << r.output;
  EXPECT_EQ(state_of(user.path()), before);
}

// Unknown arguments are gathered into a single warning, with the noun in the singular or plural.
// In the second case --log-buttons is known, so only '--bogus' and 'extra' are listed.
TEST(ProgramStart, UnknownGameArgumentsGetOneWarningLine) {
  struct Case {
    std::string args;
    std::string names;  // as the warning lists them; "" for none
  };
  const Case cases[] = {{"--bogus", "argument '--bogus'"},
                        {"--bogus extra --log-buttons", "arguments '--bogus', 'extra'"},
                        {"--log-buttons", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir user;
    const SceneRun r = run_program(headless(user.path()) + " -- " + c.args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(lines_with(r, "unknown game argument"), c.names.empty() ? 0 : 1) << r.output;
    if (!c.names.empty()) {
      // The trailing space pins the end of the list: a further name would put a comma after
      // 'extra' instead.
      EXPECT_EQ(lines_with(r, "ignoring unknown game " + c.names + " "), 1) << r.output;
    }
  }
}
