// Held writes: while a simulation holds them, saves, patches, clears and loads work on memory
// and the disk is untouched; a flush or the release writes out exactly what a direct save
// writes, deletions included.
#include "data/chip_library.h"
#include "data/save_system.h"
#include "engine/core/record.h"
#include "saves/saves_fixture.h"

namespace {

SaveData run_record(int64_t gold) {
  SaveData d;
  d.current_wave = 12;
  d.gold = gold;
  d.active_theme_id = "undead";
  d.loadout = {LoadoutEntry("medieval_knight")};
  return d;
}

// A record file's JSON without the moment it was written.
std::string without_time(const std::string& path) {
  auto json = eng::read_json_file(path);
  if (!json) return "<unreadable>";
  json->erase("saved_at_unix");
  return json->dump();
}

}  // namespace

TEST_F(SavesTest, HeldWritesStayInMemoryUntilReleased) {
  ASSERT_TRUE(SaveSystem::save_run("campaign", 1, run_record(1)));  // on disk before the hold
  SaveSystem::hold_writes();
  EXPECT_TRUE(SaveSystem::writes_held());

  ASSERT_TRUE(SaveSystem::save_run("campaign", 4, run_record(40)));
  EXPECT_TRUE(printed("[SaveSystem] saved mode=campaign index=4 wave=12 gold=40 theme=undead"));
  ASSERT_TRUE(SaveSystem::patch_run_gold("campaign", 4, 41));
  MetaProgress meta;
  meta.essence = 77;
  ASSERT_TRUE(SaveSystem::save_meta(meta));
  SaveSystem::clear_run("campaign", 1);

  // Everything reads as saved, nothing has reached the disk.
  ASSERT_TRUE(SaveSystem::load_run("campaign", 4));
  EXPECT_EQ(SaveSystem::load_run("campaign", 4)->gold, 41);
  EXPECT_FALSE(SaveSystem::has_run("campaign", 1));
  ASSERT_TRUE(SaveSystem::load_meta());
  EXPECT_EQ(SaveSystem::load_meta()->essence, 77);
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::slot_path("campaign", 4)));
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::_meta_path()));
  EXPECT_TRUE(std::filesystem::exists(SaveSystem::slot_path("campaign", 1)));

  // A flush writes it all out and keeps holding.
  EXPECT_TRUE(SaveSystem::flush_held_writes());
  EXPECT_TRUE(SaveSystem::writes_held());
  EXPECT_TRUE(std::filesystem::exists(SaveSystem::slot_path("campaign", 4)));
  EXPECT_TRUE(std::filesystem::exists(SaveSystem::_meta_path()));
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::slot_path("campaign", 1)));

  ASSERT_TRUE(SaveSystem::save_run("campaign", 2, run_record(20)));
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::slot_path("campaign", 2)));
  EXPECT_TRUE(SaveSystem::release_writes());
  EXPECT_FALSE(SaveSystem::writes_held());
  ASSERT_TRUE(SaveSystem::load_run("campaign", 2));
  EXPECT_EQ(SaveSystem::load_run("campaign", 2)->gold, 20);
  EXPECT_EQ(SaveSystem::load_run("campaign", 4)->gold, 41);

  // What a held save puts on disk is what a direct save writes.
  const std::string held_text = without_time(SaveSystem::slot_path("campaign", 4));
  ASSERT_TRUE(SaveSystem::save_run("campaign", 4, *SaveSystem::load_run("campaign", 4)));
  EXPECT_EQ(without_time(SaveSystem::slot_path("campaign", 4)), held_text);
}

TEST_F(SavesTest, ResettingDropsHeldWritesUnwritten) {
  SaveSystem::hold_writes();
  ASSERT_TRUE(SaveSystem::save_run("campaign", 0, run_record(5)));
  SaveSystem::reset_for_tests();
  EXPECT_FALSE(SaveSystem::writes_held());
  EXPECT_FALSE(SaveSystem::has_run("campaign", 0));
  EXPECT_FALSE(std::filesystem::exists(SaveSystem::slot_path("campaign", 0)));
}

// A held run slot is what the run was when it saved: the run going on to change its chips
// (upgrades, the offer) changes neither what the slot reads back nor what it writes out.
TEST_F(SavesTest, HeldRunSlotsKeepTheRecordAsSaved) {
  // Lent (the caller keeps its record) or handed over (a temporary the caller drops): either
  // way the held slot owns chips of its own.
  for (const bool handed_over : {false, true}) {
    SCOPED_TRACE(handed_over ? "handed over" : "lent");
    SaveData live = run_record(30);
    ChipRef worn = ChipLibrary::find_by_behavior(Behavior::SPLASH)->duplicate();
    ChipRef offered = ChipLibrary::find_by_behavior(Behavior::KNOCKBACK)->duplicate();
    ASSERT_TRUE(worn && offered);
    live.loadout[0].chips = {worn};
    live.shop_offer = {offered};
    ASSERT_TRUE(SaveSystem::save_run("campaign", 3, live));  // straight to disk, for comparison
    const std::string direct = without_time(SaveSystem::slot_path("campaign", 3));
    SaveSystem::clear_run("campaign", 3);

    SaveSystem::hold_writes();
    if (handed_over) {
      SaveData given = live;  // shares the chips with `live`, as a fresh snapshot's offer does
      ASSERT_TRUE(SaveSystem::save_run("campaign", 3, std::move(given)));
    } else {
      ASSERT_TRUE(SaveSystem::save_run("campaign", 3, live));
    }
    worn->level += 2;
    offered->cost += 50;
    live.gold = 999;
    SaveDataRef read = SaveSystem::load_run("campaign", 3);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gold, 30);
    ASSERT_EQ(read->loadout.size(), 1u);
    ASSERT_EQ(read->loadout[0].chips.size(), 1u);
    EXPECT_EQ(read->loadout[0].chips[0]->level, worn->level - 2);
    ASSERT_EQ(read->shop_offer.size(), 1u);
    EXPECT_EQ(read->shop_offer[0]->cost, offered->cost - 50);
    worn->level += 1;  // after a read too
    EXPECT_TRUE(SaveSystem::release_writes());
    EXPECT_EQ(without_time(SaveSystem::slot_path("campaign", 3)), direct);
    SaveSystem::clear_run("campaign", 3);
  }
}
