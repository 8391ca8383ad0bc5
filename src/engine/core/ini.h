// INI-style config files ("settings.cfg", "preferences.cfg"), read and written whole so that
// every writer keeps the sections it does not own. Values are stored as their text; a key or
// value that would not read back as it is (spaces at its ends, line breaks, quotes, a leading
// "[") is written in double quotes with backslash escapes, so what is written reads back the
// same. A byte-order mark before the first line is skipped. Loading is linear in the file's size.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class ConfigFile {
 public:
  // False when the file is missing or unreadable (the object is then left empty).
  bool load(const std::string& path);
  bool save(const std::string& path) const;  // atomic
  // Returns how many lines it could not read (neither blank, a comment, a section header nor
  // a key with "="); those are skipped.
  size_t parse(const std::string& text);
  std::string to_text() const;

  bool has_section(const std::string& section) const;
  bool has_key(const std::string& section, const std::string& key) const;
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(const std::string& section) const;

  std::optional<std::string> get_raw(const std::string& section, const std::string& key) const;
  double get_real(const std::string& section, const std::string& key, double fallback) const;
  long long get_int(const std::string& section, const std::string& key, long long fallback) const;
  bool get_bool(const std::string& section, const std::string& key, bool fallback) const;
  std::string get_string(const std::string& section, const std::string& key,
                         const std::string& fallback = {}) const;

  void set_raw(const std::string& section, const std::string& key, const std::string& value);
  void set_real(const std::string& section, const std::string& key, double value);
  void set_int(const std::string& section, const std::string& key, long long value);
  void set_bool(const std::string& section, const std::string& key, bool value);
  void set_string(const std::string& section, const std::string& key, const std::string& value);
  void erase_section(const std::string& section);

 private:
  // Sections and keys keep their first-seen order on write; the maps find them by name.
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_map<std::string, size_t> index;
  };
  std::vector<Section> data_;
  std::unordered_map<std::string, size_t> index_;
  Section* find_section(const std::string& s);
  const Section* find_section(const std::string& s) const;
  Section& section_for(const std::string& s);
};

}  // namespace eng
