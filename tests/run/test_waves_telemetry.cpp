// Combat telemetry per squad slot and the run totals built from it.
#include <gtest/gtest.h>

#include <memory>

#include "combat/unit.h"
#include "data/chip.h"
#include "data/loadout.h"
#include "run/combat_telemetry.h"
#include "devsupport/unit_test_access.h"

namespace {

// Builds a bare unit outside any arena. A slot of -1 means it holds no squad place, and a summoner
// slot of 0 or more also marks it as summoned, so the two summon fields cannot disagree.
std::unique_ptr<Unit> make_unit(Unit::Team team, int64_t slot, const std::string& def_id,
                                int64_t summoner_slot = -1) {
  auto u = std::make_unique<Unit>();
  u->team = team;
  u->loadout_slot = slot;
  u->def_id = def_id;
  u->display_name = def_id + "_name";
  UnitTestAccess::set_summoner_slot(*u, summoner_slot);
  UnitTestAccess::set_is_summoned(*u, summoner_slot >= 0);
  return u;
}

// The name only matters to tests that look at it; telemetry groups firings by behaviour.
ChipRef chip(Behavior b, const std::string& name = "c") {
  return Chip::make(name, "", Category::TRIGGER, b, eng::Color::white());
}

// Two heroes hold slots 0 and 1, the summon belongs to slot 1, and two enemies of different kinds
// serve as targets. Tests emit the units' signals by hand and then read the figures, so no combat
// runs.
class WavesTelemetry : public ::testing::Test {
 protected:
  void SetUp() override {
    hero0 = make_unit(Unit::Team::PLAYER, 0, "medieval_knight");
    hero1 = make_unit(Unit::Team::PLAYER, 1, "modern_marksman");
    summon = make_unit(Unit::Team::PLAYER, -1, "prehistoric_minion_elite", 1);
    enemy = make_unit(Unit::Team::ENEMY, -1, "prehistoric_nomad");
    enemy2 = make_unit(Unit::Team::ENEMY, -1, "prehistoric_bowman");
    t.reset(3);
    // The arena wires every unit it registers; the controller registers heroes afterwards.
    for (Unit* u : {hero0.get(), hero1.get(), summon.get(), enemy.get(), enemy2.get()}) t.wire_unit(u);
    t.register_player_unit(hero0.get());
    t.register_player_unit(hero1.get());
    t.register_player_unit(summon.get());
  }
  // Declared before the units, so it is destroyed after them: at the end of a test the units are
  // freed while the telemetry still exists. The opposite order has a test of its own.
  CombatTelemetry t;
  std::unique_ptr<Unit> hero0, hero1, summon, enemy, enemy2;
};

}  // namespace

// Rows are created by registration, not by the first event, so idle heroes still show up. All
// scores are 0 here, and the tie goes to the lowest slot.
TEST_F(WavesTelemetry, IdleHeroesHaveZeroRowsAndSlotZeroIsMvp) {
  auto snap = t.snapshot();
  EXPECT_EQ(snap.wave, 3);
  ASSERT_EQ(snap.rows.size(), 2u);  // the summon has no row
  EXPECT_EQ(snap.rows[0]->slot, 0);
  EXPECT_EQ(snap.rows[0]->def_id, "medieval_knight");
  EXPECT_EQ(snap.rows[0]->display_name, "medieval_knight_name");
  EXPECT_EQ(snap.rows[1]->dmg_dealt, 0.0);
  // The best player is one of the row objects themselves, not a separate copy.
  EXPECT_EQ(snap.mvp, snap.rows[0]);
}

