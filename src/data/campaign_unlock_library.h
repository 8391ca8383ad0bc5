// What the campaign unlocks at the end of each chapter: one gate per chapter but the last, each
// a list of unit and chip offers (named by unlock id) and a rule for handing them out (granted
// outright, picked by the player, or everything still missing). Also names the starter units and
// starter chip behaviours of a fresh profile. Stateless: reads the meta record, never writes it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"

struct MetaProgress;

struct CampaignUnlockOffer {
  std::string type;  // "unit" or "chip"
  std::string unlock_id;

  bool operator==(const CampaignUnlockOffer& other) const = default;
};

struct CampaignUnlockGate {
  std::vector<CampaignUnlockOffer> offers;  // units first, then chips
  int unit_picks = 0;
  int chip_picks = 0;
  bool auto_grant = false;
  bool grant_all_remaining = false;

  bool empty() const { return offers.empty(); }
};

class CampaignUnlockLibrary {
 public:
  static constexpr const char* OFFER_UNIT = "unit";
  static constexpr const char* OFFER_CHIP = "chip";

  // Squad heroes that need no unlock, in roster order.
  static inline const std::vector<std::string> STARTER_UNIT_IDS = {
      "prehistoric_berserker", "prehistoric_barbarian", "prehistoric_shaman", "undead_warrior",
      "medieval_archer"};

  // Chapter ids that have a gate, in gate order.
  static const std::vector<std::string>& gate_chapter_ids();
  // The chapter's gate, or an empty gate for a chapter without one.
  static const CampaignUnlockGate& gate_for_chapter(const std::string& chapter_id);
  // Every offer of the gate, held or not.
  static std::vector<CampaignUnlockOffer> all_offers(const std::string& chapter_id);
  // The gate's offers the meta record does not hold yet (offers without an id are dropped).
  // With no meta record: every offer that has an id.
  static std::vector<CampaignUnlockOffer> available_offers(const std::string& chapter_id,
                                                           const MetaProgress* meta);
  static std::vector<CampaignUnlockOffer> available_offers(
      const std::string& chapter_id, const std::shared_ptr<MetaProgress>& meta) {
    return available_offers(chapter_id, meta.get());
  }
  static int unit_picks(const std::string& chapter_id);
  static int chip_picks(const std::string& chapter_id);
  static int picks_allowed(const std::string& chapter_id);
  static bool is_auto_grant(const std::string& chapter_id);
  static bool is_grant_all_remaining(const std::string& chapter_id);
  static bool has_pending_picks(const std::string& chapter_id, const MetaProgress* meta);
  static bool has_pending_picks(const std::string& chapter_id,
                                const std::shared_ptr<MetaProgress>& meta) {
    return has_pending_picks(chapter_id, meta.get());
  }

  // Distinct unlock ids of all gates, in gate and offer order.
  static const std::vector<std::string>& all_campaign_unlock_ids();
  static bool is_campaign_unlock(const std::string& unlock_id);
  // Every offer of every gate whose id the meta record lacks; empty without a meta record.
  static std::vector<CampaignUnlockOffer> pending_grant_all_offers(const MetaProgress* meta);
  static std::vector<CampaignUnlockOffer> pending_grant_all_offers(
      const std::shared_ptr<MetaProgress>& meta) {
    return pending_grant_all_offers(meta.get());
  }

  // Offers split by kind, order kept.
  static std::vector<CampaignUnlockOffer> unit_offers(const std::vector<CampaignUnlockOffer>& offers);
  static std::vector<CampaignUnlockOffer> chip_offers(const std::vector<CampaignUnlockOffer>& offers);
  // The unlock ids of a list of offers, order kept.
  static std::vector<std::string> unlock_ids_of(const std::vector<CampaignUnlockOffer>& offers);

  static bool is_starter_unit(const std::string& unit_id);
  static bool is_starter_chip_behavior(Behavior behavior);
  static const std::vector<Behavior>& starter_chip_behaviors();
};
