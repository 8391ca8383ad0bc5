// Every save file of the game: five run slots per save mode and the meta file, as JSON record
// files in the user folder, written atomically. A file that cannot be read as its record (cut
// short, empty, wrong shape, bad index, other version) is treated as absent with a warning and
// moved aside to "<name>.corrupt" (".corrupt.2" and on for later ones) so the player's progress
// can still be recovered by hand. One that cannot be moved aside is never written over: its
// record is played in memory only, and saving it reports false. So is a folder or a named pipe
// in place of a save: it is never opened, moved or replaced.
// Main thread only; every call completes its file work before returning.
//
// Developer simulations write a slot at every shop action and the meta record at every grant,
// hundreds of durable writes per batch. They hold writes: until the hold ends, this service's
// files live in memory (saves, patches, clears and loads all see the held copies) and nothing
// reaches the disk; ending the hold writes the held files out the usual durable way. The game
// itself never holds, so every save of a player's slot or meta record is durable at once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/save_data.h"

// One row of the save-slot menus.
struct SlotSummary {
  int index = 0;
  bool exists = false;
  int64_t current_wave = 0;
  int64_t gold = 0;
  int64_t saved_at_unix = 0;
};

class SaveSystem {
 public:
  static constexpr int SLOTS_PER_MODE = 5;
  static constexpr const char* FILE_EXTENSION = ".json";
  static constexpr const char* FILE_TEMPLATE = "run_save_%s_%d.json";  // mode, index
  static constexpr const char* LEGACY_FILE_TEMPLATE = "run_save_%s.json";  // mode
  static constexpr const char* META_FILE = "meta.json";
  static constexpr const char* CORRUPT_SUFFIX = ".corrupt";
  // Unreadable copies kept per file: "<name>.corrupt", then "<name>.corrupt.2" and so on.
  static constexpr int QUARANTINE_LIMIT = 100;

  // Start-up: says once when the user folder cannot take a save, puts back what a stopped
  // developer scene left guarded, removes temporaries of killed writers, moves old one-slot
  // run saves of "campaign" and "infinite" into slot 0, then makes sure a valid meta file exists.
  static void start();
  // False (with one warning naming the reason) when no save can be written to the user folder.
  static bool check_user_folder();
  // Puts back what a stopped developer scene left guarded and removes temporaries of writers
  // that no longer run; lines go out under `tag`. Developer scenes call it before they guard.
  static void tidy_user_folder(const std::string& tag);
  static void migrate_legacy_saves();

  // Writes `data` to the slot with version 3 and the current time as saved_at_unix.
  static bool save_run(const std::string& mode, int index, const SaveData& data);
  // The same, taking the record over instead of copying it.
  static bool save_run(const std::string& mode, int index, SaveData&& data);
  // A fresh record read from the slot's file, or null (missing, unreadable, other version).
  static SaveDataRef load_run(const std::string& mode, int index);

  // Single-field patches of an existing slot; never create one.
  static bool patch_run_seconds_total(const std::string& mode, int index, double value);
  static bool patch_run_gold(const std::string& mode, int index, int64_t value);
  static bool patch_run_loadout(const std::string& mode, int index, const Loadout& loadout);
  static bool patch_last_failed_wave(const std::string& mode, int index, int64_t wave,
                                     bool bonus = false, bool revive = false);
  static bool patch_essence_run_state(const std::string& mode, int index, int64_t banked,
                                      int64_t lifetime_credited);

  static bool has_run(const std::string& mode, int index);
  static void clear_run(const std::string& mode, int index);
  static void clear_all_runs(const std::string& mode);
  // Five summaries, indices 0..4 (empty for an empty mode). Invalid slot files are moved aside
  // while listing and show as empty.
  static std::vector<SlotSummary> list_slots(const std::string& mode);
  // Lowest empty slot; with all full, the one saved longest ago (lowest index on ties);
  // -1 for an empty mode.
  static int pick_new_run_slot(const std::string& mode);

  // The shared meta record, created and saved when no valid one exists. Never null.
  static MetaProgressRef ensure_meta();
  // While anyone still holds the record last read (or created), every load returns that same
  // object; otherwise the file is read afresh. Null when missing or invalid.
  static MetaProgressRef load_meta();
  static bool save_meta(const MetaProgressRef& meta);
  static bool save_meta(const MetaProgress& meta);
  // The path an unreadable meta file was moved aside to since the last call, or "" when none
  // was: the main menu says so once, or the player would see a fresh profile without knowing why.
  static std::string take_meta_set_aside_notice();

  // Whether `text` is a whole record the game loads: a meta record, or a run slot, of the
  // current version with every field valid.
  static bool is_meta_record(const std::string& text);
  static bool is_run_record(const std::string& text);

  // Full paths (demo edition: names start with "demo_").
  static std::string _meta_path();
  static std::string slot_path(const std::string& mode, int index);
  static std::string legacy_path(const std::string& mode);
  static std::string file_prefix();

  // Starts holding writes (see above); a no-op while already holding.
  static void hold_writes();
  // Writes every held file out (durably; deletions too) and keeps holding. For a batch that
  // hands the user folder to child processes.
  static bool flush_held_writes();
  // Writes the held files out and stops holding. False when a file could not be written.
  static bool release_writes();
  static bool writes_held();

  // Drops the shared meta record, any held files (unwritten) and any test override, so tests
  // start clean.
  static void reset_for_tests();
  // Lets tests exercise the demo edition's file names in a full build.
  static void set_demo_edition_for_tests(bool demo);
};
