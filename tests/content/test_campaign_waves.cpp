// Campaign wave table: every wave -4..30 present and well-formed, every unit kind it names
// known to the catalogue, chapter structure of roles, and the boss waves' special keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "data/campaign_chapters.h"
#include "data/campaign_waves.h"
#include "data/story_library.h"
#include "data/unit_catalog.h"

namespace {

// A null def answers false, because && stops before the dereference. Callers can therefore pass a
// catalogue lookup straight in, and an unknown id shows up as a missing tag instead of a crash.
bool has_tag(const UnitDefRef& def, const std::string& tag) {
  return def && std::find(def->tags.begin(), def->tags.end(), tag) != def->tags.end();
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The closing wave of each chapter: chapter n ends at wave 6 * n. The sweep below picks its rules
// by this set and not by the record's own role, so a boss wave with a wrong role fails instead of
// being checked as a regular one.
const std::set<int> BOSS_WAVES = {6, 12, 18, 24, 30};

}  // namespace

TEST(CampaignWaves, HasExactlyTheWavesMinusFourToThirty) {
  for (int w = -4; w <= 30; ++w) {
    EXPECT_TRUE(CampaignWaves::has(w)) << w;
    EXPECT_FALSE(CampaignWaves::get_spec(w).empty()) << w;
  }
  // The nearest waves outside each end, then values far out. A wave the table lacks must answer an
  // empty record, equal to a default-built one, so callers get something they can read for any
  // int.
  for (int w : {-5, 31, 100, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(CampaignWaves::has(w)) << w;
    EXPECT_TRUE(CampaignWaves::get_spec(w).empty()) << w;
    EXPECT_EQ(CampaignWaves::get_spec(w), CampaignWaveSpec{}) << w;
  }
}

TEST(CampaignWaves, GetSpecHandsOutTheStoredRecord) {
  // Equal addresses show that both calls refer to one lasting object and not to a record built per
  // call.
  EXPECT_EQ(&CampaignWaves::get_spec(5), &CampaignWaves::get_spec(5));
  // Declared as a value, so this copies the record. The write to budget then lands in the copy,
  // and the table must still answer 30 afterwards.
  CampaignWaveSpec copy = CampaignWaves::get_spec(5);
  copy.budget = 999;
  EXPECT_EQ(CampaignWaves::get_spec(5).budget, 30);
}

// One sweep over the whole table: every kind named exists, every regular wave has the keys
// the queue and composer need, and its must-include entries fit its caps (the composer would
// otherwise skip them with a warning every time the wave is played).
TEST(CampaignWaves, EveryWaveIsWellFormed) {
  const std::set<std::string> regular_roles = {"opener", "pressure", "gauntlet", "reveal",
                                               "surge"};
  for (int w = -4; w <= 30; ++w) {
    SCOPED_TRACE("wave " + std::to_string(w));
    const CampaignWaveSpec& s = CampaignWaves::get_spec(w);
    EXPECT_FALSE(s.label.empty());
    EXPECT_FALSE(s.hint.empty());
    // This counts end marks, not real sentences. A hint such as "Wait... now!" counts as four and
    // just passes, and a decimal point in a hint would count too.
    const auto sentences = std::count_if(s.hint.begin(), s.hint.end(),
                                         [](char c) { return c == '.' || c == '!' || c == '?'; });
    EXPECT_GE(sentences, 1);
    EXPECT_LE(sentences, 4);

    // Boss waves and regular waves follow opposite rules: what one must fill in, the other must
    // leave empty. This branch checks the boss rules and ends with continue, so the regular checks
    // never run on a boss wave.
    if (BOSS_WAVES.count(w)) {
      EXPECT_EQ(s.role, "boss");
      EXPECT_TRUE(s.is_boss());
      auto boss = UnitCatalog::get_by_id(s.boss_id);
      // An ASSERT leaves the whole test, not just this turn of the loop, so the waves after a
      // failing one go unchecked until it is mended. The trace above names the wave it stopped at.
      ASSERT_TRUE(boss) << s.boss_id;
      EXPECT_TRUE(has_tag(boss, "boss")) << s.boss_id;
      for (const auto& e : s.escorts) EXPECT_TRUE(UnitCatalog::get_by_id(e)) << e;
      EXPECT_TRUE(StoryLibrary::has_key(s.boss_tag_key)) << s.boss_tag_key;
      // Boss waves are released without pulses and composed from no pool.
      EXPECT_FALSE(s.pulse_size.has_value());
      EXPECT_FALSE(s.pulse_gap.has_value());
      EXPECT_FALSE(s.budget.has_value());
      EXPECT_TRUE(s.pool_ids.empty());
      EXPECT_TRUE(s.must_include.empty());
      EXPECT_TRUE(s.max_per_id.empty());
      continue;
    }

    EXPECT_TRUE(regular_roles.count(s.role)) << s.role;
    EXPECT_TRUE(s.boss_id.empty());
    EXPECT_TRUE(s.escorts.empty());
    EXPECT_TRUE(s.boss_tag_key.empty());
    EXPECT_FALSE(s.boss_delayed_entry);
    EXPECT_FALSE(s.fatigue_threshold_sec.has_value());
    // These three stop the test before the values are dereferenced below, since reading an empty
    // optional is undefined behaviour.
    ASSERT_TRUE(s.budget.has_value());
    ASSERT_TRUE(s.pulse_size.has_value());
    ASSERT_TRUE(s.pulse_gap.has_value());
    EXPECT_GT(*s.budget, 0);
    EXPECT_GT(*s.pulse_size, 0);
    EXPECT_GT(*s.pulse_gap, 0.0);
    ASSERT_FALSE(s.pool_ids.empty());

    std::set<std::string> pool(s.pool_ids.begin(), s.pool_ids.end());
    // The set drops repeats, so a pool of {a, a, b} gives 2 against 3 and fails.
    EXPECT_EQ(pool.size(), s.pool_ids.size()) << "a kind listed twice doubles its odds";
    for (const auto& id : s.pool_ids) {
      auto def = UnitCatalog::get_by_id(id);
      ASSERT_TRUE(def) << id;
      EXPECT_FALSE(has_tag(def, "boss")) << id;
      // Regular waves may name only kinds that are neither bosses nor open to the player.
      EXPECT_FALSE(def->player_eligible) << id;
    }
    // Counts how often each kind is demanded, because must_include may repeat an id. Two entries
    // of one kind under a cap of 1 would give 2 <= 1 and fail.
    std::map<std::string, int> placed;
    for (const auto& id : s.must_include) {
      EXPECT_TRUE(UnitCatalog::get_by_id(id)) << id;
      EXPECT_TRUE(pool.count(id)) << id;
      ++placed[id];
    }
    for (const auto& [id, cap] : s.max_per_id) {
      EXPECT_TRUE(UnitCatalog::get_by_id(id)) << id;
      EXPECT_TRUE(pool.count(id)) << id;
      EXPECT_GE(cap, 1) << id;
    }
    for (const auto& [id, n] : placed) {
      // A kind without a cap entry has no limit to break, so it is passed over and not treated as
      // capped at zero.
      auto cap = s.max_per_id.find(id);
      if (cap != s.max_per_id.end()) {
        EXPECT_LE(n, cap->second) << id;
      }
    }
  }
}

// Each chapter: opener, pressure, gauntlet and reveal (either order), surge, then the boss.
// Regular waves draw only from their chapter's enemies.
TEST(CampaignWaves, ChaptersFollowTheRolePattern) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE("chapter " + std::to_string(n));
    // Chapter 1 starts at wave 1 and chapter 5 at wave 25, so first + 5 runs from 6 to 30. Waves
    // -4 to 0 come before chapter 1 and are not part of this pattern.
    const int first = 6 * n - 5;
    EXPECT_EQ(CampaignWaves::get_spec(first).role, "opener");
    EXPECT_EQ(CampaignWaves::get_spec(first + 1).role, "pressure");
    // A set ignores order, so gauntlet then reveal passes as well as the reverse. If both waves
    // had the same role the set would hold one entry and the comparison would fail.
    std::set<std::string> middle = {CampaignWaves::get_spec(first + 2).role,
                                    CampaignWaves::get_spec(first + 3).role};
    EXPECT_EQ(middle, (std::set<std::string>{"gauntlet", "reveal"}));
    EXPECT_EQ(CampaignWaves::get_spec(first + 4).role, "surge");
    EXPECT_EQ(CampaignWaves::get_spec(first + 5).role, "boss");

    const auto& chapter = ChapterLibrary::for_wave(first);
    // Stops short of first + 5, the boss wave, whose pool is empty.
    for (int w = first; w < first + 5; ++w) {
      for (const auto& id : CampaignWaves::get_spec(w).pool_ids) {
        EXPECT_TRUE(contains(chapter.enemy_pool_ids, id)) << "wave " << w << " " << id;
      }
    }
  }
}

