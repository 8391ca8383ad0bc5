// The shop between waves: income, offers and rerolls, heals, veteran levels, recruits with
// undo, wave experience, fallen heroes and per-wave essence.
#include <algorithm>

#include "combat/unit_veteran.h"
#include "data/unit_catalog.h"
#include "devsupport/game_manager_test_access.h"
#include "test_gm_fixture.h"

namespace {

class GmShop : public GmTest {
 protected:
  // Endless run with apply_meta on, used by the tests on veterans, essence and the unlocked free
  // reroll. Callers change the returned object, so each call builds a new one.
  static RunConfigRef ir_meta() {
    auto c = RunConfig::infinite_run("prehistoric", "fixed", 0, false, false);
    c->apply_meta = true;
    return c;
  }
  // Looks for the chip by its behavior, so renaming it does not matter. Null entries in the offer
  // are skipped.
  static bool has_breaker(const std::vector<ChipRef>& offer) {
    return std::any_of(offer.begin(), offer.end(), [](const ChipRef& c) {
      return c && c->behavior == Behavior::TARGET_RIFT_ANCHOR;
    });
  }
};

// ---- Income ----

struct IncomeCase {
  const char* name;
  // A function and not a finished configuration, so that each one is built only when its case
  // runs, after the tutorial mark has been saved.
  std::function<RunConfigRef()> make;
  bool tutorial_done;
  int income;
};

TEST_F(GmShop, WaveIncome) {
  // Income follows 6 + 2 x wave: 8 for wave 1, 26 for wave 10 and 66 for wave 30. The offset is
  // added to that, and a sum below zero pays 0 instead of taking gold away.
  const std::vector<IncomeCase> cases = {
      {"wave 1", [] { return plain_endless(); }, true, 8},
      {"wave 10",
       [] {
         auto c = plain_endless();
         c->start_wave = 10;
         return c;
       },
       true, 26},
      {"wave 30",
       [] {
         auto c = plain_endless();
         c->start_wave = 30;
         return c;
       },
       true, 66},
      {"offset -1 on wave 1",
       [] {
         auto c = plain_endless();
         c->gold_per_wave_offset = -1;
         return c;
       },
       true, 7},
      {"offset below the income",
       [] {
         auto c = plain_endless();
         c->gold_per_wave_offset = -100;
         return c;
       },
       true, 0},
      {"tutorial wave pays as wave 1", [] { return RunConfig::campaign(); }, false, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = meta();
    m->tutorial_complete = c.tutorial_done;
    // Saved before start_run so that the new run finds the tutorial state of this case and not
    // that of the previous one.
    SaveSystem::save_meta(m);
    gm->start_run(c.make(), squad({"medieval_knight"}));
    ASSERT_TRUE(reach_shop());
    // The fixture notes the gold just before the shop opens, so the difference is the income
    // alone, whatever the run started with.
    EXPECT_EQ(gm->gold() - gold_before_shop_, c.income);
  }
}

// ---- Offers and rerolls ----

struct RerollCase {
  const char* name;
  double mult;
  bool extra_free;
  // The prices expected one after another within a single shop.
  std::vector<int> prices;
};

TEST_F(GmShop, RerollPrices) {
  // The price starts at 3 and rises by 2 with each paid reroll, then the factor is applied and the
  // result rounded up: with 2.3, 3 gives 6.9 and so 7, 5 gives 11.5 and so 12, 7 gives 16.1 and so
  // 17. A free reroll does not move the price up, so the first paid one still costs 3.
  const std::vector<RerollCase> cases = {
      {"plain", 1.0, false, {3, 5, 7, 9}},
      {"tier-2 factor", 2.0, false, {6, 10, 14}},
      {"tier-2 and tier-8 factors", 2.0 * 1.15, false, {7, 12, 17}},
      {"one free reroll", 1.0, true, {0, 3, 5}},
      {"free stays free under a factor", 2.0, true, {0, 6, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = meta();
    // The meta record outlives each case, so an unlock granted by an earlier one has to be removed
    // first.
    m->unlocks.clear();
    if (c.extra_free) m->grant_unlock("qol_extra_reroll");
    SaveSystem::save_meta(m);
    auto cfg = ir_meta();
    cfg->reroll_cost_mult = c.mult;
    cfg->start_wave = 2;
    cfg->start_gold = 1000;
    gm->start_run(cfg, squad({"medieval_knight"}));
    EXPECT_TRUE(gm->reroll_shop_offer().empty());  // not in a shop
    ASSERT_TRUE(reach_shop());
    int offers_changed = 0;
    auto id = gm->shop_offer_rerolled.connect([&](const std::vector<ChipRef>&) { ++offers_changed; });
    for (int price : c.prices) {
      EXPECT_EQ(gm->current_reroll_cost(), price);
      // The quoted price and the gold really taken are checked separately, as they could drift
      // apart.
      const int before = gm->gold();
      EXPECT_FALSE(gm->reroll_shop_offer().empty());
      EXPECT_EQ(before - gm->gold(), price);
    }
    EXPECT_EQ(offers_changed, static_cast<int>(c.prices.size()));
    // The counter lives for one case only while the controller is used again by the next, so the
    // handler must not stay connected.
    gm->shop_offer_rerolled.disconnect(id);
  }
}

TEST_F(GmShop, UnaffordableRerollChangesNothing) {
  auto cfg = plain_endless();
  cfg->start_wave = 2;
  cfg->start_gold = 0;
  cfg->gold_per_wave_offset = -100;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  // Empties the purse whatever the wave paid, so even the cheapest reroll is out of reach.
  gm->spend_gold(gm->gold());
  auto offer = gm->current_shop_offer();
  EXPECT_TRUE(gm->reroll_shop_offer().empty());
  EXPECT_EQ(gm->current_shop_offer(), offer);
  // A refused reroll must not count as one made, or the price would already have gone up to 5.
  EXPECT_EQ(gm->current_reroll_cost(), 3);
}

TEST_F(GmShop, OfferShrinksWithThePenaltyButKeepsOneChip) {
  // Three chips minus the penalty, but at least one: a penalty of 5 would give -2 and is held to
  // 1.
  const std::vector<std::pair<int, int>> cases = {{0, 3}, {1, 2}, {2, 1}, {5, 1}};
  for (const auto& [penalty, count] : cases) {
    SCOPED_TRACE(penalty);
    auto cfg = plain_endless();
    cfg->shop_offer_penalty = penalty;
    gm->start_run(cfg, squad({"medieval_knight"}));
    // The count is already known while the wave is still running, before any offer has been
    // rolled.
    EXPECT_EQ(gm->effective_offer_count(), count);
    std::vector<ChipRef> offered;
    auto id = gm->shop_opened.connect([&](int, const std::vector<ChipRef>& o) { offered = o; });
    ASSERT_TRUE(reach_shop());
    gm->shop_opened.disconnect(id);
    EXPECT_EQ(offered.size(), static_cast<size_t>(count));
    // A rolled offer never holds one library entry twice, nor a rift-anchor chip.
    std::set<std::string> names;
    for (const ChipRef& c : offered) names.insert(c->chip_name);
    // The set drops repeated names, so it is smaller than the offer if any chip appears twice.
    EXPECT_EQ(names.size(), offered.size());
    EXPECT_FALSE(has_breaker(offered));
  }
}

TEST_F(GmShop, AnchorBreakerIsForcedOnlyInTheCampaignShopBeforeTheFinalWave) {
  auto cfg = RunConfig::campaign();
  // The shop after wave 29 is the one before the final wave 30.
  cfg->start_wave = 29;
  cfg->start_gold = 1000;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_TRUE(has_breaker(gm->current_shop_offer()));
  // A single offer could hold the chip by chance, so several rerolls are checked.
  for (int i = 0; i < 5; ++i) {
    ASSERT_FALSE(gm->reroll_shop_offer().empty());
    EXPECT_TRUE(has_breaker(gm->current_shop_offer()));
  }
  // Each slot is replaced in turn, including the one that holds the breaker at that moment. The
  // replacement has to bring it back, or buying from that slot would leave the offer without one.
  for (int i = 0; i < static_cast<int>(gm->current_shop_offer().size()); ++i) {
    ASSERT_NE(gm->replace_offer_slot(i), nullptr);
    EXPECT_TRUE(has_breaker(gm->current_shop_offer()));
  }

  // One wave too early. The check is firm despite the random roll, because an ordinary offer never
  // contains this chip.
  auto before = RunConfig::campaign();
  before->start_wave = 28;
  gm->start_run(before, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_FALSE(has_breaker(gm->current_shop_offer()));

  // Same wave number in an endless run, which shows that the mode counts and not the wave alone.
  auto ir = plain_endless();
  ir->start_wave = 29;
  gm->start_run(ir, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_FALSE(has_breaker(gm->current_shop_offer()));
}

TEST_F(GmShop, RestoreOfferSlotPutsTheBoughtRecordBack) {
  gm->start_run(plain_endless(), squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  // Holding the reference keeps the bought chip alive after its slot is refilled, and lets the
  // undo be checked by identity and not just by name.
  ChipRef bought = gm->current_shop_offer()[1];
  ASSERT_NE(gm->replace_offer_slot(1), nullptr);
  EXPECT_NE(gm->current_shop_offer()[1], bought);
  gm->restore_offer_slot(1, bought);
  EXPECT_EQ(gm->current_shop_offer()[1], bought);
  // An index past the three offered chips gives null and leaves the offer alone.
  EXPECT_EQ(gm->replace_offer_slot(7), nullptr);
  gm->restore_offer_slot(1, nullptr);  // nothing to restore: unchanged
  EXPECT_EQ(gm->current_shop_offer()[1], bought);
}

// ---- Heals ----

TEST_F(GmShop, HealPriceAmountAndCap) {
  for (double mult : {1.0, 0.7}) {
    SCOPED_TRACE(mult);
    auto cfg = plain_endless();
    cfg->healing_mult = mult;
    cfg->start_wave = 2;
    cfg->start_gold = 1000;
    // Four heroes for a shop with three heals. The fourth is hurt and the gold suffices, so only
    // the limit can be the reason for its refusal.
    gm->start_run(cfg, squad({"medieval_knight", "modern_marksman", "undead_wizard", "prehistoric_barbarian"}));
    Unit* probe = gm->live_squad()[0];
    EXPECT_FALSE(gm->buy_heal(probe));  // not in a shop
    ASSERT_TRUE(reach_shop());
    auto heroes = gm->live_squad();
    for (Unit* u : heroes) {
      // Round numbers make the result easy to follow: each hero lacks 60 health. At a factor of
      // 1.0 the heal restores all of it, at 0.7 it gives 42 and ends at 82.
      u->max_hp = 100.0;
      u->hp = 40.0;
    }
    EXPECT_EQ(gm->heal_cost_for(heroes[0]), 5);
    const int before = gm->gold();
    ASSERT_TRUE(gm->buy_heal(heroes[0]));
    EXPECT_NEAR(heroes[0]->hp, mult == 1.0 ? 100.0 : 82.0, 1e-9);
    EXPECT_EQ(before - gm->gold(), 5);
    EXPECT_EQ(gm->heals_remaining(), 2);
    ASSERT_TRUE(gm->buy_heal(heroes[1]));
    ASSERT_TRUE(gm->buy_heal(heroes[2]));
    EXPECT_EQ(gm->heals_remaining(), 0);
    EXPECT_FALSE(gm->buy_heal(heroes[3]));  // the fourth heal of an ordinary shop
    // Gives one use back to the shop's count, as an undone purchase needs; otherwise the limit
    // would stay used up.
    gm->refund_heal_slot();
    EXPECT_EQ(gm->heals_remaining(), 1);
  }
}

TEST_F(GmShop, NoHealForFullOrDeadUnits) {
  gm->start_run(plain_endless(), squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  Unit* u = gm->live_squad()[0];
  u->hp = u->max_hp;
  // A cost of 0 means that no heal is on sale for this unit, not that it is free: buy_heal refuses
  // it as well. The same goes for a unit without health and for null.
  EXPECT_EQ(gm->heal_cost_for(u), 0);
  EXPECT_FALSE(gm->buy_heal(u));
  EXPECT_EQ(gm->heal_cost_for(nullptr), 0);
  u->hp = 0.0;
  EXPECT_EQ(gm->heal_cost_for(u), 0);
  EXPECT_FALSE(gm->buy_heal(u));
}

TEST_F(GmShop, CampaignBossShopsCarryABonusHealAndUpgrade) {
  auto cfg = RunConfig::campaign();
  // The shop after boss wave 6 gets one more than usual of each: 3 + 1 heals and 1 + 1 upgrades.
  // The run below, one wave further on, has the ordinary numbers again, so the bonus does not
  // carry over.
  cfg->start_wave = 6;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_EQ(gm->heals_total(), 4);
  EXPECT_EQ(gm->upgrades_total(), 2);
  EXPECT_TRUE(meta()->has_steam_achievement("tribe_broken"));

  auto ordinary = RunConfig::campaign();
  ordinary->start_wave = 7;
  gm->start_run(ordinary, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_EQ(gm->heals_total(), 3);
  EXPECT_EQ(gm->upgrades_total(), 1);
}

TEST_F(GmShop, ShopAfterWave18UnlocksTheInfiniteRunEarlyOnce) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 18;
  cfg->start_evo_branch = "tank";
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_TRUE(meta()->ir_early_unlocked);
  EXPECT_TRUE(meta()->has_steam_achievement("into_the_rift"));
  EXPECT_TRUE(meta()->has_steam_achievement("silence_ends"));
  // One notice exactly, for the early unlock that clearing wave 18 brings.
  ASSERT_EQ(gm->last_unlocks_awarded().size(), 1u);
  EXPECT_EQ(gm->last_unlocks_awarded()[0].id, "infinite_run_unlocked");
  EXPECT_EQ(gm->last_unlocks_awarded()[0].trigger_value, 18);
  EXPECT_TRUE(gm->last_unlocks_awarded()[0].skip_cross_mode_note);
  // Empties the list, so a notice found after the second run could only come from that run.
  gm->take_last_unlocks_awarded();

  // The unlock is kept in the meta record, so clearing wave 18 again has nothing new to report.
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_TRUE(gm->last_unlocks_awarded().empty());
}

// ---- Veteran levels ----

TEST_F(GmShop, VeteranLevelPrices) {
  auto cfg = ir_meta();
  cfg->start_wave = 2;
  cfg->start_gold = 1000;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  Unit* u = gm->live_squad()[0];
  // The price is 8 + 2 x level: 10 at level 1, 28 at level 10, 106 at level 49. Level 50 is the
  // top, and its price of 0 means there is nothing to buy, as the refusal below confirms.
  const std::vector<std::pair<int, int>> cases = {{1, 10}, {10, 28}, {49, 106}, {50, 0}};
  for (const auto& [level, price] : cases) {
    u->vet_level = level;
    EXPECT_EQ(gm->vet_levelup_cost_for(u), price) << level;
  }
  u->vet_level = 50;
  EXPECT_FALSE(gm->buy_vet_level(u));

  u->vet_level = 1;
  u->vet_xp = 0;
  u->vet_peak_level = 1;
  const int before = gm->gold();
  ASSERT_TRUE(gm->buy_vet_level(u));
  EXPECT_EQ(u->vet_level, 2);
  EXPECT_EQ(u->vet_peak_level, 2);
  // Buying a level also lifts the experience to the amount that belongs to it, so level and
  // experience agree and later gains count on from there.
  EXPECT_EQ(u->vet_xp, vet_xp_for_level(2));
  EXPECT_EQ(before - gm->gold(), 10);

  // The gold is still ample, so the refusal comes from the phase alone.
  gm->set_phase(Phase::BATTLE);
  EXPECT_FALSE(gm->buy_vet_level(u));
}

TEST_F(GmShop, NoVeteranLevelsInTheCampaign) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 2;
  cfg->start_gold = 1000;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  Unit* u = gm->live_squad()[0];
  // The gold would be enough; the price of 0 and the refusal come from the mode, which has no
  // veteran levels.
  EXPECT_EQ(gm->vet_levelup_cost_for(u), 0);
  EXPECT_FALSE(gm->buy_vet_level(u));
}

// ---- Recruits ----

TEST_F(GmShop, RecruitCost) {
  // Five gold per wave with a floor of 30. Wave 6 gives exactly 30, wave 7 the first higher price
  // of 35, and zero or negative waves stay at the floor.
  const std::vector<std::pair<int, int>> cases = {{-4, 30}, {0, 30}, {6, 30}, {7, 35},
                                                  {10, 50}, {20, 100}, {30, 150}};
  for (const auto& [wave, cost] : cases) EXPECT_EQ(GameManager::recruit_cost_for(wave), cost) << wave;
}

TEST_F(GmShop, SwapKeepsChipsResetsVeterancyAndUndoRestores) {
  Loadout l = squad({"medieval_knight", "modern_marksman"}, {Behavior::LOWEST_HP_ENEMY});
  gm->start_run(ir_meta(), l);
  ASSERT_TRUE(reach_shop());
  Unit* knight = gm->live_squad()[0];
  ChipRef chip = knight->get_player_chips().at(0);
  // The values differ from those of a new hero and from each other, with the peak above the level,
  // so a field that is not reset by the swap or not restored by the undo stands out.
  chip->level = 2;
  knight->vet_level = 7;
  knight->vet_xp = 9;
  knight->vet_peak_level = 8;
  knight->hp = 50.0;
  const eng::Vec2 pos = knight->position;

  RecruitSwapSnapshot snap = gm->apply_recruit(0, "undead_wizard");
  ASSERT_FALSE(snap.empty());
  EXPECT_EQ(snap.prev_def_id, "medieval_knight");
  EXPECT_EQ(snap.prev_hp, 50.0);
  // Fetched again after the swap, since the slot now holds another unit than the one the earlier
  // pointer names.
  Unit* wizard = gm->live_squad()[0];
  EXPECT_EQ(wizard->def_id, "undead_wizard");
  EXPECT_EQ(wizard->position, pos);
  EXPECT_EQ(wizard->hp, wizard->max_hp);
  EXPECT_EQ(wizard->vet_level, 1);
  ASSERT_EQ(wizard->get_player_chips().size(), 1u);
  EXPECT_EQ(wizard->get_player_chips()[0], chip);  // the same record, level and all
  // Signature chips belong to the kind and are replaced with it, while the player's own chips move
  // over to the newcomer.
  EXPECT_EQ(wizard->signature_chips.size(), UnitCatalog::get_by_id("undead_wizard")->signature_chips.size());
  // The loadout entry must change along with the live unit, as later shops and the saved record
  // are built from it.
  EXPECT_EQ(gm->player_loadout()[0].def_id, "undead_wizard");
  EXPECT_EQ(gm->player_loadout()[0].vet_peak_level, 1);

  gm->revert_recruit(snap);
  Unit* back = gm->live_squad()[0];
  EXPECT_EQ(back->def_id, "medieval_knight");
  EXPECT_EQ(back->get_player_chips()[0], chip);
  EXPECT_EQ(back->vet_level, 7);
  EXPECT_EQ(back->vet_xp, 9);
  EXPECT_EQ(back->vet_peak_level, 8);
  EXPECT_NEAR(back->hp, 50.0, 1e-9);
  EXPECT_EQ(gm->live_squad().size(), 2u);
}

TEST_F(GmShop, SwapIsRefusedForDeadHeroesAndUnknownKinds) {
  gm->start_run(plain_endless(), squad({"medieval_knight", "modern_marksman"}));
  ASSERT_TRUE(reach_shop());
  // Three refusals, each with an empty snapshot so the caller has nothing to undo: an unknown
  // kind, a slot that does not exist and a hero that has fallen.
  EXPECT_TRUE(gm->apply_recruit(0, "no_such_unit").empty());
  EXPECT_EQ(gm->live_squad()[0]->def_id, "medieval_knight");
  EXPECT_TRUE(gm->apply_recruit(5, "undead_wizard").empty());
  Unit* marksman = gm->live_squad()[1];
  marksman->take_damage(marksman->max_hp * 10.0, nullptr, true);
  EXPECT_TRUE(gm->apply_recruit(1, "undead_wizard").empty());
  EXPECT_EQ(gm->player_loadout()[1].def_id, "modern_marksman");
}

TEST_F(GmShop, AdditionsFillFreeSlotsAndUndoOnlyTheLast) {
  gm->start_run(plain_endless(), squad({"medieval_knight", "modern_marksman", "undead_wizard"}));
  ASSERT_TRUE(reach_shop());
  EXPECT_TRUE(gm->has_room_for_new_recruit());
  // The two additions take slots 3 and 4 and fill the squad to its five places, so a third is
  // turned away.
  NewRecruitSnapshot a = gm->apply_new_recruit("prehistoric_barbarian");
  NewRecruitSnapshot b = gm->apply_new_recruit("prehistoric_shaman");
  ASSERT_EQ(a.new_slot_idx, 3);
  ASSERT_EQ(b.new_slot_idx, 4);
  EXPECT_FALSE(a.reused_permadead);
  EXPECT_FALSE(gm->has_room_for_new_recruit());
  EXPECT_TRUE(gm->apply_new_recruit("prehistoric_barbarian").empty());
  EXPECT_EQ(gm->live_squad().size(), 5u);

  gm->revert_new_recruit(a);  // slot 3 is no longer the last entry: ignored
  EXPECT_EQ(gm->player_loadout().size(), 5u);
  // Additions are undone in reverse order. Taking out slot 3 while slot 4 is in use would shift
  // the later hero to another index.
  gm->revert_new_recruit(b);
  EXPECT_EQ(gm->player_loadout().size(), 4u);
  // The loadout entry goes at once, but the unit leaves the arena only with the next frame, so the
  // live squad is counted after it.
  frame();
  EXPECT_EQ(gm->live_squad().size(), 4u);
  gm->revert_new_recruit(a);
  EXPECT_EQ(gm->player_loadout().size(), 3u);
}

TEST_F(GmShop, AdditionReusesAFallenSlotAndUndoMarksItFallenAgain) {
  auto cfg = ir_meta();
  cfg->start_gold = 500;
  cfg->start_wave = 2;
  // All five places are taken, so once one hero has fallen its slot is the only room left for a
  // recruit.
  gm->start_run(cfg, squad({"medieval_knight", "modern_marksman", "undead_wizard",
                            "prehistoric_barbarian", "prehistoric_shaman"}));
  Unit* fallen = gm->live_squad()[2];
  fallen->take_damage(fallen->max_hp * 10.0, nullptr, true);
  ASSERT_TRUE(GameManagerTestAccess::is_slot_permadead(*gm, 2));
  ASSERT_TRUE(reach_shop());
  EXPECT_EQ(gm->live_squad().size(), 4u);  // a fallen veteran is not revived
  EXPECT_TRUE(gm->has_room_for_new_recruit());
  NewRecruitSnapshot snap = gm->apply_new_recruit("medieval_knight");
  // The fallen hero's own index and not a new one at the end, so the loadout stays at five
  // entries.
  ASSERT_EQ(snap.new_slot_idx, 2);
  EXPECT_TRUE(snap.reused_permadead);
  EXPECT_FALSE(GameManagerTestAccess::is_slot_permadead(*gm, 2));
  EXPECT_EQ(gm->player_loadout()[2].def_id, "medieval_knight");
  EXPECT_TRUE(gm->player_loadout()[2].chips.empty());
  gm->revert_new_recruit(snap);
  EXPECT_TRUE(GameManagerTestAccess::is_slot_permadead(*gm, 2));
  EXPECT_EQ(gm->player_loadout()[2].def_id, "undead_wizard");  // the fallen hero's entry is back
  EXPECT_TRUE(gm->player_loadout()[2].vet_permadead);
}

TEST_F(GmShop, PreviewAppliesTheSquadModifiersAndLeavesNoUnit) {
  auto cfg = plain_endless();
  cfg->player_hp_mult = 0.85;
  gm->start_run(cfg, squad({"medieval_knight"}));
  // The preview has to get its numbers without leaving a trace, so the arena's units are counted
  // before and after.
  const size_t before = arena->player_units.size();
  RecruitPreview p = gm->preview_recruit_stats("undead_wizard");
  ASSERT_FALSE(p.empty());
  auto def = UnitCatalog::get_by_id("undead_wizard");
  // The squad's health factor is already included, so the player sees the health the recruit would
  // really have. Attack damage has no factor in this configuration and stays at the catalog value.
  EXPECT_NEAR(p.max_hp, def->max_hp * 0.85, 1e-9);
  EXPECT_NEAR(p.attack_damage, def->attack_damage, 1e-9);
  EXPECT_EQ(arena->player_units.size(), before);
  EXPECT_TRUE(gm->preview_recruit_stats("no_such_unit").empty());
}

// ---- Fallen heroes and wave experience ----

TEST_F(GmShop, FallenVeteranPaysAndStaysDown) {
  auto cfg = ir_meta();
  cfg->start_gold = 0;
  cfg->start_wave = 2;
  Loadout l = squad({"medieval_knight", "modern_marksman"}, {Behavior::LOWEST_HP_ENEMY});
  l[1].vet_level = 4;
  l[1].vet_peak_level = 4;
  gm->start_run(cfg, l);
  Unit* m = gm->live_squad()[1];
  ASSERT_EQ(m->vet_peak_level, 4);
  const int before = gm->gold();
  m->take_damage(m->max_hp * 10.0, nullptr, true);
  // Read straight after the blow with no frame in between, so the payout happens at the moment of
  // death and not when the shop opens.
  EXPECT_EQ(gm->gold() - before, 22);
  EXPECT_EQ(gm->last_death_gold_bonus(), 22);
  EXPECT_TRUE(gm->player_loadout()[1].vet_permadead);
  ASSERT_EQ(gm->player_loadout()[1].chips.size(), 1u);  // the chips it fell with
  ASSERT_TRUE(reach_shop());
  EXPECT_EQ(gm->live_squad().size(), 1u);
  EXPECT_EQ(gm->last_death_gold_bonus(), 22);  // shown by the shop until the next wave
}

TEST_F(GmShop, WithoutVeterancyFallenHeroesReturnAtThirtyPercent) {
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 2;
  gm->start_run(cfg, squad({"medieval_knight", "modern_marksman"}));
  Unit* m = gm->live_squad()[1];
  m->take_damage(m->max_hp * 10.0, nullptr, true);
  ASSERT_TRUE(reach_shop());
  auto heroes = gm->live_squad();
  ASSERT_EQ(heroes.size(), 2u);
  // In the campaign a hero that fell during the wave is back in the shop with 30 percent of its
  // health, and its slot is never marked as lost.
  EXPECT_NEAR(heroes[1]->hp, heroes[1]->max_hp * 0.3, 1e-9);
  EXPECT_FALSE(GameManagerTestAccess::is_slot_permadead(*gm, 1));
}

TEST_F(GmShop, WaveExperienceAndRankUp) {
  auto cfg = ir_meta();
  cfg->start_wave = 2;
  Loadout l = squad({"medieval_knight", "modern_marksman"});
  l[1].vet_level = 9;
  l[1].vet_peak_level = 9;
  l[1].vet_xp = 12;  // one short of level 10
  gm->start_run(cfg, l);
  std::vector<std::pair<std::string, std::string>> ranks;
  gm->vet_rank_up.connect([&](const std::string& n, const std::string& t) { ranks.push_back({n, t}); });
  Unit* knight = gm->live_squad()[0];
  const std::string marksman_name = gm->live_squad()[1]->display_name;
  // Names the knight as the one who makes the kills, so the two heroes earn different amounts.
  ASSERT_TRUE(reach_shop(knight));
  auto heroes = gm->live_squad();
  EXPECT_EQ(heroes[0]->vet_xp, 2);  // it made the kills
  // The marksman goes from 12 to 13 for the wave alone, and 13 is enough for level 10. The knight
  // gets 2, one more than that, because of its kills.
  EXPECT_EQ(heroes[1]->vet_xp, 13);
  EXPECT_EQ(heroes[1]->vet_level, 10);
  // Levels and experience must be copied into the loadout as well, or they would be lost when
  // units are built from it again.
  EXPECT_EQ(gm->player_loadout()[1].vet_level, 10);
  EXPECT_EQ(gm->player_loadout()[0].vet_xp, 2);
  ASSERT_EQ(ranks.size(), 1u);
  EXPECT_EQ(ranks[0], (std::pair<std::string, std::string>{marksman_name, "Blooded"}));
}

// ---- Essence ----

TEST_F(GmShop, EssenceIsBankedPerWaveWithFirstClearBonuses) {
  auto cfg = ir_meta();
  cfg->start_wave = 10;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_TRUE(reach_shop());
  // The run jumps to wave 10, yet the first shop pays for all ten waves at once: 15 + 5 = 20.
  EXPECT_EQ(gm->essence_banked_this_run(), 20);  // 15 for ten waves and the 10-wave bonus
  auto m = meta();
  EXPECT_EQ(m->essence, 20);
  EXPECT_EQ(m->total_essence_earned, 0);  // the run end credits the lifetime total
  EXPECT_EQ(m->highest_wave_reached, 10);
  EXPECT_EQ(m->best_ir_wave_per_tier[0], 10);
  EXPECT_EQ(m->highest_ascension_cleared, 0);
}

TEST_F(GmShop, EssenceBonusOnlyForThresholdsNotReachedBeforeAndScaledByTier) {
  auto m = meta();
  // The 10-wave mark counts as reached in an earlier run, so only the 20-wave bonus is due. Paying
  // both would make it (30 + 5 + 10) x 1.35 = 60.75.
  m->highest_wave_reached = 12;
  SaveSystem::save_meta(m);
  auto cfg = ir_meta();
  cfg->selected_ascension_tier = 3;
  cfg->start_wave = 20;
  gm->start_run(cfg, squad({"medieval_knight"}));
  // The configuration names only the tier; start_run derives the factor from it and writes it into
  // the same object.
  ASSERT_NEAR(cfg->essence_mult, 1.35, 1e-12);
  ASSERT_TRUE(reach_shop());
  EXPECT_EQ(gm->essence_banked_this_run(), 54);  // (30 + the 20-wave bonus of 10) x 1.35
}

TEST_F(GmShop, CheckpointWritesOnlyInTheShop) {
  gm->start_run(plain_endless(), squad({"medieval_knight"}));
  // Called during battle, where it must write nothing. The first slot appears when the shop opens,
  // so a resumed run always begins in a shop.
  gm->checkpoint_shop_state();
  EXPECT_FALSE(SaveSystem::has_run("infinite", 0));
  ASSERT_TRUE(reach_shop());
  EXPECT_TRUE(SaveSystem::has_run("infinite", 0));
}

}  // namespace
