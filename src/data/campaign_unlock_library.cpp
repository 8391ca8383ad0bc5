// Campaign chapter-end gates and the starter roster of a fresh profile.
#include "data/campaign_unlock_library.h"

#include <algorithm>
#include <map>

#include "data/meta_progress.h"

namespace {

// These two helpers tag an id with its offer type, so the type strings come from the same
// constants that unit_offers and chip_offers filter by.
CampaignUnlockOffer unit(const char* id) { return {CampaignUnlockLibrary::OFFER_UNIT, id}; }
CampaignUnlockOffer chip(const char* id) { return {CampaignUnlockLibrary::OFFER_CHIP, id}; }

// The map serves lookups by chapter id, but it sorts its keys alphabetically and would put
// medieval_world first. The separate order list keeps the sequence of the campaign: prehistoric,
// medieval, undead, modern.
struct GateTable {
  std::vector<std::string> order;
  std::map<std::string, CampaignUnlockGate> gates;
};

const GateTable& table() {
  static const GateTable t = [] {
    GateTable g;
    // Fills both containers together, so every id in order is present in gates and the at() calls
    // further down cannot throw. Add each chapter once: emplace keeps the first gate for a
    // repeated key, while order would list the id twice.
    auto add = [&g](const char* chapter, CampaignUnlockGate gate) {
      g.order.push_back(chapter);
      g.gates.emplace(chapter, std::move(gate));
    };
    {
      CampaignUnlockGate gate;
      gate.offers = {unit("medieval_knight"), unit("medieval_mage"), chip("chip_tank_buster"),
                     chip("chip_on_kill_heal"), chip("chip_emergency_shield")};
      // Both pick counts stay 0 for a gate that is granted outright, so picks_allowed reports 0
      // for it.
      gate.auto_grant = true;
      add("prehistoric_world", std::move(gate));
    }
    {
      CampaignUnlockGate gate;
      gate.offers = {unit("undead_archer"),     unit("undead_wizard"),    unit("modern_riot_shield"),
                     chip("chip_skirmisher"),   chip("chip_hold_ground"), chip("chip_panic_burst"),
                     chip("chip_antidote"),     chip("chip_execute"),     chip("chip_hit_and_run"),
                     chip("chip_splash_bolt")};
      // Two of three units and three of seven chips may be picked, so a full choice still leaves
      // one unit and four chips unheld.
      gate.unit_picks = 2;
      gate.chip_picks = 3;
      add("medieval_world", std::move(gate));
    }
    {
      CampaignUnlockGate gate;
      gate.offers = {unit("modern_slayer"), unit("modern_marksman"), chip("chip_target_support"),
                     chip("chip_chain_strike"), chip("chip_pulse_aura")};
      gate.unit_picks = 1;
      gate.chip_picks = 2;
      add("undead_world", std::move(gate));
    }
    {
      CampaignUnlockGate gate;
      gate.offers = {chip("chip_target_rift_anchor")};
      gate.auto_grant = true;
      // A player who took the five offers of the first gate and every allowed pick of the next two
      // holds 5+5+3 = 13 of the 21 offers. pending_grant_all_offers then lists the other 8: seven
      // passed over earlier and this gate's chip.
      gate.grant_all_remaining = true;
      add("modern_world", std::move(gate));
    }
    return g;
  }();
  return t;
}

// Without a record nothing counts as held, which is why available_offers then returns the whole
// gate.
bool holds(const MetaProgress* meta, const std::string& unlock_id) {
  return meta != nullptr && meta->has_unlock(unlock_id);
}

std::vector<CampaignUnlockOffer> of_type(const std::vector<CampaignUnlockOffer>& offers,
                                         const char* type) {
  std::vector<CampaignUnlockOffer> out;
  for (const CampaignUnlockOffer& o : offers) {
    // The offer's type is a std::string, so this compares the text and not the pointers.
    if (o.type == type) out.push_back(o);
  }
  return out;
}

}  // namespace

const std::vector<std::string>& CampaignUnlockLibrary::gate_chapter_ids() { return table().order; }

// Returns a reference into the static table, or to one shared empty gate with no offers, no picks
// and both flags false. The accessors below therefore need no check of their own for an unknown
// chapter.
const CampaignUnlockGate& CampaignUnlockLibrary::gate_for_chapter(const std::string& chapter_id) {
  static const CampaignUnlockGate none;
  const auto& gates = table().gates;
  auto it = gates.find(chapter_id);
  return it == gates.end() ? none : it->second;
}

std::vector<CampaignUnlockOffer> CampaignUnlockLibrary::all_offers(const std::string& chapter_id) {
  return gate_for_chapter(chapter_id).offers;
}

std::vector<CampaignUnlockOffer> CampaignUnlockLibrary::available_offers(
    const std::string& chapter_id, const MetaProgress* meta) {
  std::vector<CampaignUnlockOffer> out;
  for (const CampaignUnlockOffer& o : gate_for_chapter(chapter_id).offers) {
    if (o.unlock_id.empty() || holds(meta, o.unlock_id)) continue;
    out.push_back(o);
  }
  return out;
}

