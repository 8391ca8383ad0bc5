/*
 * Keeps the player's save, preference and settings files intact while a developer scene runs.
 * UserFileSnapshot does the copying and the putting back, and the other two classes each own one.
 * ScratchUserFolder also points the user folder at a temporary directory until leave(), while
 * PlayerFilesKeeper lets the scene play in the player's own folder and restores at the end. In
 * both, the snapshot has to succeed before anything may write, and whatever still writes has to be
 * halted before the restore.
 */
#include "devsupport/user_folder_guards.h"

#include <stdlib.h>

#include <filesystem>

#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/fs.h"
#include "ui/nudge_manager.h"

// ---------------------------------------------------------------- user file snapshot

std::vector<std::string> UserFileSnapshot::player_files() {
  std::vector<std::string> out;
  auto with_corrupt = [&out](const std::string& p) {
    out.push_back(p);
    out.push_back(p + SaveSystem::CORRUPT_SUFFIX);
  };
  with_corrupt(SaveSystem::_meta_path());
  // The mode names are listed by hand, so a save mode missing here would have neither its slots
  // nor its legacy file protected.
  for (const char* mode : {"campaign", "infinite", "squad_run", "boss_gauntlet"}) {
    for (int i = 0; i < SaveSystem::SLOTS_PER_MODE; ++i) with_corrupt(SaveSystem::slot_path(mode, i));
    with_corrupt(SaveSystem::legacy_path(mode));
  }
  out.push_back(UserPrefs::file_path());
  out.push_back(NudgeManager::settings_path());
  return out;
}

bool UserFileSnapshot::take(const std::vector<std::string>& paths, const std::string& owner) {
  // What an earlier preview or simulation left guarded goes back before this one copies.
  SaveSystem::tidy_user_folder("[" + owner + "]");
  _files.clear();
  // Each copy is named after the filename alone, so the paths passed in need distinct filenames
  // even when their directories differ.
  for (const std::string& p : paths)
    _files.emplace_back(p, eng::fs::user_path("hud_preview_backup_" +
                                              std::filesystem::path(p).filename().string()));
  _taken = SaveGuards::take_all(_files, /*remove_if_absent=*/true);
  if (!_taken) eng::log_warning("%s: could not keep the player's files aside", owner.c_str());
  return _taken;
}

bool UserFileSnapshot::restore() {
  // With nothing taken there is nothing to undo, which counts as success.
  if (!_taken) return true;
  return SaveGuards::put_back_all(_files);
}

bool ScratchUserFolder::enter(const std::string& owner, const std::string& prefix,
                              const std::vector<std::string>& carried) {
  _owner = owner;
  // The player's files as found, before anything could write them.
  if (!_snapshot.take(UserFileSnapshot::player_files(), owner)) {
    _refused = true;
    return false;
  }
  // Remembered before set_user_dir changes it, as leave() needs it to switch back.
  _player_dir = eng::fs::user_dir();
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the X characters in place, so it needs a writable string; on failure _path
  // stays empty, which leave() reads as no folder to remove.
  if (mkdtemp(templ.data())) _path = templ;
  if (_path.empty()) {
    eng::log_warning("%s: no folder of its own could be made; the player's files are restored at the end",
                     owner.c_str());
    return false;
  }
  std::error_code ec;
  for (const std::string& name : carried) {
    const std::filesystem::path from = std::filesystem::path(_player_dir) / name;
    if (std::filesystem::exists(from, ec)) std::filesystem::copy_file(from, std::filesystem::path(_path) / name, ec);
  }
  eng::fs::set_user_dir(_path);
  // Both services are reset only after the switch, so that what they load next comes from the new
  // folder.
  SaveSystem::reset_for_tests();  // drop any record read from the player's folder
  NudgeManager::instance().reset_for_tests();
  NudgeManager::instance().load();
  return true;
}

ScratchUserFolder::Left ScratchUserFolder::leave() {
  if (_left || !_snapshot.taken()) return Left::ALREADY;
  // Set before the work starts, so a second call returns ALREADY even when this restore fails.
  _left = true;
  NudgeManager::instance().dismiss_active();
  if (!_path.empty()) {
    SaveSystem::reset_for_tests();
    NudgeManager::instance().reset_for_tests();
    // The player's folder is current again before the snapshot goes back, as it was when the
    // snapshot was taken.
    eng::fs::set_user_dir(_player_dir);
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  if (_snapshot.restore()) return Left::RESTORED;
  eng::log_warning("%s: could not put every player file back", _owner.c_str());
  return Left::FAILED;
}

void PlayerFilesKeeper::restore() {
  if (!_snapshot.taken()) return;
  const bool ok = _snapshot.restore();
  // Repeated calls put the files back again but report only the first time; _restored records that
  // an attempt was made, not that it succeeded.
  if (!_restored) {
    if (ok)
      eng::print_line("[%s] %s left as found", _owner.c_str(), _kept.c_str());
    else
      eng::log_warning("%s: could not put every player file back", _owner.c_str());
  }
  _restored = true;
}

// Shares _finished with finish(), so whichever runs first decides the exit code and the other does
// nothing.
void PlayerFilesKeeper::refuse(eng::SceneTree* tree) {
  if (_finished) return;
  _finished = true;
  eng::print_line("[%s] not started: the player's files could not be kept aside, so nothing was played", _owner.c_str());
  tree->quit(SaveGuards::NOT_KEPT_EXIT_CODE);
}

void PlayerFilesKeeper::finish(eng::SceneTree* tree, int code, const std::function<void()>& stop) {
  if (_finished) return;
  _finished = true;
  // Must come before restore(), or a writer still running could overwrite the files just put back.
  stop();
  restore();
  eng::print_line("=== DONE ===");
  tree->quit(code);
}
