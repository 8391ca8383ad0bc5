// Copies of the player's save files that developer scenes take before they write, and a journal
// ("save_guards.cfg" in the user folder) saying which file each copy belongs to. A scene that is
// stopped before it can put its copy back leaves its journal entry behind; the next start of the
// game or of any guarded scene puts that copy back first, so a killed scene never leaves a
// changed save behind and a copy is never overwritten by a later one.
// Main thread only; both files of an entry lie directly in the user folder.
#pragma once
#include <string>
#include <utility>
#include <vector>

class SaveGuards {
 public:
  static constexpr const char* JOURNAL_FILE = "save_guards.cfg";
  // Exit code of a developer scene that could not keep the player's files aside: it refuses to
  // start rather than play over files it could not put back.
  static constexpr int NOT_KEPT_EXIT_CODE = 1;

  // Records that `backup_path` keeps `target_path`, then copies the target there. A missing
  // target is recorded too when `remove_if_absent` is set: putting it back then removes what
  // the scene created. False, with nothing recorded, when the journal or the copy fails (errno
  // is kept for the caller's warning).
  static bool take(const std::string& target_path, const std::string& backup_path,
                   bool remove_if_absent);
  // Copies the backup back over its target (or removes the target recorded as absent), then
  // drops the backup and its entry. False, with both kept, when that fails.
  static bool put_back(const std::string& target_path, const std::string& backup_path);
  // The same for many files at once (pairs of target and backup path), with one journal
  // write: false, with nothing recorded, when any copy fails.
  static bool take_all(const std::vector<std::pair<std::string, std::string>>& files,
                       bool remove_if_absent);
  // Puts every one of them back; false when any could not be (its copy is kept).
  static bool put_back_all(const std::vector<std::pair<std::string, std::string>>& files);
  // Whether the journal holds an entry for this backup.
  static bool holds(const std::string& backup_path);

  // Records a copy an older build left without an entry, so that recover() puts it back.
  static bool adopt(const std::string& backup_path, const std::string& target_path);

  // Puts back every copy the journal names whose scene no longer runs; lines go out under
  // `tag`. Returns how many. The journal may have been edited by hand, so an entry is applied
  // only when it names plain files of the user folder, its target is one of the player's files
  // (or absent) and its copy is a regular file holding a whole record of that kind (a meta
  // record, a run save, a settings file). Any other entry is dropped with one warning: its copy
  // goes aside as "<copy>.corrupt" and the journal as found is kept as "<journal>.corrupt".
  // The journal is written once, however many entries it holds.
  static int recover(const std::string& tag);
};
