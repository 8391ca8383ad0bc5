// The save service against real files in a temporary user folder: exact round trips, damaged
// files kept aside, legacy migration, slot listing and picking, patches, meta sharing, the demo
// prefix and failed writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "data/save_system.h"
#include "engine/platform/fs.h"
#include "engine/core/record.h"
#include "saves_fixture.h"
#include "support/file_limit.h"

namespace {

// Compares the stored bits rather than the value, because == treats -0.0 and 0.0 as equal and
// would miss a lost sign.
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

ChipRef upgraded_chip(const char* name, Behavior b, int level) {
  // The fields are set to distinct values, and the description holds a line break, so a field that
  // is dropped, swapped or badly escaped shows in the comparison.
  auto c = Chip::make(name, "desc\nPairs: anything", Category::TRIGGER, b,
                      eng::Color{0.1f, 0.2f, 0.3f, 1.0f}, 0.1, 7);
  c->max_level = 3;
  c->param_step = 0.05;
  c->upgrade_costs = {10, 20, 30};
  c->level = level;
  return c;
}

// A run built from values that are easy to lose in text: integers beyond what a double holds
// exactly, extreme reals, an empty chip position and non-default flags. The damage table and the
// patch test reuse it, so a change here reaches them too.
SaveData awkward_run() {
  SaveData d;
  d.preset = Preset::CAMPAIGN;
  d.total_waves = 30;
  d.show_story = true;
  d.apply_meta = false;
  // Close to the lowest 64-bit value and not representable as a double, so a seed that passed
  // through a real number would come back changed.
  d.run_seed = std::numeric_limits<int64_t>::min() + 3;
  d.arena_theme_id = "undead";
  d.arena_mode = "fixed";
  d.pulse_gap = 0.1;
  d.selected_ascension_tier = 4;
  d.current_wave = 17;
  d.active_theme_id = "medieval";
  // Above the signed 64-bit maximum, so it has to be written and read as unsigned. The value is
  // 18446744073709551615 - 12345 = 18446744073709539270, the digits searched for in the file
  // later.
  d.theme_rng_state = std::numeric_limits<uint64_t>::max() - 12345;  // close to 2^64
  d.gold = std::numeric_limits<int32_t>::max();  // the most the run's purse holds
  // The null in the middle checks that positions are kept; a list that dropped empty entries would
  // move the third chip to second place.
  LoadoutEntry hero("medieval_paladin", {upgraded_chip("Aegis", Behavior::AEGIS, 2), nullptr,
                                         upgraded_chip("Parry", Behavior::PARRY, 0)});
  // More digits than a double can keep. What must survive is the nearest double, not this decimal
  // text.
  hero.hp = 123.456789012345678;
  hero.vet_level = 12;
  hero.vet_xp = 22;
  // Higher than vet_level on purpose: a reader that ignored the stored peak and derived it from
  // the level would give 12.
  hero.vet_peak_level = 14;
  LoadoutEntry fallen("undead_priest");
  fallen.vet_permadead = true;
  d.loadout = {hero, fallen};
  d.shop_offer = {upgraded_chip("Frenzy", Behavior::FRENZY, 1)};
  d.evo_branch = "striker";
  d.current_evo_tier = "evo3_b";
  d.essence_banked_this_run = 40;
  d.run_stats_slots = {eng::Json{{"slot", 0}, {"damage", 1.5e300}, {"kills", 9}}};
  d.last_failed_wave = 16;
  d.retry_bonus_applied = true;
  d.shop_counters_saved = true;
  d.rerolls_this_shop = 2;
  d.run_seconds = 5e-324;  // smallest subnormal
  d.run_seconds_total = -0.0;
  d.shown_transition_narrations = {"prehistoric_world", "medieval_world"};
  return d;
}

// The meta counterpart of the run above: tallies at their limit, reals without a short decimal
// form, and containers with awkward keys. The numbers differ from field to field, so two fields
// exchanged on the way do not pass.
MetaProgress awkward_meta() {
  MetaProgress m;
  m.essence = save_fields::MAX_TALLY;  // the largest a tally may load as
  m.total_essence_earned = save_fields::MAX_TALLY - 7;
  m.unlocked_talents = {{"vitality", 3}, {"greed", 1}};
  m.unlocks = {"xeno_stalker", "gauntlet_harvester"};
  m.highest_ascension_cleared = 6;
  m.selected_ascension_tier = 5;
  m.run_count = 11;
  m.highest_wave_reached = 44;
  m.boss_gauntlet_cleared = true;
  m.best_campaign_seconds = 1.0 / 3.0;
  m.best_campaign_squad = {LoadoutEntry("modern_looter", {upgraded_chip("Hex", Behavior::HEX, 3)})};
  m.campaign_clears = 2;
  // JSON object keys are strings, so these integer tiers are turned into text and back; -1 checks
  // that the sign survives.
  m.best_ir_wave_per_tier = {{0, 12}, {-1, 3}, {10, 40}};
  m.best_squad_run_wave = 31;
  m.squad_run_count = 4;
  // Just under the largest accepted number of seconds, with a fraction that has no exact binary
  // form, so both the range check and the digits written are put to the test.
  m.best_chaos_seconds = save_fields::MAX_SECONDS - 1.0 / 3.0;
  m.best_chaos_enemies_defeated = 999;
  m.chaos_run_count = 8;
  m.best_chaos_squad = {"prehistoric_ogre", "undead_walker"};
  m.tutorial_complete = true;
  m.ondrith_arena_seen = true;
  m.resolved_unlock_gates = {"prehistoric_world"};
  m.steam_achievements_unlocked = {"first_blood", "evolved"};
  m.chips_ever_equipped = {"Aegis"};
  m.campaign_branches_completed = {"tank"};
  m.enemies_defeated = {"undead_walker"};
  return m;
}

void write_text(const std::string& path, const std::string& text) {
  // A failed ASSERT returns from this helper alone; the calling test goes on, though it is marked
  // as failed.
  ASSERT_TRUE(eng::fs::write_file_atomic(path, text));
}

std::string read_text(const std::string& path) { return eng::fs::read_file(path).value_or("<missing>"); }

}  // namespace

