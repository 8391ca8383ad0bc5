// The wave loop of the run controller: settle, overtime and fatigue, the wind-down delays,
// wipes, the final boss's entrance and shield, evolution waves, themes and formation.
#include <cmath>
#include <set>

#include "data/campaign_waves.h"
#include "data/evolution_ladder.h"
#include "devsupport/game_manager_test_access.h"
#include "run/wave_queue.h"
#include "test_gm_fixture.h"

namespace {

// Adds no state of its own; it groups the wave tests on the shared GmTest fixture. Configs are
// filled in, and handlers for start-up signals connected, before start_run(), because that call
// itself emits the first timer tick, the evolution tiers of a jump and the initial theme.
class GmWaves : public GmTest {};

// ---- Overtime thresholds ----

struct ThresholdCase {
  const char* name;
  // A factory rather than a config, so that each case gets its own object; the loop then writes
  // start_wave into it.
  std::function<RunConfigRef()> make;
  int wave;
  double threshold;
};

TEST_F(GmWaves, OvertimeThresholdPerWaveKind) {
  const std::vector<ThresholdCase> cases = {
      {"endless wave 5", [] { return plain_endless(); }, 5, 130.0},
      {"campaign wave 7", [] { return RunConfig::campaign(); }, 7, 130.0},
      {"campaign boss wave 6", [] { return RunConfig::campaign(); }, 6, 190.0},
      {"campaign final wave", [] { return RunConfig::campaign(); }, 30, 450.0},
      {"gauntlet wave 2", [] { return RunConfig::boss_gauntlet(); }, 2, 190.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> announced;
    // start_run() emits one tick with elapsed 0 and overtime inactive, which carries the threshold
    // of the new wave. The handler is removed straight after the start, so a case sees only its
    // own announcement and never writes to the vector of a finished iteration.
    auto id = gm->wave_timer_tick.connect(
        [&](double elapsed, double threshold, bool active) {
          if (elapsed == 0.0 && !active) announced.push_back(threshold);
        });
    RunConfigRef cfg = c.make();
    cfg->start_wave = c.wave;
    gm->start_run(cfg, squad({"medieval_knight"}));
    gm->wave_timer_tick.disconnect(id);
    ASSERT_EQ(gm->current_wave(), c.wave);
    EXPECT_DOUBLE_EQ(GameManagerTestAccess::current_fatigue_threshold(*gm), c.threshold);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_DOUBLE_EQ(announced[0], c.threshold);
  }
}

// ---- Overtime and fatigue ----

TEST_F(GmWaves, OvertimeFlushesTheQueueThenFatigueRamps) {
  tree.time_scale = 4.0;
  // Game seconds covered by one frame at this scale. It is also the tolerance for anything that
  // fires on the first frame at or past a deadline.
  const double step = FRAME * tree.time_scale;
  keep_pacified = true;
  auto cfg = plain_endless();
  // With one enemy per pulse and a gap of 1000 s, three of the four enemies are still queued when
  // the 130 s threshold is reached. Finding all four on the field later can therefore only come
  // from the overtime flush.
  cfg->pulse_size = 1;
  cfg->pulse_gap = 1000.0;  // one enemy, then a pause far beyond the threshold
  cfg->start_wave = 2;      // four enemies: the onboarding wave with the witch doctor
  std::vector<bool> fatigue_events;
  gm->fatigue_changed.connect([&](bool on) { fatigue_events.push_back(on); });
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_EQ(fatigue_events, std::vector<bool>{});

  ASSERT_TRUE(run_until([&] { return GameManagerTestAccess::fatigue_active(*gm); }, 100000));
  // Fatigue must begin on the first frame at or beyond 130 s, so the wave age may overshoot by at
  // most one step.
  EXPECT_GE(GameManagerTestAccess::wave_age(*gm), 130.0);
  EXPECT_LT(GameManagerTestAccess::wave_age(*gm), 130.0 + step + 1e-9);
  EXPECT_EQ(fatigue_events, std::vector<bool>{true});
  EXPECT_TRUE(GameManagerTestAccess::wave_queue_exhausted(*gm));
  EXPECT_EQ(enemies().size(), 4u);  // the rest of the queue entered in that frame

  // Each tick takes max_hp x (0.015 + 0.0005 x seconds in overtime) from everyone, bypassing
  // mitigation; the first comes one second into overtime.
  // Everyone is topped up after each frame, so the ramp can be followed past the point where
  // fatigue alone would have killed them.
  Unit* target = enemies().front();
  std::vector<std::pair<double, double>> ticks;  // (seconds in overtime, fraction taken)
  Unit* hero = gm->live_squad().front();
  // Runs slightly past 120 s so that the sample looked up at that mark is certain to have been
  // taken.
  while (GameManagerTestAccess::wave_age(*gm) - 130.0 < 121.0) {
    frame();
    // Even the last tick takes only about 0.015 + 0.0005 x 121 = 7.6% of max_hp, so a unit
    // refilled after each frame cannot die and the pointer stays usable for the whole ramp.
    ASSERT_GT(target->hp, 0.0);
    // A frame counts as a tick when the topped-up target has lost health. This relies on fatigue
    // being the only source of damage here, which the per-tick fraction check below would expose
    // if it were untrue.
    if (target->hp < target->max_hp)
      ticks.push_back({GameManagerTestAccess::wave_age(*gm) - 130.0, (target->max_hp - target->hp) / target->max_hp});
    EXPECT_EQ(hero->hp < hero->max_hp, target->hp < target->max_hp);  // the squad too
    target->hp = target->max_hp;
    hero->hp = hero->max_hp;
  }
  ASSERT_GE(ticks.size(), 100u);
  EXPECT_NEAR(ticks[0].first, 1.0, step + 1e-9);
  // The fraction follows the exact overtime at the frame of the tick, not a whole number of
  // seconds, hence the tight tolerance against the measured time.
  for (const auto& [e, frac] : ticks) EXPECT_NEAR(frac, 0.015 + 0.0005 * e, 1e-9);
  EXPECT_NEAR(ticks[0].second, 0.0155, 0.0005 * step + 1e-9);
  // Returns the fraction taken by the tick within half a second of the given time, or -1 if there
  // is none, which fails the comparison. Half a second shifts the fraction by at most 0.00025,
  // inside the 0.0005 allowed: at 60 s the formula gives 0.015 + 0.03 = 0.045.
  auto at = [&](double seconds) {
    for (const auto& t : ticks)
      if (std::abs(t.first - seconds) < 0.5) return t.second;
    return -1.0;
  };
  EXPECT_NEAR(at(60.0), 0.045, 0.0005);
  EXPECT_NEAR(at(120.0), 0.075, 0.0005);
  // Still a single event: the change is announced on entering overtime and not again with each
  // tick.
  EXPECT_EQ(fatigue_events, std::vector<bool>{true});

  // Overtime ends with the run as well.
  gm->abandon_run();
  EXPECT_EQ(fatigue_events, (std::vector<bool>{true, false}));
}

TEST_F(GmWaves, NoTimerAdvancesAtTimeScaleZero) {
  gm->start_run(plain_endless(), squad({"medieval_knight"}));
  int ticks = 0;
  // Connected after start_run(), so the ticks emitted by the start itself are not counted.
  gm->wave_timer_tick.connect([&](double, double, bool) { ++ticks; });
  gm->run_timer_tick.connect([&](double) { ++ticks; });
  tree.time_scale = 0.0;
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(gm->run_seconds_total(), 0.0);
  EXPECT_TRUE(enemies().empty());  // the settle never ran out
}

// ---- Wind-down delays ----

struct DelayCase {
  const char* name;
  std::function<RunConfigRef()> make;
  bool wipe;           // kill the squad instead of the enemies
  // Measured in game time, so the expected value does not depend on time_scale.
  double delay;        // expected seconds between detection and the outcome
  bool expect_shop;    // shop_opened, else battle_ended
  bool expect_victory;
};

TEST_F(GmWaves, DelaysBeforeShopWipeAndVictory) {
  const std::vector<DelayCase> cases = {
      {"clear opens the shop", [] { return plain_endless(); }, false, 2.0, true, false},
      {"wipe without recovery ends the run",
       [] {
         auto c = plain_endless();
         c->start_gold = 0;
         c->start_wave = 2;
         return c;
       },
       true, 1.6, false, false},
      {"last wave of a finite run ends in victory",
       [] {
         auto c = plain_endless();
         c->total_waves = 1;
         return c;
       },
       false, 2.5, false, true},
  };
  tree.time_scale = 2.0;
  const double step = FRAME * tree.time_scale;
  keep_pacified = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Negative means that no outcome has been signalled yet; both handlers overwrite it with the
    // current game time.
    double outcome_at = -1.0;
    bool shop = false, victory = false;
    auto s1 = gm->shop_opened.connect([&](int, const std::vector<ChipRef>&) {
      shop = true;
      outcome_at = tree.get_game_time();
    });
    auto s2 = gm->battle_ended.connect([&](bool v) {
      victory = v;
      outcome_at = tree.get_game_time();
    });
    gm->start_run(c.make(), squad({"medieval_knight"}));
    wait_for_full_wave();
    if (c.wipe) kill_heroes(); else kill_enemies();
    frame();  // the controller sees the end of the wave in this frame
    // The delay starts when the controller notices the end of the wave, not at the kill, so the
    // reference time is taken after that one frame.
    const double detected_at = tree.get_game_time();
    ASSERT_TRUE(run_until([&] { return outcome_at >= 0.0; }, 2000));
    EXPECT_EQ(shop, c.expect_shop);
    EXPECT_EQ(victory, c.expect_victory);
    EXPECT_GE(outcome_at - detected_at, c.delay - 1e-9);
    EXPECT_LT(outcome_at - detected_at, c.delay + step + 1e-9);
    // The handlers capture locals of this iteration by reference. They must be gone before the
    // next case starts, and before abandon_run() can signal anything to them.
    gm->shop_opened.disconnect(s1);
    gm->battle_ended.disconnect(s2);
    gm->abandon_run();
  }
}

TEST_F(GmWaves, WipeDuringClearDelayBecomesAWipe) {
  keep_pacified = true;
  auto cfg = plain_endless();
  cfg->start_gold = 0;
  cfg->start_wave = 2;
  bool shop = false;
  int ended = 0;
  // Starts as true so that the later check passes only if the signal really delivered false.
  bool victory = true;
  gm->shop_opened.connect([&](int, const std::vector<ChipRef>&) { shop = true; });
  gm->battle_ended.connect([&](bool v) {
    ++ended;
    victory = v;
  });
  gm->start_run(cfg, squad({"medieval_knight"}));
  wait_for_full_wave();
  kill_enemies();
  // Halfway into the 2 s clear delay: the clear has been detected, but the shop has not opened
  // yet.
  advance(1.0);
  kill_heroes();
  ASSERT_TRUE(run_until([&] { return ended > 0; }, 2000));
  EXPECT_FALSE(shop);
  EXPECT_FALSE(victory);
  EXPECT_EQ(gm->phase(), Phase::RESULT);
}

// No frame is stepped between the two kills, so the controller finds both sides dead at the same
// check. The wipe has to win over the clear, otherwise the shop would open for a dead squad.
TEST_F(GmWaves, SquadAndLastEnemyFallingTogetherIsAWipe) {
  keep_pacified = true;
  auto cfg = plain_endless();
  cfg->start_gold = 0;
  cfg->start_wave = 2;
  bool shop = false;
  bool ended = false;
  gm->shop_opened.connect([&](int, const std::vector<ChipRef>&) { shop = true; });
  gm->battle_ended.connect([&](bool) { ended = true; });
  gm->start_run(cfg, squad({"medieval_knight"}));
  wait_for_full_wave();
  kill_enemies();
  kill_heroes();
  ASSERT_TRUE(run_until([&] { return ended; }, 2000));
  EXPECT_FALSE(shop);
}

TEST_F(GmWaves, KillGoldIsPaidInBattleOnly) {
  keep_pacified = true;
  auto cfg = plain_endless();
  cfg->start_gold = 0;
  cfg->start_wave = 2;
  gm->start_run(cfg, squad({"medieval_knight"}));
  wait_for_full_wave();
  const int before = gm->gold();
  const size_t n = enemies().size();
  kill_enemies();
  // Checked without stepping a frame: the gold is credited at the moment of death, GOLD_PER_KILL
  // for each enemy, not when the wave is wound up.
  EXPECT_EQ(gm->gold(), before + static_cast<int>(n) * GameManager::GOLD_PER_KILL);
}

// ---- Final boss ----

class GmFinalWave : public GmTest {
 protected:
  void start_final_wave() {
    keep_pacified = true;
    tree.time_scale = 2.0;
    gm->unmaker_entrance_ready.connect([this](eng::Vec2 p) {
      ++entrances;
      altar = p;
    });
    gm->battle_ended.connect([this](bool v) {
      ended = true;
      victory = v;
    });
    auto cfg = RunConfig::campaign();
    cfg->start_wave = 30;
    gm->start_run(cfg, squad({"medieval_knight"}));
    ASSERT_EQ(gm->current_wave(), 30);
    ASSERT_TRUE(GameManagerTestAccess::unmaker_entrance_pending(*gm));
  }
  // Rebuilt from the living enemies on every call, so killing anchors()[0] repeatedly takes the
  // next one still standing.
  std::vector<Unit*> anchors() {
    std::vector<Unit*> out;
    for (Unit* u : enemies())
      if (u->has_tag("rift_anchor")) out.push_back(u);
    return out;
  }
  // Null until spawn_unmaker_at() has put the boss on the field, so callers assert on it before
  // use.
  Unit* boss() {
    for (Unit* u : enemies())
      if (u->def_id == GameManager::UNMAKER_ID) return u;
    return nullptr;
  }
  // A hundred times max_hp, so a damage multiplier such as the boss's 0.76 cannot leave the unit
  // alive.
  static void kill(Unit* u) { u->take_damage(u->max_hp * 100.0, nullptr, true); }

