// Run controller: the squad in the arena. Spawning heroes from the loadout, the two
// formations, revival, what a hero's death writes back, tutorial growth, recruits with undo and
// the stat modifiers every spawned hero receives.
#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "combat/unit_veteran.h"
#include "data/evolution_ladder.h"
#include "data/talent_library.h"
#include "data/unit_catalog.h"
#include "engine/core/log.h"
#include "run/combat_telemetry.h"
#include "run/game_manager.h"
#include "run/tutorial_config.h"

namespace {

std::vector<ChipRef> copy_chips(const std::vector<ChipRef>& chips) {
  std::vector<ChipRef> out;
  out.reserve(chips.size());
  for (const ChipRef& c : chips) out.push_back(c ? c->duplicate() : nullptr);
  return out;
}

// A unit queued for deletion can still be reached through its handle, but counts as gone for every
// search in the squad code here.
bool present(const Unit* u) { return u && !u->is_queued_for_deletion(); }

}  // namespace

// Multiplies in place, so it must run once per fresh unit. With 100 base health, a player_hp_mult
// of 1.2 and a resilience factor of 1.5, the unit has 180 before talents and evolution. Spawning
// and the recruit preview share it, which keeps their numbers in step.
void GameManager::_apply_recruit_stat_mods(Unit* u) const {
  if (!u || !_config) return;
  u->max_hp *= _config->player_hp_mult;
  u->attack_damage *= _config->player_dmg_mult;
  if (_resilience_active) {
    u->max_hp *= _resilience_mult;
    u->attack_damage *= _resilience_mult;
  }
  if (_config->apply_meta && !_meta_owned_talents.empty())
    TalentLibrary::apply_to_squad(std::vector<Unit*>{u}, _meta_owned_talents);
  // A unit kind whose row has no form for the current tier keeps its stats as they are.
  if (!_current_evo_tier.empty()) {
    EvolutionRow row = EvolutionLadder::row_for(u->def_id);
    auto it = row.find(_current_evo_tier);
    if (it != row.end()) apply_evolution(*u, it->second);
  }
}

// Builds the hero for one slot from its loadout entry and hands ownership to the arena; the
// returned pointer is a borrowed one. Null comes back for a missing arena, a slot out of range or
// an unknown kind. The entry's def_id and veteran numbers must be up to date before the call,
// while chips come from the argument. Needs _config to be set.
Unit* GameManager::_spawn_player_slot(int slot_idx, const std::vector<ChipRef>& chips,
                                      eng::Vec2 position, double hp_frac) {
  Arena* ar = arena();
  if (!ar || slot_idx < 0 || slot_idx >= static_cast<int>(_player_loadout.size())) return nullptr;
  const LoadoutEntry& entry = _player_loadout[static_cast<size_t>(slot_idx)];
  std::unique_ptr<Unit> u = UnitFactory::make(entry.def_id, Unit::Team::PLAYER);
  if (!u) {
    // The slot stays empty for this spawn; the entry is kept so nothing of it is lost.
    eng::log_warning("GameManager: _spawn_player_slot unknown unit '%s' in slot %d; skipped",
                     entry.def_id.c_str(), slot_idx);
    return nullptr;
  }
  _apply_recruit_stat_mods(u.get());
  if (_config->apply_meta && !_meta_owned_talents.empty()) {
    u->heal_output_mult = _meta_run_modifiers.heal_output_mult;
    u->emergency_revive_charges = _meta_run_modifiers.last_stand_revives;
    u->emergency_revive_frac = _meta_run_modifiers.last_stand_hp_frac;
  }
  // The link back to the loadout: the death handler, the slot search and the formation code all go
  // by this number.
  u->loadout_slot = slot_idx;
  u->position = position;
  // Connected before the unit is registered, so a death in the arena reaches the loadout from the
  // start.
  u->died.connect(this, &GameManager::_on_player_died, "_on_player_died");
  u->setup(ar, Unit::Team::PLAYER, chips);
  if (_veterancy_active) {
    u->vet_active = true;
    u->vet_level = entry.vet_level;
    u->vet_xp = entry.vet_xp;
    // The peak is never below the level, whatever an older entry says.
    u->vet_peak_level = std::max(entry.vet_peak_level, entry.vet_level);
    apply_vet_bonuses(*u);
  }
  // Set after the stat modifiers and veteran bonuses, so that the fraction applies to the final
  // maximum. With max_hp 250, a fraction of 0.3 gives 75, and 0 is raised to 0.01 and gives 2.5,
  // so no hero starts dead.
  u->hp = u->max_hp * std::clamp(hp_frac, 0.01, 1.0);
  Unit* raw = ar->register_unit(std::move(u));
  if (raw) _telemetry->register_player_unit(raw);
  return raw;
}

