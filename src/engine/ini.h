// INI-style config files ("settings.cfg", "preferences.cfg"), read and written whole so that
// every writer keeps the sections it does not own. Values are stored as their text.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class ConfigFile {
 public:
  // False when the file is missing or unreadable (the object is then left empty).
  bool load(const std::string& path);
  bool save(const std::string& path) const;  // atomic
  void parse(const std::string& text);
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
  // Sections and keys keep their first-seen order on write.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> data_;
  std::vector<std::pair<std::string, std::string>>* find_section(const std::string& s);
  const std::vector<std::pair<std::string, std::string>>* find_section(const std::string& s) const;
};

}  // namespace eng
