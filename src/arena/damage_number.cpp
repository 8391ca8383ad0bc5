/*
 * Turns an amount and a style into text, colour and size with three static functions, then builds
 * the label from them when the node enters the tree. setup() has to come first, because the label
 * is not updated afterwards.
 */
#include "arena/damage_number.h"

#include <cmath>

#include "arena/display_scale.h"
#include "arena/floating_text.h"
#include "engine/ui/label.h"
#include "engine/core/log.h"

namespace {
constexpr eng::Color OUTLINE_COLOR{0.0f, 0.0f, 0.0f, 0.9f};
constexpr int OUTLINE_SIZE = 4;
constexpr eng::Vec2 LABEL_CORNER{-18.0, -14.0};

bool emphatic(DamageNumber::Style s) { return s != DamageNumber::Style::NORMAL; }
}  // namespace

std::string DamageNumber::text_for(double amount, Style style) {
  const long long shown = eng::round_half_away(std::abs(amount));
  // The sign comes from the unrounded amount: -7.4 gives "+7", while 12.0 gives "-12", or "-12!"
  // in an emphatic style. Heals return here and so never get the exclamation mark.
  if (amount < 0.0) return eng::strprintf("+%lld", shown);
  std::string t = eng::strprintf("-%lld", shown);
  if (emphatic(style)) t += "!";
  return t;
}

eng::Color DamageNumber::color_for(double amount, Style style) {
  if (amount < 0.0) return HEAL_COLOR;
  switch (style) {
    case Style::OVERKILL:
      return OVERKILL_COLOR;
    case Style::EXECUTE_KILL:
      return EXECUTE_COLOR;
    case Style::NORMAL:
      break;
  }
  return NORMAL_COLOR;
}

int DamageNumber::base_font_size_for(double amount, Style style) {
  if (amount < 0.0 || !emphatic(style)) return BASE_FONT_SIZE;
  return static_cast<int>(BASE_FONT_SIZE * BIG_FONT_SCALE);
}

void DamageNumber::_enter_tree() {
  if (label_) return;  // re-entering after a move keeps the running animation
  z_index = DRAW_Z;
  const double ui = DisplayScale::ui_scale;
  auto l = std::make_unique<eng::Label2D>("Label");
  l->text = text_for(amount_, style_);
  l->font_color = color_for(amount_, style_);
  // Both casts drop the fraction: an emphatic number is 22 * 1.6 = 35.2, so 35, and at an
  // interface scale of 1.5 it becomes 52.
  l->font_size = static_cast<int>(base_font_size_for(amount_, style_) * ui);
  l->outline_size = OUTLINE_SIZE;
  l->outline_color = OUTLINE_COLOR;
  l->position = LABEL_CORNER * ui;
  label_ = add_child(std::move(l));

  float_and_fade(this, label_, RISE, LIFETIME, FADE_DELAY_FRACTION);
}