// With an altar in the arena the squad stands in a ring, otherwise in a vertical column. The
// offset is relative to the spawn centre.
eng::Vec2 GameManager::_squad_formation_offset(int slot_idx, int squad_size) const {
  Arena* ar = arena();
  eng::Vec2 altar = ar ? ar->get_ondrith_altar_position() : eng::Vec2::inf();
  if (altar.is_finite()) {
    const int n = std::max(1, squad_size);
    // The quarter turn back puts slot 0 at direction (0, -1). With four slots, slot 1 then falls
    // at angle 0, direction (1, 0).
    const double a = eng::TAU * slot_idx / n - eng::PI / 2.0;
    return eng::Vec2{std::cos(a), std::sin(a)} * ONDRITH_SQUAD_RING_RADIUS;
  }
  // Centres the column on the spawn point: three slots stand at -1, 0 and +1 spacings, four at
  // -1.5, -0.5, 0.5 and 1.5.
  return {0.0, (slot_idx - (squad_size - 1) / 2.0) * SQUAD_COLUMN_SPACING};
}

// Spawns every slot that is not fallen, at full health. The formation counts fallen slots too, so
// their places stay open and the others keep theirs. Units get duplicated chips, so changes to a
// unit's chips leave the loadout's records alone.
void GameManager::_spawn_player_units() {
  Arena* ar = arena();
  if (!ar) return;
  const eng::Vec2 center = ar->get_player_spawn_center();
  const int n = static_cast<int>(_player_loadout.size());
  for (int i = 0; i < n; ++i) {
    if (_permadead_slots.count(i)) continue;
    _spawn_player_slot(i, copy_chips(_player_loadout[static_cast<size_t>(i)].chips),
                       center + _squad_formation_offset(i, n), 1.0);
  }
  _snap_camera(center);
}

// Moves living heroes back to their formation places without touching health or chips. The place
// follows from the slot number and the whole loadout size, the same sum as at spawn.
void GameManager::_recenter_player_units() {
  Arena* ar = arena();
  if (!ar) return;
  const eng::Vec2 center = ar->get_player_spawn_center();
  std::vector<Unit*> heroes;
  for (Unit* u : live_squad())
    if (u->hp > 0.0) heroes.push_back(u);
  const int n = std::max<int>(1, static_cast<int>(_player_loadout.size()));
  for (Unit* u : heroes)
    u->position = center + _squad_formation_offset(static_cast<int>(u->loadout_slot), n);
  _snap_camera(center);
}

// Respawns each slot with no living hero, in a circle around the squad and at REVIVE_HP_FRAC of
// full health. In a veterancy run a death also marks the slot as fallen, and such slots are
// skipped.
void GameManager::_revive_dead_slots() {
  Arena* ar = arena();
  if (!ar) return;
  std::set<int> living;
  for (Unit* u : live_squad())
    if (u->hp > 0.0) living.insert(static_cast<int>(u->loadout_slot));
  // Read once before the loop, so heroes revived earlier in it do not shift the circle for the
  // later ones.
  const eng::Vec2 anchor = ar->player_centroid();
  const int n = static_cast<int>(_player_loadout.size());
  const int m = std::max(1, n);
  for (int i = 0; i < n; ++i) {
    if (living.count(i) || _permadead_slots.count(i)) continue;
    const double a = eng::TAU * i / m;
    const eng::Vec2 pos = anchor + eng::Vec2{std::cos(a), std::sin(a)} * REVIVE_CIRCLE_RADIUS;
    _spawn_player_slot(i, copy_chips(_player_loadout[static_cast<size_t>(i)].chips), pos,
                       REVIVE_HP_FRAC);
  }
}

