// Attacks, the damage intake and healing, with the chip factors they apply. take_damage is the
// single door for every kind of damage and heal the single door for every kind of healing, so
// reductions, absorptions and threshold reactions apply the same way to attacks, chip effects,
// poison and fatigue. Deaths happen synchronously inside these calls: every list walked here is
// the arena's view of the moment, fetched again for each on-hit effect, and a death does not
// change a view already in hand.
#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace {

constexpr eng::Color HEAL_LINE_COLOR{0.4f, 1.0f, 0.6f};
constexpr eng::Color HIT_LINE_COLOR{1.0f, 0.95f, 0.4f};

const char* team_label(Unit::Team t) { return t == Unit::Team::PLAYER ? "PLAYER" : "ENEMY"; }

// Without a current scene tree this answers false. Only a time scale of exactly 0.0 counts as
// stopped; slow motion does not.
bool time_stopped() {
  eng::SceneTree* tree = eng::SceneTree::current();
  return tree && tree->time_scale == 0.0;
}

bool is_support(const Unit* u) { return u->is_healer || u->has_tag("support"); }

}  // namespace

// ---- Damage factors -------------------------------------------------------------------------

bool Unit::_execute_will_fire(const Unit* victim) const {
  // The comparison is strict, so a victim exactly at the threshold is not executed. The negated
  // test on max_hp turns away zero, negative and NaN values before the division.
  ChipRef chip = _chip_with_behavior(Behavior::EXECUTE);
  if (!chip || !victim || !(victim->max_hp > 0.0)) return false;
  return victim->hp / victim->max_hp < chip->effective_param();
}

bool Unit::_is_role_tank(const Unit* victim) const {
  if (!victim) return false;
  // One opponent with a larger max_hp is enough to deny the role, while a tie does not: among 300,
  // 300 and 200, both units with 300 count as tanks.
  for (Unit* u : _list_opponents())
    if (u != victim && u->max_hp > victim->max_hp) return false;
  return true;
}

double Unit::_damage_multiplier(const Unit* victim) const {
  // The factors multiply rather than add, so their order does not matter. A null victim skips the
  // health-based factors, but can still bring the priority penalty below.
  double m = 1.0;
  if (ChipRef c = _chip_with_behavior(Behavior::GLASS_CANNON)) m *= 1.0 + c->effective_param();
  if (_has_behavior(Behavior::HOLD_GROUND)) m *= HOLD_GROUND_DMG_MULT;
  if (_has_behavior(Behavior::HIGHEST_HP_ENEMY) && _is_role_tank(victim)) m *= TANK_BUSTER_MULT;
  if (victim && victim->max_hp > 0.0) {
    // Uses the victim's health before the hit, so this must run ahead of take_damage. The
    // low-health bonus and the execute factor have separate thresholds and can both apply to one
    // hit.
    double f = victim->hp / victim->max_hp;
    if (_has_behavior(Behavior::LOWEST_HP_ENEMY) && f < LOW_HP_EXECUTE_THRESHOLD)
      m *= LOW_HP_EXECUTE_BONUS;
    if (_execute_will_fire(victim)) m *= EXECUTE_MULT;
  }

  // The three priority chips: a bonus against their kind, a penalty against anyone else while
  // one of their kind still stands among the opponents.
  auto priority = [&](Behavior b, auto&& is_kind) {
    // Each priority chip is judged by itself: a unit carrying two of them can gain the bonus from
    // one and the penalty from the other on the same hit. The penalty applies once, however many
    // of the kind are present.
    if (!_has_behavior(b)) return;
    if (victim && is_kind(victim)) {
      m *= PRIORITY_TARGET_BONUS;
      return;
    }
    for (Unit* u : _list_opponents()) {
      if (is_kind(u)) {
        m *= PRIORITY_TARGET_PENALTY;
        return;
      }
    }
  };
  priority(Behavior::TARGET_SUMMONER, [](const Unit* u) { return u->has_tag("summoner"); });
  priority(Behavior::TARGET_SUPPORT, [](const Unit* u) { return is_support(u); });
  priority(Behavior::TARGET_RIFT_ANCHOR, [](const Unit* u) { return u->has_tag("rift_anchor"); });

  // The hex read here is the one on the attacker, so a hexed unit deals less. A fraction of 0.3
  // leaves 70% of the damage.
  if (_hex_timer > 0.0) m *= 1.0 - _hex_reduction_frac;
  return m;
}

