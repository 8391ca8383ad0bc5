// The unit's look: an eight-facing animated sprite cut from its sheet folder, a custom visual
// named by its definition, or a plain circle. The sprite follows the unit's movement and target
// every tick; attack, hurt and death play once with priority over walking and idling. The unit
// itself draws the attack line, the pulse warning ring, the fallback circle and the health bar;
// sprites sit one z step below the units, so a figure never hides a bar, and a custom visual
// draws above. Nothing here changes combat state.
#include <algorithm>

#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "combat/unit.h"
#include "combat/unit_visual_registry.h"
#include "data/unit_animation_loader.h"
#include "engine/render/canvas.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace {

constexpr eng::Color ENEMY_BODY = {0.85f, 0.25f, 0.25f, 1.0f};
constexpr eng::Color FLASH_TINT = {1.5f, 0.5f, 0.5f, 1.0f};
constexpr eng::Color REANIMATE_DOWN_TINT = {0.35f, 0.35f, 0.45f, 1.0f};
constexpr eng::Color REANIMATE_RISE_TINT = {0.4f, 1.6f, 0.6f, 1.0f};
constexpr eng::Color PULSE_WARNING = {0.95f, 0.55f, 0.25f, 1.0f};
constexpr eng::Color BAR_BACK = {0.0f, 0.0f, 0.0f, 0.7f};
constexpr eng::Color BAR_FRAME = {0.0f, 0.0f, 0.0f, 0.45f};  // keeps a full bar readable on bright floors
constexpr eng::Color BAR_PLAYER = {0.3f, 0.9f, 0.3f, 1.0f};
constexpr eng::Color BAR_ENEMY = {0.95f, 0.35f, 0.35f, 1.0f};
constexpr float FLASH_TO_WHITE = 0.7f;
constexpr int PULSE_RING_SEGMENTS = 36;
constexpr double PULSE_RING_WIDTH = 3.0;
constexpr float PULSE_RING_ALPHA = 0.55f;
constexpr float PULSE_DISC_ALPHA = 0.18f;

}  // namespace

eng::AnimatedSprite2D* Unit::_sprite() const {
  eng::Node2D* node = _looks.sprite.get();
  if (!node) return nullptr;
  // The sprite this unit built is known to be one (asked several times a tick).
  if (_looks.sprite.id() == _looks.built_sprite_id) return static_cast<eng::AnimatedSprite2D*>(node);
  return dynamic_cast<eng::AnimatedSprite2D*>(node);
}

bool Unit::has_sprite() const { return _looks.sprite.get() != nullptr; }

void Unit::_build_sprite() {
  // Built once; a second set-up keeps the visual it has.
  if (_looks.sprite.get() || _looks.has_custom_visual) return;

  if (!custom_visual_script.empty()) {
    std::unique_ptr<eng::Node2D> visual = UnitVisualRegistry::create(custom_visual_script);
    if (!visual) {
      eng::log_warning("Unit: custom visual '%s' not found for '%s'; drawing its body circle",
                       custom_visual_script.c_str(), def_id.c_str());
      return;
    }
    visual->position = eng::Vec2{};
    add_child(std::move(visual));
    _looks.has_custom_visual = true;
    return;
  }
  if (animation_dir.empty()) return;
  eng::SpriteFramesRef frames = UnitAnimationLoader::load_for(animation_dir, row_by_dir);
  if (!frames) return;

  auto sprite = std::make_unique<eng::AnimatedSprite2D>("AnimatedSprite2D");
  sprite->sprite_frames = frames;
  sprite->scale = eng::Vec2{anim_sprite_scale, anim_sprite_scale};
  sprite->speed_scale = anim_fps_scale;
  sprite->texture_filter = eng::TextureFilter::LINEAR;
  // Nothing of the battle reads the figure's frame: an undrawn battle need not step it.
  sprite->bank_steps = true;
  sprite->position = eng::Vec2{};
  // Beneath the units' own drawing, so no figure ever covers a health bar, its own or a
  // neighbour's; still above the floor and the props.
  sprite->z_index = SPRITE_Z_OFFSET;
  _looks.sprite = eng::Handle<eng::Node2D>(add_child(std::move(sprite)));
  _looks.built_sprite_id = _looks.sprite.id();
  _looks.state = "idle";
  _apply_anim(_looks.state, _looks.facing_dir);
}

static_assert(UnitAnimationLoader::STATE_COUNT * UnitAnimationLoader::DIR_COUNT == Unit::ANIM_LOOKUP_SIZE);

