// Files, config, records, random generators and option parsing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/app.h"
#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/rng.h"
#include "support/file_limit.h"
#include "support/temp_dir.h"

using namespace eng;

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemp) {
  TempDir tmp;
  std::string p = tmp.path() + "/slot.json";
  ASSERT_TRUE(fs::write_file_atomic(p, "first"));
  ASSERT_TRUE(fs::write_file_atomic(p, "second"));
  EXPECT_EQ(*fs::read_file(p), "second");
  EXPECT_EQ(fs::list_files(tmp.path()), std::vector<std::string>{"slot.json"});
}

TEST(Files, FailedWriteKeepsTheOldFile) {
  TempDir tmp;
  std::string p = tmp.path() + "/meta.json";
  ASSERT_TRUE(fs::write_file_atomic(p, "keep me"));
  {
    // The inner scope destroys the limit object before the old content and the folder listing are
    // checked.
    FileSizeLimit full_disk;  // fails the write even for root
    EXPECT_FALSE(fs::write_file_atomic(p, "lost"));
  }
  EXPECT_EQ(*fs::read_file(p), "keep me");
  EXPECT_EQ(fs::list_files(tmp.path()), std::vector<std::string>{"meta.json"});
  // Here the path treats the existing regular file as a folder. No file can be made beneath it, so
  // the write has to report failure.
  EXPECT_FALSE(fs::write_file_atomic(tmp.path() + "/meta.json/inside", "x"));
}

// Runs `step` in a child that a stuck open or read cannot hold up: it is ended after 5 s.
// Whether it finished, and its exit code.
int in_child_with_deadline(const std::function<int()>& step) {
  const pid_t pid = fork();
  if (pid == 0) {
    // SIGALRM is left at its default action, which ends the process. The parent then sees
    // WIFEXITED as false and returns -1, which no exit code can equal.
    alarm(5);
    // _exit leaves without running the parent's exit handlers or flushing its copied stdio
    // buffers, and keeps the child from carrying on with the rest of the tests. Only the low 8
    // bits of the result reach the parent, so a step must return 0 to 255.
    _exit(step());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Files, WhatIsNotAFileIsNeitherReadNorReplaced) {
  TempDir tmp;
  const std::string pipe = tmp.path() + "/meta.json";
  const std::string folder = tmp.path() + "/run_save_campaign_0.json";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(fs::make_dirs(folder));
  // A pipe with no writer blocks an ordinary open for good; a folder reads as an empty file.
  const int code = in_child_with_deadline([&] {
    // One bit per operation that wrongly succeeded, gathered over both paths: 6 would mean
    // copy_file (2) and ConfigFile::load (4) went through. The highest sum, 31, fits an exit code.
    int bad = 0;
    for (const std::string& p : {pipe, folder}) {
      if (fs::read_file(p)) bad |= 1;
      if (fs::copy_file(p, tmp.path() + "/copy")) bad |= 2;
      ConfigFile cfg;
      if (cfg.load(p)) bad |= 4;
      if (read_json_file(p)) bad |= 8;
      // The write comes last for each path: had it replaced the pipe or folder, the reads above
      // would be looking at an ordinary file.
      if (fs::write_file_atomic(p, "{}")) bad |= 16;
    }
    return bad;
  });
  EXPECT_EQ(code, 0) << "-1: stuck (ended by the alarm); else the bits of what went through";
  struct stat st {};
  // The child shares the disk but not memory, so its effects are checked through the file system.
  // stat does not open the pipe and cannot block on it.
  ASSERT_EQ(stat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it is";
  EXPECT_TRUE(fs::is_dir(folder));
  EXPECT_FALSE(fs::exists(tmp.path() + "/copy"));
  EXPECT_FALSE(fs::is_file(pipe));
  EXPECT_FALSE(fs::is_file(folder));

  // Said once per path, however often it is asked for.
  std::vector<std::string> warnings;
  set_log_quiet(true);
  set_log_sink([&](LogLevel level, const std::string& msg) {
    if (level != LogLevel::INFO) warnings.push_back(msg);
  });
  // The earlier reads ran in the child, so anything they remembered about warned paths was lost
  // with it. The first read here is the one that warns and the next two must stay silent.
  for (int i = 0; i < 3; ++i) fs::read_file(pipe);
  // The sink refers to the local vector, so it is taken away before the ASSERT below can return
  // from the test early.
  set_log_sink({});
  set_log_quiet(false);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(pipe + " is a named pipe"), std::string::npos) << warnings[0];
}

TEST(Files, AssetPathsStayInsideTheAssetRoot) {
  struct Case { const char* path; bool safe; };
  // The second "assets/" path starts in an allowed folder but goes down one level and up two, so
  // checking the prefix alone would let it out of the root.
  for (const Case& c : {Case{"assets/icons/x.png", true}, Case{"res://assets/a.png", true},
                        Case{"../secret", false}, Case{"assets/../../etc/passwd", false},
                        Case{"/etc/passwd", false}, Case{"user://meta.json", false},
                        Case{"", false}}) {
    EXPECT_EQ(fs::is_safe_asset_path(c.path), c.safe) << c.path;
  }
}

TEST(Config, RoundTripKeepsOtherSections) {
  TempDir tmp;
  std::string p = tmp.path() + "/settings.cfg";
  ConfigFile a;
  a.set_real("audio", "master_db", -6.25);
  a.set_bool("nudges", "shop_hint", true);
  // Spaces, an equals sign and quotes all have to survive as part of the value, not as syntax of
  // the line.
  a.set_string("misc", "name", "a b=\"c\"");
  ASSERT_TRUE(a.save(p));
  ConfigFile b;
  ASSERT_TRUE(b.load(p));
  EXPECT_DOUBLE_EQ(b.get_real("audio", "master_db", 0), -6.25);
  EXPECT_TRUE(b.get_bool("nudges", "shop_hint", false));
  EXPECT_EQ(b.get_string("misc", "name"), "a b=\"c\"");
  EXPECT_EQ(b.get_int("audio", "master_db", 7), 7);  // not a whole number: fallback
  EXPECT_EQ(b.sections(), (std::vector<std::string>{"audio", "nudges", "misc"}));
  ConfigFile missing;
  EXPECT_FALSE(missing.load(tmp.path() + "/none.cfg"));
}

TEST(Records, IntegersAndRealsReadBackExactly) {
  TempDir tmp;
  Json j;
  // This value is above the signed 64-bit maximum and needs more than the 53 bits a double holds,
  // so a detour through either type would change it.
  j["state"] = std::numeric_limits<uint64_t>::max() - 12345;
  j["neg"] = std::numeric_limits<int64_t>::min() + 1;
  j["third"] = 1.0 / 3.0;
  // The smallest positive double: it reads back as itself only if the writer keeps enough digits
  // and the reader does not round it to zero.
  j["tiny"] = 5e-324;
  std::string p = tmp.path() + "/r.json";
  ASSERT_TRUE(write_json_file(p, j));
  auto back = read_json_file(p);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["state"].get<uint64_t>(), std::numeric_limits<uint64_t>::max() - 12345);
  EXPECT_EQ((*back)["neg"].get<int64_t>(), std::numeric_limits<int64_t>::min() + 1);
  EXPECT_EQ((*back)["third"].get<double>(), 1.0 / 3.0);
  EXPECT_EQ((*back)["tiny"].get<double>(), 5e-324);
  // The cut text is written as a complete file, so the refusal below comes from parsing and not
  // from a missing file.
  ASSERT_TRUE(fs::write_file_atomic(p, "{\"cut\": [1, 2"));
  EXPECT_FALSE(read_json_file(p));
}

