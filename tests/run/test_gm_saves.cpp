// What the run slot holds, resuming from it, the run end's records, and the campaign retries
// with their bonuses.
#include <algorithm>

#include "devsupport/game_manager_test_access.h"
#include "run/combat_telemetry.h"
#include "run/run_world.h"
#include "test_gm_fixture.h"

namespace {

// Turns chips into their names so that an offer read back from a slot can be compared with the
// live one by content instead of by pointer. A null chip becomes an empty string, so the positions
// still line up and the sizes still match.
std::vector<std::string> names(const std::vector<ChipRef>& chips) {
  std::vector<std::string> out;
  for (const ChipRef& c : chips) out.push_back(c ? c->chip_name : "");
  return out;
}

class GmSaves : public GmTest {
 protected:
  // Tier 0 endless run with apply_meta switched on, the base for the tests on essence, fallen
  // veterans and wipe recovery. Each call builds a new object, so a test may change fields such as
  // start_wave without touching another test.
  static RunConfigRef ir_meta() {
    auto c = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
    c->apply_meta = true;
    return c;
  }
  // Swaps in a controller that knows nothing of the run, so whatever a test sees after resume_run
  // must have come from the record. The frame lets the queued removal happen before the new
  // controller is added. Signal handlers have to be connected again afterwards, and unit pointers
  // from the old run must not be used.
  void fresh_controller() {
    gm->queue_free();
    frame();
    gm = add_run_controller(*tree.get_root(), arena, camera);
  }
  // Kills the heroes at each check until the run ends or a shop opens. Reaching a shop also stops
  // the wait but gives false, so a wave that was cleared, or a wipe that led to a recovery shop,
  // does not pass for a lost run.
  bool lose_current_wave() {
    bool ended = false;
    auto id = gm->battle_ended.connect([&](bool) { ended = true; });
    bool ok = run_until(
        [&] {
          kill_heroes();
          return ended || gm->phase() == Phase::SHOP;
        },
        5000);
    // The handler writes to a local of this function through a reference. The retry test calls
    // this helper several times on one controller, so a handler left connected would write to a
    // dead variable at the next run end.
    gm->battle_ended.disconnect(id);
    return ok && ended;
  }
};

// ---- The slot after a wave ----

TEST_F(GmSaves, SlotAfterAWaveHoldsTheShop) {
  Loadout l = squad({"medieval_knight", "modern_marksman"}, {Behavior::LOWEST_HP_ENEMY, Behavior::IRON_SKIN});
  gm->start_run(plain_endless(), l);
  Unit* knight = gm->live_squad()[0];
  ChipRef upgraded = knight->get_player_chips()[1];
  // The level is set directly on the live chip, past the shop's upgrade path, so this guard makes
  // sure that 2 is a level the chip can really have.
  ASSERT_GE(upgraded->max_level, 2);
  upgraded->level = 2;
  ASSERT_TRUE(reach_shop());
  // Changed after the shop entry has already written the slot, so the 33 can reach the record only
  // through the checkpoint on the next line.
  gm->live_squad()[1]->hp = 33.0;
  gm->checkpoint_shop_state();

  SaveDataRef rec = SaveSystem::load_run("infinite", 0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->current_wave, 1);
  EXPECT_EQ(rec->gold, gm->gold());
  EXPECT_EQ(rec->run_seed, gm->run_seed());
  EXPECT_EQ(rec->active_theme_id, gm->active_theme_id());
  EXPECT_EQ(rec->theme_rng_state, GameManagerTestAccess::theme_rng_state(*gm));
  EXPECT_EQ(rec->preset, Preset::INFINITE_RUN);
  // An endless run stores -1 as its wave total, where the campaign reports 30.
  EXPECT_EQ(rec->total_waves, -1);
  EXPECT_TRUE(rec->shop_counters_saved);
  EXPECT_EQ(rec->rerolls_this_shop, 0);
  EXPECT_EQ(rec->heals_this_shop, 0);
  EXPECT_EQ(names(rec->shop_offer), names(gm->current_shop_offer()));
  EXPECT_EQ(rec->shop_offer.size(), 3u);
  ASSERT_EQ(rec->loadout.size(), 2u);
  EXPECT_EQ(rec->loadout[0].def_id, "medieval_knight");
  ASSERT_EQ(rec->loadout[0].chips.size(), 2u);
  EXPECT_EQ(rec->loadout[0].chips[0]->behavior, Behavior::LOWEST_HP_ENEMY);
  EXPECT_EQ(rec->loadout[0].chips[1]->level, 2);
  EXPECT_EQ(rec->loadout[1].hp, 33.0);
  EXPECT_EQ(rec->run_stats_waves_aggregated, 1);
  EXPECT_EQ(rec->run_stats_slots.size(), 2u);

  // Every offer change rewrites the slot.
  ASSERT_FALSE(gm->reroll_shop_offer().empty());
  // The record has to be loaded again, since the first one shows the slot as it was before the
  // reroll. No checkpoint is called in between: the reroll itself must have written.
  rec = SaveSystem::load_run("infinite", 0);
  EXPECT_EQ(rec->rerolls_this_shop, 1);
  EXPECT_EQ(names(rec->shop_offer), names(gm->current_shop_offer()));
}

// The two lists are held differently. The offer keeps the same chip objects in a list of its own,
// so a later reroll cannot change it. The loadout chips are new objects with the same names, so a
// change to a live hero's chip does not reach the snapshot.
TEST_F(GmSaves, SnapshotCopiesTheOfferListAndTheChips) {
  gm->start_run(plain_endless(), squad({"medieval_knight"}, {Behavior::LOWEST_HP_ENEMY}));
  ASSERT_TRUE(reach_shop());
  RunSnapshot snap = gm->snapshot_for_save();
  auto offer_before = snap.shop_offer;
  // Covers the reroll price, so the reroll cannot be refused for lack of gold.
  gm->add_gold(100);
  ASSERT_FALSE(gm->reroll_shop_offer().empty());
  EXPECT_EQ(snap.shop_offer, offer_before);
  ChipRef live = gm->live_squad()[0]->get_player_chips()[0];
  ASSERT_EQ(snap.loadout[0].chips.size(), 1u);
  EXPECT_NE(snap.loadout[0].chips[0], live);
  EXPECT_EQ(snap.loadout[0].chips[0]->chip_name, live->chip_name);
}

// Filling a record from the const snapshot must leave the snapshot intact, while filling one from
// a temporary may take its contents. Both ways have to give the same JSON, or the result of a save
// would depend on how the snapshot was passed.
TEST_F(GmSaves, ASnapshotGivenAwayFillsTheSameRecordAsOneCopied) {
  gm->start_run(plain_endless(), squad({"medieval_knight", "modern_marksman"}, {Behavior::IRON_SKIN}));
  ASSERT_TRUE(reach_shop());
  const RunSnapshot snap = gm->snapshot_for_save();
  // With empty lists a copy and a move would look alike and the comparisons below would prove
  // nothing, so both lists must hold something first.
  ASSERT_FALSE(snap.run_stats_slots.empty());
  ASSERT_FALSE(snap.shop_offer.empty());
  SaveData copied;
  snap.write_into(copied);
  EXPECT_EQ(copied.run_stats_slots, snap.run_stats_slots) << "a copy leaves the snapshot whole";
  SaveData moved;
  RunSnapshot(snap).write_into(moved);
  EXPECT_EQ(moved.to_json(), copied.to_json());
  // Builds by hand what make_save_record is expected to return: the configuration fields, the
  // seed, then the snapshot on top. A field added to the saved record but to none of these three
  // parts makes the comparison fail.
  SaveData whole;
  whole.copy_config_fields(*gm->config());
  whole.run_seed = gm->run_seed();
  snap.write_into(whole);
  EXPECT_EQ(gm->make_save_record().to_json(), whole.to_json());
}

TEST_F(GmSaves, FallenHeroIsSavedWithoutHealthAndSkippedOnResume) {
  auto cfg = ir_meta();
  cfg->start_wave = 2;
  gm->start_run(cfg, squad({"medieval_knight", "modern_marksman"}, {Behavior::LOWEST_HP_ENEMY}));
  Unit* m = gm->live_squad()[1];
  m->take_damage(m->max_hp * 10.0, nullptr, true);
  ASSERT_TRUE(reach_shop());
  SaveDataRef rec = SaveSystem::load_run("infinite", 0);
  ASSERT_NE(rec, nullptr);
  // A fallen hero is stored with -1 as health and keeps its place in the loadout along with its
  // chips. The entry is not dropped, because slot indexes would shift for the heroes after it.
  EXPECT_EQ(rec->loadout[1].hp, -1.0);
  EXPECT_TRUE(rec->loadout[1].vet_permadead);
  EXPECT_EQ(rec->loadout[1].chips.size(), 1u);

  // On a new controller the permadead mark of slot 1 can only come from the record. One live unit
  // is expected although the loadout passed in has two entries.
  fresh_controller();
  gm->resume_run(rec, rec->loadout, 0);
  ASSERT_EQ(gm->live_squad().size(), 1u);
  EXPECT_TRUE(GameManagerTestAccess::is_slot_permadead(*gm, 1));
}

// ---- Resume ----

TEST_F(GmSaves, ResumeContinuesIntoTheSameShop) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 18;
  cfg->start_evo_branch = "striker";
  gm->start_run(cfg, squad({"medieval_knight", "modern_marksman"}, {Behavior::IRON_SKIN}));
  gm->live_squad()[0]->get_player_chips()[0]->level = 1;
  ASSERT_TRUE(reach_shop());
  Unit* hurt = gm->live_squad()[1];
  // A heal is refused at full health, so the hero is first cut to half.
  hurt->hp = hurt->max_hp * 0.5;
  ASSERT_TRUE(gm->buy_heal(hurt));
  gm->add_gold(50);
  ASSERT_FALSE(gm->reroll_shop_offer().empty());
  // No frame runs between this write and the capture below, so the slot and the captured state
  // describe the same moment, run time included.
  gm->checkpoint_shop_state();

