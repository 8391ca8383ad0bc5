/*
 * Builds a label from the stored text on first entering the tree and hands its motion and removal
 * to float_and_fade.
 */
#include "arena/skill_callout.h"

#include "arena/display_scale.h"
#include "arena/floating_text.h"
#include "data/chip.h"
#include "engine/ui/label.h"

namespace {
constexpr eng::Color OUTLINE_COLOR{0.0f, 0.0f, 0.0f, 0.9f};
constexpr int OUTLINE_SIZE = 4;
constexpr eng::Vec2 LABEL_CORNER{-40.0, -14.0};
}  // namespace

void SkillCallout::setup(const std::shared_ptr<Chip>& chip) { text_ = chip ? chip->chip_name : ""; }

void SkillCallout::_enter_tree() {
  // Entering the tree again must not add a second label or start a second tween.
  if (label_) return;
  z_index = DRAW_Z;
  const double ui = DisplayScale::ui_scale;
  auto l = std::make_unique<eng::Label2D>("Label");
  l->text = text_;
  l->font_color = TEXT_COLOR;
  l->font_size = static_cast<int>(BASE_FONT_SIZE * ui);
  l->outline_size = OUTLINE_SIZE;
  l->outline_color = OUTLINE_COLOR;
  l->horizontal_alignment = eng::HorizontalAlignment::CENTER;
  // A box twice the corner's distance wide keeps the centred text over the unit.
  l->size = {-LABEL_CORNER.x * 2.0 * ui, 0.0};
  // With a ui scale of 1 the box starts at -40 and is 80 wide, so its middle is x = 0.
  l->position = LABEL_CORNER * ui;
  label_ = add_child(std::move(l));

  float_and_fade(this, label_, RISE, LIFETIME, FADE_DELAY_FRACTION);
}
