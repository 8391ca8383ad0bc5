// Meta unlock table and its grants.
#include "data/meta_unlock_library.h"

#include "data/meta_progress.h"
#include "engine/log.h"

namespace {

const std::vector<UnlockDef>& table() {
  using U = UnlockLibrary;
  static const std::vector<UnlockDef> rows = {
      {"xeno_beamer", "Beamer",
       "New unit unlocked: cross-era duelist whose strikes cut through anyone lined up behind the "
       "target.",
       U::TRIGGER_WAVE, U::WAVE_TIER_1},
      {"glass_cannon", "Glass Cannon", "New skill unlocked: deal more damage at the cost of fragility.",
       U::TRIGGER_WAVE, U::WAVE_TIER_2},
      {"xeno_assassin", "Stalker", "New unit unlocked: opens combat with a devastating strike.",
       U::TRIGGER_ASCENSION, 1},
      {"chip_teleport", "Teleport",
       "New skill unlocked: blink to safety when a hit drops you into danger.", U::TRIGGER_ASCENSION, 1},
      {"chip_momentum", "Momentum", "New skill unlocked: moving charges up a powerful next attack.",
       U::TRIGGER_ASCENSION, 2},
      {"chip_vampiric_strikes", "Vampiric Strikes",
       "New skill unlocked: attacks heal for a fraction of damage dealt.", U::TRIGGER_ASCENSION, 2},
      {"xeno_splitter", "Splitter",
       "New unit unlocked: cross-era anomaly that splits into weaker copies on death.",
       U::TRIGGER_ASCENSION, 3},
      {"chip_last_stand", "Last Stand",
       "New skill unlocked: survive a killing blow with brief invulnerability.", U::TRIGGER_ASCENSION, 3},
      {"xeno_frost_mage", "Frost Mage",
       "New unit unlocked: ranged caster whose attacks freeze the target and nearby foes in place.",
       U::TRIGGER_ASCENSION, 4},
      {"chip_frenzy", "Frenzy", "New skill unlocked: kills grant stacking attack speed.",
       U::TRIGGER_ASCENSION, 4},
      {"xeno_hex_weaver", "Hex Weaver",
       "New unit unlocked: ranged curse-caster whose attacks reduce enemy damage output.",
       U::TRIGGER_ASCENSION, 5},
      {"chip_knockback", "Knockback", "New skill unlocked: attacks physically shove enemies off you.",
       U::TRIGGER_ASCENSION, 5},
      {"ascension_badge_t6", "Ascension Badge",
       "Prestige badge unlocked: shows on your Tier 6+ card in the Ascension picker.",
       U::TRIGGER_ASCENSION, 6},
      {"boss_gauntlet_mode", "Boss Gauntlet",
       "New mode unlocked: face every Campaign boss back-to-back in Infinite Run's hub.",
       U::TRIGGER_ASCENSION, 7},
      {"gauntlet_harvester", "Harvester",
       "New unit unlocked: the Gauntlet's own champion, tamed. Pulls the weak in, keeps the strong at "
       "bay.",
       U::TRIGGER_BOSS_GAUNTLET_CLEAR, 1},
      {"qol_extra_reroll", "Seasoned Merchant", "Permanent perk: +1 free reroll every shop, from now on.",
       U::TRIGGER_ASCENSION, 8},
      {"ascension_badge_t10", "Ascendant's Crown",
       "The crown badge unlocked: peak essence yield, and the top card in the Ascension picker.",
       U::TRIGGER_ASCENSION, 10},
  };
  return rows;
}

}  // namespace

std::vector<UnlockDef> UnlockLibrary::all() { return table(); }

UnlockDef UnlockLibrary::get_by_id(const std::string& id) {
  for (const UnlockDef& row : table()) {
    if (row.id == id) return row;
  }
  eng::log_warning("UnlockLibrary: unknown unlock '%s'", id.c_str());
  return {};
}

bool UnlockLibrary::is_triggered(const UnlockDef& row, const MetaProgress& meta) {
  if (row.trigger_kind == TRIGGER_WAVE) return meta.highest_wave_reached >= row.trigger_value;
  if (row.trigger_kind == TRIGGER_ASCENSION) return meta.highest_ascension_cleared >= row.trigger_value;
  if (row.trigger_kind == TRIGGER_BOSS_GAUNTLET_CLEAR) return meta.boss_gauntlet_cleared;
  return false;
}

std::vector<UnlockDef> UnlockLibrary::check_and_grant(MetaProgress* meta) {
  std::vector<UnlockDef> granted;
  if (meta == nullptr) return granted;
  for (const UnlockDef& row : table()) {
    if (meta->has_unlock(row.id)) continue;
    if (!is_triggered(row, *meta)) continue;
    if (meta->grant_unlock(row.id)) granted.push_back(row);
  }
  return granted;
}

std::vector<UnlockDef> UnlockLibrary::missing_for_tier(int64_t tier, const MetaProgress* meta) {
  std::vector<UnlockDef> out;
  for (const UnlockDef& row : table()) {
    if (row.trigger_kind != TRIGGER_ASCENSION || row.trigger_value != tier) continue;
    if (meta != nullptr && meta->has_unlock(row.id)) continue;
    out.push_back(row);
  }
  return out;
}
