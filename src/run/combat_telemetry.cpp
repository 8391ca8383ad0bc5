/*
 * Turns combat signals into figures per squad slot for one wave, and sums waves into run totals
 * that can be saved. Wired units report through handlers that credit a hero's own row, or the
 * summoner's row for a unit without a slot. A snapshot shares those rows and names an MVP;
 * RunStats folds it into separate records of its own. Rows must be registered before the signals
 * arrive, because handlers look rows up and never create them.
 */
#include "run/combat_telemetry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "combat/unit.h"
#include "data/loadout.h"
#include "engine/core/log.h"

using SlotStats = CombatTelemetry::SlotStats;
using SlotStatsRef = CombatTelemetry::SlotStatsRef;

// ---- SlotStats ----------------------------------------------------------------------------

CombatTelemetry::ChipCount* SlotStats::find_chip_count(int behavior_index) {
  for (auto& [b, entry] : chip_counts)
    if (b == behavior_index) return &entry;
  return nullptr;
}

const CombatTelemetry::ChipCount* SlotStats::find_chip_count(int behavior_index) const {
  for (const auto& [b, entry] : chip_counts)
    if (b == behavior_index) return &entry;
  return nullptr;
}

// An existing entry keeps its first chip and ignores the one passed in. The reference points into
// the vector, so it holds only until another entry is added.
CombatTelemetry::ChipCount& SlotStats::chip_count_entry(int behavior_index, const ChipRef& chip) {
  if (ChipCount* found = find_chip_count(behavior_index)) return *found;
  chip_counts.push_back({behavior_index, ChipCount{chip, 0}});
  return chip_counts.back().second;
}

ChipRef SlotStats::top_chip() const {
  ChipRef best;
  int best_count = 0;
  for (const auto& [b, entry] : chip_counts) {
    // Entries without a chip record, which a loaded save can contain, are passed over even with
    // the highest count.
    if (!entry.chip) continue;
    if (entry.count > best_count) {
      best = entry.chip;
      best_count = entry.count;
    }
  }
  return best;
}

int SlotStats::top_chip_count() const {
  int best_count = 0;
  // Uses the same filter as top_chip, so the number belongs to the chip returned there.
  for (const auto& [b, entry] : chip_counts)
    if (entry.chip && entry.count > best_count) best_count = entry.count;
  return best_count;
}

double SlotStats::mvp_score() const {
  // With 300 own damage, 120 through summons and 2 + 1 kills, the score is 300 + 120 + 150 = 570.
  return dmg_dealt + dmg_dealt_via_summons + MVP_KILL_WEIGHT * (kills + kills_via_summons);
}

// ---- CombatTelemetry ----------------------------------------------------------------------

CombatTelemetry::CombatTelemetry() = default;
CombatTelemetry::~CombatTelemetry() = default;

void CombatTelemetry::reset(int wave) {
  // A snapshot taken earlier keeps its rows alive through its own pointers. Heroes need
  // registering again before the new wave's figures count.
  _slots.clear();
  enemies_killed_this_wave.clear();
  _wave = wave;
  // Freed units took their connections with them; forgetting their ids keeps a long run's
  // telemetry as small as the field it watches.
  std::erase_if(_wired_units, [](eng::ObjectId id) { return !eng::is_instance_valid(id); });
}

void CombatTelemetry::register_player_unit(Unit* u) {
  if (!u || u->team != Unit::Team::PLAYER) return;
  // A player unit without a loadout slot gets no row of its own but is still wired, so its deeds
  // can reach its summoner's row.
  if (u->loadout_slot >= 0) {
    int slot = static_cast<int>(u->loadout_slot);
    SlotStatsRef& row = _slots[slot];
    if (!row) {
      row = std::make_shared<SlotStats>();
      row->slot = slot;
    }
    // Registering again in the same wave renews the id and name while the figures gathered so far
    // stay.
    row->def_id = u->def_id;
    row->display_name = u->display_name;
  }
  wire_unit(u);
}

