// The live combatant: one kinematic circle per fighter, hero or enemy, acting by itself on the
// fixed-rate physics tick under the control of the chips it carries. It asks the Arena for its
// opponents, allies and the rectangles it must stay in, and never refers to the run controller.
// Other units are held only by Handle (ids are never reused), never by a pointer kept across
// calls. Its look (sprite, fallback circle, health bar, tints) is built and drawn in unit_visual.
//
// Code layout: unit.cpp (record, set-up, chip operations), unit_tick.cpp (tick, targeting,
// separation, clamp), unit_chips.cpp (decision step), unit_combat.cpp (attack, damage intake,
// healing, damage factors), unit_stats (the definition's stats, a value), unit_factory.cpp.
// The chip effects of later rules live in their own files (unit_visual, unit_pulses,
// unit_hit_effects, unit_blink, unit_poison, unit_death, unit_summons) behind the member
// functions declared below, each on its own piece of state (unit_parts.h). That inner state
// is private: game code uses the public operations, tests and developer scenes the named steps
// of devsupport/unit_test_access.h. The stats, health, chips and the run controller's fields are still
// plain data.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "arena/damage_number.h"
#include "arena/unit_list.h"
#include "combat/unit_parts.h"
#include "combat/unit_stats.h"
#include "data/chip.h"
#include "engine/core/body.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

class Arena;
struct EvolutionMult;
namespace eng {
class AnimatedSprite2D;
class Canvas;
class SpriteFrames;
}  // namespace eng

// Separation of allies from each other; a build-time switch and its tuning.
class SeparationConfig {
 public:
  static constexpr bool ENABLED = true;
  static constexpr double PLAYER_RADIUS_MULT = 3.0;
  static constexpr double ENEMY_RADIUS_MULT = 5.0;
  static constexpr double PLAYER_WEIGHT = 1.4;
  static constexpr double ENEMY_WEIGHT = 3.0;
};

class Unit : public eng::CircleBody, public UnitStats {
 public:
  enum class Team : int { PLAYER = 0, ENEMY = 1 };
  using TeleportPhase = ::TeleportPhase;

