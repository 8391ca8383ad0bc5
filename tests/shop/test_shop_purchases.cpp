// The shop driven by clicks over a real run controller: buying into empty and occupied slots,
// refusals (a message, the denied sound, nothing changed), upgrades with the per-shop cap,
// heals, veteran levels, rerolls, the achievement write and the live offer.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "combat/unit_veteran.h"
#include "data/achievements.h"
#include "shop_fixture.h"

using namespace shop_test;

namespace {

// Plants known chips in the offer, buys, upgrades, heals and rerolls by clicking the panel, and
// then compares three views of the result: the controller's gold and offer, the live units, and
// what the panel shows. The fixture's gm, shop and sound log are shared by the steps of a test, so
// an amount expected late in a test includes the earlier purchases. mark_sounds comes before the
// click under test, so that played answers for that click and not for the setup. file_bytes takes
// the raw content of a file, empty if it cannot be opened, so two snapshots can show whether a
// save was written in between.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST_F(ShopTest, BuysIntoAnEmptySlotAndOverAnOccupiedOne) {
  open_endless_shop({"medieval_archer", "undead_warrior"}, {Behavior::LOWEST_HP_ENEMY}, 100);
  Unit* archer = hero(0);
  const ChipRef toxin = offer_at(0, Behavior::POISON);
  const ChipRef skin = offer_at(1, Behavior::IRON_SKIN);
  // Taken before any purchase, because the replacement further down removes this chip from slot 0
  // and the undo entry is checked against it.
  const ChipRef old_target = archer->get_player_chips().at(0);

  mark_sounds();
  buy(0, archer, 2);  // slot 2 of a unit with one chip: goes in behind it
  EXPECT_TRUE(played(SfxLibrary::SFX_SHOP_BUY));
  ASSERT_EQ(archer->player_chip_count(), 2);
  EXPECT_EQ(archer->get_player_chips()[1], toxin) << "the offered chip object itself goes onto the unit";
  EXPECT_EQ(gm->gold(), 100 - toxin->cost);
  // The refill is compared with the bought chip itself, so a place that still held the sold chip
  // would fail here.
  EXPECT_NE(gm->current_shop_offer()[0], toxin) << "its offer place was refilled";
  EXPECT_EQ(shop->offer_card(0)->chip, gm->current_shop_offer()[0]);
  EXPECT_EQ(shop->selected_chip(), nullptr);
  EXPECT_EQ(shop->hint_text(), "Select a skill from the offer, or tap a unit's skill to upgrade.");

  // Slot 0 is occupied, so the count stays at 2 and the price of the new chip is charged in full,
  // with nothing given back for the old one.
  buy(1, archer, 0);
  EXPECT_EQ(archer->get_player_chips()[0], skin);
  EXPECT_EQ(archer->player_chip_count(), 2);
  EXPECT_EQ(gm->gold(), 100 - toxin->cost - skin->cost);
  // Entries are indexed from the oldest: 0 is the install into the empty slot, 1 the replacement,
  // which also has to remember the removed chip and the offer place for an undo.
  ASSERT_EQ(shop->undo_size(), 2);
  EXPECT_EQ(shop->undo_entry(0)->kind, ChipShopPanel::UndoKind::INSTALL);
  const ChipShopPanel::UndoEntry* replace = shop->undo_entry(1);
  EXPECT_EQ(replace->kind, ChipShopPanel::UndoKind::REPLACE);
  EXPECT_EQ(replace->chip_old, old_target);
  EXPECT_EQ(replace->offer_idx, 1);
  EXPECT_EQ(shop->button("UndoBtn")->get_text(), "  Undo (2)  ");

  // The run slot holds the purchases (the refill saved it).
  SaveDataRef saved = SaveSystem::load_run("infinite", 4);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->gold, gm->gold());
}

