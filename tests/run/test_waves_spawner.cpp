// Enemy spawner: wave scaling, difficulty multipliers, affixes and entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "arena/arena_fixture.h"
#include "data/ascension_library.h"
#include "data/enemy_chip_kits.h"
#include "data/gauntlet_waves.h"
#include "data/run_config.h"
#include "data/unit_catalog.h"
#include "data/user_prefs.h"
#include "engine/platform/fs.h"
#include "support/temp_dir.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "run/camera_rig.h"
#include "run/enemy_spawner.h"

namespace {

// Each test starts with its own arena, its own temporary user directory and a generator with the
// same fixed seed. The spawner is built in the test bodies, because some tests place portals or a
// camera rig before it.
class WavesSpawner : public ArenaTest {
 protected:
  void SetUp() override {
    ArenaTest::SetUp();
    eng::set_log_quiet(true);
    // The camera rig reads the stored zoom step.
    eng::fs::set_user_dir(tmp.path());
    // Cached preferences are dropped only after the user directory points at the temporary folder,
    // so settings read from here on cannot come from a real profile.
    UserPrefs::reset_for_tests();
  }
  // Log quieting is set outside the fixture object, so it has to be undone here or it would carry
  // over into later tests in the same process.
  void TearDown() override {
    eng::set_log_quiet(false);
    ArenaTest::TearDown();
  }
  bool has_chip(const Unit* u, const std::string& name) const {
    // Null entries in the chip list are skipped before the name is read.
    for (const auto& c : u->chips)
      if (c && c->chip_name == name) return true;
    return false;
  }
  TempDir tmp;
  eng::Rng rng{2024};
};

}  // namespace

TEST_F(WavesSpawner, ScaleFactorCurve) {
  // The curve is flat at 1.0 through wave 3, then rises by 0.05 per wave up to wave 28: wave 10
  // gives 1 + 7 x 0.05 = 1.35 and wave 28 gives 1 + 25 x 0.05 = 2.25. After that it flattens
  // sharply, adding less than 0.06 between waves 50 and 100. Negative waves are treated like the
  // early ones.
  const std::pair<int, double> cases[] = {{-4, 1.0},     {3, 1.0},     {4, 1.05},    {10, 1.35},
                                          {20, 1.85},    {28, 2.25},   {29, 2.2847}, {30, 2.3049},
                                          {50, 2.4068},  {100, 2.4645}};
  // The late values are written to four decimals, so the tolerance is half of the last one.
  for (auto [wave, f] : cases) EXPECT_NEAR(EnemySpawner::scale_factor(wave), f, 5e-5) << wave;
}

TEST_F(WavesSpawner, WaveScalingOnHealthAndDamage) {
  EnemySpawner sp(arena, nullptr, &rng);
  RunConfig neutral;
  // Expected figures are built from the catalogue entry, so changing the unit's base stats does
  // not break the test.
  auto def = UnitCatalog::get_by_id("prehistoric_nomad");
  Unit* early = sp.spawn("prehistoric_nomad", 3, {}, &neutral);
  ASSERT_NE(early, nullptr);
  // At wave 3 the factor is exactly 1.0, which is why these three compare exactly while the wave
  // 10 checks allow for rounding.
  EXPECT_DOUBLE_EQ(early->max_hp, def->max_hp);
  EXPECT_DOUBLE_EQ(early->hp, def->max_hp);
  EXPECT_DOUBLE_EQ(early->attack_damage, def->attack_damage);
  Unit* later = sp.spawn("prehistoric_nomad", 10, {}, &neutral);
  EXPECT_NEAR(later->max_hp, def->max_hp * 1.35, 1e-9);
  EXPECT_NEAR(later->hp, later->max_hp, 1e-9);
  EXPECT_NEAR(later->attack_damage, def->attack_damage * 1.35, 1e-9);
  EXPECT_EQ(later->team, Unit::Team::ENEMY);
  EXPECT_EQ(arena->enemy_units.size(), 2u);
}

// Boss and grunt spawn on the same wave with the same configuration, so any difference in their
// factors comes from the boss rule alone.
TEST_F(WavesSpawner, AscensionMultipliersSingleOutBosses) {
  EnemySpawner sp(arena, nullptr, &rng);
  RunConfig cfg;
  cfg.enemy_hp_mult = 1.1;
  cfg.enemy_dmg_mult = 1.2;
  cfg.enemy_hp_bonus_mult = AscensionLibrary::T3_ENEMY_HP_BONUS_MULT;
  cfg.boss_hp_mult = AscensionLibrary::T3_BOSS_HP_MULT;
  cfg.enemy_attack_speed_mult = 0.8;
  auto boss_def = UnitCatalog::get_by_id("prehistoric_golem");
  auto grunt_def = UnitCatalog::get_by_id("prehistoric_nomad");
  Unit* boss = sp.spawn("prehistoric_golem", 10, {}, &cfg);
  Unit* grunt = sp.spawn("prehistoric_nomad", 10, {}, &cfg);
  // Wave 10 contributes 1.35 and the general health factor 1.1. The last factor is 1.75 for the
  // boss against 1.25 for the grunt, so the boss gets 1.4 times the grunt's bonus.
  EXPECT_NEAR(boss->max_hp, boss_def->max_hp * 1.35 * 1.1 * 1.75, 1e-6);
  EXPECT_NEAR(grunt->max_hp, grunt_def->max_hp * 1.35 * 1.1 * 1.25, 1e-6);
  EXPECT_NEAR(grunt->attack_damage, grunt_def->attack_damage * 1.35 * 1.2, 1e-9);
  // The speed multiplier acts on the time between attacks, so 0.8 means faster attacks. The wave
  // factor of 1.35 does not touch the cooldown.
  EXPECT_NEAR(grunt->attack_cooldown, grunt_def->attack_cooldown * 0.8, 1e-9);
}

