// The prepared data the in-run previews show: the fake wave and run statistics and the offers
// of each chapter gate.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "devscenes/preview_data.h"
#include "devsupport/preview_common.h"
#include "engine/platform/fs.h"

namespace {

// Checks the made-up data behind the previews by calling its builders directly: combat snapshots
// for a wave and a whole run, the unlock offers of each tested gate, and the parser of the shared
// view options. The fixture points the process-wide asset root at the program's folder before each
// data test and puts the old one back afterwards, so later tests in the same process see no
// change. The option tests need no assets and stand outside the fixture.
class PreviewData : public ::testing::Test {
 protected:
  std::string old_assets;
  void SetUp() override {
    old_assets = eng::fs::asset_root();
    eng::fs::set_asset_root(std::filesystem::path(RIFTSQUAD_BIN).parent_path().string());
  }
  void TearDown() override { eng::fs::set_asset_root(old_assets); }
};

// Turns the per-behavior counts into a map by chip name, so that two snapshots can be compared as
// values. An entry without a chip is filed under "?", and entries sharing a name overwrite each
// other instead of adding up.
std::map<std::string, int> chip_counts(const CombatTelemetry::SlotStats& row) {
  std::map<std::string, int> out;
  for (const auto& [behavior, c] : row.chip_counts) out[c.chip ? c.chip->chip_name : "?"] = c.count;
  return out;
}

TEST_F(PreviewData, WaveSnapshotsOfBothModes) {
  const CombatTelemetry::Snapshot small = preview::wave_stats_snapshot(1);
  // Fatal, like the later size checks, because the lines after them index into rows.
  ASSERT_EQ(small.rows.size(), 2u);
  for (const auto& r : small.rows) {
    EXPECT_EQ(r->chip_counts.size(), 2u);
    EXPECT_EQ(r->dmg_dealt_via_summons, 0.0);
  }
  const CombatTelemetry::Snapshot stress = preview::wave_stats_snapshot(2);
  ASSERT_EQ(stress.rows.size(), 5u);
  // Compares pointers: the best unit must be the very row object in the list, not an equal copy.
  EXPECT_EQ(stress.mvp, stress.rows[0]);
  const auto& s0 = *stress.rows[0];
  EXPECT_EQ(s0.dmg_dealt_via_summons, 210.0);
  EXPECT_EQ(s0.kills_via_summons, 2);
  EXPECT_EQ(stress.rows[1]->heals_received, 30.0);
  // Damage grows by 47 with each row from a base of 120, so the row at index 4 has 120 + 188 =
  // 308.
  EXPECT_EQ(stress.rows[4]->dmg_dealt, 120.0 + 47.0 * 4);
  // Library order decides the counts.
  const std::map<std::string, int> want = {{"Target Summoner", 3}, {"Anchor Breaker", 4}, {"Keep Distance", 5},
                                           {"Emergency Shield", 6}, {"Chain Strike", 7}, {"Vampiric Strikes", 8}};
  // The counts climb from 3 to 8 along the library, so reordering these chips there changes which
  // count each gets. The order written in the expected map has no effect, as std::map sorts by
  // name.
  EXPECT_EQ(chip_counts(s0), want);
}

TEST_F(PreviewData, RunSnapshotTriplesTheWaveAndKeepsTheChipCounts) {
  const CombatTelemetry::Snapshot wave = preview::wave_stats_snapshot(2);
  const CombatTelemetry::Snapshot run = preview::wave_stats_run_snapshot(2);
  ASSERT_EQ(run.rows.size(), wave.rows.size());
  // The run snapshot names no best unit, unlike the wave it is built from.
  EXPECT_EQ(run.mvp, nullptr);
  for (size_t i = 0; i < run.rows.size(); ++i) {
    const auto &w = *wave.rows[i], &r = *run.rows[i];
    // With the numbers above, the last row's 308 becomes 924, and the first row's 210 through
    // summons becomes 630.
    EXPECT_EQ(r.dmg_dealt, 3.0 * w.dmg_dealt);
    EXPECT_EQ(r.dmg_taken, 3.0 * w.dmg_taken);
    EXPECT_EQ(r.heals_received, 3.0 * w.heals_received);
    EXPECT_EQ(r.dmg_dealt_via_summons, 3.0 * w.dmg_dealt_via_summons);
    EXPECT_EQ(r.kills, 3 * w.kills);
    EXPECT_EQ(r.kills_via_summons, 3 * w.kills_via_summons);
    // Chip counts are the exception to the tripling and must match the wave's exactly.
    EXPECT_EQ(chip_counts(r), chip_counts(w));
  }
}

TEST_F(PreviewData, GateOffers) {
  struct Case {
    std::string gate;
    int units, chips, unit_picks, chip_picks;
  };
  // A -1 means that number is not checked for the gate. The medieval gate therefore tests just the
  // allowed picks, 2 units and 3 chips, and the modern one just the offers, 7 units and 13 chips.
  for (const Case& c : {Case{"prehistoric_world", 2, 3, 0, 0}, Case{"medieval_world", -1, -1, 2, 3},
                        Case{"modern_world", 7, 13, -1, -1}}) {
    int units = 0, chips = 0;
    for (const CampaignUnlockOffer& o : preview::unlock_pick_offers(c.gate)) {
      // The comparison adds 1 or 0, so an offer of another type counts towards neither total.
      units += o.type == "unit";
      chips += o.type == "chip";
    }
    if (c.units >= 0) {
      EXPECT_EQ(units, c.units) << c.gate;
    }
    if (c.chips >= 0) {
      EXPECT_EQ(chips, c.chips) << c.gate;
    }
    if (c.unit_picks >= 0) {
      EXPECT_EQ(CampaignUnlockLibrary::unit_picks(c.gate), c.unit_picks) << c.gate;
    }
    if (c.chip_picks >= 0) {
      EXPECT_EQ(CampaignUnlockLibrary::chip_picks(c.gate), c.chip_picks) << c.gate;
    }
  }
}

}  // namespace

