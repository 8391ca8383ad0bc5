// Putting guarded saves back from a journal of any text, in a user folder that holds the
// player's files, a copy, a folder and a file beside the folder: it never crashes, never
// touches anything outside the folder or a folder inside it, leaves each of the player's
// files either as it was, gone (an entry said the player had none) or a whole record of its
// kind, and a second start finds nothing more to do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "data/meta_progress.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "fuzz_common.h"

namespace {

namespace stdfs = std::filesystem;

const std::string META = R"({"version": 2, "essence": 4321, "unlocks": ["medieval_knight"]})";
const std::string OTHER_META = R"({"version": 2, "essence": 7})";
const std::string SETTINGS = "[audio]\nmaster_db=-6\n";
const std::string OUTSIDE = "a file beside the user folder";

struct Folder {
  stdfs::path root;  // holds "user" (the user folder) and "beside.json"
  stdfs::path user;
};

const Folder& folder() {
  // Never destroyed, so the clean-up at exit can still read it.
  static const Folder* f = [] {
    auto* out = new Folder;
    out->root = stdfs::temp_directory_path() / ("riftsquad-fuzz-journal-" + std::to_string(::getpid()));
    out->user = out->root / "user";
    eng::fs::set_sync_writes(false);
    std::atexit([] {
      std::error_code ec;
      stdfs::remove_all(folder().root, ec);
    });
    return out;
  }();
  return *f;
}

void put(const stdfs::path& p, const std::string& text) {
  if (!eng::fs::write_file_atomic(p.string(), text)) fuzz::mismatch("fixture not written", p.string());
}

// Every file below `dir` with its text (folders as "<folder>").
std::map<std::string, std::string> snapshot(const stdfs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = stdfs::recursive_directory_iterator(dir, ec); !ec && it != stdfs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = stdfs::relative(it->path(), dir, ec).string();
    if (it->is_directory(ec)) out[rel] = "<folder>";
    else out[rel] = eng::fs::read_file(it->path().string()).value_or("<unreadable>");
  }
  return out;
}

void check_record(const std::string& name, const std::string& before, bool (*whole)(const std::string&)) {
  const auto now = eng::fs::read_file(eng::fs::user_path(name));
  if (!now || *now == before) return;
  if (!whole(*now)) fuzz::mismatch("a player's file is no longer a whole record", name + ":\n" + *now);
}

bool settings_file(const std::string& text) {
  eng::ConfigFile cfg;
  return cfg.parse(text) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet_once();
  const Folder& f = folder();
  std::error_code ec;
  stdfs::remove_all(f.root, ec);
  stdfs::create_directories(f.user / "dev_session", ec);
  eng::fs::set_user_dir(f.user.string());
  SaveSystem::reset_for_tests();
  put(f.root / "beside.json", META);
  put(f.user / "dev_session" / "meta.json", META);
  put(f.user / SaveSystem::META_FILE, OTHER_META);
  put(f.user / "settings.cfg", SETTINGS);
  put(f.user / "campaign_sim_meta_backup.json", META);
  put(f.user / "hud_preview_backup_settings.cfg", "not = [a settings file\n\x01");
  put(f.user / "empty_backup.json", "");
  put(f.user / SaveGuards::JOURNAL_FILE, std::string(reinterpret_cast<const char*>(data), size));

  SaveGuards::recover("[Fuzz]");

  if (eng::fs::read_file((f.root / "beside.json").string()) != META) fuzz::mismatch("a file beside the folder changed", "");
  if (snapshot(f.user / "dev_session") != std::map<std::string, std::string>{{"meta.json", META}})
    fuzz::mismatch("a folder inside the user folder changed", "");
  check_record(SaveSystem::META_FILE, OTHER_META, SaveSystem::is_meta_record);
  check_record("settings.cfg", SETTINGS, settings_file);
  for (const std::string& name : eng::fs::list_files(f.user.string()))
    if (name.rfind("run_save_", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
      check_record(name, "", SaveSystem::is_run_record);  // a run slot, not a copy kept aside

  // Whatever could not be put back was dropped: the next start does nothing.
  const auto after = snapshot(f.root);
  if (SaveGuards::recover("[Fuzz]") != 0 || snapshot(f.root) != after)
    fuzz::mismatch("a second start changed the folder again", "");
  return 0;
}