  // Plain values only, because the controller and its units are gone by the time the two states
  // are compared.
  struct State {
    int gold, wave, heals_left, heals_total, upgrades_total, reroll_cost;
    std::string theme, tier, branch;
    std::vector<std::string> offer;
    std::vector<double> max_hp, hp;
    int chip_level;
    double run_seconds;
  };
  // Reads the fixture's gm at the moment of the call, so the same lambda measures the old
  // controller before the swap and the new one after it.
  auto capture = [&] {
    State s;
    s.gold = gm->gold();
    s.wave = gm->current_wave();
    s.heals_left = gm->heals_remaining();
    s.heals_total = gm->heals_total();
    s.upgrades_total = gm->upgrades_total();
    s.reroll_cost = gm->current_reroll_cost();
    s.theme = gm->active_theme_id();
    s.tier = gm->current_evo_tier();
    s.branch = gm->evo_branch();
    s.offer = names(gm->current_shop_offer());
    for (Unit* u : gm->live_squad()) {
      s.max_hp.push_back(u->max_hp);
      s.hp.push_back(u->hp);
    }
    s.chip_level = gm->live_squad()[0]->get_player_chips()[0]->level;
    s.run_seconds = gm->run_seconds_total();
    return s;
  };
  const State before = capture();
  // Makes sure the state to be restored is a distinctive one. The shop after wave 18 has 3
  // ordinary heals and 1 for the boss, so 4 in total; were the values plain defaults, a resume
  // that restored nothing could still match.
  ASSERT_EQ(before.tier, "evo3_b");
  ASSERT_EQ(before.heals_total, 4);