bool CombatTelemetry::is_wired(const Unit* u) const {
  return u && _wired_units.count(u->get_instance_id()) != 0;
}

void CombatTelemetry::wire_unit(Unit* u) {
  if (!u) return;
  eng::ObjectId id = u->get_instance_id();
  // The insert doubles as the check: an id already present ends the call, so a second registration
  // cannot attach handlers twice and double the figures.
  if (!_wired_units.insert(id).second) return;
  // Tied to our own lifetime: a telemetry that goes first leaves no dangling handler behind.
  u->dealt_damage.connect(
      [this](Unit* attacker, Unit* victim, double amount) { _on_dealt_damage(attacker, victim, amount); },
      this, "_on_dealt_damage");
  u->killed.connect([this](Unit* attacker, Unit* victim) { _on_killed(attacker, victim); }, this,
                    "_on_killed");
  // The team is read once, at wiring; units of other teams report damage and kills but not heals
  // or chips.
  if (u->team == Unit::Team::PLAYER) {
    u->healed.connect([this](Unit* who, double amount) { _on_healed(who, amount); }, this,
                      "_on_healed");
    // The signal carries just the chip, so the unit's id is captured and looked up at firing time
    // instead of holding a pointer.
    u->chip_fired.connect([this, id](ChipRef chip) { _on_chip_fired(chip, id); }, this,
                          "_on_chip_fired");
  }
}

SlotStats* CombatTelemetry::_hero_row(const Unit* u) const {
  if (!u || u->loadout_slot < 0) return nullptr;
  auto it = _slots.find(static_cast<int>(u->loadout_slot));
  return it == _slots.end() ? nullptr : it->second.get();
}

SlotStats* CombatTelemetry::_summoner_row(const Unit* u) const {
  // A unit with a loadout slot is never treated as a summon, so a hit or kill is credited either
  // as a hero's own or through a summoner, not both.
  if (!u || u->loadout_slot >= 0 || u->summoner_slot() < 0) return nullptr;
  auto it = _slots.find(static_cast<int>(u->summoner_slot()));
  return it == _slots.end() ? nullptr : it->second.get();
}

void CombatTelemetry::_on_dealt_damage(Unit* attacker, Unit* victim, double amount) {
  // Written as a negated comparison so that NaN is dropped along with zero and negative amounts;
  // one NaN would spoil a running sum for good.
  if (!(amount > 0.0)) return;
  if (SlotStats* row = _hero_row(attacker)) {
    row->dmg_dealt += amount;
  } else if (SlotStats* owner = _summoner_row(attacker)) {
    owner->dmg_dealt_via_summons += amount;
  }
  // Separate from the attacker's branch: a hit between two heroes counts as dealt in one row and
  // taken in the other.
  if (SlotStats* row = _hero_row(victim)) row->dmg_taken += amount;
}

void CombatTelemetry::_on_killed(Unit* attacker, Unit* victim) {
  bool counted = false;
  if (SlotStats* row = _hero_row(attacker)) {
    ++row->kills;
    counted = true;
  } else if (SlotStats* owner = _summoner_row(attacker)) {
    ++owner->kills_via_summons;
    counted = true;
  }
  // A kind is listed only when some row was credited, so a kill by a unit without a row leaves the
  // list as it was.
  if (counted && victim && !victim->def_id.empty()) {
    const std::string& kind = victim->def_id;
    if (std::find(enemies_killed_this_wave.begin(), enemies_killed_this_wave.end(), kind) ==
        enemies_killed_this_wave.end())
      enemies_killed_this_wave.push_back(kind);
  }
}

void CombatTelemetry::_on_healed(Unit* u, double amount) {
  if (SlotStats* row = _hero_row(u)) row->heals_received += amount;
}

void CombatTelemetry::_on_chip_fired(const ChipRef& chip, eng::ObjectId unit_id) {
  if (!chip) return;
  auto* u = dynamic_cast<Unit*>(eng::instance_from_id(unit_id));
  // If the unit is gone the cast gives null, _hero_row passes that on, and the firing is not
  // counted.
  SlotStats* row = _hero_row(u);
  if (!row) return;
  ++row->chip_count_entry(behavior_index(chip->behavior), chip).count;
}

