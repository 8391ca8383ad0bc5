// The one-time hint service: remembers which hints the player has already seen, in section
// "nudges" of "settings.cfg" in the user folder. That file is shared with the audio settings,
// so every write reads the whole file first and writes it back whole. A global service.
#pragma once
#include <set>
#include <string>

class NudgeManager {
 public:
  static constexpr const char* SETTINGS_FILE = "settings.cfg";
  static constexpr const char* SECTION = "nudges";

  static NudgeManager& instance();

  // Reads every key of the section (nothing when the file or section is missing).
  void load();
  bool has_seen(const std::string& key) const;
  // Records the hint as seen and writes the file; nothing for a key already seen. A write that
  // fails is not reported: the hint may then show again next session.
  void mark_seen(const std::string& key);
  const std::set<std::string>& seen() const { return _seen; }

  static std::string settings_path();
  // Forgets what was read, so a test can point the user folder elsewhere and load again.
  void reset_for_tests();

 private:
  std::set<std::string> _seen;
};