// Writes the dead hero's chips and veteran progress back to its entry, because later spawns and
// saves read them from there once the unit is gone. Units without a loadout slot are ignored.
void GameManager::_on_player_died(Unit* u) {
  if (!u || u->loadout_slot < 0 || u->loadout_slot >= static_cast<int64_t>(_player_loadout.size()))
    return;
  const int slot = static_cast<int>(u->loadout_slot);
  LoadoutEntry& entry = _player_loadout[static_cast<size_t>(slot)];
  std::vector<ChipRef> kept;
  for (const ChipRef& c : u->get_player_chips())
    if (c) kept.push_back(c);
  entry.chips = std::move(kept);
  entry.vet_level = static_cast<int>(u->vet_level);
  entry.vet_xp = static_cast<int>(u->vet_xp);
  entry.vet_peak_level = static_cast<int>(u->vet_peak_level);
  // Without veterancy the slot stays open for revival and pays nothing. The write-back above is
  // needed in both cases.
  if (!_veterancy_active) return;
  _permadead_slots.insert(slot);
  entry.vet_permadead = true;
  // Pays by the highest level reached, not the current one: a hero with peak 4 brings
  // DEATH_GOLD_BONUS_BASE plus four times DEATH_GOLD_BONUS_PER_LEVEL.
  const int bonus = DEATH_GOLD_BONUS_BASE + static_cast<int>(u->vet_peak_level) * DEATH_GOLD_BONUS_PER_LEVEL;
  add_gold(bonus);
  // Adds up, since several heroes can fall before the total is cleared. Starting and resuming a
  // run set it to zero.
  _last_death_gold_bonus += bonus;
}

// Counts any living unit on the player side, including those without a loadout slot.
// _any_loadout_hero_alive is the stricter test.
bool GameManager::_any_player_alive() const {
  Arena* ar = arena();
  if (!ar) return false;
  for (const auto& h : ar->player_units) {
    Unit* u = h.get();
    if (present(u) && u->hp > 0.0) return true;
  }
  return false;
}

bool GameManager::_any_loadout_hero_alive() const {
  Arena* ar = arena();
  if (!ar) return false;
  for (const auto& h : ar->player_units) {
    Unit* u = h.get();
    if (present(u) && u->loadout_slot >= 0 && u->hp > 0.0) return true;
  }
  return false;
}

// Does not look at health, so a hero at 0 hp that is still present is found. Callers that need a
// living one test hp themselves, as apply_recruit does.
Unit* GameManager::_find_player_unit_by_slot(int slot_idx) const {
  Arena* ar = arena();
  if (!ar || slot_idx < 0) return nullptr;
  for (const auto& h : ar->player_units) {
    Unit* u = h.get();
    if (present(u) && u->loadout_slot == slot_idx) return u;
  }
  return nullptr;
}

// Takes the unit out of the arena list at once, while queue_free removes the object itself later.
// That way the replacement can be spawned into the same slot straight away.
void GameManager::_despawn_player_unit(Unit* u) {
  Arena* ar = arena();
  if (!u) return;
  if (ar) {
    const eng::ObjectId id = u->get_instance_id();
    auto& list = ar->player_units;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [id](const eng::Handle<Unit>& h) { return h.id() == id; }),
               list.end());
  }
  // Leaves without dying: no death payout, no fallen slot.
  u->died.disconnect_receiver(this);
  u->queue_free();
}

// Loadout heroes in slot order, without summons. Heroes at 0 hp are included, so callers that want
// living ones filter by hp.
std::vector<Unit*> GameManager::live_squad() const {
  std::vector<Unit*> out;
  Arena* ar = arena();
  if (!ar) return out;
  for (const auto& h : ar->player_units) {
    Unit* u = h.get();
    if (present(u) && !u->is_summoned() && u->loadout_slot >= 0) out.push_back(u);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Unit* a, const Unit* b) { return a->loadout_slot < b->loadout_slot; });
  return out;
}

