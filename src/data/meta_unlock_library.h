// The seventeen unlocks that meta-progression runs earn (infinite runs, squad runs, the boss
// gauntlet), each with a trigger on the meta record: highest wave reached, highest ascension
// tier cleared, or a boss gauntlet won. check_and_grant adds satisfied unlocks to the record's
// unlock list; the caller saves it. The campaign's chapter-end unlocks are separate
// (CampaignUnlockLibrary).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MetaProgress;

struct UnlockDef {
  std::string id;  // the unlock id units and chips carry, or a feature switch
  std::string display_name;
  std::string description;
  std::string trigger_kind;
  int64_t trigger_value = 0;
  bool skip_cross_mode_note = false;  // hides "Also unlocked in Campaign mode." on the notice

  bool empty() const { return id.empty(); }
};

class UnlockLibrary {
 public:
  static constexpr const char* TRIGGER_WAVE = "wave";
  static constexpr const char* TRIGGER_ASCENSION = "ascension";
  static constexpr const char* TRIGGER_BOSS_GAUNTLET_CLEAR = "boss_gauntlet_clear";
  static constexpr int WAVE_TIER_1 = 10;
  static constexpr int WAVE_TIER_2 = 15;

  // A fresh list of the rows in table order.
  static std::vector<UnlockDef> all();
  // The row, or an empty one for an id that is no meta unlock.
  static UnlockDef get_by_id(const std::string& id);
  // Whether the record satisfies the row's trigger (false for an unknown trigger kind).
  static bool is_triggered(const UnlockDef& row, const MetaProgress& meta);
  // Grants every row whose trigger the record satisfies and that it does not hold yet; returns
  // the rows granted by this call, in table order. Empty without a record.
  static std::vector<UnlockDef> check_and_grant(MetaProgress* meta);
  static std::vector<UnlockDef> check_and_grant(const std::shared_ptr<MetaProgress>& meta) {
    return check_and_grant(meta.get());
  }
  // Ascension rows whose trigger value is `tier` and that the record does not hold yet (the
  // set-up screen's "Secrets to unlock" note).
  static std::vector<UnlockDef> missing_for_tier(int64_t tier, const MetaProgress* meta);
};
