// Combat's achievements through the run controller: the sink handed to bind() grants what the
// arena's units report into the shared meta record, saved once per report when something was
// new and never while developer flags hold grants back; an arena bound without one earns nothing.
#include <memory>

#include "combat/unit_factory.h"
#include "data/unit_catalog.h"
#include "engine/platform/fs.h"
#include "run/meta_achievement_sink.h"
#include "run/test_gm_fixture.h"
#include "devsupport/unit_test_access.h"

namespace {

class GmAchievementsTest : public GmTest {
 protected:
  // The record as stored on disk, read afresh.
  MetaProgressRef on_disk() {
    SaveSystem::reset_for_tests();
    return SaveSystem::load_meta();
  }
  bool stored(const std::string& id) {
    std::optional<std::string> text = eng::fs::read_file(SaveSystem::_meta_path());
    return text && text->find("\"" + id + "\"") != std::string::npos;
  }
  // A hexed brood mother, nobody poisoned: its death earns web_broken and cursed together.
  void kill_hexed_boss() {
    std::unique_ptr<Unit> u = UnitFactory::build(UnitCatalog::get_by_id("undead_giant_spider"), Unit::Team::ENEMY);
    ASSERT_TRUE(u);
    u->position = Arena::ARENA_CENTER;
    u->setup(arena, Unit::Team::ENEMY, {});
    Unit* boss = arena->register_unit(std::move(u));
    UnitTestAccess::set_hex_timer(*boss, 1.0);
    boss->take_damage(1e9, nullptr);
    ASSERT_DOUBLE_EQ(boss->hp, 0.0);
  }
};

TEST_F(GmAchievementsTest, TheBoundSinkGrantsIntoTheSavedRecordAndNoSinkEarnsNothing) {
  // The fixture binds without one, as the simulations do.
  EXPECT_EQ(arena->achievement_sink(), nullptr);
  kill_hexed_boss();
  EXPECT_FALSE(stored("cursed"));

  gm->bind(arena, camera, std::make_unique<MetaAchievementSink>());
  ASSERT_NE(gm->achievement_sink(), nullptr);
  EXPECT_EQ(arena->achievement_sink(), gm->achievement_sink());
  kill_hexed_boss();
  EXPECT_TRUE(stored("cursed"));  // at once, not at the next save point
  EXPECT_TRUE(stored("web_broken"));

  // Bound again without one: the old sink is gone from the arena with the controller's.
  gm->bind(arena, camera);
  EXPECT_EQ(arena->achievement_sink(), nullptr);
}

TEST_F(GmAchievementsTest, AControllerThatGoesTakesItsSinkOffTheArena) {
  gm->bind(arena, camera, std::make_unique<MetaAchievementSink>());
  ASSERT_NE(arena->achievement_sink(), nullptr);
  std::unique_ptr<eng::Node> gone = tree.get_root()->remove_child(gm);
  gone.reset();
  gm = nullptr;
  EXPECT_EQ(arena->achievement_sink(), nullptr);
  kill_hexed_boss();  // reports to nobody
  EXPECT_FALSE(stored("cursed"));
}

TEST_F(GmAchievementsTest, ANewGrantIsSavedAndARepeatWritesNothing) {
  MetaProgressRef held = SaveSystem::ensure_meta();  // the shared record, as the game holds it
  EXPECT_EQ(MetaAchievementSink::grant_all({"frozen_solid"}), std::vector<std::string>{"frozen_solid"});
  EXPECT_TRUE(on_disk()->has_steam_achievement("frozen_solid"));

  // An unsaved change to the shared record shows on disk only if something saved it.
  held = SaveSystem::ensure_meta();
  held->essence += 7;
  EXPECT_TRUE(MetaAchievementSink::grant_all({"frozen_solid"}).empty());
  EXPECT_EQ(on_disk()->essence, 0);

  held = SaveSystem::ensure_meta();
  held->essence += 7;
  auto granted = MetaAchievementSink::grant_all({"cursed", "frozen_solid", "web_broken"});
  EXPECT_EQ(granted, (std::vector<std::string>{"cursed", "web_broken"}));
  MetaProgressRef meta = on_disk();
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->essence, 7);
  EXPECT_TRUE(meta->has_steam_achievement("cursed"));
  EXPECT_TRUE(meta->has_steam_achievement("frozen_solid"));
  EXPECT_TRUE(meta->has_steam_achievement("web_broken"));
}

TEST_F(GmAchievementsTest, HeldBackGrantsChangeNoRecordAndSaveNothing) {
  MetaProgressRef held = SaveSystem::ensure_meta();
  DevFlags::parse({"--dev-wave=5"});
  ASSERT_TRUE(AchievementLibrary::grants_held_back());
  held->essence += 7;
  MetaAchievementSink sink;
  EXPECT_FALSE(MetaAchievementSink::grant_all({"pop_from_a_distance"}).empty());  // for this session only
  EXPECT_TRUE(MetaAchievementSink::grant_all({"pop_from_a_distance"}).empty());
  sink.report({"grave_robber", "cursed"});
  EXPECT_FALSE(held->has_steam_achievement("pop_from_a_distance"));
  MetaProgressRef meta = on_disk();
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->essence, 0);
  EXPECT_FALSE(meta->has_steam_achievement("grave_robber"));
}

}  // namespace
