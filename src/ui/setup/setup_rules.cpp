// The rules that change the squad: selecting slots, placing and clearing units, equipping and
// clearing skills (with the four refusals), the random squad, random skills and the tutorial's
// starter skill, and what an accepted equip writes to the meta record.
#include <algorithm>
#include <map>
#include <set>

#include "data/achievements.h"
#include "data/chip_library.h"
#include "data/save_system.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "ui/setup/rune_selection.h"
#include "ui/setup/setup_ui.h"
#include "ui/widgets/unit_card.h"

namespace {

using B = Behavior;

// A null card counts as having no unit, so callers can pass the result of card(i) straight in.
bool has_unit(const UnitCard* c) { return c && !c->def_id.empty(); }

// A null definition has no tags, and a tag must match in full.
bool has_tag(const UnitDefRef& def, const char* tag) {
  return def && std::find(def->tags.begin(), def->tags.end(), tag) != def->tags.end();
}

// Walks from the last element down, swapping each one with a drawn partner at or below it; for
// three elements i takes the values 2 and 1. The order depends on the state of the global
// generator, which each draw shares with its other users.
template <class T>
void shuffle_with_global_rng(std::vector<T>& list) {
  eng::Rng& rng = eng::global_rng();
  // The index is signed so that an empty list starts at -1 and skips the loop; an unsigned size
  // minus one would wrap to a huge index.
  for (int64_t i = static_cast<int64_t>(list.size()) - 1; i > 0; --i) {
    const int64_t j = rng.randi_range(0, i);
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

}  // namespace

// These pools are wish lists: _on_randomise_chips drops entries that have no available library
// chip, that the unit's signature already covers, or that would add a second movement skill.
const std::vector<Behavior> SetupUI::RANDOM_CHIPS_TANK = {
    B::HOLD_GROUND,  B::HIGHEST_HP_ENEMY, B::EMERGENCY_SHIELD, B::PANIC_BURST, B::ON_HIT_BURST,
    B::PERIODIC_AURA_PULSE, B::CLEANSE_PULSE, B::IRON_SKIN, B::PARRY};
const std::vector<Behavior> SetupUI::RANDOM_CHIPS_SUPPORT = {B::KEEP_DISTANCE, B::LOW_HP_FLEE, B::EMERGENCY_SHIELD,
                                                             B::PANIC_BURST,   B::CLEANSE_PULSE, B::PARRY};
// Needs both the "dps" and the "ranged" tag; a "dps" unit without "ranged" draws from the melee
// list.
const std::vector<Behavior> SetupUI::RANDOM_CHIPS_RANGED_DPS = {
    B::KEEP_DISTANCE,   B::SKIRMISHER, B::HIT_AND_RUN, B::SPLASH,          B::ON_HIT_CHAIN,
    B::LOWEST_HP_ENEMY, B::EXECUTE,    B::LOW_HP_FLEE, B::TARGET_SUMMONER, B::TARGET_SUPPORT};
const std::vector<Behavior> SetupUI::RANDOM_CHIPS_MELEE_DPS = {
    B::LOWEST_HP_ENEMY, B::EXECUTE,         B::ON_HIT_BURST,   B::ON_KILL_HEAL, B::HIT_AND_RUN,
    B::HIGHEST_HP_ENEMY, B::TARGET_SUMMONER, B::TARGET_SUPPORT, B::PARRY};
// For units tagged neither support, tank nor dps.
const std::vector<Behavior> SetupUI::RANDOM_CHIPS_FALLBACK = {B::ON_HIT_BURST, B::EMERGENCY_SHIELD, B::LOW_HP_FLEE,
                                                              B::IRON_SKIN, B::PARRY};

// ---------------------------------------------------------------- selection

void SetupUI::_on_card_selected(UnitCard* c) {
  const int idx = _index_of(c);
  if (!is_open_slot(idx)) return;
  _select_slot(idx);
}

// Selecting the card comes first because _select_slot resets the targeted skill position to -1 and
// unmarks all cards; the other way round the click would be lost.
void SetupUI::_on_slot_clicked(UnitCard* c, int slot) {
  const int idx = _index_of(c);
  if (!is_open_slot(idx) || slot < 0 || slot >= MAX_PLAYER_CHIPS) return;
  _select_slot(idx);
  _selected_chip_slot = slot;
  c->set_slot_selected(slot);
}

// ---------------------------------------------------------------- clearing

void SetupUI::_on_slot_cleared(UnitCard* c, int slot) {
  // Tests the active range instead of is_open_slot, so the skills of a unit fixed by an earlier
  // wave can still be cleared.
  const int idx = _index_of(c);
  if (idx < 0 || idx >= active_count() || slot < 0 || slot >= MAX_PLAYER_CHIPS) return;
  c->clear_chip_at(slot);
  _refresh_next_button_state();
  _refresh_start_button_state();
  _record_slot(idx);
  _emit_changed();
}

void SetupUI::_on_unit_cleared(UnitCard* c) {
  const int idx = _index_of(c);
  // A unit fixed by an earlier tutorial wave stays: the squad step could never refill it.
  if (idx < _tut_prev_slots || idx >= active_count() || !has_unit(c)) return;
  c->clear_unit_and_chips();
  _refresh_next_button_state();
  _refresh_start_button_state();
  _record_slot(idx);
  _emit_changed();
}

// ---------------------------------------------------------------- placing units

void SetupUI::_add_starter_chip(UnitCard* c) {
  // Acts only with one active slot and a skill cap of one, and leaves a skill already in position
  // 0 alone, so calling it again after a unit change is harmless.
  if (!_one_slot_cap_one() || !has_unit(c) || c->get_chip_at(0)) return;
  ChipRef starter = ChipLibrary::find_by_behavior(STARTER_CHIP);
  if (!starter) return;
  // A unit whose signature already does this gets no copy of it (the equip rule refuses that).
  if (!Chip::conflict_reason({}, starter, _signature_of(c)).empty()) return;
  c->set_chip_at(0, starter);
}

// Places the picked unit on the selected slot, keeping the skills already there, then moves the
// selection on. Unknown ids and slots fixed by an earlier wave are ignored.
void SetupUI::_on_roster_picked(const std::string& id) {
  const int n = active_count();
  const int sel = _selected_idx;
  if (sel < _tut_prev_slots || sel >= n || !UnitCatalog::get_by_id(id)) return;
  UnitCard* c = card(sel);
  if (!c) return;
  c->set_unit_keep_chips(id);
  _add_starter_chip(c);
  _refresh_next_button_state();
  _refresh_start_button_state();
  _record_slot(sel);
  _emit_changed();
  // On to the next empty open slot, round the active slots.
  for (int step = 1; step < n; ++step) {
    // Wraps round: with n = 4 and sel = 2 the slots are tried in the order 3, 0, 1. If none is
    // empty the selection stays where it was.
    const int i = (sel + step) % n;
    if (i < _tut_prev_slots) continue;
    UnitCard* other = card(i);
    if (other && other->def_id.empty()) {
      _select_slot(i);
      break;
    }
  }
  _after_unit_placed_by_hand();
}

// Refills the slots after the fixed ones in three stages: shuffle the eligible units, meet the
// role quotas of RANDOM_SQUAD_MIX, then fill what is left from the remaining pool. Cards are
// emptied first, so set_unit_keep_chips finds no old skills to keep.
void SetupUI::_on_random_squad() {
  const int n = active_count();
  const int prev = std::min(_tut_prev_slots, n);
  for (int i = prev; i < n; ++i)
    if (UnitCard* c = card(i)) c->clear_unit_and_chips();
  std::set<std::string> taken;
  // Units on fixed slots are kept out of the pool, so the draw cannot repeat them.
  for (int i = 0; i < prev; ++i)
    if (UnitCard* c = card(i); has_unit(c)) taken.insert(c->def_id);
  std::vector<UnitDefRef> pool;
  for (const UnitDefRef& def : UnitCatalog::all())
    if (def && def->player_eligible && UnitCatalog::is_available_def(def, _meta) && !taken.count(def->id))
      pool.push_back(def);
  shuffle_with_global_rng(pool);

  // Puts the unit on the first empty open slot and takes it out of the pool, which prevents a
  // second placement. It returns false once no slot is free.
  auto place = [&](const UnitDefRef& def) {
    for (int i = prev; i < n; ++i) {
      UnitCard* c = card(i);
      if (!c || has_unit(c)) continue;
      c->set_unit_keep_chips(def->id);
      taken.insert(def->id);
      // The erase relies on def still being in the pool and shifts its elements, which is why the
      // loops below run over copies of the pool.
      pool.erase(std::find(pool.begin(), pool.end(), def));
      return true;
    }
    return false;
  };
  const int open = n - prev;
  int total_quota = 0;
  for (const RoleQuota& q : RANDOM_SQUAD_MIX) total_quota += q.count;
  // With too few open slots for the whole mix the roles are ignored. If the quotas add up to 4 and
  // 2 slots are open, the first two units of the shuffled pool are taken.
  if (open < total_quota) {
    const std::vector<UnitDefRef> order = pool;
    for (int k = 0; k < open && k < static_cast<int>(order.size()); ++k) place(order[k]);
  } else {
    for (const RoleQuota& q : RANDOM_SQUAD_MIX) {
      int placed = 0;
      const std::vector<UnitDefRef> order = pool;
      for (const UnitDefRef& def : order) {
        // A quota that too few units can meet is left short; the fill from the remaining pool then
        // closes the gap with units of any role.
        if (placed >= q.count) break;
        if (has_tag(def, q.tag) && place(def)) ++placed;
      }
    }
    const std::vector<UnitDefRef> rest = pool;
    for (const UnitDefRef& def : rest)
      if (!place(def)) break;
  }
  if (_one_slot_cap_one())
    for (int i = prev; i < n; ++i) _add_starter_chip(card(i));
  _refresh_next_button_state();
  _refresh_start_button_state();
  // Selecting the same slot again clamps it to the allowed range and drops any targeted skill
  // position.
  _select_slot(_selected_idx);
  _record_active_slots();
  _emit_changed();
}

// ---------------------------------------------------------------- equipping skills

void SetupUI::_refuse(const std::string& reason) {
  if (RuneSelection* r = _rune_step.get()) r->flash_conflict(reason);
}

void SetupUI::_record_equipped_in_meta(const ChipRef& chip) {
  MetaProgress* meta = _meta.get();
  if (!meta) return;
  // Must be read before the record call below, which would make the name look already known.
  const bool first_time = !meta->has_equipped_chip(chip->chip_name);
  meta->record_chip_equipped(chip->chip_name);
  const bool granted = !AchievementLibrary::check_and_grant(meta).empty();
  // A name newly listed is saved with the record at once, so it cannot be lost with the
  // process before some other part of the game writes the file.
  if (granted || first_time) SaveSystem::save_meta(_meta);
}

// Selecting the card also clears the targeted position, so the next library press looks for a free
// one instead of replacing the skill just placed.
void SetupUI::_after_equip(int card_index) {
  _select_slot(card_index);
  _refresh_start_button_state();
  _record_slot(card_index);
}

// Tries four places in order and stops at the first that takes the chip. Only the targeted
// position and the final replacement give a reason when they refuse; a conflict in the two
// searches between them just moves on.
void SetupUI::_on_library_chip_pressed(const ChipRef& chip) {
  if (!chip) return;
  const int n = active_count();
  const int cap = effective_cap();
  const int base = std::clamp(_selected_idx, 0, n - 1);
  UnitCard* c = card(base);
  if (!c) return;
  // The card gets its own duplicate of the library chip. The slot is recorded before the change is
  // emitted, because _emit_changed sends the record and not the cards.
  auto put = [&](int idx, int pos) {
    card(idx)->set_chip_at(pos, chip->duplicate());
    _after_equip(idx);
    _record_equipped_in_meta(chip);
    _emit_changed();
  };

  // 1. The targeted slot.
  const int target = _selected_chip_slot;
  // A targeted position is binding: a refusal here returns without trying another place.
  if (target >= 0 && target < cap && has_unit(c)) {
    ChipRef here = c->get_chip_at(target);
    // The conflict check below leaves out the skill being replaced, so the same behaviour in this
    // very position has to be caught here.
    if (here && here->behavior == chip->behavior) {
      _refuse(eng::strprintf("%s is already equipped in this slot.", chip->chip_name.c_str()));
      return;
    }
    std::vector<ChipRef> others;
    for (int p = 0; p < MAX_PLAYER_CHIPS; ++p)
      if (p != target)
        if (ChipRef o = c->get_chip_at(p)) others.push_back(o);
    const std::string reason = Chip::conflict_reason(others, chip, _signature_of(c));
    if (!reason.empty()) {
      _refuse(reason);
      return;
    }
    put(base, target);
    return;
  }
  // Searches below the cap, so a free position beyond it is not offered; a card with all positions
  // under the cap filled gives -1.
  auto free_position = [cap](const UnitCard* u) {
    for (int p = 0; p < cap; ++p)
      if (!u->get_chip_at(p)) return p;
    return -1;
  };
  // 2. A free position on the selected card.
  if (has_unit(c) && Chip::conflict_reason(c->get_chips(), chip, _signature_of(c)).empty()) {
    if (const int p = free_position(c); p >= 0) {
      put(base, p);
      return;
    }
  }
  // 3. A free position on another card, in slot order.
  for (int i = 0; i < n; ++i) {
    UnitCard* o = card(i);
    if (i == base || !has_unit(o)) continue;
    if (!Chip::conflict_reason(o->get_chips(), chip, _signature_of(o)).empty()) continue;
    if (const int p = free_position(o); p >= 0) {
      put(i, p);
      return;
    }
  }
  // 4. Over the selected card's first skill.
  if (!has_unit(c)) return;
  // Position 0 is about to be overwritten, so its skill is left out of the conflict check.
  std::vector<ChipRef> rest;
  for (int p = 1; p < MAX_PLAYER_CHIPS; ++p)
    if (ChipRef o = c->get_chip_at(p)) rest.push_back(o);
  const std::string reason = Chip::conflict_reason(rest, chip, _signature_of(c));
  if (!reason.empty()) {
    _refuse(reason);
    return;
  }
  put(base, 0);
}

// Clears the skills of all active slots, then deals each unit up to the cap from the pool of its
// role, widened from the library when that pool is small.
void SetupUI::_on_randomise_chips() {
  const int n = active_count();
  const int cap = effective_cap();
  for (int i = 0; i < n; ++i)
    if (UnitCard* c = card(i))
      for (int p = 0; p < MAX_PLAYER_CHIPS; ++p) c->clear_chip_at(p);

  // Each behaviour stands for the first available library chip that has it.
  std::vector<Behavior> library_order;
  // The map is sorted by behaviour value, so library_order keeps the library's own sequence
  // separately.
  std::map<Behavior, ChipRef> lookup;
  for (const ChipRef& chip : ChipLibrary::all()) {
    if (!chip || lookup.count(chip->behavior) || !ChipLibrary::is_available_chip(chip, _meta)) continue;
    lookup[chip->behavior] = chip;
    library_order.push_back(chip->behavior);
  }
  // lookup.at throws for a behaviour without a chip; usable therefore tests lookup first, and
  // candidates hold only behaviours that passed it.
  auto is_movement = [&lookup](Behavior b) { return lookup.at(b)->category == Category::MOVEMENT; };

  for (int i = 0; i < n; ++i) {
    UnitCard* c = card(i);
    UnitDefRef def = c ? UnitCatalog::get_by_id(c->def_id) : nullptr;
    if (!def) continue;
    std::set<Behavior> taken;
    bool has_movement = false;
    for (const ChipRef& s : def->signature_chips) {
      if (!s) continue;
      taken.insert(s->behavior);
      has_movement = has_movement || s->category == Category::MOVEMENT;
    }
    const std::vector<Behavior>* pool = &RANDOM_CHIPS_FALLBACK;
    // The order of the tests decides for mixed tags: a unit tagged both "support" and "tank" draws
    // from the support list.
    if (has_tag(def, "support")) pool = &RANDOM_CHIPS_SUPPORT;
    else if (has_tag(def, "tank")) pool = &RANDOM_CHIPS_TANK;
    else if (has_tag(def, "dps")) pool = has_tag(def, "ranged") ? &RANDOM_CHIPS_RANGED_DPS : &RANDOM_CHIPS_MELEE_DPS;
    auto usable = [&](Behavior b) { return !taken.count(b) && lookup.count(b) && !(has_movement && is_movement(b)); };
    std::vector<Behavior> candidates;
    for (Behavior b : *pool)
      if (usable(b) && std::find(candidates.begin(), candidates.end(), b) == candidates.end()) candidates.push_back(b);
    // A list exactly as long as the cap is widened too. With a cap of 2 and two movement
    // candidates, the second would be skipped and a position left empty.
    if (static_cast<int>(candidates.size()) <= cap)
      for (Behavior b : library_order)
        if (usable(b) && std::find(candidates.begin(), candidates.end(), b) == candidates.end()) candidates.push_back(b);
    shuffle_with_global_rng(candidates);
    int pos = 0;
    bool got_movement = false;
    for (Behavior b : candidates) {
      if (pos >= cap) break;
      // Allows one movement skill per unit. A skipped candidate does not advance pos, so the
      // skills fill positions from 0 without gaps.
      if (is_movement(b) && got_movement) continue;
      c->set_chip_at(pos++, lookup.at(b)->duplicate());
      got_movement = got_movement || is_movement(b);
    }
  }
  _select_slot(_selected_idx);
  _refresh_start_button_state();
  _record_active_slots();
  _emit_changed();
}
