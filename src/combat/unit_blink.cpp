// Second Wind and the teleport blink, which the damage intake fires when a hit carries the
// unit's health across their thresholds, and the collision switch the blink, the reanimation
// and the corpse share. During the blink the tick runs only _tick_teleport_anim: no damage is
// taken and no timer runs, the teleport cool-down included.
#include <algorithm>

#include "arena/arena.h"
#include "combat/effect_timers.h"
#include "combat/unit.h"
#include "engine/render/particles.h"
#include "engine/core/scene_tree.h"

void Unit::_fire_second_wind() {
  // Permanent for the unit's life; the used flag is never cleared.
  attack_damage *= 1.0 + SECOND_WIND_DMG_BONUS;
  attack_cooldown *= 1.0 - SECOND_WIND_SPEED_BONUS;
  if (ChipRef c = _chip_with_behavior(Behavior::SECOND_WIND)) chip_fired.emit(c);
}

void Unit::_fire_teleport() {
  Unit* nearest = nullptr;
  double best_d2 = 0.0;
  for (Unit* u : _list_opponents()) {
    if (u->hp <= 0.0) continue;
    const double d2 = position.distance_squared_to(u->position);
    if (!nearest || d2 < best_d2) {
      nearest = u;
      best_d2 = d2;
    }
  }
  eng::Vec2 dir{1.0, 0.0};
  if (nearest) {
    const eng::Vec2 away = position - nearest->position;
    const double d = away.length();
    if (d > 0.001) dir = away / d;
  }
  _teleport.destination = position + dir * TELEPORT_HOP_DISTANCE;

  if (ChipRef c = _chip_with_behavior(Behavior::TELEPORT)) chip_fired.emit(c);
  _spawn_teleport_puff(position);
  _set_collidable(false);
  _teleport.phase = TeleportPhase::VANISHING;
  _teleport.phase_timer = TELEPORT_VANISH_SEC;
}

void Unit::_tick_teleport_anim(double delta) {
  const bool phase_over = effect_timer::run_down(_teleport.phase_timer, delta);
  if (_teleport.phase == TeleportPhase::VANISHING) {
    modulate.a = static_cast<float>(std::clamp(_teleport.phase_timer / TELEPORT_VANISH_SEC, 0.0, 1.0));
    if (!phase_over) return;
    position = _teleport.destination;
    _clamp_to_arena();
    _spawn_teleport_puff(position);
    _teleport.phase = TeleportPhase::ARRIVING;
    _teleport.phase_timer = TELEPORT_ARRIVE_SEC;
    return;
  }
  if (_teleport.phase == TeleportPhase::ARRIVING) {
    modulate.a =
        static_cast<float>(std::clamp(1.0 - _teleport.phase_timer / TELEPORT_ARRIVE_SEC, 0.0, 1.0));
    if (!phase_over) return;
    modulate.a = 1.0f;
    _teleport.phase = TeleportPhase::NONE;
    _set_collidable(true);
  }
}

void Unit::_spawn_teleport_puff(eng::Vec2 at) {
  Arena* a = arena();
  if (!a) return;
  auto puff = std::make_unique<eng::Particles2D>("TeleportPuff");
  puff->position = at;
  puff->z_index = 5;  // above the units
  puff->amount = TELEPORT_PUFF_PARTICLES;
  puff->lifetime = TELEPORT_PUFF_LIFETIME;
  puff->one_shot = true;
  puff->explosiveness = 1.0;
  puff->spread = 180.0;
  puff->gravity = eng::Vec2{};
  puff->initial_velocity_min = 60.0;
  puff->initial_velocity_max = 150.0;
  puff->scale_amount_min = 2.5;
  puff->scale_amount_max = 4.5;
  puff->color = _TELEPORT_PUFF_COLOR;
  puff->add_to_group(Arena::RUN_TRANSIENT_GROUP);
  eng::Particles2D* p = a->add_child(std::move(puff));
  if (eng::SceneTree* tree = a->get_tree()) {
    eng::Handle<eng::Particles2D> h(p);
    tree->create_timer(TELEPORT_PUFF_LIFETIME + TELEPORT_PUFF_LINGER)->timeout.connect([h]() {
      if (eng::Particles2D* live = h.get()) live->queue_free();
    });
  } else {
    p->free_when_finished = true;
  }
}

void Unit::_set_collidable(bool on) {
  if (!on) {
    // Only the first switch-off saves, so the unit always returns to its original state.
    if (_teleport.saved_collision_layer >= 0) return;
    _teleport.saved_collision_layer = collision_layer;
    _teleport.saved_collision_mask = collision_mask;
    collision_layer = 0;
    collision_mask = 0;
    // Often inside another unit's tick (a death): the others' slides must see it at once.
    sync_broad_phase();
    return;
  }
  if (_teleport.saved_collision_layer < 0) return;
  collision_layer = static_cast<uint32_t>(_teleport.saved_collision_layer);
  collision_mask = static_cast<uint32_t>(_teleport.saved_collision_mask);
  _teleport.saved_collision_layer = -1;
  _teleport.saved_collision_mask = -1;
  sync_broad_phase();
}
