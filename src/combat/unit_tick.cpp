// The unit's fixed-rate tick: timers, the decision step, periodic chips, the movement steps
// and the clamp to the arena; plus the target choice, the separation push and the formation
// anchor the decision step calls. Lists of other units are the arena's shared views, valid for
// this call only; a death inside the tick (synchronous signals) cannot change a view in hand.
// Neighbourhood questions go through the side's grid when the arena offers one, and give the
// answer the walk over the whole list gives, ties included.
#include "combat/unit_queries.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "engine/core/rng.h"

namespace {

// A remainder within the timer tolerance counts as run out: summed steps fall a hair short.
double count_down(double v, double delta) {
  double left = v - delta;
  return left <= Unit::TIMER_EPSILON ? 0.0 : left;
}

// Clamp that survives a rectangle narrower than the margin (it centres instead).
double clamp_inside(double v, double lo, double hi) {
  if (lo > hi) return (lo + hi) * 0.5;
  return std::clamp(v, lo, hi);
}

}  // namespace

void Unit::_physics_process(double delta) {
  _take_behavior_mask();
  _physics_step(delta);
  _mask_valid = false;
  // Whatever the step did to the position (slide, clamp, teleport), the grids follow it.
  sync_broad_phase();
  if (Arena* a = arena()) a->note_unit_moved(this);
}

void Unit::_physics_step(double delta) {
  if (is_queued_for_deletion()) return;

  if (_death.reanimate_phase != 0) {
    velocity = eng::Vec2{};
    _flash = count_down(_flash, delta);
    _tick_reanimate(delta);
    _update_animation(delta);
    queue_redraw();
    return;
  }
  if (_teleport.phase != TeleportPhase::NONE) {
    velocity = eng::Vec2{};
    _tick_teleport_anim(delta);
    _update_animation(delta);
    queue_redraw();
    return;
  }
  if (_death.dying) {
    velocity = eng::Vec2{};
    _death.dying_timer = count_down(_death.dying_timer, delta);
    if (_death.dying_timer <= 0.0) queue_free();
    return;
  }
  if (hp <= 0.0) return;

  _cooldown = count_down(_cooldown, delta);
  _flash = count_down(_flash, delta);
  _last_attack_line_timer = count_down(_last_attack_line_timer, delta);
  _taunt_timer = count_down(_taunt_timer, delta);
  _hex_timer = count_down(_hex_timer, delta);
  _freeze_timer = count_down(_freeze_timer, delta);
  _shield_cooldown_remaining = count_down(_shield_cooldown_remaining, delta);
  _teleport.cooldown_remaining = count_down(_teleport.cooldown_remaining, delta);
  _parry_cooldown_remaining = count_down(_parry_cooldown_remaining, delta);

  if (_last_stand_active) {
    _last_stand_timer = count_down(_last_stand_timer, delta);
    if (_last_stand_timer <= 0.0) _last_stand_active = false;
  }

  // Momentum builds while the unit moved on the previous tick; standing still keeps it.
  if (ChipRef momentum = _chip_with_behavior(Behavior::MOMENTUM)) {
    if (velocity.length_squared() > 1.0) {
      _momentum_timer += delta;
      if (_momentum_timer >= momentum->effective_param() && !_momentum_charged)
        _momentum_charged = true;
    }
  }

  _tick_poison(delta);
  if (hp <= 0.0) return;

  if (_freeze_timer > 0.0) {
    velocity = eng::Vec2{};
    move_and_slide();
    _update_animation(delta);
    queue_redraw();
    return;
  }

  _evaluate_chips(delta);

  _tick_periodic_pulse(delta);
  _tick_harvest(delta);
  _tick_aura_pulse(delta);
  _tick_heal_aura(delta);
  _tick_cleanse_pulse(delta);
  _tick_summon(delta);
  _tick_raise_dead(delta);

  // Killed during its own evaluation (a cascade of deaths): a dead body does not walk on.
  if (hp <= 0.0 || is_queued_for_deletion()) return;

  if (Arena* a = arena()) velocity *= a->speed_multiplier_at(position);
  if (_has_behavior(Behavior::IRON_SKIN)) velocity *= (1.0 - IRON_SKIN_SPEED_PENALTY);
  // A knock-back slide decays linearly and overrides every other movement.
  if (_knockback.timer > 0.0) {
    velocity = _knockback.velocity * (_knockback.timer / KNOCKBACK_DURATION);
    _knockback.timer = count_down(_knockback.timer, delta);
  }
  move_and_slide();
  _clamp_to_arena();
  _update_animation(delta);
  queue_redraw();
}