  // ---- Constants ----
  static constexpr bool SHOP_DEBUG = false;
  static constexpr int MAX_PLAYER_CHIPS = ::MAX_PLAYER_CHIPS;
  static constexpr double KITE_DEADZONE = 10.0;
  static constexpr double KITE_RANGE_BUFFER = 20.0;
  static constexpr double KITE_MIN_PREF_DIST = 40.0;
  static constexpr double APPROACH_RANGE_FRAC = 0.85;
  static constexpr double ATTACK_REACH_EPSILON = 2.0;
  static constexpr double LOW_HP_FLEE_WINDOW = 2.5;
  static constexpr double LOW_HP_FLEE_REARM = 0.4;
  static constexpr double HOLD_GROUND_RANGE_MULT = 1.4;
  static constexpr double HOLD_GROUND_DMG_MULT = 1.25;
  static constexpr double HOLD_GROUND_DRIFT_TOLERANCE = 24.0;
  static constexpr int AI_THROTTLE_INTERVAL = 4;
  static constexpr double TANK_BUSTER_MULT = 1.25;
  static constexpr double LOW_HP_EXECUTE_THRESHOLD = 0.3;
  static constexpr double LOW_HP_EXECUTE_BONUS = 1.3;
  static constexpr double EXECUTE_MULT = 1.5;
  static constexpr double ON_HIT_BURST_RATIO = 0.4;
  static constexpr double DEATH_EXPLODE_SCALE = 1.1;
  static constexpr double DEATH_PLAGUE_DURATION = 4.0;
  static constexpr double PANIC_BURST_RADIUS = 130.0;
  static constexpr double PANIC_BURST_SCALE = 0.55;
  static constexpr double PULSE_RADIUS = 140.0;
  static constexpr double PULSE_DAMAGE_FLAT = 40.0;
  static constexpr double PULSE_DAMAGE_SCALE = 0.02;
  static constexpr int PULSE_MAX_TARGETS = 3;
  static constexpr double PULSE_TELEGRAPH_LEAD = 0.6;
  static constexpr double IRON_SKIN_DMG_REDUCTION = 0.2;
  static constexpr double IRON_SKIN_SPEED_PENALTY = 0.1;
  static constexpr double GLASS_CANNON_DMG_BONUS = 0.5;
  static constexpr double GLASS_CANNON_DMG_TAKEN_BONUS = 0.33;
  static constexpr double MOMENTUM_DMG_BONUS = 0.5;
  static constexpr double LAST_STAND_DURATION = 1.5;
  static constexpr double EMERGENCY_SHIELD_MAX_LEVEL_COOLDOWN = 5.0;
  static constexpr int FRENZY_MAX_STACKS = 6;
  static constexpr double HEX_DURATION = 3.0;
  static constexpr double FREEZE_DURATION = 1.2;
  static constexpr double RICOCHET_HOP_RADIUS = 140.0;
  static constexpr double TELEPORT_HOP_DISTANCE = 420.0;
  static constexpr double TELEPORT_COOLDOWN = 6.0;
  static constexpr double TELEPORT_VANISH_SEC = 0.18;
  static constexpr double TELEPORT_ARRIVE_SEC = 0.18;
  static constexpr double KNOCKBACK_DURATION = 0.1;
  static constexpr double HARVEST_PULL_DISTANCE = 150.0;
  static constexpr double HARVEST_PUSH_DISTANCE = 180.0;
  static constexpr double HARVEST_DEFAULT_INTERVAL = 4.0;
  static constexpr double SECOND_WIND_DMG_BONUS = 0.35;
  static constexpr double SECOND_WIND_SPEED_BONUS = 0.25;
  static constexpr int VET_MAX_LEVEL = 50;
  static constexpr double VET_HP_DMG_BONUS_PER_LEVEL = 0.025;
  struct VetTier {
    int from_level;
    const char* title;
  };
  static constexpr VetTier VET_TIERS[6] = {{1, "Rookie"},   {10, "Blooded"},  {20, "Veteran"},
                                           {30, "Elite"},   {40, "Champion"}, {50, "Legend"}};
  static constexpr double SPLIT_HP_FRAC = 0.5;
  static constexpr double SPLIT_DMG_FRAC = 0.6;
  static constexpr double SPLIT_SCALE_FRAC = 0.75;
  static constexpr int SPLIT_MAX_DEPTH = 2;
  static constexpr double SUMMON_HP_FRAC = 0.5;
  static constexpr double SUMMON_DMG_FRAC = 0.6;
  static constexpr double SUMMON_SCALE_FRAC = 0.75;
  static constexpr double SUMMON_TINT_FACTOR = 0.75;
  static constexpr const char* SUMMON_VFX_DIR = "assets/vfx/summon/";
  static constexpr double SUMMON_VFX_SCALE = 0.45;
  static constexpr const char* RAISE_DEAD_UNIT_ID = "undead_walker";
  static constexpr int RAISE_DEAD_MAX = 6;
  static constexpr double SPLASH_DAMAGE_FRAC = 0.5;
  static constexpr double BEAM_PIERCE_WIDTH = 24.0;
  static constexpr double AEGIS_DMG_REDUCTION = 0.25;
  static constexpr double UNSTOPPABLE_DMG_REDUCTION = 0.35;
  static constexpr double POISON_DURATION = 3.0;
  static constexpr double POISON_TICK_INTERVAL = 0.5;
  static constexpr double CHAIN_HOP_RADIUS = 140.0;
  static constexpr double CHAIN_DIMINISH_FRAC = 0.6;
  static constexpr int CHAIN_MAX_JUMPS = 5;
  static constexpr double PRIORITY_TARGET_BONUS = 1.25;
  static constexpr double PRIORITY_TARGET_PENALTY = 0.85;
  static constexpr double AURA_PULSE_RADIUS = 110.0;
  static constexpr double AURA_PULSE_DAMAGE_FRAC = 0.5;
  static constexpr double HEAL_AURA_RADIUS = 90.0;
  static constexpr double HEAL_AURA_AMOUNT = 6.0;
  static constexpr double CLEANSE_PULSE_RADIUS = 120.0;
  static constexpr double PACK_FOLLOW_STANDOFF = 60.0;
  static constexpr double RANDOM_RETARGET_INTERVAL = 1.5;
  static constexpr double REANIMATE_DOWN_TIME = 1.0;
  static constexpr double REANIMATE_RISE_TIME = 1.0;
  static constexpr double CORPSE_LINGER_AFTER_DIE_ANIM = 0.75;
  static constexpr eng::Color _TELEPORT_PUFF_COLOR = {0.55f, 0.35f, 0.95f, 0.9f};
  // Effect timers count down in sums of 1/60 s, which drift off exact values; a timer within
  // this of zero has run out, so an interval fires on the tick its steps add up to.
  static constexpr double TIMER_EPSILON = 1e-6;
  static constexpr double PULSE_LINE_TIME = 0.18;
  static constexpr double KNOCKBACK_FLASH = 0.2;
  static constexpr double SPLIT_SPAWN_GAP = 14.0;
  static constexpr double SUMMON_SPAWN_GAP = 20.0;
  static constexpr double RAISE_DEAD_SPAWN_GAP = 30.0;
  static constexpr int TELEPORT_PUFF_PARTICLES = 16;
  static constexpr double TELEPORT_PUFF_LIFETIME = 0.35;
  static constexpr double TELEPORT_PUFF_LINGER = 0.15;