TEST_F(WavesTelemetry, CountsDamageKillsHealingPerSlotOncePerEvent) {
  // Wired twice (arena and registration) but counted once.
  t.wire_unit(hero0.get());
  t.register_player_unit(hero0.get());

  hero0->dealt_damage.emit(hero0.get(), enemy.get(), 30.0);
  hero0->dealt_damage.emit(hero0.get(), enemy.get(), 0.0);    // ignored
  hero0->dealt_damage.emit(hero0.get(), enemy.get(), -5.0);   // ignored
  // Damage taken is read from the attacker's signal, so enemies have to be wired as well, even
  // though they never get a row.
  enemy->dealt_damage.emit(enemy.get(), hero0.get(), 12.5);   // reaches dmg_taken
  enemy->killed.emit(enemy.get(), hero1.get());               // kills by enemies do not count
  hero0->killed.emit(hero0.get(), enemy.get());
  hero0->healed.emit(hero0.get(), 7.0);
  summon->healed.emit(summon.get(), 9.0);  // summons' healing is not counted

  auto r0 = t.slot_stats(0);
  auto r1 = t.slot_stats(1);
  EXPECT_DOUBLE_EQ(r0->dmg_dealt, 30.0);
  EXPECT_DOUBLE_EQ(r0->dmg_taken, 12.5);
  EXPECT_EQ(r0->kills, 1);
  EXPECT_DOUBLE_EQ(r0->heals_received, 7.0);
  EXPECT_EQ(r1->kills, 0);
  EXPECT_EQ(r1->heals_received, 0.0);
  // The list holds the kinds of the victims. The hero killed by the enemy above is not in it.
  EXPECT_EQ(t.enemies_killed_this_wave, (std::vector<std::string>{"prehistoric_nomad"}));
}

// Summon figures are kept in fields of their own, so the summoner's direct damage stays 0 while
// the score still includes both.
TEST_F(WavesTelemetry, SummonFiguresGoToTheSummonerAndLiftItsMvpScore) {
  hero0->dealt_damage.emit(hero0.get(), enemy.get(), 60.0);
  summon->dealt_damage.emit(summon.get(), enemy.get(), 20.0);
  summon->killed.emit(summon.get(), enemy2.get());
  auto r1 = t.slot_stats(1);
  EXPECT_DOUBLE_EQ(r1->dmg_dealt, 0.0);
  EXPECT_DOUBLE_EQ(r1->dmg_dealt_via_summons, 20.0);
  EXPECT_EQ(r1->kills_via_summons, 1);
  // One kill adds 50 to the score, so slot 1 reaches 20 + 50 = 70 against 60 for slot 0, without
  // having dealt any damage itself.
  EXPECT_TRUE(t.killed_kind_this_wave("prehistoric_bowman"));
  // 20 + 50 beats 60.
  EXPECT_EQ(t.snapshot().mvp, r1);
}

// 50 damage and one kill both score 50, which gives an exact tie between two active heroes.
TEST_F(WavesTelemetry, MvpTieGoesToLowerSlot) {
  hero0->dealt_damage.emit(hero0.get(), enemy.get(), 50.0);
  hero1->killed.emit(hero1.get(), enemy.get());
  auto snap = t.snapshot();
  EXPECT_DOUBLE_EQ(snap.rows[0]->mvp_score(), snap.rows[1]->mvp_score());
  EXPECT_EQ(snap.mvp->slot, 0);
}

TEST_F(WavesTelemetry, ChipFiringsCountedByBehaviourIndexWithTopChip) {
  ChipRef a = chip(Behavior::ON_HIT_BURST, "burst");
  ChipRef a2 = chip(Behavior::ON_HIT_BURST, "burst copy");
  ChipRef b = chip(Behavior::AEGIS, "aegis");
  hero0->chip_fired.emit(a);
  hero0->chip_fired.emit(b);
  hero0->chip_fired.emit(b);
  hero0->chip_fired.emit(a2);  // same behaviour: same entry, first chip kept
  hero0->chip_fired.emit(nullptr);
  summon->chip_fired.emit(a);  // no row for a summon
  enemy->chip_fired.emit(a);   // enemies are not connected for firings

  auto r0 = t.slot_stats(0);
  // Five firings reach hero0. The null one is dropped and the two burst chips share one entry,
  // which leaves two entries with a count of 2 each.
  ASSERT_EQ(r0->chip_counts.size(), 2u);
  const auto* burst = r0->find_chip_count(behavior_index(Behavior::ON_HIT_BURST));
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->count, 2);
  EXPECT_EQ(burst->chip, a);
  // Equal counts: the entry added first stays on top.
  EXPECT_EQ(r0->top_chip(), a);
  EXPECT_EQ(r0->top_chip_count(), 2);
  // The third aegis firing makes it 3 to 2, and only a strictly higher count takes the top place.
  hero0->chip_fired.emit(b);
  EXPECT_EQ(r0->top_chip(), b);
  // Slot 1 stays empty although its summon fired a chip. Unlike damage and kills, firings are not
  // passed on to the summoner.
  EXPECT_EQ(t.slot_stats(1)->top_chip(), nullptr);
  EXPECT_EQ(t.slot_stats(1)->top_chip_count(), 0);
}

