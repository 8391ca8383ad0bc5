// Achievements: the 52-row sweep, checker grants, the campaign back-fill, idempotent grants
// mirrored to a fake Steam service, the event helpers, and developer runs that must not earn
// anything permanently.
#include <gtest/gtest.h>

#include <set>

#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/meta_unlock_library.h"
#include "data/talent_library.h"
#include "data/unit_catalog.h"
#include "progression/progression_fixture.h"

namespace {

using AchievementsTest = ProgressionTest;

// A set answers "is this id a row?" directly, but it would also swallow duplicates, so TableSweep
// checks uniqueness itself while inserting.
std::set<std::string> row_ids() {
  std::set<std::string> ids;
  for (const AchievementDef& row : AchievementLibrary::all()) ids.insert(row.id);
  return ids;
}

// The core heroes that need a campaign unlock.
void unlock_core_roster(MetaProgress& m) {
  // An id the catalog doesn't know is skipped here without a word; TableSweep is the test that
  // fails for it. Heroes with an empty unlock id need no grant.
  for (const std::string& id : AchievementLibrary::_CORE_HERO_IDS) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    if (def && !def->unlock_id.empty()) m.grant_unlock(def->unlock_id);
  }
}

// Pins the shape of the table and checks that the ids it refers to exist in the other catalogs.
// Adding, removing or moving a row usually means updating the counts and lists here as well.
TEST_F(AchievementsTest, TableSweep) {
  const std::vector<AchievementDef> rows = AchievementLibrary::all();
  ASSERT_EQ(rows.size(), 52u);
  ASSERT_EQ(AchievementLibrary::ACHIEVEMENT_COUNT, 52);
  std::set<std::string> ids;
  int checkers = 0;
  std::vector<std::string> hidden;
  for (const AchievementDef& row : rows) {
    EXPECT_TRUE(ids.insert(row.id).second) << "duplicate " << row.id;
    EXPECT_FALSE(row.display_name.empty()) << row.id;
    EXPECT_FALSE(row.description.empty()) << row.id;
    checkers += row.checker ? 1 : 0;
    if (row.hidden) hidden.push_back(row.id);
  }
  // The checker tests below expect the same 21 distinct ids: 20 across CheckerConditions plus
  // loadout_library. A new checker therefore needs a case there as well as a new count here.
  EXPECT_EQ(checkers, 21);
  // Compared as a vector, so the hidden rows must also keep this table order.
  EXPECT_EQ(hidden, (std::vector<std::string>{"web_broken", "minimal_ondrith", "thats_not_supposed_to_happen",
                                              "overkill", "frozen_solid", "cursed"}));
  // The campaign rows lead the table.
  for (size_t i = 0; i < AchievementLibrary::CAMPAIGN_ACHIEVEMENT_IDS.size(); ++i) {
    // Compares by position: the back-fill test expects its grants in this same order.
    EXPECT_EQ(rows[i].id, AchievementLibrary::CAMPAIGN_ACHIEVEMENT_IDS[i]);
  }
  EXPECT_EQ(rows.back().id, "cursed");

  // Every unit kind the checkers name exists; core heroes are player units.
  ASSERT_EQ(AchievementLibrary::_CORE_HERO_IDS.size(), 12u);
  for (const std::string& id : AchievementLibrary::_CORE_HERO_IDS) {
    UnitDefRef def = UnitCatalog::get_by_id(id);
    ASSERT_TRUE(def) << id;
    EXPECT_TRUE(def->player_eligible) << id;
    // A hero is either free from the start or opened by a campaign unlock; unlock_core_roster
    // grants exactly the non-empty ids.
    EXPECT_TRUE(def->unlock_id.empty() || CampaignUnlockLibrary::is_campaign_unlock(def->unlock_id)) << id;
  }
  size_t enemies = 0;
  // The loop walks pointers to the four lists, so none is copied. The total adds up list sizes, so
  // a kind listed twice would count twice.
  for (const auto* list : {&AchievementLibrary::PREHISTORIC_ENEMY_IDS, &AchievementLibrary::MEDIEVAL_ENEMY_IDS,
                           &AchievementLibrary::UNDEAD_ENEMY_IDS, &AchievementLibrary::MODERN_ENEMY_IDS}) {
    for (const std::string& id : *list) EXPECT_TRUE(UnitCatalog::get_by_id(id)) << id;
    enemies += list->size();
  }
  EXPECT_EQ(enemies, 19u);
  for (const std::string& id : AchievementLibrary::CROSS_ERA_UNLOCK_IDS) {
    EXPECT_FALSE(UnlockLibrary::get_by_id(id).empty()) << id;
  }
  // Ids handed out by the lookups are rows.
  for (int wave : {6, 12, 18, 24}) EXPECT_TRUE(ids.count(AchievementLibrary::campaign_boss_wave_id(wave))) << wave;
  for (const char* kind : {"prehistoric_witchdoctor", "medieval_dark_wizard"}) {
    EXPECT_TRUE(UnitCatalog::get_by_id(kind)) << kind;
    EXPECT_TRUE(ids.count(AchievementLibrary::summon_denial_id(kind))) << kind;
  }
  // An unknown id yields an empty row and a logged warning instead of a failure. The fixture's log
  // sink collects the message that warned() searches.
  EXPECT_TRUE(AchievementLibrary::get_by_id("no_such_row").empty());
  EXPECT_TRUE(warned("unknown achievement 'no_such_row'"));
}