bool CombatTelemetry::killed_kind_this_wave(const std::string& def_id) const {
  return std::find(enemies_killed_this_wave.begin(), enemies_killed_this_wave.end(), def_id) !=
         enemies_killed_this_wave.end();
}

SlotStatsRef CombatTelemetry::slot_stats(int slot) const {
  auto it = _slots.find(slot);
  return it == _slots.end() ? nullptr : it->second;
}

SlotStatsRef CombatTelemetry::pick_mvp(const std::vector<SlotStatsRef>& rows) {
  SlotStatsRef best;
  // Starting below zero lets a row with score 0 win. The strict comparison below keeps the earlier
  // row on a tie.
  double best_score = -1.0;
  for (const SlotStatsRef& row : rows) {
    if (!row) continue;
    double score = row->mvp_score();
    if (score > best_score) {
      best_score = score;
      best = row;
    }
  }
  return best;
}

static CombatTelemetry::Snapshot make_snapshot(const std::map<int, SlotStatsRef>& slots, int wave) {
  CombatTelemetry::Snapshot snap;
  snap.wave = wave;
  // The map iterates by slot number, which gives the rows their order and makes pick_mvp's ties
  // fall to the lowest slot.
  for (const auto& [slot, row] : slots)
    if (row) snap.rows.push_back(row);
  // The choice is fixed now, though the shared rows may go on changing if the wave is still
  // running.
  snap.mvp = CombatTelemetry::pick_mvp(snap.rows);
  return snap;
}

CombatTelemetry::Snapshot CombatTelemetry::snapshot() const { return make_snapshot(_slots, _wave); }

// ---- RunStats -----------------------------------------------------------------------------

void RunStats::reset() {
  _slots.clear();
  _waves_aggregated = 0;
}

void RunStats::fold_in_snapshot(const Snapshot& wave_snapshot) {
  if (wave_snapshot.rows.empty()) return;
  ++_waves_aggregated;
  for (const SlotStatsRef& row : wave_snapshot.rows) {
    if (!row) continue;
    SlotStatsRef& total = _slots[row->slot];
    // A recruit that swapped the slot's hero starts the slot afresh.
    if (!total || total->def_id != row->def_id) {
      total = std::make_shared<SlotStats>();
      total->slot = row->slot;
      total->def_id = row->def_id;
      total->display_name = row->display_name;
    }
    // Totals go into a record owned by this map, so later signals on the wave's live row do not
    // alter them, and folding the same snapshot twice would count it twice.
    total->dmg_dealt += row->dmg_dealt;
    total->dmg_taken += row->dmg_taken;
    total->kills += row->kills;
    total->heals_received += row->heals_received;
    total->dmg_dealt_via_summons += row->dmg_dealt_via_summons;
    total->kills_via_summons += row->kills_via_summons;
    // Behaviours are matched by index: 4 firings on top of 10 give 14, and one new to the run gets
    // an entry with this wave's chip.
    for (const auto& [b, entry] : row->chip_counts)
      total->chip_count_entry(b, entry.chip).count += entry.count;
  }
}

RunStats::Snapshot RunStats::snapshot() const { return make_snapshot(_slots, _waves_aggregated); }

RunStats::SlotStatsRef RunStats::slot_stats(int slot) const {
  auto it = _slots.find(slot);
  return it == _slots.end() ? nullptr : it->second;
}

eng::Json RunStats::slot_to_json(const SlotStats& s) {
  eng::Json j = eng::Json::object();
  j["slot"] = s.slot;
  j["def_id"] = s.def_id;
  j["display_name"] = s.display_name;
  j["dmg_dealt"] = s.dmg_dealt;
  j["dmg_taken"] = s.dmg_taken;
  j["kills"] = s.kills;
  j["heals_received"] = s.heals_received;
  j["dmg_dealt_via_summons"] = s.dmg_dealt_via_summons;
  j["kills_via_summons"] = s.kills_via_summons;
  eng::Json counts = eng::Json::object();
  for (const auto& [b, entry] : s.chip_counts) {
    eng::Json e = eng::Json::object();
    // A missing chip is written as JSON null, which loading turns back into an empty reference
    // with its count kept.
    e["chip"] = entry.chip ? entry.chip->to_json() : eng::Json();
    e["count"] = entry.count;
    counts[std::to_string(b)] = std::move(e);
  }
  j["chip_counts"] = std::move(counts);
  return j;
}