double Unit::_apply_aegis_reduction(double amount) const {
  Arena* a = arena();
  if (!a) return amount;
  auto covers = [&](Unit* ally) {
    // A carrier does not shield itself; it needs another carrier in reach.
    if (ally == this) return false;
    ChipRef aegis = ally->_chip_with_behavior(Behavior::AEGIS);
    return aegis && position.distance_to(ally->position) <= aegis->effective_param();
  };
  // Inside a tick only the few carriers are asked; any carrier in reach gives the same cut.
  if (const std::vector<Unit*>* carriers = a->aegis_carriers(static_cast<int>(team))) {
    // Returning at the first match keeps overlapping auras from stacking. A null carrier list is
    // different from an empty one: null falls through to the walk over all allies below, empty
    // means nobody covers this unit.
    for (Unit* ally : *carriers)
      if (covers(ally)) return amount * (1.0 - AEGIS_DMG_REDUCTION);
    return amount;
  }
  for (Unit* ally : a->allies_view(static_cast<int>(team)))
    if (covers(ally)) return amount * (1.0 - AEGIS_DMG_REDUCTION);
  return amount;
}

// ---- The attack -----------------------------------------------------------------------------

void Unit::_perform_attack(Unit* victim) {
  if (!victim) return;
  // Set to the full value first because Frenzy scales this same field further down.
  // _evaluate_chips starts no new attack until it has run out.
  _cooldown = attack_cooldown;
  _last_attack_to = victim->position;

  const bool shoots = !projectile_dir.empty() && !is_healer;
  if (!shoots) _last_attack_line_timer = ATTACK_LINE_TIME;
  // _evaluate_chips reads this pause after the attack, in the same call, so the shooter stands
  // still from this very tick unless it is fleeing or retreating.
  if (!is_healer && (shoots || has_tag("ranged"))) _attack_pause_timer = ATTACK_PAUSE_TIME;
  if (has_sprite()) {
    _face_toward(victim->position);
    _play_one_shot("attack");
  }

  // Healing leaves the method here, so neither the damage multiplier, a hex on the healer nor the
  // on-hit chips affect it. The signal carries the offered amount, negated, even when the ally was
  // nearly full and gained less.
  if (is_healer) {
    _last_attack_color = HEAL_LINE_COLOR;
    const double amount = attack_damage * heal_output_mult;
    victim->heal(amount);
    dealt_damage.emit(this, victim, -amount);
    _ever_healed_ally = true;
    return;
  }

  _last_attack_color = HIT_LINE_COLOR;
  Arena* a = arena();
  if (shoots && a) {
    // The projectile is given no damage; the hit is applied further down in this same call,
    // without waiting for it to arrive.
    a->spawn_projectile(projectile_dir, get_global_position(), victim->get_global_position(),
                        projectile_speed, projectile_scale, projectile_rotate, impact_dir,
                        impact_scale, projectile_lob_height);
  }

  // Must be asked before the damage lands, since it depends on the victim's health at that moment.
  // The answer is handed to take_damage to pick the style of the number shown.
  const bool execute_hit = _execute_will_fire(victim);
  double final_damage = attack_damage * _damage_multiplier(victim);

  if (ChipRef frenzy = _chip_with_behavior(Behavior::FRENZY)) {
    // With a parameter of 0.1 and three stacks, a cooldown of 1.0 becomes 0.7. A stack earned by
    // this attack's kill is added at the end, so it speeds up the next attack.
    if (_frenzy_stacks >= 1)
      _cooldown *= 1.0 - frenzy->effective_param() * static_cast<double>(_frenzy_stacks);
  }
  // The charge is spent on the swing, before the outcome is known, so a parried hit uses it up as
  // well.
  if (_momentum_charged) {
    final_damage *= 1.0 + MOMENTUM_DMG_BONUS;
    _momentum_charged = false;
    _momentum_timer = 0.0;
    if (ChipRef c = _chip_with_behavior(Behavior::MOMENTUM)) chip_fired.emit(c);
  }
  if (ChipRef first = _chip_with_behavior(Behavior::FIRST_STRIKE)) {
    if (!_first_strike_used) {
      // The parameter is the whole factor, not a bonus on top of 1: a value of 2.0 doubles the
      // damage.
      final_damage *= first->effective_param();
      _first_strike_used = true;
      chip_fired.emit(first);
    }
  }

  // take_damage reports nothing back, so the signal and the chips below work from the damage sent,
  // not the health lost. If 40 is sent into a parry, a lifesteal of 0.25 still asks for 10.
  victim->take_damage(final_damage, this, false, execute_hit);
  dealt_damage.emit(this, victim, final_damage);

  // Read once, right after the main hit, and not refreshed by the area hits that follow. A victim
  // lying down to reanimate has zero health and counts as killed; one saved by a revive charge
  // counts as alive.
  const bool victim_alive = victim->hp > 0.0;

  // Other living opponents within `radius` of the victim take `damage`; true when any did.
  auto area_hit = [&](double radius, double damage) {
    // The secondary hits call take_damage directly instead of _perform_attack, so they set off
    // none of the attacker's on-hit chips and cannot chain into themselves.
    const eng::Vec2 center = victim->position;
    bool any = false;
    for (Unit* u : _list_opponents()) {
      if (u == victim || u->hp <= 0.0) continue;
      if (center.distance_to(u->position) > radius) continue;
      u->take_damage(damage, this);
      any = true;
    }
    return any;
  };

  if (ChipRef c = _chip_with_behavior(Behavior::ON_HIT_BURST)) {
    if (area_hit(c->effective_param(), final_damage * ON_HIT_BURST_RATIO)) chip_fired.emit(c);
  }
  if (ChipRef c = _chip_with_behavior(Behavior::SPLASH)) {
    if (area_hit(c->effective_param(), final_damage * SPLASH_DAMAGE_FRAC)) chip_fired.emit(c);
  }
  if (ChipRef c = _chip_with_behavior(Behavior::BEAM_PIERCE))
    _fire_beam_pierce(victim, final_damage * c->effective_param());
  // The parameter is cut to a whole number, so 2.9 passes 2.
  if (ChipRef c = _chip_with_behavior(Behavior::ON_HIT_CHAIN))
    _fire_chain(victim, final_damage, static_cast<int>(c->effective_param()));
  if (victim_alive) {
    if (ChipRef c = _chip_with_behavior(Behavior::TAUNT)) {
      victim->_taunt_src = eng::Handle<Unit>(this);
      victim->_taunt_timer = c->effective_param();
      chip_fired.emit(c);
    }
    if (ChipRef c = _chip_with_behavior(Behavior::POISON)) {
      victim->_apply_poison(this, c->effective_param() / 3.0, POISON_DURATION);
      chip_fired.emit(c);
    }
  }
  if (ChipRef c = _chip_with_behavior(Behavior::ON_HIT_LIFESTEAL)) {
    // If a death set off by this attack has already killed the attacker, heal returns at once and
    // does not bring it back.
    heal(final_damage * c->effective_param());
    chip_fired.emit(c);
  }
  if (ChipRef c = _chip_with_behavior(Behavior::HIT_AND_RUN)) {
    // A unit holding ground never walks away, yet a running retreat timer would still block its
    // attacks in _evaluate_chips, so the timer is not started for it.
    if (!_has_behavior(Behavior::HOLD_GROUND)) {
      _retreat_timer = c->effective_param();
      chip_fired.emit(c);
    }
  }
  if (victim_alive) {
    if (ChipRef c = _chip_with_behavior(Behavior::HEX)) {
      // A new hex replaces the fraction and restarts the timer; hexes do not add up.
      victim->_hex_reduction_frac = c->effective_param();
      victim->_hex_timer = HEX_DURATION;
      chip_fired.emit(c);
    }
    if (ChipRef c = _chip_with_behavior(Behavior::FREEZE)) _fire_freeze(victim, c->effective_param());
    if (ChipRef c = _chip_with_behavior(Behavior::KNOCKBACK))
      _fire_knockback(victim, c->effective_param());
  }
  if (ChipRef c = _chip_with_behavior(Behavior::RICOCHET)) {
    const eng::Vec2 center = victim->position;
    Unit* bounce = nullptr;
    // Starting from the squared hop radius makes one comparison serve as both range limit and
    // nearest search. An opponent exactly at the radius is left out. The bounce also starts from a
    // victim that has just died.
    double best_d2 = RICOCHET_HOP_RADIUS * RICOCHET_HOP_RADIUS;
    for (Unit* u : _list_opponents()) {
      if (u == victim || u->hp <= 0.0) continue;
      double d2 = center.distance_squared_to(u->position);
      if (d2 < best_d2) {
        bounce = u;
        best_d2 = d2;
      }
    }
    if (bounce) {
      bounce->take_damage(final_damage * c->effective_param(), this);
      chip_fired.emit(c);
    }
  }
  if (!victim_alive) {
    if (ChipRef c = _chip_with_behavior(Behavior::ON_KILL_HEAL)) {
      heal(max_hp * c->effective_param());
      chip_fired.emit(c);
    }
    if (_has_behavior(Behavior::FRENZY) && _frenzy_stacks < FRENZY_MAX_STACKS) {
      ++_frenzy_stacks;
      chip_fired.emit(_chip_with_behavior(Behavior::FRENZY));
    }
  }
}