// --- Round trips -----------------------------------------------------------------------------

TEST_F(SavesTest, RunSlotRoundTripIsExact) {
  SaveData original = awkward_run();
  ASSERT_TRUE(SaveSystem::save_run("campaign", 2, original));
  EXPECT_TRUE(printed("[SaveSystem] saved mode=campaign index=2 wave=17 gold=2147483647 theme=medieval"));

  SaveDataRef back = SaveSystem::load_run("campaign", 2);
  ASSERT_TRUE(back);
  // save_run() stamps the time into what it writes and leaves the caller's record as it was, so
  // the stamp is copied over before the two are compared.
  EXPECT_GT(back->saved_at_unix, 0);
  original.saved_at_unix = back->saved_at_unix;
  EXPECT_EQ(*back, original);

  EXPECT_EQ(back->theme_rng_state, std::numeric_limits<uint64_t>::max() - 12345);
  EXPECT_EQ(back->run_seed, std::numeric_limits<int64_t>::min() + 3);
  EXPECT_EQ(back->gold, std::numeric_limits<int32_t>::max());
  // The smallest subnormal turns to zero if the text is written with too few digits or read
  // carelessly.
  EXPECT_EQ(bits(back->run_seconds), bits(5e-324));
  EXPECT_EQ(bits(back->run_seconds_total), bits(-0.0));
  EXPECT_EQ(bits(back->loadout[0].hp), bits(123.456789012345678));
  ASSERT_EQ(back->loadout[0].chips.size(), 3u);
  EXPECT_EQ(back->loadout[0].chips[0]->level, 2);
  EXPECT_EQ(back->loadout[0].chips[0]->behavior, Behavior::AEGIS);
  EXPECT_EQ(back->loadout[0].chips[1], nullptr);
  EXPECT_TRUE(back->loadout[1].vet_permadead);
  // The fallen entry set no peak, so this is the default of a new entry, which has to survive the
  // trip as well.
  EXPECT_EQ(back->loadout[1].vet_peak_level, 1);
  // The RNG state is stored as an integer literal, not a rounded real.
  EXPECT_NE(read_text(SaveSystem::slot_path("campaign", 2)).find("18446744073709539270"),
            std::string::npos);
}

