// Steam bridge: start-up with and without a service, the init answer, the per-frame pump,
// forwarded grants, the start-up sweep on the saved meta record, and the developer switches.
// Every service here is a fake that records calls.
#include <gtest/gtest.h>

#include "progression/progression_fixture.h"

namespace {

using SteamManagerTest = ProgressionTest;

// Starts the Steam bridge with a fake service, or none, and checks the ordered log of calls the
// fake received together with the meta record on disk. The usual path is to save a record, parse
// developer flags, start, then compare the log and read the file back. The bridge, save system and
// flags are shared static state, so flags must be parsed before the start and a second start
// within one test needs a reset first. init_call builds the log entry expected at the head of a
// successful start.
std::string init_call() { return "init:" + std::to_string(SteamManager::edition_app_id()); }

TEST_F(SteamManagerTest, WithoutServiceTheSweepStillSavesEarnedAchievements) {
  MetaProgress saved;
  saved.highest_ascension_cleared = 2;
  saved.best_campaign_seconds = 1500.0;
  save_as_file(saved);

  SteamManager::start();
  EXPECT_FALSE(SteamManager::is_available());
  EXPECT_FALSE(SteamManager::is_processing());
  SteamManager::process(0.016);  // nothing to pump, nothing breaks

  MetaProgressRef back = read_back();
  ASSERT_TRUE(back);
  // Two cleared tiers give the first two ids and the recorded campaign time gives the other five.
  // Comparing vectors also fixes the order of the grants.
  EXPECT_EQ(back->steam_achievements_unlocked,
            (std::vector<std::string>{"gathering_storm", "lean_times", "tribe_broken", "crown_fallen",
                                      "silence_ends", "world_secured", "the_ondrith"}));
}

TEST_F(SteamManagerTest, SweepWithServiceForwardsAndSaves) {
  MetaProgress saved;
  saved.boss_gauntlet_cleared = true;
  save_as_file(saved);
  auto fake = start_fake_steam();
  // The whole log is compared, so the sweep must come after init and end with a store.
  EXPECT_EQ(fake->calls,
            (std::vector<std::string>{init_call(), "set:gauntlet_conqueror", "store"}));
  MetaProgressRef back = read_back();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->has_steam_achievement("gauntlet_conqueror"));
}

TEST_F(SteamManagerTest, SweepWithNothingEarnedDoesNotSave) {
  auto fresh = SaveSystem::ensure_meta();  // creates and saves the file
  fresh.reset();
  // The next start has to load the record from disk rather than find it in memory.
  SaveSystem::reset_for_tests();
  // Creating the file printed the same line that is searched for below, so the log is emptied
  // between the two steps.
  infos_.clear();
  start_fake_steam();
  EXPECT_FALSE(printed("[SaveSystem] saved meta"));
}

TEST_F(SteamManagerTest, NoSteamFlagSkipsServiceAndSweep) {
  MetaProgress saved;
  saved.highest_ascension_cleared = 3;
  save_as_file(saved);
  DevFlags::parse({"--dev-no-steam"});
  auto fake = start_fake_steam();
  // With the flag set not even init reaches the service.
  EXPECT_TRUE(fake->calls.empty());
  EXPECT_FALSE(SteamManager::is_available());
  MetaProgressRef back = read_back();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->steam_achievements_unlocked.empty()) << "earned, but not granted until a later check";
  // The grants are postponed, not lost: three cleared tiers still yield three achievements at the
  // next check.
  EXPECT_EQ(ids_of(AchievementLibrary::check_and_grant(back)).size(), 3u);
}

// Only a record whose status is the number 0 makes the service available. The text "0", an array
// holding 0 and a bare 0 are refused.
TEST_F(SteamManagerTest, InitAnswerDecidesAvailability) {
  struct Case {
    const char* name;
    eng::Json answer;
    bool available;
  };
  const std::vector<Case> cases = {
      {"status 0", eng::Json{{"status", 0}}, true},
      {"status 0 with extras", eng::Json{{"status", 0}, {"verbal", "ok"}}, true},
      {"status 1", eng::Json{{"status", 1}}, false},
      {"status missing", eng::Json::object(), false},
      {"status as text", eng::Json{{"status", "0"}}, false},
      {"not a record", eng::Json::array({0}), false},
      {"null", eng::Json(), false},
      {"bare number", eng::Json(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Availability from the previous case would otherwise carry over.
    reset_services();
    auto fake = start_fake_steam(c.answer);
    EXPECT_EQ(SteamManager::is_available(), c.available);
    EXPECT_EQ(SteamManager::is_processing(), c.available);
    fake->calls.clear();
    SteamManager::process(0.016);
    SteamManager::process(0.016);
    // Two frames give two pumps, one for each process call; a refused service is not pumped.
    EXPECT_EQ(fake->count("run_callbacks"), c.available ? 2 : 0);
    SteamManager::unlock("overkill");
    EXPECT_EQ(fake->count("set:overkill"), c.available ? 1 : 0);
  }
}

TEST_F(SteamManagerTest, UnlockSetsThenStoresAndIgnoresEmptyNames) {
  auto fake = start_fake_steam();
  fake->calls.clear();
  SteamManager::unlock("");
  EXPECT_TRUE(fake->calls.empty());
  SteamManager::unlock("frozen_solid");
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"set:frozen_solid", "store"}));
}

