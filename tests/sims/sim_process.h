// Runs the game binary on one developer scene in a throwaway user folder and reads back what
// it printed and wrote.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct SceneRun {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) out.push_back(line);
  return out;
}

inline int count_lines_with(const std::string& text, const std::string& needle) {
  int n = 0;
  for (const std::string& l : split_lines(text))
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

// `user_args` go after "--". The output file lives beside (not inside) the user folder.
inline SceneRun run_scene(const std::string& scene, const std::string& user_dir,
                          const std::string& user_args) {
  const std::string out = user_dir + ".out";
  const std::string cmd = std::string("'") + RIFTSQUAD_BIN + "' --headless --fixed-fps=60 --scene=" +
                          scene + " --user-dir='" + user_dir + "' -- " + user_args + " > '" + out +
                          "' 2>&1 < /dev/null";
  SceneRun r;
  const int status = std::system(cmd.c_str());
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = read_text(out);
  std::error_code ec;
  std::filesystem::remove(out, ec);
  return r;
}

// A meta file in the shape the save service writes, with a marker the scenes must not lose.
inline std::string sample_meta_text() {
  return "{\"version\": 2, \"essence\": 4321, \"total_essence_earned\": 9999, "
         "\"tutorial_complete\": true, \"unlocks\": [\"medieval_knight\"]}";
}