  SaveDataRef rec = SaveSystem::load_run("campaign", 0);
  ASSERT_NE(rec, nullptr);
  fresh_controller();
  std::vector<std::pair<int, int>> started;
  std::vector<std::pair<int, std::vector<std::string>>> opened;
  // Connected before resume_run because both signals are sent during that call; handlers added
  // later would miss them.
  gm->wave_started.connect([&](int w, int t) { started.push_back({w, t}); });
  gm->shop_opened.connect([&](int w, const std::vector<ChipRef>& o) { opened.push_back({w, names(o)}); });
  gm->resume_run(rec, rec->loadout, 0);

  const State after = capture();
  EXPECT_EQ(gm->phase(), Phase::SHOP);
  EXPECT_EQ(after.gold, before.gold);
  EXPECT_EQ(after.wave, 18);
  EXPECT_EQ(after.heals_left, before.heals_left);
  EXPECT_EQ(after.heals_total, 4);
  EXPECT_EQ(after.upgrades_total, 2);
  EXPECT_EQ(after.reroll_cost, before.reroll_cost);
  EXPECT_EQ(after.theme, before.theme);
  EXPECT_EQ(after.tier, "evo3_b");
  EXPECT_EQ(after.branch, "striker");
  EXPECT_EQ(after.offer, before.offer);
  EXPECT_EQ(after.chip_level, 1);
  EXPECT_NEAR(after.run_seconds, before.run_seconds, 1e-9);
  ASSERT_EQ(after.max_hp.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(after.max_hp[i], before.max_hp[i], 1e-9);
    EXPECT_NEAR(after.hp[i], before.hp[i], 1e-9);
  }
  // Resuming announces wave 18 of 30 once, although the run stands in the shop and not in battle.
  // Wave 19 begins only when the shop is left.
  EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{18, 30}}));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, 18);
  EXPECT_EQ(opened[0].second, before.offer);

  gm->resume_after_shop();
  EXPECT_EQ(gm->phase(), Phase::BATTLE);
  EXPECT_EQ(gm->current_wave(), 19);
}