// ---- Damage intake --------------------------------------------------------------------------

void Unit::take_damage(double amount, Unit* source, bool bypass_mitigation, bool execute_hit) {
  // The health test alone is not enough: a reanimating unit in its rising phase already has
  // positive health. Leaving here also keeps a dead unit from reaching _die a second time.
  if (hp <= 0.0 || _death.reanimate_phase != 0 || _teleport.phase != TeleportPhase::NONE) return;

  if constexpr (SHOP_DEBUG) {
    if (time_stopped()) {
      eng::print_line("[SHOP-DBG][unit] take_damage FROZEN def=%s team=%s id=%llu hp=%.2f "
                      "amount=%.2f source=%s poison_left=%.2f",
                      def_id.c_str(), team_label(team),
                      static_cast<unsigned long long>(instance_number()), hp, amount,
                      source ? source->def_id.c_str() : "none", _poison.remaining);
    }
  }

  // Recorded before any mitigation, so even a parried hit counts. Damage without a source keeps
  // the earlier one, and _die names that unit as the killer.
  if (source) _last_damage_source = eng::Handle<Unit>(source);

  // Bypassing damage skips the parry, the reductions, the shield and last stand, even one already
  // running. The threshold reactions, the revive and death below still apply to it.
  if (!bypass_mitigation) {
    if (ChipRef parry = _chip_with_behavior(Behavior::PARRY)) {
      // Tested first, so a parried hit spends neither the shield nor last stand.
      if (_parry_cooldown_remaining <= 0.0) {
        _parry_cooldown_remaining = parry->effective_param();
        _flash = FLASH_PARRY;
        chip_fired.emit(parry);
        return;
      }
    }
    amount = _apply_aegis_reduction(amount);
    if (ChipRef c = _chip_with_behavior(Behavior::UNSTOPPABLE)) {
      // Looks at the health before the hit, unlike the shield and last stand below, which look at
      // what would be left.
      if (max_hp > 0.0 && hp / max_hp <= c->effective_param())
        amount *= 1.0 - UNSTOPPABLE_DMG_REDUCTION;
    }
    if (ChipRef c = _chip_with_behavior(Behavior::IRON_SKIN)) amount *= 1.0 - c->effective_param();
    if (_has_behavior(Behavior::GLASS_CANNON)) amount *= 1.0 + GLASS_CANNON_DMG_TAKEN_BONUS;
    if (dmg_taken_multiplier != 1.0) amount *= dmg_taken_multiplier;

    // Shield and last stand judge the health the hit would leave, lethal or not.
    const double frac_after = max_hp > 0.0 ? (hp - amount) / max_hp : 0.0;
    // The reductions must come first. At 50 of 100 health, a hit of 40 cut by 20% to 32 leaves
    // 0.18 and does not wake a shield set at 0.15; the raw 40 would have left 0.10 and spent it.
    if (ChipRef shield = _chip_with_behavior(Behavior::EMERGENCY_SHIELD)) {
      // At its top level the shield recharges on a cooldown; below that it works once.
      const bool full = shield->level >= shield->max_level;
      const bool available = full ? _shield_cooldown_remaining <= 0.0 : !_shield_used;
      if (available && frac_after <= shield->effective_param()) {
        if (full) {
          _shield_cooldown_remaining = EMERGENCY_SHIELD_MAX_LEVEL_COOLDOWN;
          _report_achievement("shield_wall");
        } else {
          _shield_used = true;
        }
        _flash = FLASH_SHIELD;
        chip_fired.emit(shield);
        // The whole hit is absorbed, not just the part past the threshold. Because the shield
        // comes before last stand, one hit cannot spend both.
        return;
      }
    }
    if (ChipRef stand = _chip_with_behavior(Behavior::LAST_STAND)) {
      if (!_last_stand_used && frac_after <= stand->effective_param()) {
        _last_stand_used = true;
        _last_stand_active = true;
        _last_stand_timer = LAST_STAND_DURATION;
        _flash = FLASH_LAST_STAND_START;
        chip_fired.emit(stand);
        return;
      }
    }
    // The hit that starts last stand has already returned above; this absorbs the later ones while
    // it is active.
    if (_last_stand_active) {
      _flash = FLASH_LAST_STAND_BLOCK;
      return;
    }
  }

  const double hp_before = hp;
  // Health may go below zero from here until it is set to 0 just before _die, or raised by a
  // revive.
  hp -= amount;

  const bool player_scored = source && source->team == Team::PLAYER && team == Team::ENEMY;
  // A unit with 20 health left is overkilled by 60 or more, measured after reductions. When a hit
  // is also an execute kill, the overkill style wins.
  const bool overkill = player_scored && hp_before > 0.0 && amount >= 3.0 * hp_before;
  if (overkill) _report_achievement("overkill");
  const bool execute_kill = player_scored && execute_hit && hp <= 0.0;
  const DamageNumber::Style style = overkill       ? DamageNumber::Style::OVERKILL
                                    : execute_kill ? DamageNumber::Style::EXECUTE_KILL
                                                   : DamageNumber::Style::NORMAL;

  _flash = FLASH_HIT;
  if (has_sprite() && hp > 0.0) _play_one_shot("hurt");
  if (Arena* a = arena()) a->spawn_damage_number(get_global_position(), amount, style);

  // Threshold reactions: only on the hit that carries the health fraction across.
  if (max_hp > 0.0) {
    const double f_before = hp_before / max_hp;
    // Strict before, inclusive after: with a threshold of 0.5, going from 0.55 to 0.5 fires, and
    // the next hit from 0.5 does not. Healing back above it allows another crossing, which the
    // used flags or the cooldown then limit.
    auto crossed = [&](double t) { return f_before > t && hp / max_hp <= t; };
    if (hp > 0.0 && !_panic_used) {
      if (ChipRef c = _chip_with_behavior(Behavior::PANIC_BURST); c && crossed(c->effective_param())) {
        // Raised before the effect fires, so damage coming back to this unit within the call
        // cannot start it twice.
        _panic_used = true;
        _fire_panic_burst();
      }
    }
    if (hp > 0.0 && !_second_wind_used) {
      if (ChipRef c = _chip_with_behavior(Behavior::SECOND_WIND); c && crossed(c->effective_param())) {
        _second_wind_used = true;
        _fire_second_wind();
      }
    }
    if (hp > 0.0 && _teleport.cooldown_remaining <= 0.0) {
      if (ChipRef c = _chip_with_behavior(Behavior::TELEPORT); c && crossed(c->effective_param())) {
        _teleport.cooldown_remaining = TELEPORT_COOLDOWN;
        _fire_teleport();
      }
    }
  }

  if (hp <= 0.0) {
    // A revive comes before _die, so the Reanimate chip stays unspent and neither the kill nor the
    // death is announced.
    if (emergency_revive_charges > 0) {
      --emergency_revive_charges;
      // Poison is cleared so that the old dose does not go on draining the revived unit.
      _poison.remaining = 0.0;
      _poison.dps = 0.0;
      _poison.source.reset();
      // At least one point of health: with max_hp 3 and a fraction of 0.2, the result is 1 rather
      // than 0.6.
      hp = std::max(1.0, max_hp * emergency_revive_frac);
      _flash = FLASH_REVIVE;
      if (Arena* a = arena()) a->spawn_damage_number(get_global_position(), -hp);
      return;
    }
    hp = 0.0;
    _die();
  }
}

// ---- Healing --------------------------------------------------------------------------------

void Unit::heal(double amount) {
  // Healing cannot raise the dead or cut short the time a reanimating unit lies down.
  if (hp <= 0.0) return;
  if constexpr (SHOP_DEBUG) {
    if (time_stopped()) {
      eng::print_line("[SHOP-DBG][unit] heal FROZEN def=%s team=%s id=%llu hp=%.2f amount=%.2f",
                      def_id.c_str(), team_label(team),
                      static_cast<unsigned long long>(instance_number()), hp, amount);
    }
  }
  const double before = hp;
  // A negative amount is no heal: it must never lower health past the damage intake.
  hp = std::min(max_hp, hp + std::max(0.0, amount));
  _flash = FLASH_HEAL;
  // Only what was really gained is shown and announced: healing 20 at 95 of 100 reports 5. At full
  // health the flash still plays, but no number or signal follows.
  const double restored = hp - before;
  if (restored > 0.0) {
    if (Arena* a = arena()) a->spawn_damage_number(get_global_position(), -restored);
    healed.emit(this, restored);
  }
}