TEST_F(AchievementsTest, LookupsByWaveAndKind) {
  // Waves 30 and 0 are multiples of six like the four boss waves, so a lookup based on
  // divisibility alone would not pass.
  const std::pair<int, const char*> waves[] = {{6, "tribe_broken"}, {12, "crown_fallen"}, {18, "silence_ends"},
                                               {24, "world_secured"}, {30, ""}, {0, ""}, {7, ""}};
  for (const auto& [wave, id] : waves) EXPECT_EQ(AchievementLibrary::campaign_boss_wave_id(wave), id) << wave;
  EXPECT_EQ(AchievementLibrary::summon_denial_id("prehistoric_witchdoctor"), "doctors_orders");
  EXPECT_EQ(AchievementLibrary::summon_denial_id("medieval_dark_wizard"), "caster_down");
  EXPECT_EQ(AchievementLibrary::summon_denial_id("undead_priest"), "");
}

// The fake service is started first, so an empty achievements_set means nothing was granted, not
// that there was nowhere to send it. A null record is accepted too and gives an empty list.
TEST_F(AchievementsTest, FreshRecordEarnsNothing) {
  auto fake = start_fake_steam();
  MetaProgress m;
  EXPECT_TRUE(AchievementLibrary::check_and_grant(&m).empty());
  EXPECT_TRUE(AchievementLibrary::backfill_campaign_clear(&m).empty());
  EXPECT_TRUE(AchievementLibrary::check_and_grant(std::shared_ptr<MetaProgress>()).empty());
  EXPECT_TRUE(fake->achievements_set.empty());
}

TEST_F(AchievementsTest, CheckerGrantsAreOrderedIdempotentAndMirroredToSteam) {
  auto fake = start_fake_steam();
  // Drops whatever was recorded while the bridge started, so the exact comparison below covers the
  // grants alone.
  fake->calls.clear();
  MetaProgress m;
  // One value earns five rows: clearing level 5 also grants the rows for the levels below it,
  // lowest first.
  m.highest_ascension_cleared = 5;
  const std::vector<std::string> expected = {"gathering_storm", "lean_times", "hardened_ranks", "the_crucible",
                                             "apotheosis"};
  EXPECT_EQ(ids_of(AchievementLibrary::check_and_grant(&m)), expected);
  EXPECT_EQ(m.steam_achievements_unlocked, expected);
  // Each grant is sent as its own pair of set and store; five grants make ten calls, not five sets
  // and one store.
  std::vector<std::string> calls;
  for (const auto& id : expected) {
    calls.push_back("set:" + id);
    calls.push_back("store");
  }
  EXPECT_EQ(fake->calls, calls);

  // The record already holds all five ids, so a second pass returns nothing and leaves the call
  // list unchanged.
  EXPECT_TRUE(AchievementLibrary::check_and_grant(&m).empty());
  EXPECT_EQ(fake->calls, calls);
}

