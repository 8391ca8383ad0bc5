/*
 * Builds one enemy per spawn call in a fixed sequence: create, scale, place, connect the death
 * callback, fit chips, register. The unit's tags and body radius steer its entry point, which
 * falls through from obelisk to portals to the view edge; an infinite vector from an arena lookup
 * means no answer. Portal picks and edge spawns draw on one generator, so each draw shifts what
 * later ones return.
 */
#include "run/enemy_spawner.h"

#include <algorithm>
#include <cmath>

#include "arena/arena.h"
#include "combat/unit.h"
#include "combat/unit_factory.h"
#include "data/ascension_library.h"
#include "data/enemy_chip_kits.h"
#include "data/gauntlet_waves.h"
#include "run/camera_rig.h"

namespace {
constexpr const char* BOSS_TAG = "boss";
constexpr const char* RIFT_ANCHOR_TAG = "rift_anchor";

bool has_behavior(const std::vector<ChipRef>& chips, Behavior b) {
  return std::any_of(chips.begin(), chips.end(), [b](const ChipRef& c) { return c && c->behavior == b; });
}
}  // namespace

// A generator passed in is borrowed and must outlive the spawner. The private one is made only
// when none is given, so later draws can use _rng without a null check.
EnemySpawner::EnemySpawner(Arena* arena, CameraRig* rig, eng::Rng* rng)
    : _arena(arena), _rig(rig), _rng(rng) {
  if (!_rng) {
    _own_rng = std::make_unique<eng::Rng>();
    _rng = _own_rng.get();
  }
}

// Linear up to the soft cap, then logarithmic: wave 3 or lower gives 1.0, wave 28 gives 2.25, and
// wave 40 gives about 2.38 where the straight line would reach 2.85. The log term is zero at the
// cap, so the curve has no jump there.
double EnemySpawner::scale_factor(int wave) {
  if (wave <= SOFT_CAP_WAVE)
    return 1.0 + SCALE_PER_WAVE * std::max(0, wave - SCALE_ONSET_WAVE);
  double at_cap = 1.0 + SCALE_PER_WAVE * (SOFT_CAP_WAVE - SCALE_ONSET_WAVE);
  return at_cap + SCALE_PER_WAVE * std::log(1.0 + wave - SOFT_CAP_WAVE);
}

ChipRef EnemySpawner::make_lifesteal_affix() {
  return Chip::make("Bloodletting", "Heals on hit (tier affix).", Category::TRIGGER,
                    Behavior::ON_HIT_LIFESTEAL, eng::Color(0.75f, 0.15f, 0.35f),
                    AscensionLibrary::T6_ENEMY_LIFESTEAL_FRAC);
}

ChipRef EnemySpawner::make_explode_affix() {
  return Chip::make("Scorched", "Explodes on death (tier affix).", Category::TRIGGER,
                    Behavior::ON_DEATH_EXPLODE, eng::Color(1.0f, 0.45f, 0.1f), SCORCHED_RADIUS);
}

eng::Vec2 EnemySpawner::choose_entry_point(const Unit& u) {
  Arena* arena = _arena.get();
  if (!arena) return Arena::ARENA_CENTER;
  bool is_boss = u.has_tag(BOSS_TAG);

  if (u.has_tag(RIFT_ANCHOR_TAG)) {
    eng::Vec2 p = arena->get_obelisk_position_for_tags(u.tags);
    if (!p.is_inf()) return p;
  }

  std::vector<eng::Vec2> portals = arena->get_enemy_spawn_points();
  if (!portals.empty()) {
    eng::Vec2 p = arena->get_spawn_point_for_tags(u.tags);
    if (!p.is_inf()) return p;
    if (is_boss) {
      p = arena->get_boss_spawn_point();
      if (!p.is_inf()) return p;
      // Without a boss point the easternmost portal is used; on equal x the earlier one stays.
      eng::Vec2 east = portals.front();
      for (const eng::Vec2& q : portals)
        if (q.x > east.x) east = q;
      return east;
    }
    return portals[_rng->randi() % portals.size()];
  }

  eng::Vec2 center = _rig ? _rig->position() : arena->player_centroid();
  eng::Vec2 view = _rig ? _rig->view_size() : NO_RIG_VIEW;
  eng::Rect2 safe = arena->safe_rect();
  if (is_boss) {
    return safe.clamp_point({center.x + view.x / 2.0 + BOSS_ENTRY_OFFSET_X, center.y});
  }
  eng::Vec2 p = arena->random_edge_spawn(*_rng, center, view);
  if (_rig && _rig->get_hud_left_inset() > 0.0) {
    // Nobody enters behind the HUD panel on the left.
    double min_x = center.x - view.x / 2.0 + _rig->get_hud_left_inset() + u.body_radius;
    // With the view centred at x 1000 and 1024 wide, an inset of 200 and a radius of 20, the least
    // x is 708. The safe rectangle is applied last, so it wins if the two disagree.
    p.x = std::clamp(std::max(p.x, min_x), safe.position.x, safe.position.x + safe.size.x);
  }
  return p;
}

Unit* EnemySpawner::spawn(const std::string& def_id, int wave, std::function<void(Unit*)> on_died,
                          const RunConfig* config, const eng::Object* receiver) {
  Arena* arena = _arena.get();
  if (!arena) return nullptr;
  std::unique_ptr<Unit> u = UnitFactory::make(def_id, Unit::Team::ENEMY);
  if (!u) return nullptr;

  double scale = scale_factor(wave);
  u->max_hp *= scale;
  u->attack_damage *= scale;
  bool is_boss = u->has_tag(BOSS_TAG);
  // Multipliers compound on the wave scale: 100 base health at wave 13 (scale 1.5) with
  // enemy_hp_mult 1.2 and boss_hp_mult 1.5 makes a boss of 270 before any gauntlet trim.
  if (config) {
    u->max_hp *= config->enemy_hp_mult;
    u->attack_damage *= config->enemy_dmg_mult;
    if (config->enemy_hp_bonus_mult != 1.0) u->max_hp *= config->enemy_hp_bonus_mult;
    if (is_boss && config->boss_hp_mult != 1.0) u->max_hp *= config->boss_hp_mult;
    if (config->enemy_attack_speed_mult != 1.0) u->attack_cooldown *= config->enemy_attack_speed_mult;
    if (config->standalone_boss_gauntlet && is_boss) {
      double trim = BossGauntletWaves::trim_for_wave(wave);
      if (trim != 1.0) {
        u->max_hp *= trim;
        u->attack_damage *= trim;
      }
    }
  }

  u->position = arena->to_local(choose_entry_point(*u));

  if (on_died) u->died.connect(std::move(on_died), receiver, "_on_enemy_died");

  // The vector is a local copy, so affixes added below stay with this unit. A kit that already has
  // the behaviour gets no second chip for it.
  std::vector<ChipRef> chips = EnemyChipLibrary::for_unit(def_id);
  if (config) {
    if (config->enemy_affix_lifesteal && !has_behavior(chips, Behavior::ON_HIT_LIFESTEAL))
      chips.push_back(make_lifesteal_affix());
    if (config->enemy_affix_explode && !has_behavior(chips, Behavior::ON_DEATH_EXPLODE))
      chips.push_back(make_explode_affix());
  }
  u->setup(arena, Unit::Team::ENEMY, chips);

  if (u->has_tag(RIFT_ANCHOR_TAG)) {
    u->set_collision_layer_value(1, false);
    u->set_collision_mask_value(1, false);
  }
  return arena->register_unit(std::move(u));
}