TEST(Records, NestingPastTheLimitIsRefusedWithoutCrashing) {
  struct Case { int depth; bool arrays; bool parses; };
  // The limit is inclusive: MAX_JSON_DEPTH levels parse and one more is refused, for arrays and
  // objects alike. The 70000 rows go far past it, where a parser recursing without a limit could
  // run out of stack.
  for (const Case& c : {Case{1, true, true}, Case{MAX_JSON_DEPTH, true, true},
                        Case{MAX_JSON_DEPTH, false, true}, Case{MAX_JSON_DEPTH + 1, true, false},
                        Case{MAX_JSON_DEPTH + 1, false, false}, Case{70000, true, false},
                        Case{70000, false, false}}) {
    SCOPED_TRACE(std::to_string(c.depth) + (c.arrays ? " arrays" : " objects"));
    std::string text;
    // Depth 2 gives [[0]] for arrays and {"k":{"k":0}} for objects. There is no white space, so
    // dump can be compared with the input directly.
    for (int i = 0; i < c.depth; ++i) text += c.arrays ? "[" : "{\"k\":";
    text += "0";
    for (int i = 0; i < c.depth; ++i) text += c.arrays ? "]" : "}";
    auto j = parse_json(text);
    EXPECT_EQ(j.has_value(), c.parses);
    if (j) {
      EXPECT_EQ(j->dump(), text);
    }
  }
}