// With shop_counters_saved off, the stored 3 used heals must be ignored. The shop after wave 6
// then starts over with 3 heals plus the boss bonus of 1, so 4 remain; had the stored number
// counted, only 1 would be left.
TEST_F(GmSaves, RecordWithoutSavedCountersResetsThemAndReappliesTheBossBonus) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 6;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  SaveDataRef rec = SaveSystem::load_run("campaign", 0);
  rec->shop_counters_saved = false;
  rec->heals_this_shop = 3;
  fresh_controller();
  gm->resume_run(rec, rec->loadout, 0);
  EXPECT_EQ(gm->heals_total(), 4);
  EXPECT_EQ(gm->heals_remaining(), 4);
}

TEST_F(GmSaves, WipeRecoveryShopResumesIntoTheSameWave) {
  keep_pacified = true;
  auto cfg = ir_meta();
  cfg->start_wave = 6;
  // Enough for a recruit, which costs 30 at wave 6. That is what turns the wipe into a recovery
  // shop instead of the end of the run.
  cfg->start_gold = 40;
  gm->start_run(cfg, squad({"medieval_knight"}));
  wait_for_full_wave();
  // Read before the kill, so the difference checked below is the payout for one fallen veteran of
  // level 1: the base amount and one level's share.
  const int gold_at_wipe = gm->gold();
  ASSERT_TRUE(run_until([&] {
    kill_heroes();
    return gm->phase() != Phase::BATTLE;
  }, 5000));
  ASSERT_EQ(gm->phase(), Phase::SHOP);
  EXPECT_TRUE(gm->shop_is_wipe_recovery());
  EXPECT_EQ(gm->current_wave(), 6);
  // The fallen veteran's payout, and no wave income.
  EXPECT_EQ(gm->gold(), gold_at_wipe + GameManager::DEATH_GOLD_BONUS_BASE + GameManager::DEATH_GOLD_BONUS_PER_LEVEL);

  SaveDataRef rec = SaveSystem::load_run("infinite", 0);
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->shop_is_wipe_recovery);
  EXPECT_EQ(rec->current_wave, 6);
  fresh_controller();
  gm->resume_run(rec, rec->loadout, 0);
  // The fallen veteran does not come back on resume, so the squad stays empty until someone is
  // recruited.
  EXPECT_TRUE(gm->live_squad().empty());
  ASSERT_FALSE(gm->apply_new_recruit("modern_marksman").empty());
  gm->resume_after_shop();
  EXPECT_EQ(gm->current_wave(), 6);  // the lost wave is fought again
  EXPECT_FALSE(gm->shop_is_wipe_recovery());
}

// ---- Run end ----

TEST_F(GmSaves, WipeWithoutRecruitGoldEndsTheRunAndPaysTheEssenceFloor) {
  keep_pacified = true;
  auto cfg = ir_meta();
  gm->start_run(cfg, squad({"medieval_knight"}));
  // Starts as true so that the later check for false proves the handler was really given a defeat.
  bool ended = false, victory = true;
  gm->battle_ended.connect([&](bool v) {
    ended = true;
    victory = v;
  });
  wait_for_full_wave();
  ASSERT_TRUE(run_until([&] {
    kill_heroes();
    return ended;
  }, 5000));
  EXPECT_FALSE(victory);
  EXPECT_EQ(gm->phase(), Phase::RESULT);
  auto m = meta();
  // The run is lost in wave 1 with nothing cleared, so these 5 are the least a finished run pays.
  // The same 5 must show up in the balance, the lifetime total and the amount banked by this run.
  EXPECT_EQ(m->essence, 5);
  EXPECT_EQ(m->total_essence_earned, 5);
  EXPECT_EQ(m->run_count, 1);
  EXPECT_EQ(gm->essence_banked_this_run(), 5);
  EXPECT_FALSE(SaveSystem::has_run("infinite", 0));
}

