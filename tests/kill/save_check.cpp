// riftsquad_save_check BEFORE AFTER [--no-temps]: checks that every save file in the folder
// AFTER is whole, either byte for byte the file of the same name in BEFORE or a complete record
// the game wrote (a JSON object with a version, a settings file as the game writes it). With
// --no-temps, a temporary left in AFTER is a failure too. Prints each failure; exit code 1 then.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/record.h"

namespace stdfs = std::filesystem;

namespace {

bool ends_with(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Empty when the file is whole, else why not.
std::string judge(const std::string& name, const std::string& now, const std::string* before) {
  if (before && *before == now) return {};
  if (ends_with(name, ".json")) {
    auto j = eng::parse_json(now);
    if (!j || !j->is_object()) return "not a whole record";
    auto v = j->find("version");
    if (v == j->end() || !v->is_number_integer()) return "a record without its version";
    return {};
  }
  if (ends_with(name, ".cfg")) {
    eng::ConfigFile cfg;
    cfg.parse(now);
    if (now.empty() || now.back() != '\n' || cfg.to_text() != now) return "not a whole settings file";
    return {};
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s BEFORE AFTER [--no-temps]\n", argv[0]);
    return 2;
  }
  const std::string before_dir = argv[1], after_dir = argv[2];
  const bool no_temps = argc > 3 && std::string(argv[3]) == "--no-temps";
  int failures = 0;
  for (const std::string& name : eng::fs::list_files(after_dir)) {
    const std::string path = (stdfs::path(after_dir) / name).string();
    if (ends_with(name, eng::fs::TEMP_SUFFIX)) {
      if (no_temps) {
        std::printf("FAIL %s: a temporary left after the start\n", path.c_str());
        ++failures;
      }
      continue;
    }
    if (ends_with(name, ".corrupt") || name.find(".corrupt.") != std::string::npos) {
      std::printf("FAIL %s: a save was found damaged and moved aside\n", path.c_str());
      ++failures;
      continue;
    }
    auto now = eng::fs::read_file(path);
    if (!now) continue;  // removed meanwhile
    auto before = eng::fs::read_file((stdfs::path(before_dir) / name).string());
    const std::string why = judge(name, *now, before ? &*before : nullptr);
    if (!why.empty()) {
      std::printf("FAIL %s: %s\n", path.c_str(), why.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