// Runs each setup on a new record and compares the complete list of grants in order, so a case
// also proves that no other checker fires. Limits are tested from both sides: wave 15 earns
// solo_run_survivor and 14 does not, 1199 seconds earns speedrunner and 1200 does not.
TEST_F(AchievementsTest, CheckerConditions) {
  struct Case {
    const char* name;
    std::function<void(MetaProgress&)> setup;
    std::vector<std::string> granted;
  };
  // A single rank in each talent is enough for talent_scout; none has to be maxed.
  auto all_talents = [](MetaProgress& m) {
    for (const std::string& t : TalentLibrary::ids()) m.grant_talent_rank(t, 1);
  };
  const std::vector<Case> cases = {
      {"squad run wave 15", [](MetaProgress& m) { m.best_squad_run_wave = 15; }, {"solo_run_survivor"}},
      {"squad run wave 14", [](MetaProgress& m) { m.best_squad_run_wave = 14; }, {}},
      {"wave 25", [](MetaProgress& m) { m.highest_wave_reached = 25; }, {"deep_run"}},
      {"500 essence", [](MetaProgress& m) { m.total_essence_earned = 500; }, {"essence_hoarder"}},
      {"every talent", all_talents, {"talent_scout"}},
      {"one talent at 0, others maxed",
       [](MetaProgress& m) {
         // Many ranks can't make up for a missing talent: with all others at their maximum,
         // diplomacy at 0 still blocks the grant.
         for (const std::string& t : TalentLibrary::ids()) {
           if (t != "diplomacy") m.grant_talent_rank(t, TalentLibrary::max_rank_of(t));
         }
       },
       {}},
      {"a damaged negative rank",
       [all_talents](MetaProgress& m) {
         all_talents(m);
         // Written straight into the map, replacing the rank of 1 just granted. The key is still
         // present, so the checker has to look at the rank and not just at whether an entry
         // exists.
         m.unlocked_talents["edge"] = -3;
       },
       {}},
      {"five cross-era units",
       [](MetaProgress& m) {
         for (const auto& id : AchievementLibrary::CROSS_ERA_UNLOCK_IDS) m.grant_unlock(id);
       },
       {"cross_era_specialist"}},
      {"core roster unlocked", [](MetaProgress& m) { unlock_core_roster(m); }, {"full_roster"}},
      {"both branches",
       [](MetaProgress& m) {
         m.record_branch_completed("tank");
         m.record_branch_completed("striker");
       },
       {"two_paths"}},
      {"one branch", [](MetaProgress& m) { m.record_branch_completed("tank"); }, {}},
      {"campaign in 1199 s", [](MetaProgress& m) { m.best_campaign_seconds = 1199.0; }, {"speedrunner"}},
      {"campaign in 1200 s", [](MetaProgress& m) { m.best_campaign_seconds = 1200.0; }, {}},
      {"mastered",
       [](MetaProgress& m) {
         // The cases above show that the roster alone earns only full_roster, and
         // CheckerGrantsAreOrderedIdempotentAndMirroredToSteam shows that level 5 alone earns only
         // the five ascension rows. The time of 1500 seconds records a clear but is too slow to
         // add speedrunner to the list.
         unlock_core_roster(m);
         m.highest_ascension_cleared = 5;
         m.best_campaign_seconds = 1500.0;
       },
       {"gathering_storm", "lean_times", "hardened_ranks", "the_crucible", "apotheosis", "full_roster",
        "the_ondrith_mastered"}},
      {"every enemy kind",
       [](MetaProgress& m) {
         // Filling all four lists earns the four hunter rows and, on top of them,
         // field_guide_complete. One finished era is not enough for the last, as the hunter record
         // in ShopOpenAndKillEvents shows.
         for (const auto* list : {&AchievementLibrary::PREHISTORIC_ENEMY_IDS, &AchievementLibrary::MEDIEVAL_ENEMY_IDS,
                                  &AchievementLibrary::UNDEAD_ENEMY_IDS, &AchievementLibrary::MODERN_ENEMY_IDS}) {
           for (const auto& id : *list) m.record_enemy_defeated(id);
         }
       },
       {"tribe_hunter", "crown_hunter", "silence_hunter", "world_hunter", "field_guide_complete"}},
      {"gauntlet cleared", [](MetaProgress& m) { m.boss_gauntlet_cleared = true; }, {"gauntlet_conqueror"}},
  };
  for (const Case& c : cases) {
    MetaProgress m;
    c.setup(m);
    EXPECT_EQ(ids_of(AchievementLibrary::check_and_grant(&m)), c.granted) << c.name;
  }
}

