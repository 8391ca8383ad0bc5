// Save files as they turn up on players' machines and in fault-finding: nested past any
// stack, damaged again and again, stuck where they cannot be moved, holding numbers the game
// cannot count with, in folders that cannot take a save, beside temporaries of killed writers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "data/ascension_library.h"
#include "data/save_guards.h"
#include "data/save_system.h"
#include "data/talent_library.h"
#include "data/user_prefs.h"
#include "engine/core/record.h"
#include "saves_fixture.h"
#include "support/file_limit.h"

namespace {

// A missing file gives a marker instead of an empty string, so a check against an empty file
// cannot pass when the file is not there.
std::string text_of(const std::string& p) { return eng::fs::read_file(p).value_or("<missing>"); }

// A failed ASSERT leaves only this helper, not the test that called it, so the test runs on with
// the failure recorded.
void put(const std::string& p, const std::string& text) {
  ASSERT_TRUE(eng::fs::write_file_atomic(p, text));
}

// The brackets are laid down as two flat runs, so building the text needs no recursion itself:
// depth 2 with square brackets and no inner text gives [[]].
std::string nested(int depth, char open, char close, const std::string& inner) {
  return std::string(static_cast<size_t>(depth), open) + inner + std::string(static_cast<size_t>(depth), close);
}

// A process id that no longer runs.
pid_t dead_pid() {
  // The child ends at once through _exit, which skips the exit handlers and buffered output it
  // inherited from the test program. Waiting for it matters: until it is reaped, its id still
  // exists as a zombie and would count as a process.
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace

TEST_F(SavesTest, DeeplyNestedFilesAreRefusedAndKeptAside) {
  // 70,000 levels crash whatever walks the tree recursively; a save needs a handful.
  std::string arrays = nested(70000, '[', ']', "");
  std::string objects;
  // Each level opens an object with one key, and the closing braces follow after the innermost 1.
  // Two levels would read {"a":{"a":1}}.
  for (int i = 0; i < 70000; ++i) objects += "{\"a\":";
  objects += "1" + std::string(70000, '}');
  for (const std::string* deep : {&arrays, &objects}) {
    SCOPED_TRACE(deep == &arrays ? "arrays" : "objects");
    // The second pass needs an empty folder: a copy left by the first would hold the plain
    // .corrupt name, and the new one would be numbered.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SaveSystem::reset_for_tests();
    // Inside a statistics row the value is copied as it loads: deep enough, that copy alone
    // runs out of stack.
    const std::string meta_text = R"({"version": 2, "notes": )" + *deep + "}";
    const std::string slot_text = R"({"version": 3, "run_stats_slots": [{"slot": 0, "notes": )" + *deep + "}]}";
    put(SaveSystem::_meta_path(), meta_text);
    put(SaveSystem::slot_path("campaign", 0), slot_text);

    SaveSystem::start();
    EXPECT_EQ(SaveSystem::load_run("campaign", 0), nullptr);
    // The copy must equal the original text byte for byte, so the file was moved and not rewritten
    // from a partial parse.
    EXPECT_EQ(text_of(SaveSystem::_meta_path() + ".corrupt"), meta_text);
    EXPECT_EQ(text_of(SaveSystem::slot_path("campaign", 0) + ".corrupt"), slot_text);
    // Forgetting the memory state forces a new read. The damaged file is out of the way by now, so
    // loading gives a default record instead of failing again.
    SaveSystem::reset_for_tests();
    ASSERT_TRUE(SaveSystem::load_meta());
    EXPECT_EQ(*SaveSystem::load_meta(), MetaProgress{});
  }
}

TEST_F(SavesTest, EachUnreadableFileKeepsItsOwnCopy) {
  const std::string meta = SaveSystem::_meta_path();
  // Three ways to be unreadable: cut off in the middle of a value, empty, and valid JSON whose
  // root is an array rather than an object.
  const std::vector<std::string> damaged = {"{\"version\": 2, \"essence\":", "", "[1, 2]"};
  for (const std::string& text : damaged) {
    // Without the reset, start could go on with the record already in memory and not look at the
    // newly damaged file.
    SaveSystem::reset_for_tests();
    put(meta, text);
    SaveSystem::start();
  }
  EXPECT_EQ(text_of(meta + ".corrupt"), damaged[0]);
  // The first copy has no number, so the second is numbered 2. An earlier copy is not overwritten
  // by a later one.
  EXPECT_EQ(text_of(meta + ".corrupt.2"), damaged[1]);
  EXPECT_EQ(text_of(meta + ".corrupt.3"), damaged[2]);
  EXPECT_TRUE(warned("SaveSystem: moved unreadable save aside to " + meta + ".corrupt.3"));
}

TEST_F(SavesTest, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
  const std::string meta = SaveSystem::_meta_path();
  const std::string slot = SaveSystem::slot_path("campaign", 0);
  // Every name the copy could take is held by a folder.
  for (const std::string& file : {meta, slot}) {
    // A folder blocks the name as well as a file would. The loop below takes the numbered names
    // from 2 up to the limit, leaving no free name for the copy.
    std::filesystem::create_directory(file + ".corrupt");
    for (int n = 2; n <= SaveSystem::QUARANTINE_LIMIT; ++n)
      std::filesystem::create_directory(file + ".corrupt." + std::to_string(n));
  }
  put(meta, "{\"version\": 2, \"essence\": 99");
  put(slot, "{\"version\": 3, \"gold\": 5");

  SaveSystem::start();
  MetaProgressRef live = SaveSystem::ensure_meta();  // the game plays on with a fresh record
  ASSERT_TRUE(live);
  live->essence = 10;
  // The record in memory is good, but writing it would destroy the only copy of the damaged file,
  // so the save must report failure.
  EXPECT_FALSE(SaveSystem::save_meta(live));
  EXPECT_EQ(SaveSystem::load_run("campaign", 0), nullptr);
  EXPECT_FALSE(SaveSystem::save_run("campaign", 0, SaveData{}));
  EXPECT_FALSE(SaveSystem::patch_run_gold("campaign", 0, 1));
  // A slot with an unreadable file cannot be loaded, yet it counts as taken; offering it to a new
  // run would lead to saves that are refused.
  EXPECT_NE(SaveSystem::pick_new_run_slot("campaign"), 0);

  EXPECT_EQ(text_of(meta), "{\"version\": 2, \"essence\": 99");
  EXPECT_EQ(text_of(slot), "{\"version\": 3, \"gold\": 5");
  int said = 0;
  for (const std::string& w : warnings_)
    if (w.find("could not move unreadable save " + meta) != std::string::npos) ++said;
  // Start and the later save both run into the same stuck file, but the player is told once for
  // it, not once per attempt.
  EXPECT_EQ(said, 1);

  // Once the player makes room, the file is moved aside and saving works again.
  std::filesystem::remove(meta + ".corrupt.7");
  // The same call that failed above now succeeds without a restart. It has to move the damaged
  // file to the freed name first and write second, which the next two checks confirm from both
  // files.
  EXPECT_TRUE(SaveSystem::save_meta(live));
  EXPECT_EQ(text_of(meta + ".corrupt.7"), "{\"version\": 2, \"essence\": 99");
  EXPECT_EQ(eng::read_json_file(meta).value()["essence"], 10);
}

TEST_F(SavesTest, APipeInPlaceOfASaveNeitherStallsTheStartNorIsReplaced) {
  // A named pipe with no writer holds an ordinary open for good.
  const std::vector<std::string> pipes = {SaveSystem::_meta_path(), SaveSystem::slot_path("campaign", 0),
                                          UserPrefs::file_path(), path("settings.cfg"),
                                          path(SaveGuards::JOURNAL_FILE)};
  for (const std::string& p : pipes) ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << p;
  // The start runs in a child process so that a blocked open cannot hang the whole test program.
  // The alarm signal kills the child, which then has not exited normally, and the parent sees that
  // in the status.
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);  // a start that hangs ends here, and the test fails
    SaveSystem::start();
    UserPrefs::load();
    // Failures recorded in the child would not reach the parent, so each check owns one bit of the
    // exit code. A code of 5, for example, means no meta record and a run save that wrongly
    // succeeded. Six bits reach at most 63, which fits the eight bits an exit status carries.
    int bad = 0;
    if (!SaveSystem::ensure_meta()) bad |= 1;  // the game plays on with a record in memory
    if (SaveSystem::save_meta(MetaProgress{})) bad |= 2;
    if (SaveSystem::save_run("campaign", 0, SaveData{})) bad |= 4;
    if (SaveSystem::pick_new_run_slot("campaign") == 0) bad |= 8;
    // The slot is listed as holding no run although the check before it must not hand it out:
    // there is nothing to load, but the name is occupied.
    if (SaveSystem::list_slots("campaign")[0].exists) bad |= 16;
    if (!warned(SaveSystem::_meta_path() + " is not a file")) bad |= 32;
    _exit(bad);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the start hung on a pipe";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits of what went wrong";
  for (const std::string& p : pipes) {
    // The type is asked for with stat, because opening the pipe to look at it would block.
    struct stat st {};
    EXPECT_TRUE(stat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << p << " is left as it is";
  }
  for (const std::string& name : eng::fs::list_files(dir_))
    EXPECT_EQ(name.find(SaveSystem::CORRUPT_SUFFIX), std::string::npos) << name;
}

// Each row puts one bad number into an otherwise default record, loads it and expects the nearest
// usable value together with a warning. Loading must not fail over such a number, since that would
// cost the player the whole save.
TEST_F(SavesTest, NumbersFromSavesAreHeldToWhatTheGameCanUse) {
  struct Case {
    const char* field;
    eng::Json stored;
    std::function<double(const SaveData&)> loaded;
    double want;
  };
  using L = std::numeric_limits<int64_t>;
  // Builds a loadout of one unit with one chip and sets a single chip field to the value under
  // test, so the limits on nested records go through the same table as the top-level ones.
  auto chip = [](const char* key, eng::Json v) {
    eng::Json c = {{"chip_name", "Shove"}, {"behavior", 0}, {"category", 0}};
    c[key] = v;
    return eng::Json::array({eng::Json{{"def_id", "medieval_knight"}, {"chips", {c}}}});
  };
  // The rows cover both ends: too much gold stops at the maximum, negative gold becomes 0, and a
  // pulse size of 0 is raised to 1. Wave 2 to the 31st is the first value past a signed 32-bit
  // integer and would turn negative if it were cut down. Text in place of a number, as in the hp
  // row, gives -1.
  const std::vector<Case> runs = {
      {"current_wave", int64_t{1} << 31, [](const SaveData& d) { return double(d.current_wave); }, double(save_fields::MAX_WAVE)},
      {"gold", L::max(), [](const SaveData& d) { return double(d.gold); }, double(save_fields::MAX_GOLD)},
      {"gold", -40, [](const SaveData& d) { return double(d.gold); }, 0.0},
      {"upgrades_this_shop", 2147483647, [](const SaveData& d) { return double(d.upgrades_this_shop); }, double(save_fields::MAX_COUNT)},
      {"retry_count", L::max(), [](const SaveData& d) { return double(d.retry_count); }, double(save_fields::MAX_COUNT)},
      {"essence_banked_this_run", L::max(), [](const SaveData& d) { return double(d.essence_banked_this_run); }, double(save_fields::MAX_TALLY)},
      {"selected_ascension_tier", 999, [](const SaveData& d) { return double(d.selected_ascension_tier); }, double(AscensionLibrary::top_tier())},
      {"pulse_size", 0, [](const SaveData& d) { return double(d.pulse_size); }, 1.0},
      {"run_seconds", 1e308, [](const SaveData& d) { return d.run_seconds; }, save_fields::MAX_SECONDS},
      {"loadout", chip("param", 1e308), [](const SaveData& d) { return d.loadout[0].chips[0]->param; }, Chip::MAX_PARAM},
      {"loadout", chip("param_step", -1e308), [](const SaveData& d) { return d.loadout[0].chips[0]->param_step; }, -Chip::MAX_PARAM},
      {"loadout", chip("max_level", 2147483647), [](const SaveData& d) { return double(d.loadout[0].chips[0]->max_level); }, double(Chip::MAX_LEVEL)},
      {"loadout", eng::Json::array({{{"def_id", "medieval_knight"}, {"vet_level", 2147483647}}}), [](const SaveData& d) { return double(d.loadout[0].vet_level); }, double(save_fields::MAX_VET_LEVEL)},
      {"loadout", eng::Json::array({{{"def_id", "medieval_knight"}, {"hp", "inf"}}}), [](const SaveData& d) { return d.loadout[0].hp; }, -1.0},
  };
  for (const Case& c : runs) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.stored.dump());
    warnings_.clear();
    // Starting from a default record keeps the other fields in range, so the warning checked below
    // belongs to the field changed here.
    eng::Json j = SaveData{}.to_json();
    j[c.field] = c.stored;
    SaveDataRef d = SaveData::from_json(j);
    ASSERT_TRUE(d);
    EXPECT_EQ(c.loaded(*d), c.want);
    EXPECT_FALSE(warnings_.empty());
  }
  // A campaign resumes within its thirty waves.
  eng::Json campaign = SaveData{}.to_json();
  campaign["preset"] = static_cast<int>(Preset::CAMPAIGN);
  campaign["total_waves"] = 30;
  campaign["current_wave"] = int64_t{1} << 31;
  // The limit follows from the run itself: with total_waves at 30 the highest current_wave is 29,
  // far below the general maximum.
  EXPECT_EQ(SaveData::from_json(campaign)->current_wave, 29);

