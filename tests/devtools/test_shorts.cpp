// The short-clip director: its clip table against the catalogue and the chip library, how the
// clip is named on the command line, and the real program staging clips headless -- their lines,
// counts and exit codes, and a player's meta record left exactly as it was.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "data/unit_catalog.h"
#include "devscenes/shorts_director.h"
#include "devtools/devtools_fixture.h"
#include "engine/platform/fs.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace {

TEST(ShortsTable, TwelveClipsWhoseUnitsAndChipsAllExist) {
  const auto shorts = ShortsDirector::_shorts();
  ASSERT_EQ(shorts.size(), 12u);
  std::set<std::string> ids;
  for (const auto& s : shorts) {
    SCOPED_TRACE(s.id);
    EXPECT_TRUE(ids.insert(s.id).second) << "duplicate id";
    EXPECT_FALSE(s.caption.empty());
    EXPECT_GT(s.max_seconds, 0.0);
    for (const auto& p : s.players) {
      EXPECT_TRUE(UnitCatalog::get_by_id(p.def)) << p.def;
      EXPECT_EQ(ShortsDirector::_resolve_chips(p.chips).size(), p.chips.size()) << p.def;
      EXPECT_LE(p.chips.size(), 3u);
    }
    for (const auto& e : s.enemies) EXPECT_TRUE(UnitCatalog::get_by_id(e.def)) << e.def;
  }
  EXPECT_EQ(ShortsDirector::_known_ids().rfind("cross_era_wave, boss_dark_lord, ", 0), 0u);
  // The before and after clips differ only in chips and length.
  auto before = ShortsDirector::_find_short("synergy_before"), after = ShortsDirector::_find_short("synergy_after");
  ASSERT_EQ(before.players.size(), after.players.size());
  for (size_t i = 0; i < before.players.size(); ++i) EXPECT_EQ(before.players[i].def, after.players[i].def);
  EXPECT_TRUE(ShortsDirector::_find_short("no_such_clip").empty());
}

TEST(ShortsTable, TheClipIsTheFirstArgumentThatIsNotBlankOrAFlag) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  const Case cases[] = {{{}, "fallback"},
                        {{"", "   "}, "fallback"},
                        {{"--fast", "-v", "undead_horde"}, "undead_horde"},
                        {{"  teleport_escape ", "other"}, "teleport_escape"},
                        {{"-", "--"}, "fallback"}};
  for (const Case& c : cases) EXPECT_EQ(ShortsDirector::_resolve_short_id(c.args, "fallback"), c.want);
}

struct ClipCase {
  const char* name;
  std::string args;     // user arguments
  std::string engine;   // extra engine options
  std::string start_line;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipStart : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipStart, PrintsItsStartLineWithTheFieldedCounts) {
  const ClipCase& c = GetParam();
  TempDir dir;
  SceneRun r = run_scene("ShortsDirector", dir.path(), c.args, c.engine);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has(c.start_line)) << r.output;
  EXPECT_FALSE(r.has("UnitFactory: unknown unit id")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ClipStart,
    ::testing::Values(
        ClipCase{"DefaultIsCrossEraWave", "", "--quit-after=0.5",
                 "[Shorts] Recording 'cross_era_wave' -- players=5 enemies=8"},
        ClipCase{"FlagBeforeTheIdIsPassedOver", "--loud clutch_comeback", "--quit-after=0.5",
                 "[Shorts] Recording 'clutch_comeback' -- players=5 enemies=13"},
        ClipCase{"ThreeUnitsOnTheFinalEra", "harvester_recruit", "--quit-after=0.5",
                 "[Shorts] Recording 'harvester_recruit' -- players=3 enemies=4"}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(ClipRun, PlaysToItsEndLineAndLeavesThePlayersRecordAsItWas) {
  TempDir dir;
  MetaProgress m;
  m.essence = 42;
  m.steam_achievements_unlocked = {"first_blood"};
  devtools_test::store_meta(dir.path(), m);
  const std::string meta_path = (std::filesystem::path(dir.path()) / SaveSystem::META_FILE).string();
  const std::string before = read_text(meta_path);

  SceneRun r = run_scene("ShortsDirector", dir.path(), "chip_synergy_execute");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("[Shorts] Recording 'chip_synergy_execute' -- players=3 enemies=6")) << r.output;
  std::smatch mt;
  static const std::regex END(
      R"(\[Shorts\] Done 'chip_synergy_execute' \((\d+\.\d)s\) -- players_alive=(\d+) enemies_alive=(\d+) min_players_alive=(\d+))");
  ASSERT_TRUE(std::regex_search(r.output, mt, END)) << r.output;
  const double seconds = std::stod(mt[1]);
  // Decided (or out of time) and then 1.6 s of outro; never past the clip's 16 s plus the outro.
  EXPECT_GE(seconds, 1.6);
  EXPECT_LE(seconds, 16.0 + 1.6 + 0.1);
  const int enemies = std::stoi(mt[3]), min_alive = std::stoi(mt[4]);
  if (seconds < 16.0 + 1.6 - 0.1) {
    EXPECT_TRUE(enemies == 0 || min_alive == 0) << "ended early but undecided";
  }
  EXPECT_EQ(read_text(meta_path), before);
  EXPECT_EQ(devtools_test::files_below(dir.path()), std::vector<std::string>{SaveSystem::META_FILE});
}

TEST(ClipRun, AnUnknownIdListsTheKnownOnesAndStagesNothing) {
  TempDir dir;
  SceneRun r = run_scene("ShortsDirector", dir.path(), "no_such_clip");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(r.has("[Shorts] Unknown short id 'no_such_clip'. Known: " + ShortsDirector::_known_ids())) << r.output;
  EXPECT_FALSE(r.has("Recording")) << r.output;
  EXPECT_TRUE(devtools_test::files_below(dir.path()).empty());
}

}  // namespace
