/*
 * Builds the five-unit test squad from a fixed roster, a priority order and a requested number of
 * anchor breakers. build() walks the priority order, gives the first members anchor targeting and
 * the others their normal targeting, and turns each behaviour list into chips through
 * _make_unit_entry. Below five breakers, the shaman takes the last place instead of the slayer.
 * install_quick_start() stores a callback that runs build() on demand.
 */
#include "devsupport/w30_test_squad.h"

#include <algorithm>

#include "app/dev_quick_start_squads.h"
#include "data/chip_library.h"
#include "engine/core/log.h"

// Built on the first call and constant afterwards, so the pointers member() returns into it stay
// valid.
const std::vector<W30TestSquad::Member>& W30TestSquad::ROSTER() {
  static const std::vector<Member> roster = {
      {"barbarian", "prehistoric_barbarian", {Behavior::EXECUTE, Behavior::IRON_SKIN},
       Behavior::LOWEST_HP_ENEMY},
      {"knight", "medieval_knight", {Behavior::IRON_SKIN, Behavior::AEGIS},
       Behavior::HIGHEST_HP_ENEMY},
      {"wizard", "undead_wizard", {Behavior::KEEP_DISTANCE, Behavior::ON_HIT_CHAIN},
       Behavior::SKIRMISHER},
      {"marksman", "modern_marksman", {Behavior::KEEP_DISTANCE, Behavior::FIRST_STRIKE},
       Behavior::LOWEST_HP_ENEMY},
      {"slayer", "modern_slayer", {Behavior::HIT_AND_RUN, Behavior::ON_KILL_HEAL},
       Behavior::HIGHEST_HP_ENEMY},
  };
  return roster;
}

// The order decides who breaks anchors first; each name must match a roster name, as build() skips
// one that member() cannot find.
const std::vector<std::string>& W30TestSquad::ANCHOR_PRIORITY() {
  static const std::vector<std::string> order = {"barbarian", "knight", "wizard", "marksman",
                                                 "slayer"};
  return order;
}

const std::vector<Behavior>& W30TestSquad::SHAMAN_BEHAVIORS() {
  static const std::vector<Behavior> b = {Behavior::KEEP_DISTANCE, Behavior::HEAL_AURA_PULSE,
                                          Behavior::LOW_HP_FLEE};
  return b;
}

const W30TestSquad::Member* W30TestSquad::member(const std::string& name) {
  for (const Member& m : ROSTER())
    if (name == m.name) return &m;
  return nullptr;
}

LoadoutEntry W30TestSquad::_make_unit_entry(const std::string& def_id,
                                            const std::vector<Behavior>& behaviors, int chip_level) {
  LoadoutEntry entry(def_id);
  for (Behavior b : behaviors) {
    ChipRef chip = ChipLibrary::find_by_behavior(b);
    if (!chip) continue;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; level 2
    // on a chip with max level 1 gives 1.
    chip->level = std::clamp(chip_level, 0, std::max(0, chip->max_level));
    entry.chips.push_back(chip);
  }
  return entry;
}

W30TestSquadBuild W30TestSquad::build(int anchor_count, int chip_level, bool with_formation) {
  int anchors = std::max(0, anchor_count);
  const std::vector<std::string>& order = ANCHOR_PRIORITY();
  size_t member_count = anchors >= 5 ? 5 : 4;

  W30TestSquadBuild out;
  for (size_t i = 0; i < member_count && i < order.size(); ++i) {
    const Member* m = member(order[i]);
    if (!m) continue;
    // With two anchors, barbarian and knight are breakers, wizard and marksman keep their normal
    // targeting, and the shaman comes fifth.
    bool breaker = static_cast<int>(i) < anchors;
    std::vector<Behavior> behaviors = {breaker ? Behavior::TARGET_RIFT_ANCHOR : m->normal_targeting};
    for (Behavior fixed : m->fixed) {
      // Works on a copy, so the roster is unchanged. With one anchor and formation, the knight
      // gets HIGHEST_HP_ENEMY, PACK_FOLLOW, AEGIS. Only barbarian and knight carry IRON_SKIN, so
      // from two breakers up the flag changes just the name.
      if (with_formation && !breaker && fixed == Behavior::IRON_SKIN) fixed = Behavior::PACK_FOLLOW;
      behaviors.push_back(fixed);
    }
    out.loadout.push_back(_make_unit_entry(m->def_id, behaviors, chip_level));
  }
  if (anchors < 5) out.loadout.push_back(_make_unit_entry(SHAMAN_DEF, SHAMAN_BEHAVIORS(), chip_level));

  out.name = eng::strprintf("%d Anchor Breakers", anchors);
  if (with_formation) out.name += " +Formation";
  if (anchors >= 5)
    out.name += " (no healer -- Shaman swapped for Slayer, is_healer would no-op Anchor Breaker)";
  return out;
}

void W30TestSquad::install_quick_start() {
  DevQuickStartSquads::wave_30 = [](int anchor_divers, bool formation) {
    W30TestSquadBuild squad = build(anchor_divers, 2, formation);
    return DevQuickStartSquad{std::move(squad.name), std::move(squad.loadout)};
  };
}
