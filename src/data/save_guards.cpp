// The journal of guarded save files. Order matters for a kill at any moment: an entry is
// written before its copy is taken and dropped only after the copy went back, so the journal
// never lacks an entry for a copy that is still needed.
#include "data/save_guards.h"

#include <cerrno>
#include <filesystem>

#include "engine/fs.h"
#include "engine/ini.h"
#include "engine/log.h"

namespace {

std::string journal_path() { return eng::fs::user_path(SaveGuards::JOURNAL_FILE); }

std::string name_of(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

eng::ConfigFile read_journal() {
  eng::ConfigFile journal;
  journal.load(journal_path());
  return journal;
}

bool write_journal(const eng::ConfigFile& journal) {
  if (journal.sections().empty()) {
    eng::fs::remove_file(journal_path());
    return !eng::fs::exists(journal_path());
  }
  return journal.save(journal_path());
}

bool record(const std::string& backup_path, const std::string& target_path, bool had_file) {
  eng::ConfigFile journal = read_journal();
  const std::string section = name_of(backup_path);
  journal.set_string(section, "target", name_of(target_path));
  journal.set_bool(section, "had_file", had_file);
  journal.set_string(section, "owner", eng::fs::process_stamp());
  return write_journal(journal);
}

bool forget(const std::string& backup_name) {
  eng::ConfigFile journal = read_journal();
  if (!journal.has_section(backup_name)) return true;
  journal.erase_section(backup_name);
  return write_journal(journal);
}

// Puts one file back; true when that is settled and the entry may be dropped.
bool settle(const std::string& target, const std::string& backup, bool had_file, bool& restored) {
  restored = false;
  if (!had_file) {
    // The player had no such file: what is there now was made by the scene.
    if (!eng::fs::exists(target)) return true;
    if (!eng::fs::remove_file(target)) return false;
    restored = true;
    return true;
  }
  // No copy yet: the scene was stopped before it took one, so it changed nothing.
  if (!eng::fs::exists(backup)) return true;
  if (!eng::fs::copy_file(backup, target)) return false;
  restored = true;
  eng::fs::remove_file(backup);
  return !eng::fs::exists(backup);
}

}  // namespace

bool SaveGuards::take(const std::string& target_path, const std::string& backup_path,
                      bool remove_if_absent) {
  const bool had_file = eng::fs::exists(target_path);
  if (!had_file && !remove_if_absent) return false;
  errno = 0;
  if (!record(backup_path, target_path, had_file)) return false;
  if (!had_file) return true;
  if (eng::fs::copy_file(target_path, backup_path)) return true;
  const int err = errno;
  forget(name_of(backup_path));
  errno = err;
  return false;
}

bool SaveGuards::take_all(const std::vector<std::pair<std::string, std::string>>& files,
                          bool remove_if_absent) {
  eng::ConfigFile journal = read_journal();
  const std::string owner = eng::fs::process_stamp();
  std::vector<std::pair<std::string, std::string>> to_copy;
  for (const auto& [target, backup] : files) {
    const bool had_file = eng::fs::exists(target);
    if (!had_file && !remove_if_absent) continue;
    const std::string section = name_of(backup);
    journal.set_string(section, "target", name_of(target));
    journal.set_bool(section, "had_file", had_file);
    journal.set_string(section, "owner", owner);
    if (had_file) to_copy.emplace_back(target, backup);
  }
  errno = 0;
  if (!write_journal(journal)) return false;
  for (const auto& [target, backup] : to_copy) {
    if (eng::fs::copy_file(target, backup)) continue;
    const int err = errno;
    // Nothing was changed yet: drop every entry of this batch again.
    eng::ConfigFile undo = read_journal();
    for (const auto& [t, b] : files) {
      undo.erase_section(name_of(b));
      if (t != target) eng::fs::remove_file(b);
    }
    write_journal(undo);
    errno = err;
    return false;
  }
  return true;
}

bool SaveGuards::put_back_all(const std::vector<std::pair<std::string, std::string>>& files) {
  eng::ConfigFile journal = read_journal();
  bool all = true;
  for (const auto& [target, backup] : files) {
    const std::string name = name_of(backup);
    if (!journal.has_section(name)) continue;
    bool restored = false;
    if (!settle(target, backup, journal.get_bool(name, "had_file", true), restored)) {
      all = false;
      continue;
    }
    journal.erase_section(name);
  }
  write_journal(journal);
  return all;
}

bool SaveGuards::put_back(const std::string& target_path, const std::string& backup_path) {
  const std::string name = name_of(backup_path);
  eng::ConfigFile journal = read_journal();
  // Without an entry (a journal removed by hand) the copy is still the player's file.
  const bool had_file = journal.get_bool(name, "had_file", true);
  if (had_file && !eng::fs::exists(backup_path)) {
    forget(name);
    errno = ENOENT;
    return false;
  }
  bool restored = false;
  errno = 0;
  if (!settle(target_path, backup_path, had_file, restored)) return false;
  forget(name);
  return true;
}

bool SaveGuards::holds(const std::string& backup_path) {
  return read_journal().has_section(name_of(backup_path));
}

bool SaveGuards::adopt(const std::string& backup_path, const std::string& target_path) {
  if (!eng::fs::exists(backup_path) || holds(backup_path)) return false;
  // Left by an older build, so by a process long gone: recorded without an owner.
  eng::ConfigFile journal = read_journal();
  const std::string section = name_of(backup_path);
  journal.set_string(section, "target", name_of(target_path));
  journal.set_bool(section, "had_file", true);
  return write_journal(journal);
}

int SaveGuards::recover(const std::string& tag) {
  if (!eng::fs::exists(journal_path())) return 0;
  eng::ConfigFile journal = read_journal();
  int count = 0;
  for (const std::string& name : journal.sections()) {
    // A scene that still runs (this one, or another in the same folder) keeps its own copy.
    const std::string owner = journal.get_string(name, "owner");
    if (!owner.empty() && eng::fs::stamp_alive(owner)) continue;
    const std::string target = journal.get_string(name, "target");
    const bool had_file = journal.get_bool(name, "had_file", true);
    bool restored = false;
    errno = 0;
    if (!settle(eng::fs::user_path(target), eng::fs::user_path(name), had_file, restored)) {
      eng::log_warning("%s A scene stopped early left %s; putting it back over %s failed "
                       "(err=%d) -- it is kept, copy it over by hand",
                       tag.c_str(), eng::fs::user_path(name).c_str(),
                       eng::fs::user_path(target).c_str(), errno);
      continue;
    }
    if (restored) {
      ++count;
      if (had_file)
        eng::print_line("%s A scene stopped early: put %s back from %s", tag.c_str(),
                        eng::fs::user_path(target).c_str(), eng::fs::user_path(name).c_str());
      else
        eng::print_line("%s A scene stopped early: removed %s, which it had created",
                        tag.c_str(), eng::fs::user_path(target).c_str());
    }
    forget(name);
  }
  return count;
}
