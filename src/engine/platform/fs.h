// Files: the per-user data folder, the asset folder, whole-file reads and atomic writes, and the
// plain operations around them (listing, copying, moving, removing, leftover temporary files).
// Paths starting with "user://" resolve into the user folder, "res://" or a bare relative path
// (such as "assets/icons/x.png") into the asset root. Nothing here throws.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace eng::fs {

// Set once at start (from --user-dir or SDL's preference folder) and by tests.
void set_user_dir(const std::string& dir);
const std::string& user_dir();
// Root folder of the generated assets (holds "assets/..." as relative paths).
void set_asset_root(const std::string& dir);
const std::string& asset_root();

// "user://x" -> <user_dir>/x; "res://x" or relative "x" -> <asset_root>/x; absolute stays.
std::string globalize(const std::string& path);
// Path of a file inside the user folder.
std::string user_path(const std::string& name);

bool exists(const std::string& path);
bool is_dir(const std::string& path);
// A regular file (a link is followed); false for folders, pipes, sockets and devices.
bool is_file(const std::string& path);
// The whole of a regular file. Anything else (a folder, a named pipe, a device) is never read:
// it is opened without blocking and refused, with one warning per path, so a pipe in place of
// a save cannot stall the game. Empty when missing, refused or unreadable (errno set).
std::optional<std::string> read_file(const std::string& path);
// Writes a temporary file in the same folder, flushes it, then renames it over the target,
// so a crash never leaves a half-written file. False on any failure (target untouched, errno
// set), also when the target is there but is not a regular file: that is left as it is. The
// temporary's name is unique to the writing process and call.
bool write_file_atomic(const std::string& path, const std::string& contents);
// Temporaries are "<target>.<pid>-<n>.tmp".
constexpr const char* TEMP_SUFFIX = ".tmp";
std::string temp_path_for(const std::string& path);
// Removes the temporaries that killed writers left in a folder: those of processes that no
// longer run, and the fixed "<record>.tmp" of older builds. Returns how many went.
int remove_stale_temps(const std::string& dir);
// This process as the owner of a file: "<pid>:<start time>", so that a later process given the
// same id is not taken for it. stamp_alive() tells whether that process still runs.
std::string process_stamp();
bool stamp_alive(const std::string& stamp);
// Renames without ever replacing: false when `to` exists (or on any other failure).
bool move_no_replace(const std::string& from, const std::string& to);
// Whether a save can be written into the folder (made when missing); `why` says what stops it.
bool probe_writable(const std::string& dir, std::string& why);
// Whether atomic writes flush to disk before the rename (default on). Benchmarks and
// simulations that write hundreds of slots per run switch it off; the rename stays atomic.
void set_sync_writes(bool on);
bool remove_file(const std::string& path);
bool rename_file(const std::string& from, const std::string& to);
bool copy_file(const std::string& from, const std::string& to);
bool make_dirs(const std::string& path);
// Sorted names (not paths) of the files, or the folders, directly inside a folder.
std::vector<std::string> list_files(const std::string& dir);
std::vector<std::string> list_dirs(const std::string& dir);

// Asset checks relative to the asset root. Refuses paths that climb out of it ("..").
bool asset_exists(const std::string& asset_path);
std::vector<std::string> asset_list_files(const std::string& asset_dir);
// True for a relative asset path that stays inside the asset root (no "..", not absolute,
// no scheme other than res://). Used for paths that come from save files.
bool is_safe_asset_path(const std::string& asset_path);

}  // namespace eng::fs
