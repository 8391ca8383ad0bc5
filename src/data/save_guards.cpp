// The journal of guarded save files. Order matters for a kill at any moment: an entry is
// written before its copy is taken and dropped only after the copy went back, so the journal
// never lacks an entry for a copy that is still needed.
#include "data/save_guards.h"

#include <cerrno>
#include <filesystem>
#include <set>

#include "data/dev_flags.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"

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
  if (!eng::fs::is_file(backup_path) || holds(backup_path)) return false;
  // Left by an older build, so by a process long gone: recorded without an owner.
  eng::ConfigFile journal = read_journal();
  const std::string section = name_of(backup_path);
  journal.set_string(section, "target", name_of(target_path));
  journal.set_bool(section, "had_file", true);
  return write_journal(journal);
}

// ---- recovery ----
// The journal is read from the user folder, where anything may have been written into it by
// hand: every entry is checked before it is acted on.

namespace {

// What a journal entry may put back: the player's own files, known by their names.
enum class Kind { NONE, META, RUN, SETTINGS, QUARANTINED };
constexpr const char* SETTINGS_FILE = "settings.cfg";

bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool ends_with(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// A file directly inside the user folder: no folder part, no "..", nothing absolute.
bool plain_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

Kind record_kind(const std::string& name) {
  for (const std::string& prefix : {std::string(), std::string(DemoBuild::SAVE_PREFIX)}) {
    if (name == prefix + SaveSystem::META_FILE) return Kind::META;
    if (starts_with(name, prefix + "run_save_") && ends_with(name, SaveSystem::FILE_EXTENSION))
      return Kind::RUN;
  }
  return Kind::NONE;
}

Kind kind_of(const std::string& name) {
  if (Kind k = record_kind(name); k != Kind::NONE) return k;
  // The battle preferences, and the audio and hint settings of the layers above.
  if (name == UserPrefs::FILE_NAME || name == SETTINGS_FILE) return Kind::SETTINGS;
  // "<record>.corrupt" or "<record>.corrupt.<n>": a damaged save kept aside, whatever it holds.
  const std::string mark = SaveSystem::CORRUPT_SUFFIX;
  const size_t at = name.rfind(mark);
  if (at == std::string::npos || at == 0) return Kind::NONE;
  const std::string rest = name.substr(at + mark.size());
  const bool numbered = rest.size() > 1 && rest[0] == '.' &&
                        rest.find_first_not_of("0123456789", 1) == std::string::npos;
  if (!rest.empty() && !numbered) return Kind::NONE;
  return record_kind(name.substr(0, at)) != Kind::NONE ? Kind::QUARANTINED : Kind::NONE;
}

// Whether a name may be an entry's copy: never a player's file, the journal or a copy of it.
bool copy_name(const std::string& name) {
  return kind_of(name) == Kind::NONE && !starts_with(name, SaveGuards::JOURNAL_FILE);
}

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::META: return "meta record";
    case Kind::RUN: return "run save";
    case Kind::SETTINGS: return "settings file";
    default: return "file";
  }
}

// Whether `text` is all of a file of that kind, so putting it back loses nothing.
bool whole(Kind kind, const std::string& text) {
  switch (kind) {
    case Kind::META: return SaveSystem::is_meta_record(text);
    case Kind::RUN: return SaveSystem::is_run_record(text);
    case Kind::SETTINGS: {
      eng::ConfigFile cfg;
      return text.find('\0') == std::string::npos && cfg.parse(text) == 0;
    }
    case Kind::QUARANTINED: return true;
    case Kind::NONE: break;
  }
  return false;
}

