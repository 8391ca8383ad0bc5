// CPU particles: an emitter node that releases `amount` particles per cycle of `lifetime`
// seconds (all at once with explosiveness 1), each flying off along `direction` within `spread`
// degrees, pulled by gravity, its size and colour following ramps over its life. Drawn as discs
// (or a texture) on the node's clock: game time, frozen while the time scale is 0, unless the
// node runs on wall-clock time (Node::set_time_mode). Each emitter draws from its own
// generator, so particles never disturb the game's random sequences; it seeds itself from where
// it first emits, so the same scene always looks the same.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "engine/render/texture.h"

namespace eng {

// Colour stops over [0, 1], interpolated linearly (clamped outside the first and last stop).
struct Gradient {
  std::vector<std::pair<double, Color>> points;
  Gradient() = default;
  Gradient(Color from, Color to) : points{{0.0, from}, {1.0, to}} {}
  Color sample(double t) const;
};

// Value stops over [0, 1], interpolated linearly.
struct Curve {
  std::vector<std::pair<double, double>> points;
  Curve() = default;
  Curve(double from, double to) : points{{0.0, from}, {1.0, to}} {}
  double sample(double t) const;
};

class Particles2D : public Node2D {
 public:
  explicit Particles2D(std::string name = {});

  int amount = 8;
  double lifetime = 1.0;
  bool one_shot = false;
  double explosiveness = 0.0;  // 0 = spread evenly over the cycle, 1 = all at once
  bool local_coords = false;   // false: particles stay where they were emitted when the node moves
  Vec2 direction{1.0, 0.0};
  double spread = 45.0;        // degrees either side of the direction
  Vec2 gravity{0.0, 980.0};
  double initial_velocity_min = 0.0;
  double initial_velocity_max = 0.0;
  double damping = 0.0;        // speed lost per second
  double scale_amount_min = 1.0;  // size in pixels of a disc (or the texture's scale)
  double scale_amount_max = 1.0;
  Curve scale_curve;           // multiplies the size over the life; empty = 1
  Color color = Color::white();
  Gradient color_ramp;         // multiplies the colour over the life; empty = white
  TextureRef texture;          // null: discs
  bool free_when_finished = false;  // a one-shot frees itself when its last particle dies

  void set_emitting(bool on);
  int get_alive_count() const;

  void advance(double delta);
  void _process(double delta) override { advance(delta); }
  void _draw(Canvas& canvas) override;
  const char* get_class() const override { return "Particles2D"; }

  // A one-shot emitter's last particle has died.
  Signal<> finished;

 private:
  struct Particle {
    Vec2 pos;
    Vec2 vel;
    double age = 0.0;
    double size = 1.0;
    bool alive = false;
  };
  void spawn(int index, double age);
  double spawn_time(int index) const;

  bool emitting_ = true;
  bool cycle_active_ = false;
  double cycle_time_ = 0.0;
  std::vector<bool> emitted_;
  std::vector<Particle> particles_;
  bool finished_sent_ = false;
  bool seeded_ = false;
  Rng rng_;
};

}  // namespace eng
