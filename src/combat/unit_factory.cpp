// Builds units from catalogue definitions: a fresh unit on its side with the definition's
// stats (UnitStats::from_definition).
#include "combat/unit_factory.h"

#include "data/unit_catalog.h"
#include "engine/core/log.h"

std::unique_ptr<Unit> UnitFactory::make(const std::string& id, Unit::Team team) {
  UnitDefRef def = UnitCatalog::get_by_id(id);
  if (!def) {
    eng::log_error("UnitFactory: unknown unit id '%s'", id.c_str());
    return nullptr;
  }
  return build(def, team);
}

std::unique_ptr<Unit> UnitFactory::build(const UnitDefRef& def, Unit::Team team) {
  if (!def) return nullptr;
  auto u = std::make_unique<Unit>();
  u->team = team;
  u->set_stats(UnitStats::from_definition(*def));
  return u;
}
