// Summons and raised dead. A Summon chip calls weakened, chipless copies of a minion kind every
// interval up to a cap of living summons; Raise Dead brings in full walkers where units recently
// died, up to six at a time, and only while its carrier is wounded enough. Each new unit's death
// drops it from its maker's list; units freed without dying are dropped at the next attempt.
// Both caps rise by the arena's per-run bonus for enemy makers.
#include <algorithm>

#include "arena/arena.h"
#include "combat/effect_timers.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/unit_catalog.h"
#include "engine/core/rng.h"

namespace {

void drop_gone(std::vector<eng::Handle<Unit>>& list) {
  std::erase_if(list, [](const eng::Handle<Unit>& h) {
    const Unit* u = h.get();
    return !u || u->hp <= 0.0;
  });
}

void drop_unit(std::vector<eng::Handle<Unit>>& list, const Unit* unit) {
  if (!unit) return;
  const eng::ObjectId id = unit->get_instance_id();
  std::erase_if(list, [id](const eng::Handle<Unit>& h) { return h.id() == id; });
}

}  // namespace

ChipRef Unit::_summon_chip() const { return _chip_with_behavior(Behavior::SUMMON); }

void Unit::_tick_summon(double delta) {
  // A summon never summons, whatever its kind normally carries.
  if (_summons.is_summoned || !arena()) return;
  ChipRef chip = _summon_chip();
  if (!chip) return;
  if (effect_timer::interval_elapsed(_summons.summon_timer, delta, chip->effective_param())) _fire_summon();
}

void Unit::_fire_summon() {
  ChipRef chip = _summon_chip();
  Arena* a = arena();
  if (!chip || !a) return;
  const std::string kind =
      chip->summon_unit_id.empty() ? UnitCatalog::basic_minion_for_tags(tags) : chip->summon_unit_id;
  UnitDefRef def = UnitCatalog::get_by_id(kind);
  if (!def) return;

  drop_gone(_summons.summoned);
  const int bonus = team == Team::ENEMY ? a->enemy_summoner_cap_bonus : 0;
  const int cap = std::max(1, chip->summon_max + bonus);
  const int alive = static_cast<int>(_summons.summoned.size());
  if (alive >= cap) return;

  chip_fired.emit(chip);
  _summons.ever_summoned = true;

  std::unique_ptr<Unit> minion = UnitFactory::build(def, team);
  if (!minion) return;
  // Scaled from the kind's own values, never from the summoner's.
  minion->max_hp = std::max(1.0, SUMMON_HP_FRAC * def->max_hp);
  minion->attack_damage = SUMMON_DMG_FRAC * def->attack_damage;
  minion->body_radius = SUMMON_SCALE_FRAC * def->body_radius;
  minion->anim_sprite_scale = SUMMON_SCALE_FRAC * def->anim_sprite_scale;
  const auto tint = static_cast<float>(SUMMON_TINT_FACTOR);
  minion->body_color = eng::Color{def->body_color.r * tint, def->body_color.g * tint,
                                  def->body_color.b * tint, def->body_color.a};
  minion->signature_chips.clear();
  minion->_summons.is_summoned = true;
  minion->_summons.summoner_slot = loadout_slot;
  const double angle = eng::TAU * static_cast<double>(alive) / static_cast<double>(cap);
  minion->position = position + eng::Vec2::from_angle(angle) * (body_radius + SUMMON_SPAWN_GAP);
  minion->setup(a, team, {});
  minion->modulate = eng::Color{tint, tint, tint, 1.0f};
  minion->died.connect(this, &Unit::_on_summoned_died, "_on_summoned_died");
  Unit* placed = a->register_unit(std::move(minion));
  if (!placed) return;
  _summons.summoned.emplace_back(placed);
  a->spawn_oneshot_vfx(SUMMON_VFX_DIR, placed->position, SUMMON_VFX_SCALE);
}

void Unit::_tick_raise_dead(double delta) {
  ChipRef chip = _chip_with_behavior(Behavior::RAISE_DEAD);
  if (!chip || !arena()) return;
  // Stands still, timer and all, until the carrier is wounded enough.
  if (max_hp > 0.0 && hp / max_hp > chip->hp_unlock_frac) return;
  if (effect_timer::interval_elapsed(_summons.raise_dead_timer, delta, chip->effective_param()))
    _fire_raise_dead();
}

void Unit::_fire_raise_dead() {
  ChipRef chip = _chip_with_behavior(Behavior::RAISE_DEAD);
  Arena* a = arena();
  if (!chip || !a) return;
  UnitDefRef def = UnitCatalog::get_by_id(RAISE_DEAD_UNIT_ID);
  if (!def) return;

  drop_gone(_summons.raised);
  const int bonus = team == Team::ENEMY ? a->enemy_summoner_cap_bonus : 0;
  const int cap = std::max(1, RAISE_DEAD_MAX + bonus);
  if (static_cast<int>(_summons.raised.size()) >= cap) return;

  chip_fired.emit(chip);
  eng::Vec2 at = a->consume_recent_death_position();
  if (at.is_inf()) {
    const double angle = eng::global_rng().randf() * eng::TAU;
    at = position + eng::Vec2::from_angle(angle) * (body_radius + RAISE_DEAD_SPAWN_GAP);
  }

  // A raised walker comes at the kind's full values, keeps its own chips and is no summon.
  std::unique_ptr<Unit> walker = UnitFactory::build(def, team);
  if (!walker) return;
  walker->position = at;
  walker->_summons.summoner_slot = loadout_slot;
  walker->setup(a, team, {});
  walker->died.connect(this, &Unit::_on_raised_died, "_on_raised_died");
  Unit* placed = a->register_unit(std::move(walker));
  if (!placed) return;
  _summons.raised.emplace_back(placed);
  a->spawn_oneshot_vfx(SUMMON_VFX_DIR, placed->position, SUMMON_VFX_SCALE);
}

void Unit::_on_summoned_died(Unit* unit) { drop_unit(_summons.summoned, unit); }

void Unit::_on_raised_died(Unit* unit) { drop_unit(_summons.raised, unit); }

void Unit::reset_summon_state() {
  _summons.summoned.clear();
  _summons.raised.clear();
  if (ChipRef c = _summon_chip()) _summons.summon_timer = c->effective_param();
  if (ChipRef c = _chip_with_behavior(Behavior::RAISE_DEAD)) _summons.raise_dead_timer = c->effective_param();
}
