// An enemy gate in an era backdrop. Portals join their group on entering the tree so the arena
// can offer their spawn positions; a visible portal pulses its "GateSprite". The drawing of the
// gate itself belongs to the backdrop scene.
#pragma once
#include <string>

#include "engine/core/body.h"
#include "engine/core/math.h"

class ArenaPortal : public eng::StaticBody2D {
 public:
  static constexpr const char* GROUP_NAME = "arena_portals";
  static constexpr const char* GATE_SPRITE_NAME = "GateSprite";
  static constexpr const char* SPAWN_POINT_NAME = "SpawnPoint";
  static constexpr double PULSE_MIN_ALPHA = 0.35;
  static constexpr double PULSE_DURATION = 1.2;  // each half of the pulse, seconds
  static constexpr double SPAWN_FORWARD_PX = 110.0;

  using eng::StaticBody2D::StaticBody2D;

  bool is_boss_entry = false;
  // Era whose tagged enemies enter here; empty for none.
  std::string era;

  // The "SpawnPoint" marker's global position, else a step from the gate toward the arena
  // centre (the gate itself when it stands on the centre).
  eng::Vec2 spawn_position() const;

  bool is_pulsing() const { return pulsing_; }

  void _enter_tree() override;
  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "ArenaPortal"; }

 private:
  bool pulsing_ = false;
  double pulse_t_ = 0.0;
};
