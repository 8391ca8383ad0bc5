// Chaos director: the choice pauses. Every twelve seconds of fight the clock stops and up to
// three free cards are dealt, the first always a power card; taking one applies it and resumes.
// Offers and shuffles draw from the process-wide generator.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "arena/arena.h"
#include "chaos/chaos_director.h"
#include "combat/unit.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace {

// Fisher-Yates shuffle on a copy, leaving the constant array untouched. For three entries, slot 2
// is swapped with one of slots 0 to 2, then slot 1 with slot 0 or 1. Slot 0 needs no draw of its
// own, so the loop stops at i = 1.
template <size_t N>
std::vector<ChoiceCategory> shuffled(const ChoiceCategory (&categories)[N]) {
  std::vector<ChoiceCategory> out(std::begin(categories), std::end(categories));
  eng::Rng& rng = eng::global_rng();
  for (size_t i = out.size(); i > 1; --i)
    std::swap(out[i - 1], out[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(i) - 1))]);
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The list must not be empty, or the upper bound becomes -1 and the index is invalid; both callers
// check first. The result refers into the list, so a caller with a local list has to return it by
// value.
const std::string& draw_global(const std::vector<std::string>& ids) {
  return ids[static_cast<size_t>(eng::global_rng().randi_range(0, static_cast<int64_t>(ids.size()) - 1))];
}

// The tiny addend makes up for binary rounding: 0.29 * 100 comes out just under 29 and would
// otherwise be floored to 28. Real fractions are still cut, so 0.125 shows as 12.
int whole_pct(double fraction) { return static_cast<int>(std::floor(fraction * 100.0 + 1e-9)); }

}  // namespace

// ---- The pause ----

void ChaosDirector::_open_choice_pause() {
  // The fight is stopped before any card is built, and cards left from the previous pause are
  // cleared so that the card count and indexes start from zero.
  _session.set_live(false);
  _session.set_time_scale(0.0);
  _clear_choice_cards();

  std::vector<ChoiceCategory> used;
  std::vector<std::string> spawn_ids;
  // Each dealt card goes through here, so its category and any unit kind it names are recorded
  // before the next offer is considered.
  auto deal = [&](ChaosOffer offer) {
    used.push_back(offer.category);
    if (!offer.spawn_id.empty()) spawn_ids.push_back(offer.spawn_id);
    _add_choice_card(offer);
  };

  // Power categories are tried in random order until one has something to offer, and the break
  // leaves it at one card. If none has, the loop below fills the pause on its own.
  for (ChoiceCategory c : shuffled(POWER_CATEGORIES)) {
    ChaosOffer offer = _build_offer(c);
    if (offer.empty() || (!offer.spawn_id.empty() && contains(spawn_ids, offer.spawn_id))) continue;
    deal(std::move(offer));
    break;
  }
  // Fills the remaining places from all categories. One that was already dealt, has nothing to
  // offer or clashes on unit kind is passed over and not drawn again, so a pause can end with
  // fewer cards than CHOICES_PER_PAUSE.
  for (ChoiceCategory c : shuffled(ALL_CHOICE_CATEGORIES)) {
    if (static_cast<int>(_screens.choice_box.cards.size()) >= CHOICES_PER_PAUSE) break;
    if (std::find(used.begin(), used.end(), c) != used.end()) continue;
    ChaosOffer offer = _build_offer(c);
    if (offer.empty()) continue;
    // Recruit and Reinforce never name the same unit kind in one pause.
    if (!offer.spawn_id.empty() && contains(spawn_ids, offer.spawn_id)) continue;
    deal(std::move(offer));
  }

  // With nothing to pick, the player could not end the pause, so it is closed at once and the
  // fight runs on.
  if (_screens.choice_box.cards.empty()) {
    _close_choice_pause();
    return;
  }
  // Shown only after all cards are in place; pick_choice() refuses picks while the panel is
  // hidden.
  _screens.choice_panel.visible = true;
  _sync_screens();
  choice_pause_opened.emit();
}

void ChaosDirector::_close_choice_pause() {
  _screens.choice_panel.visible = false;
  // Back to the chosen battle speed, not whatever the scale was before.
  _session.apply_speed();
  _session.set_live(true);
  _sync_screens();
  choice_pause_closed.emit();
}