// Swaps in the larger loadout without respawning the heroes already there: they keep place and
// health and get the new chips. Growing from two to four syncs slots 0 and 1 and spawns slots 2
// and 3. The old heroes must therefore keep their slot numbers in the new loadout.
void GameManager::tutorial_expand_squad(const Loadout& new_loadout) {
  Arena* ar = arena();
  const int old_size = static_cast<int>(_player_loadout.size());
  _player_loadout = new_loadout;
  if (!ar) return;
  const eng::Vec2 center = ar->get_player_spawn_center();
  const int n = static_cast<int>(_player_loadout.size());
  for (int i = 0; i < std::min(old_size, n); ++i) {
    if (Unit* hero = _find_player_unit_by_slot(i))
      hero->sync_player_chips(copy_chips(_player_loadout[static_cast<size_t>(i)].chips));
  }
  for (int i = old_size; i < n; ++i) {
    _spawn_player_slot(i, copy_chips(_player_loadout[static_cast<size_t>(i)].chips),
                       center + eng::Vec2{0.0, (i - (n - 1) / 2.0) * SQUAD_COLUMN_SPACING}, 1.0);
  }
}

// ---- Recruits ----

int GameManager::recruit_cost_for(int wave) {
  // Linear in the wave, with RECRUIT_COST_MIN as the floor for early waves where the product is
  // smaller.
  return std::max(RECRUIT_COST_MIN, RECRUIT_COST_PER_WAVE * wave);
}

// Replaces the living hero of a slot by another kind that inherits its chips and position. The
// returned snapshot holds what revert_recruit needs; a refused call returns a default one and
// changes nothing. No gold is taken here.
RecruitSwapSnapshot GameManager::apply_recruit(int slot_idx, const std::string& new_def_id) {
  RecruitSwapSnapshot snap;
  if (!arena() || slot_idx < 0 || slot_idx >= static_cast<int>(_player_loadout.size())) return snap;
  // An unknown kind is refused before anything is despawned.
  if (!UnitCatalog::get_by_id(new_def_id)) return snap;
  Unit* hero = _find_player_unit_by_slot(slot_idx);
  if (!hero || hero->hp <= 0.0) return snap;

  // Everything needed from the old hero is read before it is despawned below.
  std::vector<ChipRef> chips = hero->get_player_chips();
  snap.slot_idx = slot_idx;
  snap.prev_def_id = hero->def_id;
  snap.prev_chips = chips;
  snap.prev_hp = hero->hp;
  snap.position = hero->position;
  snap.prev_vet_level = static_cast<int>(hero->vet_level);
  snap.prev_vet_xp = static_cast<int>(hero->vet_xp);
  snap.prev_vet_peak_level = static_cast<int>(hero->vet_peak_level);

  _despawn_player_unit(hero);
  LoadoutEntry& entry = _player_loadout[static_cast<size_t>(slot_idx)];
  entry.def_id = new_def_id;
  entry.chips = chips;
  // The newcomer starts without the old hero's veteran progress. The entry has to be written
  // before the spawn, which reads its kind and levels from there.
  entry.vet_level = 1;
  entry.vet_xp = 0;
  entry.vet_peak_level = 1;
  _spawn_player_slot(slot_idx, chips, snap.position, 1.0);
  _hero_recruited_this_run = true;
  return snap;
}

// Removes the newcomer and rebuilds the former hero from the snapshot, entry first and unit
// second.
void GameManager::revert_recruit(const RecruitSwapSnapshot& snapshot) {
  if (!arena() || snapshot.empty() ||
      snapshot.slot_idx >= static_cast<int>(_player_loadout.size()))
    return;
  const int slot = snapshot.slot_idx;
  if (Unit* cur = _find_player_unit_by_slot(slot)) _despawn_player_unit(cur);
  LoadoutEntry& entry = _player_loadout[static_cast<size_t>(slot)];
  entry.def_id = snapshot.prev_def_id;
  entry.chips = snapshot.prev_chips;
  entry.vet_level = snapshot.prev_vet_level;
  entry.vet_xp = snapshot.prev_vet_xp;
  // A negative peak means none was recorded, so the level stands in: level 3 with peak -1 gives
  // peak 3.
  entry.vet_peak_level =
      snapshot.prev_vet_peak_level < 0 ? snapshot.prev_vet_level : snapshot.prev_vet_peak_level;
  // The spawn gives full health, so the old value is put back afterwards, held between 1 and the
  // new maximum. A saved 500 on a hero with 300 max_hp becomes 300.
  if (Unit* u = _spawn_player_slot(slot, snapshot.prev_chips, snapshot.position, 1.0))
    u->hp = std::clamp(snapshot.prev_hp, 1.0, std::max(1.0, u->max_hp));
}

