// The plain records: run configuration factories and save modes, meta progress helpers,
// loadout entries and the configuration rebuilt from a run slot.
#include <gtest/gtest.h>

#include "data/ascension_library.h"
#include "data/loadout.h"
#include "data/meta_progress.h"
#include "data/run_config.h"
#include "data/save_data.h"

// A default-built RunConfig and the infinite_run() factory share the save slot "infinite" but not
// their defaults: the plain one has apply_meta off and a fixed arena, the factory turns apply_meta
// on and uses "mixed". Changing one set of defaults does not change the other, so both are pinned
// here.
TEST(RunConfigTest, FactoriesAndSaveModes) {
  RunConfig plain;
  EXPECT_TRUE(plain.is_ir());
  EXPECT_EQ(plain.total_waves, -1);
  EXPECT_FALSE(plain.apply_meta);
  EXPECT_EQ(plain.arena_mode, "fixed");
  EXPECT_EQ(plain.slot_name(), "infinite");

  auto campaign = RunConfig::campaign();
  EXPECT_TRUE(campaign->is_campaign());
  EXPECT_FALSE(campaign->is_ir());
  EXPECT_EQ(campaign->total_waves, 30);
  EXPECT_TRUE(campaign->show_story);
  EXPECT_FALSE(campaign->apply_meta);
  EXPECT_EQ(campaign->slot_name(), "campaign");

  auto ir = RunConfig::infinite_run();
  EXPECT_TRUE(ir->progressive_squad);
  EXPECT_FALSE(ir->standalone_squad_run);
  EXPECT_EQ(ir->arena_mode, "mixed");
  EXPECT_EQ(ir->selected_ascension_tier, 0);
  EXPECT_TRUE(ir->apply_meta);
  EXPECT_EQ(ir->slot_name(), "infinite");

  // These arguments go through the same factory as the run above but give the run its own slot
  // name, so a squad run and an ordinary infinite run do not overwrite each other's saves.
  auto squad = RunConfig::infinite_run("prehistoric", "mixed", 0, false, true);
  EXPECT_TRUE(squad->is_ir());
  EXPECT_EQ(squad->slot_name(), "squad_run");

  auto gauntlet = RunConfig::boss_gauntlet();
  EXPECT_TRUE(gauntlet->is_ir());
  EXPECT_EQ(gauntlet->total_waves, 10);
  EXPECT_FALSE(gauntlet->progressive_squad);
  EXPECT_EQ(gauntlet->slot_name(), "boss_gauntlet");
  // The gauntlet test comes first.
  gauntlet->standalone_squad_run = true;
  EXPECT_EQ(gauntlet->slot_name(), "boss_gauntlet");

  RunConfig unknown;
  // A preset outside the known values gets an empty slot name, and SaveSystem refuses to save
  // under an empty mode, so such a run cannot land in another mode's slot.
  unknown.preset = static_cast<Preset>(7);
  EXPECT_EQ(unknown.slot_name(), "");
}

TEST(MetaProgressTest, GrantsNeverDuplicateOrLower) {
  MetaProgress m;
  m.grant_talent_rank("vitality", 2);
  m.grant_talent_rank("vitality", 2);
  // A grant keeps the higher of the held and the granted rank: 1 over 2 leaves 2, while the 3
  // granted below raises it to 3. A talent without a grant reads as rank 0.
  m.grant_talent_rank("vitality", 1);
  EXPECT_EQ(m.talent_rank("vitality"), 2);
  EXPECT_EQ(m.talent_rank("missing"), 0);
  m.grant_talent_rank("vitality", 3);
  EXPECT_EQ(m.talent_rank("vitality"), 3);

  EXPECT_TRUE(m.grant_unlock("xeno_stalker"));
  // The return value tells whether the grant was new; a repeat returns false and leaves the list
  // at one item.
  EXPECT_FALSE(m.grant_unlock("xeno_stalker"));
  EXPECT_EQ(m.unlocks.size(), 1u);
  EXPECT_TRUE(m.has_unlock("xeno_stalker"));

  EXPECT_TRUE(m.grant_steam_achievement("first_blood"));
  EXPECT_FALSE(m.grant_steam_achievement("first_blood"));
  m.record_chip_equipped("Aegis");
  m.record_chip_equipped("Aegis");
  m.record_branch_completed("tank");
  m.record_enemy_defeated("undead_walker");
  m.mark_gate_resolved("medieval_world");
  m.mark_gate_resolved("medieval_world");
  EXPECT_EQ(m.chips_ever_equipped.size(), 1u);
  EXPECT_EQ(m.resolved_unlock_gates.size(), 1u);
  EXPECT_TRUE(m.has_equipped_chip("Aegis"));
  EXPECT_TRUE(m.has_completed_branch("tank"));
  EXPECT_FALSE(m.has_completed_branch("striker"));
  EXPECT_TRUE(m.has_defeated_enemy("undead_walker"));
  EXPECT_TRUE(m.has_resolved_gate("medieval_world"));
}