TEST_F(ShopTest, RefusalsFlashPlayTheDeniedSoundAndChangeNothing) {
  struct Case {
    const char* name;
    std::vector<Behavior> chips;  // the first hero's
    Behavior offered;
    int slot;
    int gold;
    std::string message;
  };
  // The two duplicate rows differ in where the equal chip sits. Toxin onto Toxin in slot 0 is
  // reported for the slot, while Toxin onto slot 1 would replace Iron Skin and leave a second
  // Toxin in slot 0. In the movement row, slot 1 is empty, so the first movement skill would stay
  // beside the new one.
  const std::vector<Case> cases = {
      {"too expensive", {}, Behavior::POISON, 0, 3, "Not enough gold."},
      {"same behaviour in the slot", {Behavior::POISON}, Behavior::POISON, 0, 50,
       "Toxin is already equipped in this slot."},
      {"already elsewhere on the unit", {Behavior::POISON, Behavior::IRON_SKIN}, Behavior::POISON, 1, 50,
       "Toxin is already equipped."},
      {"second movement into an empty slot", {Behavior::KEEP_DISTANCE}, Behavior::HIT_AND_RUN, 1, 50,
       "Only one Movement skill per unit."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_endless_shop({"medieval_archer"}, c.chips, 50);
    Unit* archer = hero(0);
    const ChipRef offered = offer_at(0, c.offered);
    click(shop->offer_card(0));
    ASSERT_EQ(shop->selected_chip(), offered);
    // Gold is changed only after the card is selected. In the first row this adds 3 - 50 = -47, so
    // the chip is picked with 50g in hand and the price check fails at the tile; the other rows
    // add 0.
    gm->add_gold(c.gold - gm->gold());
    // These are copies of the lists, not references, so they keep the old state if the click
    // changes the unit or the offer. They hold the chip handles and therefore reveal a chip that
    // was added, removed or moved, but not a level changed inside one.
    const std::vector<ChipRef> before_chips = archer->get_player_chips();
    const std::vector<ChipRef> before_offer = offer_copy();
    const int gold = gm->gold();
    mark_sounds();
    click(tile(archer, c.slot));
    EXPECT_EQ(shop->hint_text(), c.message);
    EXPECT_TRUE(played(SfxLibrary::SFX_UI_DENIED));
    EXPECT_FALSE(played(SfxLibrary::SFX_SHOP_BUY));
    EXPECT_EQ(archer->get_player_chips(), before_chips);
    EXPECT_EQ(offer_copy(), before_offer);
    EXPECT_EQ(gm->gold(), gold);
    EXPECT_EQ(shop->undo_size(), 0);
    EXPECT_EQ(shop->selected_chip(), offered) << "a refused purchase keeps the selection";
  }
}

TEST_F(ShopTest, ASignatureMoveIsRefusedWithItsOwnMessage) {
  open_endless_shop({"medieval_knight"}, {}, 50);  // the knight's signature move is a taunt
  Unit* knight = hero(0);
  offer_at(0, Behavior::TAUNT);
  mark_sounds();
  // Slot 0 is empty and 50g are in hand, so the refusal comes from the unit's own signature move
  // rather than from a chip in the slot.
  buy(0, knight, 0);
  EXPECT_EQ(shop->hint_text(), "Provoke is already this unit's signature move.");
  EXPECT_TRUE(played(SfxLibrary::SFX_UI_DENIED));
  // The signature taunt is not counted among the player chips, which is why 0 is the untouched
  // state.
  EXPECT_EQ(knight->player_chip_count(), 0);
}

// The limit of one movement skill has to leave out the chip that is about to go. Slot 0 gives up
// Keep Distance in the same step, so one movement skill remains, whereas the same purchase into
// empty slot 1 is refused.
TEST_F(ShopTest, ReplacingAMovementSkillWithAnotherIsAllowed) {
  open_endless_shop({"medieval_archer"}, {Behavior::KEEP_DISTANCE}, 50);
  const ChipRef run = offer_at(0, Behavior::HIT_AND_RUN);
  buy(0, hero(0), 0);
  EXPECT_EQ(hero(0)->get_player_chips(), std::vector<ChipRef>{run});
}

TEST_F(ShopTest, UpgradesStopAtTheCapAndAMarkedSlotClearsOnASecondTap) {
  open_endless_shop({"medieval_archer"}, {Behavior::POISON, Behavior::HOLD_GROUND}, 100);
  Unit* archer = hero(0);
  const ChipRef toxin = archer->get_player_chips()[0];
  mark_sounds();
  // Nothing is selected in the offer, so a tap on a filled slot asks for an upgrade instead of a
  // purchase.
  click(tile(archer, 0));
  EXPECT_EQ(toxin->level, 1);
  EXPECT_EQ(gm->gold(), 100 - 5);
  // One upgrade uses up the allowance of this visit, which sets up the refusals below although 95g
  // are left.
  EXPECT_EQ(gm->upgrades_remaining(), 0);
  EXPECT_EQ(shop->label("Value")->get_text(), "95");
  // A successful upgrade leaves no mark behind, so the next tap on the same tile is a fresh
  // attempt and not the tap that clears.
  EXPECT_EQ(shop->upgrade_mark(), -1);
  EXPECT_TRUE(played(SfxLibrary::SFX_SHOP_BUY));

  // At the cap: refused, the mark stays; a second tap only clears it; a third tries again.
  mark_sounds();
  click(tile(archer, 0));
  EXPECT_EQ(shop->hint_text(), "Upgrade slot used this shop.");
  EXPECT_TRUE(played(SfxLibrary::SFX_UI_DENIED));
  EXPECT_EQ(shop->upgrade_mark(), 0);
  click(tile(archer, 0));
  EXPECT_EQ(shop->upgrade_mark(), -1);
  click(tile(archer, 0));
  EXPECT_EQ(shop->upgrade_mark(), 0);
  // Three more taps with enough gold have not raised the level, whether they were refused or only
  // cleared the mark.
  EXPECT_EQ(toxin->level, 1);

  // A skill without levels says so, whatever the cap.
  click(tile(archer, 1));
  EXPECT_EQ(shop->hint_text(), "Hold Ground is already at MAX level.");
}

TEST_F(ShopTest, AnUpgradeTooDearClearsTheMark) {
  // The upgrade costs 5g, so 4g is the largest whole amount that is still too little.
  open_endless_shop({"medieval_archer"}, {Behavior::POISON}, 4);
  mark_sounds();
  click(tile(hero(0), 0));
  EXPECT_EQ(shop->hint_text(), "Not enough gold to upgrade Toxin (5g).");
  EXPECT_TRUE(played(SfxLibrary::SFX_UI_DENIED));
  // Unlike a refusal at the cap, this one drops the mark, so the next tap tries the upgrade again
  // straight away.
  EXPECT_EQ(shop->upgrade_mark(), -1);
  EXPECT_EQ(gm->gold(), 4);
}

TEST_F(ShopTest, HealAndVeteranLevelGoThroughTheController) {
  auto cfg = endless();
  open_shop(cfg, squad_of({"medieval_archer"}), 100);
  Unit* archer = hero(0);
  archer->hp = archer->max_hp * 0.5;
  // The health was changed directly on the unit, so the shop is presented again to draw the heal
  // button with its price. Presenting also empties the undo stack, and the two entries expected at
  // the end are just the heal and the level.
  shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
  settle();
  const int heal_cost = gm->heal_cost_for(archer);
  // A cost of zero would let the gold checks below pass without anything being charged.
  ASSERT_GT(heal_cost, 0);
  EXPECT_EQ(card_of(archer)->heal_button()->get_text(), std::to_string(heal_cost) + "g");
  mark_sounds();
  // The card is looked up again for each click instead of being kept in a pointer, because a
  // redraw can free the controls of the squad row.
  click(card_of(archer)->heal_button());
  EXPECT_DOUBLE_EQ(archer->hp, archer->max_hp);
  EXPECT_EQ(gm->gold(), 100 - heal_cost);
  EXPECT_EQ(gm->heals_remaining(), 2);
  EXPECT_TRUE(played(SfxLibrary::SFX_SHOP_HEAL));
  EXPECT_TRUE(card_of(archer)->heal_button()->is_disabled()) << "nothing left to heal";

  const int64_t level = archer->vet_level;
  const int cost = gm->vet_levelup_cost_for(archer);
  ASSERT_GT(cost, 0);
  click(card_of(archer)->levelup_button());
  EXPECT_EQ(archer->vet_level, level + 1);
  EXPECT_EQ(gm->gold(), 100 - heal_cost - cost);
  ASSERT_EQ(shop->undo_size(), 2);
  EXPECT_EQ(shop->undo_entry(1)->kind, ChipShopPanel::UndoKind::LEVELUP);
}

TEST_F(ShopTest, RerollCostsRiseAndThePurchasesStayUndoable) {
  open_endless_shop({"medieval_archer"}, {}, 100);
  eng::Button* reroll = shop->button("RerollDiceBtn");
  EXPECT_EQ(reroll->get_text(), "🎲 3g");
  const ChipRef toxin = offer_at(1, Behavior::POISON);
  buy(1, hero(0), 0);
  const int after_buy = gm->gold();
  mark_sounds();
  click(reroll);
  EXPECT_TRUE(played(SfxLibrary::SFX_SHOP_REROLL));
  EXPECT_EQ(gm->gold(), after_buy - 3);
  EXPECT_EQ(reroll->get_text(), "🎲 5g");
  EXPECT_EQ(shop->undo_size(), 1) << "a reroll pushes nothing and keeps the stack";

  // Undo after the reroll: the chip comes back to its old place in the new offer, the reroll's
  // gold stays spent.
  const std::vector<ChipRef> rolled = offer_copy();
  click(shop->button("UndoBtn"));
  EXPECT_EQ(hero(0)->player_chip_count(), 0);
  // With 100g at the start, the price of Toxin cancels out and 97g remain: only the reroll's 3g
  // are gone.
  EXPECT_EQ(gm->gold(), after_buy - 3 + toxin->cost);
  EXPECT_EQ(gm->current_shop_offer()[1], toxin);
  EXPECT_EQ(gm->current_shop_offer()[0], rolled[0]);
  EXPECT_EQ(gm->current_shop_offer()[2], rolled[2]);

  // Sets the purse to exactly 4g whatever it held, here by adding 4 - 97 = -93. The undo did not
  // lower the reroll price, which is still 5g.
  gm->add_gold(4 - gm->gold());
  settle();
  EXPECT_TRUE(reroll->is_disabled()) << "5g with 4g in hand";
}

TEST_F(ShopTest, TheOfferShownIsTheControllersLiveList) {
  open_endless_shop({"medieval_archer"}, {}, 100);
  // Addresses are compared, not contents: the panel has to read the controller's own vector, or
  // later refills would not reach it.
  EXPECT_EQ(&shop->offer(), &gm->current_shop_offer());
  // A copy handed in at present changes nothing: the controller's list is what shows.
  std::vector<ChipRef> copy = offer_copy();
  shop->present(gm->current_wave(), copy, gm->live_squad());
  // Emptying the copy would empty the shown offer if the panel had kept a reference to the
  // argument.
  copy.clear();
  gm->reroll_shop_offer();
  settle();
  EXPECT_EQ(&shop->offer(), &gm->current_shop_offer());
  // The sizes must agree before the loop, which indexes the controller's list by the number of
  // cards.
  ASSERT_EQ(shop->offer_card_count(), static_cast<int>(gm->current_shop_offer().size()));
  for (int i = 0; i < shop->offer_card_count(); ++i) EXPECT_EQ(shop->offer_card(i)->chip, gm->current_shop_offer()[static_cast<size_t>(i)]);
}

TEST_F(ShopTest, TheMetaRecordIsWrittenOnlyWhenAPurchaseGrantedAnAchievement) {
  open_endless_shop({"medieval_archer", "undead_warrior"}, {}, 100);
  const std::string meta_path = SaveSystem::_meta_path();
  offer_at(0, Behavior::POISON);
  buy(0, hero(0), 0);
  EXPECT_TRUE(SaveSystem::ensure_meta()->has_steam_achievement("open_for_business"));
  // The snapshot is taken after the first purchase has been saved, so the second comparison covers
  // only what the next purchase writes.
  const std::string after_first = file_bytes(meta_path);
  EXPECT_NE(after_first.find("open_for_business"), std::string::npos) << "and the record was saved";

  offer_at(0, Behavior::IRON_SKIN);
  buy(0, hero(1), 0);
  EXPECT_EQ(file_bytes(meta_path), after_first) << "nothing granted, nothing written";
  // This list is read from the meta record in memory; the unchanged file shows that the new name
  // has not been saved yet.
  const auto& equipped = SaveSystem::ensure_meta()->chips_ever_equipped;
  EXPECT_NE(std::find(equipped.begin(), equipped.end(), "Iron Skin"), equipped.end()) << "kept for the next save";
}

TEST_F(ShopTest, ReadyHidesAndSignalsDoneAndMenuAsksForThePause) {
  open_endless_shop({"medieval_archer"}, {}, 100);
  int done = 0, paused = 0;
  shop->done.connect([&] {
    // Checked inside the handler because only there can the order be seen; after the click the
    // panel would be hidden either way.
    EXPECT_FALSE(shop->is_visible()) << "hidden before done";
    ++done;
  });
  shop->pause_requested.connect([&] { ++paused; });
  click(shop->button("MainMenuBtn"));
  EXPECT_EQ(paused, 1);
  // The menu button only emits its request and leaves the shop open, so Ready can still be clicked
  // afterwards.
  EXPECT_TRUE(shop->is_visible());
  click(shop->button("ReadyBtn"));
  EXPECT_EQ(done, 1);
}
