// The developer scenes' guards over the player's files when a scene is killed after taking its
// copy: whatever starts next (another scene's guard, or the game) puts the player's file back
// first, never copies over the guarded copy, and leaves no copy or journal behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/save_guards.h"
#include "devscenes/sim_common.h"
#include "devscenes/verify_common.h"
#include "devsupport/user_folder_guards.h"
#include "saves_fixture.h"

namespace {

// The tests compare whole texts, so a file counts as put back when its bytes match, not merely
// when it parses to the same values.
const std::string PLAYER_META = R"({"version": 2, "essence": 4321, "unlocks": ["medieval_knight"]})";
// A whole run save: recovery puts back only a copy that is one.
const std::string PLAYER_SLOT = R"({"version": 3, "current_wave": 14, "gold": 230, "mode": "campaign"})";
// The sections and keys matter: a settings copy with neither is refused by recovery, as a case
// further down shows.
const std::string PLAYER_SETTINGS = "[audio]\nmaster_db=-6\n\n[nudges]\nshop_hint=true\n";

std::string text_of(const std::string& path) {
  // The marker keeps an absent file apart from an empty one, which reads as "".
  return eng::fs::read_file(path).value_or("<missing>");
}

// One entry of the journal as a guard writes it.
std::string entry(const std::string& copy, const std::string& target, bool had_file = true) {
  // No owner line is written, so recovery takes the scene as gone; the live entry in the last test
  // adds one. had_file=false records that the target did not exist when the guard began, so
  // putting things back then means removing the target.
  return "[" + copy + "]\n\ntarget=" + target + "\nhad_file=" + (had_file ? "true" : "false") + "\n\n";
}

int count_with(const std::vector<std::string>& lines, const std::string& fragment) {
  // Counts lines that contain the fragment, so a line holding it twice still adds one.
  int n = 0;
  for (const std::string& line : lines)
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

// Runs `scene` in a child process that is killed (SIGKILL) as soon as it returns, so nothing
// after it, destructors included, gets to run.
void run_and_kill(const std::function<void()>& scene) {
  // The child works on a copy of this process's memory but on the same folder. What it leaves on
  // disk is therefore what the parent can see, as with a scene that ran as its own program.
  const pid_t pid = fork();
  if (pid == 0) {
    // A gtest failure recorded inside the child is lost with the child's memory, so the parent has
    // to check the folder for itself after the kill.
    scene();
    // SIGKILL cannot be caught or ignored. Were the raise to fail, _exit would end the child
    // normally and the WIFSIGNALED check below would fail the test instead of letting it pass
    // unkilled.
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

// Each row runs in a fresh folder: the player's files are written, a scene guards and overwrites
// them and is killed, then something else starts. The checks after the loop body's start are the
// same for all rows, so a new way to guard or to start needs just another row.
TEST_F(SavesTest, AKilledScenesGuardedFilesArePutBackBeforeAnythingElse) {
  struct Case {
    const char* name;
    bool player_had_meta;
    std::function<void()> killed_scene;  // guards, then writes what a batch would
    std::function<void()> next_start;
  };
  const std::string meta = SaveSystem::_meta_path();
  const std::string slot = SaveSystem::slot_path("campaign", 4);
  auto sim_meta_guard = [&](const char* backup) {
    // The guard is made with new and held by a plain pointer, so returning from the lambda runs no
    // destructor on it before the kill arrives.
    auto* guard = new sim::FileGuard("[Sim]", meta, path(backup), "batch");  // never restored
    guard->backup_meta();
    ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 0})"));
  };
  auto another_sim = [&] {
    sim::FileGuard guard("[OtherSim]", meta, path("ir_bot_sim_meta_backup.json"), "batch");
    // This call has to recover first and copy second. In the other order it would copy the killed
    // batch's essence 0 as if it were the player's record, and restore_meta() below would bring
    // back 0 instead of 4321.
    guard.backup_meta();
    ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 7})"));
    guard.restore_meta();
  };
  auto game_start = [] { SaveSystem::start(); };
  const std::vector<Case> table = {
      {"sim meta guard, then another sim", true,
       [&] { sim_meta_guard("campaign_sim_meta_backup.json"); }, another_sim},
      {"sim meta guard, then the same sim", true,
       [&] { sim_meta_guard("ir_bot_sim_meta_backup.json"); }, another_sim},
      {"sim meta guard, then the game", true,
       [&] { sim_meta_guard("campaign_sim_meta_backup.json"); }, game_start},
      {"HUD preview's snapshot of every player file, then the game", true,
       [&] {
         auto* snapshot = new UserFileSnapshot;  // never restored
         snapshot->take(UserFileSnapshot::player_files());
         ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 1})"));
         ASSERT_TRUE(eng::fs::write_file_atomic(slot, "the preview's run"));
         // This slot did not exist when the snapshot was taken, so recovery has to delete it; the
         // check on infinite slot 0 below depends on the snapshot having noted its absence.
         ASSERT_TRUE(eng::fs::write_file_atomic(SaveSystem::slot_path("infinite", 0), "new"));
       },
       game_start},
      {"verify guard over no meta file, then the game", false,
       [&] {
         // With no meta file there is nothing to copy, yet the guard still has to leave a note on
         // disk. Otherwise the next start would take the batch's essence 50 for the player's own
         // record.
         auto* guard = new verify::MetaFileGuard("[Verify]", "verify_meta_backup.json");
         guard->backup();
         ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 50})"));
       },
       [&] {
         // Tidying is called directly because start() also writes a fresh meta record where it
         // finds no usable one, and this row expects the file to be missing afterwards.
         SaveSystem::tidy_user_folder("[SaveSystem]");
       }},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    // Emptying the folder and resetting the service keep a journal, copy or shared record of the
    // row before from deciding this one.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SaveSystem::reset_for_tests();
    if (c.player_had_meta) {
      ASSERT_TRUE(eng::fs::write_file_atomic(meta, PLAYER_META));
    }
    // The run slot is there in every row, including those that guard just the meta file, so
    // recovery that touched a file it had no entry for would show.
    ASSERT_TRUE(eng::fs::write_file_atomic(slot, PLAYER_SLOT));

    run_and_kill(c.killed_scene);
    ASSERT_NE(text_of(meta), PLAYER_META);  // the kill left the batch's meta in place
    // Cleared so that the message checked below must come from this start and not from an earlier
    // row.
    infos_.clear();
    c.next_start();

    EXPECT_EQ(text_of(meta), c.player_had_meta ? PLAYER_META : "<missing>");
    EXPECT_EQ(text_of(slot), PLAYER_SLOT);
    EXPECT_FALSE(eng::fs::exists(SaveSystem::slot_path("infinite", 0)));
    EXPECT_TRUE(printed("A scene stopped early"));
    // Both the copies and the journal have to be gone. A leftover copy could be taken for the
    // player's file at a later start and undo newer progress.
    for (const std::string& name : eng::fs::list_files(dir_)) {
      EXPECT_EQ(name.find("backup"), std::string::npos) << name;
      EXPECT_NE(name, SaveGuards::JOURNAL_FILE);
    }
  }
}

