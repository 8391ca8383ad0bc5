// The campaign's story pages: the prologue and, for each chapter, an intro, a boss page and an
// outro. Built once on first use; entries are shared and only read. A key without an entry
// answers a placeholder page so a missing story never leaves a screen blank or crashes it.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

struct StoryEntry {
  std::string title;
  std::string body;  // paragraphs separated by one blank line
  std::string narration_path;  // one recording for the whole page; empty: none
  std::string image_path;      // the page picture; empty: none
  std::vector<std::string> paragraph_voices;  // one recording per paragraph; empty: none

  bool operator==(const StoryEntry&) const = default;
};

using StoryEntryRef = std::shared_ptr<const StoryEntry>;

class StoryLibrary {
 public:
  // Pictures can be switched off for a build; every image_path is then empty.
  static constexpr bool SHOW_IMAGES = true;
  static constexpr const char* NARRATION_ROOT = "assets/audio/campaign_narration/";
  static constexpr const char* IMAGE_ROOT = "assets/campaign/images/";

  // The stored entry, or a fresh placeholder titled "Missing story: <key>" with empty fields.
  // Never null.
  static StoryEntryRef get_entry(const std::string& key);
  static bool has_key(const std::string& key);

 private:
  static const std::map<std::string, StoryEntryRef>& _table();
};
