// The developer save tools as the developer runs them: the real program on a user folder of its
// own, optionally holding a prepared record. Each case checks the tool's lines, the fields read
// back from the stored meta record, and that the tool wrote nothing but the meta file.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <optional>

#include "data/achievements.h"
#include "data/chip_library.h"
#include "data/talent_library.h"
#include "data/unit_catalog.h"
#include "devscenes/dev_save_tools.h"
#include "devtools/devtools_fixture.h"
#include "support/file_limit.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

using devtools_test::has;

namespace {

struct ToolCase {
  const char* name;
  const char* tool;
  std::function<void(MetaProgress&)> prepare;  // empty: no record stored before the run
  int runs = 1;
  std::vector<std::string> lines;  // printed by the last run
  std::function<void(const MetaProgress&)> check;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

int granted_checkers(const MetaProgress& m) {
  int n = 0;
  for (const AchievementDef& a : AchievementLibrary::all())
    if (a.checker && m.has_steam_achievement(a.id)) ++n;
  return n;
}

std::vector<std::string> all_achievements_but(const std::vector<std::string>& but) {
  std::vector<std::string> out;
  for (const AchievementDef& a : AchievementLibrary::all())
    if (!has(but, a.id)) out.push_back(a.id);
  return out;
}

class SaveTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(SaveTool, PrintsItsLinesAndStoresItsFieldsInTheMetaFileOnly) {
  const ToolCase& c = GetParam();
  TempDir dir;
  if (c.prepare) {
    MetaProgress m;
    c.prepare(m);
    devtools_test::store_meta(dir.path(), m);
  }
  SceneRun r;
  for (int i = 0; i < c.runs; ++i) r = run_scene(c.tool, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const std::string& line : c.lines) EXPECT_TRUE(r.has(line)) << "missing: " << line << "\n" << r.output;
  EXPECT_FALSE(r.has("WARNING")) << r.output;
  EXPECT_EQ(devtools_test::files_below(dir.path()), std::vector<std::string>{SaveSystem::META_FILE});
  c.check(devtools_test::read_meta(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, SaveTool,
    ::testing::Values(
        ToolCase{"CheckerOnFreshRecord", "DevInjectAllCheckerAchievements", {}, 1,
                 {"[DevInjectAllCheckerAchievements] Satisfied all 20 checker-driven conditions.",
                  "[DevInjectAllCheckerAchievements] check_and_grant() newly granted this pass: 20",
                  "  -> loadout_library (Loadout Library)",
                  "[DevInjectAllCheckerAchievements] Done. Launch the game normally next (Steam running, "},
                 [](const MetaProgress& m) {
                   EXPECT_EQ(granted_checkers(m), 20);
                   EXPECT_FALSE(m.has_steam_achievement("gauntlet_conqueror"));
                   EXPECT_FALSE(m.boss_gauntlet_cleared);
                   EXPECT_EQ(m.highest_ascension_cleared, 10);
                   EXPECT_EQ(m.best_campaign_seconds, 1000.0);
                   EXPECT_EQ(m.enemies_defeated.size(), 19u);
                   for (const std::string& t : TalentLibrary::ids())
                     EXPECT_EQ(m.talent_rank(t), TalentLibrary::max_rank_of(t)) << t;
                   // Every chip counts as equipped; none of the chips' unlocks is granted.
                   for (const ChipRef& c : ChipLibrary::all()) {
                     EXPECT_TRUE(m.has_equipped_chip(c->chip_name)) << c->chip_name;
                     if (!c->unlock_id.empty()) EXPECT_FALSE(m.has_unlock(c->unlock_id)) << c->unlock_id;
                   }
                 }},
        ToolCase{"CheckerTwiceGrantsNothingMore", "DevInjectAllCheckerAchievements", {}, 2,
                 {"check_and_grant() newly granted this pass: 0"},
                 [](const MetaProgress& m) { EXPECT_EQ(granted_checkers(m), 20); }},
        ToolCase{"CheckerKeepsAFastTime", "DevInjectAllCheckerAchievements",
                 [](MetaProgress& m) { m.best_campaign_seconds = 800.0; }, 1, {},
                 [](const MetaProgress& m) { EXPECT_EQ(m.best_campaign_seconds, 800.0); }},
        ToolCase{"CheckerReplacesASlowTime", "DevInjectAllCheckerAchievements",
                 [](MetaProgress& m) { m.best_campaign_seconds = 1500.0; }, 1, {},
                 [](const MetaProgress& m) { EXPECT_EQ(m.best_campaign_seconds, 1000.0); }},
        ToolCase{"EventOnFreshRecord", "DevInjectAllEventAchievements", {}, 1,
                 {"[DevInjectAllEventAchievements] Granted this pass: 30   Already granted: 0",
                  "[DevInjectAllEventAchievements] Done -- PLUMBING ONLY, see doc comment: this does not verify",
                  "  Steam-unlock pipeline works. Launch the game normally next to see the Steam toasts pop."},
                 [](const MetaProgress& m) {
                   EXPECT_EQ(m.steam_achievements_unlocked, DevInjectAllEventAchievements::EVENT_DRIVEN_IDS);
                 }},
        ToolCase{"EventOnRecordHoldingThemAll", "DevInjectAllEventAchievements",
                 [](MetaProgress& m) { m.steam_achievements_unlocked = DevInjectAllEventAchievements::EVENT_DRIVEN_IDS; },
                 1, {"Granted this pass: 0   Already granted: 30"},
                 [](const MetaProgress& m) { EXPECT_EQ(m.steam_achievements_unlocked.size(), 30u); }},
        ToolCase{"IrUnlocksOnFreshRecord", "DevInjectAllIRUnlocks", {}, 1,
                 {"[DevInjectAllIRUnlocks] highest_wave_reached: 0 -> 30",
                  "[DevInjectAllIRUnlocks] highest_ascension_cleared: -1 -> 10",
                  "[DevInjectAllIRUnlocks] newly granted this pass: 16",
                  "[DevInjectAllIRUnlocks] full unlocks list (16): [",
                  "[DevInjectAllIRUnlocks] Done -- start a new Campaign and check the unit/skill pickers."},
                 [](const MetaProgress& m) {
                   EXPECT_EQ(m.unlocks.size(), 16u);
                   EXPECT_FALSE(m.has_unlock("gauntlet_harvester"));
                   EXPECT_EQ(m.highest_wave_reached, 30);
                 }},
        ToolCase{"CampaignClearOnFreshRecord", "DevInjectCampaignClear", {}, 1,
                 {"[DevInjectCampaignClear] campaign_clears: 0 -> 1",
                  "[DevInjectCampaignClear] best_campaign_seconds: 0.0 -> 600.0",
                  "[DevInjectCampaignClear] Done -- IR unlock and the Ondrith-in-IR gate should both read true now."},
                 [](const MetaProgress& m) {
                   EXPECT_EQ(m.campaign_clears, 1);
                   EXPECT_EQ(m.best_campaign_seconds, 600.0);
                 }},
        ToolCase{"CampaignClearKeepsARecordedTime", "DevInjectCampaignClear",
                 [](MetaProgress& m) {
                   m.best_campaign_seconds = 1500.0;
                   m.campaign_clears = 4;
                 },
                 1, {"campaign_clears: 4 -> 4", "best_campaign_seconds: 1500.0 -> 1500.0"},
                 [](const MetaProgress& m) { EXPECT_EQ(m.best_campaign_seconds, 1500.0); }},
        ToolCase{"ChaosSetup", "DevInjectChaosTestSetup", {}, 1,
                 {"[DevInjectChaosTestSetup] chaos_mode unlock granted=true (was already unlocked=false)",
                  "[DevInjectChaosTestSetup] talent vigor -> rank 3 (max)",
                  "[DevInjectChaosTestSetup] essence=300 total_essence_earned=1195",
                  "[DevInjectChaosTestSetup] === DONE ==="},
                 [](const MetaProgress& m) {
                   EXPECT_TRUE(m.has_unlock("chaos_mode"));
                   EXPECT_EQ(m.essence, 300);
                   EXPECT_EQ(m.total_essence_earned, 1195);
                   for (const std::string& t : TalentLibrary::ids())
                     EXPECT_EQ(m.talent_rank(t), TalentLibrary::max_rank_of(t)) << t;
                 }},
        ToolCase{"EssenceBumpLeavesMoreEssenceAlone", "DevInjectEssenceBump",
                 [](MetaProgress& m) {
                   m.essence = 7000;
                   m.total_essence_earned = 100;
                 },
                 1, {"[DevInjectEssenceBump] essence: 7000 -> 7000", "[DevInjectEssenceBump] ir_early_unlocked = true"},
                 [](const MetaProgress& m) {
                   EXPECT_EQ(m.essence, 7000);
                   EXPECT_EQ(m.total_essence_earned, 7000);
                   EXPECT_TRUE(m.ir_early_unlocked);
                 }},
        ToolCase{"PartialAchievementsDropsOthers", "DevInjectPartialAchievements",
                 [](MetaProgress& m) { m.steam_achievements_unlocked = all_achievements_but({}); }, 1,
                 {"[DevInjectPartialAchievements] steam_achievements_unlocked: 38 earned / 52 total"},
                 [](const MetaProgress& m) {
                   EXPECT_EQ(m.steam_achievements_unlocked, DevInjectPartialAchievements::granted_list());
                   EXPECT_FALSE(m.has_steam_achievement("cursed"));
                   EXPECT_TRUE(m.has_steam_achievement("tribe_broken"));
                 }},
        ToolCase{"RecordsOverwriteBetterOnes", "DevInjectRecordsTestData",
                 [](MetaProgress& m) {
                   m.best_campaign_seconds = 400.0;
                   m.best_squad_run_wave = 90;
                 },
                 1, {"[DevInjectRecordsTestData] Meta record populated"},
                 [](const MetaProgress& m) {
                   EXPECT_EQ(m.best_campaign_seconds, 542.0);
                   EXPECT_EQ(m.campaign_clears, 3);
                   EXPECT_EQ(m.run_count, 27);
                   EXPECT_EQ(m.best_ir_wave_per_tier, (std::map<int64_t, int64_t>{{0, 24}, {1, 19}, {2, 15}, {3, 11}}));
                   EXPECT_EQ(m.highest_ascension_cleared, 2);
                   EXPECT_EQ(m.best_squad_run_wave, 22);
                   EXPECT_EQ(m.squad_run_count, 14);
                   EXPECT_EQ(m.essence, 215);
                   EXPECT_EQ(m.total_essence_earned, 860);
                   EXPECT_EQ(m.chaos_run_count, 6);
                   EXPECT_EQ(m.best_chaos_seconds, 754.0);
                   EXPECT_EQ(m.best_chaos_enemies_defeated, 210);
                   EXPECT_EQ(m.best_chaos_squad.size(), 8u);
                   ASSERT_EQ(m.best_campaign_squad.size(), 5u);
                   ASSERT_EQ(m.best_squad_run_squad.size(), 5u);
                   EXPECT_EQ(m.best_squad_run_squad[4].chips.size(), 3u);
                   EXPECT_TRUE(m.has_unlock("gauntlet_harvester"));
                 }}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

TEST(SaveToolFailure, AToolWhoseSaveFailsSaysSoAndExitsWithOne) {
  for (const char* tool : {"DevInjectEssenceBump", "DevInjectAllIRUnlocks"}) {
    SCOPED_TRACE(tool);
    TempDir dir;
    MetaProgress m;
    m.essence = 340;
    // Far larger than the writes allowed below, so saving it fails as on a full disk (which
    // stops root too, unlike a read-only folder); the tool's own lines stay far smaller.
    for (int i = 0; i < 20000; ++i) m.enemies_defeated.push_back("enemy_kind_" + std::to_string(i));
    devtools_test::store_meta(dir.path(), m);
    const std::string meta = dir.path() + "/" + SaveSystem::META_FILE;
    const std::string stored = read_text(meta);
    ASSERT_GT(stored.size(), 256u * 1024u);
    SceneRun r;
    {
      FileSizeLimit full_disk(256 * 1024);
      r = run_scene(tool, dir.path());
    }
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_TRUE(r.has("[" + std::string(tool) + "] The meta record could not be saved")) << r.output;
    EXPECT_FALSE(r.has("essence: 340 -> 5000")) << r.output;
    EXPECT_FALSE(r.has("highest_wave_reached: 0 -> 30")) << r.output;
    EXPECT_EQ(read_text(meta), stored);
  }
}

TEST(RecordsTestData, SquadsTakeLibraryChipsInTurnAndShowcaseUnitsAreSpreadOverTheCatalogue) {
  using T = DevInjectRecordsTestData;
  using B = Behavior;
  const Loadout squad = T::_build_squad({"prehistoric_berserker", "prehistoric_barbarian", "prehistoric_shaman",
                                         "undead_warrior", "medieval_archer"},
                                        2);
  const std::vector<std::vector<B>> want = {{B::LOWEST_HP_ENEMY, B::HIGHEST_HP_ENEMY},
                                            {B::SKIRMISHER, B::TARGET_SUMMONER},
                                            {B::TARGET_SUPPORT, B::TARGET_RIFT_ANCHOR},
                                            {B::KEEP_DISTANCE, B::HIT_AND_RUN},
                                            {B::HOLD_GROUND, B::PACK_FOLLOW}};
  ASSERT_EQ(squad.size(), want.size());
  for (size_t n = 0; n < want.size(); ++n) {
    ASSERT_EQ(squad[n].chips.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(squad[n].chips[i]->behavior, want[n][i]) << n << "/" << i;
  }
  // Past the end of the library the chips wrap around to its start.
  const size_t lib = ChipLibrary::all().size();
  const Loadout wide = T::_build_squad({"a", "b"}, static_cast<int>(lib) - 1);
  EXPECT_EQ(wide[1].chips.front()->chip_name, ChipLibrary::all()[lib - 1]->chip_name);
  EXPECT_EQ(wide[1].chips[1]->chip_name, ChipLibrary::all()[0]->chip_name);

  EXPECT_EQ(T::_pick_showcase_ids(5), (std::vector<std::string>{"prehistoric_berserker", "medieval_knight",
                                                                "undead_warrior", "modern_slayer", "gauntlet_harvester"}));
  EXPECT_EQ(T::_pick_showcase_ids(8),
            (std::vector<std::string>{"prehistoric_berserker", "prehistoric_shaman", "medieval_archer", "undead_warrior",
                                      "undead_wizard", "modern_riot_shield", "gauntlet_harvester", "xeno_assassin"}));
  EXPECT_EQ(T::_pick_showcase_ids(100).size(), UnitCatalog::player_eligible_ids().size());
}

TEST(ChaosTestSetup, TotalSpentIsTheSummedPriceOfEveryTalentRank) {
  int64_t sum = 0;
  for (const std::string& id : TalentLibrary::ids()) {
    const auto& costs = TalentLibrary::get_talent(id).costs;
    sum += std::accumulate(costs.begin(), costs.begin() + TalentLibrary::max_rank_of(id), int64_t{0});
  }
  EXPECT_EQ(sum, DevInjectChaosTestSetup::TOTAL_SPENT);
}

TEST(SaveToolTables, EveryNamedIdExists) {
  for (const std::string& id : DevInjectAllEventAchievements::EVENT_DRIVEN_IDS)
    EXPECT_FALSE(AchievementLibrary::get_by_id(id).empty()) << id;
  for (const std::string& id : DevInjectPartialAchievements::EVENT_EARNED)
    EXPECT_FALSE(AchievementLibrary::get_by_id(id).empty()) << id;
  for (const std::string& id : DevInjectAllCheckerAchievements::REGULAR_ENEMY_IDS)
    EXPECT_TRUE(UnitCatalog::get_by_id(id)) << id;
}

}  // namespace
