/*
 * Reads INI text into an ordered list of sections and writes that list back as text. Parsing
 * stores its keys through set_raw, the same path the typed setters use, so a repeated key keeps
 * its first place and takes the last value. Values stay text: the number and boolean getters
 * convert on request and give the fallback when the text does not fit. Comments and blank lines
 * are not stored, so a load followed by a save drops them. The name-to-position maps beside the
 * vectors must change together with them.
 */
#include "engine/core/ini.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/fs.h"

namespace eng {
namespace {
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The text between the quotes of `v` (which starts with one), backslash escapes resolved; `end`
// is set just past the closing quote, or to npos when there is none.
std::string unescape_quoted(const std::string& v, size_t& end) {
  std::string out;
  for (size_t i = 1; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '"') {
      end = i + 1;
      return out;
    }
    // After a backslash, n and r become line breaks and any other character stands for itself, so
    // an escaped quote does not end the text. A backslash that is the last character is kept as it
    // is.
    if (c == '\\' && i + 1 < v.size()) {
      const char n = v[++i];
      out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    } else {
      out.push_back(c);
    }
  }
  end = std::string::npos;
  return out;
}

// A whole value in quotes is read unescaped; anything else is taken as it stands.
std::string unquote(const std::string& v) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
  size_t end = 0;
  std::string inner = unescape_quoted(v, end);
  // The closing quote must be the last character. In "a" "b" the first quoted part ends after 3 of
  // 7 characters, so the value comes back whole, quotes included.
  return end == v.size() ? inner : v;
}

// The reverse of unescape_quoted. Line breaks have to be escaped because parse cuts the text at
// each newline before it looks at quotes.
std::string quoted(const std::string& v) {
  std::string q = "\"";
  for (char c : v) {
    if (c == '\n') { q += "\\n"; continue; }
    if (c == '\r') { q += "\\r"; continue; }
    if (c == '"' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  q.push_back('"');
  return q;
}

// Such spaces would be lost to the trim in parse if the key were written without quotes.
bool edge_space(const std::string& v) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  return !v.empty() && (space(v.front()) || space(v.back()));
}

std::string written_value(const std::string& v) {
  // A backslash alone needs no quotes: unquote leaves an unquoted value untouched, so C:\x reads
  // back the same.
  const bool plain = !v.empty() && v.find_first_of(" \t\r\n\"=;#") == std::string::npos;
  return plain ? v : quoted(v);
}

std::string written_key(const std::string& k) {
  // A first character of [, ; or # could make parse take the line for a header or a comment, and
  // an unquoted = would end the key too early.
  const bool plain = !k.empty() && !edge_space(k) && k.find_first_of("=\r\n") == std::string::npos &&
                     k.front() != '[' && k.front() != '"' && k.front() != ';' && k.front() != '#';
  return plain ? k : quoted(k);
}
}  // namespace

ConfigFile::Section* ConfigFile::find_section(const std::string& s) {
  auto it = index_.find(s);
  return it == index_.end() ? nullptr : &data_[it->second];
}
const ConfigFile::Section* ConfigFile::find_section(const std::string& s) const {
  auto it = index_.find(s);
  return it == index_.end() ? nullptr : &data_[it->second];
}
// Finds the section or appends an empty one. The reference holds only until a section is added or
// erased, since either can move the elements of data_.
ConfigFile::Section& ConfigFile::section_for(const std::string& s) {
  if (Section* found = find_section(s)) return *found;
  // The size before the push is the position the new section is about to get.
  index_.emplace(s, data_.size());
  data_.push_back(Section{s, {}, {}});
  return data_.back();
}

bool ConfigFile::load(const std::string& path) {
  data_.clear();
  index_.clear();
  auto text = fs::read_file(path);
  if (!text) return false;
  parse(*text);
  return true;
}

