// Story table: the sixteen pages every chapter and boss wave names, each with its title,
// paragraph count and assets; a missing key answers the placeholder page.
#include <gtest/gtest.h>

#include <set>

#include "data/campaign_chapters.h"
#include "data/campaign_waves.h"
#include "data/story_library.h"

namespace {

// Paragraphs as the story screen cuts them: at blank lines, trimmed, empty ones dropped.
std::vector<std::string> paragraphs(const std::string& body) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find("\n\n", start);
    if (end == std::string::npos) end = body.size();
    std::string p = body.substr(start, end - start);
    const auto b = p.find_first_not_of(" \t\n");
    const auto e = p.find_last_not_of(" \t\n");
    if (b != std::string::npos) out.push_back(p.substr(b, e - b + 1));
    start = end + 2;
  }
  return out;
}

}  // namespace

TEST(StoryLibrary, EveryEntryMatchesItsRow) {
  struct Row {
    const char* key;
    const char* title;
    size_t paragraphs;
    const char* narration;  // relative to the narration root; empty: none
    const char* image;      // relative to the image root; empty: none
  };
  const Row rows[] = {
      {"prologue", "THE ONDRITH", 3, "intro/intro.mp3", ""},
      {"intro_prehistoric_world", "CHAPTER 1: THE Prehistoric World", 3,
       "chapter1/chapter1_intro.mp3", "campaign_prehistoric_intro.png"},
      {"boss_prehistoric_world", "THE BONE TYRANT", 1, "", ""},
      {"outro_prehistoric_world", "THE Prehistoric World ENDS", 2, "chapter1/chapter1_outro.mp3",
       "campaign_prehistoric_outro.png"},
      {"intro_medieval_world", "CHAPTER 2: THE IRON CROWN", 2, "chapter2/chapter2_intro.mp3",
       "campaign_medieval_intro.png"},
      {"boss_medieval_world", "THE DARK LORD ON THE THRONE", 1, "", ""},
      {"outro_medieval_world", "THE CROWN COMES OFF", 2, "chapter2/chapter2_outro.mp3",
       "campaign_medieval_outro.png"},
      {"intro_undead_world", "CHAPTER 3: THE LONG SILENCE", 2, "chapter3/chapter3_intro.mp3",
       "campaign_undead_intro.png"},
      {"boss_undead_world", "THE BROOD MOTHER", 1, "", ""},
      {"outro_undead_world", "THE CHANT GOES QUIET", 2, "chapter3/chapter3_outro.mp3",
       "campaign_undead_outro.png"},
      {"intro_modern_world", "CHAPTER 4: THE LOADED WORLD", 3, "chapter4/chapter4_intro.mp3",
       "campaign_modern_intro.png"},
      {"boss_modern_world", "THE RIOT CAPTAIN", 1, "", ""},
      {"outro_modern_world", "THE LIGHTS GO OUT", 3, "chapter4/chapter4_outro.mp3",
       "campaign_modern_outro.png"},
      {"intro_ondrith", "CHAPTER 5: THE ONDRITH", 3, "chapter5/chapter5_intro.mp3",
       "campaign_ondrith_intro.png"},
      {"boss_ondrith", "THE ONDRITH", 1, "", ""},
      {"outro_ondrith", "SILENCE", 2, "chapter5/chapter5_outro.mp3",
       "campaign_ondrith_outro.png"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    ASSERT_TRUE(StoryLibrary::has_key(r.key));
    auto e = StoryLibrary::get_entry(r.key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->title, r.title);
    EXPECT_EQ(paragraphs(e->body).size(), r.paragraphs);
    EXPECT_GE(e->body.size(), 100u);
    EXPECT_LE(e->body.size(), 500u);
    // One blank line between paragraphs, never more, and no stray edges.
    EXPECT_EQ(e->body.find("\n\n\n"), std::string::npos);
    EXPECT_NE(e->body.front(), '\n');
    EXPECT_NE(e->body.back(), '\n');
    EXPECT_EQ(e->narration_path,
              r.narration[0] ? std::string("assets/audio/campaign_narration/") + r.narration : "");
    const std::string image =
        r.image[0] && StoryLibrary::SHOW_IMAGES ? std::string("assets/campaign/images/") + r.image
                                                : "";
    EXPECT_EQ(e->image_path, image);
    EXPECT_TRUE(e->paragraph_voices.empty());
    // Entries are shared, not rebuilt.
    EXPECT_EQ(StoryLibrary::get_entry(r.key), e);
  }
}

// Every key the chapters and boss waves name resolves to a page; together they are the
// sixteen pages of the table.
TEST(StoryLibrary, EveryNamedKeyExists) {
  std::set<std::string> named = {"prologue"};
  for (const auto& c : ChapterLibrary::all()) {
    named.insert(c.intro_key);
    named.insert(c.outro_key);
  }
  for (int w = -4; w <= 30; ++w) {
    const auto& key = CampaignWaves::get_spec(w).boss_tag_key;
    if (!key.empty()) named.insert(key);
  }
  EXPECT_EQ(named.size(), 16u);
  for (const auto& key : named) EXPECT_TRUE(StoryLibrary::has_key(key)) << key;
}

TEST(StoryLibrary, MissingKeyGivesPlaceholder) {
  for (const std::string key : {"nope", "", "%s %d", "PROLOGUE"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(StoryLibrary::has_key(key));
    auto e = StoryLibrary::get_entry(key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->title, "Missing story: " + key);
    EXPECT_TRUE(e->body.empty());
    EXPECT_TRUE(e->narration_path.empty());
    EXPECT_TRUE(e->image_path.empty());
    EXPECT_TRUE(e->paragraph_voices.empty());
  }
  // The placeholder is never stored.
  EXPECT_FALSE(StoryLibrary::has_key("nope"));
}