UnitList Unit::_list_opponents() const {
  Arena* a = arena();
  if (!a) return {};
  return a->opponents_view(static_cast<int>(team));
}

UnitList Unit::_list_allies() const {
  Arena* a = arena();
  if (!a) return {};
  return a->allies_view(static_cast<int>(team));
}

std::vector<Unit*> Unit::_list_allies_wounded() const {
  std::vector<Unit*> out;
  for (Unit* u : _list_allies()) {
    if (u == this || u->hp <= 0.0 || !(u->hp < u->max_hp)) continue;
    out.push_back(u);
  }
  std::stable_sort(out.begin(), out.end(), [](const Unit* a, const Unit* b) {
    return a->hp / a->max_hp < b->hp / b->max_hp;
  });
  return out;
}

Unit* Unit::_closest_enemy_with_tag(const UnitList& units, const std::string& tag) const {
  return unit_queries::nearest(arena(), units, position,
                               [&tag](const Unit* u, double) { return u->has_tag(tag); });
}

Unit* Unit::_closest_support_enemy(const UnitList& units) const {
  static const std::string SUPPORT = "support";
  return unit_queries::nearest(arena(), units, position, [](const Unit* u, double) {
    return u->is_healer || u->has_tag(SUPPORT);
  });
}

Unit* Unit::_pick_target() {
  _targeting_chip = nullptr;
  const UnitList opponents = _list_opponents();
  if (opponents.empty()) return nullptr;

  if (!is_healer && _taunt_timer > 0.0) {
    Unit* src = _taunt_src.get();
    if (src && src->hp > 0.0 && src->team != team) return src;
  }

  if (is_healer) {
    std::vector<Unit*> wounded = _list_allies_wounded();
    return wounded.empty() ? nullptr : wounded.front();
  }

  if (ChipRef chip = _chip_with_behavior(Behavior::LOWEST_HP_ENEMY)) {
    Unit* best = nullptr;
    for (Unit* u : opponents)
      if (!best || u->hp < best->hp) best = u;
    _targeting_chip = chip;
    return best;
  }

  if (ChipRef chip = _chip_with_behavior(Behavior::HIGHEST_HP_ENEMY)) {
    // Summoned opponents count only when nothing else is left.
    bool any_real = std::any_of(opponents.begin(), opponents.end(),
                                [](const Unit* u) { return !u->is_summoned(); });
    Unit* best = nullptr;
    for (Unit* u : opponents) {
      if (any_real && u->is_summoned()) continue;
      if (!best || u->max_hp > best->max_hp || (u->max_hp == best->max_hp && u->hp > best->hp))
        best = u;
    }
    _targeting_chip = chip;
    return best;
  }

  struct TagRule {
    Behavior behavior;
    const char* tag;  // null: healer or "support"
  };
  static constexpr TagRule TAG_RULES[] = {
      {Behavior::SKIRMISHER, "ranged"},
      {Behavior::TARGET_SUMMONER, "summoner"},
      {Behavior::TARGET_SUPPORT, nullptr},
      {Behavior::TARGET_RIFT_ANCHOR, "rift_anchor"},
  };
  for (const TagRule& rule : TAG_RULES) {
    ChipRef chip = _chip_with_behavior(rule.behavior);
    if (!chip) continue;
    Unit* found = rule.tag ? _closest_enemy_with_tag(opponents, rule.tag)
                           : _closest_support_enemy(opponents);
    if (found) {
      _targeting_chip = chip;
      return found;
    }
  }

  if (ChipRef chip = _chip_with_behavior(Behavior::TARGET_RANDOM)) {
    Unit* held = _random_target.get();
    if (!(held && held->hp > 0.0 && held->team != team && _random_target_timer > 0.0)) {
      auto n = static_cast<int64_t>(opponents.size());
      held = opponents[static_cast<size_t>(eng::global_rng().randi_range(0, n - 1))];
      _random_target = held;
      _random_target_timer = RANDOM_RETARGET_INTERVAL;
    }
    _targeting_chip = chip;
    return held;
  }

  // The squad goes for an enemy healer it can already hit rather than a nearer brawler.
  if (team == Team::PLAYER) {
    double range = _effective_range();
    double range2 = range * range;
    Unit* healer = unit_queries::nearest(
        arena(), opponents, position,
        [range2](const Unit* u, double d2) { return u->is_healer && d2 <= range2; }, range2);
    if (healer) return healer;
  }

  _targeting_chip = _chip_with_behavior(Behavior::CLOSEST_ENEMY);
  return unit_queries::nearest(arena(), opponents, position, [](const Unit*, double) { return true; });
}