TEST(CampaignWaves, ComposerExampleWaveTwo) {
  const auto& s = CampaignWaves::get_spec(2);
  EXPECT_EQ(s.role, "pressure");
  EXPECT_EQ(s.label, "Arrows From the Brush");
  // An optional compared with a plain value is unequal when it is empty, so a missing budget or
  // pulse size fails here without a separate check.
  EXPECT_EQ(s.budget, 12);
  EXPECT_EQ(s.pulse_size, 4);
  EXPECT_DOUBLE_EQ(*s.pulse_gap, 3.0);
  EXPECT_EQ(s.pool_ids, (std::vector<std::string>{"prehistoric_nomad", "prehistoric_bowman"}));
  EXPECT_EQ(s.must_include, (std::vector<std::string>{"prehistoric_bowman"}));
  EXPECT_EQ(s.max_per_id, (std::map<std::string, int>{{"prehistoric_bowman", 2}}));
}

TEST(CampaignWaves, SingleKindWavesCarryNoMustIncludeOrCaps) {
  for (int w : {-4, -3, 1, 7, 13, 19}) {
    const auto& s = CampaignWaves::get_spec(w);
    EXPECT_EQ(s.pool_ids.size(), 1u) << w;
    EXPECT_TRUE(s.must_include.empty()) << w;
    EXPECT_TRUE(s.max_per_id.empty()) << w;
  }
}

