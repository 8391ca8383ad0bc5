// Meta unlocks and campaign unlock gates: table sweeps against the unit catalogue and chip
// library, trigger grants, and the gate rules at each chapter's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/campaign_chapters.h"
#include "data/campaign_unlock_library.h"
#include "data/chip_library.h"
#include "data/meta_unlock_library.h"
#include "data/unit_catalog.h"
#include "progression/progression_fixture.h"

namespace {

using UnlocksTest = ProgressionTest;

// Checks two unlock tables, the meta unlocks earned through waves, ascension and the gauntlet, and
// the campaign gates opened at chapter ends. The sweeps compare their ids with the unlock ids that
// units and chips carry, so a row that would unlock nothing is caught. The behaviour tests then
// fill a MetaProgress and look at what is granted or offered. Its list of held unlocks is the
// shared state: check_and_grant adds to it, while the gate functions are given it to leave out
// what is already held.
std::set<std::string> unit_unlock_ids() {
  std::set<std::string> ids;
  for (const UnitDefRef& def : UnitCatalog::all()) {
    if (!def->unlock_id.empty()) ids.insert(def->unlock_id);
  }
  return ids;
}

// Does for chips what unit_unlock_ids does for units: a blank unlock id means that no unlock is
// needed, so it is left out of the set.
std::set<std::string> chip_unlock_ids() {
  std::set<std::string> ids;
  for (const ChipRef& chip : ChipLibrary::all()) {
    if (!chip->unlock_id.empty()) ids.insert(chip->unlock_id);
  }
  return ids;
}

// Starting rfind at 0 allows a match at the very beginning only, so later parts of the text are
// not searched.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// ---- Meta unlocks ----

TEST_F(UnlocksTest, MetaUnlockTableSweep) {
  const std::vector<UnlockDef> rows = UnlockLibrary::all();
  // The 17 rows are 2 wave rows, 14 ascension rows and 1 gauntlet row, which the trigger tests
  // below go through.
  ASSERT_EQ(rows.size(), 17u);
  const std::set<std::string> units = unit_unlock_ids();
  const std::set<std::string> chips = chip_unlock_ids();
  // Ids that no unit or chip carries. A new feature row has to be added here, or it fails in the
  // last branch of the loop.
  const std::set<std::string> features = {"ascension_badge_t6", "ascension_badge_t10",
                                          "boss_gauntlet_mode", "qol_extra_reroll"};
  std::set<std::string> seen;
  for (const UnlockDef& row : rows) {
    SCOPED_TRACE(row.id);
    // insert reports false in its second part when the id was already in the set.
    EXPECT_TRUE(seen.insert(row.id).second) << "duplicate id";
    EXPECT_FALSE(row.display_name.empty());
    EXPECT_FALSE(row.description.empty());
    const bool known_kind = row.trigger_kind == UnlockLibrary::TRIGGER_WAVE ||
                            row.trigger_kind == UnlockLibrary::TRIGGER_ASCENSION ||
                            row.trigger_kind == UnlockLibrary::TRIGGER_BOSS_GAUNTLET_CLEAR;
    EXPECT_TRUE(known_kind);
    if (row.trigger_kind == UnlockLibrary::TRIGGER_ASCENSION) {
      // Tier 0 is the standard game, so clearing it is not accepted as an ascension trigger.
      EXPECT_GE(row.trigger_value, 1);
      EXPECT_LE(row.trigger_value, 10);
    }
    // Every unit or chip unlock is carried by a unit or chip; the rest switch features on.
    if (starts_with(row.id, "xeno_") || row.id == "gauntlet_harvester") {
      EXPECT_TRUE(units.count(row.id));
    } else if (starts_with(row.id, "chip_") || row.id == "glass_cannon") {
      EXPECT_TRUE(chips.count(row.id));
    } else {
      EXPECT_TRUE(features.count(row.id));
    }
    EXPECT_EQ(UnlockLibrary::get_by_id(row.id).display_name, row.display_name);
  }
  // An unknown id answers with an empty row and a warning, so lookups need no null check.
  EXPECT_TRUE(UnlockLibrary::get_by_id("chaos_mode_missing").empty());
  EXPECT_TRUE(warned("unknown unlock 'chaos_mode_missing'"));
}

TEST_F(UnlocksTest, WaveTriggersGrantInTableOrder) {
  MetaProgress m;
  m.highest_wave_reached = 15;
  EXPECT_EQ(ids_of(UnlockLibrary::check_and_grant(&m)),
            (std::vector<std::string>{"xeno_beamer", "glass_cannon"}));
  // The first call stored both ids in the record, so the same progress gives nothing new the
  // second time.
  EXPECT_TRUE(UnlockLibrary::check_and_grant(&m).empty());
  // The record keeps the grant order, which is the table order.
  EXPECT_EQ(m.unlocks, (std::vector<std::string>{"xeno_beamer", "glass_cannon"}));
}

TEST_F(UnlocksTest, AscensionTriggersAndTheGauntletRow) {
  MetaProgress m;
  // Clearing tier 8 also satisfies the rows of the lower tiers, so a record that jumps ahead
  // receives 13 rows in one call.
  m.highest_ascension_cleared = 8;
  const std::vector<std::string> expected = {
      "xeno_assassin",   "chip_teleport",   "chip_momentum",      "chip_vampiric_strikes",
      "xeno_splitter",   "chip_last_stand", "xeno_frost_mage",    "chip_frenzy",
      "xeno_hex_weaver", "chip_knockback",  "ascension_badge_t6", "boss_gauntlet_mode",
      "qol_extra_reroll"};
  EXPECT_EQ(ids_of(UnlockLibrary::check_and_grant(&m)), expected);
  EXPECT_TRUE(UnlockLibrary::check_and_grant(&m).empty());

  // The gauntlet row depends on this flag and was not part of the ascension grants above.
  m.boss_gauntlet_cleared = true;
  EXPECT_EQ(ids_of(UnlockLibrary::check_and_grant(&m)), (std::vector<std::string>{"gauntlet_harvester"}));
  m.highest_ascension_cleared = 10;
  // Going from 8 to 10 adds only the last badge, which fits tier 9 having no row of its own.
  EXPECT_EQ(ids_of(UnlockLibrary::check_and_grant(&m)), (std::vector<std::string>{"ascension_badge_t10"}));
}

TEST_F(UnlocksTest, HeldRowsAreNeverReturnedAndNoRecordGivesNothing) {
  MetaProgress m;
  m.grant_unlock("xeno_beamer");  // granted by a tool, say
  // High enough to be past the start but too low for glass_cannon, which comes with wave 15 at the
  // latest, so an empty result is expected.
  m.highest_wave_reached = 10;
  EXPECT_TRUE(UnlockLibrary::check_and_grant(&m).empty());
  // The count stays at 1, so the held id was not entered a second time.
  EXPECT_EQ(m.unlocks.size(), 1u);
  EXPECT_TRUE(UnlockLibrary::check_and_grant(std::shared_ptr<MetaProgress>()).empty());
}

TEST_F(UnlocksTest, UnknownTriggerKindNeverFires) {
  MetaProgress m;
  m.highest_wave_reached = 1000;
  m.highest_ascension_cleared = 10;
  m.boss_gauntlet_cleared = true;
  // The threshold of 0 would be met by whatever progress is compared with it, so only the unknown
  // kind can keep this row from firing.
  UnlockDef odd{"odd", "Odd", "", "chaos", 0};
  EXPECT_FALSE(UnlockLibrary::is_triggered(odd, m));
}

TEST_F(UnlocksTest, MissingForTierListsTheTierSecrets) {
  MetaProgress m;
  EXPECT_EQ(ids_of(UnlockLibrary::missing_for_tier(1, &m)),
            (std::vector<std::string>{"xeno_assassin", "chip_teleport"}));
  // Held ids drop out of the list, leaving the chip of the same tier.
  m.grant_unlock("xeno_assassin");
  EXPECT_EQ(ids_of(UnlockLibrary::missing_for_tier(1, &m)), (std::vector<std::string>{"chip_teleport"}));
  EXPECT_TRUE(UnlockLibrary::missing_for_tier(9, &m).empty());
}

// ---- Campaign unlock gates ----

TEST_F(UnlocksTest, CampaignGateSweep) {
  // The gates are listed in chapter order, and that order also shapes the list of everything still
  // missing at the fourth gate.
  const std::vector<std::string>& chapters = CampaignUnlockLibrary::gate_chapter_ids();
  EXPECT_EQ(chapters, (std::vector<std::string>{"prehistoric_world", "medieval_world", "undead_world",
                                                "modern_world"}));
  const std::set<std::string> units = unit_unlock_ids();
  const std::set<std::string> chips = chip_unlock_ids();
  for (const std::string& chapter : chapters) {
    SCOPED_TRACE(chapter);
    // An unknown chapter would leave its gate out of reach, since no chapter with that id could be
    // finished.
    EXPECT_FALSE(ChapterLibrary::by_id(chapter).empty()) << "gate of a chapter that does not exist";
    const CampaignUnlockGate& gate = CampaignUnlockLibrary::gate_for_chapter(chapter);
    ASSERT_FALSE(gate.offers.empty());
    // Turns true at the first chip and stays so, which makes a unit found after a chip fail.
    bool chips_started = false;
    for (const CampaignUnlockOffer& o : gate.offers) {
      SCOPED_TRACE(o.unlock_id);
      if (o.type == CampaignUnlockLibrary::OFFER_UNIT) {
        EXPECT_FALSE(chips_started) << "units come first";
        EXPECT_TRUE(units.count(o.unlock_id));
      } else {
        // With units handled above, a chip is the only other type allowed; asserting stops the
        // test before an unknown type is treated as one.
        ASSERT_EQ(o.type, CampaignUnlockLibrary::OFFER_CHIP);
        chips_started = true;
        EXPECT_TRUE(chips.count(o.unlock_id));
      }
    }
    const auto unit_count = CampaignUnlockLibrary::unit_offers(gate.offers).size();
    const auto chip_count = CampaignUnlockLibrary::chip_offers(gate.offers).size();
    // Allowing more picks than offers would ask for choices that cannot be made. The cast also
    // turns a negative count into a huge number, which fails the comparison.
    EXPECT_LE(static_cast<size_t>(gate.unit_picks), unit_count);
    EXPECT_LE(static_cast<size_t>(gate.chip_picks), chip_count);
  }
  // The final chapter has no gate.
  const std::string last = ChapterLibrary::all().back().id;
  // A chapter without a gate answers with an empty gate, not an error.
  EXPECT_TRUE(CampaignUnlockLibrary::gate_for_chapter(last).empty());

  const auto& ids = CampaignUnlockLibrary::all_campaign_unlock_ids();
  // The sum of the four gates: 5 + 10 + 5 + 1 = 21.
  EXPECT_EQ(ids.size(), 21u);
  // A set drops repeats, so equal sizes mean that no id is offered twice.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  // The records screen counts both tables.
  EXPECT_EQ(UnlockLibrary::all().size() + ids.size(), 38u);
  // No meta unlock is also a campaign unlock.
  for (const UnlockDef& row : UnlockLibrary::all()) EXPECT_FALSE(CampaignUnlockLibrary::is_campaign_unlock(row.id));
}

TEST_F(UnlocksTest, GateRulesAndPickCounts) {
  struct Case {
    const char* chapter;
    int units;
    int chips;
    // Gates that grant by themselves have no picks, so their unit and chip counts are 0 even
    // though they carry offers.
    bool auto_grant;
    bool grant_all;
    size_t offers;
  };
  const Case cases[] = {
      {"prehistoric_world", 0, 0, true, false, 5},
      {"medieval_world", 2, 3, false, false, 10},
      {"undead_world", 1, 2, false, false, 5},
      {"modern_world", 0, 0, true, true, 1},
      {"ondrith", 0, 0, false, false, 0},
      {"no_such_chapter", 0, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chapter);
    EXPECT_EQ(CampaignUnlockLibrary::unit_picks(c.chapter), c.units);
    EXPECT_EQ(CampaignUnlockLibrary::chip_picks(c.chapter), c.chips);
    EXPECT_EQ(CampaignUnlockLibrary::picks_allowed(c.chapter), c.units + c.chips);
    EXPECT_EQ(CampaignUnlockLibrary::is_auto_grant(c.chapter), c.auto_grant);
    EXPECT_EQ(CampaignUnlockLibrary::is_grant_all_remaining(c.chapter), c.grant_all);
    EXPECT_EQ(CampaignUnlockLibrary::all_offers(c.chapter).size(), c.offers);
    // Pending is judged by offers, not by picks: without a record the first gate counts as pending
    // with 5 offers and 0 picks.
    EXPECT_EQ(CampaignUnlockLibrary::has_pending_picks(c.chapter, nullptr), c.offers > 0);
  }
}

TEST_F(UnlocksTest, AvailableOffersDropHeldUnlocks) {
  // Without a record the whole gate is on offer.
  EXPECT_EQ(CampaignUnlockLibrary::available_offers("medieval_world", nullptr).size(), 10u);
  // The opposite answer to the line above: without a record there is nothing to grant the
  // remaining unlocks to, so the list is empty.
  EXPECT_TRUE(CampaignUnlockLibrary::pending_grant_all_offers(nullptr).empty());

  // Second gate's units all held, three chips missing: 0 units and 3 chips to pick.
  MetaProgress m;
  for (const char* id : {"undead_archer", "undead_wizard", "modern_riot_shield", "chip_skirmisher",
                         "chip_hold_ground", "chip_panic_burst", "chip_antidote"}) {
    m.grant_unlock(id);
  }
  // Seven of the ten offers are held, three units and four chips, which leaves three chips.
  auto offers = CampaignUnlockLibrary::available_offers("medieval_world", &m);
  EXPECT_TRUE(CampaignUnlockLibrary::unit_offers(offers).empty());
  EXPECT_EQ(CampaignUnlockLibrary::unlock_ids_of(CampaignUnlockLibrary::chip_offers(offers)),
            (std::vector<std::string>{"chip_execute", "chip_hit_and_run", "chip_splash_bolt"}));
  // unit_picks keeps giving the gate's 2 whatever is held, so the caller bounds it by what is
  // left: min(2, 0) = 0. The explicit int is needed because the two arguments have different
  // types.
  const int bounded_units = std::min<int>(CampaignUnlockLibrary::unit_picks("medieval_world"),
                                          CampaignUnlockLibrary::unit_offers(offers).size());
  const int bounded_chips = std::min<int>(CampaignUnlockLibrary::chip_picks("medieval_world"),
                                          CampaignUnlockLibrary::chip_offers(offers).size());
  EXPECT_EQ(bounded_units, 0);
  EXPECT_EQ(bounded_chips, 3);

  // Holding the last three empties the gate, and with no offers left nothing is pending.
  for (const char* id : {"chip_execute", "chip_hit_and_run", "chip_splash_bolt"}) m.grant_unlock(id);
  EXPECT_FALSE(CampaignUnlockLibrary::has_pending_picks("medieval_world", &m));
}

TEST_F(UnlocksTest, FourthChapterGrantsEverythingStillMissing) {
  MetaProgress m;
  // First gate auto-granted; picks made at the second and third.
  for (const auto& o : CampaignUnlockLibrary::all_offers("prehistoric_world")) m.grant_unlock(o.unlock_id);
  // These are full picks: two units and three chips at the second gate, then one unit and two
  // chips at the third.
  for (const char* id : {"undead_archer", "undead_wizard", "chip_skirmisher", "chip_execute",
                         "chip_splash_bolt", "modern_slayer", "chip_chain_strike", "chip_pulse_aura"}) {
    m.grant_unlock(id);
  }
  const auto pending = CampaignUnlockLibrary::unlock_ids_of(CampaignUnlockLibrary::pending_grant_all_offers(&m));
  // Of 21 unlocks, 5 came automatically and 8 were picked, leaving 8: five passed over at the
  // second gate, two at the third and the fourth gate's own chip. They come in gate order.
  EXPECT_EQ(pending, (std::vector<std::string>{"modern_riot_shield", "chip_hold_ground", "chip_panic_burst",
                                               "chip_antidote", "chip_hit_and_run", "modern_marksman",
                                               "chip_target_support", "chip_target_rift_anchor"}));
  for (const std::string& id : pending) m.grant_unlock(id);
  // Granting the pending list must complete the campaign set, so nothing passed over earlier can
  // be lost for good.
  for (const std::string& id : CampaignUnlockLibrary::all_campaign_unlock_ids()) EXPECT_TRUE(m.has_unlock(id)) << id;
  EXPECT_TRUE(CampaignUnlockLibrary::pending_grant_all_offers(&m).empty());
}

TEST_F(UnlocksTest, StarterRosterMatchesTheCatalogue) {
  // The starters are exactly the player units that need no unlock.
  std::set<std::string> free_player_units;
  for (const UnitDefRef& def : UnitCatalog::all()) {
    // Both conditions count: enemy units may also lack an unlock id, and they do not belong in the
    // starter list.
    if (def->player_eligible && def->unlock_id.empty()) free_player_units.insert(def->id);
  }
  const auto& starters = CampaignUnlockLibrary::STARTER_UNIT_IDS;
  // Comparing sets catches a starter that needs an unlock as well as a free unit that the list
  // forgot.
  EXPECT_EQ(std::set<std::string>(starters.begin(), starters.end()), free_player_units);
  for (const std::string& id : starters) EXPECT_TRUE(CampaignUnlockLibrary::is_starter_unit(id));
  EXPECT_FALSE(CampaignUnlockLibrary::is_starter_unit("medieval_knight"));

  ASSERT_EQ(CampaignUnlockLibrary::starter_chip_behaviors().size(), 9u);
  for (Behavior b : CampaignUnlockLibrary::starter_chip_behaviors()) {
    EXPECT_TRUE(is_valid_behavior_index(behavior_index(b)));
    EXPECT_TRUE(CampaignUnlockLibrary::is_starter_chip_behavior(b)) << behavior_name(b);
  }
  // Glass Cannon is earned through a meta unlock, so it must not count as a starter chip.
  EXPECT_FALSE(CampaignUnlockLibrary::is_starter_chip_behavior(Behavior::GLASS_CANNON));
}

TEST_F(UnlocksTest, IsCampaignUnlock) {
  EXPECT_TRUE(CampaignUnlockLibrary::is_campaign_unlock("medieval_knight"));
  EXPECT_TRUE(CampaignUnlockLibrary::is_campaign_unlock("chip_target_rift_anchor"));
  // Meta unlock ids are refused here, which keeps the two tables apart.
  EXPECT_FALSE(CampaignUnlockLibrary::is_campaign_unlock("xeno_beamer"));
  // Units and chips without an unlock carry a blank id, so a blank must not pass for a campaign
  // unlock.
  EXPECT_FALSE(CampaignUnlockLibrary::is_campaign_unlock(""));
}

}  // namespace
