// The chaos run loop: pacing curves, open enemy kinds, spawning and counting, entry points,
// fielding with talents and boosts, start and restart, the hidden director, speed and pause.
#include <algorithm>
#include <cmath>

#include "chaos/chaos_director_test_access.h"
#include "chaos_fixture.h"
#include "combat/unit_factory.h"
#include "data/user_prefs.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "run/camera_rig.h"

namespace {

// Drives a real ChaosDirector through ChaosAccess and the chaos fixture, and checks the rules of a
// run while it goes on. Many tests write straight into the run record, mostly its elapsed time,
// and then ask the director what follows from it: spawn interval, strength, batch size, open
// kinds. Others go the player's way: start() shows the set-up screen, start_fight() fields a
// squad, and frames then move the fight's clock at tree.time_scale. That scale is shared by the
// speed steps, the choice pause and the pause screen, so several tests check who sets it and who
// puts it back.
struct PacingCase {
  double elapsed;
  int spawned;
  double interval;
  double strength;
};

// One row of the table sets the clock and the spawn count, and the fixture supplies a director
// that has not been started.
class ChaosPacing : public ChaosTest, public ::testing::WithParamInterface<PacingCase> {};

// Both inputs are written into the run record directly, so no fight is played. The interval is
// compared by absolute difference. Strength is compared as a ratio, because it runs from 1 to
// nearly 6000 and one absolute tolerance could not serve both ends.
TEST_P(ChaosPacing, IntervalAndStrengthFollowTheRunClockAndTheEnemiesSpawned) {
  const PacingCase& c = GetParam();
  ChaosAccess::run(*director).elapsed = c.elapsed;
  ChaosAccess::run(*director).enemies_spawned = c.spawned;
  EXPECT_NEAR(ChaosAccess::current_spawn_interval(*director), c.interval, 1e-3);
  EXPECT_NEAR(ChaosAccess::current_strength_mult(*director) / c.strength, 1.0, 1e-4);
}

// The rows fit an interval of 2.4 - 1.9 * (t / 420)^1.4 that stays at 0.5 from 420 s on: at 210 s,
// 0.5^1.4 is 0.379, which gives 1.68. Strength fits 1.1 for each minute times 1.06 for each 60
// enemies spawned: 1800 s and 6000 enemies give 1.1^30 * 1.06^100, or 17.449 * 339.3, about
// 5920.6.
INSTANTIATE_TEST_SUITE_P(Curve, ChaosPacing,
                         ::testing::Values(PacingCase{0.0, 0, 2.4, 1.0}, PacingCase{60.0, 0, 2.2753, 1.1},
                                           PacingCase{210.0, 0, 1.68, std::pow(1.1, 3.5)},
                                           PacingCase{300.0, 0, 1.2137, 1.61051}, PacingCase{420.0, 0, 0.5, 1.9487},
                                           PacingCase{1000.0, 0, 0.5, std::pow(1.1, 1000.0 / 60.0)},
                                           PacingCase{0.0, 60, 2.4, 1.06}, PacingCase{1800.0, 0, 0.5, 17.449},
                                           PacingCase{1800.0, 6000, 0.5, 5920.6}));

// The batch is the living squad divided by 15 and rounded up, but at least 1. So 15 units still
// give 1, 16 give 2, 30 give 2 and 31 give 3, and an empty squad gives 1.
TEST_F(ChaosTest, BatchSizeGrowsByOneForEveryFifteenLivingSquadUnits) {
  const struct {
    int alive;
    int batch;
  } cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}};
  // Units stay on the field from one case to the next and only the shortfall is added, so the
  // cases must be listed with rising numbers.
  int fielded = 0;
  for (const auto& c : cases) {
    while (fielded < c.alive) {
      ASSERT_NE(field("prehistoric_barbarian"), nullptr);
      ++fielded;
    }
    EXPECT_EQ(ChaosAccess::alive_players(*director), c.alive);
    EXPECT_EQ(ChaosAccess::current_spawn_count(*director), c.batch) << c.alive << " alive";
  }
  // The fallen do not count.
  for (Unit* u : squad()) kill(u);
  EXPECT_EQ(ChaosAccess::current_spawn_count(*director), 1);
}

