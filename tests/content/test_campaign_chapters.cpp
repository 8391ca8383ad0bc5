// Chapter table: five chapters over waves 1..30, each naming a known theme, known story keys
// and known enemy kinds; lookups by id and by wave, with empty answers outside the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "data/arena_themes.h"
#include "data/campaign_chapters.h"
#include "data/story_library.h"
#include "data/unit_catalog.h"

// Chapters are checked by their position in the table, since wave range, era and title number all
// derive from it. Moving an entry therefore breaks several checks at once.
TEST(ChapterLibrary, EveryChapterIsWellFormed) {
  const auto& chapters = ChapterLibrary::all();
  ASSERT_EQ(chapters.size(), 5u);
  const auto themes = ArenaThemeLibrary::ids();
  const std::vector<std::string> eras = {"prehistoric", "medieval", "undead", "modern",
                                         "ondrith"};
  std::set<std::string> ids;
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("chapter " + std::to_string(n));
    const CampaignChapter& c = chapters[n - 1];
    EXPECT_FALSE(c.empty());
    // insert() reports false for an id that is already in the set, so a duplicate fails here.
    EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    // Each chapter spans six waves with both ends included; chapter 3 covers 6 * 3 - 5 = 13 to 18.
    EXPECT_EQ(c.wave_range.first, 6 * n - 5);
    EXPECT_EQ(c.wave_range.last, 6 * n);
    EXPECT_EQ(c.arena_theme_id, eras[n - 1]);
    EXPECT_TRUE(std::find(themes.begin(), themes.end(), c.arena_theme_id) != themes.end());
    // rfind() with start position 0 can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(c.display_name.rfind("Chapter " + std::to_string(n) + ": ", 0), 0u)
        << c.display_name;
    EXPECT_TRUE(StoryLibrary::has_key(c.intro_key)) << c.intro_key;
    EXPECT_TRUE(StoryLibrary::has_key(c.outro_key)) << c.outro_key;
    ASSERT_FALSE(c.enemy_pool_ids.empty());
    std::set<std::string> pool(c.enemy_pool_ids.begin(), c.enemy_pool_ids.end());
    // The set drops duplicates, so equal sizes mean that no enemy is listed twice.
    EXPECT_EQ(pool.size(), c.enemy_pool_ids.size());
    for (const auto& id : c.enemy_pool_ids) {
      auto def = UnitCatalog::get_by_id(id);
      ASSERT_TRUE(def) << id;
      // Pools hold regular enemies: kinds the player can field and kinds tagged as boss are both
      // ruled out.
      EXPECT_FALSE(def->player_eligible) << id;
      EXPECT_TRUE(std::find(def->tags.begin(), def->tags.end(), "boss") == def->tags.end()) << id;
    }
    // Comparing addresses shows that the lookup returns the table entry itself and not a copy.
    EXPECT_EQ(&ChapterLibrary::by_id(c.id), &c);
  }
  EXPECT_EQ(&ChapterLibrary::first(), &chapters.front());
  EXPECT_EQ(ChapterLibrary::first().id, "prehistoric_world");
}

// The final era's pool is every regular enemy of the four historical chapters.
TEST(ChapterLibrary, FinalChapterPoolIsEveryEarlierEnemy) {
  const auto& chapters = ChapterLibrary::all();
  std::set<std::string> earlier;
  for (int i = 0; i < 4; ++i) {
    // An enemy shared by several chapters is merged here, so the final pool must list it once.
    earlier.insert(chapters[i].enemy_pool_ids.begin(), chapters[i].enemy_pool_ids.end());
  }
  const auto& last = chapters[4].enemy_pool_ids;
  EXPECT_EQ(last.size(), 19u);
  EXPECT_EQ(std::set<std::string>(last.begin(), last.end()), earlier);
}

TEST(ChapterLibrary, ForWave) {
  struct Case {
    int wave;
    const char* chapter;  // empty: no chapter
  };
  // The rows test both ends of each range, where an off-by-one would show, then the waves just
  // outside and the extreme integers, which would overflow careless arithmetic.
  const Case cases[] = {
      {1, "prehistoric_world"}, {6, "prehistoric_world"}, {7, "medieval_world"},
      {12, "medieval_world"},   {13, "undead_world"},     {18, "undead_world"},
      {19, "modern_world"},     {24, "modern_world"},     {25, "ondrith"},
      {30, "ondrith"},          {0, ""},                  {-4, ""},
      {31, ""},                 {INT_MIN, ""},            {INT_MAX, ""},
  };
  for (const Case& c : cases) {
    const auto& ch = ChapterLibrary::for_wave(c.wave);
    EXPECT_EQ(ch.id, c.chapter) << c.wave;
    EXPECT_EQ(ch.empty(), c.chapter[0] == '\0') << c.wave;
  }
  // Every campaign wave has exactly one chapter.
  for (int w = 1; w <= 30; ++w) {
    int holders = 0;
    // Counting the holders catches gaps (0) as well as overlaps (2 or more), which for_wave()
    // alone would not reveal.
    for (const auto& ch : ChapterLibrary::all()) holders += ch.wave_range.contains(w) ? 1 : 0;
    EXPECT_EQ(holders, 1) << w;
  }
}

TEST(ChapterLibrary, UnknownIdIsEmpty) {
  // "prehistoric" is a theme id, while the chapter is called "prehistoric_world", so the two kinds
  // of id must not be mixed. Case matters as well.
  for (const char* id : {"", "nope", "prehistoric", "Prehistoric_World"}) {
    const auto& c = ChapterLibrary::by_id(id);
    EXPECT_TRUE(c.empty()) << id;
    EXPECT_EQ(c, CampaignChapter{}) << id;
  }
}
