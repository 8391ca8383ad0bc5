// A floating damage or heal number. The arena owns when one appears; the label and its
// rise-and-fade animation belong to the presentation layer, which builds on this record.
#pragma once
#include "engine/math.h"
#include "engine/node2d.h"

class DamageNumber : public eng::Node2D {
 public:
  enum class Style { NORMAL, OVERKILL, EXECUTE_KILL };

  static constexpr double RISE = 42.0;
  static constexpr double LIFETIME = 0.75;
  static constexpr double BIG_FONT_SCALE = 1.6;
  static constexpr eng::Color OVERKILL_COLOR{1.0f, 0.85f, 0.25f};
  static constexpr eng::Color EXECUTE_COLOR{1.0f, 0.3f, 0.05f};

  // Called before the number enters the tree. A negative amount is a heal.
  void setup(double amount, Style style) {
    amount_ = amount;
    style_ = style;
  }
  double amount() const { return amount_; }
  Style style() const { return style_; }

  const char* get_class() const override { return "DamageNumber"; }

 private:
  double amount_ = 0.0;
  Style style_ = Style::NORMAL;
};
