// The infinite-run simulation played in-process, with the test forcing the moments a batch
// must get through by itself: a shop at the wave cap, and a wipe-recovery shop that recruits
// nobody and buys nothing (a free reroll is never taken), which would otherwise reopen forever.
#include <gtest/gtest.h>

#include "devscenes/ir_simulation.h"
#include "engine/platform/os.h"
#include "runsims_fixture.h"

namespace {

class IRSimScene : public runsims::InProcessSceneTest {
 protected:
  IRSimulation* start(const std::vector<std::string>& args) {
    eng::os::set_user_args(args);
    return tree.get_root()->add_child(std::make_unique<IRSimulation>());
  }
  bool step_until(const std::function<bool()>& done, int max_frames = 60000) {
    for (int i = 0; i < max_frames && !tree.quit_requested(); ++i) {
      if (done()) return true;
      tree.process_frame(1.0 / 60.0);
    }
    return done();
  }
};

TEST_F(IRSimScene, StuckRecoveryShopEndsTheRunAsWiped) {
  MetaProgress m;
  m.unlocked_talents["diplomacy"] = 1;  // one free reroll per shop
  ASSERT_TRUE(SaveSystem::save_meta(m));
  const std::string before = runsims::read_text(SaveSystem::_meta_path());

  IRSimulation* s = start({"--runs=1", "--modes=ascension", "--tiers=0", "--no-auto-talents"});
  GameManager* g = s->gm();
  ASSERT_EQ(g->phase(), GameManager::Phase::BATTLE);
  // The fallen hero pays 13 gold: 20 + 13 covers a recruit (30) but not the bot's 15 to spare.
  if (g->gold() > 20) g->spend_gold(g->gold() - 20);
  if (g->gold() < 20) g->add_gold(20 - g->gold());
  for (Unit* u : g->live_squad()) u->take_damage(u->max_hp * 100.0, nullptr, true);

  ASSERT_TRUE(step_until([&] { return tree.quit_requested(); }));
  EXPECT_EQ(tree.exit_code(), 0);
  EXPECT_TRUE(logged("wipe-recovery shop on W1 closed without a recruit or a purchase (gold=33, "
                     "recruit costs 30) -- ending the run as wiped"));
  ASSERT_EQ(s->_results.size(), 1u);
  EXPECT_EQ(s->_results[0].final_wave, 1);
  EXPECT_FALSE(s->_results[0].capped);
  EXPECT_TRUE(logged("[IRSim] Run 1/1 [ascension  T0 Standard]: WIPED on W1 | squad=1 gold=33"));
  EXPECT_EQ(runsims::read_text(SaveSystem::_meta_path()), before);
  EXPECT_TRUE(eng::fs::exists(eng::fs::user_path(IRSimulation::REPORT_NAME)));
}

TEST_F(IRSimScene, ShopAtTheCapEndsTheRunAsCapped) {
  IRSimulation* s = start({"--runs=1", "--modes=squad_run", "--max-waves=1"});
  GameManager* g = s->gm();
  ASSERT_TRUE(step_until([&] {
    for (const auto& h : s->arena()->enemy_units)
      if (Unit* u = h.get(); u && u->hp > 0.0) u->take_damage(u->max_hp * 100.0, nullptr, true);
    return tree.quit_requested();
  }));
  EXPECT_EQ(tree.exit_code(), 0);
  ASSERT_EQ(s->_results.size(), 1u);
  EXPECT_TRUE(s->_results[0].capped);
  EXPECT_EQ(s->_results[0].final_wave, 1);
  EXPECT_EQ(s->_results[0].squad_size, 5);
  EXPECT_EQ(g->phase(), GameManager::Phase::SHOP);  // the capped run is never resumed
  EXPECT_TRUE(logged("[IRSim] Run 1/1 [squad_run]: CAPPED (still alive) at W1 | squad=5 "));
}

TEST_F(IRSimScene, AWaveThatNeverEndsIsGivenUpAtTheLimit) {
  IRSimulation* s = start({"--runs=1", "--modes=ascension", "--tiers=0", "--wave-limit=5", "--speed=1"});
  // Nobody moves or hits: the wave would last until overtime, far past the limit.
  ASSERT_TRUE(step_until([&] {
    for (auto* list : {&s->arena()->player_units, &s->arena()->enemy_units})
      for (Unit* u : sim::existing(*list)) {
        u->attack_damage = 0.0;
        u->speed = 0.0;
        u->chips.clear();
        u->signature_chips.clear();
      }
    return tree.quit_requested();
  }, 2000));
  EXPECT_TRUE(logged("[IRSim] Run 1/1: W1 went on for more than 5 game seconds -- ending the run as wiped"));
  ASSERT_EQ(s->_results.size(), 1u);
  EXPECT_EQ(s->_results[0].final_wave, 1);
  EXPECT_FALSE(s->_results[0].capped);
}

}  // namespace