  // Flash lengths of the hit tint, seconds.
  static constexpr double FLASH_HIT = 0.12;
  static constexpr double FLASH_PARRY = 0.25;
  static constexpr double FLASH_SHIELD = 0.25;
  static constexpr double FLASH_LAST_STAND_START = 0.35;
  static constexpr double FLASH_LAST_STAND_BLOCK = 0.15;
  static constexpr double FLASH_HEAL = 0.08;
  static constexpr double FLASH_REVIVE = 0.12;
  static constexpr double ATTACK_LINE_TIME = 0.12;
  static constexpr double ATTACK_PAUSE_TIME = 0.5;

  Unit();
  ~Unit() override;

  // ---- Signals (synchronous: handlers run inside the emitting call) ----
  eng::Signal<Unit*> died;                        // unit
  eng::Signal<Unit*, Unit*, double> dealt_damage;  // attacker, victim, amount
  eng::Signal<ChipRef> chip_fired;                 // the chip that took effect
  eng::Signal<Unit*, Unit*> killed;                // attacker (or nullptr), victim
  eng::Signal<Unit*, double> healed;               // unit, health restored

  // ---- Identity, stats and looks: the UnitStats base (unit_stats.h), a value the factory
  // takes from the definition ----
  const UnitStats& stats() const { return *this; }
  void set_stats(UnitStats stats) { static_cast<UnitStats&>(*this) = std::move(stats); }

  // ---- Set by the run controller and other callers ----
  Team team = Team::PLAYER;  // the factory's side; setup may change it
  double heal_output_mult = 1.0;
  int64_t emergency_revive_charges = 0;
  double emergency_revive_frac = 0.3;
  int64_t loadout_slot = -1;
  double dmg_taken_multiplier = 1.0;
  int64_t vet_level = 1;
  int64_t vet_xp = 0;
  int64_t vet_peak_level = 1;
  bool vet_active = false;

  // ---- Live state ----
  double hp = 100.0;
  std::vector<ChipRef> chips;  // player chips in slot order, then the signature chips

