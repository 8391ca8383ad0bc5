// The decision step: throttled re-targeting, the movement mode chosen by the movement chips,
// the low-health flight, separation, the reach rule and the attack trigger. Target choice and
// the separation sum scan a whole side, so each unit redoes them only on its own frame of the
// four-frame cycle (or at once when its target is lost) and reuses them in between.
#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "combat/unit_queries.h"
#include "engine/core/scene_tree.h"

namespace {
double count_down(double v, double delta) { return std::max(0.0, v - delta); }
}  // namespace

double Unit::_effective_range() const {
  return _has_behavior(Behavior::HOLD_GROUND) ? attack_range * HOLD_GROUND_RANGE_MULT
                                              : attack_range;
}

double Unit::_reach_to(const Unit* target) const {
  if (!target) return 0.0;
  double by_range = _effective_range() + std::max(0.0, target->body_radius - body_radius);
  double by_touch = body_radius + target->body_radius + ATTACK_REACH_EPSILON;
  return std::max(by_range, by_touch);
}

Unit* Unit::_closest_opponent_in_attack_reach() const {
  // Runs every tick while the target is out of reach: the range is looked up once.
  const double range = _effective_range();
  auto reach_to = [&](double other_radius) {
    return std::max(range + std::max(0.0, other_radius - body_radius),
                    body_radius + other_radius + ATTACK_REACH_EPSILON);
  };
  const UnitList opponents = _list_opponents();
  Arena* a = arena();
  // No reach is longer than the one to the largest body on that side.
  double max_d2 = INFINITY;
  if (const UnitGrid* grid = unit_queries::use_grid(a, opponents, position)) {
    const double widest = reach_to(grid->max_radius()) + 1.0;
    max_d2 = widest * widest;
  }
  return unit_queries::nearest(
      a, opponents, position,
      [&](const Unit* u, double d2) {
        const double reach = reach_to(u->body_radius);
        return !(d2 > reach * reach);
      },
      max_d2);
}

bool Unit::_should_flee() {
  ChipRef chip = _chip_with_behavior(Behavior::LOW_HP_FLEE);
  if (!chip) return false;
  double f = max_hp > 0.0 ? hp / max_hp : 0.0;
  double threshold = chip->effective_param();
  if (f >= LOW_HP_FLEE_REARM) _flee_armed = true;
  if (_flee_armed && f < threshold) {
    _flee_timer = LOW_HP_FLEE_WINDOW;
    _flee_armed = false;
  }
  return _flee_timer > 0.0;
}

void Unit::_evaluate_chips(double delta) {
  _retreat_timer = count_down(_retreat_timer, delta);
  _flee_timer = count_down(_flee_timer, delta);
  _random_target_timer = count_down(_random_target_timer, delta);

  const bool fleeing = _should_flee();

  if (_ai_stagger_phase < 0)
    _ai_stagger_phase = static_cast<int64_t>(instance_number() % AI_THROTTLE_INTERVAL);
  eng::SceneTree* tree = get_tree();
  uint64_t frame = tree ? tree->get_physics_frames() : 0;
  const bool on_schedule =
      (frame + static_cast<uint64_t>(_ai_stagger_phase)) % AI_THROTTLE_INTERVAL == 0;

  Unit* target = _target.get();
  if (!target || target->hp <= 0.0 || on_schedule) {
    target = _pick_target();
    _target = eng::Handle<Unit>(target);
  }

  _movement_chip = nullptr;
  eng::Vec2 desired;

  if (target) {
    const eng::Vec2 to_target = target->position - position;
    const double d = to_target.length();
    const eng::Vec2 toward = to_target.normalized() * speed;
    const double reach = _reach_to(target);
    const ChipRef hold = _chip_with_behavior(Behavior::HOLD_GROUND);

    if (hold) {
      // Never walks back to an old spot: being shoved far enough just moves the anchor.
      if (_hold_ground_anchor.is_inf() ||
          position.distance_to(_hold_ground_anchor) > HOLD_GROUND_DRIFT_TOLERANCE)
        _hold_ground_anchor = position;
      _movement_chip = hold;
    } else if (fleeing || _retreat_timer > 0.0) {
      desired = -toward;
      _movement_chip = fleeing ? _chip_with_behavior(Behavior::LOW_HP_FLEE)
                                      : _chip_with_behavior(Behavior::HIT_AND_RUN);
    } else if (ChipRef kite = _chip_with_behavior(Behavior::KEEP_DISTANCE)) {
      double cap = std::max(KITE_MIN_PREF_DIST, _effective_range() - KITE_RANGE_BUFFER);
      double preferred = std::min(kite->effective_param(), cap);
      if (d > preferred + KITE_DEADZONE)
        desired = toward;
      else if (d < preferred - KITE_DEADZONE)
        desired = -toward;
      _movement_chip = kite;
    } else if (ChipRef pack = _chip_with_behavior(Behavior::PACK_FOLLOW)) {
      if (Unit* anchor = _pack_follow_anchor(target->position)) {
        if (d > reach && position.distance_to(anchor->position) > pack->effective_param())
          desired = position.direction_to(anchor->position) * speed;
      } else if (d > APPROACH_RANGE_FRAC * reach) {
        desired = toward;
      }
      _movement_chip = pack;
    } else {
      if (d > APPROACH_RANGE_FRAC * reach) desired = toward;
      _movement_chip = _chip_with_behavior(Behavior::AGGRESSIVE);
    }

    if (SeparationConfig::ENABLED && !hold) {
      if (on_schedule) {
        double weight =
            team == Team::ENEMY ? SeparationConfig::ENEMY_WEIGHT : SeparationConfig::PLAYER_WEIGHT;
        _cached_separation_offset = _separation_offset() * (speed * weight);
      }
      desired += _cached_separation_offset;
    }

    if (_cooldown <= 0.0 && !fleeing && _retreat_timer <= 0.0) {
      if (d <= reach) {
        _perform_attack(target);
      } else if (!is_healer) {
        // A healer's attack heals allies, so it never swings at an opponent in its way.
        if (Unit* in_way = _closest_opponent_in_attack_reach()) _perform_attack(in_way);
      }
    }
  }

  if (_attack_pause_timer > 0.0) {
    _attack_pause_timer = count_down(_attack_pause_timer, delta);
    if (!fleeing && _retreat_timer <= 0.0) desired = eng::Vec2{};
  }

  if (std::isnan(desired.x) || std::isnan(desired.y)) desired = eng::Vec2{};
  velocity = desired;
}