// A regular file itself, not a link to one elsewhere.
bool own_file(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

bool present(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

enum class Outcome { SETTLED, RESTORED, FAILED, REFUSED };

// Puts one checked entry back. REFUSED (with `why`) when it cannot be applied as it stands,
// FAILED when the files could not be changed (the entry is kept for the next start).
Outcome apply_entry(const std::string& name, const std::string& target, bool had_file,
                    std::string& why) {
  if (!plain_name(name) || !plain_name(target)) {
    why = "it does not name plain files inside the user folder";
    return Outcome::REFUSED;
  }
  const Kind kind = kind_of(target);
  if (kind == Kind::NONE) {
    why = "its target is not one of the player's files";
    return Outcome::REFUSED;
  }
  if (!copy_name(name)) {
    why = "its copy would be one of the player's own files";
    return Outcome::REFUSED;
  }
  const std::string target_path = eng::fs::user_path(target);
  const std::string backup_path = eng::fs::user_path(name);
  // A link to the player's file is replaced, never followed, like any save the game writes.
  if (present(target_path) && !eng::fs::is_file(target_path)) {
    why = "what stands at its target is not a regular file";
    return Outcome::REFUSED;
  }
  if (!had_file) {
    // The player had no such file: what is there now was made by the scene.
    if (!present(target_path)) return Outcome::SETTLED;
    return eng::fs::remove_file(target_path) ? Outcome::RESTORED : Outcome::FAILED;
  }
  // No copy yet: the scene was stopped before it took one, so it changed nothing.
  if (!present(backup_path)) return Outcome::SETTLED;
  if (!own_file(backup_path)) {
    why = "its copy is not a regular file";
    return Outcome::REFUSED;
  }
  auto data = eng::fs::read_file(backup_path);
  if (!data) return Outcome::FAILED;
  if (!whole(kind, *data)) {
    why = std::string("its copy is not a whole ") + kind_name(kind);
    return Outcome::REFUSED;
  }
  if (!eng::fs::write_file_atomic(target_path, *data)) return Outcome::FAILED;
  eng::fs::remove_file(backup_path);
  return present(backup_path) ? Outcome::FAILED : Outcome::RESTORED;
}

// Moves `path` to "<path>.corrupt" (".corrupt.2" and on), never replacing anything. The new
// path, or "" when it could not be moved.
std::string move_aside(const std::string& path) {
  for (int n = 1; n <= SaveSystem::QUARANTINE_LIMIT; ++n) {
    std::string to = path + SaveSystem::CORRUPT_SUFFIX;
    if (n > 1) to += "." + std::to_string(n);
    if (eng::fs::move_no_replace(path, to)) return to;
    if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR && errno != ENOTDIR) break;
  }
  return {};
}

// Keeps `text` as a new "<path>.corrupt" file (".corrupt.2" and on) beside the journal, never
// replacing an earlier one; "" when it cannot.
std::string keep_copy(const std::string& path, const std::string& text) {
  const std::string scratch = eng::fs::temp_path_for(path + SaveSystem::CORRUPT_SUFFIX);
  if (!eng::fs::write_file_atomic(scratch, text)) return {};
  for (int n = 1; n <= SaveSystem::QUARANTINE_LIMIT; ++n) {
    std::string to = path + SaveSystem::CORRUPT_SUFFIX;
    if (n > 1) to += "." + std::to_string(n);
    if (eng::fs::move_no_replace(scratch, to)) return to;
    if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR && errno != ENOTDIR) break;
  }
  const int err = errno;
  eng::fs::remove_file(scratch);
  errno = err;
  return {};
}

// Shown one by one; past this many the rest are counted in one line.
constexpr size_t REFUSALS_SHOWN = 10;

}  // namespace