  int entrances = 0;
  eng::Vec2 altar;
  bool ended = false;
  bool victory = false;
};

// Follows the whole entrance: four anchors seen standing, two of them broken, then the signal with
// the altar position. After that each surviving anchor takes 0.12 off the damage multiplier of the
// boss: two give 0.76, one gives 0.88, none gives 1.0.
TEST_F(GmFinalWave, BossEntersAfterFourAnchorsAndTwoFallThenShieldFollowsAnchors) {
  start_final_wave();
  wait_for_full_wave();
  advance(1.0);  // the 0.5 s check sees all four together
  ASSERT_EQ(anchors().size(), 4u);
  EXPECT_EQ(entrances, 0);
  kill(anchors()[0]);
  advance(1.0);
  EXPECT_EQ(entrances, 0);  // three still stand
  kill(anchors()[0]);
  advance(1.0);
  ASSERT_EQ(entrances, 1);
  EXPECT_FALSE(GameManagerTestAccess::unmaker_entrance_pending(*gm));
  EXPECT_TRUE(altar.is_finite());

  // The controller only announces that the entrance is ready and where; the boss appears when the
  // listener calls back with that position. The test plays the listener here.
  gm->spawn_unmaker_at(altar);
  ASSERT_NE(boss(), nullptr);
  EXPECT_EQ(boss()->position, altar);
  advance(1.0);
  // The shield is refreshed by a periodic check rather than at once, so each change is read after
  // a second has passed.
  EXPECT_NEAR(boss()->dmg_taken_multiplier, 0.76, 1e-12);
  kill(anchors()[0]);
  advance(1.0);
  EXPECT_NEAR(boss()->dmg_taken_multiplier, 0.88, 1e-12);
  kill(anchors()[0]);
  advance(1.0);
  EXPECT_NEAR(boss()->dmg_taken_multiplier, 1.0, 1e-12);
  EXPECT_EQ(entrances, 1);  // later anchor deaths only change the shield

  kill(boss());
  ASSERT_TRUE(run_until([&] { return ended; }, 5000));
  EXPECT_TRUE(victory);
}

TEST_F(GmFinalWave, WaveIsNotClearedWhileTheBossHasNotEntered) {
  start_final_wave();
  wait_for_full_wave();
  advance(1.0);
  // anchors() returns its own vector, so killing units inside the loop does not disturb the
  // iteration.
  for (Unit* a : anchors()) kill(a);
  advance(1.0);
  ASSERT_EQ(entrances, 1);
  // Every enemy is gone, but the entrance effect is still playing: no victory yet.
  advance(10.0);
  EXPECT_FALSE(ended);
  EXPECT_EQ(gm->phase(), Phase::BATTLE);
  EXPECT_TRUE(GameManagerTestAccess::unmaker_awaiting_spawn(*gm));

  gm->spawn_unmaker_at(altar);
  ASSERT_NE(boss(), nullptr);
  // Longer than the 2.5 s victory delay, so a victory wrongly started while the boss was alive
  // would show up here.
  advance(5.0);
  EXPECT_FALSE(ended);
  kill(boss());
  ASSERT_TRUE(run_until([&] { return ended; }, 5000));
  EXPECT_TRUE(victory);
}

// Covers the path where the condition of four anchors standing together can never be met. Without
// another way in, the boss would stay pending and the wave could not end.
TEST_F(GmFinalWave, AnchorBrokenBeforeAllStoodStillLetsTheBossIn) {
  start_final_wave();
  // Break each anchor as soon as it enters: four never stand together.
  ASSERT_TRUE(run_until([&] {
    for (Unit* a : anchors()) kill(a);
    return GameManagerTestAccess::wave_queue_exhausted(*gm) && anchors().empty() && entrances > 0;
  }, 20000));
  EXPECT_EQ(entrances, 1);
  EXPECT_FALSE(ended);
}

// ---- Evolution ----

TEST_F(GmWaves, BranchWaveWaitsForThePickThenSettles) {
  keep_pacified = true;
  std::vector<std::string> picks_required;
  std::vector<std::pair<std::string, std::string>> applied;
  gm->evolution_pick_required.connect([&](const std::vector<std::string>& b) { picks_required = b; });
  gm->evolution_applied.connect(
      [&](const std::string& tier, const std::string& branch) { applied.push_back({tier, branch}); });
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 11;
  gm->start_run(cfg, squad({"medieval_knight"}));
  ASSERT_EQ(gm->current_wave(), 11);
  EXPECT_EQ(picks_required, (std::vector<std::string>{"tank", "striker"}));
  ASSERT_EQ(applied.size(), 1u);  // the jump applied evo1 only
  EXPECT_EQ(applied[0].first, "evo1");
  EXPECT_TRUE(gm->awaiting_evo_pick());

  advance(20.0);
  EXPECT_TRUE(enemies().empty());  // the queue waits for the pick
  // An unknown branch name is not refused: it falls back to tank, the first branch on offer, so
  // the run cannot get stuck on the choice.
  gm->pick_evolution("not-a-branch");
  EXPECT_EQ(gm->evo_branch(), "tank");
  EXPECT_EQ(gm->current_evo_tier(), "evo2a");
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[1], (std::pair<std::string, std::string>{"evo2a", "tank"}));
  gm->pick_evolution("striker");  // no pick pending: nothing
  EXPECT_EQ(applied.size(), 2u);
  EXPECT_EQ(gm->evo_branch(), "tank");

