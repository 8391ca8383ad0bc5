/*
 * Connects to unit signals and answers them with sounds placed at the unit, if an AudioDirector
 * exists. Units already in the arena's lists and units registered later both pass through
 * wire_unit, which connects each one a single time. The handlers hold the unit's id, not its
 * pointer, and look the unit up again when a signal arrives.
 */
#include "arena/combat_sfx_router.h"

#include "arena/arena.h"
#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "combat/unit.h"

void CombatSfxRouter::wire_arena(Arena* arena) {
  if (!arena) return;
  // The name given to connect is the key tested here, so a repeated call adds no second
  // subscription.
  if (!arena->unit_registered.is_connected(this, "wire_unit"))
    arena->unit_registered.connect(this, &CombatSfxRouter::wire_unit, "wire_unit");
  for (const auto* list : {&arena->player_units, &arena->enemy_units})
    for (const eng::Handle<Unit>& h : *list)
      if (Unit* u = h.get()) wire_unit(u);
}

void CombatSfxRouter::wire_unit(Unit* unit) {
  // The insert both tests and records the id. Without it, a unit wired twice would play each sound
  // twice.
  if (!unit || !_wired.insert(unit->get_instance_id()).second) return;
  const eng::ObjectId id = unit->get_instance_id();
  unit->chip_fired.connect([this, id](ChipRef chip) { _on_unit_chip_fired(chip, id); }, this,
                           "_on_unit_chip_fired");
  unit->healed.connect([this, id](Unit*, double amount) { _on_unit_healed(amount, id); }, this,
                       "_on_unit_healed");
}

bool CombatSfxRouter::is_wired(const Unit* unit) const {
  return unit && _wired.count(unit->get_instance_id()) != 0;
}

void CombatSfxRouter::_on_unit_chip_fired(const ChipRef& chip, eng::ObjectId unit_id) {
  auto* unit = static_cast<Unit*>(eng::instance_from_id(unit_id));
  if (!chip || !unit) return;
  const std::string sfx = SfxLibrary::resolve_chip(chip->behavior);
  if (sfx.empty()) return;
  if (AudioDirector* audio = AudioDirector::instance())
    audio->play_sfx(sfx, unit->get_global_position(), 0.0);
}

void CombatSfxRouter::_on_unit_healed(double amount, eng::ObjectId unit_id) {
  auto* unit = static_cast<Unit*>(eng::instance_from_id(unit_id));
  if (amount <= 0.0 || !unit) return;
  if (AudioDirector* audio = AudioDirector::instance())
    audio->play_sfx(SfxLibrary::SFX_HEAL, unit->get_global_position(), _HEAL_VOLUME_OFFSET_DB);
}