int Unit::_anim_index(const eng::SpriteFrames& frames, const std::string& state, int64_t dir) const {
  const int s = UnitAnimationLoader::state_index(state);
  if (s < 0 || s >= UnitAnimationLoader::STATE_COUNT || dir < 0 || dir >= UnitAnimationLoader::DIR_COUNT)
    return frames.find_animation(UnitAnimationLoader::anim_name(state, dir));
  if (&frames != _looks.lookup_set || frames.layout_version() != _looks.lookup_version) {
    _looks.lookup_set = &frames;
    _looks.lookup_version = frames.layout_version();
    _looks.lookup.fill(ANIM_NOT_LOOKED_UP);
  }
  int16_t& slot = _looks.lookup[static_cast<size_t>(s * UnitAnimationLoader::DIR_COUNT + dir)];
  if (slot == ANIM_NOT_LOOKED_UP)
    slot = static_cast<int16_t>(frames.find_animation(UnitAnimationLoader::anim_name(state, dir)));
  return slot;
}

void Unit::_apply_anim(const std::string& state, int64_t dir) {
  eng::AnimatedSprite2D* sprite = _sprite();
  if (!sprite || !sprite->sprite_frames) return;
  const eng::SpriteFrames& frames = *sprite->sprite_frames;
  const int anim = _anim_index(frames, state, dir);
  if (anim < 0) return;
  // The lookup above has checked that the frame set is the one the index was taken from.
  if (anim == _looks.held_anim && &frames == _looks.held_set && frames.layout_version() == _looks.held_version &&
      sprite->change_count() == _looks.held_changes)
    return;
  _looks.held_anim = -1;
  if (sprite->get_animation_index() == anim) {
    if (sprite->is_playing()) {
      _hold_if_looping(*sprite, frames, anim);
      return;
    }
    // A one-shot that ran out early (a fast playback factor) holds its last frame.
    const int last = frames.frame_count_at(anim) - 1;
    if (!frames.loop_at(anim) && sprite->get_frame() >= last) return;
  }
  const std::string& name = frames.name_at(anim);
  sprite->restart(name);
  _hold_if_looping(*sprite, frames, anim);
}

void Unit::_hold_if_looping(const eng::AnimatedSprite2D& sprite, const eng::SpriteFrames& frames,
                            int anim) {
  if (frames.loop_at(anim) && sprite.is_playing() && sprite.get_animation_index() == anim) {
    _looks.held_anim = anim;
    _looks.held_set = &frames;
    _looks.held_version = frames.layout_version();
    _looks.held_changes = sprite.change_count();
  }
}

void Unit::_play_anim(const std::string& state) {
  _looks.state = state;
  _apply_anim(state, _looks.facing_dir);
}

void Unit::_face_toward(eng::Vec2 world_pos) {
  if (!has_sprite()) return;
  const eng::Vec2 to = world_pos - position;
  if (to.length_squared() >= 1.0) _looks.facing_dir = UnitAnimationLoader::dir_index(to);
}

void Unit::_update_animation(double delta) {
  if (!has_sprite()) return;
  _looks.override_timer = std::max(0.0, _looks.override_timer - delta);

  eng::Vec2 facing;
  if (Unit* target = _target.get()) facing = target->position - position;
  else if (velocity.length_squared() >= 1.0) facing = velocity;
  if (facing.length_squared() >= 1.0) {
    // A unit standing at its target faces the same way tick after tick: keep the last answer.
    if (!(facing.x == _looks.facing_seen.x && facing.y == _looks.facing_seen.y)) {
      _looks.facing_seen = facing;
      _looks.facing_seen_dir = UnitAnimationLoader::dir_index(facing);
    }
    _looks.facing_dir = _looks.facing_seen_dir;
  }

  if (_looks.override_timer > 0.0) {
    _apply_anim(_looks.state, _looks.facing_dir);
    return;
  }
  static const std::string WALK = "walk", IDLE = "idle";
  _play_anim(velocity.length_squared() > WALK_SPEED_SQ ? WALK : IDLE);
}

void Unit::_play_one_shot(const std::string& state) {
  const std::string sfx = SfxLibrary::resolve_one_shot(this, state);
  if (!sfx.empty()) {
    if (AudioDirector* audio = AudioDirector::instance()) audio->play_sfx(sfx, get_global_position());
  }
  eng::AnimatedSprite2D* sprite = _sprite();
  if (!sprite || !sprite->sprite_frames) return;
  const eng::SpriteFrames& frames = *sprite->sprite_frames;
  const int anim = _anim_index(frames, state, _looks.facing_dir);
  if (anim < 0) return;
  const std::string& name = frames.name_at(anim);
  const int count = frames.frame_count_at(anim);
  const double fps = frames.speed_at(anim);
  if (count <= 0 || !(fps > 0.0)) return;
  _looks.state = state;
  // The animation's own rate, not the sprite's playback factor: a faster sprite holds its
  // last frame until the override ends.
  _looks.override_timer = static_cast<double>(count) / fps;
  sprite->restart(name);
}

