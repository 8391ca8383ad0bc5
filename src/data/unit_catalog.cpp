// Catalogue queries over the unit table (built in unit_table.cpp).
#include "data/unit_catalog.h"

#include <algorithm>

#include "data/campaign_unlock_library.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"

// None of these kinds exists in the table, so a Summon chip without a kind summons nothing.
const std::map<std::string, std::string> UnitCatalog::BASIC_MINION_BY_TAG = {
    {"prehistoric", "prehistoric_minion"},
    {"medieval", "medieval_minion"},
    {"undead", "undead_minion"},
    {"modern", "modern_minion"},
};

// These names are matched by text against a definition's faction, so the spelling must agree with
// the table. The factions "Ondrith" and "Gauntlet" are left out of this order.
std::vector<std::string> UnitCatalog::faction_order() {
  return {"Prehistoric", "Medieval", "Undead", "Modern", "Unlocked"};
}

const std::vector<UnitDefRef>& UnitCatalog::all() {
  // An empty list means not built yet, so the table is built on the first call and later calls
  // return the same records.
  static std::vector<UnitDefRef> cache;
  if (cache.empty()) cache = _build_all();
  return cache;
}

UnitDefRef UnitCatalog::get_by_id(const std::string& id) {
  if (id.empty()) return nullptr;
  for (const UnitDefRef& def : all()) {
    if (def->id == id) return def;
  }
  return nullptr;
}

std::vector<std::string> UnitCatalog::player_eligible_ids() {
  std::vector<std::string> ids;
  for (const UnitDefRef& def : all()) {
    if (def->player_eligible) ids.push_back(def->id);
  }
  return ids;
}

bool UnitCatalog::is_available_def(const UnitDefRef& def, const MetaProgress* meta) {
  if (!def) return false;
  if (def->unlock_id.empty()) return true;
  if (meta == nullptr) return true;
  if (meta->has_unlock(def->unlock_id)) return true;
  // The developer switches count only once the meta record has refused. This one opens campaign
  // unlocks alone.
  if (DevFlags::dev_full_roster_active() &&
      CampaignUnlockLibrary::is_campaign_unlock(def->unlock_id)) {
    return true;
  }
  // This tests the tag "unlocked", not the faction or the unlock id: xeno_beamer passes,
  // medieval_knight does not.
  if (DevFlags::force_xeno_unlocked_active() &&
      std::find(def->tags.begin(), def->tags.end(), "unlocked") != def->tags.end()) {
    return true;
  }
  return false;
}

bool UnitCatalog::is_available_id(const std::string& id, const MetaProgress* meta) {
  return is_available_def(get_by_id(id), meta);
}

std::string UnitCatalog::basic_minion_for_tags(const std::vector<std::string>& tags) {
  // The unit's own tag order decides, not the map's: {"melee", "undead", "modern"} gives
  // "undead_minion".
  for (const std::string& tag : tags) {
    auto it = BASIC_MINION_BY_TAG.find(tag);
    if (it != BASIC_MINION_BY_TAG.end()) return it->second;
  }
  return "";
}