TEST(CampaignWaves, WaveTwentyFiveMustIncludeOneKindOfEveryEra) {
  const auto& s = CampaignWaves::get_spec(25);
  std::set<std::string> eras;
  for (const auto& id : s.must_include) {
    auto def = UnitCatalog::get_by_id(id);
    ASSERT_TRUE(def) << id;
    // An id adds an era for each era tag it carries. The two size checks below belong together:
    // four entries that between them cover all four eras.
    for (const char* era : {"prehistoric", "medieval", "undead", "modern"}) {
      if (has_tag(def, era)) eras.insert(era);
    }
  }
  EXPECT_EQ(eras.size(), 4u);
  EXPECT_EQ(s.must_include.size(), 4u);
  // The label is two words.
  EXPECT_EQ(std::count(s.label.begin(), s.label.end(), ' '), 1) << s.label;
}

TEST(CampaignWaves, FinalWaveQueuesOnlyItsAnchors) {
  const auto& s = CampaignWaves::get_spec(30);
  EXPECT_EQ(s.boss_id, "ondrith_unmaker");
  EXPECT_TRUE(s.boss_delayed_entry);
  ASSERT_TRUE(s.fatigue_threshold_sec.has_value());
  EXPECT_DOUBLE_EQ(*s.fatigue_threshold_sec, 450.0);
  EXPECT_EQ(s.boss_tag_key, "boss_ondrith");
  // The order counts, because escorts are compared by index: escorts[0] must be
  // ondrith_anchor_modern. Reordering the escorts in the wave table fails this test even if the
  // same four are there.
  const std::vector<std::string> eras = {"modern", "prehistoric", "medieval", "undead"};
  // Guards the indexing below, which would run past the end of a shorter escort list.
  ASSERT_EQ(s.escorts.size(), eras.size());
  for (size_t i = 0; i < eras.size(); ++i) {
    EXPECT_EQ(s.escorts[i], "ondrith_anchor_" + eras[i]);
    auto def = UnitCatalog::get_by_id(s.escorts[i]);
    // No null check is needed first, since has_tag answers false for an unknown id.
    EXPECT_TRUE(has_tag(def, "rift_anchor")) << s.escorts[i];
    EXPECT_TRUE(has_tag(def, eras[i])) << s.escorts[i];
  }
  // No other wave delays its boss or moves its overtime.
  for (int w = -4; w < 30; ++w) {
    EXPECT_FALSE(CampaignWaves::get_spec(w).boss_delayed_entry) << w;
    EXPECT_FALSE(CampaignWaves::get_spec(w).fatigue_threshold_sec.has_value()) << w;
  }
}

TEST(CampaignWaves, BossWaveKeys) {
  // One row per boss wave. An empty portrait means the record must carry no portrait path, which
  // holds for waves 18 and 30.
  struct Case {
    int wave;
    const char* boss;
    const char* tag;
    const char* portrait;
  };
  const Case cases[] = {
      {6, "prehistoric_golem", "boss_prehistoric_world",
       "assets/characters/prehistoric/portraits/prehistoric_golem.png"},
      {12, "medieval_dark_lord", "boss_medieval_world",
       "assets/characters/medieval/portraits/medieval_dark_lord.png"},
      {18, "undead_giant_spider", "boss_undead_world", ""},
      {24, "modern_riot_captain", "boss_modern_world",
       "assets/characters/modern/portraits/medieval_riot_captain.png"},
      {30, "ondrith_unmaker", "boss_ondrith", ""},
  };
  for (const Case& c : cases) {
    const auto& s = CampaignWaves::get_spec(c.wave);
    EXPECT_EQ(s.boss_id, c.boss) << c.wave;
    EXPECT_EQ(s.boss_tag_key, c.tag) << c.wave;
    EXPECT_EQ(s.boss_portrait_path, c.portrait) << c.wave;
    // Wave 30 brings its four anchors as escorts; the other four bosses must come alone.
    if (c.wave != 30) {
      EXPECT_TRUE(s.escorts.empty()) << c.wave;
    }
  }
}
