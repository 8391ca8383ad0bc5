// The boss-gauntlet simulations: their squads, the wave-order check, the heal loop in a live
// shop, and a short batch played in-process (veteran boost, the extra boss's catalogue trim
// and its restore).
#include <gtest/gtest.h>

#include "combat/unit_veteran.h"
#include "data/unit_catalog.h"
#include "devscenes/gauntlet_sims.h"
#include "engine/platform/os.h"
#include "runsims_fixture.h"

namespace {

// Checks the gauntlet simulations at three depths: fixed rules that need no scene, the heal loop
// called directly on a live shop, and a one-repetition batch stepped frame by frame until it asks
// to quit. The live parts rely on their fixtures for a temporary user folder and a current scene
// tree. The batch test also holds a unit definition from the catalogue, which the scene changes as
// it is added and must have put back by the time it quits.
TEST(GauntletRules, WaveOrderAndSquads) {
  struct Case {
    std::vector<int> started;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{{}, true},
                                         {{1, 2, 3, 4}, true},  // lost on wave 4, no replay
                                         {{1, 2, 2, 3}, false},
                                         {{2}, false},
                                         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true}})
    EXPECT_EQ(GauntletSimBase::waves_in_order(c.started), c.ok);

  const Loadout strong = GauntletSimBase::strong_squad();
  ASSERT_EQ(strong.size(), 5u);
  EXPECT_EQ(strong[1].def_id, "medieval_knight");
  for (const LoadoutEntry& e : strong) {
    ASSERT_EQ(e.chips.size(), 2u) << e.def_id;
    for (const ChipRef& c : e.chips) EXPECT_EQ(c->level, c->max_level);
  }
  // Each chip is a copy of its own.
  EXPECT_NE(strong[3].chips[0].get(), strong[4].chips[0].get());
  const Loadout sustain = GauntletSimBase::sustain_squad({"undead_wizard", "prehistoric_shaman"});
  ASSERT_EQ(sustain.size(), 2u);
  EXPECT_EQ(sustain[0].chips[0]->behavior, Behavior::HOLD_GROUND);
  EXPECT_EQ(sustain[0].chips[1]->behavior, Behavior::PANIC_BURST);
  EXPECT_TRUE(runsims::contains(GauntletSimBase::waves_table_text(),
                                "[[prehistoric_golem, prehistoric_golem], [medieval_dark_lord, "));
  // Fails when a talent's top rank changes in the library without the same change in this table.
  for (const auto& [id, rank] : GauntletSimBase::MAXED_TALENTS)
    EXPECT_EQ(rank, TalentLibrary::max_rank_of(id)) << id;
}

class GauntletHealLoop : public runsims::LiveShopTest {};

TEST_F(GauntletHealLoop, HealsBelowNinetyNinePercentMostHurtFirst) {
  start_endless(squad({"prehistoric_barbarian", "medieval_knight", "undead_wizard"}));
  ASSERT_TRUE(reach_shop());
  // Gold must not be what stops the loop, so the number of heals depends on health alone.
  set_gold(200);
  std::vector<Unit*> h = heroes();
  ASSERT_EQ(h.size(), 3u);
  // The limit is strict: exactly 99% is left alone, while the hero at 98% is filled up.
  h[0]->hp = h[0]->max_hp * 0.99;
  h[1]->hp = h[1]->max_hp * 0.5;
  h[2]->hp = h[2]->max_hp * 0.98;
  const int heals = gm->heals_remaining();
  GauntletSimBase::heal_loop(gm, arena);
  EXPECT_DOUBLE_EQ(h[0]->hp, h[0]->max_hp * 0.99);
  EXPECT_DOUBLE_EQ(h[1]->hp, h[1]->max_hp);
  EXPECT_DOUBLE_EQ(h[2]->hp, h[2]->max_hp);
  // Two heals for two filled heroes, so one heal reaches full health even from half.
  EXPECT_EQ(gm->heals_remaining(), heals - 2);
}

class GauntletScene : public runsims::InProcessSceneTest {};

TEST_F(GauntletScene, Rank2TrimsTheKindForTheBatchAndPutsItBack) {
  UnitDefRef golem = UnitCatalog::get_by_id("prehistoric_golem");
  ASSERT_TRUE(golem);
  // Copied before the scene exists, because the trim is written into this same definition.
  const double hp = golem->max_hp, dmg = golem->attack_damage;
  // The arguments must be set before add_child, since the trim they ask for is already in force
  // when it returns.
  eng::os::set_user_args({"--reps=1", "--pair-boss=prehistoric_golem", "--pair-trim=0.5",
                          "--pair-waves=3", "--speed=16"});
  auto* s = tree.get_root()->add_child(std::make_unique<BossGauntletRank2Sim>());
  EXPECT_DOUBLE_EQ(golem->max_hp, hp * 0.5);
  EXPECT_DOUBLE_EQ(golem->attack_damage, dmg * 0.5);
  // The squad gets its veteran boost on the first frame.
  tree.process_frame(1.0 / 60.0);
  for (Unit* u : sim::existing(s->arena()->player_units)) {
    EXPECT_EQ(u->vet_level, GauntletSimBase::TEST_VET_LEVEL);
  }
  bool extra_seen = false;
  // The frame limit keeps a batch that never quits from hanging the test; the assertion after the
  // loop then fails.
  for (int i = 0; i < 200000 && !tree.quit_requested(); ++i) {
    tree.process_frame(1.0 / 60.0);
    if (s->gm()->current_wave() == 3)
      for (Unit* u : sim::living(s->arena()->enemy_units))
        extra_seen |= u->def_id == "prehistoric_golem";
  }
  ASSERT_TRUE(tree.quit_requested());
  EXPECT_EQ(tree.exit_code(), 0);
  EXPECT_TRUE(extra_seen);
  EXPECT_DOUBLE_EQ(golem->max_hp, hp);
  EXPECT_DOUBLE_EQ(golem->attack_damage, dmg);
  EXPECT_TRUE(logged("[Rank2Sim] DONE pair_boss=prehistoric_golem trim=0.50 -- victory "));

  BossGauntletRank2Sim zero;
  // A zero factor is refused and leaves the default trim in place.
  EXPECT_FALSE(zero._read_options({"--pair-trim=0"}));
  EXPECT_DOUBLE_EQ(zero.pair_trim, 0.75);
  EXPECT_TRUE(logged("--pair-trim wants a factor above 0"));
}

}  // namespace
