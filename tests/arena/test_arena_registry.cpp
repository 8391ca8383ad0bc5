// The arena as a registry: team lists, per-tick alive caches, the death log, battle flags,
// callouts and the two clearing operations.
#include <algorithm>
#include <cmath>

#include "arena_fixture.h"
#include "data/chip.h"
#include "engine/core/log.h"
#include "devsupport/unit_test_access.h"

namespace {

constexpr int PLAYER = static_cast<int>(Unit::Team::PLAYER);
constexpr int ENEMY = static_cast<int>(Unit::Team::ENEMY);

// Writes what reaches the presenter into containers that belong to the test. The arena takes
// ownership of the spy, so the test reads its own containers afterwards and keeps no pointer to
// the spy. The five pointers have no default: install_spy() sets them all before the spy is handed
// over.
struct SpyPresenter : ArenaPresenter {
  struct Callout {
    eng::Vec2 at;
    ChipRef chip;
  };
  std::vector<Callout>* callouts;
  std::vector<double>* numbers;
  int* projectiles;
  int* vfx;
  std::vector<ArenaThemeRef>* themes;
  void spawn_skill_callout(Arena&, eng::Vec2 at, const ChipRef& chip) override {
    callouts->push_back({at, chip});
  }
  void spawn_damage_number(Arena&, eng::Vec2, double amount, DamageNumber::Style) override {
    numbers->push_back(amount);
  }
  void spawn_projectile(Arena&, const std::string&, eng::Vec2, eng::Vec2, double, double, bool,
                        const std::string&, double, double) override {
    ++*projectiles;
  }
  void spawn_oneshot_vfx(Arena&, const std::string&, eng::Vec2, double,
                         const std::string&) override {
    ++*vfx;
  }
  void apply_theme(Arena&, const ArenaThemeRef& t) override { themes->push_back(t); }
};

class ArenaRegistryTest : public ArenaTest {
 protected:
  void install_spy() {
    auto spy = std::make_unique<SpyPresenter>();
    spy->callouts = &callouts;
    spy->numbers = &numbers;
    spy->projectiles = &projectiles;
    spy->vfx = &vfx;
    spy->themes = &themes;
    arena->set_presenter(std::move(spy));
  }
  std::vector<SpyPresenter::Callout> callouts;
  std::vector<double> numbers;
  int projectiles = 0;
  int vfx = 0;
  std::vector<ArenaThemeRef> themes;
};

TEST_F(ArenaRegistryTest, RegistrationFilesByTeamInOrderAndAnnouncesAfterEnteringTheTree) {
  std::vector<eng::ObjectId> announced;
  // Combined with && in the handler, so one unit announced too early leaves it false for good.
  bool was_in_tree_under_arena = true;
  arena->unit_registered.connect([&](Unit* u) {
    announced.push_back(u->get_instance_id());
    was_in_tree_under_arena =
        was_in_tree_under_arena && u->get_parent() == arena && u->is_inside_tree();
  });
  // Teams alternate here to show that each list keeps the order of registration within its team
  // while the signal follows the overall order.
  Unit* h0 = add_hero(0);
  Unit* e0 = add_enemy();
  Unit* s0 = add_summon();
  Unit* e1 = add_enemy();
  Unit* h1 = add_hero(1);

  EXPECT_EQ(ids(arena->player_units), ids({h0, s0, h1}));
  EXPECT_EQ(ids(arena->enemy_units), ids({e0, e1}));
  EXPECT_EQ(announced, ids({h0, e0, s0, e1, h1}));
  EXPECT_TRUE(was_in_tree_under_arena);
}

TEST_F(ArenaRegistryTest, RegisteringNullWarnsAndChangesNothing) {
  std::vector<std::string> warnings;
  eng::set_log_quiet(true);
  eng::set_log_sink([&](eng::LogLevel l, const std::string& m) {
    if (l == eng::LogLevel::WARNING) warnings.push_back(m);
  });
  int announced = 0;
  arena->unit_registered.connect([&](Unit*) { ++announced; });
  EXPECT_EQ(arena->register_unit(nullptr), nullptr);
  // The sink captures a local vector by reference, so it has to go before the test returns; it
  // would otherwise dangle for later tests.
  eng::set_log_sink({});
  eng::set_log_quiet(false);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(arena->player_units.empty());
}

TEST_F(ArenaRegistryTest, QueriesReturnTheOtherOrSameSideForEveryTeamValue) {
  Unit* h = add_hero(0);
  Unit* e1 = add_enemy();
  Unit* e2 = add_enemy();
  EXPECT_EQ(ids(arena->get_opponents_of(PLAYER)), ids({e1, e2}));
  EXPECT_EQ(ids(arena->get_allies_of(PLAYER)), ids({h}));
  // Any value that is not the player's team counts as the enemy side.
  for (int team : {ENEMY, 7, -1}) {
    EXPECT_EQ(ids(arena->get_opponents_of(team)), ids({h})) << team;
    EXPECT_EQ(ids(arena->get_allies_of(team)), ids({e1, e2})) << team;
  }
}

TEST_F(ArenaRegistryTest, QueriesHandOutCopiesCallersMaySort) {
  add_enemy({0, 0});
  add_enemy({10, 0});
  add_enemy({20, 0});
  frame();
  auto first = arena->get_opponents_of(PLAYER);
  // Changing the returned vector must leave the arena's cache alone: the second query still gives
  // three units in registration order.
  std::reverse(first.begin(), first.end());
  first.pop_back();
  auto second = arena->get_opponents_of(PLAYER);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(ids(second), ids(arena->enemy_units));
}

TEST_F(ArenaRegistryTest, CachesStandForATickAndRebuildAfterRegistrationOrDeath) {
  Unit* e1 = add_enemy();
  frame();
  auto a = arena->get_opponents_of(PLAYER);
  // The frame number the cache was built in; -1 stands for no valid cache.
  int64_t built_at = arena->alive_cache_frame();
  EXPECT_GE(built_at, 0);
  auto b = arena->get_opponents_of(PLAYER);
  EXPECT_EQ(ids(a), ids(b));
  EXPECT_EQ(arena->alive_cache_frame(), built_at);

  // A registration in the same tick makes the next query include the newcomer.
  Unit* e2 = add_enemy();
  // The registration drops the cache at once, and it is the next query that rebuilds it.
  EXPECT_EQ(arena->alive_cache_frame(), -1);
  EXPECT_EQ(ids(arena->get_opponents_of(PLAYER)), ids({e1, e2}));

  // So does a death.
  kill(e1);
  EXPECT_EQ(ids(arena->get_opponents_of(PLAYER)), ids({e2}));
}

TEST_F(ArenaRegistryTest, ZeroHealthBeforeDiedDropsOutOnlyAtTheNextRebuild) {
  Unit* e1 = add_enemy();
  Unit* e2 = add_enemy();
  frame();
  ASSERT_EQ(arena->get_opponents_of(PLAYER).size(), 2u);
  e1->hp = 0.0;  // lethal damage whose died has not been emitted yet
  // Health is looked at when the snapshot is built and not when it is read, so the unit lingers
  // until the next tick. Removal from enemy_units depends on died, which has not been emitted.
  EXPECT_EQ(ids(arena->get_opponents_of(PLAYER)), ids({e1, e2}));  // same tick: snapshot stands
  frame();
  EXPECT_EQ(ids(arena->get_opponents_of(PLAYER)), ids({e2}));
  EXPECT_EQ(ids(arena->enemy_units), ids({e1, e2}));  // still listed until it dies
}

TEST_F(ArenaRegistryTest, UnitFreedByOtherMeansStaysListedButIsNeverReturned) {
  Unit* h = add_hero(0);
  Unit* e1 = add_enemy();
  Unit* e2 = add_enemy();
  Unit* e3 = add_enemy();
  frame();
  ASSERT_EQ(arena->get_opponents_of(PLAYER).size(), 3u);
  int64_t built_at = arena->alive_cache_frame();
  // Kept now, because the pointer cannot be used after the unit is destroyed.
  eng::ObjectId gone = e1->get_instance_id();
  // Destroyed at once, inside the tick whose snapshot was built while it lived.
  arena->remove_child(e1).reset();
  EXPECT_EQ(ids(arena->get_opponents_of(PLAYER)), ids({e2, e3}));
  // The cache was not rebuilt, so the query itself leaves out handles that no longer resolve.
  EXPECT_EQ(arena->alive_cache_frame(), built_at);
  // Freed the usual way at the end of a frame.
  e2->queue_free();
  frame();
  EXPECT_EQ(ids(arena->get_opponents_of(PLAYER)), ids({e3}));
  // Freeing alone does not edit the list, so it keeps all three handles; the first still knows its
  // id but resolves to null.
  ASSERT_EQ(arena->enemy_units.size(), 3u);
  EXPECT_EQ(arena->enemy_units[0].id(), gone);
  EXPECT_EQ(arena->enemy_units[0].get(), nullptr);
  EXPECT_EQ(ids(arena->get_allies_of(PLAYER)), ids({h}));
}

TEST_F(ArenaRegistryTest, ADeathInsideALoopOverAQueryIsHarmless) {
  for (int i = 0; i < 5; ++i) add_enemy({double(i), 0});
  frame();
  int visited = 0;
  // The loop runs over a returned copy that lasts as long as the loop, so five deaths give five
  // visits although enemy_units shrinks from 5 to 0 meanwhile. kill() does not free the unit,
  // which keeps u usable.
  for (Unit* u : arena->get_opponents_of(PLAYER)) {
    ++visited;
    kill(u);  // the death handler edits the team list the loop came from
    // Later queries inside the loop see the death at once.
    auto now = arena->get_opponents_of(PLAYER);
    EXPECT_EQ(std::count(now.begin(), now.end(), u), 0);
  }
  EXPECT_EQ(visited, 5);
  EXPECT_TRUE(arena->enemy_units.empty());
  EXPECT_TRUE(arena->get_opponents_of(PLAYER).empty());
}

TEST_F(ArenaRegistryTest, DeathsSetHeroFlagsOnlyForHeroesAndAreAllLogged) {
  struct Case {
    const char* what;
    Unit::Team team;
    int64_t slot;
    bool hero_flags;
  };
  // A hero is a player unit with a slot of 0 or more: the summon fails on the slot, the enemy with
  // slot 2 on the team.
  for (const Case& c : {Case{"hero", Unit::Team::PLAYER, 0, true},
                        Case{"summon", Unit::Team::PLAYER, -1, false},
                        Case{"enemy", Unit::Team::ENEMY, -1, false},
                        Case{"enemy with a slot", Unit::Team::ENEMY, 2, false}}) {
    // The cases share one arena, so flags left by the hero must be cleared here. Reading the death
    // position at the end likewise empties the log for the next case.
    arena->hero_died_this_wave = arena->hero_died_this_run = false;
    Unit* u = add_unit(c.team, c.slot, {123, 45});
    kill(u);
    EXPECT_EQ(arena->hero_died_this_wave, c.hero_flags) << c.what;
    EXPECT_EQ(arena->hero_died_this_run, c.hero_flags) << c.what;
    EXPECT_TRUE(arena->player_units.empty()) << c.what;
    EXPECT_TRUE(arena->enemy_units.empty()) << c.what;
    EXPECT_EQ(arena->consume_recent_death_position(), (eng::Vec2{123, 45})) << c.what;
  }
}

TEST_F(ArenaRegistryTest, DeathLogKeepsTheLast32AndPopsNewestFirst) {
  EXPECT_TRUE(arena->consume_recent_death_position().is_inf());
  // The x of each position is the number of the death. With 33 deaths and room for 32, number 1
  // falls out, and the oldest one left at the front is 2.
  for (int i = 1; i <= 33; ++i) kill(add_enemy({double(i), 0}));
  EXPECT_EQ(arena->recent_death_positions().size(), 32u);
  EXPECT_EQ(arena->recent_death_positions().front().x, 2.0);  // the first death was dropped
  EXPECT_EQ(arena->consume_recent_death_position().x, 33.0);
  EXPECT_EQ(arena->consume_recent_death_position().x, 32.0);
  EXPECT_EQ(arena->consume_recent_death_position().x, 31.0);
  // Three of 32 were taken above, so 29 more empty the log; a further read gives an infinite
  // vector.
  for (int i = 0; i < 29; ++i) arena->consume_recent_death_position();
  EXPECT_TRUE(arena->consume_recent_death_position().is_inf());
}

TEST_F(ArenaRegistryTest, DeathPositionIsGlobal) {
  arena->position = {100, 50};
  Unit* e = add_enemy({10, 20});
  kill(e);
  // The log holds the arena's offset plus the unit's position: 100 + 10 and 50 + 20.
  EXPECT_EQ(arena->consume_recent_death_position(), (eng::Vec2{110, 70}));
}

TEST_F(ArenaRegistryTest, RiftAnchorDeathCountsAndDestroysTheFirstObeliskOfItsEra) {
  eng::Node2D* backdrop = add_backdrop();
  EraObelisk* medieval = add_obelisk(backdrop, {100, 100}, "medieval");
  EraObelisk* unset = add_obelisk(backdrop, {150, 100}, "");
  auto* nest = backdrop->add_new<eng::Node2D>("Props");
  // Sits in a nested node that precedes modern_second in the tree, so the search must go below the
  // direct children to find the first match.
  EraObelisk* modern_first = add_obelisk(nest, {200, 100}, "modern");
  EraObelisk* modern_second = add_obelisk(backdrop, {300, 100}, "modern");
  // Taken while the obelisk lives; the later checks need an id that can be tested after it is
  // freed.
  eng::ObjectId first_id = modern_first->get_instance_id();

  kill(add_enemy({0, 0}, {"rift_anchor", "modern"}));
  EXPECT_EQ(arena->anchors_broken_this_wave, 1);
  EXPECT_TRUE(modern_first->is_being_destroyed());
  EXPECT_FALSE(modern_second->is_being_destroyed());
  EXPECT_FALSE(medieval->is_being_destroyed());
  EXPECT_FALSE(unset->is_being_destroyed());
  // It still answers position queries while its destruction plays.
  EXPECT_EQ(arena->get_obelisk_position_for_tags({"modern"}), (eng::Vec2{200, 100}));

  // An anchor whose era no obelisk has, and one without era, still count.
  kill(add_enemy({0, 0}, {"rift_anchor", "undead"}));
  kill(add_enemy({0, 0}, {"rift_anchor"}));
  EXPECT_EQ(arena->anchors_broken_this_wave, 3);
  EXPECT_FALSE(modern_second->is_being_destroyed());
  // A non-anchor of an era destroys nothing.
  kill(add_enemy({0, 0}, {"medieval"}));
  EXPECT_EQ(arena->anchors_broken_this_wave, 3);
  EXPECT_FALSE(medieval->is_being_destroyed());

  // Flash (0.12 s), fade and shrink (0.5 s), then gone.
  frames(6);
  EXPECT_GT(modern_first->modulate.r, 2.0f);
  frames(30);
  ASSERT_TRUE(eng::is_instance_valid(first_id));
  // 36 ticks are 0.6 s of 0.62 s in all, so the scale is close to its end value of 0.2. The next 3
  // ticks reach 0.65 s, past the end, and the obelisk is freed.
  EXPECT_LT(modern_first->scale.x, 0.3);
  frames(3);
  EXPECT_FALSE(eng::is_instance_valid(first_id));
  EXPECT_EQ(arena->get_obelisk_position_for_tags({"modern"}), (eng::Vec2{300, 100}));
}

TEST_F(ArenaRegistryTest, ObeliskDestructionEndsTransparentAtAFifthOfItsScale) {
  EraObelisk* ob = add_obelisk(arena, {0, 0}, "undead");
  ob->scale = {2.0, 2.0};
  ob->collision_layer = ob->collision_mask = 0b11;  // a scene that re-enabled layer 1
  ob->play_destruction();
  // Clearing is limited to layer 1: of 0b11, layer 2 has to survive.
  EXPECT_FALSE(ob->get_collision_layer_value(1));
  EXPECT_FALSE(ob->get_collision_mask_value(1));
  EXPECT_TRUE(ob->get_collision_layer_value(2));
  eng::ObjectId id = ob->get_instance_id();
  // Step to just before the end with plain process steps so the last values are observable.
  for (int i = 0; i < 37 && eng::is_instance_valid(id); ++i) frame();
  ASSERT_TRUE(eng::is_instance_valid(id));
  // After 37 ticks, about 0.617 s of 0.62 s, the scale has nearly reached a fifth of the starting
  // 2.0, that is 0.4, and alpha nearly 0.
  EXPECT_NEAR(ob->scale.x, 0.4, 0.01);
  EXPECT_NEAR(ob->modulate.a, 0.0f, 0.01f);
  frames(2);
  EXPECT_FALSE(eng::is_instance_valid(id));
}

TEST_F(ArenaRegistryTest, ClearEnemyRemnantsKeepsLivingHeroesBackdropAndFloor) {
  eng::Node2D* backdrop = add_backdrop();
  auto* floor = arena->add_new<eng::Node2D>(Arena::ISO_TILE_LAYER_NAME);
  // The two heroes to keep are registered around the summon and the fallen hero, so the check
  // below also covers the order of the survivors.
  Unit* h0 = add_hero(0, {400, 400});
  Unit* summon = add_summon();
  Unit* fallen = add_hero(2);
  Unit* h1 = add_hero(1, {500, 400});
  std::vector<Unit*> enemies = {add_enemy(), add_enemy(), add_enemy()};
  auto* leftover = arena->add_new<eng::Node2D>("SomeEffect");
  kill(fallen);  // its corpse still lies under the arena (freed later by its own animation)

  // Gives the surviving heroes ties to units about to be freed: a poison source and the summoned
  // and raised lists. Clearing has to cut them, or the heroes would carry references to freed
  // units.
  UnitTestAccess::set_poison_remaining(*h0, 2.0);
  UnitTestAccess::set_poison_dps(*h0, 5.0);
  UnitTestAccess::set_poison_source(*h0, eng::Handle<Unit>(enemies[0]));
  UnitTestAccess::add_summoned(*h1, summon);
  UnitTestAccess::add_raised(*h1, enemies[1]);
  arena->hero_poisoned_this_wave = true;
  arena->anchors_broken_this_wave = 2;
  ASSERT_TRUE(arena->hero_died_this_wave && arena->hero_died_this_run);

  std::vector<eng::ObjectId> doomed = {summon->get_instance_id(), fallen->get_instance_id(),
                                       leftover->get_instance_id()};
  for (Unit* e : enemies) doomed.push_back(e->get_instance_id());

  arena->clear_enemy_remnants();
  // The lists are cut down at once; the nodes go at the end of the next frame.
  EXPECT_EQ(ids(arena->player_units), ids({h0, h1}));
  EXPECT_TRUE(arena->enemy_units.empty());
  EXPECT_TRUE(arena->consume_recent_death_position().is_inf());
  EXPECT_FALSE(arena->hero_poisoned_this_wave);
  EXPECT_FALSE(arena->hero_died_this_wave);
  EXPECT_EQ(arena->anchors_broken_this_wave, 0);
  // The run-wide flag must outlast a wave change, while the two wave flags and the anchor count
  // start over.
  EXPECT_TRUE(arena->hero_died_this_run);
  EXPECT_EQ(UnitTestAccess::poison_remaining(*h0), 0.0);
  EXPECT_EQ(UnitTestAccess::poison_dps(*h0), 0.0);
  EXPECT_FALSE(UnitTestAccess::poison_source(*h0));
  EXPECT_TRUE(UnitTestAccess::summoned(*h1).empty());
  EXPECT_TRUE(UnitTestAccess::raised(*h1).empty());

  frame();
  for (eng::ObjectId id : doomed) EXPECT_FALSE(eng::is_instance_valid(id));
  // Compares the whole child list, order included, so an unexpected leftover fails the test. The
  // backdrop leads because add_backdrop() moves it to index 0.
  std::vector<eng::Node*> expected = {backdrop, floor, h0, h1};
  EXPECT_EQ(arena->get_children(), expected);
  EXPECT_EQ(ids(arena->get_allies_of(PLAYER)), ids({h0, h1}));
  EXPECT_TRUE(arena->get_opponents_of(PLAYER).empty());
}

TEST_F(ArenaRegistryTest, ClearAllFreesUnitsAndRunTransientsAndResetsRunState) {
  eng::Node2D* backdrop = add_backdrop();
  Unit* h = add_hero(0);
  Unit* corpse = add_enemy();
  add_enemy();
  kill(corpse);
  auto* projectile = arena->add_new<eng::Node2D>("Projectile");
  // Membership of this group is what gets the projectile freed; the number below lacks it and
  // stays.
  projectile->add_to_group(Arena::RUN_TRANSIENT_GROUP);
  auto* number = arena->add_new<eng::Node2D>("Number");  // shorter-lived effects end by themselves
  kill(h);
  arena->anchors_broken_this_wave = 1;
  arena->enemy_summoner_cap_bonus = 2;
  std::vector<eng::ObjectId> doomed = {h->get_instance_id(), corpse->get_instance_id(),
                                       projectile->get_instance_id()};
  // Adds the enemy still alive, whose pointer was not kept; the corpse left the list when it died.
  for (const auto& e : arena->enemy_units) doomed.push_back(e.id());

  arena->clear_all();
  EXPECT_TRUE(arena->player_units.empty());
  EXPECT_TRUE(arena->enemy_units.empty());
  EXPECT_TRUE(arena->consume_recent_death_position().is_inf());
  EXPECT_FALSE(arena->hero_died_this_run);
  // The reverse of clear_enemy_remnants(): the run's flag is reset here, while wave values and the
  // summoner bonus are left as they are.
  EXPECT_TRUE(arena->hero_died_this_wave);
  EXPECT_EQ(arena->anchors_broken_this_wave, 1);
  EXPECT_EQ(arena->enemy_summoner_cap_bonus, 2);

  frame();
  for (eng::ObjectId id : doomed) EXPECT_FALSE(eng::is_instance_valid(id));
  std::vector<eng::Node*> expected = {backdrop, number};
  EXPECT_EQ(arena->get_children(), expected);
  // Registration works as before afterwards.
  Unit* again = add_hero(0);
  EXPECT_EQ(ids(arena->get_allies_of(PLAYER)), ids({again}));
}

TEST_F(ArenaRegistryTest, PlayerChipFiringsBecomeCalloutsAtTheUnit) {
  install_spy();
  Unit* h = add_hero(0, {300, 200});
  Unit* e = add_enemy({500, 200});
  ChipRef chip = std::make_shared<Chip>();
  h->chip_fired.emit(chip);
  e->chip_fired.emit(chip);  // enemies never get callouts
  h->chip_fired.emit(nullptr);  // no chip, no callout
  ASSERT_EQ(callouts.size(), 1u);
  EXPECT_EQ(callouts[0].at, (eng::Vec2{300, 200}));
  EXPECT_EQ(callouts[0].chip, chip);
  h->position = {320, 210};  // the callout follows the unit's current position
  h->chip_fired.emit(chip);
  ASSERT_EQ(callouts.size(), 2u);
  EXPECT_EQ(callouts[1].at, (eng::Vec2{320, 210}));
}

TEST_F(ArenaRegistryTest, CosmeticRequestsAreFilteredBeforeThePresenter) {
  // Without a presenter every request is a silent no-op.
  arena->spawn_damage_number({0, 0}, 10.0);
  arena->spawn_projectile("assets/p/", {0, 0}, {1, 1}, 100, 1, false);
  // Installed after the two calls above, so the counts below also show that earlier requests are
  // not stored for a later presenter.
  install_spy();
  // The filter goes by magnitude: 0.4 and -0.4 are dropped, 0.5 itself passes, and -12.6 keeps its
  // sign.
  for (double amount : {0.4, -0.4, 0.5, -12.6, 240.0}) arena->spawn_damage_number({0, 0}, amount);
  EXPECT_EQ(numbers, (std::vector<double>{0.5, -12.6, 240.0}));
  arena->spawn_projectile("", {0, 0}, {1, 1}, 100, 1, false);
  arena->spawn_projectile("assets/p/", {0, 0}, {1, 1}, 100, 1, false);
  EXPECT_EQ(projectiles, 1);
  arena->spawn_oneshot_vfx("", {0, 0});
  arena->spawn_oneshot_vfx("assets/vfx/summon/", {0, 0});
  EXPECT_EQ(vfx, 1);
  arena->spawn_skill_callout({0, 0}, nullptr);
  EXPECT_TRUE(callouts.empty());
  auto t = theme("medieval");
  arena->apply_theme(t);
  EXPECT_EQ(arena->theme(), t);
  ASSERT_EQ(themes.size(), 1u);
  EXPECT_EQ(themes[0], t);
}

TEST_F(ArenaRegistryTest, NoTerrainChangesSpeed) {
  // The points include one far outside the arena, and the factor has to be exactly 1.0 there too.
  for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{960, 540}, eng::Vec2{-5000, 1e9}})
    EXPECT_EQ(arena->speed_multiplier_at(p), 1.0);
}

}  // namespace