// Opening times are inclusive: a kind is closed at 24.99 s and open at exactly 25.0 s. The id
// lists are compared as vectors, so their order counts too.
TEST_F(ChaosTest, KindsOpenAtTheirTimesAndBossesOnlyFromTheirTiers) {
  ChaosAccess::run(*director).elapsed = 24.99;
  EXPECT_EQ(ChaosAccess::unlocked_enemy_ids(*director), (std::vector<std::string>{"prehistoric_nomad", "undead_walker"}));
  EXPECT_TRUE(ChaosAccess::unlocked_boss_ids(*director).empty());
  ChaosAccess::run(*director).elapsed = 25.0;
  EXPECT_EQ(ChaosAccess::unlocked_enemy_ids(*director).size(), 4u);
  ChaosAccess::run(*director).elapsed = 200.0;
  EXPECT_EQ(ChaosAccess::unlocked_enemy_ids(*director).size(), 19u);
  EXPECT_EQ(ChaosAccess::unlocked_boss_ids(*director), (std::vector<std::string>{"prehistoric_golem", "medieval_dark_lord"}));

  // Every open kind is one the catalogue builds, and a boss only ever comes from the boss tiers.
  ChaosAccess::run(*director).elapsed = 139.0;
  // Random picks can't prove that bosses are absent, but at the 8 % share used below, 400 picks
  // without one would be practically impossible.
  for (int i = 0; i < 400; ++i) EXPECT_FALSE(ChaosAccess::is_boss_id(ChaosAccess::pick_enemy_id(*director)));
  ChaosAccess::run(*director).elapsed = 220.0;
  int bosses = 0;
  // With 2000 picks at 8 % the spread is about 12 around 160, so the limits of 80 and 260 lie more
  // than six spreads away. A change of random sequence will not trip them, while a lost or doubled
  // share will.
  for (int i = 0; i < 2000; ++i) {
    const std::string id = ChaosAccess::pick_enemy_id(*director);
    ASSERT_TRUE(UnitCatalog::get_by_id(id)) << id;
    bosses += ChaosAccess::is_boss_id(id) ? 1 : 0;
  }
  EXPECT_GT(bosses, 80);  // about 160 expected at 8 %
  EXPECT_LT(bosses, 260);
  EXPECT_FALSE(ChaosAccess::is_boss_id("prehistoric_nomad"));
}

// Follows one enemy from the spawn timer to the kill count, then tells apart what counts as a boss
// and what counts at all.
TEST_F(ChaosTest, BatchesComeOnGameTimeAndDeathsAreCountedOnlyForSpawnedEnemies) {
  director->start();
  ASSERT_DOUBLE_EQ(tree.time_scale, 2.0);  // the default speed step
  start_fight({"prehistoric_barbarian"});
  // 2.4 s of fight is 1.2 s of frames at 2x.
  frame(70);
  EXPECT_TRUE(enemies().empty());
  int more = 0;
  // Steps one frame at a time to find the spawn. The cap of ten ends the loop if no enemy comes,
  // and the limit of three below then fails the test.
  while (enemies().empty() && more < 10) {
    frame();
    ++more;
  }
  EXPECT_LE(more, 3);
  ASSERT_EQ(enemies().size(), 1u);
  EXPECT_EQ(ChaosAccess::run(*director).enemies_spawned, 1);
  Unit* first = enemies().front();
  // Nothing spawned before it: only the minutes of fight count.
  EXPECT_NEAR(first->max_hp / UnitCatalog::get_by_id(first->def_id)->max_hp, std::pow(1.1, ChaosAccess::run(*director).elapsed / 60.0),
              1e-12);

  kill(first);
  // No frame runs between the kill and this check, so the count has to move with the death itself
  // and not on a later update.
  EXPECT_EQ(ChaosAccess::run(*director).enemies_killed, 1);
  EXPECT_EQ(ChaosAccess::run(*director).bosses_killed, 0);

  // A boss counts in both; an enemy the director did not spawn (a summon) in neither.
  ChaosAccess::run(*director).elapsed = 300.0;
  Unit* boss = nullptr;
  // Bosses come by chance, so enemies are spawned until one turns up. At about 8 % a try, 400
  // tries make a miss practically impossible. The ordinary enemies spawned on the way stay alive
  // and leave the kill count alone.
  for (int i = 0; i < 400 && !boss; ++i)
    if (Unit* u = ChaosAccess::spawn_one_enemy(*director); u && ChaosAccess::is_boss_id(u->def_id)) boss = u;
  ASSERT_NE(boss, nullptr);
  const int killed = ChaosAccess::run(*director).enemies_killed;
  kill(boss);
  EXPECT_EQ(ChaosAccess::run(*director).enemies_killed, killed + 1);
  EXPECT_EQ(ChaosAccess::run(*director).bosses_killed, 1);
  // Built by the factory and registered with the arena directly, past the director's own spawning.
  // Its death must leave the count at the value reached after the boss.
  auto stray = UnitFactory::make("undead_walker", Unit::Team::ENEMY);
  stray->setup(director->arena(), Unit::Team::ENEMY, {});
  kill(director->arena()->register_unit(std::move(stray)));
  EXPECT_EQ(ChaosAccess::run(*director).enemies_killed, killed + 1);
}