TEST_F(GmSaves, DefeatPaysOnlyWhatWasNotBankedYet) {
  auto cfg = ir_meta();
  gm->start_run(cfg, squad({"medieval_knight"}));
  for (int w = 1; w <= 10; ++w) {
    ASSERT_TRUE(reach_shop());
    // The last pass stays in the tenth shop, so the banked amount can be read before the next wave
    // begins.
    if (w < 10) gm->resume_after_shop();
  }
  EXPECT_EQ(gm->essence_banked_this_run(), 20);
  // Takes away the recruit price. With gold left, the wipe would open a recovery shop and the
  // helper below would report that the run did not end.
  gm->add_gold(-1000);
  gm->resume_after_shop();
  ASSERT_TRUE(lose_current_wave());
  auto m = meta();
  // The ten cleared waves were already banked as 20, so losing wave 11 adds nothing to the
  // balance. The lifetime total is credited only now, at the end of the run, and the records name
  // wave 10, the last one cleared.
  EXPECT_EQ(m->essence, 20);
  EXPECT_EQ(m->total_essence_earned, 20);
  EXPECT_EQ(m->highest_wave_reached, 10);
  EXPECT_EQ(m->best_ir_wave_per_tier[0], 10);
}

TEST_F(GmSaves, CampaignRunWithoutMetaLeavesNoUnlockNotices) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 2;
  gm->start_run(cfg, squad({"medieval_knight"}));
  // Puts a notice in by hand. The list might be empty anyway, and then its being empty after the
  // loss would show nothing.
  GameManagerTestAccess::add_unlock_awarded(*gm, UnlockDef{});
  ASSERT_TRUE(lose_current_wave());
  EXPECT_TRUE(gm->last_unlocks_awarded().empty());
}

// ---- Campaign retries ----

struct RetryCase {
  // Written into the loaded record before the price is taken, so the sums do not depend on the
  // income of the waves played.
  int saved_gold;
  int gold_after;  // saved gold - cost + bonus
  int bonus;
};

// Losing wave 14 leaves a campaign slot that stands in the shop after wave 13 and remembers 14 as
// the failed wave. Each pass loads it, pays for the retry, resumes, and loses wave 14 again. Every
// new loss makes the bonus and the revive available once more.
TEST_F(GmSaves, CampaignRetriesGrantGrowingBonusesAndAReviveOnce) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 13;
  gm->start_run(cfg, squad({"medieval_knight", "modern_marksman"}));
  ASSERT_TRUE(reach_shop());
  gm->resume_after_shop();
  ASSERT_EQ(gm->current_wave(), 14);
  ASSERT_TRUE(lose_current_wave());

  SaveDataRef rec = SaveSystem::load_run("campaign", 0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->current_wave, 13);
  EXPECT_EQ(rec->last_failed_wave, 14);
  // The loss itself grants nothing. Both marks stay false until a resume hands out the bonus and
  // the revive.
  EXPECT_FALSE(rec->retry_bonus_applied);
  EXPECT_FALSE(rec->retry_revive_applied);
  EXPECT_EQ(rec->gold, gm->gold());
  EXPECT_EQ(GameManagerTestAccess::last_failed_wave(*gm), 14);

  // Half the saved gold is paid, then the bonus is added: 50 - 25 + 15 = 40, 100 - 50 + 30 = 80,
  // 100 - 50 + 45 = 95. The bonus grows by 15 per retry and stops at 45, which the fourth case
  // shows.
  const std::vector<RetryCase> cases = {{50, 40, 15}, {100, 80, 30}, {100, 95, 45}, {100, 95, 45}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const RetryCase& c = cases[i];
    rec = SaveSystem::load_run("campaign", 0);
    ASSERT_NE(rec, nullptr);
    rec->gold = c.saved_gold;
    const int cost = GameManager::retry_cost_for_save(rec);
    EXPECT_EQ(cost, c.saved_gold / 2);
    // The price is taken here, by the caller, before the resume. resume_run only adds the bonus,
    // so leaving this line out would make the retry free.
    rec->gold -= cost;
    gm->resume_run(rec, rec->loadout, 0);
    gm->mark_retry_last_wave_used();
    EXPECT_EQ(gm->gold(), c.gold_after);
    EXPECT_EQ(gm->last_retry_bonus_gold(), c.bonus);
    EXPECT_EQ(gm->retry_count(), static_cast<int>(i) + 1);
    // The whole squad fell in wave 14, and each hero comes back with 30 percent of its full
    // health.
    for (Unit* u : gm->live_squad()) EXPECT_NEAR(u->hp, u->max_hp * 0.3, 1e-9);
    // The slot written for the bonus holds this shop, offer included.
    SaveDataRef written = SaveSystem::load_run("campaign", 0);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->gold, gm->gold());
    EXPECT_EQ(written->retry_count, static_cast<int>(i) + 1);
    EXPECT_TRUE(written->retry_bonus_applied);
    EXPECT_TRUE(written->retry_revive_applied);
    EXPECT_FALSE(written->shop_offer.empty());
    EXPECT_EQ(names(written->shop_offer), names(gm->current_shop_offer()));
    // Rewrites the whole slot from the live run. The retry count has to survive this and the next
    // loss, since the following pass expects it to be one higher.
    SaveSystem::save_run("campaign", 0, gm->make_save_record());
    gm->resume_after_shop();
    ASSERT_EQ(gm->current_wave(), 14);
    ASSERT_TRUE(lose_current_wave());
  }
}

