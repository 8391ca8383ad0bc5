// One writer per user folder: a process that plays, simulates or previews in a folder holds an
// advisory lock on LOCK_FILE there, which names its process id. A second process asking for the
// same folder is told who holds it and touches nothing. The kernel drops the lock when the
// holder dies, so a crash never leaves a folder locked; a clean exit also removes the file.
// Main thread only.
#pragma once
#include <string>

namespace eng::fs {

constexpr const char* LOCK_FILE = "riftsquad.lock";
// Exit code of a program that found its user folder held by another process.
constexpr int FOLDER_IN_USE_EXIT_CODE = 4;

enum class FolderLock {
  TAKEN,        // this process is the folder's one writer (again, when it already was)
  IN_USE,       // another live process holds it; nothing was changed
  UNAVAILABLE,  // no lock can be kept there (no folder, no room for the file, no locking)
};

// Takes the lock of `dir` (made when missing) for this process. Taking a folder this process
// already holds counts once more. `message` says, for IN_USE, which process holds the folder and
// what to do; for UNAVAILABLE, why no lock could be taken.
FolderLock lock_folder(const std::string& dir, std::string& message);
// Gives one taking back; the last one removes the lock file and drops the lock.
void unlock_folder(const std::string& dir);
// Whether this process holds the lock of `dir`.
bool holds_folder_lock(const std::string& dir);
// lock_folder with its messages, for start-up: false, after an error that names the holder, when
// another process holds `dir`; a folder that cannot be locked at all is warned about and used
// without a lock. The first folder a process claims gets its log file (riftsquad.log), so a copy
// that is refused never empties the log of the one that holds the folder.
bool claim_folder(const std::string& dir);
// The process id written in the folder's lock file, or 0 when there is none.
long folder_lock_owner(const std::string& dir);

}  // namespace eng::fs
