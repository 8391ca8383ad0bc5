// Turns two kinds of unit events into sounds without the unit knowing about audio: a chip
// firing plays its behaviour's sound at the unit, a heal plays the heal sound. Wired once to
// the arena, it wires every unit the arena registers from then on, on both teams. (Attack,
// hurt and death sounds come from the unit itself, projectile sounds from the arena.)
#pragma once
#include <unordered_set>

#include "data/chip.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

class Arena;
class Unit;

class CombatSfxRouter : public eng::Node {
 public:
  static constexpr double _HEAL_VOLUME_OFFSET_DB = -3.0;

  CombatSfxRouter() : eng::Node("CombatSfxRouter") {}

  // Subscribes to the arena's unit_registered (once) and wires the units already listed.
  void wire_arena(Arena* arena);
  // Connects the unit's chip_fired and healed signals, once per unit.
  void wire_unit(Unit* unit);
  bool is_wired(const Unit* unit) const;

  const char* get_class() const override { return "CombatSfxRouter"; }

 private:
  void _on_unit_chip_fired(const ChipRef& chip, eng::ObjectId unit_id);
  void _on_unit_healed(double amount, eng::ObjectId unit_id);

  // Units already wired, by identity (ids are never reused); it only grows.
  std::unordered_set<eng::ObjectId> _wired;
};
