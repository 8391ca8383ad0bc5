// A prop of the final era's backdrop on which one era's rift anchor stands. Units walk through
// it (it leaves collision layer 1). When its anchor dies the arena calls play_destruction: an
// over-bright flash, then a fade and shrink, then the obelisk frees itself (0.62 s in all).
#pragma once
#include <string>

#include "engine/core/body.h"
#include "engine/core/math.h"

class EraObelisk : public eng::StaticBody2D {
 public:
  static constexpr const char* GROUP_NAME = "era_obelisks";
  static constexpr const char* ANCHOR_POINT_NAME = "AnchorPoint";
  static constexpr double FLASH_TIME = 0.12;
  static constexpr double FADE_TIME = 0.5;
  static constexpr eng::Color FLASH_MODULATE{3.0f, 3.0f, 3.0f, 1.0f};
  static constexpr double SHRINK_TO = 0.2;

  using eng::StaticBody2D::StaticBody2D;

  // Era of the rift anchor standing here; empty for none.
  std::string era;

  // The "AnchorPoint" marker's global position, else the obelisk's own.
  eng::Vec2 anchor_position() const;
  // Starts the destruction; a second call while it runs changes nothing.
  void play_destruction();
  bool is_being_destroyed() const { return destroying_; }

  void _enter_tree() override;
  void _process(double delta) override;
  const char* get_class() const override { return "EraObelisk"; }

 private:
  void switch_off_unit_layer();

  bool destroying_ = false;
  double destroy_t_ = 0.0;
  eng::Color start_modulate_;
  eng::Vec2 start_scale_;
};