namespace {

// The screen previews' shared options: each value in bounds is taken, each other refused with a
// message naming the option, and any other argument left to the preview.
TEST(PreviewViewOptions, TakeValuesInBoundsAndRefuseTheRest) {
  using preview::ViewOption;
  struct Case {
    const char* arg;
    ViewOption want;
  };
  // The rows probe the edges: scale 1.0 and 2 are taken, 0.9 and 2.01 refused, and so are trailing
  // letters, nan and infinity. A file option needs a name before its extension. An option without
  // "=" or with a longer name, such as --shot-width, is NOT_MINE rather than BAD.
  const Case cases[] = {
      {"--ui-scale=1.0", ViewOption::READ},  {"--ui-scale=2", ViewOption::READ},
      {"--ui-scale=2.01", ViewOption::BAD},  {"--ui-scale=0.9", ViewOption::BAD},
      {"--ui-scale=1.4x", ViewOption::BAD},  {"--ui-scale=nan", ViewOption::BAD},
      {"--ui-scale=", ViewOption::BAD},      {"--shot=out.png", ViewOption::READ},
      {"--shot=.png", ViewOption::BAD},      {"--shot=out.jpg", ViewOption::BAD},
      {"--seconds=0", ViewOption::READ},     {"--seconds=-1", ViewOption::BAD},
      {"--seconds=inf", ViewOption::BAD},    {"--shot-width=640", ViewOption::NOT_MINE},
      {"--ui-scale", ViewOption::NOT_MINE},  {"--step=squad", ViewOption::NOT_MINE},
      {"--texts=out.txt", ViewOption::READ}, {"--texts=out.png", ViewOption::BAD},
      {"--texts=.txt", ViewOption::BAD},
  };
  for (const Case& c : cases) {
    // Fresh values for each case, so a value written by one argument cannot hide what the next one
    // does.
    double scale = 1.0, seconds = -1.0;
    std::string shot, texts, error;
    EXPECT_EQ(preview::read_view_option(c.arg, scale, shot, texts, seconds, error), c.want) << c.arg;
    if (c.want == ViewOption::BAD) {
      const std::string name = std::string(c.arg).substr(0, std::string(c.arg).find('='));
      // Finding the prefix at position 0 means the message starts with it: "--ui-scale=2.01" must
      // give "--ui-scale wants ...". A refused value must also leave all four outputs as they
      // were.
      EXPECT_EQ(error.rfind(name + " wants ", 0), 0u) << c.arg << ": " << error;
      EXPECT_EQ(scale, 1.0) << c.arg;
      EXPECT_EQ(seconds, -1.0) << c.arg;
      EXPECT_EQ(shot, "") << c.arg;
      EXPECT_EQ(texts, "") << c.arg;
    } else {
      EXPECT_EQ(error, "") << c.arg;
    }
  }
  // Four calls share one set of variables, which shows that each option fills its own output and
  // keeps what earlier calls stored.
  double scale = 1.0, seconds = -1.0;
  std::string shot, texts, error;
  preview::read_view_option("--ui-scale=1.4", scale, shot, texts, seconds, error);
  preview::read_view_option("--seconds=2.5", scale, shot, texts, seconds, error);
  preview::read_view_option("--shot=a/b.png", scale, shot, texts, seconds, error);
  preview::read_view_option("--texts=a/b.txt", scale, shot, texts, seconds, error);
  EXPECT_EQ(scale, 1.4);
  EXPECT_EQ(seconds, 2.5);
  EXPECT_EQ(shot, "a/b.png");
  EXPECT_EQ(texts, "a/b.txt");
  // The texts are written with the shot: alone they are refused.
  EXPECT_TRUE(preview::texts_go_with_shot("a.png", "a.txt", error));
  // Giving neither file is fine; just texts without a shot are refused.
  EXPECT_TRUE(preview::texts_go_with_shot("", "", error));
  EXPECT_FALSE(preview::texts_go_with_shot("", "a.txt", error));
  EXPECT_NE(error.find("--shot"), std::string::npos) << error;
}

}  // namespace
