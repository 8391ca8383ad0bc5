// The pieces of a unit's private state, one per concern, so that each effect's file works on
// its own piece: poison, teleport, knock-back, death and reanimation, summons, the periodic
// pulses, the sprite's animation and the stat baselines. Plain values with their starting
// values; the rules that change them stay in Unit's files (unit_poison.cpp, unit_blink.cpp,
// unit_hit_effects.cpp, unit_death.cpp, unit_summons.cpp, unit_pulses.cpp, unit_visual.cpp,
// unit_veteran.cpp). Nothing here allocates or calls per tick.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class Unit;
namespace eng {
class Node2D;
class SpriteFrames;
}  // namespace eng

enum class TeleportPhase : int { NONE = 0, VANISHING, ARRIVING };

// Damage over time: the strongest poison so far, how long it lasts and when it next bites.
struct UnitPoison {
  eng::Handle<Unit> source;
  double dps = 0.0;
  double remaining = 0.0;
  double tick_timer = 0.0;
};

// The blink: which half of the hop is playing, where it lands, when it may fire again, and the
// collision the unit had before it vanished (-1: none saved).
struct UnitTeleport {
  TeleportPhase phase = TeleportPhase::NONE;
  double phase_timer = 0.0;
  eng::Vec2 destination;
  double cooldown_remaining = 0.0;
  int64_t saved_collision_layer = -1;
  int64_t saved_collision_mask = -1;
};

// A push received from a hit, applied over a short time.
struct UnitKnockback {
  eng::Vec2 velocity;
  double timer = 0.0;
};

// Dying, the corpse's linger, reanimation (phase 0: none, 1: down, 2: rising) and how many
// splits deep this copy is.
struct UnitDeath {
  bool dying = false;
  double dying_timer = 0.0;
  bool reanimate_used = false;
  int64_t reanimate_phase = 0;
  double reanimate_timer = 0.0;
  double reanimate_target_hp = 0.0;
  int64_t split_depth = 0;
};

// Minions this unit called up or raised, and, for a minion, whose slot it counts for.
struct UnitSummons {
  double summon_timer = 0.0;
  std::vector<eng::Handle<Unit>> summoned;
  double raise_dead_timer = 0.0;
  std::vector<eng::Handle<Unit>> raised;
  bool ever_summoned = false;
  bool is_summoned = false;
  int64_t summoner_slot = -1;
};

// Countdowns of the periodic chips, and whether the pulse's warning ring shows.
struct UnitPulses {
  double pulse_timer = 0.0;
  bool telegraph_active = false;
  double aura_timer = 0.0;
  double heal_aura_timer = 0.0;
  double cleanse_timer = 0.0;
  double harvest_timer = 0.0;
};

// The sprite child and what it plays: facing, state, a one-shot's remaining time, the lookup
// of animation indices per frame set, and the looping animation last handed to the sprite.
struct UnitLooks {
  static constexpr int16_t NOT_LOOKED_UP = -2;
  static constexpr int LOOKUP_SIZE = 5 * 8;  // sheet states x facings

  eng::Handle<eng::Node2D> sprite;     // the sprite child, when one was built
  eng::ObjectId built_sprite_id = 0;  // the AnimatedSprite2D _build_sprite made
  bool has_custom_visual = false;
  int64_t facing_dir = 2;
  // The last vector turned into a facing (none yet: never equal to any), and that facing.
  eng::Vec2 facing_seen{std::numeric_limits<double>::quiet_NaN(), 0.0};
  int64_t facing_seen_dir = 2;
  std::string state = "idle";
  double override_timer = 0.0;
  mutable const eng::SpriteFrames* lookup_set = nullptr;
  mutable uint64_t lookup_version = 0;
  mutable std::array<int16_t, LOOKUP_SIZE> lookup{};
  // The looping animation the sprite was last seen playing, and the sprite's change count then:
  // while both hold, asking for it again changes nothing.
  int held_anim = -1;
  uint64_t held_changes = 0;
  const eng::SpriteFrames* held_set = nullptr;
  uint64_t held_version = 0;
};

// Baselines of the evolution and veteran stat formulas; -1 = not captured yet.
struct UnitBaselines {
  double evolution_max_hp = -1.0;
  double evolution_attack_damage = -1.0;
  double vet_max_hp = -1.0;
  double vet_attack_damage = -1.0;
  double vet_speed = -1.0;
};
