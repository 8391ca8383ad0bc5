// The command lines README.md shows, read from the README itself and run as a reader would type
// them: every game-argument example of a developer scene (or of the main scene) must end with exit
// code 0 on a fresh user folder. Examples with a placeholder (N, DIR, SECONDS, a | choice), the
// recording options and the tool scripts are left out: they are templates, or not quick.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Example {
  std::string scene;  // empty: the main scene
  std::string args;   // what goes after the lone --
};

// Paragraphs and list items of the README, each joined into one line; indented code blocks are
// left out.
std::vector<std::string> blocks_of(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (const std::string& line : split_lines(text)) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      flush();
      continue;
    }
    if (cur.empty() && line.rfind("    ", 0) == 0) continue;  // a code block
    if (line[0] == '-' || line[0] == '#' || line[0] == '|') flush();
    cur += (cur.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
  }
  flush();
  return out;
}

std::vector<std::string> spans_of(const std::string& block) {
  std::vector<std::string> out;
  static const std::regex span("`([^`]*)`");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), span); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

std::string flag_name(const std::string& span) { return span.substr(0, span.find_first_of("= ")); }

std::set<std::string> registered_scenes() {
  TempDir dir;
  const std::string out = dir.path() + "/list.txt";
  std::set<std::string> names;
  if (std::system(("'" + std::string(RIFTSQUAD_BIN) + "' --list-scenes > '" + out + "' 2>&1").c_str()) != 0) return names;
  for (const std::string& line : split_lines(read_text(out))) {
    std::istringstream words(line);
    std::string first;
    if (words >> first) names.insert(first);
  }
  return names;
}

// A scene name starts an item's examples; a span "-- ARGS" is one example, and inside a scene's
// item so is a game flag written without the "--" (the engine options are those of the table).
std::vector<Example> readme_examples(const std::string& readme, const std::set<std::string>& scenes) {
  const std::vector<std::string> blocks = blocks_of(readme);
  std::set<std::string> engine_options;
  for (const std::string& b : blocks)
    if (b[0] == '|')
      for (const std::string& s : spans_of(b))
        if (s.rfind("--", 0) == 0) engine_options.insert(flag_name(s));
  static const std::regex placeholder("(^|[=\\s,])[A-Z]+($|[\\s,])");
  std::vector<Example> out;
  for (const std::string& b : blocks) {
    std::string scene;
    bool in_scene = false;
    for (const std::string& s : spans_of(b)) {
      if (scenes.count(s)) {
        scene = s;
        in_scene = true;
        continue;
      }
      std::string args;
      if (s.rfind("-- ", 0) == 0)
        args = s.substr(3);
      else if (in_scene && s.rfind("--", 0) == 0 && s != "--" && !engine_options.count(flag_name(s)))
        args = s;
      else
        continue;
      if (std::regex_search(args, placeholder) || args.find('|') != std::string::npos ||
          args.find("...") != std::string::npos)
        continue;
      out.push_back({scene, args});
    }
  }
  return out;
}

TEST(ReadmeCommands, EveryExampleRunsOnAFreshFolder) {
  const std::string readme = read_text(fs::path(RIFTSQUAD_SOURCE_DIR) / "README.md");
  ASSERT_FALSE(readme.empty());
  const std::set<std::string> scenes = registered_scenes();
  ASSERT_FALSE(scenes.empty()) << "--list-scenes printed nothing";
  const std::vector<Example> examples = readme_examples(readme, scenes);
  ASSERT_FALSE(examples.empty());
  for (const Example& e : examples) {
    const std::string shown = (e.scene.empty() ? "" : "--scene=" + e.scene + " ") + "-- " + e.args;
    // Each in a folder of its own, run from another, so an example's relative output file
    // (--shot=out.png) lands there; the clock ends whatever runs until closed.
    TempDir user, work;
    const std::string out = work.path() + "/output.txt";
    std::string cmd = "cd '" + work.path() + "' && '" + RIFTSQUAD_BIN +
                      "' --headless --fixed-fps=60 --quit-after=30 '--user-dir=" + user.path() + "'";
    if (!e.scene.empty()) cmd += " --scene=" + e.scene;
    cmd += " --";
    std::istringstream words(e.args);
    for (std::string w; words >> w;) cmd += " '" + w + "'";
    cmd += " > '" + out + "' 2>&1 < /dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown << "\n" << read_text(out);
  }
}

}  // namespace