TEST_F(WavesTelemetry, ResetKeepsOldSnapshotsAndConnections) {
  hero0->dealt_damage.emit(hero0.get(), enemy.get(), 10.0);
  // The snapshot shares the row objects with the telemetry. Reset must therefore let go of its
  // rows and start new ones, because clearing them in place would wipe the figures held here.
  auto old = t.snapshot();
  t.reset(4);
  EXPECT_TRUE(t.snapshot().rows.empty());
  EXPECT_TRUE(t.enemies_killed_this_wave.empty());
  EXPECT_DOUBLE_EQ(old.rows[0]->dmg_dealt, 10.0);
  // Reset removes the rows but not the signal connections. Registering again brings the row back
  // and must not connect a second time, or the next hit would count as 10 instead of 5.
  t.register_player_unit(hero0.get());
  hero0->dealt_damage.emit(hero0.get(), enemy.get(), 5.0);
  EXPECT_DOUBLE_EQ(t.slot_stats(0)->dmg_dealt, 5.0);  // still connected, once
  EXPECT_DOUBLE_EQ(old.rows[0]->dmg_dealt, 10.0);
}

TEST_F(WavesTelemetry, WiringKeysOnInstanceIdNotAddress) {
  // A new unit (possibly built where a freed one lived) is a new unit to the telemetry.
  eng::ObjectId old_id = hero1->get_instance_id();
  hero1.reset();
  auto fresh = make_unit(Unit::Team::PLAYER, 1, "modern_slayer");
  EXPECT_NE(fresh->get_instance_id(), old_id);
  // The new unit may sit at the old address. If wiring were remembered by address, it would pass
  // for already connected and its events would be lost.
  EXPECT_FALSE(t.is_wired(fresh.get()));
  // Registration also wires a unit that was never wired before, so the hit below is counted
  // without a separate wire_unit call.
  t.register_player_unit(fresh.get());
  EXPECT_TRUE(t.is_wired(fresh.get()));
  fresh->dealt_damage.emit(fresh.get(), enemy.get(), 4.0);
  EXPECT_DOUBLE_EQ(t.slot_stats(1)->dmg_dealt, 4.0);
  EXPECT_EQ(t.slot_stats(1)->def_id, "modern_slayer");
}

TEST_F(WavesTelemetry, IgnoresMissingAndEnemyUnitsOnRegistration) {
  t.register_player_unit(nullptr);
  t.register_player_unit(enemy.get());
  t.wire_unit(nullptr);
  // The two rows are those of the heroes registered in SetUp; none of the three calls adds one or
  // fails.
  EXPECT_EQ(t.snapshot().rows.size(), 2u);
}

TEST_F(WavesTelemetry, TelemetryGoneFirstLeavesUnitsSafe) {
  auto temp = std::make_unique<CombatTelemetry>();
  temp->reset(1);
  temp->register_player_unit(hero0.get());
  // Destroying the telemetry has to cut its connections to hero0. The fixture's own telemetry
  // stays connected, so the signals below still have a live listener.
  temp.reset();
  hero0->dealt_damage.emit(hero0.get(), enemy.get(), 3.0);  // must not touch freed memory
  hero0->chip_fired.emit(chip(Behavior::AEGIS));
  // There is no value to compare; the test passes by getting this far without a crash.
  SUCCEED();
}

