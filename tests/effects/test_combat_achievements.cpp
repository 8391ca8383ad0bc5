// Combat's achievements through the real library: grants land in the shared meta record, which
// is saved once per event when something was new, never while developer flags hold grants back.
#include "combat/combat_achievements.h"
#include "data/achievements.h"
#include "data/dev_flags.h"
#include "data/save_system.h"
#include "data/steam_manager.h"
#include "effects/effects_fixture.h"
#include "engine/fs.h"
#include "engine/log.h"
#include "support/temp_dir.h"

namespace {

// Exercises grants from combat down to the saved meta record, with a temporary directory as the
// user folder. The hooks, the library and the save system are process-wide, so they are reset
// before the hooks are installed and again after they are removed. Tests add essence to the shared
// record without saving it and then reload: the extra essence reaches the disk only if a grant
// caused a save.
class CombatAchievementsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    eng::fs::set_user_dir(dir_.path());
    eng::set_log_quiet(true);
    reset_services();
    CombatAchievements::install();
  }
  void TearDown() override {
    // The hooks are static members of Unit, so leaving them set would let deaths in later tests of
    // the same process reach the library.
    CombatAchievements::uninstall();
    reset_services();
    eng::set_log_quiet(false);
    EffectsTest::TearDown();
  }
  static void reset_services() {
    SaveSystem::reset_for_tests();
    DevFlags::reset_for_tests();
    SteamManager::reset_for_tests();
    AchievementLibrary::reset_for_tests();
  }
  // The record as stored on disk, read afresh.
  MetaProgressRef on_disk() {
    // Dropping the cached record forces a real load. A reference taken earlier no longer points at
    // the shared record, so callers fetch it again with ensure_meta before changing it.
    SaveSystem::reset_for_tests();
    return SaveSystem::load_meta();
  }

  TempDir dir_;
};

TEST_F(CombatAchievementsTest, InstallPointsBothHooksAtTheLibrary) {
  EXPECT_TRUE(Unit::achievement_hook);
  EXPECT_TRUE(Unit::achievement_batch_hook);
  CombatAchievements::uninstall();
  EXPECT_FALSE(Unit::achievement_hook);
  EXPECT_FALSE(Unit::achievement_batch_hook);
}

TEST_F(CombatAchievementsTest, ANewGrantIsSavedAndARepeatWritesNothing) {
  MetaProgressRef held = SaveSystem::ensure_meta();  // the shared record, as the game holds it
  EXPECT_TRUE(CombatAchievements::grant("frozen_solid"));
  EXPECT_TRUE(on_disk()->has_steam_achievement("frozen_solid"));

  // An unsaved change to the shared record shows on disk only if something saved it.
  held = SaveSystem::ensure_meta();
  held->essence += 7;
  EXPECT_FALSE(CombatAchievements::grant("frozen_solid"));
  EXPECT_TRUE(CombatAchievements::grant_all({"frozen_solid"}).empty());
  EXPECT_EQ(on_disk()->essence, 0);

  held = SaveSystem::ensure_meta();
  held->essence += 7;
  // Only ids that are new come back, in the order they were asked for. The essence then reads 7
  // and not 14, because the earlier unsaved 7 was lost on reload.
  auto granted = CombatAchievements::grant_all({"cursed", "frozen_solid", "web_broken"});
  EXPECT_EQ(granted, (std::vector<std::string>{"cursed", "web_broken"}));
  MetaProgressRef meta = on_disk();
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->essence, 7);
  EXPECT_TRUE(meta->has_steam_achievement("cursed"));
  EXPECT_TRUE(meta->has_steam_achievement("frozen_solid"));
  EXPECT_TRUE(meta->has_steam_achievement("web_broken"));
}

TEST_F(CombatAchievementsTest, AHexedBossDyingEarnsCursedInTheSavedRecord) {
  Unit* hexer = still(Unit::Team::PLAYER, CENTER + eng::Vec2{30.0, 0.0}, {chip(Behavior::HEX, 0.25)},
                      [](Unit& u) { u.attack_damage = 50.0; });
  Unit* boss = kind("undead_giant_spider", Unit::Team::ENEMY, CENTER, [](Unit& u) { u.max_hp = 60.0; }, false);
  ASSERT_TRUE(boss);
  arena->hero_poisoned_this_wave = true;  // keeps web_broken out of it
  hexer->_perform_attack(boss);
  ASSERT_GT(boss->_hex_timer, 0.0);
  // The hexer does not tick, so its cool-down would never run out by itself. The boss has 60
  // health against hits of 50: the first hit leaves it alive and hexed, the second kills it while
  // the hex lasts.
  hexer->_cooldown = 0.0;
  hexer->_perform_attack(boss);
  ASSERT_DOUBLE_EQ(boss->hp, 0.0);
  MetaProgressRef meta = on_disk();
  ASSERT_TRUE(meta);
  EXPECT_TRUE(meta->has_steam_achievement("cursed"));
  EXPECT_FALSE(meta->has_steam_achievement("web_broken"));
}

TEST_F(CombatAchievementsTest, HeldBackGrantsChangeNoRecordAndSaveNothing) {
  MetaProgressRef held = SaveSystem::ensure_meta();
  DevFlags::parse({"--dev-wave=5"});
  ASSERT_TRUE(AchievementLibrary::grants_held_back());
  held->essence += 7;
  // The first call counts as new and the second does not, although the record stays untouched.
  // Repeats are therefore recognised from something other than the record while grants are held
  // back.
  EXPECT_TRUE(CombatAchievements::grant("pop_from_a_distance"));  // for this session only
  EXPECT_FALSE(CombatAchievements::grant("pop_from_a_distance"));
  CombatAchievements::grant_all({"grave_robber", "cursed"});
  EXPECT_FALSE(held->has_steam_achievement("pop_from_a_distance"));
  MetaProgressRef meta = on_disk();
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->essence, 0);
  EXPECT_FALSE(meta->has_steam_achievement("grave_robber"));
}

}  // namespace