namespace {

// Saved figures come from a file the player can edit: counts stay where adding a wave's worth
// cannot overflow them, amounts stay finite.
int saved_count(const eng::Json& j, const char* key, long long lo = 0) {
  long long v = eng::json_int(j, key, 0);
  // Clamped while still a long long, since narrowing first could turn a huge number into an
  // unrelated int: -5 becomes 0, and anything above MAX_COUNT becomes MAX_COUNT.
  return static_cast<int>(std::clamp<long long>(v, lo, save_fields::MAX_COUNT));
}

double saved_amount(const eng::Json& j, const char* key) {
  double v = eng::json_real(j, key, 0.0);
  // Finiteness is tested first because clamp would let NaN through; NaN and infinities become 0.
  return std::isfinite(v) ? std::clamp(v, 0.0, RunStats::MAX_SAVED_AMOUNT) : 0.0;
}

}  // namespace

SlotStatsRef RunStats::slot_from_json(const eng::Json& j) {
  auto s = std::make_shared<SlotStats>();
  // Anything but an object yields a default row, with slot -1 and zero figures.
  if (!j.is_object()) return s;
  s->slot = static_cast<int>(std::clamp<long long>(eng::json_int(j, "slot", -1), -1, save_fields::MAX_COUNT));
  s->def_id = eng::json_string(j, "def_id");
  s->display_name = eng::json_string(j, "display_name");
  s->dmg_dealt = saved_amount(j, "dmg_dealt");
  s->dmg_taken = saved_amount(j, "dmg_taken");
  s->kills = saved_count(j, "kills");
  s->heals_received = saved_amount(j, "heals_received");
  s->dmg_dealt_via_summons = saved_amount(j, "dmg_dealt_via_summons");
  s->kills_via_summons = saved_count(j, "kills_via_summons");
  auto it = j.find("chip_counts");
  if (it != j.end() && it->is_object()) {
    for (auto e = it->begin(); e != it->end(); ++e) {
      int b = -1;
      const std::string& key = e.key();
      auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), b);
      // The whole key must be a number: "12x" parses as 12 but stops early and is skipped, as is
      // an index that names no behaviour.
      if (ec != std::errc() || end != key.data() + key.size() || !is_valid_behavior_index(b))
        continue;
      if (!e->is_object()) continue;
      ChipRef chip;
      auto c = e->find("chip");
      if (c != e->end() && c->is_object()) chip = Chip::from_json(*c);
      // "3" and "03" are different keys for the same behaviour, so counts are added to the entry.
      // The sum is made in long long and capped before it returns to int.
      int& count = s->chip_count_entry(b, chip).count;
      count = static_cast<int>(std::min<long long>(
          static_cast<long long>(count) + saved_count(*e, "count"), save_fields::MAX_COUNT));
    }
  }
  return s;
}

std::vector<eng::Json> RunStats::to_save_array() const {
  std::vector<eng::Json> out;
  for (const auto& [slot, row] : _slots)
    if (row) out.push_back(slot_to_json(*row));
  return out;
}

void RunStats::restore_from_save(const std::vector<eng::Json>& saved_slots,
                                 int64_t waves_aggregated_count) {
  _slots.clear();
  for (const eng::Json& j : saved_slots) {
    if (!j.is_object()) continue;
    SlotStatsRef row = slot_from_json(j);
    // When two saved records name the same slot, the later one replaces the earlier; they are not
    // added together.
    _slots[row->slot] = row;
  }
  _waves_aggregated = static_cast<int>(std::max<int64_t>(0, waves_aggregated_count));
}