  struct MetaCase {
    const char* field;
    eng::Json stored;
    std::function<int64_t(const MetaProgress&)> loaded;
    int64_t want;
  };
  // The same check for the meta record. The smallest 64-bit value becomes 0, while a tier of 50
  // falls to the top tier that exists.
  const std::vector<MetaCase> metas = {
      {"essence", L::max(), [](const MetaProgress& m) { return m.essence; }, save_fields::MAX_TALLY},
      {"run_count", L::max(), [](const MetaProgress& m) { return m.run_count; }, save_fields::MAX_TALLY},
      {"total_essence_earned", L::max(), [](const MetaProgress& m) { return m.total_essence_earned; }, save_fields::MAX_TALLY},
      {"total_essence_earned", L::min(), [](const MetaProgress& m) { return m.total_essence_earned; }, 0},
      {"highest_wave_reached", L::max(), [](const MetaProgress& m) { return m.highest_wave_reached; }, save_fields::MAX_WAVE},
      {"highest_ascension_cleared", 50, [](const MetaProgress& m) { return m.highest_ascension_cleared; }, AscensionLibrary::top_tier()},
      {"unlocked_talents", {{"vitality", L::max()}}, [](const MetaProgress& m) { return m.talent_rank("vitality"); }, TalentLibrary::UNCAPPED_RANK_LIMIT},
  };
  for (const MetaCase& c : metas) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.stored.dump());
    warnings_.clear();
    eng::Json j = MetaProgress{}.to_json();
    j[c.field] = c.stored;
    auto m = MetaProgress::from_json(j);
    ASSERT_TRUE(m);
    EXPECT_EQ(c.loaded(*m), c.want);
    EXPECT_FALSE(warnings_.empty());
  }
  // A tally at its limit still takes a run's earnings without wrapping negative.
  eng::Json rich = MetaProgress{}.to_json();
  rich["essence"] = L::max();
  auto m = MetaProgress::from_json(rich);
  // Added to the stored maximum, a million would overflow a signed 64-bit integer. The limit
  // applied at load must therefore lie far enough below it to leave room.
  m->essence += 1'000'000;
  EXPECT_GT(m->essence, 0);
}