TEST(MetaProgressTest, AscensionSelection) {
  MetaProgress m;
  EXPECT_EQ(m.max_selectable_ascension_tier(), 0);
  // The selectable tiers run from 0 to one above the highest cleared: a fresh record offers 0,
  // clearing 0 opens 1, and clearing 4 opens 5.
  EXPECT_TRUE(m.can_select_ascension_tier(0));
  EXPECT_FALSE(m.can_select_ascension_tier(1));
  EXPECT_FALSE(m.can_select_ascension_tier(-1));

  EXPECT_TRUE(m.mark_ascension_cleared(0));
  EXPECT_EQ(m.highest_ascension_cleared, 0);
  EXPECT_FALSE(m.mark_ascension_cleared(0));
  EXPECT_TRUE(m.can_select_ascension_tier(1));
  // Clearing 4 straight after 0 is accepted, so the tiers between need no clear of their own.
  // Marking 2 afterwards returns false because the record does not go down.
  EXPECT_TRUE(m.mark_ascension_cleared(4));
  EXPECT_FALSE(m.mark_ascension_cleared(2));
  EXPECT_EQ(m.highest_ascension_cleared, 4);
  EXPECT_EQ(m.max_selectable_ascension_tier(), 5);
}

TEST(LoadoutEntryTest, DefaultsAndPermadeadPresence) {
  LoadoutEntry fresh("medieval_paladin");
  eng::Json j = fresh.to_json();
  // The flag is written when it is set and left out otherwise, so a reader has to take a missing
  // key as false.
  EXPECT_FALSE(j.contains("vet_permadead"));
  EXPECT_DOUBLE_EQ(j["hp"].get<double>(), -1.0);
  fresh.vet_permadead = true;
  EXPECT_TRUE(fresh.to_json()["vet_permadead"].get<bool>());

  // A set-up entry holds only def_id and chips; the peak level follows the level.
  auto read = LoadoutEntry::from_json({{"def_id", "modern_looter"}, {"chips", eng::Json::array()}, {"vet_level", 7}});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->vet_level, 7);
  EXPECT_EQ(read->vet_peak_level, 7);
  EXPECT_EQ(read->vet_xp, 0);
  EXPECT_DOUBLE_EQ(read->hp, -1.0);
  EXPECT_FALSE(read->vet_permadead);
}

TEST(LoadoutEntryTest, DuplicateGivesIndependentChips) {
  LoadoutEntry e("prehistoric_nomad",
                 {Chip::make("Aegis", "", Category::EMERGENCY, Behavior::AEGIS, eng::Color::white()),
                  nullptr});
  // Chips are held by reference, so a copy that shared them would carry an upgrade back to the
  // original entry. duplicate() makes new chips and keeps the null that marks an empty chip
  // position.
  LoadoutEntry copy = e.duplicate();
  ASSERT_EQ(copy.chips.size(), 2u);
  EXPECT_EQ(copy.chips[1], nullptr);
  copy.chips[0]->level = 2;
  EXPECT_EQ(e.chips[0]->level, 0);
}

TEST(SaveDataTest, RebuiltConfigAppliesTierOnce) {
  SaveData d;
  d.selected_ascension_tier = 3;
  d.apply_meta = false;  // the tier applies regardless
  d.run_seed = 4242;
  auto rebuilt = d.to_run_config();

  RunConfig expected;
  expected.preset = d.preset;
  expected.apply_meta = false;
  expected.run_seed = 4242;
  expected.arena_mode = d.arena_mode;
  // The expected config gets the tier applied once by hand. If to_run_config() skipped it or
  // applied it a second time, the multipliers would differ and the comparison would fail.
  AscensionLibrary::apply(expected, 3);
  EXPECT_EQ(*rebuilt, expected);
  // Equality alone would also hold if applying a tier changed nothing, so this shows that tier 3
  // really raises enemy health.
  EXPECT_GT(rebuilt->enemy_hp_bonus_mult, 1.0);
}

TEST(SaveDataTest, ConfigRoundTripKeepsModeAndDropsDeveloperStart) {
  auto squad = RunConfig::infinite_run("medieval", "random", 0, false, true);
  // These three are set away from their defaults so that a value carried through the record would
  // show. They come back as 0, -1 and 1.0.
  squad->start_wave = 12;
  squad->start_gold = 500;
  squad->enemy_hp_mult = 3.0;
  SaveData d;
  d.copy_config_fields(*squad);
  auto rebuilt = d.to_run_config();
  EXPECT_EQ(rebuilt->slot_name(), "squad_run");
  EXPECT_EQ(rebuilt->arena_theme_id, "medieval");
  EXPECT_EQ(rebuilt->arena_mode, "random");
  EXPECT_EQ(rebuilt->start_wave, 0);
  EXPECT_EQ(rebuilt->start_gold, -1);
  EXPECT_DOUBLE_EQ(rebuilt->enemy_hp_mult, 1.0);
}

TEST(SaveDataTest, MissingFieldsTakeRecordDefaults) {
  auto d = SaveData::from_json({{"version", 3}});
  ASSERT_TRUE(d);
  // The record's own defaults differ from those of a plain RunConfig, which has apply_meta false
  // and arena_mode "fixed". A file holding just its version takes the record's.
  EXPECT_TRUE(d->apply_meta);
  EXPECT_EQ(d->arena_mode, "mixed");
  EXPECT_EQ(d->last_failed_wave, -99);
  EXPECT_FALSE(d->shop_counters_saved);
  EXPECT_TRUE(d->shop_offer.empty());
}
