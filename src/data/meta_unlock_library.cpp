// Meta unlock table and its grants.
#include "data/meta_unlock_library.h"

#include "data/meta_progress.h"
#include "engine/core/log.h"

namespace {

// The rows are built on the first call and then live until the program ends, so references into
// them stay valid. Ids are what the record's unlock list stores: renaming one here makes players
// who hold the old id count as not having it, and the row is granted to them again.
const std::vector<UnlockDef>& table() {
  using U = UnlockLibrary;
  // Row order is the order in which check_and_grant returns new unlocks. Designated initialisers
  // must follow the member order of UnlockDef, and skip_cross_mode_note is set in none of the
  // rows, so it stays false throughout.
  static const std::vector<UnlockDef> rows = {
      {.id = "xeno_beamer", .display_name = "Beamer",
       .description = "New unit unlocked: cross-era duelist whose strikes "
                      "cut through anyone lined up behind the target.",
       .trigger_kind = U::TRIGGER_WAVE, .trigger_value = U::WAVE_TIER_1},
      {.id = "glass_cannon", .display_name = "Glass Cannon",
       .description = "New skill unlocked: deal more damage at the cost of fragility.",
       .trigger_kind = U::TRIGGER_WAVE, .trigger_value = U::WAVE_TIER_2},
      {.id = "xeno_assassin", .display_name = "Stalker",
       .description = "New unit unlocked: opens combat with a devastating strike.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 1},
      {.id = "chip_teleport", .display_name = "Teleport",
       .description = "New skill unlocked: blink to safety when a hit drops you into danger.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 1},
      {.id = "chip_momentum", .display_name = "Momentum",
       .description = "New skill unlocked: moving charges up a powerful next attack.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 2},
      {.id = "chip_vampiric_strikes", .display_name = "Vampiric Strikes",
       .description = "New skill unlocked: attacks heal for a fraction of damage dealt.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 2},
      {.id = "xeno_splitter", .display_name = "Splitter",
       .description = "New unit unlocked: cross-era anomaly "
                      "that splits into weaker copies on death.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 3},
      {.id = "chip_last_stand", .display_name = "Last Stand",
       .description = "New skill unlocked: survive a killing blow with brief invulnerability.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 3},
      {.id = "xeno_frost_mage", .display_name = "Frost Mage",
       .description = "New unit unlocked: ranged caster whose attacks "
                      "freeze the target and nearby foes in place.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 4},
      {.id = "chip_frenzy", .display_name = "Frenzy",
       .description = "New skill unlocked: kills grant stacking attack speed.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 4},
      {.id = "xeno_hex_weaver", .display_name = "Hex Weaver",
       .description = "New unit unlocked: ranged curse-caster "
                      "whose attacks reduce enemy damage output.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 5},
      {.id = "chip_knockback", .display_name = "Knockback",
       .description = "New skill unlocked: attacks physically shove enemies off you.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 5},
      {.id = "ascension_badge_t6", .display_name = "Ascension Badge",
       .description = "Prestige badge unlocked: shows on your "
                      "Tier 6+ card in the Ascension picker.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 6},
      {.id = "boss_gauntlet_mode", .display_name = "Boss Gauntlet",
       .description = "New mode unlocked: face every Campaign "
                      "boss back-to-back in Infinite Run's hub.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 7},
      {.id = "gauntlet_harvester", .display_name = "Harvester",
       .description = "New unit unlocked: the Gauntlet's own champion, "
                      "tamed. Pulls the weak in, keeps the strong at bay.",
       .trigger_kind = U::TRIGGER_BOSS_GAUNTLET_CLEAR, .trigger_value = 1},
      {.id = "qol_extra_reroll", .display_name = "Seasoned Merchant",
       .description = "Permanent perk: +1 free reroll every shop, from now on.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 8},
      {.id = "ascension_badge_t10", .display_name = "Ascendant's Crown",
       .description = "The crown badge unlocked: peak essence yield, "
                      "and the top card in the Ascension picker.",
       .trigger_kind = U::TRIGGER_ASCENSION, .trigger_value = 10},
  };
  return rows;
}

}  // namespace

std::vector<UnlockDef> UnlockLibrary::all() { return table(); }

UnlockDef UnlockLibrary::get_by_id(const std::string& id) {
  // A linear scan over a short table. The row is returned as a copy, so changing the result does
  // not touch the table.
  for (const UnlockDef& row : table()) {
    if (row.id == id) return row;
  }
  // An unknown id is logged as well as answered with an empty row, so probing ids that may not be
  // meta unlocks fills the log. Callers tell the two results apart with empty().
  eng::log_warning("UnlockLibrary: unknown unlock '%s'", id.c_str());
  return {};
}

// The kind is a std::string, so these comparisons go by text, not by pointer. Wave and ascension
// triggers are thresholds on the best result so far: a highest wave of 12 satisfies the row at
// WAVE_TIER_1 (10) but not the one at WAVE_TIER_2 (15).
bool UnlockLibrary::is_triggered(const UnlockDef& row, const MetaProgress& meta) {
  if (row.trigger_kind == TRIGGER_WAVE) return meta.highest_wave_reached >= row.trigger_value;
  if (row.trigger_kind == TRIGGER_ASCENSION) return meta.highest_ascension_cleared >= row.trigger_value;
  // The flag alone decides here; trigger_value plays no part for this kind.
  if (row.trigger_kind == TRIGGER_BOSS_GAUNTLET_CLEAR) return meta.boss_gauntlet_cleared;
  return false;
}

// Checks the whole table and not just the latest result, so one call catches up on everything the
// record has earned. A record without unlocks whose highest cleared tier is 3 gets the six rows
// for tiers 1, 2 and 3, plus any wave or gauntlet rows it satisfies. A second call with no new
// progress returns nothing.
std::vector<UnlockDef> UnlockLibrary::check_and_grant(MetaProgress* meta) {
  std::vector<UnlockDef> granted;
  if (meta == nullptr) return granted;
  for (const UnlockDef& row : table()) {
    // Rows already held are skipped before the trigger test, so an old unlock is not announced
    // again.
    if (meta->has_unlock(row.id)) continue;
    if (!is_triggered(row, *meta)) continue;
    // Granting changes only the unlock list, which no trigger reads, so one grant can't satisfy
    // another row and a single pass is enough.
    if (meta->grant_unlock(row.id)) granted.push_back(row);
  }
  return granted;
}

// Matches the tier exactly, unlike the threshold in is_triggered. Tier 2 yields chip_momentum and
// chip_vampiric_strikes, while tier 9 yields an empty list because no row names it.
std::vector<UnlockDef> UnlockLibrary::missing_for_tier(int64_t tier, const MetaProgress* meta) {
  std::vector<UnlockDef> out;
  for (const UnlockDef& row : table()) {
    if (row.trigger_kind != TRIGGER_ASCENSION || row.trigger_value != tier) continue;
    // Without a record nothing counts as held, so all rows of the tier are listed.
    if (meta != nullptr && meta->has_unlock(row.id)) continue;
    out.push_back(row);
  }
  return out;
}
