// The final boss's entrance: a beam of light rises from a point, a portal disc opens at its top
// and pulses, bolts (when targets are given) arc from the disc to each target, then everything
// fades. Runs 2.2 s on game time and emits `finished` once; its user frees it.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"

class ChapterIntroVFX : public eng::Node2D {
 public:
  static constexpr double BEAM_HEIGHT = 720.0;
  static constexpr double BEAM_HALF_WIDTH = 36.0;
  static constexpr double PORTAL_RADIUS = 64.0;
  static constexpr double PHASE_RISE = 0.45;
  static constexpr double PHASE_HOLD = 0.55;
  static constexpr double PHASE_ARC = 0.8;
  static constexpr double PHASE_FADE = 0.4;
  static constexpr eng::Color DEFAULT_COLOR{0.55f, 0.3f, 0.95f, 1.0f};
  static constexpr int DRAW_Z = 25;

  ChapterIntroVFX() : eng::Node2D("ChapterIntroVFX") {}

  // Starts the effect. A colour with opacity 0 keeps the current base colour.
  void play(const std::vector<eng::Vec2>& targets, eng::Color beam_color = {0, 0, 0, 0});

  // Beam opacity factor and disc scale at time `t`.
  struct PhaseValues {
    double alpha = 0.0;
    double scale = 0.0;
  };
  static PhaseValues phase_values(double t);
  // Bolt progress at time `t` (0 before the arc phase, 1 after it).
  static double arc_progress(double t);

  bool is_playing() const { return _playing; }
  double time() const { return _t; }
  double duration() const { return _duration; }
  eng::Color color() const { return _color; }
  eng::Vec2 beam_top() const { return {0.0, -BEAM_HEIGHT}; }

  void _enter_tree() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& canvas) override;
  const char* get_class() const override { return "ChapterIntroVFX"; }

  eng::Signal<> finished;

 private:
  eng::Color _color = DEFAULT_COLOR;
  std::vector<eng::Vec2> _targets;
  double _t = 0.0;
  double _duration = PHASE_RISE + PHASE_HOLD + PHASE_ARC + PHASE_FADE;
  bool _playing = false;
  bool _played_once = false;
};