int SaveGuards::recover(const std::string& tag) {
  const std::string path = journal_path();
  if (!present(path)) return 0;
  // Every entry is settled in memory and the journal written once at the end, however many
  // entries it holds.
  auto text = eng::fs::read_file(path);
  if (!text) {
    // Not a file (reported by the file layer) or unreadable: left as it is.
    if (eng::fs::is_file(path))
      eng::log_warning("%s Could not read %s (err=%d); what it guards is left as it is",
                       tag.c_str(), path.c_str(), errno);
    return 0;
  }
  eng::ConfigFile journal;
  const size_t unread = journal.parse(*text);
  std::set<std::string> drop;
  struct Refusal {
    std::string name, target, why;
  };
  std::vector<Refusal> refused;
  int count = 0;
  for (const std::string& name : journal.sections()) {
    // A scene that still runs (this one, or another in the same folder) keeps its own copy.
    const std::string owner = journal.get_string(name, "owner");
    if (!owner.empty() && eng::fs::stamp_alive(owner)) continue;
    const std::string target = journal.get_string(name, "target");
    const bool had_file = journal.get_bool(name, "had_file", true);
    std::string why;
    errno = 0;
    switch (apply_entry(name, target, had_file, why)) {
      case Outcome::FAILED:
        eng::log_warning("%s A scene stopped early left %s; putting it back over %s failed "
                         "(err=%d) -- it is kept, copy it over by hand",
                         tag.c_str(), eng::fs::user_path(name).c_str(),
                         eng::fs::user_path(target).c_str(), errno);
        continue;
      case Outcome::REFUSED:
        refused.push_back({name, target, why});
        continue;
      case Outcome::RESTORED:
        ++count;
        if (had_file)
          eng::print_line("%s A scene stopped early: put %s back from %s", tag.c_str(),
                          eng::fs::user_path(target).c_str(), eng::fs::user_path(name).c_str());
        else
          eng::print_line("%s A scene stopped early: removed %s, which it had created",
                          tag.c_str(), eng::fs::user_path(target).c_str());
        break;
      case Outcome::SETTLED:
        break;
    }
    drop.insert(name);
  }

  bool copied = false;
  if (!refused.empty() || unread > 0) {
    // The journal as found goes aside before its bad entries are dropped, so nothing in it is
    // lost; without that copy they stay (and are reported again next time).
    const std::string kept = keep_copy(path, *text);
    copied = !kept.empty();
    if (!copied) {
      eng::log_warning("%s %s holds lines that cannot be put back, but no copy of it could be "
                       "kept (err=%d) -- they are left in it",
                       tag.c_str(), path.c_str(), errno);
    } else {
      for (size_t i = 0; i < refused.size(); ++i) {
        const Refusal& r = refused[i];
        drop.insert(r.name);
        // A copy in the folder is the player's data whatever it holds: it goes aside too.
        std::string copy_note;
        if (plain_name(r.name) && copy_name(r.name) && own_file(eng::fs::user_path(r.name))) {
          const std::string aside = move_aside(eng::fs::user_path(r.name));
          if (!aside.empty()) copy_note = "; its copy is kept as " + aside;
        }
        if (i < REFUSALS_SHOWN)
          eng::log_warning("%s The entry \"%s\" (for \"%s\") of %s is not put back: %s. It is "
                           "dropped%s; the journal as found is kept as %s",
                           tag.c_str(), r.name.c_str(), r.target.c_str(), path.c_str(),
                           r.why.c_str(), copy_note.c_str(), kept.c_str());
      }
      if (refused.size() > REFUSALS_SHOWN)
        eng::log_warning("%s ... and %zu more entries of %s that cannot be put back, dropped the "
                         "same way",
                         tag.c_str(), refused.size() - REFUSALS_SHOWN, path.c_str());
      if (refused.empty())
        eng::log_warning("%s %s held %zu lines that are not entries; they are dropped and the "
                         "journal as found is kept as %s",
                         tag.c_str(), path.c_str(), unread, kept.c_str());
    }
  }
  if (drop.empty() && !copied) return count;

  // Entries another scene in this folder added meanwhile are kept: the journal is read again
  // just before it is written.
  eng::ConfigFile now;
  if (!now.load(path)) now = journal;
  eng::ConfigFile rest;
  for (const std::string& name : now.sections()) {
    if (drop.count(name)) continue;
    for (const std::string& key : now.keys(name)) rest.set_raw(name, key, *now.get_raw(name, key));
  }
  if (!write_journal(rest))
    eng::log_warning("%s Could not rewrite %s (err=%d); the entries already put back are "
                     "settled again next time",
                     tag.c_str(), path.c_str(), errno);
  return count;
}
