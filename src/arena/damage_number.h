// A floating damage or heal number. The arena owns when one appears; on entering the tree the
// number builds its label and runs its rise-and-fade, then frees itself.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/core/node2d.h"

namespace eng {
class Label2D;
}

class DamageNumber : public eng::Node2D {
 public:
  enum class Style { NORMAL, OVERKILL, EXECUTE_KILL };

  static constexpr double RISE = 42.0;
  static constexpr double LIFETIME = 0.75;
  static constexpr double BIG_FONT_SCALE = 1.6;
  static constexpr eng::Color OVERKILL_COLOR{1.0f, 0.85f, 0.25f};
  static constexpr eng::Color EXECUTE_COLOR{1.0f, 0.3f, 0.05f};
  static constexpr eng::Color HEAL_COLOR{0.45f, 1.0f, 0.55f};
  static constexpr eng::Color NORMAL_COLOR{1.0f, 0.35f, 0.35f};
  static constexpr int BASE_FONT_SIZE = 22;
  static constexpr int DRAW_Z = 100;
  // The fade starts this far into the rise (a fraction of LIFETIME).
  static constexpr double FADE_DELAY_FRACTION = 0.35;
  // Distance above the hit point at which the arena places a number.
  static constexpr double SPAWN_LIFT = 26.0;

  // What a number shows, before the interface scale.
  static std::string text_for(double amount, Style style);
  static eng::Color color_for(double amount, Style style);
  static int base_font_size_for(double amount, Style style);

  // Called before the number enters the tree. A negative amount is a heal.
  void setup(double amount, Style style) {
    amount_ = amount;
    style_ = style;
  }
  double amount() const { return amount_; }
  Style style() const { return style_; }
  // The label built on entering the tree (null before).
  eng::Label2D* label() const { return label_; }

  void _enter_tree() override;
  const char* get_class() const override { return "DamageNumber"; }

 private:
  eng::Label2D* label_ = nullptr;
  double amount_ = 0.0;
  Style style_ = Style::NORMAL;
};