TEST_F(SavesTest, NonFiniteRealsStillLoadAsUsableValues) {
  SaveData d;
  d.run_seconds = std::numeric_limits<double>::infinity();
  d.run_seconds_total = std::numeric_limits<double>::quiet_NaN();
  d.pulse_gap = -std::numeric_limits<double>::infinity();
  // Saving does not refuse such values; the repair happens at load, field by field, so one
  // unusable clock does not cost the player the whole run.
  ASSERT_TRUE(SaveSystem::save_run("infinite", 0, d));
  // The record is kept, but a clock or pause the game cannot count with takes its default.
  auto back = SaveSystem::load_run("infinite", 0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->run_seconds, 0.0);
  EXPECT_EQ(back->run_seconds_total, 0.0);
  // The replacement is the field's own default, not zero throughout: 6 for the pause and 0 for the
  // two clocks.
  EXPECT_EQ(back->pulse_gap, 6.0);
  EXPECT_TRUE(warned("SaveData: field 'run_seconds' is not a finite number; using 0"));
  EXPECT_TRUE(warned("SaveData: field 'pulse_gap' is not a finite number; using 6"));
}

TEST_F(SavesTest, MetaRoundTripIsExact) {
  MetaProgress original = awkward_meta();
  ASSERT_TRUE(SaveSystem::save_meta(original));
  // Drops the record held in memory, so that load_meta() has to read the file and the test covers
  // what is on disk.
  SaveSystem::reset_for_tests();
  MetaProgressRef back = SaveSystem::load_meta();
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, original);
  EXPECT_EQ(back->essence, save_fields::MAX_TALLY);
  EXPECT_EQ(back->total_essence_earned, save_fields::MAX_TALLY - 7);
  EXPECT_EQ(bits(back->best_campaign_seconds), bits(1.0 / 3.0));
  EXPECT_EQ(bits(back->best_chaos_seconds), bits(save_fields::MAX_SECONDS - 1.0 / 3.0));
  EXPECT_EQ(back->best_ir_wave_per_tier.at(-1), 3);
  EXPECT_EQ(back->best_chaos_squad, (std::vector<std::string>{"prehistoric_ogre", "undead_walker"}));
  ASSERT_EQ(back->best_campaign_squad.size(), 1u);
  EXPECT_EQ(back->best_campaign_squad[0].chips[0]->level, 3);
}

// --- Damaged files ---------------------------------------------------------------------------