  // The 20 s spent waiting do not count towards the settle: the field is still empty 2 s after the
  // pick and has enemies by 3 s.
  advance(2.0);
  EXPECT_TRUE(enemies().empty());
  advance(1.0);
  EXPECT_FALSE(enemies().empty());
}

struct JumpCase {
  int wave;
  std::string branch;
  // Tiers in the order in which evolution_applied must report them during the jump.
  std::vector<std::string> tiers;
  std::string final_branch;
  int gold;
};

TEST_F(GmWaves, DeveloperJumpAppliesTheLadderAndGold) {
  // The gold is 16 plus 6 + 2 x w for each skipped wave w. For wave 8 that is 16 + 7 x 6 + 2 x (1
  // + ... + 7) = 114, and for wave 30 it is 16 + 174 + 870 = 1060. An empty branch becomes tank
  // once the jump passes the branch wave, and stays empty when it stops before it, as at wave 8.
  const std::vector<JumpCase> cases = {
      {30, "", {"evo1", "evo2a", "evo3_a", "evo4_a"}, "tank", 16 + 174 + 870},
      {8, "", {"evo1"}, "", 16 + 7 * 6 + 2 * 28},
      {20, "striker", {"evo1", "evo2b", "evo3_b"}, "striker", 16 + 19 * 6 + 2 * 190},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wave);
    std::vector<std::string> tiers;
    // The jump applies its tiers inside start_run(), so listening for the length of that call
    // captures the whole ladder.
    auto id = gm->evolution_applied.connect(
        [&](const std::string& tier, const std::string&) { tiers.push_back(tier); });
    auto cfg = RunConfig::campaign();
    cfg->start_wave = c.wave;
    cfg->start_evo_branch = c.branch;
    gm->start_run(cfg, squad({"medieval_knight"}));
    gm->evolution_applied.disconnect(id);
    EXPECT_EQ(tiers, c.tiers);
    EXPECT_EQ(gm->evo_branch(), c.final_branch);
    EXPECT_EQ(gm->gold(), c.gold);
    EXPECT_EQ(gm->current_wave(), c.wave);
    EXPECT_TRUE(warned("[Dev] Jumping to wave " + std::to_string(c.wave)));
  }
}