// Every chip's name among those ever equipped is all it takes; the chips' unlocks are not asked.
TEST_F(AchievementsTest, LoadoutLibraryNeedsEveryChipEquipped) {
  MetaProgress m;
  for (const ChipRef& chip : ChipLibrary::all()) m.record_chip_equipped(chip->chip_name);
  // Makes sure the record holds none of the chips' unlocks, so the grant below can only come from
  // the equipped names.
  for (const ChipRef& chip : ChipLibrary::all())
    if (!chip->unlock_id.empty()) ASSERT_FALSE(m.has_unlock(chip->unlock_id));
  EXPECT_TRUE(AchievementLibrary::all_chips_equipped(m));
  EXPECT_EQ(ids_of(AchievementLibrary::check_and_grant(&m)), (std::vector<std::string>{"loadout_library"}));
  // Taking one name away must turn the answer back to false. The grants are cleared in the copy so
  // that the earlier loadout_library entry can't play a part.
  m.chips_ever_equipped.pop_back();
  MetaProgress missing_one = m;
  missing_one.steam_achievements_unlocked.clear();
  EXPECT_FALSE(AchievementLibrary::all_chips_equipped(missing_one));
}

TEST_F(AchievementsTest, CampaignBackfillGrantsOnlyTheCampaignRows) {
  auto fake = start_fake_steam();
  MetaProgress m;
  // Any clear time triggers the back-fill, however slow; 1500 seconds lies above the speedrun
  // limit, so the checkers add nothing afterwards.
  m.best_campaign_seconds = 1500.0;
  EXPECT_EQ(ids_of(AchievementLibrary::backfill_campaign_clear(&m)), AchievementLibrary::CAMPAIGN_ACHIEVEMENT_IDS);
  EXPECT_TRUE(AchievementLibrary::backfill_campaign_clear(&m).empty());
  EXPECT_TRUE(AchievementLibrary::check_and_grant(&m).empty()) << "1500 s is no speedrun";
  EXPECT_EQ(fake->achievements_set, AchievementLibrary::CAMPAIGN_ACHIEVEMENT_IDS);

  // The row already held is skipped and the other four keep their table order. Although 900
  // seconds would satisfy speedrunner, the back-fill does not run the checkers, so that id is
  // missing from the result.
  MetaProgress partly;
  partly.best_campaign_seconds = 900.0;
  partly.grant_steam_achievement("crown_fallen");
  EXPECT_EQ(ids_of(AchievementLibrary::backfill_campaign_clear(&partly)),
            (std::vector<std::string>{"tribe_broken", "silence_ends", "world_secured", "the_ondrith"}));

  // A negative time stands for a campaign that was never cleared.
  MetaProgress never;
  never.best_campaign_seconds = -1.0;
  EXPECT_TRUE(AchievementLibrary::backfill_campaign_clear(&never).empty());
}

