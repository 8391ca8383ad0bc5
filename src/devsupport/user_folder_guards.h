// How a developer scene keeps the player's files: copied aside before anything reads the save
// and put back when the scene ends, or a throwaway user folder the scene plays in instead.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class SceneTree;
}

// A set of files in the user folder, copied aside and put back on restore (a file that was
// absent is removed again). The copies are recorded in the save guards' journal, so a preview
// that is killed before it restores has them put back by the next start.
class UserFileSnapshot {
 public:
  // The meta file, every run slot of every save mode (with their damaged-file copies), the
  // preferences and the settings.
  static std::vector<std::string> player_files();
  // False (after a warning) when the files could not be kept aside: nothing is recorded, and
  // the scene must not start, as nothing it wrote could be put back.
  // `owner` names the scene in its lines ("HudPreview").
  bool take(const std::vector<std::string>& paths, const std::string& owner = "Preview");
  // Puts every file back; true when all were restored. Safe to call more than once.
  bool restore();
  bool taken() const { return _taken; }

 private:
  std::vector<std::pair<std::string, std::string>> _files;  // player file, its copy
  bool _taken = false;
};

// A scene that plays in a throwaway user folder of its own: the player's files are snapshotted
// first, the folder is made and becomes the user folder (the save service and the hint service
// start afresh in it), and on leaving the player's folder comes back, the throwaway folder is
// removed and the snapshot is put back.
class ScratchUserFolder {
 public:
  enum class Left { ALREADY, RESTORED, FAILED };
  // `owner` names the scene in warnings; the folder is made under the system's temporary folder
  // from `prefix`; `carried` are files of the player's folder copied in (they stay unchanged
  // there). False when no folder could be made: the scene then plays in the player's folder and
  // the snapshot is put back at the end. False and refused() when the player's files could not
  // be kept aside: the scene must not start.
  bool enter(const std::string& owner, const std::string& prefix, const std::vector<std::string>& carried = {});
  bool refused() const { return _refused; }
  // ALREADY when it was left before (or never entered); a failed restore is warned about.
  Left leave();
  const std::string& path() const { return _path; }

 private:
  UserFileSnapshot _snapshot;
  std::string _owner;
  std::string _player_dir;
  std::string _path;
  bool _left = false;
  bool _refused = false;
};

// How a preview that plays in the player's own folder keeps it: the files are taken before
// anything reads the save and put back when the preview ends, which it says once.
class PlayerFilesKeeper {
 public:
  // `owner` names the scene in what it prints, `kept` the files it says were left as found.
  PlayerFilesKeeper(std::string owner, std::string kept) : _owner(std::move(owner)), _kept(std::move(kept)) {}
  // False when they could not be kept aside; refuse() then ends the preview before it starts.
  bool take() { return _snapshot.take(UserFileSnapshot::player_files(), _owner); }
  // Quits with SaveGuards::NOT_KEPT_EXIT_CODE, saying nothing was played; the first time only.
  void refuse(eng::SceneTree* tree);
  // Safe to call more than once: the scene's exit and its destructor call it again.
  void restore();
  bool restored() const { return _restored; }
  // Ends the preview, the first time only: `stop` halts what could still write, the files go
  // back, "=== DONE ===" is printed and the tree quits with `code`.
  void finish(eng::SceneTree* tree, int code, const std::function<void()>& stop);
  bool finished() const { return _finished; }

 private:
  UserFileSnapshot _snapshot;
  std::string _owner;
  std::string _kept;
  bool _restored = false;
  bool _finished = false;
};
