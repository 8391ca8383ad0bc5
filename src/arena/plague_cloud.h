// A lingering poison field on the arena floor, left where a unit with the death-plague chip
// died. For its lifetime it poisons, every 0.6 s, each opponent of the dead unit's team standing
// inside it, with no source, so that damage is credited to nobody. It counts game time, frees
// itself when its life is over (or its arena is gone) and belongs to the arena's run transients,
// so clearing the arena frees it at once.
#pragma once
#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/object.h"

class Arena;

class PlagueCloud : public eng::Node2D {
 public:
  static constexpr double PLAGUE_CLOUD_TICK_INTERVAL = 0.6;
  // Total damage of one application over the standard poison duration.
  static constexpr double PLAGUE_CLOUD_POISON_DAMAGE = 18.0;
  static constexpr double MIN_RADIUS = 16.0;
  static constexpr double MIN_LIFETIME = 0.5;
  static constexpr int RIM_SEGMENTS = 48;
  static constexpr double RIM_WIDTH = 3.0;
  static constexpr eng::Color FILL_COLOR{0.55f, 0.95f, 0.45f};
  static constexpr double FILL_OPACITY = 0.18;
  static constexpr eng::Color RIM_COLOR{0.35f, 0.75f, 0.3f};
  static constexpr double RIM_OPACITY = 0.32;

  PlagueCloud();

  // The creator adds the cloud under the arena and places it first. Radius is raised to at
  // least 16 px and lifetime to at least 0.5 s; the first poisoning pass comes 0.6 s later.
  void setup(Arena* arena, int team, double radius, double lifetime);

  void _process(double delta) override;
  void _draw(eng::Canvas& canvas) override;
  const char* get_class() const override { return "PlagueCloud"; }

  int team() const { return _team; }
  double radius() const { return _radius; }
  double lifetime() const { return _lifetime; }
  double elapsed() const { return _elapsed; }
  // 1 when the cloud appears, falling linearly to 0 at the end of its life.
  double fade() const;

 private:
  void _poison_pass();

  int _team = 0;
  eng::Handle<Arena> _arena;
  double _radius = 90.0;
  double _lifetime = 4.0;
  double _elapsed = 0.0;
  double _tick_timer = 0.0;
};