TEST_F(GmSaves, RetryGoldIsToppedUpToThirtyAndASecondResumeKeepsSavedHealth) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 3;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  gm->resume_after_shop();
  ASSERT_TRUE(lose_current_wave());

  SaveDataRef rec = SaveSystem::load_run("campaign", 0);
  // With no gold the bonus of 15 gives only 15, so the balance is lifted to 30. The reported bonus
  // counts both parts.
  rec->gold = 0;
  gm->resume_run(rec, rec->loadout, 0);
  EXPECT_EQ(gm->gold(), 30);
  EXPECT_EQ(gm->last_retry_bonus_gold(), 30);  // 15 bonus and 15 to reach the floor

  // The same failure resumed again: no second bonus, no second revive.
  rec = SaveSystem::load_run("campaign", 0);
  ASSERT_TRUE(rec->retry_revive_applied);
  // A value that a second revive would overwrite with 30 percent of full health, so finding 77
  // again shows that the saved health was used.
  rec->loadout[0].hp = 77.0;
  gm->resume_run(rec, rec->loadout, 0);
  EXPECT_EQ(gm->gold(), 30);
  EXPECT_EQ(gm->last_retry_bonus_gold(), 0);
  EXPECT_EQ(gm->retry_count(), 1);
  EXPECT_NEAR(gm->live_squad()[0]->hp, 77.0, 1e-9);

  // Clearing the failed wave ends the retry.
  gm->resume_after_shop();
  ASSERT_TRUE(reach_shop());
  EXPECT_EQ(gm->retry_count(), 0);
  // The value that stands for no failed wave.
  EXPECT_EQ(GameManagerTestAccess::last_failed_wave(*gm), -99);
}

TEST_F(GmSaves, RetryBonusWriteHoldsAFreshlyRolledOfferWhenTheRecordHadNone) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 3;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  gm->resume_after_shop();
  ASSERT_TRUE(lose_current_wave());
  SaveDataRef rec = SaveSystem::load_run("campaign", 0);
  // Sends the record without an offer through the slot and back, so the resume starts from what a
  // stored record of that kind really yields.
  rec->shop_offer.clear();
  SaveSystem::save_run("campaign", 0, *rec);
  rec = SaveSystem::load_run("campaign", 0);
  gm->resume_run(rec, rec->loadout, 0);
  ASSERT_EQ(gm->current_shop_offer().size(), 3u);
  // The bonus has to be written after the new offer is rolled. Written earlier, the slot would
  // still hold an empty offer, and resuming it again could show other chips than these.
  SaveDataRef written = SaveSystem::load_run("campaign", 0);
  EXPECT_EQ(names(written->shop_offer), names(gm->current_shop_offer()));
}

TEST_F(GmSaves, RetryCostForSave) {
  EXPECT_EQ(GameManager::retry_cost_for_save(nullptr), 0);
  SaveData d;
  d.gold = 51;
  // Half of 51, rounded down. A null record costs nothing.
  EXPECT_EQ(GameManager::retry_cost_for_save(&d), 25);
}

// ---- Full retry with the same configuration object ----

TEST_F(GmSaves, FullRetryDoesNotStackAscensionOrSoftening) {
  auto cfg = RunConfig::infinite_run("prehistoric", "fixed", 3, true, false);
  gm->start_run(cfg, squad({"medieval_knight"}));
  // A copy by value, because start_run and the wave set-up write their derived values into the
  // very object that cfg points to.
  const RunConfig at_start = *cfg;
  ASSERT_GT(cfg->boss_hp_mult, 1.0);
  advance(3.0);  // queue set-up softens the enemies for one living hero
  const RunConfig in_wave = *cfg;
  ASSERT_NEAR(cfg->enemy_hp_mult, 0.55, 1e-12);

  // The second start gets a configuration that already holds ascension and softening. It must work
  // from the base values again: softening applied twice, for example, would give 0.55 x 0.55 =
  // 0.3025 for enemy health.
  gm->abandon_run();
  gm->start_run(cfg, squad({"medieval_knight"}));  // the host's full retry
  EXPECT_EQ(*cfg, at_start);
  advance(3.0);
  EXPECT_EQ(*cfg, in_wave);

  // A fresh configuration of the same tier derives the same values.
  auto fresh = RunConfig::infinite_run("prehistoric", "fixed", 3, true, false);
  gm->start_run(fresh, squad({"medieval_knight"}));
  EXPECT_EQ(*fresh, at_start);
}