TEST_F(WavesSpawner, GauntletPairsAreTrimmed) {
  EnemySpawner sp(arena, nullptr, &rng);
  auto cfg = RunConfig::boss_gauntlet();
  const int wave = 1;
  // The trim applies to a wave with two bosses, so the test stops here if the wave table no longer
  // pairs them. It also guards the index on the next line.
  ASSERT_EQ(BossGauntletWaves::bosses_for_wave(wave).size(), 2u);
  const std::string id = BossGauntletWaves::bosses_for_wave(wave)[0];
  auto def = UnitCatalog::get_by_id(id);
  Unit* u = sp.spawn(id, wave, {}, cfg);
  // Health takes the general, bonus and boss factors together, while the damage check further down
  // uses only the wave and damage factors. The pair trim lowers both.
  double base = EnemySpawner::scale_factor(wave) * cfg->enemy_hp_mult * cfg->enemy_hp_bonus_mult *
                cfg->boss_hp_mult;
  EXPECT_NEAR(u->max_hp, def->max_hp * base * BossGauntletWaves::PAIR_TRIM, 1e-6);
  EXPECT_NEAR(u->attack_damage,
              def->attack_damage * EnemySpawner::scale_factor(wave) * cfg->enemy_dmg_mult *
                  BossGauntletWaves::PAIR_TRIM,
              1e-6);
}

TEST_F(WavesSpawner, KitAndTierAffixes) {
  EnemySpawner sp(arena, nullptr, &rng);
  RunConfig cfg;
  Unit* plain = sp.spawn("prehistoric_nomad", 5, {}, &cfg);
  // Kit chips come first and affixes are appended after them, lifesteal before explosion, so index
  // kit is the first affix and kit + 1 the second.
  size_t kit = EnemyChipLibrary::for_unit("prehistoric_nomad").size();
  EXPECT_EQ(plain->player_chip_count(), static_cast<int>(kit));
  // The same configuration object is changed between spawns. The unit already spawned keeps its
  // plain kit, and only the next one picks up the affixes.
  cfg.enemy_affix_lifesteal = true;
  cfg.enemy_affix_explode = true;
  Unit* tiered = sp.spawn("prehistoric_nomad", 5, {}, &cfg);
  // This has to be an assertion that stops the test, because the lines below index up to kit + 1.
  ASSERT_EQ(tiered->player_chip_count(), static_cast<int>(kit + 2));
  auto chips = tiered->get_player_chips();
  EXPECT_EQ(chips[kit]->chip_name, "Bloodletting");
  EXPECT_EQ(chips[kit]->behavior, Behavior::ON_HIT_LIFESTEAL);
  EXPECT_DOUBLE_EQ(chips[kit]->param, AscensionLibrary::T6_ENEMY_LIFESTEAL_FRAC);
  EXPECT_EQ(chips[kit + 1]->chip_name, "Scorched");
  EXPECT_EQ(chips[kit + 1]->behavior, Behavior::ON_DEATH_EXPLODE);
  EXPECT_DOUBLE_EQ(chips[kit + 1]->param, EnemySpawner::SCORCHED_RADIUS);
  // Without a configuration there are no affixes.
  Unit* bare = sp.spawn("prehistoric_nomad", 5);
  EXPECT_FALSE(has_chip(bare, "Bloodletting"));
}

TEST_F(WavesSpawner, UnknownKindYieldsNothing) {
  EnemySpawner sp(arena, nullptr, &rng);
  EXPECT_EQ(sp.spawn("no_such_enemy", 5), nullptr);
  EXPECT_EQ(sp.spawn("", 5), nullptr);
  // A failed spawn must not leave a half-made unit registered in the arena.
  EXPECT_TRUE(arena->enemy_units.empty());
}

TEST_F(WavesSpawner, DeathCallbackIsConnected) {
  EnemySpawner sp(arena, nullptr, &rng);
  int deaths = 0;
  Unit* u = sp.spawn("prehistoric_nomad", 2, [&deaths](Unit*) { ++deaths; });
  // The signal is emitted by hand, so the test covers the connection without running any combat.
  u->died.emit(u);
  EXPECT_EQ(deaths, 1);
}