// ---- Themes ----

TEST_F(GmWaves, MixedArenaRotatesEveryThreeWavesToAnotherTheme) {
  keep_pacified = true;
  tree.time_scale = 16.0;
  std::vector<std::pair<int, std::string>> changes;
  // Records the wave number at the moment of the signal, which shows that the counter has already
  // moved to the new wave when a rotation is announced.
  gm->theme_changed.connect([&](const std::string& id) { changes.push_back({gm->current_wave(), id}); });
  auto cfg = plain_endless();
  cfg->arena_mode = "mixed";
  gm->start_run(cfg, squad({"medieval_knight"}));
  // Every enemy falls as it enters.
  while (!(gm->current_wave() == 10 && gm->phase() == Phase::SHOP)) {
    // The shop holds the run until it is resumed, so the loop has to leave it by hand to reach the
    // next wave.
    if (gm->phase() == Phase::SHOP) gm->resume_after_shop();
    frame();
    kill_enemies();
  }
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].first, 0);  // the initial theme, before wave 1
  EXPECT_EQ(changes[1].first, 4);
  EXPECT_EQ(changes[2].first, 7);
  EXPECT_EQ(changes[3].first, 10);
  // Only neighbouring themes must differ; an earlier theme may come back later.
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_NE(changes[i].second, changes[i - 1].second);
}

