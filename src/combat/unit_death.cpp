// Death. A unit whose Reanimate is unspent lies down for a second and rises over the next one
// instead of dying; any other death fires the death chips (explosion, split, plague cloud),
// announces the kill and the death, tests the enemy-death achievements and leaves the body as a
// corpse for its death animation or frees it at the end of the frame. Deaths cascade inside the
// call that caused them (an explosion can kill further units before this one's signals go out).
#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/effect_timers.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/achievements.h"
#include "data/unit_catalog.h"

void Unit::_die() {
  if (ChipRef re = _chip_with_behavior(Behavior::ON_DEATH_REANIMATE); re && !_death.reanimate_used) {
    _death.reanimate_used = true;
    chip_fired.emit(re);
    _death.reanimate_target_hp = max_hp * std::clamp(re->effective_param(), 0.05, 1.0);
    _death.reanimate_phase = 1;
    _death.reanimate_timer = REANIMATE_DOWN_TIME;
    hp = 0.0;
    _poison.remaining = 0.0;
    _poison.dps = 0.0;
    _poison.source.reset();
    _target.reset();
    _taunt_src.reset();
    _taunt_timer = 0.0;
    velocity = eng::Vec2{};
    if (has_sprite()) {
      _play_one_shot("die");
      _looks.override_timer = REANIMATE_DOWN_TIME;
    }
    // Still registered and not announced: the unit is only down.
    _set_collidable(false);
    return;
  }

  if (arena()) {
    if (_has_behavior(Behavior::ON_DEATH_EXPLODE)) _fire_death_explosion();
    if (_has_behavior(Behavior::ON_DEATH_SPLIT) && _death.split_depth < SPLIT_MAX_DEPTH) _fire_death_split();
    if (_has_behavior(Behavior::ON_DEATH_PLAGUE)) _fire_plague_cloud();
  }

  killed.emit(_last_damage_source.get(), this);
  if (team == Team::ENEMY) _report_enemy_death_achievements();
  died.emit(this);
  _leave_body(_die_anim_duration());
}

void Unit::_leave_body(double die_anim_length) {
  velocity = eng::Vec2{};
  if (!(die_anim_length > 0.0)) {
    queue_free();
    return;
  }
  // Health stays at 0, so no query of living units returns the corpse.
  _death.dying = true;
  _death.dying_timer = die_anim_length + CORPSE_LINGER_AFTER_DIE_ANIM;
  if (has_sprite()) {
    _play_one_shot("die");
    _looks.override_timer = die_anim_length;
  }
  _set_collidable(false);
  queue_redraw();
}

void Unit::_report_enemy_death_achievements() {
  std::vector<std::string> ids;
  Arena* a = arena();
  if (_has_behavior(Behavior::SUMMON) && !_summons.ever_summoned) {
    std::string denial = AchievementLibrary::summon_denial_id(def_id);
    if (!denial.empty()) ids.push_back(std::move(denial));
  }
  if (def_id == "undead_priest" && !_ever_healed_ally) ids.emplace_back("silence_the_choir");
  if (def_id == "undead_dark_knight" && _death.reanimate_used) ids.emplace_back("grave_robber");
  if (def_id == "undead_giant_spider" && a && !a->hero_poisoned_this_wave)
    ids.emplace_back("web_broken");
  if (has_tag("boss") && _hex_timer > 0.0) ids.emplace_back("cursed");
  if (def_id == "ondrith_unmaker" && a) {
    if (a->anchors_broken_this_wave >= 4) ids.emplace_back("anchor_breaker");
    if (a->anchors_broken_this_wave == 2) ids.emplace_back("minimal_ondrith");
  }
  _report_achievements(ids);
}

void Unit::_tick_reanimate(double delta) {
  const bool phase_over = effect_timer::run_down(_death.reanimate_timer, delta);
  if (_death.reanimate_phase == 1) {
    if (!phase_over) return;
    _death.reanimate_phase = 2;
    _death.reanimate_timer = REANIMATE_RISE_TIME;
    if (Arena* a = arena()) a->spawn_damage_number(get_global_position(), -_death.reanimate_target_hp);
    _looks.override_timer = 0.0;  // lets go of the held death pose
    return;
  }
  if (_death.reanimate_phase == 2) {
    if (!phase_over) {
      const double risen = std::clamp(1.0 - _death.reanimate_timer / REANIMATE_RISE_TIME, 0.0, 1.0);
      hp = _death.reanimate_target_hp * risen;
      return;
    }
    hp = _death.reanimate_target_hp;
    _death.reanimate_phase = 0;
    _set_collidable(true);
  }
}

void Unit::_fire_death_split() {
  ChipRef chip = _chip_with_behavior(Behavior::ON_DEATH_SPLIT);
  Arena* a = arena();
  if (!chip || !a) return;
  UnitDefRef def = UnitCatalog::get_by_id(def_id);
  if (!def) return;
  const int copies = static_cast<int>(chip->effective_param());
  chip_fired.emit(chip);

  // Everything is taken from the dying unit now, so each generation halves again.
  const eng::Vec2 origin = position;
  const double gap = body_radius + SPLIT_SPAWN_GAP;
  for (int i = 0; i < copies; ++i) {
    std::unique_ptr<Unit> copy = UnitFactory::build(def, team);
    if (!copy) return;
    copy->max_hp = std::max(1.0, SPLIT_HP_FRAC * max_hp);
    copy->attack_damage = SPLIT_DMG_FRAC * attack_damage;
    copy->body_radius = SPLIT_SCALE_FRAC * body_radius;
    copy->anim_sprite_scale = SPLIT_SCALE_FRAC * anim_sprite_scale;
    copy->_death.split_depth = _death.split_depth + 1;
    if (copy->_death.split_depth >= SPLIT_MAX_DEPTH) _report_achievement("thats_not_supposed_to_happen");
    copy->_summons.is_summoned = true;
    // A copy's own copies stay credited to the hero the line began with.
    copy->_summons.summoner_slot = loadout_slot >= 0 ? loadout_slot : _summons.summoner_slot;
    const double angle = eng::TAU * static_cast<double>(i) / static_cast<double>(copies);
    copy->position = origin + eng::Vec2::from_angle(angle) * gap;
    // No player chips: the copy carries its kind's signature chips, the split among them.
    copy->setup(a, team, {});
    a->register_unit(std::move(copy));
  }
}