TEST_F(WavesSpawner, RiftAnchorsEnterAtTheirObeliskAndDoNotBlock) {
  auto* backdrop = add_backdrop();
  // Two obelisks with different eras show that the anchor picks by era and not simply the first
  // one. The undead portal is there to show that the obelisk is preferred over a portal of the
  // same era.
  add_obelisk(backdrop, {300, 300}, "medieval");
  add_obelisk(backdrop, {1500, 700}, "undead");
  add_portal(backdrop, {1800, 500}, "undead");
  EnemySpawner sp(arena, nullptr, &rng);
  Unit* anchor = sp.spawn("ondrith_anchor_undead", 30);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->get_global_position(), eng::Vec2(1500, 700));
  // Both the layer and the mask bit must be off: the layer decides whether others hit the anchor,
  // the mask whether the anchor hits others.
  EXPECT_FALSE(anchor->get_collision_layer_value(1));
  EXPECT_FALSE(anchor->get_collision_mask_value(1));
  Unit* grunt = sp.spawn("undead_walker", 30);
  EXPECT_TRUE(grunt->get_collision_layer_value(1));
}

TEST_F(WavesSpawner, PortalsByEraTagBossEntryAndRandom) {
  auto* backdrop = add_backdrop();
  ArenaPortal* west = add_portal(backdrop, {400, 540}, "prehistoric");
  ArenaPortal* east = add_portal(backdrop, {1700, 540}, "modern");
  ArenaPortal* mid = add_portal(backdrop, {1000, 200}, "");
  EnemySpawner sp(arena, nullptr, &rng);
  EXPECT_EQ(sp.spawn("prehistoric_nomad", 4)->get_global_position(), west->spawn_position());
  EXPECT_EQ(sp.spawn("modern_looter", 4)->get_global_position(), east->spawn_position());
  // The final boss has no era tag: no boss-entry portal, so the easternmost.
  EXPECT_EQ(sp.spawn("ondrith_unmaker", 30)->get_global_position(), east->spawn_position());
  // The flag is changed after the spawner was built and still counts for the next spawn, so
  // portals must be looked up at spawn time.
  mid->is_boss_entry = true;
  EXPECT_EQ(sp.spawn("ondrith_unmaker", 30)->get_global_position(), mid->spawn_position());
}

TEST_F(WavesSpawner, KindsWithoutTheirEraPortalUseAnyPortal) {
  auto* backdrop = add_backdrop();
  add_portal(backdrop, {400, 540}, "medieval");
  add_portal(backdrop, {1700, 540}, "modern");
  add_portal(backdrop, {1000, 200}, "");
  EnemySpawner sp(arena, nullptr, &rng);
  std::set<std::pair<double, double>> used;
  // With an even choice among three portals, the chance that 60 spawns miss one is about 8 in 100
  // billion. The set drops repeats, so a size of exactly 3 also rules out any other entry
  // position.
  for (int i = 0; i < 60; ++i) {
    eng::Vec2 p = sp.spawn("prehistoric_nomad", 4)->get_global_position();
    used.insert({p.x, p.y});
  }
  EXPECT_EQ(used.size(), 3u);
}

TEST_F(WavesSpawner, NoPortalsBossEntersRightOfTheViewOthersAtTheEdge) {
  eng::Camera2D* cam = tree.get_root()->add_new<eng::Camera2D>();
  CameraRig rig(cam, arena, &rng);
  rig.set_zoom({2.0, 2.0});  // a view of 960 x 540 at base zoom
  rig.snap_to({900, 500});
  EnemySpawner sp(arena, &rig, &rng);
  Unit* boss = sp.spawn("prehistoric_golem", 6);
  // The view is centred on x = 900 and reaches 480 to each side, so its right edge is 1380. The
  // boss offset is added to that, y stays at the camera's 500, and the result is clamped into the
  // safe area.
  eng::Rect2 safe = arena->safe_rect();
  EXPECT_EQ(boss->get_global_position(),
            safe.clamp_point({900 + 480 + EnemySpawner::BOSS_ENTRY_OFFSET_X, 500}));

  rig.set_hud_left_inset(400.0);
  double view_left = 900 - 480;
  for (int i = 0; i < 80; ++i) {
    Unit* u = sp.spawn("prehistoric_nomad", 4);
    double x = u->get_global_position().x;
    // The view starts at 420, so with the inset no unit may enter left of 820 plus its own radius.
    // The min covers the case where that bound lies beyond the right edge of the safe area, and
    // then the edge itself is the limit.
    EXPECT_GE(x, std::min(view_left + 400.0 + u->body_radius, safe.position.x + safe.size.x) - 1e-9);
    EXPECT_LE(x, safe.position.x + safe.size.x + 1e-9);
  }
}