TEST_F(GmWaves, CampaignFollowsItsChaptersAndMarksTheFinalEraSeen) {
  keep_pacified = true;
  tree.time_scale = 16.0;
  complete_tutorial();
  std::vector<std::pair<int, std::string>> changes;
  gm->theme_changed.connect([&](const std::string& id) { changes.push_back({gm->current_wave(), id}); });
  gm->start_run(RunConfig::campaign(), squad({"medieval_knight"}));
  EXPECT_EQ(gm->current_wave(), 1);
  while (gm->current_wave() < 25) {
    // A pending pick keeps the queue closed, so without an answer here wave 11 would never bring
    // enemies and the loop would not end.
    if (gm->awaiting_evo_pick()) gm->pick_evolution("tank");
    if (gm->phase() == Phase::SHOP) gm->resume_after_shop();
    // Also ends the loop with a failure if the run finishes early, since the wave counter would
    // then never reach 25.
    ASSERT_EQ(gm->phase(), Phase::BATTLE);
    frame();
    kill_enemies();
  }
  std::vector<int> waves;
  for (const auto& c : changes) waves.push_back(c.first);
  // One theme per chapter of six waves: the initial one before wave 1, then a change on entering
  // waves 7, 13, 19 and 25.
  EXPECT_EQ(waves, (std::vector<int>{0, 7, 13, 19, 25}));
  EXPECT_EQ(changes.back().second, "ondrith");
  EXPECT_TRUE(meta()->ondrith_arena_seen);
}

