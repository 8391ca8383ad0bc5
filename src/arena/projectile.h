// A cosmetic projectile: flies from shooter to target on game time (optionally in a lobbed
// arc), then plays its impact burst, if it has one, and frees itself. Damage never waits for it.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/render/sprite.h"

class Projectile : public eng::Node2D {
 public:
  static constexpr double MIN_SPEED = 50.0;
  static constexpr double MIN_TRAVEL_TIME = 0.03;
  // Rotating art carries its tip this far ahead of the image centre.
  static constexpr eng::Vec2 ROTATED_SPRITE_OFFSET{-153.0, 0.0};

  Projectile() : eng::Node2D("Projectile") {}

  // After the projectile has been added under the arena.
  void setup(const eng::SpriteFramesRef& flight_frames, eng::Vec2 from, eng::Vec2 to, double speed,
             double sprite_scale, bool rotate, const eng::SpriteFramesRef& impact_frames,
             double impact_scale, double lob_height, const std::string& impact_sfx);

  double travel_time() const { return travel_time_; }
  double elapsed() const { return elapsed_; }
  bool is_impacting() const { return impacting_; }
  eng::AnimatedSprite2D* sprite() const { return sprite_; }
  // Where the projectile is after `t` seconds of flight (before arrival).
  eng::Vec2 position_at(double t) const;

  void _process(double delta) override;
  const char* get_class() const override { return "Projectile"; }

 private:
  void _arrive();

  eng::Vec2 from_, to_;
  double speed_ = MIN_SPEED;
  double travel_time_ = MIN_TRAVEL_TIME;
  double elapsed_ = 0.0;
  double lob_height_ = 0.0;
  double impact_scale_ = 1.0;
  bool impacting_ = false;
  bool set_up_ = false;
  eng::SpriteFramesRef impact_frames_;
  std::string impact_sfx_;
  eng::AnimatedSprite2D* sprite_ = nullptr;
};