  // ---- Set-up and chip operations (unit.cpp) ----
  // Binds the unit to the arena and team, builds `chips` (player chips then signature chips),
  // arms the periodic timers, fills health, joins "units" and "team_<n>", takes its collision
  // circle and builds its visual. The caller registers it with the arena afterwards.
  void setup(Arena* arena, Team team, const std::vector<ChipRef>& player_chips);
  void sync_player_chips(const std::vector<ChipRef>& player_chips);
  int player_chip_count() const;
  std::vector<ChipRef> get_player_chips() const;
  bool add_player_chip(const ChipRef& chip);
  bool replace_player_chip(int index, const ChipRef& chip);
  void reset_once_per_battle_flags();
  bool is_summoned() const { return _summons.is_summoned; }
  // The loadout slot of the hero whose chip summoned this unit; -1 for none.
  int64_t summoner_slot() const { return _summons.summoner_slot; }
  bool has_tag(const std::string& tag) const;

  // What the chips carry: the first chip with a behaviour, and its effective parameter.
  bool has_behavior(Behavior b) const { return _has_behavior(b); }
  ChipRef chip_with_behavior(Behavior b) const { return _chip_with_behavior(b); }
  double param_of(Behavior b, double fallback) const { return _param_of(b, fallback); }
  // The chips that decided the last target pick and the last movement step; null for none.
  const ChipRef& targeting_chip() const { return _targeting_chip; }
  const ChipRef& movement_chip() const { return _movement_chip; }

  // The arena given to setup, while it exists.
  Arena* arena() const;
  bool is_alive() const { return hp > 0.0; }
  // Stable per-unit number spreading units over the decision schedule.
  // Fixed for the unit's life and distinct between units; counted per process so the decision
  // stagger follows the order units were built in, not how many engine objects exist.
  uint64_t instance_number() const { return _instance_number; }

  // This unit's entry in its side's neighbourhood grid (Arena::grid_of), and which grid.
  uint32_t grid_slot() const { return _grid_slot; }
  uint64_t grid_serial() const { return _grid_serial; }
  void set_grid_entry(uint32_t slot, uint64_t serial) {
    _grid_slot = slot;
    _grid_serial = serial;
  }

  // ---- Damage and healing (unit_combat.cpp) ----
  void take_damage(double amount, Unit* source, bool bypass_mitigation = false,
                   bool execute_hit = false);
  void heal(double amount);
  // Poisons the unit (unit_poison.cpp): the stronger rate and the longer time win, and the
  // last poisoner (null for a sourceless cloud) takes the credit for the ticks.
  void apply_poison(Unit* source, double dps, double duration) { _apply_poison(source, dps, duration); }
  void clear_poison();
  void reset_summon_state();
  bool has_sprite() const;

  const char* get_class() const override { return "Unit"; }

  static constexpr double HEALTH_BAR_HEIGHT = 4.0;
  static constexpr double HEALTH_BAR_GAP = 14.0;
  static constexpr double HEALTH_BAR_HEAD_GAP = 3.0;
  static constexpr int SPRITE_Z_OFFSET = -1;
  static constexpr double ATTACK_LINE_WIDTH = 2.0;
  static constexpr double WALK_SPEED_SQ = 25.0;  // above 5 px/s a unit walks
  static constexpr int16_t ANIM_NOT_LOOKED_UP = UnitLooks::NOT_LOOKED_UP;
  static constexpr int ANIM_LOOKUP_SIZE = UnitLooks::LOOKUP_SIZE;  // sheet states x facings

 private:
  // Tests and developer scenes drive the steps below through this (devsupport/unit_test_access.h).
  friend struct UnitTestAccess;
  // The veteran and evolution formulas keep their baselines here.
  friend void apply_vet_bonuses(Unit& u);
  friend void apply_evolution(Unit& u, const EvolutionMult& row);

  // One bit per behaviour the chips carry, taken at the start of the unit's own tick: the tick
  // asks a score of times which chips there are. Only used while `_mask_valid` (the tick runs
  // and no chip operation has changed the list since).
  uint64_t _tick_behaviors = 0;
  bool _mask_valid = false;

