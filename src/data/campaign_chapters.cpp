// The chapter table. Chapter n spans waves 6n-5..6n; its last wave is the chapter's boss.
#include "data/campaign_chapters.h"

namespace {

std::vector<CampaignChapter> build_chapters() {
  std::vector<CampaignChapter> c;
  c.push_back({"prehistoric_world", "Chapter 1: The Prehistoric World", {1, 6}, "prehistoric",
               "intro_prehistoric_world", "outro_prehistoric_world",
               {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_witchdoctor",
                "prehistoric_ogre"}});
  c.push_back({"medieval_world", "Chapter 2: The Iron Crown", {7, 12}, "medieval",
               "intro_medieval_world", "outro_medieval_world",
               {"medieval_paladin", "medieval_ghost_archer", "medieval_dark_wizard",
                "medieval_revenant"}});
  c.push_back({"undead_world", "Chapter 3: The Long Silence", {13, 18}, "undead",
               "intro_undead_world", "outro_undead_world",
               {"undead_walker", "undead_spitter", "undead_exploder", "undead_priest",
                "undead_dark_knight", "undead_plague_brute"}});
  c.push_back({"modern_world", "Chapter 4: The Loaded World", {19, 24}, "modern",
               "intro_modern_world", "outro_modern_world",
               {"modern_looter", "modern_shotgunner", "modern_hazmat", "modern_grenadier",
                "modern_paramedic"}});
  // The final era draws on all nineteen regular enemies of the four eras.
  c.push_back({"ondrith", "Chapter 5: The Ondrith", {25, 30}, "ondrith", "intro_ondrith",
               "outro_ondrith",
               {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre",
                "prehistoric_witchdoctor", "medieval_paladin", "medieval_ghost_archer",
                "medieval_dark_wizard", "medieval_revenant", "undead_walker", "undead_spitter",
                "undead_exploder", "undead_priest", "undead_dark_knight", "undead_plague_brute",
                "modern_looter", "modern_shotgunner", "modern_hazmat", "modern_grenadier",
                "modern_paramedic"}});
  return c;
}

}  // namespace

const CampaignChapter& ChapterLibrary::_empty() {
  static const CampaignChapter empty_chapter;
  return empty_chapter;
}

const std::vector<CampaignChapter>& ChapterLibrary::all() {
  static const std::vector<CampaignChapter> chapters = build_chapters();
  return chapters;
}

const CampaignChapter& ChapterLibrary::first() { return all().front(); }

const CampaignChapter& ChapterLibrary::by_id(const std::string& chapter_id) {
  if (chapter_id.empty()) return _empty();
  for (const auto& c : all()) {
    if (c.id == chapter_id) return c;
  }
  return _empty();
}

const CampaignChapter& ChapterLibrary::for_wave(int wave) {
  for (const auto& c : all()) {
    if (c.wave_range.contains(wave)) return c;
  }
  return _empty();
}
