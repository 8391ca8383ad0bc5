// The squad handed from the set-up screens to a run and kept by the run: one entry per squad
// slot. The set-up fills def_id and chips; the run adds health and the veteran values.
// Stored in run slots and in the meta record's best squads.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/core/record.h"

struct LoadoutEntry {
  std::string def_id;
  std::vector<ChipRef> chips;  // player chips in slot order; an empty place stays null
  double hp = -1.0;            // -1.0: the slot had no live hero when captured
  int vet_level = 1;
  int vet_xp = 0;
  int vet_peak_level = 1;      // read back as vet_level when the stored entry lacks it
  bool vet_permadead = false;  // stored only when true

  LoadoutEntry() = default;
  explicit LoadoutEntry(std::string def, std::vector<ChipRef> chip_list = {})
      : def_id(std::move(def)), chips(std::move(chip_list)) {}

  // An entry whose chips are independent copies.
  LoadoutEntry duplicate() const;

  eng::Json to_json() const;
  // Empty (with a "LoadoutEntry: from_json ..." warning) for a record of the wrong shape,
  // including a chip that does not read back. Missing keys take the defaults above.
  static std::optional<LoadoutEntry> from_json(const eng::Json& json);

  // Chips compare by their stored form.
  bool operator==(const LoadoutEntry& other) const;
};

using Loadout = std::vector<LoadoutEntry>;

eng::Json loadout_to_json(const Loadout& loadout);
// Empty optional when the value is not an array or any entry fails to read.
std::optional<Loadout> loadout_from_json(const eng::Json& json);
// A loadout whose chips are independent copies.
Loadout duplicate_loadout(const Loadout& loadout);

// Field readers shared by the save records (loadout entries, run slots, the meta record).
// A missing key keeps the field's default; a key of the wrong type or outside the field's range
// marks the record bad, and `bad()` names the first such key.
namespace save_fields {

// What the game can use of a number read from a save. Tallies stay far below the 64-bit limit
// and counts below the 32-bit one, so nothing a run adds to them can wrap; the run engine keeps
// waves, gold and counts as 32-bit numbers.
constexpr int64_t MAX_WAVE = 1'000'000;
constexpr int64_t MAX_GOLD = 2'147'483'647;
constexpr int64_t MAX_COUNT = 1'000'000'000;
constexpr int64_t MAX_TALLY = 1'000'000'000'000'000;
constexpr int64_t MAX_VET_LEVEL = 1000;
constexpr double MAX_SECONDS = 1e12;
constexpr double MAX_HEALTH = 1e12;

// Holds a value read from a save to [lo, hi], warning "<record>: field '<key>' value ... is out
// of range; using ..." when it was outside.
void clamp_field(const char* record, const char* key, int64_t& value, int64_t lo, int64_t hi);
void clamp_field(const char* record, const char* key, double& value, double lo, double hi);

class Reader {
 public:
  // `record` names the record in the range warnings ("SaveData", "MetaProgress").
  explicit Reader(const eng::Json& object, const char* record = "Record")
      : obj_(object), record_(record) {}

  void str(const char* key, std::string& out);
  void flag(const char* key, bool& out);
  void i64(const char* key, int64_t& out);
  void i32(const char* key, int& out);
  void u64(const char* key, uint64_t& out);
  // Reals accept any number, plus the texts "nan", "inf", "-inf" that real_value() writes.
  void real(const char* key, double& out);
  // The same reads held to a range: a number outside it is clamped to the nearer end, and a
  // real that is not finite keeps the field's default, each with a warning.
  void i64(const char* key, int64_t& out, int64_t lo, int64_t hi);
  void i32(const char* key, int& out, int lo, int hi);
  void real(const char* key, double& out, double lo, double hi);
  // A list of texts, each kept once in first-seen order.
  void str_list(const char* key, std::vector<std::string>& out);
  // The raw value for keys the caller checks itself; null when missing.
  const eng::Json* find(const char* key) const;

  void fail(const char* key) {
    if (!bad_) bad_ = key;
  }
  bool ok() const { return bad_ == nullptr; }
  const char* bad() const { return bad_ ? bad_ : ""; }

 private:
  const eng::Json& obj_;
  const char* record_;
  const char* bad_ = nullptr;
};

// JSON cannot hold NaN or infinities; those are written as text so a save always reads back.
eng::Json real_value(double v);
// Appends `id` when absent; true when it was added.
bool add_unique(std::vector<std::string>& list, const std::string& id);
bool contains(const std::vector<std::string>& list, const std::string& id);

}  // namespace save_fields