  // ---- Tick, decision, attack and drawing state ----
  ChipRef _targeting_chip;
  ChipRef _movement_chip;
  double _cooldown = 0.0;
  double _flash = 0.0;
  eng::Handle<Unit> _target;
  eng::Handle<Arena> _arena;
  double _last_attack_line_timer = 0.0;
  eng::Vec2 _last_attack_to;
  eng::Color _last_attack_color = eng::Color::white();
  double _retreat_timer = 0.0;
  double _flee_timer = 0.0;
  bool _flee_armed = true;
  eng::Vec2 _hold_ground_anchor = eng::Vec2::inf();
  int64_t _ai_stagger_phase = -1;
  eng::Vec2 _cached_separation_offset;
  eng::Handle<Unit> _last_damage_source;
  eng::Vec2 _last_valid_pos;
  double _attack_pause_timer = 0.0;
  // This unit's entry in its side's neighbourhood grid (Arena::grid_of), and which grid.
  uint32_t _grid_slot = 0;
  uint64_t _grid_serial = 0;

  // ---- Chip effect state (the pieces are in unit_parts.h) ----
  UnitPoison _poison;
  UnitTeleport _teleport;
  UnitKnockback _knockback;
  UnitDeath _death;
  UnitSummons _summons;
  UnitPulses _pulses;
  UnitLooks _looks;
  UnitBaselines _baselines;
  bool _second_wind_used = false;
  bool _shield_used = false;
  double _shield_cooldown_remaining = 0.0;
  bool _panic_used = false;
  double _parry_cooldown_remaining = 0.0;
  bool _ever_healed_ally = false;
  bool _first_strike_used = false;
  eng::Handle<Unit> _taunt_src;
  double _taunt_timer = 0.0;
  eng::Handle<Unit> _random_target;
  double _random_target_timer = 0.0;
  double _momentum_timer = 0.0;
  bool _momentum_charged = false;
  bool _last_stand_used = false;
  bool _last_stand_active = false;
  double _last_stand_timer = 0.0;
  int64_t _frenzy_stacks = 0;
  double _hex_reduction_frac = 0.0;
  double _hex_timer = 0.0;
  double _freeze_timer = 0.0;


  const uint64_t _instance_number = next_instance_number();
  static uint64_t next_instance_number() {
    static uint64_t next = 1;
    return next++;
  }

  // The mask answers most asks during a tick without a call or a walk over the chips.
  bool _has_behavior(Behavior b) const { return _mask_may_have(b) && _find_behavior(b); }
  // Takes the tick's behaviour mask (see _tick_behaviors).
  void _take_behavior_mask();
  ChipRef _chip_with_behavior(Behavior b) const {
    return _mask_may_have(b) ? _find_chip_with(b) : nullptr;
  }
  double _param_of(Behavior b, double fallback) const {
    return _mask_may_have(b) ? _find_param(b, fallback) : fallback;
  }
  // False only when the tick's mask is in force and lacks the behaviour.
  bool _mask_may_have(Behavior b) const {
    const int bit = behavior_index(b);
    return !_mask_valid || bit < 0 || bit >= 64 || ((_tick_behaviors >> bit) & 1) != 0;
  }
  bool _find_behavior(Behavior b) const;
  ChipRef _find_chip_with(Behavior b) const;
  double _find_param(Behavior b, double fallback) const;
  void _build_chip_list(const std::vector<ChipRef>& player_chips);
  void _arm_periodic_timers();
  void _report_achievement(const std::string& id);
  void _report_achievements(const std::vector<std::string>& ids);
  void _report_enemy_death_achievements();

  // ---- The tick, targeting, separation, clamp (unit_tick.cpp) ----
  void _physics_process(double delta) override;
  // The tick itself; _physics_process runs it and tells the arena where the unit ended up.
  void _physics_step(double delta);
  Unit* _pick_target();
  UnitList _list_opponents() const;
  UnitList _list_allies() const;
  std::vector<Unit*> _list_allies_wounded() const;
  Unit* _closest_enemy_with_tag(const UnitList& units, const std::string& tag) const;
  Unit* _closest_support_enemy(const UnitList& units) const;
  eng::Vec2 _separation_offset() const;
  Unit* _pack_follow_anchor(eng::Vec2 target_pos) const;
  void _clamp_to_arena();