// The return value tells whether the grant is new: true the first time, false for an id already
// held, a null record or an empty id. Only a new grant reaches the service.
TEST_F(AchievementsTest, GrantNowIsIdempotentAndReachesSteamOnce) {
  auto fake = start_fake_steam();
  fake->calls.clear();
  MetaProgress m;
  EXPECT_TRUE(AchievementLibrary::grant_now(&m, "gauntlet_flawless"));
  EXPECT_FALSE(AchievementLibrary::grant_now(&m, "gauntlet_flawless"));
  EXPECT_EQ(m.steam_achievements_unlocked, (std::vector<std::string>{"gauntlet_flawless"}));
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"set:gauntlet_flawless", "store"}));

  // Already recorded (say, while Steam was absent): never sent later.
  MetaProgress recorded;
  // This writes to the record alone and bypasses the service, which is how an id can be recorded
  // without having been sent.
  recorded.grant_steam_achievement("overkill");
  EXPECT_FALSE(AchievementLibrary::grant_now(&recorded, "overkill"));
  EXPECT_EQ(fake->count("set:overkill"), 0);

  EXPECT_FALSE(AchievementLibrary::grant_now(std::shared_ptr<MetaProgress>(), "overkill"));
  // The empty id a lookup answers for "no achievement" is never recorded.
  EXPECT_FALSE(AchievementLibrary::grant_now(&m, AchievementLibrary::campaign_boss_wave_id(30)));
  EXPECT_EQ(m.steam_achievements_unlocked.size(), 1u);
}

// The grant succeeds and returns true even with nowhere to send it, so callers can't take true to
// mean that Steam was told.
TEST_F(AchievementsTest, GrantsWithoutSteamStayInTheRecord) {
  MetaProgress m;  // no service set: the bridge is unavailable
  EXPECT_TRUE(AchievementLibrary::grant_now(&m, "shield_wall"));
  EXPECT_TRUE(m.has_steam_achievement("shield_wall"));
  EXPECT_FALSE(SteamManager::is_available());
}

TEST_F(AchievementsTest, ShopOpenAndKillEvents) {
  MetaProgress m;
  AchievementContext ctx;
  ctx.is_campaign = true;
  ctx.loadout_size = 5;
  ctx.squad_spans_all_four_eras = true;
  // The other fields already qualify for three grants, yet this flag holds all of them back.
  // Clearing it on the same context releases them, and a third call finds them recorded and
  // returns nothing.
  ctx.wipe_recovery_shop = true;
  EXPECT_TRUE(AchievementLibrary::grant_for_shop_open(&m, ctx).empty());
  ctx.wipe_recovery_shop = false;
  EXPECT_EQ(AchievementLibrary::grant_for_shop_open(&m, ctx),
            (std::vector<std::string>{"first_blood", "full_squad", "united_front"}));
  EXPECT_TRUE(AchievementLibrary::grant_for_shop_open(&m, ctx).empty());

  MetaProgress ir;
  AchievementContext small;
  // One short of the 5 that earned full_squad above; the other fields keep their defaults.
  small.loadout_size = 4;
  EXPECT_TRUE(AchievementLibrary::grant_for_shop_open(&ir, small).empty());

  MetaProgress k;
  AchievementContext kills;
  // Being poisoned blocks the grants but not the bookkeeping: both kinds must still be recorded as
  // defeated, because the hunter checkers build on that.
  kills.enemy_kinds_killed = {"undead_spitter", "undead_plague_brute"};
  kills.hero_poisoned_this_wave = true;
  EXPECT_TRUE(AchievementLibrary::grant_for_wave_kills(&k, kills).empty());
  EXPECT_TRUE(k.has_defeated_enemy("undead_spitter"));
  EXPECT_TRUE(k.has_defeated_enemy("undead_plague_brute"));
  kills.hero_poisoned_this_wave = false;
  kills.enemy_kinds_killed = {"modern_hazmat", "undead_plague_brute"};
  EXPECT_EQ(AchievementLibrary::grant_for_wave_kills(&k, kills),
            (std::vector<std::string>{"toxin_free", "no_cloud_cover"}));

  // Killing the last prehistoric kind completes the hunter row through the checkers.
  MetaProgress hunter;
  // Stops one short of the end, so the last kind is left for the event to deliver.
  for (size_t i = 0; i + 1 < AchievementLibrary::PREHISTORIC_ENEMY_IDS.size(); ++i) {
    hunter.record_enemy_defeated(AchievementLibrary::PREHISTORIC_ENEMY_IDS[i]);
  }
  AchievementContext last;
  last.enemy_kinds_killed = {AchievementLibrary::PREHISTORIC_ENEMY_IDS.back()};
  // The kill must be recorded before the checkers run within the same call, otherwise tribe_hunter
  // would only turn up at a later check.
  EXPECT_EQ(AchievementLibrary::grant_for_wave_kills(&hunter, last), (std::vector<std::string>{"tribe_hunter"}));
}