TEST_F(GmWaves, SameSeedGivesTheSameThemeSequence) {
  // Starts a run and returns the themes announced during start_run(); the handler is removed
  // before the local vector goes out of scope.
  auto sequence = [&] {
    std::vector<std::string> ids;
    auto id = gm->theme_changed.connect([&](const std::string& t) { ids.push_back(t); });
    auto cfg = plain_endless();
    cfg->arena_mode = "random";
    gm->start_run(cfg, squad({"medieval_knight"}));
    gm->theme_changed.disconnect(id);
    return ids;
  };
  // Set once for both runs: the second start has to draw from the same seed again, not continue
  // where the first left off.
  gm->set_run_seed(4242);
  auto a = sequence();
  auto b = sequence();  // run_seed kept between runs
  EXPECT_EQ(a, b);
  EXPECT_EQ(gm->run_seed(), 4242);
}

// ---- Formation ----

TEST_F(GmWaves, ColumnFormationCentredOnTheSpawnCentre) {
  gm->start_run(plain_endless(), squad({"medieval_knight", "modern_marksman", "undead_wizard",
                                        "prehistoric_barbarian", "prehistoric_shaman"}));
  const eng::Vec2 c = arena->get_player_spawn_center();
  auto heroes = gm->live_squad();
  ASSERT_EQ(heroes.size(), 5u);
  // Slots stand 110 apart on the y axis around the middle one: offset = (i - 2) x 110, so slot 0
  // is at -220 and slot 4 at +220. A lone hero gets offset 0, which the second run checks.
  const double expected[] = {-220.0, -110.0, 0.0, 110.0, 220.0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(heroes[i]->loadout_slot, i);
    EXPECT_NEAR(heroes[i]->position.x, c.x, 1e-9);
    EXPECT_NEAR(heroes[i]->position.y - c.y, expected[i], 1e-9);
  }
  // Starting again replaces the previous squad, so one hero is left and not six.
  gm->start_run(plain_endless(), squad({"medieval_knight"}));
  ASSERT_EQ(gm->live_squad().size(), 1u);
  EXPECT_EQ(gm->live_squad()[0]->position, c);
}