TEST(WavesRunStats, FoldsClearedWavesAndRestartsSwappedSlots) {
  RunStats run;
  CombatTelemetry t;
  auto knight = make_unit(Unit::Team::PLAYER, 0, "medieval_knight");
  auto marks = make_unit(Unit::Team::PLAYER, 1, "modern_marksman");
  auto foe = make_unit(Unit::Team::ENEMY, -1, "prehistoric_nomad");
  ChipRef burst = chip(Behavior::ON_HIT_BURST);

  t.reset(1);
  t.register_player_unit(knight.get());
  t.register_player_unit(marks.get());
  knight->dealt_damage.emit(knight.get(), foe.get(), 40.0);
  knight->chip_fired.emit(burst);
  marks->killed.emit(marks.get(), foe.get());
  // The fold has to come before the next reset, because reset empties the rows that the snapshot
  // is built from.
  run.fold_in_snapshot(t.snapshot());

  t.reset(2);
  // After the reset no hero is registered yet, so the snapshot is empty and the wave is not
  // counted.
  run.fold_in_snapshot(t.snapshot());  // no rows: nothing, not even the count
  EXPECT_EQ(run.waves_aggregated(), 1);

  t.register_player_unit(knight.get());
  // A different def_id in the same slot is what marks a swap. The run then starts that slot's
  // record afresh instead of adding to the old one.
  auto slayer = make_unit(Unit::Team::PLAYER, 1, "modern_slayer");  // recruit swapped slot 1
  t.register_player_unit(slayer.get());
  knight->dealt_damage.emit(knight.get(), foe.get(), 10.0);
  knight->chip_fired.emit(burst);
  knight->chip_fired.emit(burst);
  slayer->dealt_damage.emit(slayer.get(), foe.get(), 5.0);
  run.fold_in_snapshot(t.snapshot());

  auto snap = run.snapshot();
  // In a run snapshot, wave is the number of waves folded in, not the number of the last wave.
  EXPECT_EQ(snap.wave, 2);
  ASSERT_EQ(snap.rows.size(), 2u);
  // Slot 0 kept its unit, so both waves add up: 40 + 10 = 50 damage and 1 + 2 = 3 firings.
  EXPECT_DOUBLE_EQ(snap.rows[0]->dmg_dealt, 50.0);
  EXPECT_EQ(snap.rows[0]->find_chip_count(behavior_index(Behavior::ON_HIT_BURST))->count, 3);
  EXPECT_EQ(snap.rows[1]->def_id, "modern_slayer");
  EXPECT_EQ(snap.rows[1]->kills, 0);  // the marksman's kill went with the old record
  EXPECT_DOUBLE_EQ(snap.rows[1]->dmg_dealt, 5.0);
  EXPECT_EQ(snap.mvp->slot, 0);
}

TEST(WavesRunStats, SaveRoundTripKeepsRowsMvpAndCount) {
  RunStats run;
  CombatTelemetry t;
  auto a = make_unit(Unit::Team::PLAYER, 0, "medieval_knight");
  // The slots are 0 and 2, so the row position differs from the slot number: the second saved row
  // belongs to slot 2.
  auto b = make_unit(Unit::Team::PLAYER, 2, "undead_wizard");
  auto foe = make_unit(Unit::Team::ENEMY, -1, "prehistoric_nomad");
  t.reset(5);
  t.register_player_unit(a.get());
  t.register_player_unit(b.get());
  b->dealt_damage.emit(b.get(), foe.get(), 33.25);
  b->killed.emit(b.get(), foe.get());
  foe->dealt_damage.emit(foe.get(), a.get(), 8.5);
  a->healed.emit(a.get(), 4.0);
  b->chip_fired.emit(chip(Behavior::ON_HIT_CHAIN, "Chain"));
  run.fold_in_snapshot(t.snapshot());
  // Folding the same snapshot twice doubles the figures and the wave count, so the restored data
  // is an accumulated total: 33.25 damage becomes 66.5.
  run.fold_in_snapshot(t.snapshot());

  std::vector<eng::Json> saved = run.to_save_array();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1]["slot"], 2);
  // JSON object keys are strings, so the behaviour index is stored as text and has to be parsed
  // again on loading.
  EXPECT_TRUE(saved[1]["chip_counts"].contains(std::to_string(behavior_index(Behavior::ON_HIT_CHAIN))));

  RunStats back;
  back.restore_from_save(saved, run.waves_aggregated());
  auto s1 = run.snapshot();
  auto s2 = back.snapshot();
  // The wave count is not part of the saved array. It is passed to the restore separately.
  EXPECT_EQ(s2.wave, 2);
  ASSERT_EQ(s2.rows.size(), s1.rows.size());
  for (size_t i = 0; i < s1.rows.size(); ++i)
    EXPECT_EQ(RunStats::slot_to_json(*s1.rows[i]), RunStats::slot_to_json(*s2.rows[i])) << i;
  EXPECT_EQ(s2.mvp->slot, s1.mvp->slot);
  EXPECT_EQ(s2.rows[1]->top_chip()->chip_name, "Chain");

  // Missing keys take the defaults; junk is skipped.
  back.restore_from_save({eng::Json{{"slot", 3}}, eng::Json("junk")}, -4);
  // The negative count becomes 0, and the single remaining row shows that a restore replaces what
  // was there before.
  EXPECT_EQ(back.waves_aggregated(), 0);
  ASSERT_EQ(back.snapshot().rows.size(), 1u);
  EXPECT_EQ(back.snapshot().rows[0]->kills, 0);
  EXPECT_TRUE(back.snapshot().rows[0]->chip_counts.empty());
}