  // ---- The decision step (unit_chips.cpp) ----
  void _evaluate_chips(double delta);
  bool _should_flee();
  double _effective_range() const;
  double _reach_to(const Unit* target) const;
  Unit* _closest_opponent_in_attack_reach() const;
  void _decision_attack(Unit* target, double d, bool fleeing);

  // ---- Attack and damage factors (unit_combat.cpp) ----
  void _perform_attack(Unit* victim);
  double _damage_multiplier(const Unit* victim) const;
  bool _execute_will_fire(const Unit* victim) const;
  bool _is_role_tank(const Unit* victim) const;
  double _apply_aegis_reduction(double amount) const;

  // ---- Looks (unit_visual.cpp) ----
  void _build_sprite();
  void _update_animation(double delta);
  void _play_one_shot(const std::string& state);
  double _die_anim_duration() const;
  // Turns a unit with a sprite toward a world position.
  void _face_toward(eng::Vec2 world_pos);
  void _play_anim(const std::string& state);
  void _apply_anim(const std::string& state, int64_t dir);
  void _hold_if_looping(const eng::AnimatedSprite2D& sprite, const eng::SpriteFrames& frames, int anim);
  // Index of "<state>_<dir>" in the frame set, or -1; looked up once per unit and set.
  int _anim_index(const eng::SpriteFrames& frames, const std::string& state, int64_t dir) const;
  eng::AnimatedSprite2D* _sprite() const;
  // What the sprite is tinted with now (hit flash, reanimation glow); white when dying.
  eng::Color _sprite_tint() const;
  // Hands the sprite its tint before the frame is drawn.
  void _process(double delta) override;
  void _draw(eng::Canvas& canvas) override;
  // Local y of the health bar's top edge: above the body circle, and above the figure's head.
  double _health_bar_top() const;

  // ---- Pulses and bursts (unit_pulses.cpp) ----
  void _fire_panic_burst();
  void _tick_periodic_pulse(double delta);
  void _tick_aura_pulse(double delta);
  void _tick_heal_aura(double delta);
  void _tick_cleanse_pulse(double delta);
  void _fire_death_explosion();
  void _fire_periodic_pulse();
  void _fire_aura_pulse();
  void _fire_heal_aura();
  void _fire_cleanse_pulse();

  // ---- Pierce, chain, freeze, knock-back, harvest (unit_hit_effects.cpp) ----
  void _fire_beam_pierce(Unit* primary, double pierce_damage);
  void _fire_chain(Unit* primary, double primary_damage, int jumps);
  void _fire_freeze(Unit* primary, double radius);
  void _fire_knockback(Unit* victim, double distance);
  void _tick_harvest(double delta);
  void _fire_harvest();
  // A negative distance pulls the victim toward this unit.
  void _apply_knockback_impulse(Unit* victim, double distance);

  // ---- Second wind and teleport (unit_blink.cpp) ----
  void _fire_second_wind();
  void _fire_teleport();
  void _tick_teleport_anim(double delta);
  void _set_collidable(bool on);
  void _spawn_teleport_puff(eng::Vec2 at);

  // ---- Poison (unit_poison.cpp) ----
  void _apply_poison(Unit* source, double dps, double duration);
  void _tick_poison(double delta);
  void _fire_plague_cloud();

  // ---- Death and reanimation (unit_death.cpp) ----
  void _die();
  void _tick_reanimate(double delta);
  void _fire_death_split();
  // What stays after a final death: a corpse for a death animation of this length (seconds),
  // nothing (freed at the end of the frame) for 0.
  void _leave_body(double die_anim_length);

  // ---- Summons and raised dead (unit_summons.cpp) ----
  void _tick_summon(double delta);
  void _tick_raise_dead(double delta);
  ChipRef _summon_chip() const;
  void _fire_summon();
  void _fire_raise_dead();
  void _on_summoned_died(Unit* unit);
  void _on_raised_died(Unit* unit);
};
