/*
 * Keeps INI text in memory as an ordered list of sections, each an ordered list of key and value
 * strings. parse fills the list and to_text writes it back in the same order; load and save add
 * the file access, and edits reach the disk only through save. Typed getters convert the stored
 * string on each call and return the caller's fallback when it is missing or does not parse, while
 * the setters format to text and go through set_raw. Lookups are linear scans, and section names
 * stay unique because both places that add one search first.
 */
#include "engine/ini.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/fs.h"

namespace eng {
namespace {
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
// Undoes the quoting of to_text: \n becomes a line break and any other escaped character stands
// for itself. Text not enclosed in quotes is returned unchanged, backslashes included.
std::string unquote(const std::string& v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      // The bound keeps the closing quote from being taken as an escaped character; a lone
      // backslash just before it is kept as is.
      if (v[i] == '\\' && i + 2 < v.size()) {
        ++i;
        out.push_back(v[i] == 'n' ? '\n' : v[i]);
      } else {
        out.push_back(v[i]);
      }
    }
    return out;
  }
  return v;
}
}  // namespace

// The result points into data_, so do not hold it while sections are added or erased.
std::vector<std::pair<std::string, std::string>>* ConfigFile::find_section(const std::string& s) {
  for (auto& [name, kv] : data_)
    if (name == s) return &kv;
  return nullptr;
}
const std::vector<std::pair<std::string, std::string>>* ConfigFile::find_section(
    const std::string& s) const {
  for (const auto& [name, kv] : data_)
    if (name == s) return &kv;
  return nullptr;
}

bool ConfigFile::load(const std::string& path) {
  // Cleared before reading, so a failed load leaves an empty configuration, not the previous one.
  data_.clear();
  auto text = fs::read_file(path);
  if (!text) return false;
  parse(*text);
  return true;
}

void ConfigFile::parse(const std::string& text) {
  data_.clear();
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    // Only whole-line comments are recognised, and they are not stored: loading and then saving
    // drops them. In "a=1 ; x" the value is "1 ; x".
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = trim(t.substr(1, t.size() - 2));
      // Registers a section even if no keys follow; a repeated header adds its keys to the first
      // one.
      if (!find_section(section)) data_.push_back({section, {}});
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Keys before any header go
    // to the section with the empty name, and a duplicate key overwrites the earlier value.
    set_raw(section, trim(t.substr(0, eq)), unquote(trim(t.substr(eq + 1))));
  }
}

std::string ConfigFile::to_text() const {
  std::string out;
  for (const auto& [name, kv] : data_) {
    if (!out.empty()) out += "\n";
    out += "[" + name + "]\n\n";
    for (const auto& [k, v] : kv) {
      // Values that are empty or hold one of these characters are quoted; a"b is written as
      // "a\"b". A backslash alone needs no quotes, since unquote leaves unquoted text untouched.
      bool plain = !v.empty() && v.find_first_of(" \t\"=;#\n") == std::string::npos;
      if (plain) {
        out += k + "=" + v + "\n";
      } else {
        std::string q = "\"";
        for (char c : v) {
          if (c == '"' || c == '\\') q.push_back('\\');
          if (c == '\n') { q += "\\n"; continue; }
          q.push_back(c);
        }
        out += k + "=" + q + "\"\n";
      }
    }
  }
  return out;
}

bool ConfigFile::save(const std::string& path) const { return fs::write_file_atomic(path, to_text()); }

bool ConfigFile::has_section(const std::string& section) const { return find_section(section) != nullptr; }
bool ConfigFile::has_key(const std::string& section, const std::string& key) const {
  return get_raw(section, key).has_value();
}
std::vector<std::string> ConfigFile::sections() const {
  std::vector<std::string> out;
  for (const auto& s : data_) out.push_back(s.first);
  return out;
}
std::vector<std::string> ConfigFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  if (auto* kv = find_section(section))
    for (const auto& p : *kv) out.push_back(p.first);
  return out;
}

std::optional<std::string> ConfigFile::get_raw(const std::string& section, const std::string& key) const {
  if (auto* kv = find_section(section))
    for (const auto& [k, v] : *kv)
      if (k == key) return v;
  return std::nullopt;
}

double ConfigFile::get_real(const std::string& section, const std::string& key, double fallback) const {
  auto v = get_raw(section, key);
  // Without the empty check strtod would consume nothing, stop at the terminator and report 0
  // instead of the fallback.
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  return (end && *end == '\0') ? d : fallback;
}

long long ConfigFile::get_int(const std::string& section, const std::string& key, long long fallback) const {
  auto v = get_raw(section, key);
  if (!v || v->empty()) return fallback;
  long long out = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // The whole text must be a number in range: "12.5" stops at the dot and yields the fallback, as
  // does an overflow.
  return (ec == std::errc() && p == v->data() + v->size()) ? out : fallback;
}

bool ConfigFile::get_bool(const std::string& section, const std::string& key, bool fallback) const {
  auto v = get_raw(section, key);
  if (!v) return fallback;
  // Matching is exact and case-sensitive, so "True" gives the fallback.
  if (*v == "true" || *v == "1") return true;
  if (*v == "false" || *v == "0") return false;
  return fallback;
}

std::string ConfigFile::get_string(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
  auto v = get_raw(section, key);
  // A key that is present but empty returns the empty string, unlike in get_real and get_int.
  return v ? *v : fallback;
}

void ConfigFile::set_raw(const std::string& section, const std::string& key, const std::string& value) {
  auto* kv = find_section(section);
  if (!kv) {
    data_.push_back({section, {}});
    kv = &data_.back().second;
  }
  for (auto& [k, v] : *kv)
    if (k == key) { v = value; return; }
  // New keys go to the end, while an overwritten key keeps its place, so saved files keep their
  // order.
  kv->push_back({key, value});
}
void ConfigFile::set_real(const std::string& section, const std::string& key, double value) {
  char buf[64];
  // 17 significant digits are enough to read back the same double; 0.1 is stored as
  // 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  set_raw(section, key, buf);
}
void ConfigFile::set_int(const std::string& section, const std::string& key, long long value) {
  set_raw(section, key, std::to_string(value));
}
void ConfigFile::set_bool(const std::string& section, const std::string& key, bool value) {
  set_raw(section, key, value ? "true" : "false");
}
void ConfigFile::set_string(const std::string& section, const std::string& key, const std::string& value) {
  set_raw(section, key, value);
}
void ConfigFile::erase_section(const std::string& section) {
  // Returns right after erasing because the iterator is no longer valid; unique names make one
  // match enough.
  for (auto it = data_.begin(); it != data_.end(); ++it)
    if (it->first == section) { data_.erase(it); return; }
}

}  // namespace eng
