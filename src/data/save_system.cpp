// Save service: run slots, legacy migration and the shared meta record. Unreadable files are
// moved aside ("<name>.corrupt"), never deleted, so a bad write or a hand edit costs the player
// nothing that cannot be recovered.
#include "data/save_system.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <set>

#include "data/dev_flags.h"
#include "data/save_guards.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"

namespace {

std::weak_ptr<MetaProgress>& shared_meta() {
  static std::weak_ptr<MetaProgress> meta;
  return meta;
}

std::optional<bool>& demo_override() {
  static std::optional<bool> demo;
  return demo;
}

// ---- Held writes: the files of this service, in memory while a simulation holds them ----
// A held file: the record, turned into the text the disk would get only when that text is
// needed (a read, or the write-out), since most held saves are replaced before either.
// A held run slot keeps its record as an independent copy and becomes JSON only then too.
struct HeldFile {
  bool deleted = false;
  eng::Json record;
  std::optional<std::string> text;
  std::shared_ptr<const SaveData> run;
  const std::string& contents() {
    if (run) {
      record = run->to_json();
      run.reset();
    }
    // The very text write_json_file would put on disk.
    if (!text) text = record.dump(2, ' ', false, eng::Json::error_handler_t::replace);
    return *text;
  }
};
struct HeldFiles {
  bool on = false;
  std::map<std::string, HeldFile> files;
};
HeldFiles& held() {
  static HeldFiles h;
  return h;
}
HeldFile* held_file(const std::string& path) {
  if (!held().on) return nullptr;
  auto it = held().files.find(path);
  return it == held().files.end() ? nullptr : &it->second;
}

bool file_exists(const std::string& path) {
  if (HeldFile* f = held_file(path)) return !f->deleted;
  return eng::fs::exists(path);
}
std::optional<eng::Json> read_json(const std::string& path) {
  // Read back through the text, so a held record reads exactly as the file would.
  if (HeldFile* f = held_file(path)) return f->deleted ? std::nullopt : eng::parse_json(f->contents());
  return eng::read_json_file(path);
}
bool write_json(const std::string& path, eng::Json json) {
  if (!held().on) return eng::write_json_file(path, json);
  held().files[path] = HeldFile{false, std::move(json), std::nullopt, nullptr};
  return true;
}
bool remove_file(const std::string& path) {
  if (!held().on) return eng::fs::remove_file(path);
  held().files[path] = HeldFile{true, {}, std::nullopt, nullptr};
  return true;
}
bool rename_file(const std::string& from, const std::string& to) {
  if (!held().on) return eng::fs::rename_file(from, to);
  HeldFile moved;
  if (HeldFile* f = held_file(from)) {
    if (f->deleted) return false;
    moved = std::move(*f);
  } else {
    auto text = eng::fs::read_file(from);
    if (!text) return false;
    moved.text = std::move(text);
  }
  held().files[to] = std::move(moved);
  held().files[from] = HeldFile{true, {}, std::nullopt, nullptr};
  return true;
}

bool valid_slot(const std::string& mode, int index) {
  return !mode.empty() && index >= 0 && index < SaveSystem::SLOTS_PER_MODE;
}

int64_t now_unix() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Unreadable files that could not be moved aside. They are never written over: their record
// is played on in memory only, until the file is gone, readable again or can be moved.
std::set<std::string>& held_files() {
  static std::set<std::string> held;
  return held;
}

// Where the last unreadable meta file went, until the main menu has said so.
std::string& meta_set_aside_to() {
  static std::string path;
  return path;
}

// Keeps an unreadable save for manual recovery instead of deleting it, under a name of its
// own, so that a second damaged file never replaces the first one's copy. `moved_to` gets the
// copy's path.
bool move_aside(const std::string& path, std::string* moved_to = nullptr) {
  errno = 0;
  if (held().on) {
    // Held by a simulation: the copy is kept in memory like every other file it touches.
    const std::string target = path + SaveSystem::CORRUPT_SUFFIX;
    if (rename_file(path, target)) {
      eng::log_warning("SaveSystem: moved unreadable save aside to %s", target.c_str());
      if (moved_to) *moved_to = target;
      return true;
    }
  }
  int err = 0;
  for (int n = 1; n <= SaveSystem::QUARANTINE_LIMIT; ++n) {
    std::string target = path + SaveSystem::CORRUPT_SUFFIX;
    if (n > 1) target += "." + std::to_string(n);
    if (eng::fs::move_no_replace(path, target)) {
      eng::log_warning("SaveSystem: moved unreadable save aside to %s", target.c_str());
      held_files().erase(path);
      if (moved_to) *moved_to = target;
      return true;
    }
    err = errno;
    if (!eng::fs::exists(path)) {
      held_files().erase(path);
      return true;  // gone meanwhile: nothing left to protect
    }
    if (err != EEXIST && err != ENOTEMPTY && err != EISDIR && err != ENOTDIR) break;
  }
  if (held_files().insert(path).second)
    eng::log_warning("SaveSystem: could not move unreadable save %s aside err=%d -- it is left "
                     "untouched and this record is not saved until it is moved or mended",
                     path.c_str(), err);
  return false;
}

// Record paths where something other than a file stands (a folder, a named pipe): never
// read, moved or written over while it is there. Reported once by the file layer.
std::set<std::string>& not_files() {
  static std::set<std::string> paths;
  return paths;
}

// False while `path` is an unreadable file that could not be moved aside (tried once more), or
// is not a file at all.
bool may_write(const std::string& path) {
  if (!held().on && eng::fs::exists(path) && !eng::fs::is_file(path)) {
    if (not_files().insert(path).second)
      eng::log_warning("SaveSystem: %s is not a file -- it is left alone and this record is not "
                       "saved while it is there",
                       path.c_str());
    return false;
  }
  not_files().erase(path);
  if (!held_files().count(path)) return true;
  if (!eng::fs::exists(path)) {
    held_files().erase(path);
    return true;
  }
  return move_aside(path);
}

// A record as a JSON object with an integer "version". Empty when it is not JSON or has
// another shape.
std::optional<eng::Json> versioned(std::optional<eng::Json> json, int64_t& version) {
  if (!json || !json->is_object()) return std::nullopt;
  auto it = json->find("version");
  if (it == json->end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    return std::nullopt;
  version = it->get<int64_t>();
  return json;
}

// A write that keeps failing for the same reason (the menu re-saves the meta record every few
// frames) is warned about once per file, operation and cause; the count is told when the cause
// changes or the file is written again.
struct FailingWrite {
  int err = 0;
  int times = 0;  // with this cause
  int total = 0;  // since the file was last written
};
std::map<std::string, std::map<std::string, FailingWrite>>& failing_writes() {  // path -> op -> run
  static std::map<std::string, std::map<std::string, FailingWrite>> failing;
  return failing;
}

void warn_write_failed(const std::string& path, const char* op, int err, const std::string& message) {
  FailingWrite& run = failing_writes()[path][op];
  ++run.total;
  if (run.times > 0 && run.err == err) {
    ++run.times;
    return;
  }
  if (run.times > 0)
    eng::log_warning("%s (it had failed %d time%s with err=%d)", message.c_str(), run.times,
                     run.times == 1 ? "" : "s", run.err);
  else
    eng::log_warning("%s", message.c_str());
  run.err = err;
  run.times = 1;
}

void note_written(const std::string& path) {
  auto it = failing_writes().find(path);
  if (it == failing_writes().end()) return;
  int total = 0;
  for (const auto& [op, run] : it->second) total += run.total;
  eng::print_line("[SaveSystem] %s written again after %d failed write%s", path.c_str(), total,
                  total == 1 ? "" : "s");
  failing_writes().erase(it);
}

// Reads a record file as a versioned record. Empty when the file cannot be read either.
std::optional<eng::Json> read_versioned(const std::string& path, int64_t& version) {
  return versioned(read_json(path), version);
}

bool write_record(const std::string& path, eng::Json json, int& err) {
  errno = 0;
  if (write_json(path, std::move(json))) {
    note_written(path);
    return true;
  }
  err = errno;
  return false;
}

// Load, change, write back: the shape every patch shares.
template <typename Fn>
bool patch_slot(const char* op, const std::string& mode, int index, Fn&& change) {
  if (!valid_slot(mode, index)) return false;
  SaveDataRef data = SaveSystem::load_run(mode, index);
  if (!data) return false;
  change(*data);
  data->saved_at_unix = now_unix();
  if (!may_write(SaveSystem::slot_path(mode, index))) return false;
  int err = 0;
  if (!write_record(SaveSystem::slot_path(mode, index), data->to_json(), err)) {
    warn_write_failed(SaveSystem::slot_path(mode, index), op, err,
                      eng::strprintf("SaveSystem: %s failed mode=%s index=%d err=%d", op, mode.c_str(), index, err));
    return false;
  }
  return true;
}

}  // namespace

std::string SaveSystem::file_prefix() {
  bool demo = demo_override().value_or(DemoBuild::IS_DEMO);
  return demo ? DemoBuild::SAVE_PREFIX : "";
}

std::string SaveSystem::_meta_path() { return eng::fs::user_path(file_prefix() + META_FILE); }

std::string SaveSystem::slot_path(const std::string& mode, int index) {
  return eng::fs::user_path(file_prefix() + eng::strprintf(FILE_TEMPLATE, mode.c_str(), index));
}

std::string SaveSystem::legacy_path(const std::string& mode) {
  return eng::fs::user_path(file_prefix() + eng::strprintf(LEGACY_FILE_TEMPLATE, mode.c_str()));
}

void SaveSystem::start() {
  check_user_folder();
  tidy_user_folder("[SaveSystem]");
  migrate_legacy_saves();
  ensure_meta();
}

bool SaveSystem::check_user_folder() {
  std::string why;
  if (eng::fs::probe_writable(eng::fs::user_dir(), why)) return true;
  eng::log_warning("SaveSystem: cannot save in %s (%s) -- nothing played now will be kept",
                   eng::fs::user_dir().c_str(), why.c_str());
  return false;
}

void SaveSystem::tidy_user_folder(const std::string& tag) {
  if (!eng::fs::is_dir(eng::fs::user_dir())) return;
  SaveGuards::recover(tag);
  eng::fs::remove_stale_temps(eng::fs::user_dir());
}

void SaveSystem::migrate_legacy_saves() {
  if (!eng::fs::is_dir(eng::fs::user_dir())) return;
  for (const char* mode : {"campaign", "infinite"}) {
    const std::string legacy = legacy_path(mode);
    if (!file_exists(legacy)) continue;
    const std::string slot0 = slot_path(mode, 0);
    if (file_exists(slot0)) {
      remove_file(legacy);
      eng::print_line("[SaveSystem] legacy slot dropped (slot 0 newer): %s", legacy.c_str());
      continue;
    }
    errno = 0;
    if (!rename_file(legacy, slot0)) {
      eng::log_warning("SaveSystem: legacy migration rename failed mode=%s err=%d", mode, errno);
    } else {
      eng::print_line("[SaveSystem] migrated legacy %s -> slot 0", legacy.c_str());
    }
  }
}

bool SaveSystem::save_run(const std::string& mode, int index, const SaveData& data) {
  return save_run(mode, index, SaveData(data));
}

bool SaveSystem::save_run(const std::string& mode, int index, SaveData&& data) {
  if (mode.empty()) return false;
  if (!valid_slot(mode, index)) {
    eng::log_warning("SaveSystem: save_run bad index=%d (mode=%s)", index, mode.c_str());
    return false;
  }
  if (!may_write(slot_path(mode, index))) return false;
  if (held().on) {
    // Most held saves are replaced before anyone reads them: keep an independent copy (its
    // chips too, as the run goes on changing its own) and turn it into JSON only when needed.
    SaveDataRef copy = std::move(data).duplicate();
    copy->version = SaveData::CURRENT_VERSION;
    copy->saved_at_unix = now_unix();
    eng::print_line("[SaveSystem] saved mode=%s index=%d wave=%lld gold=%lld theme=%s", mode.c_str(),
                    index, static_cast<long long>(copy->current_wave),
                    static_cast<long long>(copy->gold), copy->active_theme_id.c_str());
    held().files[slot_path(mode, index)] = HeldFile{false, {}, std::nullopt, std::move(copy)};
    return true;
  }
  SaveData record = std::move(data);
  record.version = SaveData::CURRENT_VERSION;
  record.saved_at_unix = now_unix();
  int err = 0;
  if (!write_record(slot_path(mode, index), record.to_json(), err)) {
    warn_write_failed(slot_path(mode, index), "save_run", err,
                      eng::strprintf("SaveSystem: save_run failed mode=%s index=%d err=%d", mode.c_str(),
                                     index, err));
    return false;
  }
  eng::print_line("[SaveSystem] saved mode=%s index=%d wave=%lld gold=%lld theme=%s", mode.c_str(),
                  index, static_cast<long long>(record.current_wave),
                  static_cast<long long>(record.gold), record.active_theme_id.c_str());
  return true;
}

SaveDataRef SaveSystem::load_run(const std::string& mode, int index) {
  if (!valid_slot(mode, index)) return nullptr;
  const std::string path = slot_path(mode, index);
  if (!file_exists(path)) return nullptr;
  // Already found unreadable and stuck in place: not read (nor warned about) again.
  if (!may_write(path) || !file_exists(path)) return nullptr;
  int64_t version = 0;
  auto json = read_versioned(path, version);
  SaveDataRef data;
  if (json && version == SaveData::CURRENT_VERSION) data = SaveData::from_json(*json);
  if (json && version != SaveData::CURRENT_VERSION) {
    eng::log_warning("SaveSystem: version mismatch mode=%s index=%d save_v=%lld current_v=%lld -- "
                     "discarding",
                     mode.c_str(), index, static_cast<long long>(version),
                     static_cast<long long>(SaveData::CURRENT_VERSION));
    move_aside(path);
    return nullptr;
  }
  if (!data) {
    eng::log_warning("SaveSystem: load_run wrong type mode=%s index=%d", mode.c_str(), index);
    move_aside(path);
    return nullptr;
  }
  held_files().erase(path);
  return data;
}

bool SaveSystem::patch_run_seconds_total(const std::string& mode, int index, double value) {
  return patch_slot("patch_run_seconds_total", mode, index,
                    [&](SaveData& d) { d.run_seconds_total = value; });
}

bool SaveSystem::patch_run_gold(const std::string& mode, int index, int64_t value) {
  return patch_slot("patch_run_gold", mode, index, [&](SaveData& d) { d.gold = value; });
}

bool SaveSystem::patch_run_loadout(const std::string& mode, int index, const Loadout& loadout) {
  return patch_slot("patch_run_loadout", mode, index,
                    [&](SaveData& d) { d.loadout = duplicate_loadout(loadout); });
}

bool SaveSystem::patch_last_failed_wave(const std::string& mode, int index, int64_t wave,
                                        bool bonus, bool revive) {
  return patch_slot("patch_last_failed_wave", mode, index, [&](SaveData& d) {
    d.last_failed_wave = wave;
    d.retry_bonus_applied = bonus;
    d.retry_revive_applied = revive;
  });
}

bool SaveSystem::patch_essence_run_state(const std::string& mode, int index, int64_t banked,
                                         int64_t lifetime_credited) {
  return patch_slot("patch_essence_run_state", mode, index, [&](SaveData& d) {
    d.essence_banked_this_run = banked;
    d.essence_lifetime_credited_this_run = lifetime_credited;
  });
}

bool SaveSystem::has_run(const std::string& mode, int index) {
  return valid_slot(mode, index) && file_exists(slot_path(mode, index));
}

void SaveSystem::clear_run(const std::string& mode, int index) {
  if (!has_run(mode, index)) return;
  if (!eng::fs::is_dir(eng::fs::user_dir())) {
    eng::log_warning("SaveSystem: clear_run could not open %s", eng::fs::user_dir().c_str());
    return;
  }
  errno = 0;
  if (!remove_file(slot_path(mode, index))) {
    eng::log_warning("SaveSystem: clear_run remove failed mode=%s index=%d err=%d", mode.c_str(),
                     index, errno);
    return;
  }
  eng::print_line("[SaveSystem] cleared mode=%s index=%d", mode.c_str(), index);
}

void SaveSystem::clear_all_runs(const std::string& mode) {
  for (int i = 0; i < SLOTS_PER_MODE; ++i) clear_run(mode, i);
}

std::vector<SlotSummary> SaveSystem::list_slots(const std::string& mode) {
  std::vector<SlotSummary> out;
  if (mode.empty()) return out;
  for (int i = 0; i < SLOTS_PER_MODE; ++i) {
    SlotSummary s;
    s.index = i;
    if (has_run(mode, i)) {
      if (SaveDataRef data = load_run(mode, i)) {
        s.exists = true;
        s.current_wave = data->current_wave;
        s.gold = data->gold;
        s.saved_at_unix = data->saved_at_unix;
      }
    }
    out.push_back(s);
  }
  return out;
}

int SaveSystem::pick_new_run_slot(const std::string& mode) {
  if (mode.empty()) return -1;
  auto slots = list_slots(mode);
  // A slot whose unreadable file stays in place cannot be saved: pick it only as a last resort.
  auto usable = [&](const SlotSummary& s) {
    const std::string path = slot_path(mode, s.index);
    return !held_files().count(path) && !not_files().count(path);
  };
  for (const auto& s : slots)
    if (!s.exists && usable(s)) return s.index;
  int best = -1;
  for (const auto& s : slots) {
    if (!s.exists || !usable(s)) continue;
    if (best < 0 || s.saved_at_unix < slots[static_cast<size_t>(best)].saved_at_unix) best = s.index;
  }
  return best < 0 ? 0 : best;
}

MetaProgressRef SaveSystem::ensure_meta() {
  if (MetaProgressRef meta = load_meta()) return meta;
  auto fresh = std::make_shared<MetaProgress>();
  save_meta(fresh);
  // Share the new record too, so a second holder never works on a diverging copy.
  shared_meta() = fresh;
  return fresh;
}

MetaProgressRef SaveSystem::load_meta() {
  const std::string path = _meta_path();
  if (!file_exists(path)) return nullptr;
  if (MetaProgressRef live = shared_meta().lock()) return live;
  if (!may_write(path) || !file_exists(path)) return nullptr;
  int64_t version = 0;
  auto json = read_versioned(path, version);
  MetaProgressRef meta;
  if (json && version == MetaProgress::CURRENT_VERSION) meta = MetaProgress::from_json(*json);
  if (json && version != MetaProgress::CURRENT_VERSION) {
    eng::log_warning("SaveSystem: meta version mismatch save_v=%lld current_v=%lld -- discarding",
                     static_cast<long long>(version),
                     static_cast<long long>(MetaProgress::CURRENT_VERSION));
    move_aside(path, &meta_set_aside_to());
    return nullptr;
  }
  if (!meta) {
    eng::log_warning("SaveSystem: load_meta wrong type -- discarding");
    move_aside(path, &meta_set_aside_to());
    return nullptr;
  }
  held_files().erase(path);
  shared_meta() = meta;
  return meta;
}

bool SaveSystem::save_meta(const MetaProgressRef& meta) {
  if (!meta) return false;
  return save_meta(*meta);
}

bool SaveSystem::save_meta(const MetaProgress& meta) {
  if (!may_write(_meta_path())) return false;
  int err = 0;
  if (!write_record(_meta_path(), meta.to_json(), err)) {
    warn_write_failed(_meta_path(), "save_meta", err, eng::strprintf("SaveSystem: save_meta failed err=%d", err));
    return false;
  }
  eng::print_line("[SaveSystem] saved meta essence=%lld run_count=%lld highest_wave=%lld",
                  static_cast<long long>(meta.essence), static_cast<long long>(meta.run_count),
                  static_cast<long long>(meta.highest_wave_reached));
  return true;
}

std::string SaveSystem::take_meta_set_aside_notice() {
  std::string path;
  path.swap(meta_set_aside_to());
  return path;
}

bool SaveSystem::is_meta_record(const std::string& text) {
  int64_t version = 0;
  auto json = versioned(eng::parse_json(text), version);
  return json && version == MetaProgress::CURRENT_VERSION && MetaProgress::from_json(*json);
}

bool SaveSystem::is_run_record(const std::string& text) {
  int64_t version = 0;
  auto json = versioned(eng::parse_json(text), version);
  return json && version == SaveData::CURRENT_VERSION && SaveData::from_json(*json);
}

void SaveSystem::hold_writes() { held().on = true; }

bool SaveSystem::writes_held() { return held().on; }

bool SaveSystem::flush_held_writes() {
  bool ok = true;
  for (auto& [path, file] : held().files) {
    errno = 0;
    if (!file.deleted) {
      if (eng::fs::write_file_atomic(path, file.contents())) continue;
      eng::log_warning("SaveSystem: writing held %s failed err=%d", path.c_str(), errno);
      ok = false;
    } else if (eng::fs::exists(path) && !eng::fs::remove_file(path)) {
      eng::log_warning("SaveSystem: removing held %s failed err=%d", path.c_str(), errno);
      ok = false;
    }
  }
  return ok;
}

bool SaveSystem::release_writes() {
  if (!held().on) return true;
  const bool ok = flush_held_writes();
  held().on = false;
  held().files.clear();
  return ok;
}

void SaveSystem::reset_for_tests() {
  held() = {};
  failing_writes().clear();
  shared_meta().reset();
  held_files().clear();
  not_files().clear();
  demo_override().reset();
  meta_set_aside_to().clear();
}

void SaveSystem::set_demo_edition_for_tests(bool demo) {
  demo_override() = demo;
  shared_meta().reset();
}
