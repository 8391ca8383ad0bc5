/*
 * Turns a tier into the name of a theme type variation by using the enum value as an index into
 * UIStyle's shared list, so the order of the enumerators must match the order of that list.
 */
#include "ui/style/tiered.h"

#include "ui/style/ui_style.h"

TieredLabel::TieredLabel(std::string name, std::string text, Tier tier)
    : eng::Label(std::move(name), std::move(text)) {
  set_tier(tier);
}

const char* TieredLabel::variation_for(Tier tier) {
  return UIStyle::_LABEL_TIER_VARIATIONS[static_cast<size_t>(tier)];
}

void TieredLabel::set_tier(Tier tier) {
  tier_ = tier;
  set_theme_type_variation(variation_for(tier));
}

TieredButton::TieredButton(std::string name, std::string text, Tier tier)
    : eng::Button(std::move(name), std::move(text)) {
  set_tier(tier);
}

// COMPACT has the value 2, so it reads index 7, "CompactButton".
const char* TieredButton::variation_for(Tier tier) {
  // The button tiers follow the five label tiers in the shared list.
  return UIStyle::_LABEL_TIER_VARIATIONS[5 + static_cast<size_t>(tier)];
}

void TieredButton::set_tier(Tier tier) {
  tier_ = tier;
  set_theme_type_variation(variation_for(tier));
}