// Returns false and applies nothing when the panel is hidden or the index is out of range. Closing
// hides the panel, so a second click on the same card is turned down although the cards stay in
// the box until the next pause.
bool ChaosDirector::pick_choice(int index) {
  if (!_screens.choice_panel.visible || index < 0 || index >= static_cast<int>(_screens.choice_box.cards.size())) return false;
  // A copy: the action may deal or clear cards of its own.
  std::function<void()> apply = _screens.choice_box.cards[static_cast<size_t>(index)].apply;
  // Calling an empty std::function would throw. The action runs before the close, so its changes
  // are in place when the clock starts again.
  if (apply) apply();
  _close_choice_pause();
  return true;
}

// The card is stored first, so size minus one is its own index: the third card gets index 2.
// pick_choice() reads the box by that same index.
void ChaosDirector::_add_choice_card(const ChaosOffer& offer) {
  _screens.choice_box.cards.push_back(offer);
  _add_card_control(offer, static_cast<int>(_screens.choice_box.cards.size()) - 1);
}

// ---- Offers ----

ChaosOffer ChaosDirector::_build_offer(ChoiceCategory category) {
  // A default offer returned from here means the category has nothing to give now, and the dealer
  // skips it. The actions capture their ids and targets by value, so the pick applies what the
  // card showed even though the draw is not repeated.
  ChaosOffer o;
  o.category = category;
  switch (category) {
    case ChoiceCategory::RECRUIT: {
      const std::string id = _pick_recruit_id();
      if (id.empty()) return {};
      o.title = eng::strprintf("Recruit: %s", _display_name(id).c_str());
      o.description = _unit_flavor(id);
      o.icon = _unit_icon(id);
      o.apply = [this, id] { _do_recruit(id); };
      o.spawn_id = id;
      return o;
    }
    case ChoiceCategory::REINFORCE: {
      const std::string id = _pick_fielded_id();
      if (id.empty()) return {};
      // The count is read once and used for the title, the description and the action, so the card
      // cannot promise one number and field another.
      const int count = _current_reinforce_count();
      const std::string name = _display_name(id);
      o.title = eng::strprintf("Reinforce: +%d %s", count, name.c_str());
      o.description = count == 1
                          ? eng::strprintf("Field another %s alongside your current one, same loadout.", name.c_str())
                          : eng::strprintf("Field %d more %s, same loadout.", count, name.c_str());
      o.icon = _unit_icon(id);
      o.apply = [this, id, count] { _do_reinforce(id, count); };
      o.spawn_id = id;
      return o;
    }
    case ChoiceCategory::UPGRADE: {
      const ChaosUpgradeTarget target = _pick_upgrade_target();
      if (target.empty()) return {};
      // The handle may no longer lead to a unit, in which case the text falls back to the plain
      // word "unit".
      const Unit* u = target.unit.get();
      const std::string unit_name = u ? _display_name(u->def_id) : std::string("unit");
      // Levels count from zero but ranks are shown from one: a chip at level 1 reads "rank 2 to
      // 3".
      o.title = eng::strprintf("Upgrade: %s", target.chip->chip_name.c_str());
      o.description = eng::strprintf("Every %s's %s, rank %d to %d.", unit_name.c_str(),
                                     target.chip->chip_name.c_str(), target.chip->level + 1, target.chip->level + 2);
      o.icon = _chip_icon(target.chip);
      o.apply = [this, target] { _do_upgrade(target); };
      return o;
    }
    case ChoiceCategory::HEAL:
      // Healing is the one fixed-text card with a condition; the boosts below can be offered even
      // with nobody on the field, since they also raise the run's multipliers.
      if (_alive_players() == 0) return {};
      o.title = "Field Medic";
      o.description = "Fully heal every unit currently in the fight.";
      o.apply = [this] { _do_heal(); };
      return o;
    case ChoiceCategory::BOOST_HP:
      o.title = "Vitality Surge";
      o.description = eng::strprintf(
          "+%d%% max HP. Applies to every unit now, and every unit recruited later.", whole_pct(BOOST_HP_PCT));
      o.apply = [this] { _do_boost_hp(); };
      return o;
    case ChoiceCategory::BOOST_DMG:
      o.title = "Battle Fury";
      o.description = eng::strprintf(
          "+%d%% damage. Applies to every unit now, and every unit recruited later.", whole_pct(BOOST_DMG_PCT));
      o.apply = [this] { _do_boost_dmg(); };
      return o;
    case ChoiceCategory::BOOST_SPEED:
      o.title = "Adrenaline";
      o.description = eng::strprintf(
          "+%d%% move speed. Applies to every unit now, and every unit recruited later.", whole_pct(BOOST_SPEED_PCT));
      o.apply = [this] { _do_boost_speed(); };
      return o;
  }
  return {};
}