namespace {

// One way to spoil a file: the text is written as it stands, and the load must give the named
// warning and leave the same text in the ".corrupt" file.
struct Damage {
  const char* name;
  std::string text;
  const char* warning;  // the load's own warning
};

std::string valid_run_text() { return awkward_run().to_json().dump(2); }

std::vector<Damage> run_damage_table() {
  std::string valid = valid_run_text();
  // Each JSON variant starts from a fresh valid run and spoils one field, so a refusal can be
  // blamed on that field. The enum rows use numbers outside the known values: read without a range
  // check, they would become a Behavior, Preset or Category that does not exist.
  eng::Json bad_behavior = awkward_run().to_json();
  bad_behavior["loadout"][0]["chips"][0]["behavior"] = 52;
  eng::Json bad_preset = awkward_run().to_json();
  bad_preset["preset"] = 2;
  eng::Json bad_category = awkward_run().to_json();
  bad_category["shop_offer"][0]["category"] = -1;
  eng::Json bad_field = awkward_run().to_json();
  bad_field["gold"] = "lots";
  eng::Json negative_rng = awkward_run().to_json();
  // The RNG state is unsigned, so a negative number must be refused instead of wrapping to a huge
  // positive one.
  negative_rng["theme_rng_state"] = -5;
  eng::Json old_version = awkward_run().to_json();
  old_version["version"] = 2;
  // An older version has its own warning with both numbers, while a file with no version at all
  // counts as the wrong type. A new kind of damage needs just another row.
  return {
      {"other version", old_version.dump(), "SaveSystem: version mismatch mode=campaign index=1 save_v=2 current_v=3 -- discarding"},
      {"truncated", valid.substr(0, valid.size() / 2), "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"empty", "", "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"array", "[1, 2, 3]", "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"no version", "{\"gold\": 5}", "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"mistyped field", bad_field.dump(), "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"behavior index", bad_behavior.dump(), "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"category index", bad_category.dump(), "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"preset index", bad_preset.dump(), "SaveSystem: load_run wrong type mode=campaign index=1"},
      {"negative rng state", negative_rng.dump(), "SaveSystem: load_run wrong type mode=campaign index=1"},
  };
}

}  // namespace

TEST_F(SavesTest, DamagedRunSlotsAreMovedAsideAndTreatedAsAbsent) {
  for (const auto& c : run_damage_table()) {
    SCOPED_TRACE(c.name);
    // Most rows expect the same warning text, so one left over from the row before would let the
    // next pass without having warned.
    warnings_.clear();
    const std::string slot = SaveSystem::slot_path("campaign", 1);
    write_text(slot, c.text);

    EXPECT_EQ(SaveSystem::load_run("campaign", 1), nullptr);
    EXPECT_TRUE(warned(c.warning));
    EXPECT_FALSE(SaveSystem::has_run("campaign", 1));
    // The bytes are compared with what was written, so the damaged file has to be moved, not
    // parsed and written anew.
    EXPECT_EQ(read_text(slot + ".corrupt"), c.text);
    // Removed so that the second half of the row starts with just the damaged slot, as the first
    // half did.
    eng::fs::remove_file(slot + ".corrupt");

    // Listing and picking see an empty slot, and the slot can be written again.
    write_text(slot, c.text);
    // Listing has to judge the file by its content: the file exists on disk, yet the slot is
    // reported as empty.
    auto slots = SaveSystem::list_slots("campaign");
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_FALSE(slots[1].exists);
    // Slot 0 was not written in this test, so it is the first free one whatever becomes of slot 1.
    EXPECT_EQ(SaveSystem::pick_new_run_slot("campaign"), 0);
    EXPECT_TRUE(SaveSystem::save_run("campaign", 1, SaveData{}));
    EXPECT_TRUE(SaveSystem::load_run("campaign", 1));
    SaveSystem::clear_run("campaign", 1);
    eng::fs::remove_file(slot + ".corrupt");
  }
}

TEST_F(SavesTest, DamagedMetaIsMovedAsideAndReplacedByFreshRecord) {
  std::string valid = awkward_meta().to_json().dump(2);
  eng::Json old_version = awkward_meta().to_json();
  old_version["version"] = 1;
  eng::Json bad_tier_key = awkward_meta().to_json();
  // The tiers are keyed by number, so a word as key cannot be turned back into a tier and the
  // whole record is refused.
  bad_tier_key["best_ir_wave_per_tier"] = {{"three", 5}};
  eng::Json bad_squad_chip = awkward_meta().to_json();
  // The fault sits three levels down, in a chip of an entry of the best squad, and still has to
  // condemn the whole record.
  bad_squad_chip["best_campaign_squad"][0]["chips"][0]["behavior"] = 400;
  eng::Json bad_list = awkward_meta().to_json();
  bad_list["unlocks"] = {"ok", 3};
  const std::vector<Damage> table = {
      {"other version", old_version.dump(), "SaveSystem: meta version mismatch save_v=1 current_v=2 -- discarding"},
      {"truncated", valid.substr(0, valid.size() - 40), "SaveSystem: load_meta wrong type -- discarding"},
      {"empty", "", "SaveSystem: load_meta wrong type -- discarding"},
      {"string", "\"meta\"", "SaveSystem: load_meta wrong type -- discarding"},
      {"tier key", bad_tier_key.dump(), "SaveSystem: load_meta wrong type -- discarding"},
      {"chip index", bad_squad_chip.dump(), "SaveSystem: load_meta wrong type -- discarding"},
      {"list item", bad_list.dump(), "SaveSystem: load_meta wrong type -- discarding"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    // A record still shared from the row before would be handed out without the damaged file being
    // read.
    SaveSystem::reset_for_tests();
    warnings_.clear();
    write_text(SaveSystem::_meta_path(), c.text);

    // Start-up replaces it with a fresh record of every default.
    SaveSystem::start();
    EXPECT_TRUE(warned(c.warning));
    EXPECT_EQ(read_text(SaveSystem::_meta_path() + ".corrupt"), c.text);
    eng::fs::remove_file(SaveSystem::_meta_path() + ".corrupt");
    // The second reset makes the load read the file that start() wrote, which shows that the fresh
    // record reached the disk and was not just held in memory.
    SaveSystem::reset_for_tests();
    MetaProgressRef meta = SaveSystem::load_meta();
    ASSERT_TRUE(meta);
    EXPECT_EQ(*meta, MetaProgress{});
    // Meta records and run saves count their versions separately: 2 is current here, 3 for a run
    // slot.
    EXPECT_EQ(meta->version, 2);
  }
}

// --- Legacy migration ------------------------------------------------------------------------

TEST_F(SavesTest, LegacyFileBecomesSlotZero) {
  SaveData legacy;
  legacy.gold = 77;
  write_text(SaveSystem::legacy_path("campaign"), legacy.to_json().dump());
  // start() runs the migration itself, so no separate call is needed before the slot is read.
  SaveSystem::start();
  EXPECT_FALSE(eng::fs::exists(SaveSystem::legacy_path("campaign")));
  auto slot0 = SaveSystem::load_run("campaign", 0);
  ASSERT_TRUE(slot0);
  EXPECT_EQ(slot0->gold, 77);
  EXPECT_TRUE(printed("[SaveSystem] migrated legacy " + SaveSystem::legacy_path("campaign") + " -> slot 0"));
}

TEST_F(SavesTest, LegacyFileDroppedWhenSlotZeroExists) {
  SaveData newer;
  newer.gold = 5;
  ASSERT_TRUE(SaveSystem::save_run("infinite", 0, newer));
  // The text is kept to show that slot 0 is not even rewritten when the legacy file loses to it.
  const std::string slot0_before = read_text(SaveSystem::slot_path("infinite", 0));
  write_text(SaveSystem::legacy_path("infinite"), "{\"version\": 3, \"gold\": 1}");
  // Modes without a legacy layout are left alone.
  write_text(SaveSystem::legacy_path("squad_run"), "{\"version\": 3}");

  SaveSystem::migrate_legacy_saves();
  EXPECT_FALSE(eng::fs::exists(SaveSystem::legacy_path("infinite")));
  // Slot 0 keeps gold 5. The legacy file's gold 1 is discarded and its file deleted, so it cannot
  // come up again at the next start.
  EXPECT_EQ(read_text(SaveSystem::slot_path("infinite", 0)), slot0_before);
  EXPECT_TRUE(eng::fs::exists(SaveSystem::legacy_path("squad_run")));
  EXPECT_FALSE(SaveSystem::has_run("squad_run", 0));
  EXPECT_TRUE(printed("[SaveSystem] legacy slot dropped (slot 0 newer): " + SaveSystem::legacy_path("infinite")));
}

TEST_F(SavesTest, MigratedOldVersionIsDiscardedOnFirstLoad) {
  write_text(SaveSystem::legacy_path("campaign"), "{\"version\": 1}");
  SaveSystem::migrate_legacy_saves();
  // Migration moves the file without judging its version, so the slot exists for a moment. The
  // first load then finds version 1 where 3 is expected and discards it.
  EXPECT_TRUE(SaveSystem::has_run("campaign", 0));
  EXPECT_EQ(SaveSystem::load_run("campaign", 0), nullptr);
  EXPECT_TRUE(warned("save_v=1 current_v=3"));
}

// --- Slots -----------------------------------------------------------------------------------

TEST_F(SavesTest, EmptyModeAndBadIndicesAreRefused) {
  EXPECT_TRUE(SaveSystem::list_slots("").empty());
  EXPECT_EQ(SaveSystem::pick_new_run_slot(""), -1);
  EXPECT_FALSE(SaveSystem::save_run("", 0, SaveData{}));
  // Slots are numbered 0 to 4, so 5 is the first index past the end.
  EXPECT_FALSE(SaveSystem::save_run("campaign", 5, SaveData{}));
  EXPECT_TRUE(warned("SaveSystem: save_run bad index=5 (mode=campaign)"));
  EXPECT_FALSE(SaveSystem::save_run("campaign", -1, SaveData{}));
  EXPECT_FALSE(SaveSystem::has_run("campaign", 5));
  EXPECT_EQ(SaveSystem::load_run("campaign", 7), nullptr);
  // Refused calls must have no side effect: no file under a name with an empty mode or a bad
  // index, and no folder either.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SavesTest, ListingAndPickingSlots) {
  auto none = SaveSystem::list_slots("boss_gauntlet");
  // The list has one item per slot even when nothing is saved, so a caller can use the slot number
  // as the position.
  ASSERT_EQ(none.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(none[static_cast<size_t>(i)].index, i);
    EXPECT_FALSE(none[static_cast<size_t>(i)].exists);
    EXPECT_EQ(none[static_cast<size_t>(i)].gold, 0);
  }
  EXPECT_EQ(SaveSystem::pick_new_run_slot("boss_gauntlet"), 0);

  SaveData d;
  d.current_wave = 3;
  d.gold = 40;
  ASSERT_TRUE(SaveSystem::save_run("boss_gauntlet", 0, d));
  ASSERT_TRUE(SaveSystem::save_run("boss_gauntlet", 2, d));
  auto slots = SaveSystem::list_slots("boss_gauntlet");
  EXPECT_TRUE(slots[0].exists);
  EXPECT_EQ(slots[0].current_wave, 3);
  EXPECT_EQ(slots[0].gold, 40);
  EXPECT_GT(slots[0].saved_at_unix, 0);
  EXPECT_FALSE(slots[1].exists);
  // Slots 0 and 2 are taken, so the pick is the lowest free one, not the one after the last save.
  EXPECT_EQ(SaveSystem::pick_new_run_slot("boss_gauntlet"), 1);
  // Other modes keep their own slots.
  EXPECT_EQ(SaveSystem::pick_new_run_slot("campaign"), 0);

  // All full: the oldest wins, the lower index on a tie.
  const int64_t times[5] = {50, 20, 30, 20, 40};
  for (int i = 0; i < 5; ++i) {
    SaveData s;
    s.saved_at_unix = times[i];
    write_text(SaveSystem::slot_path("boss_gauntlet", i), s.to_json().dump());
  }
  EXPECT_EQ(SaveSystem::pick_new_run_slot("boss_gauntlet"), 1);

  SaveSystem::clear_run("boss_gauntlet", 1);
  EXPECT_TRUE(printed("[SaveSystem] cleared mode=boss_gauntlet index=1"));
  // The answer is 1 again but for another reason: the slot is now free, and a free slot goes
  // before the oldest one.
  EXPECT_EQ(SaveSystem::pick_new_run_slot("boss_gauntlet"), 1);
  SaveSystem::clear_all_runs("boss_gauntlet");
  for (const auto& s : SaveSystem::list_slots("boss_gauntlet")) EXPECT_FALSE(s.exists);
}

TEST_F(SavesTest, PatchesChangeOnlyTheirFields) {
  // A patch needs a saved run to work on. On an empty slot it reports failure and must not create
  // one holding just the patched field.
  EXPECT_FALSE(SaveSystem::patch_run_gold("campaign", 0, 10));
  EXPECT_FALSE(SaveSystem::has_run("campaign", 0));

  SaveData original = awkward_run();
  ASSERT_TRUE(SaveSystem::save_run("campaign", 0, original));
  Loadout patched_loadout = {LoadoutEntry("modern_hazmat")};
  // The patches run one after another on the same slot, so each has to keep what the ones before
  // it wrote; the checks come after the last.
  EXPECT_TRUE(SaveSystem::patch_run_seconds_total("campaign", 0, 812.25));
  EXPECT_TRUE(SaveSystem::patch_run_gold("campaign", 0, 3));
  EXPECT_TRUE(SaveSystem::patch_run_loadout("campaign", 0, patched_loadout));
  EXPECT_TRUE(SaveSystem::patch_last_failed_wave("campaign", 0, 18));
  EXPECT_TRUE(SaveSystem::patch_essence_run_state("campaign", 0, 9, 12));
  EXPECT_FALSE(SaveSystem::patch_run_gold("campaign", 5, 3));

  auto back = SaveSystem::load_run("campaign", 0);
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->run_seconds_total, 812.25);
  EXPECT_EQ(back->gold, 3);
  EXPECT_EQ(back->loadout, patched_loadout);
  EXPECT_EQ(back->last_failed_wave, 18);
  // awkward_run() saved retry_bonus_applied as true. Recording a new failed wave clears the retry
  // flags along with it, so the next retry is not treated as already helped.
  EXPECT_FALSE(back->retry_bonus_applied);
  EXPECT_FALSE(back->retry_revive_applied);
  EXPECT_EQ(back->essence_banked_this_run, 9);
  EXPECT_EQ(back->essence_lifetime_credited_this_run, 12);
  // Untouched fields survive.
  EXPECT_EQ(back->theme_rng_state, original.theme_rng_state);
  EXPECT_EQ(back->shown_transition_narrations, original.shown_transition_narrations);
  ASSERT_EQ(back->shop_offer.size(), 1u);
  EXPECT_EQ(back->shop_offer[0]->chip_name, "Frenzy");
}

// --- Meta sharing ----------------------------------------------------------------------------

TEST_F(SavesTest, MetaIsSharedWhileHeldAndReloadedAfter) {
  MetaProgressRef first = SaveSystem::ensure_meta();
  ASSERT_TRUE(first);
  EXPECT_TRUE(eng::fs::exists(SaveSystem::_meta_path()));
  // Compares pointers, not contents: while somebody holds the record, everyone gets the same
  // object, so two holders cannot save over each other's changes from separate copies.
  EXPECT_EQ(SaveSystem::ensure_meta(), first);
  EXPECT_EQ(SaveSystem::load_meta(), first);

  first->essence = 30;
  ASSERT_TRUE(SaveSystem::save_meta(first));
  EXPECT_TRUE(printed("[SaveSystem] saved meta essence=30 run_count=0 highest_wave=0"));
  first->essence = 999;  // never saved
  // The change was not saved, but loading gives the shared object rather than the file, so 999 is
  // seen.
  EXPECT_EQ(SaveSystem::load_meta()->essence, 999);

  // The service does not keep the record alive by itself. Once the last holder lets go, the next
  // load reads the file, where the last saved value is 30 and the unsaved 999 is gone.
  first.reset();
  MetaProgressRef again = SaveSystem::load_meta();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->essence, 30);
  // A null record is refused, so the file from the last good save stays.
  EXPECT_FALSE(SaveSystem::save_meta(MetaProgressRef{}));
}

