// The infinite-run shop bot in a live shop of the real run controller.
#include <gtest/gtest.h>

#include "data/unit_catalog.h"
#include "devscenes/ir_simulation.h"
#include "runsims_fixture.h"

namespace {

class IRShopBotLive : public runsims::LiveShopTest {
 protected:
  void open_shop(const Loadout& loadout) {
    start_endless(loadout);
    ASSERT_TRUE(reach_shop());
    bot = std::make_unique<IRShopBot>(gm, arena);
  }
  static ChipRef chip(Behavior b, int cost) {
    ChipRef c = ChipLibrary::find_by_behavior(b);
    if (c) c->cost = cost;
    return c;
  }
  std::unique_ptr<IRShopBot> bot;
};

TEST_F(IRShopBotLive, HealsOnlyBelowSeventyPercent) {
  open_shop(squad({"prehistoric_barbarian", "prehistoric_berserker"}));
  set_gold(100);
  std::vector<Unit*> h = heroes();
  ASSERT_EQ(h.size(), 2u);
  for (Unit* u : h) u->hp = u->max_hp;
  h[1]->hp = h[1]->max_hp * 0.70;
  const int heals = gm->heals_remaining();
  bot->_ir_heal_pass();
  EXPECT_DOUBLE_EQ(h[1]->hp, h[1]->max_hp * 0.70);
  EXPECT_EQ(gm->heals_remaining(), heals);

  h[1]->hp = h[1]->max_hp * 0.69;
  h[0]->hp = h[0]->max_hp * 0.5;  // the most hurt goes first
  bot->_ir_heal_pass();
  EXPECT_GT(h[0]->hp, h[0]->max_hp * 0.5);
  EXPECT_GT(h[1]->hp, h[1]->max_hp * 0.69);
  EXPECT_EQ(gm->heals_remaining(), heals - 2);

  // A heal the gold cannot pay stops the pass.
  h[0]->hp = h[0]->max_hp * 0.1;
  set_gold(0);
  bot->_ir_heal_pass();
  EXPECT_DOUBLE_EQ(h[0]->hp, h[0]->max_hp * 0.1);
}

TEST_F(IRShopBotLive, RecruitsOnlyWithFifteenGoldToSpare) {
  open_shop(squad({"prehistoric_barbarian"}));
  const int cost = GameManager::recruit_cost_for(gm->current_wave());
  set_gold(cost + IRShopBot::RECRUIT_SURPLUS_GOLD - 1);
  EXPECT_FALSE(bot->_ir_add_unit_pass());
  EXPECT_EQ(gm->player_loadout().size(), 1u);

  set_gold(cost + IRShopBot::RECRUIT_SURPLUS_GOLD);
  EXPECT_TRUE(bot->_ir_add_unit_pass());
  ASSERT_EQ(gm->player_loadout().size(), 2u);
  EXPECT_EQ(gm->gold(), IRShopBot::RECRUIT_SURPLUS_GOLD);
  // No ranged unit lived: the first ranged kind of the pool comes.
  EXPECT_EQ(gm->player_loadout()[1].def_id, bot->_find_tagged_candidate("ranged"));
  UnitDefRef def = UnitCatalog::get_by_id(gm->player_loadout()[1].def_id);
  ASSERT_TRUE(def);
  EXPECT_NE(std::find(def->tags.begin(), def->tags.end(), "ranged"), def->tags.end());
}

TEST_F(IRShopBotLive, BuysTheNewBehaviourAndSkipsTheReroll) {
  open_shop(squad({"prehistoric_barbarian"}, {Behavior::ON_HIT_BURST}));
  set_gold(20);
  const int reroll_cost = gm->current_reroll_cost();
  const std::vector<ChipRef> offer = {chip(Behavior::ON_HIT_BURST, 4), chip(Behavior::LOWEST_HP_ENEMY, 7)};
  ASSERT_TRUE(offer[0] && offer[1]);
  EXPECT_TRUE(bot->_ir_chip_pass(offer));
  EXPECT_EQ(gm->gold(), 13);
  Unit* u = heroes().at(0);
  ASSERT_EQ(u->player_chip_count(), 2);
  EXPECT_EQ(u->get_player_chips()[1]->behavior, Behavior::LOWEST_HP_ENEMY);
  EXPECT_EQ(gm->current_reroll_cost(), reroll_cost);

  // Two new behaviours: the cheaper wins; at equal price the first offered.
  const std::vector<ChipRef> two = {chip(Behavior::IRON_SKIN, 6), chip(Behavior::EXECUTE, 5)};
  EXPECT_TRUE(bot->_ir_chip_pass(two));
  EXPECT_EQ(u->get_player_chips()[2]->behavior, Behavior::EXECUTE);
}

TEST_F(IRShopBotLive, FullSquadBuysNoChipButPaysOneReroll) {
  open_shop(squad({"prehistoric_barbarian"},
                  {Behavior::ON_HIT_BURST, Behavior::IRON_SKIN, Behavior::EXECUTE}));
  set_gold(10);
  const int cost = gm->current_reroll_cost();
  ASSERT_GT(cost, 0);
  bot->run_shop({chip(Behavior::LOWEST_HP_ENEMY, 4)});
  EXPECT_EQ(heroes().at(0)->player_chip_count(), 3);
  // One paid reroll (the next one would cost more); nothing else was affordable but it.
  EXPECT_GT(gm->current_reroll_cost(), cost);
  EXPECT_LE(gm->gold(), 10 - cost);
}

}  // namespace
