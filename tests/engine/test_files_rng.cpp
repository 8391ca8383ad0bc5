// Files, config, records, random generators and option parsing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "engine/app.h"
#include "engine/fs.h"
#include "engine/ini.h"
#include "engine/record.h"
#include "engine/rng.h"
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
    FileSizeLimit full_disk;  // fails the write even for root
    EXPECT_FALSE(fs::write_file_atomic(p, "lost"));
  }
  EXPECT_EQ(*fs::read_file(p), "keep me");
  EXPECT_EQ(fs::list_files(tmp.path()), std::vector<std::string>{"meta.json"});
  EXPECT_FALSE(fs::write_file_atomic(tmp.path() + "/meta.json/inside", "x"));
}

TEST(Files, AssetPathsStayInsideTheAssetRoot) {
  struct Case { const char* path; bool safe; };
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
  j["state"] = std::numeric_limits<uint64_t>::max() - 12345;
  j["neg"] = std::numeric_limits<int64_t>::min() + 1;
  j["third"] = 1.0 / 3.0;
  j["tiny"] = 5e-324;
  std::string p = tmp.path() + "/r.json";
  ASSERT_TRUE(write_json_file(p, j));
  auto back = read_json_file(p);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["state"].get<uint64_t>(), std::numeric_limits<uint64_t>::max() - 12345);
  EXPECT_EQ((*back)["neg"].get<int64_t>(), std::numeric_limits<int64_t>::min() + 1);
  EXPECT_EQ((*back)["third"].get<double>(), 1.0 / 3.0);
  EXPECT_EQ((*back)["tiny"].get<double>(), 5e-324);
  ASSERT_TRUE(fs::write_file_atomic(p, "{\"cut\": [1, 2"));
  EXPECT_FALSE(read_json_file(p));
}

TEST(Rng, StateRestoresTheSameStream) {
  Rng a(42);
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
  for (const char* bad : {"--fixed-fps=abc", "--fixed-fps=0", "--seed=-1", "--seed=99999999999999999999",
                          "--quit-after=soon", "--user-dir=", "--bogus"}) {
    std::string err;
    EXPECT_FALSE(parse_options({bad}, err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
}