TEST_F(GmWaves, UnknownUnitKindLeavesItsSlotEmpty) {
  gm->start_run(plain_endless(), squad({"medieval_knight", "no_such_unit", "modern_marksman"}));
  auto heroes = gm->live_squad();
  ASSERT_EQ(heroes.size(), 2u);
  EXPECT_EQ(heroes[0]->loadout_slot, 0);
  // The slot is the index in the requested loadout, not among the units that spawned, so the hero
  // after the gap keeps 2. The loadout itself still holds all three entries.
  EXPECT_EQ(heroes[1]->loadout_slot, 2);
  EXPECT_EQ(gm->player_loadout().size(), 3u);
  EXPECT_TRUE(warned("GameManager: _spawn_player_slot unknown unit 'no_such_unit'"));
}

// ---- Progressive and squad-run difficulty ----

TEST_F(GmWaves, ProgressiveSquadSoftensByLivingHeroes) {
  // The values follow 0.55 + 0.45 x (3t² - 2t³) with t = (n - 1) / 4. Two heroes give t = 0.25, so
  // 0.55 + 0.45 x 0.15625 = 0.6203125; a full squad of five gives 1.
  const double expected[] = {0.55, 0.6203125, 0.775, 0.9296875, 1.0};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    auto cfg = RunConfig::infinite_run("prehistoric", "fixed", 0, true, false);
    cfg->apply_meta = false;
    cfg->enemy_dmg_mult = 1.2;
    std::vector<std::string> ids(static_cast<size_t>(n), "medieval_knight");
    gm->start_run(cfg, squad(ids));
    advance(3.0);
    EXPECT_NEAR(cfg->enemy_hp_mult, expected[n - 1], 1e-12);
    EXPECT_NEAR(cfg->enemy_budget_mult, expected[n - 1], 1e-12);
    // The factor is applied on top of the configured damage, and only once: with three heroes 1.2
    // x 0.775 = 0.93. The result is read from the config that was passed in, because the run
    // writes to that same object.
    EXPECT_NEAR(cfg->enemy_dmg_mult, 1.2 * expected[n - 1], 1e-12);
  }
}