TEST(Records, ManyKeysKeepTheirOrderAndARepeatedKeyItsLastValue) {
  // Past a few keys the builder finds members through an index; both ways must agree.
  for (int keys : {3, 40, 100000}) {
    SCOPED_TRACE(keys);
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // With 3 keys the text is {"k0":0,"k1":1,"k2":2,"k1":"again","k0":["last"]}. The size must
    // stay 3, and k0 must keep its first place though its value is replaced last.
    text += "\"k1\":\"again\",\"k0\":[\"last\"]}";
    auto j = parse_json(text);
    ASSERT_TRUE(j);
    ASSERT_EQ(j->size(), static_cast<size_t>(keys));
    EXPECT_EQ((*j)["k1"], "again");
    EXPECT_EQ((*j)["k0"][0], "last");
    EXPECT_EQ(j->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + std::to_string(keys - 1)], keys - 1);
  }
  for (const char* bad : {"", "{", "{\"a\":1,}", "[1] 2", "{\"a\" 1}", "nul"}) EXPECT_FALSE(parse_json(bad)) << bad;
}

TEST(Files, TwoWritersOfOneFileNeverMixTheirWrites) {
  TempDir tmp;
  const std::string p = tmp.path() + "/meta.json";
  // The two contents differ in both letter and length, so a blend or a cut-off write equals
  // neither.
  const std::string mine(20000, 'a'), theirs(30000, 'b');
  // The file must exist before the fork: the loop counts a failed read as a mixed one, because
  // value_or turns it into an empty string.
  ASSERT_TRUE(fs::write_file_atomic(p, mine));
  // Set before the fork so that the child inherits it, and turned back on once both writers are
  // done.
  fs::set_sync_writes(false);
  const pid_t other = fork();
  if (other == 0) {
    for (int i = 0; i < 300; ++i) fs::write_file_atomic(p, theirs);
    _exit(0);
  }
  int failed = 0, mixed = 0;
  for (int i = 0; i < 300; ++i) {
    if (!fs::write_file_atomic(p, mine)) ++failed;
    const std::string now = fs::read_file(p).value_or("");
    // Finding the other writer's content straight after our own write is fine, since it may have
    // replaced the file in between.
    if (now != mine && now != theirs) ++mixed;
  }
  // The other writer must have ended before the folder is listed, or one of its temporaries could
  // still be there.
  waitpid(other, nullptr, 0);
  fs::set_sync_writes(true);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(mixed, 0);
  const std::string last = fs::read_file(p).value_or("");
  EXPECT_TRUE(last == mine || last == theirs);
  EXPECT_EQ(fs::list_files(tmp.path()), std::vector<std::string>{"meta.json"});
}

TEST(Files, StaleTemporariesAreThoseOfWritersGone) {
  TempDir tmp;
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  // Until it is waited for, an ended child still holds its process id as a zombie. Reaping it
  // makes the id that of a process that is gone.
  waitpid(gone, nullptr, 0);
  struct Case { std::string name; bool stays; };
  const std::vector<Case> table = {
      {"meta.json." + std::to_string(gone) + "-12.tmp", false},
      {"settings.cfg.tmp", false},
      {"meta.json." + std::to_string(getpid()) + "-1.tmp", true},
      {"meta.json.1-x.tmp", true},  // no writer's stamp and no record of ours under it
      {"holiday.tmp", true},
      {"meta.json", true},
  };
  for (const Case& c : table) ASSERT_TRUE(fs::write_file_atomic(tmp.path() + "/" + c.name, "x"));
  // The count matches the rows whose stays is false; a new row of that kind must raise it.
  EXPECT_EQ(fs::remove_stale_temps(tmp.path()), 2);
  for (const Case& c : table) EXPECT_EQ(fs::exists(tmp.path() + "/" + c.name), c.stays) << c.name;
  EXPECT_TRUE(fs::stamp_alive(fs::process_stamp()));
  EXPECT_FALSE(fs::stamp_alive(std::to_string(gone) + ":1"));
}

TEST(Config, WhatIsWrittenReadsBackTheSame) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"plain", "value"},          {"cr_front", "\rvalue"},     {"cr_back", "value\r"},
      {"[bracket", "v"},           {"[both]", "x]"},           {"\"quoted\"", "\"q\""},
      {"equals=in=key", "a=b"},    {" padded ", " both ends "}, {"", ""},
      {";semi", ";not a comment"}, {"#hash", "#not either"},  {"tab\tkey", "tab\tvalue"},
      {"lines", "one\ntwo\r\nthree"}, {"slash\\", "ends in \\"}, {"quote\"mid", "\"half"},
  };
  ConfigFile a;
  for (const auto& [k, v] : table) a.set_raw("sec", k, v);
  // Keys under the empty section name have no header line, so they must not end up inside "sec"
  // when the text is parsed again.
  a.set_raw("", "loose", "before any section");
  ConfigFile b;
  b.parse(a.to_text());
  EXPECT_EQ(b.keys("sec"), a.keys("sec"));
  for (const auto& [k, v] : table) EXPECT_EQ(b.get_raw("sec", k).value_or("<none>"), v) << "key " << k;
  EXPECT_EQ(b.get_string("", "loose"), "before any section");
  EXPECT_EQ(b.to_text(), a.to_text());
}