size_t ConfigFile::parse(const std::string& text) {
  data_.clear();
  index_.clear();
  std::string section;
  size_t unread = 0;
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  size_t pos = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // The last line may lack a newline: nl then becomes the text size and pos moves one past it,
  // which ends the loop. Text that ends in a newline gives one more, empty line, which is skipped.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    const std::string t = trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      section = trim(t.substr(1, t.size() - 2));
      // Creates the section even if no key follows, so an empty one survives a save. Keys above
      // the first header go to the section with the empty name.
      section_for(section);
      continue;
    }
    std::string key;
    size_t eq = std::string::npos;
    if (t.front() == '"') {
      // A quoted key may hold '=' itself: the separator is the first one after its quotes.
      size_t end = 0;
      key = unescape_quoted(t, end);
      if (end != std::string::npos) {
        eq = t.find_first_not_of(" \t", end);
        if (eq != std::string::npos && t[eq] != '=') eq = std::string::npos;
      }
      // The quotes did not enclose a whole key, so the line is split at its first = like an
      // unquoted one. The line "a" b=1 gives the key "a" b, quotes kept.
      if (eq == std::string::npos) {
        eq = t.find('=');
        if (eq != std::string::npos) key = trim(t.substr(0, eq));
      }
    } else {
      eq = t.find('=');
      if (eq != std::string::npos) key = trim(t.substr(0, eq));
    }
    if (eq == std::string::npos) {
      ++unread;
      continue;
    }
    set_raw(section, key, unquote(trim(t.substr(eq + 1))));
  }
  return unread;
}

// A section a holding k with the value x y becomes the line [a], a blank line, then k="x y". A
// blank line also separates one section from the next.
std::string ConfigFile::to_text() const {
  std::string out;
  for (const Section& sec : data_) {
    if (!out.empty()) out += "\n";
    out += "[" + sec.name + "]\n\n";
    for (const auto& [k, v] : sec.entries) out += written_key(k) + "=" + written_value(v) + "\n";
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
  for (const auto& s : data_) out.push_back(s.name);
  return out;
}
std::vector<std::string> ConfigFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  if (const Section* sec = find_section(section))
    for (const auto& p : sec->entries) out.push_back(p.first);
  return out;
}

std::optional<std::string> ConfigFile::get_raw(const std::string& section, const std::string& key) const {
  const Section* sec = find_section(section);
  if (!sec) return std::nullopt;
  auto it = sec->index.find(key);
  if (it == sec->index.end()) return std::nullopt;
  return sec->entries[it->second].second;
}

double ConfigFile::get_real(const std::string& section, const std::string& key, double fallback) const {
  auto v = get_raw(section, key);
  if (!v || v->empty()) return fallback;
  char* end = nullptr;
  double d = std::strtod(v->c_str(), &end);
  // The whole text must be a number: 1.5x stops strtod at the x and gives the fallback.
  return (end && *end == '\0') ? d : fallback;
}

long long ConfigFile::get_int(const std::string& section, const std::string& key, long long fallback) const {
  auto v = get_raw(section, key);
  if (!v || v->empty()) return fallback;
  long long out = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // Requires every character to be used, so 12.0 gives the fallback, as does a number too large
  // for long long.
  return (ec == std::errc() && p == v->data() + v->size()) ? out : fallback;
}

bool ConfigFile::get_bool(const std::string& section, const std::string& key, bool fallback) const {
  auto v = get_raw(section, key);
  if (!v) return fallback;
  // The match is exact and case-sensitive: True or yes gives the fallback.
  if (*v == "true" || *v == "1") return true;
  if (*v == "false" || *v == "0") return false;
  return fallback;
}

std::string ConfigFile::get_string(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
  auto v = get_raw(section, key);
  return v ? *v : fallback;
}

void ConfigFile::set_raw(const std::string& section, const std::string& key, const std::string& value) {
  Section& sec = section_for(section);
  // emplace leaves an existing key alone and returns its position, so one lookup serves both
  // cases. Entries are not removed singly, which keeps these positions valid.
  auto [it, added] = sec.index.emplace(key, sec.entries.size());
  if (added) sec.entries.push_back({key, value});
  else sec.entries[it->second].second = value;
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
  auto it = index_.find(section);
  if (it == index_.end()) return;
  data_.erase(data_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Sections after the erased one move down by one, so the stored positions are rebuilt. Erasing
  // the second of three moves the third from position 2 to 1.
  index_.clear();
  for (size_t i = 0; i < data_.size(); ++i) index_.emplace(data_[i].name, i);
}

}  // namespace eng
