// The unit's look. No sprite or custom visual is built yet, so every unit shows as its
// fallback circle (body_radius, body_color) and the sprite calls below have nothing to act on.
// A unit without a sprite makes no attack, hurt or death animation and no sound with them.
#include "combat/unit.h"

void Unit::_build_sprite() { _has_custom_visual = false; }

void Unit::_update_animation(double /*delta*/) {}

void Unit::_play_one_shot(const std::string& /*state*/) {}

double Unit::_die_anim_duration() const { return 0.0; }

bool Unit::has_sprite() const { return _anim.get() != nullptr; }

void Unit::_face_toward(eng::Vec2 /*world_pos*/) {}
