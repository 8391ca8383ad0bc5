// Turns a unit definition into a live unit that is neither set up nor in the scene tree. The
// caller adjusts it (stat scaling, squad slot, position, died handlers), calls setup and then
// hands it to Arena::register_unit.
#pragma once
#include <memory>
#include <string>

#include "combat/unit.h"
#include "data/unit_def.h"

class UnitFactory {
 public:
  // Null (with an error line) for an id the catalogue does not know.
  static std::unique_ptr<Unit> make(const std::string& id, Unit::Team team);
  // Null for a null definition. Signature chips become private copies.
  static std::unique_ptr<Unit> build(const UnitDefRef& def, Unit::Team team);
};