// A brawler or an empty id gets a portal's exact position, while a holder gets a point at a fixed
// distance from one.
TEST_F(ChaosTest, HoldersEnterFurtherInThanBrawlersAndAThemeWithoutPortalsUsesTheViewEdge) {
  director->start();
  const std::vector<eng::Vec2> portals = director->arena()->get_enemy_spawn_points();
  ASSERT_FALSE(portals.empty());
  auto near_any = [&](eng::Vec2 p, double d) {
    // Asks whether p lies at distance d from at least one portal, whichever that is, because the
    // portal is picked at random. With d = 0 this means on the portal.
    return std::any_of(portals.begin(), portals.end(), [&](eng::Vec2 q) { return std::abs(p.distance_to(q) - d) < 1e-6; });
  };
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(near_any(ChaosAccess::pick_enemy_spawn_position(*director, "prehistoric_nomad"), 0.0));
    EXPECT_TRUE(near_any(ChaosAccess::pick_enemy_spawn_position(*director, ""), 0.0));
    const eng::Vec2 holder = ChaosAccess::pick_enemy_spawn_position(*director, "medieval_dark_wizard");
    EXPECT_TRUE(near_any(holder, ChaosDirector::HOLDER_BACKLINE_PORTAL_OFFSET));
    // The distance to a portal says nothing about direction, so this bound on the distance to the
    // centre keeps a holder from being placed outward.
    EXPECT_LT(holder.distance_to(Arena::ARENA_CENTER), 1100.0);
  }

  // An arena with no backdrop has no portals: enemies still come, from just outside the view.
  ChaosDirector* bare = tree.get_root()->add_new<ChaosDirector>();
  bare->set_auto_start_on_ready(false);
  bare->start();
  ASSERT_TRUE(bare->arena()->get_enemy_spawn_points().empty());
  const eng::Rect2 safe = bare->arena()->safe_rect();
  for (int i = 0; i < 20; ++i) {
    const eng::Vec2 p = ChaosAccess::pick_enemy_spawn_position(*bare, "medieval_dark_wizard");
    // The fallback is held to the safe rectangle, borders included, and this is asked with a
    // holder kind, which would otherwise get the portal offset.
    EXPECT_TRUE(p.x >= safe.position.x && p.x <= safe.position.x + safe.size.x && p.y >= safe.position.y &&
                p.y <= safe.position.y + safe.size.y);
  }
  EXPECT_NE(ChaosAccess::spawn_one_enemy(*bare), nullptr);
}