TEST_F(SavesTest, ABackupAnOlderBuildLeftIsPutBackAndNeverOverwritten) {
  const std::string meta = SaveSystem::_meta_path();
  const std::string backup = path("campaign_sim_meta_backup.json");
  ASSERT_TRUE(eng::fs::write_file_atomic(backup, PLAYER_META));  // no journal entry for it
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 0})"));

  sim::FileGuard guard("[CampaignSim]", meta, backup, "batch");
  // The old copy lies at the very path this guard is about to use. The guard takes its presence as
  // proof of an unfinished scene, puts it back over the essence 0 left in the meta file, and goes
  // on from there, so both files hold 4321 at this point.
  guard.backup_meta();
  EXPECT_EQ(text_of(meta), PLAYER_META);
  EXPECT_EQ(text_of(backup), PLAYER_META);
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 9})"));
  // The second round shows that the recovered record, not the batch's essence 9, is what the guard
  // holds, and that a normal end removes the copy.
  guard.restore_meta();
  EXPECT_EQ(text_of(meta), PLAYER_META);
  EXPECT_FALSE(eng::fs::exists(backup));
}

TEST_F(SavesTest, AGuardOfAnotherRunningSceneIsLeftAlone) {
  // Two scenes in one folder: the live one's copy is its own to put back.
  const std::string meta = SaveSystem::_meta_path();
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, PLAYER_META));
  sim::FileGuard live("[IRSim]", meta, path("ir_bot_sim_meta_backup.json"), "batch");
  // The guard's entry carries the stamp of the running process. Tidying happens in the same
  // process here, so the owner counts as alive.
  live.backup_meta();
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 3})"));

  SaveSystem::tidy_user_folder("[SaveSystem]");
  // Putting the copy back now would pull the file from under the live scene; the batch's essence 3
  // has to stay until the guard itself restores.
  EXPECT_EQ(text_of(meta), R"({"version": 2, "essence": 3})");
  live.restore_meta();
  EXPECT_EQ(text_of(meta), PLAYER_META);
}

