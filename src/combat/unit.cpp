// The unit record's own operations: set-up for battle, the chip list and its lookups, the
// once-per-battle re-arm. Player chips are shared with whoever handed them in (loadout entry,
// shop); signature chips are the unit's private copies and always come after them.
#include "combat/unit.h"

#include <algorithm>

#include "arena/arena.h"
#include "combat/achievement_sink.h"

Unit::Unit() = default;
Unit::~Unit() = default;

void Unit::setup(Arena* arena, Team new_team, const std::vector<ChipRef>& player_chips) {
  _arena = eng::Handle<Arena>(arena);
  team = new_team;
  _build_chip_list(player_chips);
  _arm_periodic_timers();
  hp = max_hp;
  add_to_group("units");
  add_to_group("team_" + std::to_string(static_cast<int>(team)));
  // Above the floor tiles (-10), below damage numbers (100).
  z_index = 2;
  // Units stay on the first collision layer and mask: solid to each other and to props.
  set_shape_radius(body_radius);
  _build_sprite();
}

void Unit::_build_chip_list(const std::vector<ChipRef>& player_chips) {
  std::vector<ChipRef> list;
  list.reserve(player_chips.size() + signature_chips.size());
  list.insert(list.end(), player_chips.begin(), player_chips.end());
  list.insert(list.end(), signature_chips.begin(), signature_chips.end());
  chips = std::move(list);
  _mask_valid = false;
}

// Each periodic effect first acts one full interval after set-up; absent behaviours keep
// whatever their timers hold.
void Unit::_arm_periodic_timers() {
  struct Arm {
    Behavior behavior;
    double* timer;
  };
  const Arm arms[] = {
      {Behavior::PERIODIC_PULSE, &_pulses.pulse_timer},
      {Behavior::PERIODIC_AURA_PULSE, &_pulses.aura_timer},
      {Behavior::HEAL_AURA_PULSE, &_pulses.heal_aura_timer},
      {Behavior::CLEANSE_PULSE, &_pulses.cleanse_timer},
      {Behavior::SUMMON, &_summons.summon_timer},
      {Behavior::RAISE_DEAD, &_summons.raise_dead_timer},
      {Behavior::HARVEST, &_pulses.harvest_timer},
  };
  for (const Arm& a : arms) {
    ChipRef chip = _chip_with_behavior(a.behavior);
    if (chip) *a.timer = chip->effective_param();
  }
}

void Unit::sync_player_chips(const std::vector<ChipRef>& player_chips) {
  _build_chip_list(player_chips);
  _arm_periodic_timers();
}

int Unit::player_chip_count() const {
  int n = static_cast<int>(chips.size()) - static_cast<int>(signature_chips.size());
  return std::max(0, n);
}

std::vector<ChipRef> Unit::get_player_chips() const {
  int n = player_chip_count();
  return std::vector<ChipRef>(chips.begin(), chips.begin() + n);
}

bool Unit::add_player_chip(const ChipRef& chip) {
  if (!chip) return false;
  int n = player_chip_count();
  if (n >= MAX_PLAYER_CHIPS) return false;
  chips.insert(chips.begin() + n, chip);
  _mask_valid = false;
  return true;
}

bool Unit::replace_player_chip(int index, const ChipRef& chip) {
  if (!chip) return false;
  if (index < 0 || index >= player_chip_count()) return false;
  chips[static_cast<size_t>(index)] = chip;
  _mask_valid = false;
  return true;
}

void Unit::reset_once_per_battle_flags() {
  _last_stand_used = false;
  _shield_used = false;
  _panic_used = false;
}

bool Unit::has_tag(const std::string& tag) const {
  // Asked several times per unit and tick: the length and first letter settle almost every
  // miss without a call into the library's compare.
  const size_t n = tag.size();
  for (const std::string& t : tags) {
    if (t.size() != n) continue;
    if (n == 0) return true;
    if (t[0] == tag[0] && std::char_traits<char>::compare(t.data(), tag.data(), n) == 0) return true;
  }
  return false;
}

static_assert(BEHAVIOR_COUNT <= 64, "one mask bit per behaviour");

void Unit::_take_behavior_mask() {
  uint64_t mask = 0;
  for (const ChipRef& c : chips) {
    const int bit = c ? behavior_index(c->behavior) : -1;
    if (bit >= 0 && bit < 64) mask |= uint64_t{1} << bit;
  }
  _tick_behaviors = mask;
  _mask_valid = true;
}

bool Unit::_find_behavior(Behavior b) const {
  for (const ChipRef& c : chips)
    if (c && c->behavior == b) return true;
  return false;
}

ChipRef Unit::_find_chip_with(Behavior b) const {
  for (const ChipRef& c : chips)
    if (c && c->behavior == b) return c;
  return nullptr;
}

double Unit::_find_param(Behavior b, double fallback) const {
  for (const ChipRef& c : chips)
    if (c && c->behavior == b) return c->effective_param();
  return fallback;
}

void Unit::_report_achievement(const std::string& id) { _report_achievements({id}); }

void Unit::_report_achievements(const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  Arena* a = arena();
  if (AchievementSink* sink = a ? a->achievement_sink() : nullptr) sink->report(ids);
}