TEST_F(SavesTest, DemoEditionUsesItsOwnFiles) {
  MetaProgress full;
  full.essence = 99;
  ASSERT_TRUE(SaveSystem::save_meta(full));

  SaveSystem::set_demo_edition_for_tests(true);
  EXPECT_EQ(SaveSystem::_meta_path(), path("demo_meta.json"));
  EXPECT_EQ(SaveSystem::slot_path("campaign", 3), path("demo_run_save_campaign_3.json"));
  EXPECT_EQ(SaveSystem::legacy_path("infinite"), path("demo_run_save_infinite.json"));
  // The full edition's file holds essence 99 at this point. Getting 0 shows that the demo starts
  // its own record instead of reading that one.
  MetaProgressRef demo = SaveSystem::ensure_meta();
  EXPECT_EQ(demo->essence, 0);
  EXPECT_TRUE(eng::fs::exists(path("demo_meta.json")));
  ASSERT_TRUE(SaveSystem::save_run("campaign", 3, SaveData{}));
  EXPECT_TRUE(eng::fs::exists(path("demo_run_save_campaign_3.json")));
  EXPECT_FALSE(eng::fs::exists(path("run_save_campaign_3.json")));
  // Read straight from the file, because the service now resolves its paths to the demo names.
  EXPECT_EQ(eng::read_json_file(path("meta.json")).value()["essence"], 99);
}