// All rows end alike: the three player files keep their bytes, the journal is set aside as
// ".corrupt", one warning is given, and a second start is silent. The rows differ in why an entry
// is refused: its name, the content of its copy, or its target.
TEST_F(SavesTest, AJournalEntryThatCannotBePutBackIsDroppedOnceAndNothingIsLost) {
  struct Case {
    const char* name;
    std::string journal;
    std::function<void()> prepare;
    std::string copy;   // the entry's copy, kept aside as "<copy>.corrupt" when it is a file
    std::string bytes;  // what that copy holds
  };
  const std::string slot = SaveSystem::slot_path("campaign", 4);
  // Journal entries hold bare file names inside the user folder, so the slot's full path has to be
  // cut down to its name.
  const std::string slot_name = std::filesystem::path(slot).filename().string();
  auto file = [&](const std::string& name, const std::string& text) {
    // The returned lambda runs long after this call has ended, so it takes copies of the name and
    // text; references to the arguments would dangle by then.
    return [this, name, text] { ASSERT_TRUE(eng::fs::write_file_atomic(path(name), text)); };
  };
  // An empty prepare means the row needs no extra file, and an empty copy means nothing is
  // expected to be set aside. The copy cut short keeps 30 characters of PLAYER_META, which end
  // right after the number 4321 with no closing brace, so it looks like a record at first but does
  // not parse.
  const std::vector<Case> table = {
      {"a section named []", entry("", "meta.json"), {}, "", ""},
      {"a section named [.]", entry(".", "meta.json"), {}, "", ""},
      {"a section naming a folder", entry("dev_session", "meta.json"),
       [&] { ASSERT_TRUE(eng::fs::write_file_atomic(path("dev_session/run.log"), "kept")); }, "", ""},
      {"an empty copy", entry("campaign_sim_meta_backup.json", "meta.json"),
       file("campaign_sim_meta_backup.json", ""), "campaign_sim_meta_backup.json", ""},
      {"a copy cut short", entry("campaign_sim_meta_backup.json", "meta.json"),
       file("campaign_sim_meta_backup.json", PLAYER_META.substr(0, 30)), "campaign_sim_meta_backup.json",
       PLAYER_META.substr(0, 30)},
      {"a meta record over a run slot", entry("campaign_sim_slot4_backup.json", slot_name),
       file("campaign_sim_slot4_backup.json", PLAYER_META), "campaign_sim_slot4_backup.json", PLAYER_META},
      {"a settings copy that is not one", entry("hud_preview_backup_settings.cfg", "settings.cfg"),
       file("hud_preview_backup_settings.cfg", "\x01\x02 no sections, no keys"), "hud_preview_backup_settings.cfg",
       "\x01\x02 no sections, no keys"},
      {"a copy that is one of the player's files", entry(slot_name, "meta.json"), {}, "", ""},
      {"a target that is not a player's file", entry("stray_backup.json", "dev_session", false),
       [&] { ASSERT_TRUE(eng::fs::make_dirs(path("dev_session"))); }, "", ""},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SaveSystem::reset_for_tests();
    ASSERT_TRUE(eng::fs::write_file_atomic(SaveSystem::_meta_path(), PLAYER_META));
    ASSERT_TRUE(eng::fs::write_file_atomic(slot, PLAYER_SLOT));
    ASSERT_TRUE(eng::fs::write_file_atomic(path("settings.cfg"), PLAYER_SETTINGS));
    // Calling an empty std::function throws, hence the test first.
    if (c.prepare) c.prepare();
    ASSERT_TRUE(eng::fs::write_file_atomic(path(SaveGuards::JOURNAL_FILE), c.journal));
    // The folder list is compared after the start because some rows name "dev_session" as copy or
    // target; recovery must neither move nor delete a folder.
    const auto folder_before = eng::fs::list_dirs(dir_);
    warnings_.clear();

    SaveSystem::start();
    EXPECT_EQ(text_of(SaveSystem::_meta_path()), PLAYER_META);
    EXPECT_EQ(text_of(slot), PLAYER_SLOT);
    EXPECT_EQ(text_of(path("settings.cfg")), PLAYER_SETTINGS);
    EXPECT_EQ(eng::fs::list_dirs(dir_), folder_before);
    EXPECT_FALSE(eng::fs::exists(path(SaveGuards::JOURNAL_FILE)));
    // The refused journal is renamed with its text unchanged, so dropping an entry does not
    // destroy the record of what it said.
    EXPECT_EQ(text_of(path(std::string(SaveGuards::JOURNAL_FILE) + ".corrupt")), c.journal);
    if (!c.copy.empty()) {
      // A refused copy leaves its old name, or the next guard using that name would find it again.
      // It is kept under the new one because it may hold the last trace of the player's data.
      EXPECT_FALSE(eng::fs::exists(path(c.copy)));
      EXPECT_EQ(text_of(path(c.copy + ".corrupt")), c.bytes);
    }
    EXPECT_EQ(count_with(warnings_, "is not put back"), 1);

    // Dropped, so the next start finds nothing to say or do.
    const auto files = eng::fs::list_files(dir_);
    warnings_.clear();
    // Stands for the game being started again: the second start has to judge by the files on disk.
    SaveSystem::reset_for_tests();
    SaveSystem::start();
    // gtest evaluates the streamed part just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
    EXPECT_EQ(eng::fs::list_files(dir_), files);
    EXPECT_EQ(text_of(SaveSystem::_meta_path()), PLAYER_META);
  }
}

