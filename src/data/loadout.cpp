// Loadout entries and their stored form, plus the strict field readers the save records share.
#include "data/loadout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/core/log.h"

namespace save_fields {

// A record that is not an object looks like one with every key missing, so the fields keep their
// defaults and nothing is marked bad. The pointer leads into the caller's JSON, which must outlive
// its use.
const eng::Json* Reader::find(const char* key) const {
  if (!obj_.is_object()) return nullptr;
  auto it = obj_.find(key);
  return it == obj_.end() ? nullptr : &*it;
}

void Reader::str(const char* key, std::string& out) {
  const eng::Json* v = find(key);
  if (!v) return;
  if (!v->is_string()) return fail(key);
  out = v->get<std::string>();
}

void Reader::flag(const char* key, bool& out) {
  const eng::Json* v = find(key);
  if (!v) return;
  if (!v->is_boolean()) return fail(key);
  out = v->get<bool>();
}

// The unsigned case comes first so that a number above the signed 64-bit limit, such as
// 9223372036854775808, is refused instead of wrapping negative. A number stored with a fraction,
// even 5.0, is refused too.
void Reader::i64(const char* key, int64_t& out) {
  const eng::Json* v = find(key);
  if (!v) return;
  if (v->is_number_unsigned()) {
    uint64_t u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return fail(key);
    out = static_cast<int64_t>(u);
    return;
  }
  if (!v->is_number_integer()) return fail(key);
  out = v->get<int64_t>();
}

void Reader::i32(const char* key, int& out) {
  // Starts from the current value, so a missing key writes the default back unchanged.
  int64_t wide = out;
  // Comparing bad_ before and after tells whether this read failed. Testing ok() instead would
  // also skip a good field whenever an earlier key had failed.
  const char* before = bad_;
  i64(key, wide);
  if (bad_ != before) return;
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
    return fail(key);
  out = static_cast<int>(wide);
}

// A non-negative number may also be held as a signed integer, so that form is accepted and only
// negatives are refused.
void Reader::u64(const char* key, uint64_t& out) {
  const eng::Json* v = find(key);
  if (!v) return;
  if (v->is_number_unsigned()) {
    out = v->get<uint64_t>();
    return;
  }
  if (!v->is_number_integer() || v->get<int64_t>() < 0) return fail(key);
  out = static_cast<uint64_t>(v->get<int64_t>());
}

void Reader::real(const char* key, double& out) {
  const eng::Json* v = find(key);
  if (!v) return;
  if (v->is_number()) {
    out = v->get<double>();
    return;
  }
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    if (s == "nan") { out = std::numeric_limits<double>::quiet_NaN(); return; }
    if (s == "inf") { out = std::numeric_limits<double>::infinity(); return; }
    if (s == "-inf") { out = -std::numeric_limits<double>::infinity(); return; }
  }
  // Reached by any other type and by any text except the three spellings above.
  fail(key);
}

void Reader::i64(const char* key, int64_t& out, int64_t lo, int64_t hi) {
  const char* before = bad_;
  i64(key, out);
  if (bad_ == before) clamp_field(record_, key, out, lo, hi);
}

// The range is applied to the 64-bit value before narrowing. With hi at 1000000000, a stored
// 3000000000 is held to 1000000000, whereas the read without a range marks the key bad.
void Reader::i32(const char* key, int& out, int lo, int hi) {
  int64_t wide = out;
  const char* before = bad_;
  i64(key, wide);
  if (bad_ != before) return;
  clamp_field(record_, key, wide, lo, hi);
  out = static_cast<int>(wide);
}

void Reader::real(const char* key, double& out, double lo, double hi) {
  // Saved before the read, because real() accepts "nan" and "inf" and would overwrite the default.
  const double fallback = out;
  const char* before = bad_;
  real(key, out);
  if (bad_ != before) return;
  // Must come before the clamp: NaN fails every comparison, so clamp_field would turn it into the
  // upper end.
  if (!std::isfinite(out)) {
    eng::log_warning("%s: field '%s' is not a finite number; using %g", record_, key, fallback);
    out = fallback;
    return;
  }
  clamp_field(record_, key, out, lo, hi);
}

// The list is built aside and moved in at the end, so one item that is not text fails the key and
// leaves out untouched. For example, a, b, a reads as a, b.
void Reader::str_list(const char* key, std::vector<std::string>& out) {
  const eng::Json* v = find(key);
  if (!v) return;
  if (!v->is_array()) return fail(key);
  // A set beside the list keeps a long list's load linear.
  std::vector<std::string> list;
  std::unordered_set<std::string> seen;
  for (const auto& item : *v) {
    if (!item.is_string()) return fail(key);
    const std::string& text = item.get_ref<const std::string&>();
    if (seen.insert(text).second) list.push_back(text);
  }
  out = std::move(list);
}