TEST_F(SavesTest, AFolderThatCannotTakeASaveIsReportedOnceAtStart) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* reason;
  };
  const std::vector<Case> table = {
      {"a file where the folder should be",
       [this] {
         // The user folder is pointed at an ordinary file, so no save can be created beneath it.
         put(path("folder"), "not a folder");
         eng::fs::set_user_dir(path("folder"));
       },
       "it is a file, not a folder"},
      {"a full disk", [] {}, "File too large"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    SaveSystem::reset_for_tests();
    warnings_.clear();
    c.spoil();
    {
      std::unique_ptr<FileSizeLimit> full;
      // The limit lasts only as long as this object. The inner block ends it right after start, so
      // the writes and checks that follow run under normal conditions.
      if (std::string(c.name) == "a full disk") full = std::make_unique<FileSizeLimit>();
      SaveSystem::start();
    }
    // Both the count and the reason are checked: one message per start, naming the actual cause
    // rather than a general failure.
    int said = 0;
    for (const std::string& w : warnings_)
      if (w.find("SaveSystem: cannot save in") != std::string::npos) {
        ++said;
        EXPECT_NE(w.find(c.reason), std::string::npos) << w;
      }
    EXPECT_EQ(said, 1);
    // The first row moved the user folder, so it is set back before the next row or the final
    // start uses it.
    eng::fs::set_user_dir(dir_);
  }
  // A folder that works says nothing.
  warnings_.clear();
  SaveSystem::start();
  EXPECT_FALSE(warned("cannot save in"));
}

TEST_F(SavesTest, StartRemovesTemporariesOfKilledWriters) {
  const std::string dead = std::to_string(dead_pid());
  const std::string mine = std::to_string(getpid());
  // The name carries the writer's process id before the dash, and that decides: a dead id means
  // nobody will finish the file, while this process's own id marks a write that may still be under
  // way. The flag says whether the file must survive start.
  const std::vector<std::pair<std::string, bool>> files = {
      {"meta.json." + dead + "-0.tmp", false},        // a killed writer's
      {"run_save_campaign_1.json.tmp", false},        // the fixed name older builds used
      {"preferences.cfg." + mine + "-3.tmp", true},   // a writer that still runs
      {"notes.tmp", true},                            // not the game's
  };
  for (const auto& [name, stays] : files) put(path(name), "half a save");
  SaveSystem::start();
  for (const auto& [name, stays] : files) EXPECT_EQ(eng::fs::exists(path(name)), stays) << name;
}