// --- Failed writes ---------------------------------------------------------------------------

TEST_F(SavesTest, FailedWriteLeavesOldFileIntact) {
  MetaProgress m;
  m.essence = 10;
  ASSERT_TRUE(SaveSystem::save_meta(m));
  SaveData d;
  d.gold = 10;
  ASSERT_TRUE(SaveSystem::save_run("campaign", 0, d));
  // The whole texts are kept because a write that fails midway could leave a file cut short, which
  // a check for mere existence would miss.
  const std::string meta_before = read_text(SaveSystem::_meta_path());
  const std::string slot_before = read_text(SaveSystem::slot_path("campaign", 0));

  {
    // A full disk: every write fails, whatever the account's rights.
    FileSizeLimit full_disk;
    m.essence = 20;
    d.gold = 20;
    // The limit lasts until the end of this block, so the files are read back under normal
    // conditions afterwards.
    EXPECT_FALSE(SaveSystem::save_meta(m));
    EXPECT_TRUE(warned("SaveSystem: save_meta failed err="));
    EXPECT_FALSE(SaveSystem::save_run("campaign", 0, d));
    EXPECT_TRUE(warned("SaveSystem: save_run failed mode=campaign index=0 err="));
    // Reading still works under the limit, so the patch gets as far as writing. The failure is
    // then reported under the patch's own name, not as save_run.
    EXPECT_FALSE(SaveSystem::patch_run_gold("campaign", 0, 30));
    EXPECT_TRUE(warned("SaveSystem: patch_run_gold failed mode=campaign index=0 err="));
  }
  EXPECT_EQ(read_text(SaveSystem::_meta_path()), meta_before);
  EXPECT_EQ(read_text(SaveSystem::slot_path("campaign", 0)), slot_before);
  // The slot also still loads, with the gold of the last good save and neither the 20 nor the 30
  // that failed.
  EXPECT_EQ(SaveSystem::load_run("campaign", 0)->gold, 10);
}