TEST_F(WavesTelemetry, FreedUnitsAreForgottenSoALongRunStaysSmall) {
  // A thousand waves of enemies that fight, die and are freed, as in an endless run.
  for (int wave = 4; wave < 1004; ++wave) {
    t.reset(wave);
    for (int i = 0; i < 8; ++i) {
      // The unit is freed at the end of each pass, so 8000 enemies come and go. Without forgetting
      // them, the wiring record would grow by eight entries every wave.
      auto foe = make_unit(Unit::Team::ENEMY, -1, "prehistoric_nomad");
      t.wire_unit(foe.get());
      foe->dealt_damage.emit(foe.get(), hero0.get(), 1.0);
      hero0->killed.emit(hero0.get(), foe.get());
    }
  }
  t.reset(1004);
  // Only the units still alive are remembered, and they stay wired exactly once.
  EXPECT_EQ(t.wired_count(), 5u);
  EXPECT_TRUE(t.is_wired(hero0.get()));
  // The heroes have not been registered since the reset, so there is no row for this hit to land
  // in. That is why the final figure is 2.0 and not 4.0.
  enemy->dealt_damage.emit(enemy.get(), hero0.get(), 2.0);
  EXPECT_EQ(t.slot_stats(0), nullptr);  // rows come back when the controller registers heroes
  t.register_player_unit(hero0.get());
  enemy->dealt_damage.emit(enemy.get(), hero0.get(), 2.0);
  EXPECT_DOUBLE_EQ(t.slot_stats(0)->dmg_taken, 2.0);
}

TEST(WavesRunStats, SavedFiguresAreHeldToWhatTheRunCanAddTo) {
  // Built from the enum so that the key stays valid if behaviours are renumbered.
  const std::string chain = std::to_string(behavior_index(Behavior::ON_HIT_CHAIN));
  eng::Json row = {{"slot", 0},
                   {"def_id", "medieval_knight"},
                   {"kills", 2147483647},
                   {"kills_via_summons", -5},
                   {"dmg_dealt", 1e308},
                   {"dmg_taken", "nan"},
                   {"chip_counts",
                    {{chain, {{"count", 2147483647}}}, {"-3", {{"count", 1}}}, {"999", {{"count", 1}}}}}};
  RunStats run;
  // Each bad value is handled by itself: counts are held between 0 and the cap, the huge amount is
  // cut to its maximum, and text in place of a number gives 0. Chip entries with index -3 or 999
  // are dropped.
  run.restore_from_save({row}, 0);
  auto s = run.slot_stats(0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kills, save_fields::MAX_COUNT);
  EXPECT_EQ(s->kills_via_summons, 0);
  EXPECT_EQ(s->dmg_dealt, RunStats::MAX_SAVED_AMOUNT);
  EXPECT_EQ(s->dmg_taken, 0.0);
  ASSERT_EQ(s->chip_counts.size(), 1u);  // behaviour indices that exist only
  EXPECT_EQ(s->chip_counts[0].second.count, save_fields::MAX_COUNT);

  // A wave folded in on top adds without wrapping.
  CombatTelemetry::Snapshot wave;
  auto w = std::make_shared<CombatTelemetry::SlotStats>();
  w->slot = 0;
  // The def_id has to match the restored row. Otherwise the slot would count as swapped and
  // restart with 1000 kills.
  w->def_id = "medieval_knight";
  w->kills = 1000;
  wave.rows.push_back(w);
  run.fold_in_snapshot(wave);
  // The cap applies on loading, not on adding, so the total may pass it. It must lie far enough
  // below the integer limit to leave room for later waves.
  EXPECT_EQ(run.slot_stats(0)->kills, save_fields::MAX_COUNT + 1000);
}
