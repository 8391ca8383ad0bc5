// A label and a button whose one setting, the tier, picks a type variation of the shared theme,
// so screens give text a size class instead of a font size (the phone scale then reaches every
// tiered text through the theme).
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/label.h"

class TieredLabel : public eng::Label {
 public:
  enum class Tier { DISPLAY, TITLE, SUBTITLE, BODY, CAPTION };
  explicit TieredLabel(std::string name = {}, std::string text = {}, Tier tier = Tier::BODY);

  // Sets the type variation at once.
  void set_tier(Tier tier);
  Tier get_tier() const { return tier_; }
  static const char* variation_for(Tier tier);
  const char* get_class() const override { return "TieredLabel"; }

 private:
  Tier tier_ = Tier::BODY;
};

class TieredButton : public eng::Button {
 public:
  enum class Tier { TITLE, SUBTITLE, COMPACT };
  explicit TieredButton(std::string name = {}, std::string text = {}, Tier tier = Tier::SUBTITLE);

  void set_tier(Tier tier);
  Tier get_tier() const { return tier_; }
  static const char* variation_for(Tier tier);
  const char* get_class() const override { return "TieredButton"; }

 private:
  Tier tier_ = Tier::SUBTITLE;
};