// ---- Actions ----

void ChaosDirector::_do_recruit(const std::string& def_id) {
  ++_run.picks_recruit;
  // A recruit fights with its signature chips only.
  _spawn_player(def_id, {});
}

void ChaosDirector::_do_reinforce(const std::string& def_id, int count) {
  ++_run.picks_reinforce;
  // The source loadout is read once, before the first newcomer is spawned. If no unit of that kind
  // is found it is empty, and the newcomers are spawned with no copied chips.
  const std::vector<ChipRef> source = _chips_for_fielded(def_id);
  for (int i = 0; i < count; ++i) {
    // Every newcomer gets chips of its own, each at the level the source's chip has reached.
    std::vector<ChipRef> copies;
    // Sharing one chip between units would tie their levels together, and _do_upgrade(), which
    // goes unit by unit, would raise it once per owner. Two newcomers from a three-chip source
    // therefore get six separate chips.
    for (const ChipRef& c : source)
      if (c) copies.push_back(c->duplicate());
    _spawn_player_with_chips(def_id, copies);
  }
}

void ChaosDirector::_do_upgrade(const ChaosUpgradeTarget& target) {
  ++_run.picks_upgrade;
  if (target.empty()) return;
  // A target without a unit raises just its own chip, up to the ceiling.
  if (!target.has_unit()) {
    if (target.chip->level < CHAOS_CHIP_LEVEL_CEILING) ++target.chip->level;
    return;
  }
  const Unit* source = target.unit.get();
  // If the unit is gone by now, no chip changes, because its kind can no longer be read.
  if (!source) return;
  const std::string kind = source->def_id;
  const Behavior behavior = target.chip->behavior;
  // The upgrade covers the whole kind, not just the unit that was drawn. Each matching chip rises
  // one level from where it stands: copies at levels 0 and 1 become 1 and 2, and one at the
  // ceiling stays put.
  for (Unit* u : _living_squad()) {
    if (u->def_id != kind) continue;
    for (const ChipRef& c : u->chips) {
      // A chip that can never be upgraded (a signature chip) stays as it is, here as in the picker.
      if (!c || c->behavior != behavior || c->max_level <= 0 || c->level >= CHAOS_CHIP_LEVEL_CEILING) continue;
      ++c->level;
    }
  }
}

void ChaosDirector::_do_heal() {
  ++_run.picks_heal;
  for (Unit* u : _living_squad()) u->hp = u->max_hp;
}

// The run's multiplier is raised along with the units on the field. Picks compound: two boosts of
// 10% would give 1.21, not 1.20.
void ChaosDirector::_do_boost_hp() {
  ++_run.picks_boost;
  const double f = 1.0 + BOOST_HP_PCT;
  _run.hp_mult *= f;
  for (Unit* u : _living_squad()) {
    // Guards the division below.
    if (u->max_hp <= 0.0) continue;
    // The health fraction is taken before the maximum changes, so a wounded unit stays equally
    // wounded: with a factor of 1.2, 50 of 100 becomes 60 of 120.
    const double frac = u->hp / u->max_hp;
    u->max_hp *= f;
    u->hp = u->max_hp * frac;
  }
}

void ChaosDirector::_do_boost_dmg() {
  ++_run.picks_boost;
  const double f = 1.0 + BOOST_DMG_PCT;
  _run.dmg_mult *= f;
  // Goes through the arena's handles directly; one that no longer leads to a unit gives null and
  // is skipped.
  for (const eng::Handle<Unit>& h : _arena->player_units)
    if (Unit* u = h.get()) u->attack_damage *= f;
}

void ChaosDirector::_do_boost_speed() {
  ++_run.picks_boost;
  const double f = 1.0 + BOOST_SPEED_PCT;
  _run.speed_mult *= f;
  // Scales the current speed, so like the other boosts it compounds with earlier picks.
  for (const eng::Handle<Unit>& h : _arena->player_units)
    if (Unit* u = h.get()) u->speed *= f;
}