TEST_F(GmSaves, RetryWithARebuiltCopyOfAResumedConfigurationDoesNotStackEither) {
  auto cfg = RunConfig::infinite_run("prehistoric", "fixed", 3, false, false);
  gm->start_run(cfg, squad({"medieval_knight"}));
  const RunConfig at_start = *cfg;
  ASSERT_TRUE(reach_shop());
  SaveDataRef rec = SaveSystem::load_run("infinite", 0);
  ASSERT_NE(rec, nullptr);
  // A separate object rebuilt from the record of a run that had already started at tier 3.
  // Starting with it must not apply the tier a second time, even though it never went through
  // start_run itself.
  RunConfigRef host_copy = rec->to_run_config();  // what a host keeps when it continues
  gm->resume_run(rec, rec->loadout, 0);
  gm->abandon_run();
  gm->start_run(host_copy, squad({"medieval_knight"}));
  EXPECT_DOUBLE_EQ(host_copy->boss_hp_mult, at_start.boss_hp_mult);
  EXPECT_DOUBLE_EQ(host_copy->enemy_hp_bonus_mult, at_start.enemy_hp_bonus_mult);
  EXPECT_DOUBLE_EQ(host_copy->essence_mult, at_start.essence_mult);
  EXPECT_EQ(host_copy->enemy_count_bonus, at_start.enemy_count_bonus);
  EXPECT_DOUBLE_EQ(host_copy->enemy_dmg_mult, at_start.enemy_dmg_mult);
}

// ---- Wipe-recovery loop ----

TEST_F(GmSaves, AbandonEndsAWipeRecoveryLoop) {
  keep_pacified = true;
  auto cfg = ir_meta();
  cfg->start_wave = 6;
  cfg->start_gold = 40;
  gm->start_run(cfg, squad({"medieval_knight"}));
  // A count instead of a flag, so a run end reported twice would be noticed.
  int ended = 0;
  bool victory = true;
  gm->battle_ended.connect([&](bool v) {
    ++ended;
    victory = v;
  });
  wait_for_full_wave();
  ASSERT_TRUE(run_until([&] {
    kill_heroes();
    return gm->phase() == Phase::SHOP;
  }, 5000));
  // Nobody is recruited: the same wave starts with no squad, is lost at once, and the shop
  // opens again because the gold still pays a recruit.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(gm->shop_is_wipe_recovery());
    gm->resume_after_shop();
    ASSERT_TRUE(run_until([&] { return gm->phase() != Phase::BATTLE; }, 5000));
    ASSERT_EQ(gm->phase(), Phase::SHOP);
    EXPECT_EQ(gm->current_wave(), 6);
  }
  // Losing a wave into a recovery shop is not a run end, so none of the four wipes may have sent
  // battle_ended.
  EXPECT_EQ(ended, 0);
  gm->abandon_run();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(victory);
  EXPECT_EQ(gm->phase(), Phase::RESULT);
  EXPECT_FALSE(SaveSystem::has_run("infinite", 0));
  EXPECT_EQ(meta()->run_count, 1);
  EXPECT_EQ(meta()->highest_wave_reached, 5);  // wave 6 was never cleared
  gm->abandon_run();  // the run is over: nothing more
  EXPECT_EQ(ended, 1);
}

// ---- Save points ----