TEST(Config, AByteOrderMarkIsSkippedAndUnreadLinesAreCounted) {
  struct Case {
    const char* name;
    std::string text;
    size_t unread;
  };
  const std::vector<Case> table = {
      {"mark before the first section", "\xEF\xBB\xBF[audio]\nmaster_db=-6\n", 0},
      {"mark on a later line is text", "[audio]\nmaster_db=-6\n\xEF\xBB\xBF[later]\n", 1},
      {"lines without a key", "[audio]\nmaster_db=-6\njunk\n[half\n", 2},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    ConfigFile cfg;
    // A line counts as unread when it is neither a header nor a key with a value. In the last row
    // "junk" and "[half" both count, giving 2, while the master_db line before them still loads.
    EXPECT_EQ(cfg.parse(c.text), c.unread);
    EXPECT_EQ(cfg.sections(), std::vector<std::string>{"audio"});
    EXPECT_EQ(cfg.get_int("audio", "master_db", 0), -6);
  }
}

TEST(Config, ManyKeysAndSectionsLoadAndTheLastValueWins) {
  std::string text;
  for (int s = 0; s < 200; ++s) {
    text += "[s" + std::to_string(s) + "]\n";
    for (int k = 0; k < 500; ++k) text += "k" + std::to_string(k) + "=" + std::to_string(s * k) + "\n";
  }
  // Opening s7 a second time must add to the existing section: the count below stays 200, and k3
  // changes from 21 to "late".
  text += "[s7]\nk3=late\n";
  ConfigFile c;
  c.parse(text);
  EXPECT_EQ(c.sections().size(), 200u);
  EXPECT_EQ(c.keys("s199").size(), 500u);
  EXPECT_EQ(c.get_int("s199", "k499", -1), 199 * 499);
  EXPECT_EQ(c.get_string("s7", "k3"), "late");
  c.erase_section("s0");
  EXPECT_FALSE(c.has_section("s0"));
  // Erasing the first section must not disturb lookups in those after it: s1 still gives 1 * 2 =
  // 2.
  EXPECT_EQ(c.get_int("s1", "k2", -1), 2);
}

TEST(Rng, StateRestoresTheSameStream) {
  Rng a(42);
  // One draw moves the generator on, so the saved state is a point within the stream and not just
  // the fresh seed.
  a.randi();
  uint64_t s = a.get_state();
  std::vector<int64_t> first;
  for (int i = 0; i < 5; ++i) first.push_back(a.randi_range(1, 6));
  Rng b;
  b.set_state(s);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.randi_range(1, 6), first[static_cast<size_t>(i)]);
  Rng c(42), d(42);
  EXPECT_EQ(c.randi(), d.randi());
  for (int i = 0; i < 1000; ++i) {
    int64_t v = c.randi_range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    double f = c.randf();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
}

TEST(Options, ParsesEngineOptionsAndUserArguments) {
  std::string err;
  // Everything after the bare "--" is handed on unread, so "--runs=2" is kept as a user argument
  // instead of being refused as an unknown option.
  auto o = parse_options({"--headless", "--scene=CampaignSimulation", "--fixed-fps=60",
                          "--seed=18446744073709551615", "--quit-after=2.5", "--", "--runs=2", "x"},
                         err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "CampaignSimulation");
  EXPECT_EQ(o->fixed_fps, 60);
  EXPECT_EQ(*o->seed, std::numeric_limits<uint64_t>::max());
  EXPECT_DOUBLE_EQ(o->quit_after, 2.5);
  EXPECT_EQ(o->user_args, (std::vector<std::string>{"--runs=2", "x"}));
}

TEST(Options, BadValuesGiveAClearMessage) {
  // The long seed is past the unsigned 64-bit maximum, so it must be refused and not wrapped or
  // clamped. A frame rate of 0 is a number but still not accepted.
  for (const char* bad : {"--fixed-fps=abc", "--fixed-fps=0", "--seed=-1", "--seed=99999999999999999999",
                          "--quit-after=soon", "--user-dir=", "--bogus"}) {
    // A fresh string for each option, so a message left by an earlier one cannot satisfy the
    // check.
    std::string err;
    EXPECT_FALSE(parse_options({bad}, err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
}
