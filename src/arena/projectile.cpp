/*
 * Flies a sprite along a path computed from elapsed time, then turns the same sprite into the
 * impact burst. Frames do nothing until setup has run, and arrival either frees the node at once
 * or hands that job to the end of the burst animation.
 */
#include "arena/projectile.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "audio/audio_director.h"
#include "data/projectile_looks.h"

void Projectile::setup(const eng::SpriteFramesRef& flight_frames, eng::Vec2 from, eng::Vec2 to,
                       double speed, double sprite_scale, bool rotate,
                       const eng::SpriteFramesRef& impact_frames, double impact_scale,
                       double lob_height, const std::string& impact_sfx) {
  add_to_group(Arena::RUN_TRANSIENT_GROUP);
  from_ = from;
  to_ = to;
  speed_ = std::max(MIN_SPEED, speed);
  // A distance of 300 at speed 600 takes 0.5 s. The minimum keeps the division in position_at away
  // from zero when both ends coincide.
  travel_time_ = std::max(MIN_TRAVEL_TIME, from.distance_to(to) / speed_);
  elapsed_ = 0.0;
  lob_height_ = lob_height;
  impact_frames_ = impact_frames;
  impact_scale_ = impact_scale;
  impact_sfx_ = impact_sfx;
  position = from;

  if (!sprite_) sprite_ = add_new<eng::AnimatedSprite2D>("Sprite");
  sprite_->sprite_frames = flight_frames;
  sprite_->scale = {sprite_scale, sprite_scale};
  if (flight_frames && flight_frames->has_animation(ProjectileLoader::FLY_ANIM))
    sprite_->play(ProjectileLoader::FLY_ANIM);
  if (rotate) {
    sprite_->offset = ROTATED_SPRITE_OFFSET;
    rotation = (to - from).angle();
  }
  set_up_ = true;
}

eng::Vec2 Projectile::position_at(double t) const {
  const double k = std::clamp(t / travel_time_, 0.0, 1.0);
  eng::Vec2 p = from_.lerp(to_, k);
  // Y grows downward, so subtracting lifts. The half sine is 0 at both ends and reaches the full
  // lob height at k = 0.5.
  if (lob_height_ > 0.0) p.y -= std::sin(k * eng::PI) * lob_height_;
  return p;
}

void Projectile::_process(double delta) {
  if (!set_up_ || impacting_ || is_queued_for_deletion()) return;
  elapsed_ += delta;
  if (elapsed_ >= travel_time_) {
    _arrive();
    return;
  }
  position = position_at(elapsed_);
}

void Projectile::_arrive() {
  if (!impact_frames_) {
    queue_free();
    return;
  }
  // Stops _process from arriving again and connecting the signal twice.
  impacting_ = true;
  position = to_;
  // Undoes the flight's turn and offset so the burst is upright and centred on the target.
  rotation = 0.0;
  sprite_->offset = {};
  sprite_->scale = {impact_scale_, impact_scale_};
  sprite_->sprite_frames = impact_frames_;
  sprite_->animation_finished.connect([this] { queue_free(); }, this, "_on_impact_finished");
  if (AudioDirector* audio = AudioDirector::instance(); audio && !impact_sfx_.empty())
    audio->play_sfx(impact_sfx_, to_);
  if (!impact_frames_->has_animation(ProjectileLoader::EXPLODE_ANIM)) {
    queue_free();
    return;
  }
  sprite_->play(ProjectileLoader::EXPLODE_ANIM);
}