double Unit::_die_anim_duration() const {
  eng::AnimatedSprite2D* sprite = _sprite();
  if (!sprite || !sprite->sprite_frames) return 0.0;
  const int anim = _anim_index(*sprite->sprite_frames, "die", _looks.facing_dir);
  const int count = sprite->sprite_frames->frame_count_at(anim);
  const double fps = sprite->sprite_frames->speed_at(anim);
  if (count <= 0 || !(fps > 0.0)) return 0.0;
  return static_cast<double>(count) / fps;
}

double Unit::_health_bar_top() const {
  double top = -body_radius - HEALTH_BAR_GAP;
  eng::AnimatedSprite2D* sprite = _sprite();
  if (!sprite || !sprite->sprite_frames) return top;
  // A figure drawn taller than its body circle would have the bar across its face.
  const double head = UnitAnimationLoader::figure_top(sprite->sprite_frames.get()) * sprite->scale.y;
  if (head < 0.0) top = std::min(top, head - HEALTH_BAR_HEAD_GAP - HEALTH_BAR_HEIGHT);
  return top;
}

eng::Color Unit::_sprite_tint() const {
  if (_death.dying) return eng::Color::white();
  if (_death.reanimate_phase == 1) return REANIMATE_DOWN_TINT;
  if (_death.reanimate_phase == 2) {
    const double w = std::clamp(_death.reanimate_timer / REANIMATE_RISE_TIME, 0.0, 1.0);
    return eng::Color::white().lerp(REANIMATE_RISE_TINT, static_cast<float>(w));
  }
  // Not clamped: a flash longer than a plain hit starts beyond the red and fades back.
  if (_flash > 0.0) return eng::Color::white().lerp(FLASH_TINT, static_cast<float>(_flash / FLASH_HIT));
  return eng::Color::white();
}

void Unit::_process(double /*delta*/) {
  if (eng::AnimatedSprite2D* sprite = _sprite()) sprite->modulate = _sprite_tint();
}

void Unit::_draw(eng::Canvas& canvas) {
  if (_death.dying) {
    if (eng::AnimatedSprite2D* sprite = _sprite()) sprite->modulate = eng::Color::white();
    return;
  }

  if (_last_attack_line_timer > 0.0)
    canvas.draw_line(eng::Vec2{}, _last_attack_to - position, _last_attack_color, ATTACK_LINE_WIDTH);

  if (_pulses.telegraph_active) {
    const double t = 1.0 - std::clamp(_pulses.pulse_timer / PULSE_TELEGRAPH_LEAD, 0.0, 1.0);
    const double r = PULSE_RADIUS * t;
    if (r > 0.0) {
      const float ft = static_cast<float>(t);
      canvas.draw_circle(eng::Vec2{}, r, PULSE_WARNING.with_alpha(PULSE_RING_ALPHA * ft * PULSE_DISC_ALPHA), true);
      canvas.draw_circle(eng::Vec2{}, r, PULSE_WARNING.with_alpha(PULSE_RING_ALPHA * ft), false, PULSE_RING_WIDTH,
                         PULSE_RING_SEGMENTS);
    }
  }

  if (!has_sprite() && !_looks.has_custom_visual) {
    eng::Color body = team == Team::PLAYER ? body_color : ENEMY_BODY;
    if (_flash > 0.0) body = body.lerp(eng::Color::white().with_alpha(body.a), FLASH_TO_WHITE);
    canvas.draw_circle(eng::Vec2{}, body_radius, body, true);
  }

  if (eng::AnimatedSprite2D* sprite = _sprite()) sprite->modulate = _sprite_tint();

  const double width = 2.0 * body_radius;
  const eng::Vec2 corner{-body_radius, _health_bar_top()};
  canvas.draw_rect(eng::Rect2(corner - eng::Vec2{1.0, 1.0}, eng::Vec2{width + 2.0, HEALTH_BAR_HEIGHT + 2.0}),
                   BAR_FRAME, true);
  canvas.draw_rect(eng::Rect2(corner, eng::Vec2{width, HEALTH_BAR_HEIGHT}), BAR_BACK, true);
  const double frac = max_hp > 0.0 ? std::clamp(hp / max_hp, 0.0, 1.0) : 0.0;
  if (frac > 0.0)
    canvas.draw_rect(eng::Rect2(corner, eng::Vec2{width * frac, HEALTH_BAR_HEIGHT}),
                     team == Team::PLAYER ? BAR_PLAYER : BAR_ENEMY, true);
}