// Fielded health is the catalogue's value times the talent factor times the run's boosts. The
// boosts are taken before the unit exists, so this shows that late arrivals get them too.
TEST_F(ChaosTest, FieldedUnitsTakeTalentsAndEveryBoostSoFarAndUnknownKindsFieldNothing) {
  auto meta = SaveSystem::ensure_meta();
  meta->grant_talent_rank("vigor", 2);
  SaveSystem::save_meta(meta);
  director->start();
  ChaosAccess::do_boost_hp(*director);
  ChaosAccess::do_boost_hp(*director);
  // One health boost multiplies by 1.2, and two compound to 1.2 * 1.2 = 1.44 instead of adding up
  // to 1.4.
  EXPECT_NEAR(ChaosAccess::run(*director).hp_mult, 1.44, 1e-12);

  Unit* u = field("prehistoric_barbarian");
  ASSERT_NE(u, nullptr);
  const double base = UnitCatalog::get_by_id("prehistoric_barbarian")->max_hp;
  const double talent = TalentLibrary::squad_factors(u->tags, ChaosAccess::owned_talents(*director)).hp;
  // Guards the next check: with a factor of 1.0 the product would hold even if talents were
  // ignored.
  EXPECT_GT(talent, 1.0);
  EXPECT_NEAR(u->max_hp, base * talent * 1.44, 1e-9);
  EXPECT_DOUBLE_EQ(u->hp, u->max_hp);
  EXPECT_EQ(u->loadout_slot, 0);
  // Near the view's centre, inside the safe rectangle.
  EXPECT_EQ(u->position, ChaosAccess::clamp_to_safe_rect(*director, u->position));
  // The scatter is at most 120 on each axis, so the farthest corner is 120 * sqrt(2), about 169.7,
  // from the camera.
  EXPECT_LE(u->position.distance_to(director->camera()->get_global_position()), 120.0 * std::sqrt(2.0) + 1e-9);

  EXPECT_EQ(field("no_such_unit"), nullptr);
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [](const std::string& w) { return w.find("UnitFactory: unknown unit id 'no_such_unit'") != std::string::npos; }));
  Unit* second = field("prehistoric_barbarian");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->loadout_slot, 1);  // the unknown kind took no squad index
  // Two barbarians were fielded but the list holds one entry: it records kinds, not units.
  EXPECT_EQ(ChaosAccess::run(*director).run_fielded_ids, std::vector<std::string>{"prehistoric_barbarian"});
}

// Dirties as much of the run's state as it can, starts again without leaving first, and checks
// that nothing carries over.
TEST_F(ChaosTest, StartTwiceResetsTheWholeRun) {
  director->start();
  start_fight({"prehistoric_barbarian", "medieval_archer"});
  advance(10.0);
  ChaosAccess::do_boost_dmg(*director);
  ChaosAccess::do_boost_speed(*director);
  ChaosAccess::do_heal(*director);
  ChaosAccess::run(*director).enemies_killed = 5;
  ChaosAccess::run(*director).bosses_killed = 2;
  // A finger holding a pan of the zoomed-in camera.
  ChaosAccess::camera_rig(*director)->zoom_in();
  // The camera is zoomed in first, then finger 3 presses at (900, 500). The session remembers that
  // finger's index until the pan ends, and the restart must forget it without a release event.
  ChaosAccess::session(*director).handle_pan_input(eng::InputEvent::touch({900, 500}, true, 3));
  ASSERT_EQ(ChaosAccess::session(*director).pan_touch_index(), 3);
  // Makes sure there is something to reset, or the zero checks below would prove nothing.
  ASSERT_GT(ChaosAccess::run(*director).enemies_spawned, 0);

  director->start();
  // A frame passes on the set-up screen before the checks, which also shows that the clock stands
  // still until a fight begins.
  frame();
  const ChaosDirector& d = *director;
  EXPECT_EQ(ChaosAccess::run(d).elapsed, 0.0);
  EXPECT_EQ(ChaosAccess::run(d).spawn_timer, 0.0);
  EXPECT_EQ(ChaosAccess::run(d).choice_timer, 0.0);
  EXPECT_EQ(ChaosAccess::run(d).enemies_spawned + ChaosAccess::run(d).enemies_killed + ChaosAccess::run(d).bosses_killed + ChaosAccess::run(d).peak_squad_size, 0);
  EXPECT_EQ(ChaosAccess::run(d).choices_made(), 0);
  EXPECT_TRUE(ChaosAccess::run(d).run_fielded_ids.empty());
  EXPECT_EQ(ChaosAccess::run(d).hp_mult * ChaosAccess::run(d).dmg_mult * ChaosAccess::run(d).speed_mult, 1.0);
  EXPECT_FALSE(d.is_running());
  EXPECT_EQ(ChaosAccess::run(d).next_loadout_slot, 0);
  // -1 means that no finger holds the pan.
  EXPECT_EQ(ChaosAccess::session(d).pan_touch_index(), -1);
  EXPECT_TRUE(d.arena()->player_units.empty() && d.arena()->enemy_units.empty());
  EXPECT_TRUE(squad().empty() && enemies().empty());
  ASSERT_TRUE(ChaosAccess::setup_ui(d));
  EXPECT_TRUE(ChaosAccess::setup_ui(d)->is_visible());
  EXPECT_FALSE(ChaosAccess::screens(d).choice_panel.visible || ChaosAccess::screens(d).end_panel.visible || ChaosAccess::screens(d).end_best_label.visible || ChaosAccess::screens(d).pause_panel.visible);
  EXPECT_TRUE(d.camera()->is_current());
}