TEST_F(SavesTest, AJournalStartingWithAByteOrderMarkIsReadAsWritten) {
  const std::string meta = SaveSystem::_meta_path();
  ASSERT_TRUE(eng::fs::write_file_atomic(path("campaign_sim_meta_backup.json"), PLAYER_META));
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, R"({"version": 2, "essence": 0})"));
  // The mark's three bytes sit directly before the "[" of the first section. Unless the reader
  // skips them, that line does not begin with a bracket and the entry would be lost.
  ASSERT_TRUE(eng::fs::write_file_atomic(path(SaveGuards::JOURNAL_FILE),
                                         "\xEF\xBB\xBF" + entry("campaign_sim_meta_backup.json", "meta.json")));
  SaveSystem::start();
  EXPECT_EQ(text_of(meta), PLAYER_META);
  EXPECT_TRUE(printed("A scene stopped early: put " + meta));
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
  // With the meta file alone left, both the copy and the journal were used up and neither was set
  // aside as damaged.
  EXPECT_EQ(eng::fs::list_files(dir_), std::vector<std::string>{SaveSystem::META_FILE});
}

TEST_F(SavesTest, JournalEntriesNeverReachOutsideTheUserFolder) {
  // The user folder is a folder inside the test's own, so files beside it can be watched.
  const std::string user = path("user");
  eng::fs::set_user_dir(user);
  const std::string meta = SaveSystem::_meta_path();
  const std::string beside_meta = path("beside_meta.json");  // a whole record someone else keeps
  const std::string victim = path("victim.json");
  const std::string absolute_victim = path("absolute_victim.json");
  // A complete, loadable record, so checking a copy's content would not stop it. If the path were
  // not refused, the player's essence would turn into 9999999.
  const std::string other_meta = R"({"version": 2, "essence": 9999999})";
  for (const std::string& p : {beside_meta, victim, absolute_victim}) ASSERT_TRUE(eng::fs::write_file_atomic(p, other_meta));
  ASSERT_TRUE(eng::fs::write_file_atomic(meta, PLAYER_META));
  // Five entries, one for each way out: a copy through "..", an absolute copy, a target through
  // "..", an absolute target, and a copy in a subfolder. The two bad targets use had_file=false,
  // which would delete the named file if the entry were followed.
  const std::string journal = entry("../beside_meta.json", "meta.json") + entry(beside_meta, "meta.json") +
                              entry("stray_backup.json", "../victim.json", false) +
                              entry("other_backup.json", absolute_victim, false) +
                              entry("dev_session/meta.json", "meta.json");
  ASSERT_TRUE(eng::fs::write_file_atomic(eng::fs::user_path(SaveGuards::JOURNAL_FILE), journal));

  SaveSystem::start();
  EXPECT_EQ(text_of(meta), PLAYER_META);
  for (const std::string& p : {beside_meta, victim, absolute_victim}) EXPECT_EQ(text_of(p), other_meta) << p;
  // One warning per entry shows that a refused entry does not stop the ones after it from being
  // read.
  EXPECT_EQ(count_with(warnings_, "does not name plain files inside the user folder"), 5);
  EXPECT_FALSE(eng::fs::exists(eng::fs::user_path(SaveGuards::JOURNAL_FILE)));
}