int CampaignUnlockLibrary::unit_picks(const std::string& chapter_id) {
  return gate_for_chapter(chapter_id).unit_picks;
}

int CampaignUnlockLibrary::chip_picks(const std::string& chapter_id) {
  return gate_for_chapter(chapter_id).chip_picks;
}

// The sum of two separate allowances: undead_world gives 1 unit + 2 chips = 3, but that does not
// mean three chips may be taken.
int CampaignUnlockLibrary::picks_allowed(const std::string& chapter_id) {
  return unit_picks(chapter_id) + chip_picks(chapter_id);
}

bool CampaignUnlockLibrary::is_auto_grant(const std::string& chapter_id) {
  return gate_for_chapter(chapter_id).auto_grant;
}

bool CampaignUnlockLibrary::is_grant_all_remaining(const std::string& chapter_id) {
  return gate_for_chapter(chapter_id).grant_all_remaining;
}

// True while any offer of the gate is unheld. It looks neither at the pick counts nor at
// auto_grant, so it stays true after a player has used up the picks of medieval_world and left
// some offers behind.
bool CampaignUnlockLibrary::has_pending_picks(const std::string& chapter_id,
                                              const MetaProgress* meta) {
  if (gate_for_chapter(chapter_id).empty()) return false;
  return !available_offers(chapter_id, meta).empty();
}

// Computed once from the static table. The linear search drops repeated ids while keeping the
// first position of each, which a set would not do.
const std::vector<std::string>& CampaignUnlockLibrary::all_campaign_unlock_ids() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (const std::string& chapter : table().order) {
      for (const CampaignUnlockOffer& o : table().gates.at(chapter).offers) {
        if (o.unlock_id.empty()) continue;
        if (std::find(out.begin(), out.end(), o.unlock_id) == out.end()) out.push_back(o.unlock_id);
      }
    }
    return out;
  }();
  return ids;
}

bool CampaignUnlockLibrary::is_campaign_unlock(const std::string& unlock_id) {
  if (unlock_id.empty()) return false;
  const auto& ids = all_campaign_unlock_ids();
  return std::find(ids.begin(), ids.end(), unlock_id) != ids.end();
}

// Walks all the gates, not just the one flagged grant_all_remaining, so offers passed over at
// earlier chapters are included. A null record gives an empty list here, the opposite of
// available_offers, so nothing is handed out when there is no profile to check against.
std::vector<CampaignUnlockOffer> CampaignUnlockLibrary::pending_grant_all_offers(
    const MetaProgress* meta) {
  std::vector<CampaignUnlockOffer> out;
  if (meta == nullptr) return out;
  for (const std::string& chapter : table().order) {
    for (const CampaignUnlockOffer& o : table().gates.at(chapter).offers) {
      if (o.unlock_id.empty() || meta->has_unlock(o.unlock_id)) continue;
      out.push_back(o);
    }
  }
  return out;
}

std::vector<CampaignUnlockOffer> CampaignUnlockLibrary::unit_offers(
    const std::vector<CampaignUnlockOffer>& offers) {
  return of_type(offers, OFFER_UNIT);
}

std::vector<CampaignUnlockOffer> CampaignUnlockLibrary::chip_offers(
    const std::vector<CampaignUnlockOffer>& offers) {
  return of_type(offers, OFFER_CHIP);
}

std::vector<std::string> CampaignUnlockLibrary::unlock_ids_of(
    const std::vector<CampaignUnlockOffer>& offers) {
  std::vector<std::string> out;
  out.reserve(offers.size());
  // Copies each id as it is, including empty or repeated ones, so the result lines up index by
  // index with the offers.
  for (const CampaignUnlockOffer& o : offers) out.push_back(o.unlock_id);
  return out;
}

bool CampaignUnlockLibrary::is_starter_unit(const std::string& unit_id) {
  const auto& ids = STARTER_UNIT_IDS;
  return std::find(ids.begin(), ids.end(), unit_id) != ids.end();
}

// A function-local static, built on first use; is_starter_chip_behavior searches this same list,
// so an added behaviour counts in both places.
const std::vector<Behavior>& CampaignUnlockLibrary::starter_chip_behaviors() {
  static const std::vector<Behavior> behaviors = {
      Behavior::CLOSEST_ENEMY, Behavior::LOWEST_HP_ENEMY, Behavior::KEEP_DISTANCE,
      Behavior::LOW_HP_FLEE,   Behavior::ON_HIT_BURST,    Behavior::ON_KILL_HEAL,
      Behavior::IRON_SKIN,     Behavior::TARGET_SUMMONER, Behavior::PACK_FOLLOW};
  return behaviors;
}

bool CampaignUnlockLibrary::is_starter_chip_behavior(Behavior behavior) {
  const auto& b = starter_chip_behaviors();
  return std::find(b.begin(), b.end(), behavior) != b.end();
}
