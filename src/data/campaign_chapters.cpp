// The chapter table. Chapter n spans waves 6n-5..6n; its last wave is the chapter's boss.
#include "data/campaign_chapters.h"

namespace {

// Builds the rows in play order, which all() exposes as the chapter number. The wave ranges must
// stay contiguous and must not overlap, because for_wave returns the first match: wave 13 is in
// 13..18 and so belongs to chapter 3. Designated initialisers have to follow the field order of
// CampaignChapter.
std::vector<CampaignChapter> build_chapters() {
  std::vector<CampaignChapter> c;
  // The id is also the key under which the unlock library files the chapter's gate, so renaming it
  // here alone would leave the chapter without a gate.
  c.push_back({.id = "prehistoric_world", .display_name = "Chapter 1: The Prehistoric World",
               .wave_range = {.first = 1, .last = 6}, .arena_theme_id = "prehistoric",
               .intro_key = "intro_prehistoric_world", .outro_key = "outro_prehistoric_world",
               .enemy_pool_ids = {"prehistoric_nomad", "prehistoric_bowman",
                                  "prehistoric_witchdoctor", "prehistoric_ogre"}});
  c.push_back({.id = "medieval_world", .display_name = "Chapter 2: The Iron Crown",
               .wave_range = {.first = 7, .last = 12}, .arena_theme_id = "medieval",
               .intro_key = "intro_medieval_world", .outro_key = "outro_medieval_world",
               .enemy_pool_ids = {"medieval_paladin", "medieval_ghost_archer",
                                  "medieval_dark_wizard", "medieval_revenant"}});
  c.push_back({.id = "undead_world", .display_name = "Chapter 3: The Long Silence",
               .wave_range = {.first = 13, .last = 18}, .arena_theme_id = "undead",
               .intro_key = "intro_undead_world", .outro_key = "outro_undead_world",
               .enemy_pool_ids = {"undead_walker", "undead_spitter", "undead_exploder",
                                  "undead_priest", "undead_dark_knight", "undead_plague_brute"}});
  c.push_back({.id = "modern_world", .display_name = "Chapter 4: The Loaded World",
               .wave_range = {.first = 19, .last = 24}, .arena_theme_id = "modern",
               .intro_key = "intro_modern_world", .outro_key = "outro_modern_world",
               .enemy_pool_ids = {"modern_looter", "modern_shotgunner", "modern_hazmat",
                                  "modern_grenadier", "modern_paramedic"}});
  // The final era draws on all nineteen regular enemies of the four eras.
  c.push_back({.id = "ondrith", .display_name = "Chapter 5: The Ondrith",
               .wave_range = {.first = 25, .last = 30}, .arena_theme_id = "ondrith",
               .intro_key = "intro_ondrith", .outro_key = "outro_ondrith",
               .enemy_pool_ids = {"prehistoric_nomad", "prehistoric_bowman", "prehistoric_ogre",
                                  "prehistoric_witchdoctor", "medieval_paladin",
                                  "medieval_ghost_archer", "medieval_dark_wizard",
                                  "medieval_revenant", "undead_walker", "undead_spitter",
                                  "undead_exploder", "undead_priest", "undead_dark_knight",
                                  "undead_plague_brute", "modern_looter", "modern_shotgunner",
                                  "modern_hazmat", "modern_grenadier", "modern_paramedic"}});
  return c;
}

}  // namespace

// One shared record stands for "not found", so lookups can return a reference that stays valid for
// the rest of the program. Callers should test empty(): the record's range is 0..0, so its
// contains(0) is true.
const CampaignChapter& ChapterLibrary::_empty() {
  static const CampaignChapter empty_chapter;
  return empty_chapter;
}

// Built on the first call and kept afterwards, so references to chapters stay valid and the table
// can be used while other static objects are being initialised.
const std::vector<CampaignChapter>& ChapterLibrary::all() {
  static const std::vector<CampaignChapter> chapters = build_chapters();
  return chapters;
}

// front() needs a non-empty table, which build_chapters guarantees by adding its rows
// unconditionally.
const CampaignChapter& ChapterLibrary::first() { return all().front(); }

const CampaignChapter& ChapterLibrary::by_id(const std::string& chapter_id) {
  if (chapter_id.empty()) return _empty();
  for (const auto& c : all()) {
    if (c.id == chapter_id) return c;
  }
  return _empty();
}

// Waves -4..0 have specs in the wave table but match no range here, so a caller must be ready for
// the empty record even for a playable wave.
const CampaignChapter& ChapterLibrary::for_wave(int wave) {
  for (const auto& c : all()) {
    if (c.wave_range.contains(wave)) return c;
  }
  return _empty();
}