// A hero's death in the wave costs only untouched; the row for the boss wave itself is granted
// either way.
TEST_F(AchievementsTest, BossWaveAndVictoryEvents) {
  MetaProgress m;
  AchievementContext ctx;
  ctx.hero_died_this_wave = true;
  EXPECT_EQ(AchievementLibrary::grant_for_campaign_boss_wave(&m, 12, ctx), (std::vector<std::string>{"crown_fallen"}));
  ctx.hero_died_this_wave = false;
  EXPECT_EQ(AchievementLibrary::grant_for_campaign_boss_wave(&m, 18, ctx),
            (std::vector<std::string>{"silence_ends", "untouched"}));

  MetaProgress v;
  v.best_campaign_seconds = 1100.0;  // stored by the run controller before the grants
  AchievementContext win;
  // The victory records this branch as completed. It is the only one so far, so two_paths is not
  // among the grants.
  win.evo_branch = "striker";
  win.retry_last_wave_used = true;
  win.squad_has_glass_cannon = true;
  win.loadout_size = 5;
  // The list is in grant order, with speedrunner last: the checkers run as part of the victory
  // call, and 1100 seconds is under the 1200 limit.
  EXPECT_EQ(AchievementLibrary::grant_for_campaign_victory(&v, win),
            (std::vector<std::string>{"the_ondrith", "into_the_rift", "self_sufficient", "glass_cannon_gambit",
                                      "untouched", "full_squad", "speedrunner"}));
  EXPECT_TRUE(v.has_completed_branch("striker"));

  MetaProgress swapped;
  AchievementContext w2;
  // The reverse of the win above. With the swap, removal and death flags set, self_sufficient,
  // glass_cannon_gambit and untouched drop out, even though squad_has_glass_cannon is still true.
  // The retry flag stays unset this time, and no_turning_back appears.
  w2.hero_recruit_swapped = true;
  w2.glass_cannon_removed = true;
  w2.squad_has_glass_cannon = true;
  w2.hero_died_this_wave = true;
  EXPECT_EQ(AchievementLibrary::grant_for_campaign_victory(&swapped, w2),
            (std::vector<std::string>{"the_ondrith", "into_the_rift", "no_turning_back"}));

  MetaProgress g;
  AchievementContext gauntlet;
  gauntlet.squad_spans_all_four_eras = true;
  EXPECT_EQ(AchievementLibrary::grant_for_gauntlet_victory(&g, gauntlet),
            (std::vector<std::string>{"gauntlet_flawless", "united_front"}));
  // A death anywhere in the run costs gauntlet_flawless but leaves united_front. A second record
  // is needed because the first already holds united_front and would not be granted it again.
  gauntlet.hero_died_this_run = true;
  MetaProgress g2;
  EXPECT_EQ(AchievementLibrary::grant_for_gauntlet_victory(&g2, gauntlet), (std::vector<std::string>{"united_front"}));

  // Every id the event helpers hand out is a row.
  const std::set<std::string> ids = row_ids();
  // Reads the records instead of the returned lists, so ids granted by the helpers and by the
  // checkers are both covered.
  for (const MetaProgress* rec : {&m, &v, &swapped, &g}) {
    for (const std::string& id : rec->steam_achievements_unlocked) EXPECT_TRUE(ids.count(id)) << id;
  }
}

// ---- Developer runs ----

TEST_F(AchievementsTest, DeveloperRosterDoesNotCountAsEarned) {
  DevFlags::parse({"--dev-wave=5"});
  ASSERT_TRUE(DevFlags::dev_full_roster_active());
  MetaProgress m;  // only the starters
  // The developer roster makes every core hero available...
  for (const std::string& id : AchievementLibrary::_CORE_HERO_IDS) {
    EXPECT_TRUE(UnitCatalog::is_available_id(id, &m)) << id;
  }
  // ...but that is not the record's own progress.
  EXPECT_FALSE(AchievementLibrary::full_roster_earned(m));
  // The developer flag is still on here, so the answer changes only because the record now holds
  // the unlocks.
  unlock_core_roster(m);
  EXPECT_TRUE(AchievementLibrary::full_roster_earned(m));
}

