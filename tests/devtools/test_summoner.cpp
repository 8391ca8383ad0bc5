// The final-era summoner scene: the walled-area rule at its edges, and the real program logging
// every summoner every 2 s until it is stopped, without touching the player's meta record.
#include <gtest/gtest.h>

#include <regex>

#include "devscenes/ondrith_summoner_test.h"
#include "devtools/devtools_fixture.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace {

TEST(SummonerScene, TheWalledAreaIncludesItsEdges) {
  struct Case {
    eng::Vec2 p;
    bool inside;
  };
  const Case cases[] = {{{-576.0, 28.0}, true},     {{2496.0, 1564.0}, true}, {{960.0, 540.0}, true},
                        {{-576.1, 600.0}, false},   {{960.0, 1564.01}, false}, {{2496.5, 28.0}, false},
                        {{960.0, 27.9}, false}};
  for (const Case& c : cases) EXPECT_EQ(OndrithSummonerTest::in_wall_rect(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(SummonerScene, LogsEverySummonerEveryTwoSecondsUntilStopped) {
  TempDir dir;
  SceneRun r = run_scene("OndrithSummonerTest", dir.path(), "", "--quit-after=4.5");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  static const std::regex LINE(
      R"(^\[SummonerTest\] (\w+) pos=\(-?\d+\.\d, -?\d+\.\d\) spawn=\(-?\d+\.\d, -?\d+\.\d\) drift=\d+ )"
      R"(in_wall_rect=(true|false) on_floor_tile=(true|false|n/a)$)");
  int wizards = 0;
  for (const std::string& line : r.lines) {
    if (line.rfind("[Audio]", 0) == 0 || is_folder_line(line)) continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, LINE)) << line;
    if (m[1] == OndrithSummonerTest::SUMMONER_ID) {
      ++wizards;
      EXPECT_NE(m[3], "n/a") << "the final era has a floor layer";
    }
  }
  // One line per portal summoner at 2 s and at 4 s (their health keeps them alive).
  EXPECT_EQ(wizards, 8) << r.output;
  EXPECT_TRUE(devtools_test::files_below(dir.path()).empty()) << "the fight wrote into the user folder";
}

}  // namespace