TEST_F(SavesTest, RecoveryWritesTheJournalOnceHoweverManyEntriesItHolds) {
  // Entries whose scene was stopped before it took a copy settle at once; the last one belongs
  // to a scene that still runs (this process) and stays.
  std::string journal;
  // None of the 300 copies exists on disk, so there is nothing to put back and the entries just
  // have to go.
  for (int i = 0; i < 300; ++i) journal += entry("scene_" + std::to_string(i) + "_backup.json", "meta.json");
  // The owner line holds this process's own stamp, which makes the scene count as running. Since
  // this entry has to remain, the journal must be rewritten rather than deleted.
  journal += "[live_backup.json]\n\ntarget=meta.json\nhad_file=true\nowner=" + eng::fs::process_stamp() + "\n";
  ASSERT_TRUE(eng::fs::write_file_atomic(path(SaveGuards::JOURNAL_FILE), journal));

  // Non-blocking, so that the read loop below ends with an error return once the queued events are
  // used up instead of waiting for more.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Each write creates a temporary of its own name first, so the kernel cannot merge the
  // renames that follow into one event.
  ASSERT_GE(inotify_add_watch(watch, dir_.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE), 0);
  SaveGuards::recover("[Test]");
  int writes = 0;
  // The kernel fills the buffer with inotify_event records that are read in place, so it needs
  // their alignment.
  alignas(inotify_event) char buf[1 << 16];
  for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      auto* ev = reinterpret_cast<inotify_event*>(p);
      // A finished write shows as a rename onto the journal's name, and a removal counts as well.
      // Creations are watched just to keep renames apart, so they are not counted. The length test
      // comes first because an event without a name has nothing to compare.
      if ((ev->mask & (IN_MOVED_TO | IN_DELETE)) && ev->len > 0 && std::string(ev->name) == SaveGuards::JOURNAL_FILE)
        ++writes;
      // Records vary in size: ev->len is the length of the name field with its padding, so the
      // next record starts after the header plus that many bytes.
      p += sizeof(inotify_event) + ev->len;
    }
  close(watch);
  // A journal rewritten after each settled entry would give about 300 here.
  EXPECT_EQ(writes, 1);
  // The live scene's entry must survive the rewrite, or its copy would have nobody left to put it
  // back after a kill.
  EXPECT_TRUE(SaveGuards::holds(path("live_backup.json")));
  EXPECT_FALSE(SaveGuards::holds(path("scene_0_backup.json")));
}