eng::Vec2 Unit::_separation_offset() const {
  const double mult =
      team == Team::ENEMY ? SeparationConfig::ENEMY_RADIUS_MULT : SeparationConfig::PLAYER_RADIUS_MULT;
  auto push_from = [&](const Unit* ally, eng::Vec2 at, double radius, eng::Vec2& out) {
    if (ally == this) return false;
    double r = (body_radius + radius) * mult;
    eng::Vec2 diff = position - at;
    double d2 = diff.length_squared();
    if (!(d2 < r * r)) return false;  // not a number either
    eng::Vec2 dir;
    double d = 0.0;
    if (d2 < 0.0001) {
      // Coincident pair: both get the same direction, so they part along one line.
      uint64_t deg = (instance_number() ^ ally->instance_number()) % 360;
      dir = eng::Vec2::from_angle(static_cast<double>(deg) * eng::PI / 180.0);
    } else {
      d = std::sqrt(d2);
      dir = diff / d;
    }
    double k = 1.0 - d / r;
    out = dir * (k * k);
    return true;
  };
  return unit_queries::sum_within(
      arena(), _list_allies(), position, [&](double max_radius) { return (body_radius + max_radius) * mult; },
      push_from);
}

Unit* Unit::_pack_follow_anchor(eng::Vec2 target_pos) const {
  const UnitList allies = _list_allies();
  Unit* front = unit_queries::nearest(arena(), allies, target_pos, [this](const Unit* u, double) {
    return u != this && !u->is_healer;
  });
  if (front) return front;
  return unit_queries::nearest(arena(), allies, target_pos,
                               [this](const Unit* u, double) { return u != this; });
}

void Unit::_clamp_to_arena() {
  eng::Vec2 p = position;
  if (std::isnan(p.x) || std::isnan(p.y)) {
    eng::Vec2 fallback = _last_valid_pos;
    if (fallback == eng::Vec2{} || std::isnan(fallback.x) || std::isnan(fallback.y))
      fallback = Arena::ARENA_CENTER;
    p = fallback;
    velocity = eng::Vec2{};
  }
  static const std::string RIFT_ANCHOR = "rift_anchor";
  if (has_tag(RIFT_ANCHOR)) {
    position = p;
    _last_valid_pos = p;
    return;
  }
  Arena* a = arena();
  eng::Rect2 rect{eng::Vec2{}, Arena::ARENA_SIZE};
  if (a) {
    Unit* target = _target.get();
    rect = (target && target->has_tag(RIFT_ANCHOR)) ? a->anchor_chase_rect() : a->safe_rect();
  }
  double m = body_radius + 2.0;
  p.x = clamp_inside(p.x, rect.position.x + m, rect.position.x + rect.size.x - m);
  p.y = clamp_inside(p.y, rect.position.y + m, rect.position.y + rect.size.y - m);
  position = p;
  _last_valid_pos = p;
}
