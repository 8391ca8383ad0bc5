// The player chip library (the 31 chips players can equip, buy and upgrade) and the icon
// lookup for chip categories and unit stats. Both are stateless tables with pure lookups;
// every chip handed out is a fresh copy the caller owns.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/chip.h"
#include "engine/core/math.h"

struct MetaProgress;

class ChipLibrary {
 public:
  // Prices of levels 1, 2 and 3 of every upgradeable library chip.
  static constexpr int UPGRADE_MAX_LEVEL = 3;
  static const std::vector<int>& upgrade_costs();

  // The 31 chips in display and shop order, built fresh on every call.
  static std::vector<ChipRef> all();
  // Whether a player may use the chip: unlocked, always available, or granted by the
  // developer full-roster switch for campaign unlocks. With no meta record every chip is.
  static bool is_available_chip(const ChipRef& chip, const MetaProgress* meta);
  static bool is_available_chip(const ChipRef& chip, const std::shared_ptr<MetaProgress>& meta) {
    return is_available_chip(chip, meta.get());
  }
  // A fresh copy of the first row with that behaviour index, or null.
  static ChipRef find_by_behavior(int behavior_index);
  static ChipRef find_by_behavior(Behavior b) { return find_by_behavior(static_cast<int>(b)); }
};

// Icon assets for chip categories and unit stats. Icons are returned as asset paths
// ("assets/icons/..."); an empty path means no icon. The UI layer loads the texture.
class IconLibrary {
 public:
  static std::string texture_for_category(int category);
  static std::string texture_for_category(Category c) {
    return texture_for_category(static_cast<int>(c));
  }
  // The chip's own icon_path when that asset exists, else its category icon.
  static std::string texture_for_chip(const ChipRef& chip);
  // White for a null chip or one with its own icon; otherwise the category tint.
  static eng::Color modulate_for_chip(const ChipRef& chip);
  static eng::Color modulate_for_category(int category);
  static eng::Color modulate_for_category(Category c) {
    return modulate_for_category(static_cast<int>(c));
  }
  // "Health", "Damage", "Speed" or "Range"; empty for another name.
  static std::string texture_for_stat(const std::string& stat_name);
};