// Hiding the director freezes the run where it is, and showing it again lets the same run go on.
TEST_F(ChaosTest, AHiddenDirectorAdvancesNothingAndIgnoresInput) {
  director->start();
  start_fight({"prehistoric_barbarian"});
  director->visible = false;
  advance(30.0);
  EXPECT_EQ(ChaosAccess::run(*director).elapsed, 0.0);
  EXPECT_TRUE(enemies().empty());
  // False tells the caller that the press was not used, and no pause screen may have opened.
  EXPECT_FALSE(ChaosAccess::on_cancel_or_back(*director));
  EXPECT_FALSE(ChaosAccess::screens(*director).pause_panel.visible);

  director->visible = true;
  frame();
  EXPECT_GT(ChaosAccess::run(*director).elapsed, 0.0);
}

TEST_F(ChaosTest, SpeedStepComesFromThePreferencesAndAppliesOnlyDuringTheFight) {
  // Set before start(), which reads the preference and applies the step to the tree at once.
  UserPrefs::set_battle_speed_idx(7);  // out of range: clamped to the last step
  director->start();
  EXPECT_EQ(director->speed_step(), 3);
  EXPECT_DOUBLE_EQ(tree.time_scale, 4.0);

  start_fight({"prehistoric_barbarian"});
  // The HUD passes the multiplier and not the index: 2.0 is looked up and becomes step 1. A
  // multiplier that is not in the table, such as 2.5, is ignored and not rounded to a neighbour.
  ChaosAccess::hud_speed(*director, 2.0);
  EXPECT_EQ(director->speed_step(), 1);
  EXPECT_DOUBLE_EQ(tree.time_scale, 2.0);
  ChaosAccess::hud_speed(*director, 2.5);  // no such step: nothing changes
  EXPECT_EQ(director->speed_step(), 1);

  // During a choice pause only the step changes; closing the pause picks it up.
  ChaosAccess::open_choice_pause(*director);
  ASSERT_TRUE(ChaosAccess::screens(*director).choice_panel.visible);
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
  // The choice pause holds the tree at scale 0, so a new step may only be remembered here.
  // Applying it at once would set the fight running behind the cards.
  ChaosAccess::hud_speed(*director, 3.0);
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
  ChaosAccess::close_choice_pause(*director);
  EXPECT_DOUBLE_EQ(tree.time_scale, 3.0);
  EXPECT_TRUE(director->is_running());
}

// One call serves as a toggle: it opens the pause screen in a fight and closes it when it is open,
// returning true both times.
TEST_F(ChaosTest, CancelPausesOnlyDuringTheFightAndContinueRestoresTheScaleItFound) {
  director->start();
  EXPECT_FALSE(ChaosAccess::on_cancel_or_back(*director));  // on the set-up screen
  start_fight({"prehistoric_barbarian"});
  ASSERT_TRUE(ChaosAccess::on_cancel_or_back(*director));
  EXPECT_TRUE(ChaosAccess::screens(*director).pause_panel.visible);
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
  ASSERT_TRUE(ChaosAccess::on_cancel_or_back(*director));
  EXPECT_FALSE(ChaosAccess::screens(*director).pause_panel.visible);
  EXPECT_DOUBLE_EQ(tree.time_scale, 2.0);

  // Over a choice pause the cards keep waiting.
  ChaosAccess::open_choice_pause(*director);
  // The first call opens the pause screen over the cards and the second closes it. The scale found
  // on opening was 0, so 0 is put back and not the speed step, which would run the fight with a
  // choice still open.
  ASSERT_TRUE(ChaosAccess::on_cancel_or_back(*director));
  ASSERT_TRUE(ChaosAccess::on_cancel_or_back(*director));
  EXPECT_DOUBLE_EQ(tree.time_scale, 0.0);
  EXPECT_TRUE(ChaosAccess::screens(*director).choice_panel.visible);

  // On the end panel it does nothing.
  ChaosAccess::end_run(*director);
  EXPECT_FALSE(ChaosAccess::on_cancel_or_back(*director));
}

}  // namespace
