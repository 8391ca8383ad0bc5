// The campaign's five chapters, one per era: which waves each spans, its arena theme, the
// story keys of its opening and closing pages and its enemy pool. The tutorial waves (-4..0)
// belong to no chapter. Read-only table; lookups of unknown keys answer an empty record.
#pragma once
#include <string>
#include <vector>

struct CampaignChapter {
  struct WaveRange {
    int first = 0;  // both inclusive
    int last = 0;
    bool contains(int wave) const { return wave >= first && wave <= last; }
    bool operator==(const WaveRange&) const = default;
  };

  std::string id;  // also the key of the chapter's unlock gate
  std::string display_name;
  WaveRange wave_range;
  std::string arena_theme_id;
  std::string intro_key;  // story keys
  std::string outro_key;
  std::vector<std::string> enemy_pool_ids;  // every enemy kind of the chapter, in order

  bool empty() const { return id.empty(); }
  bool operator==(const CampaignChapter&) const = default;
};

class ChapterLibrary {
 public:
  // The five chapters in chapter order (index + 1 is the chapter number).
  static const std::vector<CampaignChapter>& all();
  static const CampaignChapter& first();
  // Empty record for an unknown id.
  static const CampaignChapter& by_id(const std::string& chapter_id);
  // The first chapter whose range holds the wave; empty for the tutorial waves and past 30.
  static const CampaignChapter& for_wave(int wave);

 private:
  static const CampaignChapter& _empty();
};