// ---- Draws ----

std::vector<std::string> ChaosDirector::_compute_recruitable_pool(const MetaProgress& meta) {
  // Keeps the catalog's order and drops the ids that are not available under the given progress.
  std::vector<std::string> out;
  for (const std::string& id : UnitCatalog::player_eligible_ids())
    if (UnitCatalog::is_available_id(id, &meta)) out.push_back(id);
  return out;
}

std::string ChaosDirector::_pick_recruit_id() const {
  if (_recruitable_pool.empty()) return {};
  return draw_global(_recruitable_pool);
}

// Each kind is listed once however many units it has, so _pick_fielded_id() draws evenly between
// kinds: with three of one kind and one of another, each has a chance of one in two.
std::vector<std::string> ChaosDirector::_fielded_def_ids() const {
  std::vector<std::string> out;
  for (const Unit* u : _living_squad())
    if (!contains(out, u->def_id)) out.push_back(u->def_id);
  return out;
}

std::string ChaosDirector::_pick_fielded_id() const {
  const std::vector<std::string> kinds = _fielded_def_ids();
  if (kinds.empty()) return {};
  return draw_global(kinds);
}

// The first unit of the kind in arena order supplies the loadout; others of the same kind are not
// consulted, even if their chips differ.
std::vector<ChipRef> ChaosDirector::_chips_for_fielded(const std::string& def_id) const {
  for (const eng::Handle<Unit>& h : _arena->player_units)
    if (const Unit* u = h.get(); u && u->def_id == def_id) return u->get_player_chips();
  return {};
}

ChaosUpgradeTarget ChaosDirector::_pick_upgrade_target() const {
  std::vector<ChaosUpgradeTarget> candidates;
  std::vector<std::pair<std::string, Behavior>> taken;
  for (Unit* u : _living_squad()) {
    for (const ChipRef& c : u->chips) {
      // This test comes before the pair is marked as taken, so when the first unit's chip is at
      // the ceiling, a lower chip on a later unit of the same kind can still stand for the pair.
      if (!c || c->level >= CHAOS_CHIP_LEVEL_CEILING || c->max_level <= 0) continue;
      // The first unit of a kind, with its first chip of a behaviour, stands for all of them.
      const std::pair<std::string, Behavior> pair{u->def_id, c->behavior};
      if (std::find(taken.begin(), taken.end(), pair) != taken.end()) continue;
      taken.push_back(pair);
      const bool aoe = std::find(std::begin(AOE_CHIP_BEHAVIORS), std::end(AOE_CHIP_BEHAVIORS), c->behavior) !=
                       std::end(AOE_CHIP_BEHAVIORS);
      const int weight = aoe ? AOE_UPGRADE_WEIGHT : 1;
      // The weight is applied by repeating the entry, so a plain uniform draw favours area chips.
      // With a weight of 3, one area chip beside two others would be drawn three times in five.
      for (int i = 0; i < weight; ++i) candidates.push_back({u, c});
    }
  }
  if (candidates.empty()) return {};
  return candidates[static_cast<size_t>(
      eng::global_rng().randi_range(0, static_cast<int64_t>(candidates.size()) - 1))];
}

int ChaosDirector::_current_reinforce_count() const {
  // The last tier reached wins, so the tiers must be listed in ascending order of time. A tier
  // counts from its exact moment on, and before any is reached the first tier's count applies.
  int count = REINFORCE_COUNT_TIERS[0].count;
  for (const CountTier& t : REINFORCE_COUNT_TIERS)
    if (_run.elapsed >= t.at) count = t.count;
  return count;
}

// ---- Card texts and pictures ----

std::string ChaosDirector::_display_name(const std::string& def_id) {
  // An id missing from the catalog is shown as it is, so the card title is not left blank; the
  // flavour and portrait lookups below give an empty string instead.
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  return def ? def->display_name : def_id;
}

std::string ChaosDirector::_unit_flavor(const std::string& def_id) {
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  return def ? def->flavor : std::string();
}

std::string ChaosDirector::_unit_icon(const std::string& def_id) {
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  return def ? def->portrait_path : std::string();
}

std::string ChaosDirector::_chip_icon(const ChipRef& chip) { return Chip::resolve_icon_path(chip); }