TEST_F(GmWaves, SquadRunBudgetGrowsSlowerAfterWave30) {
  // With k waves beyond 30 the values fit (80 + k) / (80 + 2.5k): wave 40 gives 90 / 105 =
  // 0.85714. They are rounded to five decimals, hence the tolerance of 5e-6.
  const std::vector<std::pair<int, double>> cases = {
      {30, 1.0}, {31, 0.98182}, {40, 0.85714}, {60, 0.70968}};
  for (const auto& [wave, mult] : cases) {
    SCOPED_TRACE(wave);
    auto cfg = RunConfig::infinite_run("prehistoric", "fixed", 0, false, true);
    cfg->apply_meta = false;
    cfg->start_wave = wave;
    gm->start_run(cfg, squad({"medieval_knight"}));
    advance(3.0);
    EXPECT_NEAR(cfg->enemy_budget_mult, mult, 5e-6);
  }
}

// ---- Next-wave preview ----

TEST_F(GmWaves, PeekNextArchetype) {
  keep_pacified = true;
  auto cfg = RunConfig::campaign();
  cfg->start_wave = 5;
  gm->start_run(cfg, squad({"medieval_knight"}));
  EXPECT_EQ(gm->peek_next_archetype(), "boss");  // wave 6
  // With true the answer is the role in spec 5, the number of the wave being fought, instead of
  // the one after it.
  EXPECT_EQ(gm->peek_next_archetype(true), CampaignWaves::get_spec(5).role);

  auto fin = plain_endless();
  fin->total_waves = 3;
  fin->start_wave = 3;
  gm->start_run(fin, squad({"medieval_knight"}));
  EXPECT_EQ(gm->peek_next_archetype(), "");  // no wave after the last

  gm->start_run(plain_endless(), squad({"medieval_knight"}));
  EXPECT_EQ(gm->peek_next_archetype(), "");  // wave 2: onboarding
  auto later = plain_endless();
  later->start_wave = 6;
  gm->start_run(later, squad({"medieval_knight"}));
  const std::string name = gm->peek_next_archetype();
  EXPECT_FALSE(name.empty());
  // Peeking must not use up random state, otherwise a second look would name another archetype.
  EXPECT_EQ(gm->peek_next_archetype(), name);  // the same seed names the same archetype
}

// ---- Phases ----

TEST_F(GmWaves, SetPhaseAlwaysAnnounces) {
  std::vector<int> phases;
  gm->phase_changed.connect([&](int p) { phases.push_back(p); });
  gm->set_phase(Phase::SETUP);
  gm->set_phase(Phase::SETUP);
  EXPECT_EQ(phases, (std::vector<int>{0, 0}));
  gm->resume_after_shop();  // not in a shop: nothing
  EXPECT_EQ(phases.size(), 2u);
}

// Marking an id twice stores it once, and the record belongs to a single run: start_run() empties
// it.
TEST_F(GmWaves, TransitionNarrationsAreKeptOnce) {
  gm->mark_transition_narration_shown("ch1");
  gm->mark_transition_narration_shown("ch1");
  EXPECT_TRUE(gm->has_shown_transition_narration("ch1"));
  EXPECT_FALSE(gm->has_shown_transition_narration("ch2"));
  EXPECT_EQ(gm->shown_transition_narrations().size(), 1u);
  gm->start_run(plain_endless(), squad({"medieval_knight"}));
  EXPECT_TRUE(gm->shown_transition_narrations().empty());
}

}  // namespace