// Fills a fallen slot first and appends a new one only if none is fallen and the squad has room. A
// refused call leaves new_slot_idx at its default.
NewRecruitSnapshot GameManager::apply_new_recruit(const std::string& new_def_id) {
  NewRecruitSnapshot snap;
  Arena* ar = arena();
  if (!ar || !UnitCatalog::get_by_id(new_def_id)) return snap;
  int slot = -1;
  if (!_permadead_slots.empty()) {
    slot = *_permadead_slots.begin();
    // The mark must go, or later squad spawns and revivals would skip the new hero.
    _permadead_slots.erase(_permadead_slots.begin());
    snap.reused_permadead = true;
    // Kept before the entry is overwritten, so that an undo brings back the fallen hero's chips
    // and veteran numbers.
    snap.prev_entry = _player_loadout[static_cast<size_t>(slot)];
    _player_loadout[static_cast<size_t>(slot)] = LoadoutEntry(new_def_id, {});
  } else {
    if (static_cast<int>(_player_loadout.size()) >= TutorialConfig::SQUAD_SIZE) return snap;
    _player_loadout.emplace_back(new_def_id, std::vector<ChipRef>{});
    slot = static_cast<int>(_player_loadout.size()) - 1;
  }
  snap.new_slot_idx = slot;
  _spawn_player_slot(slot, {}, ar->get_player_spawn_center(), 1.0);
  // The spawn used the bare centre. A longer squad also moves everyone: in a column growing from
  // three to four, slot 0 goes from -1 to -1.5 spacings.
  _recenter_player_units();
  return snap;
}

void GameManager::revert_new_recruit(const NewRecruitSnapshot& snapshot) {
  if (!arena() || snapshot.empty()) return;
  const int slot = snapshot.new_slot_idx;
  const int size = static_cast<int>(_player_loadout.size());
  if (slot >= size) return;
  // An appended recruit can be undone only while it is the last entry. pop_back removes the last
  // one, and taking an entry from the middle would renumber the slots after it.
  if (!snapshot.reused_permadead && slot != size - 1) return;
  if (Unit* cur = _find_player_unit_by_slot(slot)) _despawn_player_unit(cur);
  if (snapshot.reused_permadead) {
    // The slot goes back to fallen, both in the set used during the run and in the entry's flag,
    // from which resume_run rebuilds that set.
    _permadead_slots.insert(slot);
    LoadoutEntry& entry = _player_loadout[static_cast<size_t>(slot)];
    if (snapshot.prev_entry) entry = *snapshot.prev_entry;
    entry.vet_permadead = true;
  } else {
    _player_loadout.pop_back();
  }
  _recenter_player_units();
}

// The same room rule as in apply_new_recruit, so the two must change together. The kind and the
// arena are not checked here.
bool GameManager::has_room_for_new_recruit() const {
  return !_permadead_slots.empty() ||
         static_cast<int>(_player_loadout.size()) < TutorialConfig::SQUAD_SIZE;
}

// Builds a throwaway unit and runs it through the spawn's stat modifiers. Chips and veteran
// bonuses are not part of the numbers. An unknown kind leaves valid at its default.
RecruitPreview GameManager::preview_recruit_stats(const std::string& def_id) const {
  RecruitPreview p;
  if (!UnitCatalog::get_by_id(def_id)) return p;
  std::unique_ptr<Unit> u = UnitFactory::make(def_id, Unit::Team::PLAYER);
  if (!u) return p;
  _apply_recruit_stat_mods(u.get());
  p.valid = true;
  p.max_hp = u->max_hp;
  p.attack_damage = u->attack_damage;
  p.speed = u->speed;
  p.attack_range = u->attack_range;
  return p;  // the unit never entered the tree and goes with this scope
}
