// The shop's undo stack over a real run controller: each kind of step taken back with its gold,
// the chip back in its offer place, at most ten steps, and a fresh stack at every visit.
#include "combat/unit_veteran.h"
#include "data/unit_catalog.h"
#include "shop_fixture.h"
#include "ui/widgets/recruit_overlay.h"
#include "ui/widgets/roster_card.h"

using namespace shop_test;

// Takes steps by clicking, clicks Undo as often as needed, and compares gold, offer and squad with
// values noted before the first step. The panel keeps the stack and gives back the newest step
// first, while gold and units live in the controller, so both sides are checked. The stack holds
// ten steps at most, and present empties it. Snapshots are taken after the offer has been
// prepared, since a chip planted later would make the old and new offers differ.
TEST_F(ShopTest, BuyUpgradeAndHealUndoneBringGoldOfferAndSquadBack) {
  open_endless_shop({"medieval_archer"}, {Behavior::POISON}, 100);
  Unit* archer = hero(0);
  archer->hp = archer->max_hp * 0.4;
  const double hp = archer->hp;
  const ChipRef toxin = archer->get_player_chips()[0];
  const ChipRef skin = offer_at(2, Behavior::IRON_SKIN);
  const std::vector<ChipRef> offer_before = offer_copy();

  buy(2, archer, 1);
  click(tile(archer, 0));  // upgrade Toxin
  click(card_of(archer)->heal_button());
  ASSERT_EQ(shop->undo_size(), 3);
  EXPECT_EQ(toxin->level, 1);
  EXPECT_LT(gm->gold(), 100);

  mark_sounds();
  for (int i = 0; i < 4; ++i) click(shop->button("UndoBtn"));  // the fourth finds the stack empty
  EXPECT_TRUE(played(SfxLibrary::SFX_SHOP_UNDO));
  EXPECT_EQ(gm->gold(), 100);
  EXPECT_EQ(offer_copy(), offer_before) << "Iron Skin is back in its place";
  EXPECT_EQ(archer->get_player_chips(), std::vector<ChipRef>{toxin});
  EXPECT_EQ(toxin->level, 0);
  EXPECT_DOUBLE_EQ(archer->hp, hp);
  EXPECT_EQ(gm->heals_remaining(), 3);
  EXPECT_EQ(gm->upgrades_remaining(), 1);
  EXPECT_EQ(shop->button("UndoBtn")->get_text(), "  Undo  ");
  EXPECT_TRUE(shop->button("UndoBtn")->is_disabled());

  // The undone state is what the run slot holds.
  SaveDataRef saved = SaveSystem::load_run("infinite", 4);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->gold, 100);
  ASSERT_EQ(saved->loadout.size(), 1u);
  EXPECT_EQ(saved->loadout[0].chips.size(), 1u);

  // A new visit starts with an empty stack.
  buy(2, archer, 1);
  shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
  EXPECT_EQ(shop->undo_size(), 0);
}

TEST_F(ShopTest, ElevenPurchasesKeepTheNewestTen) {
  open_endless_shop({"medieval_archer", "undead_warrior", "modern_marksman", "medieval_mage", "prehistoric_nomad"}, {},
                    999);
  // Eight different skills are offered in turn, since a unit refuses one it already has. Five
  // heroes with three slots each have room for 15, more than the 11 purchases needed.
  const Behavior chips[] = {Behavior::POISON, Behavior::IRON_SKIN, Behavior::EXECUTE, Behavior::LOWEST_HP_ENEMY,
                            Behavior::ON_HIT_BURST, Behavior::LOW_HP_FLEE, Behavior::PARRY, Behavior::HIGHEST_HP_ENEMY};
  int bought = 0;
  ChipRef first;
  Unit* first_unit = nullptr;
  // A round in which no hero can take the chip buys nothing, and the limit of 40 rounds ends the
  // loop even if the purchases never reach 11.
  for (int round = 0; bought < 11 && round < 40; ++round) {
    const Behavior b = chips[round % std::size(chips)];
    const ChipRef c = offer_at(0, b);
    for (Unit* u : gm->live_squad()) {
      if (u->player_chip_count() >= MAX_PLAYER_CHIPS) continue;
      // Asking for a conflict beforehand keeps refused purchases out of the count, because bought
      // goes up after each click without looking at its result.
      if (!Chip::conflict_reason(u->get_player_chips(), c, u->signature_chips).empty()) continue;
      // The chip count is also the index of the first empty slot, so each purchase is an install
      // and never replaces a chip.
      buy(0, u, u->player_chip_count());
      if (!first) {
        first = c;
        first_unit = u;
      }
      ++bought;
      break;
    }
  }
  ASSERT_EQ(bought, 11);
  EXPECT_EQ(shop->undo_size(), 10);
  EXPECT_EQ(shop->button("UndoBtn")->get_text(), "  Undo (10)  ");
  // Ten undos take back purchases 11 down to 2. The first was pushed off the stack by the eleventh
  // and can no longer be undone.
  for (int i = 0; i < 10; ++i) click(shop->button("UndoBtn"));
  EXPECT_EQ(shop->undo_size(), 0);
  EXPECT_EQ(first_unit->get_player_chips(), std::vector<ChipRef>{first}) << "the first purchase stays";
}

