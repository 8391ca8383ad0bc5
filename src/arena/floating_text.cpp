/*
 * Runs the move and the fade side by side on one tween, then queues the owner for deletion.
 */
#include "arena/floating_text.h"

#include "engine/core/node2d.h"
#include "engine/core/tween.h"

void float_and_fade(eng::Node2D* owner, eng::Node2D* label, double rise, double lifetime,
                    double fade_delay_fraction) {
  auto tw = eng::create_tween(owner);
  tw->set_parallel(true);
  tw->tween_property(owner, &owner->position, owner->position + eng::Vec2{0.0, -rise}, lifetime);
  // A lifetime of 0.8 with fraction 0.35 delays the fade by 0.28.
  tw->tween_property(label, &label->modulate, eng::Color{1.0f, 1.0f, 1.0f, 0.0f}, lifetime)
      .set_delay(lifetime * fade_delay_fraction);
  tw->chain().tween_callback([owner] { owner->queue_free(); });
}
