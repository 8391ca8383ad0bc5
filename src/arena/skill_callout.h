// A floating chip name above a player's unit when one of its chips fires. The arena decides
// when one appears; on entering the tree the callout builds its label, rises, fades and frees
// itself.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/node2d.h"

namespace eng {
class Label2D;
}
struct Chip;

class SkillCallout : public eng::Node2D {
 public:
  static constexpr double RISE = 36.0;
  static constexpr double LIFETIME = 0.8;
  static constexpr double FADE_DELAY_FRACTION = 0.35;
  static constexpr double SPAWN_LIFT = 46.0;
  static constexpr int BASE_FONT_SIZE = 18;
  static constexpr int DRAW_Z = 100;
  static constexpr eng::Color TEXT_COLOR{0.55f, 0.85f, 1.0f};

  SkillCallout() : eng::Node2D("SkillCallout") {}

  // Called before the callout enters the tree; a null chip shows an empty name.
  void setup(const std::shared_ptr<Chip>& chip);
  const std::string& text() const { return text_; }
  eng::Label2D* label() const { return label_; }

  void _enter_tree() override;
  const char* get_class() const override { return "SkillCallout"; }

 private:
  std::string text_;
  eng::Label2D* label_ = nullptr;
};