TEST_F(AchievementsTest, DeveloperRunGrantsAreSessionOnly) {
  // Set up by hand instead of through start_fake_steam, so that the developer flag is already
  // parsed when the bridge starts. The service must be available, or the empty call counts below
  // would prove nothing.
  auto fake = std::make_shared<FakeSteamService>();
  SteamManager::set_service(fake);
  DevFlags::parse({"--dev-wave=12"});
  SteamManager::start();
  ASSERT_TRUE(SteamManager::is_available());
  ASSERT_TRUE(AchievementLibrary::grants_held_back());

  MetaProgress m;
  m.highest_ascension_cleared = 1;
  // A held-back grant is still reported to the caller as new; it just goes to the session list
  // instead of the record.
  EXPECT_EQ(ids_of(AchievementLibrary::check_and_grant(&m)), (std::vector<std::string>{"gathering_storm"}));
  EXPECT_TRUE(AchievementLibrary::check_and_grant(&m).empty()) << "held grants are still idempotent";
  EXPECT_TRUE(AchievementLibrary::grant_now(&m, "tribe_broken"));
  EXPECT_FALSE(AchievementLibrary::grant_now(&m, "tribe_broken"));
  m.best_campaign_seconds = 1000.0;
  EXPECT_EQ(AchievementLibrary::backfill_campaign_clear(&m).size(), 4u);  // tribe_broken already held

  EXPECT_TRUE(m.steam_achievements_unlocked.empty());
  EXPECT_TRUE(fake->achievements_set.empty());
  EXPECT_EQ(fake->count("store"), 0);
  // One from the checkers, one from grant_now and four from the back-fill make six.
  EXPECT_EQ(AchievementLibrary::session_only_grants().size(), 6u);

  // A normal session later grants what the record really earned, for real.
  DevFlags::reset_for_tests();
  // Forgets the session's held grants, while the fake service and the record stay as they are. The
  // record still has level 1 and 1000 seconds, which earn the two rows below; the campaign rows
  // stay out because check_and_grant does not run the back-fill.
  AchievementLibrary::reset_for_tests();
  ASSERT_FALSE(AchievementLibrary::grants_held_back());
  EXPECT_EQ(ids_of(AchievementLibrary::check_and_grant(&m)),
            (std::vector<std::string>{"gathering_storm", "speedrunner"}));
  EXPECT_EQ(fake->achievements_set, (std::vector<std::string>{"gathering_storm", "speedrunner"}));
}

TEST_F(AchievementsTest, EveryDeveloperStartHoldsGrantsBack) {
  const char* flags[] = {"--dev-wave=2", "--dev-chapter=3", "--dev-gold=100", "--dev-unlock-ir",
                         "--dev-skip-story"};
  for (const char* flag : flags) {
    // Both resets are needed for each flag: the first keeps an earlier flag from holding the grant
    // back in place of the one under test, the second drops the first_blood held in the previous
    // round.
    DevFlags::reset_for_tests();
    AchievementLibrary::reset_for_tests();
    DevFlags::parse({flag});
    MetaProgress m;
    EXPECT_TRUE(AchievementLibrary::grant_now(&m, "first_blood")) << flag;
    EXPECT_TRUE(m.steam_achievements_unlocked.empty()) << flag;
  }
  // Steam-only switches are not a developer start.
  DevFlags::reset_for_tests();
  // The library is not reset here, so first_blood is still held from the last flag in the loop.
  // That must not stop a real grant once no developer start is active.
  DevFlags::parse({"--dev-no-steam"});
  MetaProgress m;
  EXPECT_TRUE(AchievementLibrary::grant_now(&m, "first_blood"));
  EXPECT_TRUE(m.has_steam_achievement("first_blood"));
}

}  // namespace