void clamp_field(const char* record, const char* key, int64_t& value, int64_t lo, int64_t hi) {
  if (value >= lo && value <= hi) return;
  const int64_t held = value < lo ? lo : hi;
  eng::log_warning("%s: field '%s' value %lld is out of range; using %lld", record, key,
                   static_cast<long long>(value), static_cast<long long>(held));
  value = held;
}

void clamp_field(const char* record, const char* key, double& value, double lo, double hi) {
  if (value >= lo && value <= hi) return;
  const double held = value < lo ? lo : hi;
  eng::log_warning("%s: field '%s' value %g is out of range; using %g", record, key, value, held);
  value = held;
}

eng::Json real_value(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

// Scans the whole list on every call, which suits short lists; str_list uses a set for long ones.
bool add_unique(std::vector<std::string>& list, const std::string& id) {
  if (contains(list, id)) return false;
  list.push_back(id);
  return true;
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace save_fields

LoadoutEntry LoadoutEntry::duplicate() const {
  LoadoutEntry copy = *this;
  // The struct copy still holds the original's ChipRefs, so each chip is replaced by its own
  // duplicate. Empty places stay null and keep their position.
  for (auto& chip : copy.chips)
    if (chip) chip = chip->duplicate();
  return copy;
}

eng::Json LoadoutEntry::to_json() const {
  eng::Json j = eng::Json::object();
  j["def_id"] = def_id;
  eng::Json chip_list = eng::Json::array();
  // An empty place is written as JSON null, so the chips after it keep their slots when read back.
  for (const auto& chip : chips) chip_list.push_back(chip ? chip->to_json() : eng::Json());
  j["chips"] = std::move(chip_list);
  j["hp"] = save_fields::real_value(hp);
  j["vet_level"] = vet_level;
  j["vet_xp"] = vet_xp;
  j["vet_peak_level"] = vet_peak_level;
  if (vet_permadead) j["vet_permadead"] = true;
  return j;
}

std::optional<LoadoutEntry> LoadoutEntry::from_json(const eng::Json& json) {
  if (!json.is_object()) {
    eng::log_warning("LoadoutEntry: from_json expected an object, got %s", json.type_name());
    return std::nullopt;
  }
  using namespace save_fields;
  LoadoutEntry e;
  Reader r(json, "LoadoutEntry");
  r.str("def_id", e.def_id);
  // A stored "nan" or "inf" is not finite and leaves hp at -1.0, the mark for no live hero; a
  // finite value below -1 is raised to it.
  r.real("hp", e.hp, -1.0, MAX_HEALTH);
  r.i32("vet_level", e.vet_level, 1, static_cast<int>(MAX_VET_LEVEL));
  r.i32("vet_xp", e.vet_xp, 0, static_cast<int>(MAX_COUNT));
  // Must follow the vet_level read and precede the peak read: an entry with level 7 and no peak
  // key gets a peak of 7.
  e.vet_peak_level = e.vet_level;
  r.i32("vet_peak_level", e.vet_peak_level, 1, static_cast<int>(MAX_VET_LEVEL));
  r.flag("vet_permadead", e.vet_permadead);
  // Chips are read only while the earlier fields are good. A missing key leaves the list empty and
  // is no failure.
  if (const eng::Json* chips = r.find("chips"); chips && r.ok()) {
    if (!chips->is_array()) {
      r.fail("chips");
    } else {
      for (const auto& c : *chips) {
        if (c.is_null()) {
          e.chips.push_back(nullptr);
          continue;
        }
        ChipRef chip = Chip::from_json(c);
        // One unreadable chip rejects the whole entry, since dropping it would shift the later
        // chips into wrong slots.
        if (!chip) {
          r.fail("chips");
          break;
        }
        e.chips.push_back(std::move(chip));
      }
    }
  }
  if (!r.ok()) {
    eng::log_warning("LoadoutEntry: from_json field '%s' is invalid", r.bad());
    return std::nullopt;
  }
  return e;
}

// Comparing stored forms also makes two entries with a NaN hp equal, because both write the text
// "nan".
bool LoadoutEntry::operator==(const LoadoutEntry& other) const {
  return to_json() == other.to_json();
}

eng::Json loadout_to_json(const Loadout& loadout) {
  eng::Json out = eng::Json::array();
  for (const auto& e : loadout) out.push_back(e.to_json());
  return out;
}

// All or nothing, because an entry's position is its squad slot. An empty array gives an empty
// loadout, which differs from the empty optional of a failure.
std::optional<Loadout> loadout_from_json(const eng::Json& json) {
  if (!json.is_array()) return std::nullopt;
  Loadout out;
  out.reserve(json.size());
  for (const auto& item : json) {
    auto e = LoadoutEntry::from_json(item);
    if (!e) return std::nullopt;
    out.push_back(std::move(*e));
  }
  return out;
}

// Goes through LoadoutEntry::duplicate, since copying the vector alone would leave both loadouts
// holding the same ChipRefs.
Loadout duplicate_loadout(const Loadout& loadout) {
  Loadout out;
  out.reserve(loadout.size());
  for (const auto& e : loadout) out.push_back(e.duplicate());
  return out;
}
