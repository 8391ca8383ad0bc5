// Runs the game binary on one developer scene, headless on the frame clock, in a throwaway user
// folder, and reads back what it printed; plus the text helpers the scene tests read reports with.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

// Every start keeps its console lines in the log file of its user folder and names the folder
// in its first line; the checks of what a scene leaves and prints look past both.
inline bool is_run_log(const std::filesystem::path& relative) { return relative == eng::LOG_FILE_NAME; }
inline bool is_folder_line(const std::string& line) { return line.rfind("[Main] saves and settings in ", 0) == 0; }
// True when `dir` holds nothing but (maybe) the run's log.
inline bool holds_only_the_log(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (!is_run_log(e.path().filename())) return false;
  return true;
}

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every file below `dir` by its relative path, with its bytes, the run's log aside: compared
// before and after a scene to show the scene left a folder exactly as it found it.
inline std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::filesystem::path rel = std::filesystem::relative(e.path(), dir);
    if (e.is_regular_file() && !is_run_log(rel)) out[rel.string()] = read_text(e.path());
  }
  return out;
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

struct SceneRun {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
  std::vector<std::string> lines;  // the output line by line
  bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// `user_args` go after "--" as the shell splits them. The output goes through a file of its own
// outside the user folder, so a scene's child processes cannot hold the test up. An empty
// `scene` starts the game's main scene.
inline SceneRun run_scene(const std::string& scene, const std::string& user_dir,
                          const std::string& user_args = "", const std::string& engine_args = "") {
  std::string out = (std::filesystem::temp_directory_path() / "riftsquad-scene-XXXXXX").string();
  SceneRun r;
  const int fd = mkstemp(out.data());
  if (fd < 0) return r;
  close(fd);
  std::string cmd = std::string("'") + RIFTSQUAD_BIN + "' --headless --fixed-fps=60" +
                    (scene.empty() ? std::string() : " --scene=" + scene) + " '--user-dir=" + user_dir + "'";
  if (!engine_args.empty()) cmd += " " + engine_args;
  if (!user_args.empty()) cmd += " -- " + user_args;
  cmd += " > '" + out + "' 2>&1 < /dev/null";
  const int status = std::system(cmd.c_str());
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = read_text(out);
  r.lines = split_lines(r.output);
  std::error_code ec;
  std::filesystem::remove(out, ec);
  return r;
}

// Each of `user_args` goes after "--" as one argument.
inline std::string quoted_args(const std::vector<std::string>& user_args) {
  std::string s;
  for (const std::string& a : user_args) s += (s.empty() ? "'" : " '") + a + "'";
  return s;
}