// Every shop action and phase change reaches a save point; one that finds the record as it was
// last written writes nothing (the shop left without an action, the loop of empty recovery
// shops), and the slot holds the same record all the same.
TEST_F(GmSaves, ASavePointThatFindsNothingChangedWritesNothing) {
  // Counts writes through the log: the sink adds one for each info message that begins with the
  // saver's text for this slot. If that wording changes, the counts here stay at zero.
  int saves = 0;
  eng::set_log_sink([&](eng::LogLevel level, const std::string& msg) {
    if (level == eng::LogLevel::INFO && msg.rfind("[SaveSystem] saved mode=infinite index=0", 0) == 0) ++saves;
  });
  keep_pacified = true;
  auto cfg = ir_meta();
  cfg->start_wave = 6;
  cfg->start_gold = 40;
  gm->start_run(cfg, squad({"medieval_knight"}));
  wait_for_full_wave();
  ASSERT_TRUE(run_until([&] {
    kill_heroes();
    return gm->phase() == Phase::SHOP;
  }, 5000));
  EXPECT_EQ(saves, 1) << "the shop entry";
  gm->checkpoint_shop_state();
  gm->checkpoint_shop_state();
  EXPECT_EQ(saves, 1) << "checkpoints with nothing changed";
  ASSERT_FALSE(gm->reroll_shop_offer().empty());
  EXPECT_EQ(saves, 2) << "an offer change";
  SaveDataRef rec = SaveSystem::load_run("infinite", 0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(names(rec->shop_offer), names(gm->current_shop_offer()));
  EXPECT_EQ(rec->gold, gm->gold());

  // Left without a recruit: each lost wave opens the next recovery shop, written once.
  for (int i = 0; i < 3; ++i) {
    gm->resume_after_shop();
    ASSERT_TRUE(run_until([&] { return gm->phase() != Phase::BATTLE; }, 5000));
    ASSERT_EQ(gm->phase(), Phase::SHOP);
  }
  // Two writes before the loop, the shop entry and the reroll, and one for each of the three
  // recovery shops.
  EXPECT_EQ(saves, 5);
  rec = SaveSystem::load_run("infinite", 0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(names(rec->shop_offer), names(gm->current_shop_offer()));
  EXPECT_TRUE(rec->shop_is_wipe_recovery);

  // A slot removed behind the controller's back is written again at the next save point.
  SaveSystem::clear_run("infinite", 0);
  gm->checkpoint_shop_state();
  EXPECT_EQ(saves, 6);
  EXPECT_TRUE(SaveSystem::has_run("infinite", 0));
}

}  // namespace

// ---- Numbers from outside ----

TEST_F(GmSaves, AJumpStartBeyondTheGameIsHeldToTheHighestPlayableWave) {
  DevFlags::parse({"--dev-wave=100000"});
  auto cfg = plain_endless();
  DevFlags::apply_to(cfg);
  gm->start_run(cfg, squad({"medieval_knight"}));
  EXPECT_EQ(gm->current_wave(), DevFlags::MAX_START_WAVE);  // the jump plays that wave next
  // Every wave's gold before the jump, summed without wrapping.
  int64_t want = GameManager::STARTING_GOLD;
  for (int64_t w = 1; w < DevFlags::MAX_START_WAVE; ++w)
    want += GameManager::GOLD_PER_WAVE_BASE + GameManager::GOLD_PER_WAVE_SCALE * w;
  EXPECT_EQ(gm->gold(), want);
}

TEST_F(GmSaves, ASavedWaveBeyondTheGameResumesWithinIt) {
  struct Case {
    const char* name;
    RunConfigRef config;
    int64_t stored_wave;
    int resumed_wave;
  };
  complete_tutorial();
  // 2^31 is one more than a signed 32-bit integer can hold, so a careless conversion would turn it
  // negative. An endless run is held between 0 and MAX_WAVE; the campaign stops at 29, the last
  // shop before its final wave.
  const std::vector<Case> table = {
      {"endless at 2^31", plain_endless(), int64_t{1} << 31, static_cast<int>(save_fields::MAX_WAVE)},
      {"endless below zero", plain_endless(), -7, 0},
      {"campaign past its last wave", RunConfig::campaign(), int64_t{1} << 31, 29},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    SaveData d;
    d.copy_config_fields(*c.config);
    eng::Json j = d.to_json();
    // The number is placed in the JSON, so it reaches the run by the same way as a stored file and
    // has to be brought into range on that way.
    j["current_wave"] = c.stored_wave;
    ASSERT_TRUE(eng::write_json_file(SaveSystem::slot_path(c.config->slot_name(), 1), j));
    SaveDataRef rec = SaveSystem::load_run(c.config->slot_name(), 1);
    ASSERT_NE(rec, nullptr);
    // The record was given no loadout, so a squad is passed in its place. Slot index 1 keeps these
    // files apart from the slot 0 used by the other tests.
    gm->resume_run(rec, squad({"medieval_knight"}), 1);
    EXPECT_EQ(gm->current_wave(), c.resumed_wave);
    EXPECT_EQ(gm->phase(), Phase::SHOP);
  }
}