// A write that keeps failing for one reason is warned about once, not at every retry; a new
// reason is said with the count of the old one, and the next good write says how many failed.
TEST_F(SavesTest, RepeatedWriteFailuresWarnOncePerCauseAndCountUntilTheyEnd) {
  const std::string folder = path("user");
  // Counts matching warnings instead of asking whether there is one, since the point is how often
  // a line is said.
  auto count = [this](const std::string& fragment) {
    return std::count_if(warnings_.begin(), warnings_.end(),
                         [&](const std::string& w) { return w.find(fragment) != std::string::npos; });
  };
  MetaProgress m;
  SaveData d;

  // A file where the folder should be: every write fails with ENOTDIR.
  std::ofstream(folder) << "x";
  eng::fs::set_user_dir(folder);
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(SaveSystem::save_meta(m));
  // The slot fails for the same reason as the meta file but has its own count and its own first
  // warning: failures are tracked per file, not per cause alone.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(SaveSystem::save_run("campaign", 1, d));
  EXPECT_EQ(count("save_meta failed"), 1);
  EXPECT_EQ(count("SaveSystem: save_meta failed err=" + std::to_string(ENOTDIR)), 1);
  EXPECT_EQ(count("save_run failed mode=campaign index=1 err=" + std::to_string(ENOTDIR)), 1);

  // The folder is there now but the disk is full: a new cause, said once with the old count.
  std::filesystem::remove(folder);
  std::filesystem::create_directory(folder);
  {
    FileSizeLimit full_disk;
    // Three more failures with a new error. The first of them warns and names the 15 old ones; the
    // other two are silent, so the total of meta warnings goes from 1 to 2.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(SaveSystem::save_meta(m));
  }
  EXPECT_EQ(count("save_meta failed"), 2);
  EXPECT_EQ(count("SaveSystem: save_meta failed err=" + std::to_string(EFBIG) + " (it had failed 15 times with err=" +
                  std::to_string(ENOTDIR) + ")"),
            1);

  // It recovers: one line with every failed write of the file, and a later failure warns anew.
  EXPECT_TRUE(SaveSystem::save_meta(m));
  EXPECT_TRUE(printed("[SaveSystem] " + SaveSystem::_meta_path() + " written again after 18 failed writes"));
  {
    FileSizeLimit full_disk;
    // The error is the same as before the good write, yet it warns again: a success ends the
    // series, so the count of EFBIG lines goes to 2.
    EXPECT_FALSE(SaveSystem::save_meta(m));
  }
  EXPECT_EQ(count("save_meta failed err=" + std::to_string(EFBIG)), 2);
  // The slot's failures are its own: still counted, told when the slot is written.
  EXPECT_TRUE(SaveSystem::save_run("campaign", 1, d));
  EXPECT_TRUE(printed(SaveSystem::slot_path("campaign", 1) + " written again after 4 failed writes"));
}
