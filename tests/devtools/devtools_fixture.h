// Shared pieces of the developer-tool tests: a meta record stored in and read back from a user
// folder the way the game does it, and the files a run left in a folder.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/meta_progress.h"
#include "data/save_system.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "support/scene_process.h"

namespace devtools_test {

inline void store_meta(const std::string& dir, const MetaProgress& meta) {
  eng::set_log_quiet(true);
  eng::fs::set_user_dir(dir);
  SaveSystem::reset_for_tests();
  SaveSystem::save_meta(meta);
  SaveSystem::reset_for_tests();
  eng::set_log_quiet(false);
}

// The record the folder holds now; a default record when none could be read.
inline MetaProgress read_meta(const std::string& dir) {
  eng::set_log_quiet(true);
  eng::fs::set_user_dir(dir);
  SaveSystem::reset_for_tests();
  MetaProgressRef m = SaveSystem::load_meta();
  SaveSystem::reset_for_tests();
  eng::set_log_quiet(false);
  return m ? *m : MetaProgress{};
}

// Every file below `dir` (links not followed), relative to it, sorted; the run's log aside.
inline std::vector<std::string> files_below(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    const std::filesystem::path rel = std::filesystem::relative(it->path(), dir, ec);
    if (!it->is_symlink(ec) && it->is_regular_file(ec) && !is_run_log(rel)) out.push_back(rel.string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace devtools_test
