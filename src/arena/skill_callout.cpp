#include "arena/skill_callout.h"

#include "data/chip.h"
#include "engine/label.h"
#include "engine/tween.h"
#include "ui/ui_style.h"

namespace {
constexpr eng::Color OUTLINE_COLOR{0.0f, 0.0f, 0.0f, 0.9f};
constexpr int OUTLINE_SIZE = 4;
constexpr eng::Vec2 LABEL_CORNER{-40.0, -14.0};
}  // namespace

void SkillCallout::setup(const std::shared_ptr<Chip>& chip) { text_ = chip ? chip->chip_name : ""; }

void SkillCallout::_enter_tree() {
  if (label_) return;
  z_index = DRAW_Z;
  const double ui = UIStyle::UI_SCALE;
  auto l = std::make_unique<eng::Label2D>("Label");
  l->text = text_;
  l->font_color = TEXT_COLOR;
  l->font_size = static_cast<int>(BASE_FONT_SIZE * ui);
  l->outline_size = OUTLINE_SIZE;
  l->outline_color = OUTLINE_COLOR;
  l->horizontal_alignment = eng::HorizontalAlignment::CENTER;
  // A box twice the corner's distance wide keeps the centred text over the unit.
  l->size = {-LABEL_CORNER.x * 2.0 * ui, 0.0};
  l->position = LABEL_CORNER * ui;
  label_ = add_child(std::move(l));

  auto tw = eng::create_tween(this);
  tw->set_parallel(true);
  tw->tween_property(this, &position, position + eng::Vec2{0.0, -RISE}, LIFETIME);
  tw->tween_property(label_, &label_->modulate, eng::Color{1.0f, 1.0f, 1.0f, 0.0f}, LIFETIME)
      .set_delay(LIFETIME * FADE_DELAY_FRACTION);
  tw->chain().tween_callback([this] { queue_free(); });
}
