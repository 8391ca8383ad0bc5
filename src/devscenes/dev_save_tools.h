// Developer save tools: one-shot scenes that write prepared values into the meta record of the
// user folder (--user-dir), so achievements, unlocks, talents, essence and the records can be
// looked at without playing for them. Writing the record is their purpose, so they keep no
// backup; they touch nothing but the meta file. Each does its work when entered, saves once,
// prints its lines under its own tag and quits with exit code 0; when the save fails it says so
// instead and quits with 1.
#pragma once
#include <string>
#include <vector>

#include "data/loadout.h"
#include "engine/core/node.h"

struct MetaProgress;

class DevSaveTool : public eng::Node {
 public:
  explicit DevSaveTool(std::string tool_name);
  void _ready() override;

  const std::string& tool_name() const { return _name; }
  // "[ToolName] " + text.
  std::string tagged(const std::string& text) const;

 protected:
  struct Line {
    std::string text;
    bool warning = false;
  };
  // Changes the record; the lines come out after the record is saved. Lines that belong before
  // the save are printed directly.
  virtual std::vector<Line> apply(MetaProgress& meta) = 0;

 private:
  std::string _name;
};

class DevInjectAllCheckerAchievements : public DevSaveTool {
 public:
  static inline const std::vector<std::string> XENO_UNLOCKS = {"xeno_beamer", "xeno_assassin", "xeno_splitter",
                                                               "xeno_frost_mage", "xeno_hex_weaver"};
  static inline const std::vector<std::string> COMPLETED_BRANCHES = {"tank", "striker"};
  static inline const std::vector<std::string> REGULAR_ENEMY_IDS = {
      "prehistoric_nomad",  "prehistoric_bowman",  "prehistoric_ogre",      "prehistoric_witchdoctor",
      "medieval_paladin",   "medieval_revenant",   "medieval_dark_wizard",  "medieval_ghost_archer",
      "undead_walker",      "undead_spitter",      "undead_exploder",       "undead_priest",
      "undead_dark_knight", "undead_plague_brute", "modern_looter",         "modern_shotgunner",
      "modern_hazmat",      "modern_grenadier",    "modern_paramedic"};
  static constexpr double DEFAULT_CAMPAIGN_SECONDS = 1000.0;

  DevInjectAllCheckerAchievements() : DevSaveTool("DevInjectAllCheckerAchievements") {}

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

class DevInjectAllEventAchievements : public DevSaveTool {
 public:
  static inline const std::vector<std::string> EVENT_DRIVEN_IDS = {
      "tribe_broken",   "crown_fallen",        "silence_ends",   "world_secured",
      "the_ondrith",    "first_blood",         "full_squad",     "open_for_business",
      "into_the_rift",  "united_front",        "no_turning_back", "self_sufficient",
      "glass_cannon_gambit", "evolved",        "doctors_orders", "caster_down",
      "silence_the_choir", "grave_robber",     "pop_from_a_distance", "no_cloud_cover",
      "toxin_free",     "web_broken",          "anchor_breaker", "minimal_ondrith",
      "untouched",      "shield_wall",         "thats_not_supposed_to_happen", "overkill",
      "frozen_solid",   "cursed"};

  DevInjectAllEventAchievements() : DevSaveTool("DevInjectAllEventAchievements") {}

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

class DevInjectAllIRUnlocks : public DevSaveTool {
 public:
  static constexpr int64_t WAVE_REACHED = 30;
  DevInjectAllIRUnlocks() : DevSaveTool("DevInjectAllIRUnlocks") {}

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

class DevInjectCampaignClear : public DevSaveTool {
 public:
  static constexpr double CLEAR_SECONDS = 600.0;
  DevInjectCampaignClear() : DevSaveTool("DevInjectCampaignClear") {}

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

class DevInjectChaosTestSetup : public DevSaveTool {
 public:
  static constexpr const char* CHAOS_UNLOCK = "chaos_mode";
  // The summed price of every talent rank up to its maximum.
  static constexpr int64_t TOTAL_SPENT = 895;
  static constexpr int64_t LEFTOVER_BALANCE = 300;
  DevInjectChaosTestSetup() : DevSaveTool("DevInjectChaosTestSetup") {}

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

class DevInjectEssenceBump : public DevSaveTool {
 public:
  static constexpr int64_t ESSENCE = 5000;
  DevInjectEssenceBump() : DevSaveTool("DevInjectEssenceBump") {}

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

class DevInjectPartialAchievements : public DevSaveTool {
 public:
  static inline const std::vector<std::string> EVENT_EARNED = {
      "first_blood",  "full_squad",      "open_for_business", "into_the_rift",
      "united_front", "no_turning_back", "evolved",           "doctors_orders",
      "pop_from_a_distance", "anchor_breaker", "untouched",   "overkill"};
  DevInjectPartialAchievements() : DevSaveTool("DevInjectPartialAchievements") {}
  // The twelve event ids, then every checker row and chapter-boss row in table order.
  static std::vector<std::string> granted_list();

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

class DevInjectRecordsTestData : public DevSaveTool {
 public:
  DevInjectRecordsTestData() : DevSaveTool("DevInjectRecordsTestData") {}
  // Unit n carries the library chips at (n * k + i) modulo the library size, i < k.
  static Loadout _build_squad(const std::vector<std::string>& unit_ids, int chips_per_unit);
  // Every step-th player unit of the catalogue, step = pool size / count (at least 1).
  static std::vector<std::string> _pick_showcase_ids(int count);

 protected:
  std::vector<Line> apply(MetaProgress& meta) override;
};

// Registers the save tools as developer scenes.
void register_dev_save_tools();