TEST_F(SteamManagerTest, InitGetsTheEditionAppId) {
  auto fake = start_fake_steam();
  ASSERT_FALSE(fake->calls.empty());
  EXPECT_EQ(fake->calls.front(), init_call());
  // init_call takes its id from the bridge itself, so this comparison is what ties the id to the
  // demo or full edition.
  EXPECT_EQ(SteamManager::edition_app_id(), DemoBuild::edition_app_id());
}

TEST_F(SteamManagerTest, DeveloperResetOnlyInDebugBuilds) {
  DevFlags::parse({"--dev-reset-steam-achievements"});
  SteamManager::set_debug_build_for_tests(false);
  auto fake = start_fake_steam();
  EXPECT_EQ(fake->count("reset:true"), 0);
  // Outside debug builds the direct call is refused too, not only the one triggered by the flag at
  // start.
  SteamManager::debug_reset_all();
  EXPECT_EQ(fake->count("reset:true"), 0);

  // Resetting the bridge leaves the parsed flags in force, which is why the second start acts on
  // the reset flag without another parse.
  SteamManager::reset_for_tests();
  SteamManager::set_debug_build_for_tests(true);
  fake = start_fake_steam();
  EXPECT_EQ(fake->calls, (std::vector<std::string>{init_call(), "reset:true", "store"}));
}

TEST_F(SteamManagerTest, ForceUnlockSetsServiceOnlyInDebugBuilds) {
  DevFlags::parse({"--dev-force-unlock-achievements"});
  SteamManager::set_debug_build_for_tests(false);
  auto fake = start_fake_steam();
  EXPECT_TRUE(fake->achievements_set.empty());

  SteamManager::reset_for_tests();
  SteamManager::set_debug_build_for_tests(true);
  fake = start_fake_steam();
  EXPECT_EQ(fake->achievements_set, ids_of(AchievementLibrary::all()));
  // A count this high means stores happen along the way, not once at the end.
  EXPECT_EQ(fake->count("store"), 52);
  MetaProgressRef meta = SaveSystem::ensure_meta();
  EXPECT_TRUE(meta->steam_achievements_unlocked.empty()) << "the record is left alone";
}

TEST_F(SteamManagerTest, DeveloperStartSweepGrantsNothingPermanently) {
  MetaProgress saved;
  saved.highest_ascension_cleared = 5;
  save_as_file(saved);
  DevFlags::parse({"--dev-wave=20"});
  auto fake = start_fake_steam();
  // A start with a developer wave still opens the service, but the sweep forwards nothing although
  // five tiers are cleared.
  EXPECT_EQ(fake->calls, (std::vector<std::string>{init_call()}));
  MetaProgressRef live = SaveSystem::ensure_meta();
  EXPECT_TRUE(live->steam_achievements_unlocked.empty());
  // Lets go of the live record first, so that the check below concerns the saved file.
  live.reset();
  MetaProgressRef back = read_back();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->steam_achievements_unlocked.empty());
}

TEST_F(SteamManagerTest, GrantMadeWhileUnavailableIsNeverSentLater) {
  MetaProgress m;
  ASSERT_TRUE(AchievementLibrary::grant_now(&m, "cursed"));  // no service yet
  auto fake = start_fake_steam();
  // The record already holds the id, so the grant reports false and nothing is forwarded. Being
  // held in the record decides this, not whether the service ever heard of it.
  EXPECT_FALSE(AchievementLibrary::grant_now(&m, "cursed"));
  EXPECT_TRUE(AchievementLibrary::check_and_grant(&m).empty());
  EXPECT_EQ(fake->count("set:cursed"), 0);
}

}  // namespace