TEST_F(ShopTest, ASwapAndAnAddedHeroAreUndone) {
  open_endless_shop({"medieval_archer", "undead_warrior"}, {Behavior::POISON}, 500);
  RecruitOverlay* overlay = shop->recruit_overlay();
  Unit* archer = hero(0);
  // The price depends on the wave alone, so the swap and the added hero cost the same and together
  // take 2 * cost from the 500g.
  const int cost = GameManager::recruit_cost_for(gm->current_wave());
  ASSERT_TRUE(shop->button("AddUnitBtn")->is_visible());

  // Swap the archer through the overlay: a card, then Confirm Swap.
  click(card_of(archer)->recruit_button());
  ASSERT_TRUE(overlay->is_visible());
  const std::string kind = overlay->eligible_kinds(overlay->_selected_faction).back();
  RosterCard* card = nullptr;
  // Cards queued for deletion stay children of the container until they are freed, so they are
  // passed over; clicking one would not choose a hero.
  for (eng::Node* n : overlay->_content_flow->get_children())
    if (auto* r = dynamic_cast<RosterCard*>(n); r && r->def_id == kind && !r->is_queued_for_deletion()) card = r;
  ASSERT_NE(card, nullptr);
  click(card);
  ASSERT_TRUE(overlay->is_confirm_page_shown());
  click(eng::find_control_by_text(overlay, "Confirm Swap"));
  EXPECT_FALSE(overlay->is_visible());
  // The squad's first place is read again because the swap puts another kind there, and the archer
  // pointer no longer stands for it.
  ASSERT_EQ(hero(0)->def_id, kind);
  EXPECT_EQ(hero(0)->get_player_chips().size(), 1u) << "the skills carry over";
  EXPECT_EQ(gm->gold(), 500 - cost);
  EXPECT_NE(shop->card_for(hero(0)), nullptr);

  // Add a hero: one pick closes the overlay.
  click(shop->button("AddUnitBtn"));
  ASSERT_TRUE(overlay->is_visible());
  // Any hero will do here, so the search keeps the last live card rather than looking for a kind.
  for (eng::Node* n : overlay->_content_flow->get_children())
    if (auto* r = dynamic_cast<RosterCard*>(n); r && !r->is_queued_for_deletion()) card = r;
  click(card);
  EXPECT_FALSE(overlay->is_visible());
  EXPECT_EQ(gm->live_squad().size(), 3u);
  EXPECT_EQ(shop->unit_card_count(), 3);
  EXPECT_EQ(gm->gold(), 500 - 2 * cost);

  // The newest step goes first: this click removes the added hero, and the next one turns the
  // swapped hero back into the archer.
  click(shop->button("UndoBtn"));
  EXPECT_EQ(gm->live_squad().size(), 2u);
  click(shop->button("UndoBtn"));
  EXPECT_EQ(hero(0)->def_id, "medieval_archer");
  EXPECT_EQ(gm->gold(), 500);
  EXPECT_EQ(shop->unit_card_count(), 2);
  EXPECT_EQ(shop->survivors().size(), 2u);
}

TEST_F(ShopTest, AVeteranLevelUndoneRestoresTheLevelAndItsBonuses) {
  open_endless_shop({"medieval_archer"}, {}, 200);
  Unit* archer = hero(0);
  const int64_t level = archer->vet_level;
  const double max_hp = archer->max_hp;
  // Ten levels are exactly as many steps as the stack holds, so each of them can still be undone.
  for (int i = 0; i < 10; ++i) click(card_of(archer)->levelup_button());
  EXPECT_EQ(archer->vet_level, level + 10);
  for (int i = 0; i < 10; ++i) click(shop->button("UndoBtn"));
  EXPECT_EQ(archer->vet_level, level);
  // The maximum must match up to floating-point rounding, so a bonus that is not fully removed on
  // each of the ten steps would show up here.
  EXPECT_DOUBLE_EQ(archer->max_hp, max_hp);
  EXPECT_EQ(gm->gold(), 200);
}
