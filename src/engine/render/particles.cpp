/*
 * Simulates and draws a particle emitter. Each advance moves the living particles, then gives
 * birth to those whose moment in the current cycle has come, and _draw paints the living ones. A
 * particle's index is a slot that is reused cycle after cycle, with emitted_ marking the slots
 * already born in this one. set_emitting only changes flags; cycles begin and end inside advance.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/canvas.h"

namespace eng {
namespace {
uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}
// Takes the exact bit pattern, so that even tiny differences in a value change the seed.
uint64_t bits(double d) {
  uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Expects stops in ascending order and holds the end values outside them. Between stops at 0.2 and
// 0.6, t = 0.3 gives k = 0.25. Two stops at one position make a jump: t exactly there gives the
// first, and just past it blending starts from the second.
template <class V, class Lerp>
V sample_stops(const std::vector<std::pair<double, V>>& pts, double t, V fallback, Lerp lerp) {
  if (pts.empty()) return fallback;
  if (t <= pts.front().first) return pts.front().second;
  for (size_t i = 1; i < pts.size(); ++i) {
    if (t <= pts[i].first) {
      double span = pts[i].first - pts[i - 1].first;
      double k = span > 0 ? (t - pts[i - 1].first) / span : 1.0;
      return lerp(pts[i - 1].second, pts[i].second, k);
    }
  }
  return pts.back().second;
}
}  // namespace

Color Gradient::sample(double t) const {
  return sample_stops(points, t, Color::white(),
                      [](const Color& a, const Color& b, double k) { return a.lerp(b, static_cast<float>(k)); });
}

double Curve::sample(double t) const {
  return sample_stops(points, t, 1.0, [](double a, double b, double k) { return a + (b - a) * k; });
}

Particles2D::Particles2D(std::string name) : Node2D(std::move(name)), rng_(0) {}

void Particles2D::set_emitting(bool on) {
  // Turning on an emitter that is already in a cycle changes nothing; turning it on after a stop
  // starts a new cycle even if the old one was still running out.
  if (on && (!emitting_ || !cycle_active_)) {
    emitting_ = true;
    cycle_active_ = false;  // a fresh cycle begins on the next update
    finished_sent_ = false;
  } else if (!on) {
    // The running cycle is left alone: its remaining particles are still born, and advance ends it
    // when its time is up.
    emitting_ = false;
  }
}

int Particles2D::get_alive_count() const {
  int n = 0;
  for (const Particle& p : particles_) n += p.alive ? 1 : 0;
  return n;
}

double Particles2D::spawn_time(int index) const {
  double e = std::clamp(explosiveness, 0.0, 1.0);
  // With lifetime 2, amount 4 and explosiveness 0, births fall at 0, 0.5, 1 and 1.5; with
  // explosiveness 1 all fall at 0.
  return lifetime * (1.0 - e) * index / std::max(1, amount);
}

void Particles2D::spawn(int index, double age) {
  if (index >= static_cast<int>(particles_.size())) particles_.resize(static_cast<size_t>(index) + 1);
  Particle& p = particles_[static_cast<size_t>(index)];
  double spread_rad = spread * PI / 180.0;
  double a = (direction.length_squared() > 0 ? direction.angle() : 0.0) + rng_.randf_range(-spread_rad, spread_rad);
  double speed = rng_.randf_range(initial_velocity_min, initial_velocity_max);
  p.vel = Vec2::from_angle(a) * speed;
  // World-space particles keep the place they were born at when the emitter moves on; _draw
  // converts them back.
  p.pos = local_coords ? Vec2() : get_global_position();
  p.size = rng_.randf_range(scale_amount_min, scale_amount_max);
  p.age = 0.0;
  p.alive = true;
  // Catch up with the part of the frame it already lived.
  if (age > 0.0) {
    // Velocity changes before position, the same order as in advance, but in one step covering the
    // whole age.
    p.vel += gravity * age;
    p.pos += p.vel * age;
    p.age = age;
    if (p.age >= lifetime) p.alive = false;
  }
}

void Particles2D::advance(double delta) {
  if (delta <= 0.0 || lifetime <= 0.0) return;
  const int n = std::max(0, amount);
  // Living particles move first; the ones born this frame are placed by spawn.
  for (Particle& p : particles_) {
    if (!p.alive) continue;
    p.age += delta;
    if (p.age >= lifetime) {
      p.alive = false;
      continue;
    }
    p.vel += gravity * delta;
    if (damping > 0.0) {
      double sp = p.vel.length();
      // Damping takes a fixed amount of speed per second and keeps the direction: speed 10 with
      // damping 4 over 0.5 s gives 8. It stops at zero, so a particle never turns round.
      p.vel = sp > 0 ? p.vel * (std::max(0.0, sp - damping * delta) / sp) : p.vel;
    }
    p.pos += p.vel * delta;
  }
  if (emitting_ && !cycle_active_) {
    if (!seeded_) {
      Vec2 at = get_global_position();
      // Seeded once, at the first cycle, from position, amount and lifetime, so later cycles
      // continue the same random sequence and do not repeat the first.
      rng_.seed(mix(mix(mix(bits(at.x), bits(at.y)), static_cast<uint64_t>(amount)), bits(lifetime)));
      seeded_ = true;
    }
    cycle_active_ = true;
    cycle_time_ = -delta;  // particles due at 0 are born this frame with no age
    emitted_.assign(static_cast<size_t>(n), false);
  }
  if (cycle_active_) {
    cycle_time_ += delta;
    // The second round serves a cycle that wraps within this frame. With lifetime 1 and cycle time
    // 1.1, round one births what was still due, the time wraps to 0.1, and round two births the
    // slots due by then.
    for (int round = 0; round < 2 && cycle_active_; ++round) {
      for (int i = 0; i < n; ++i) {
        if (emitted_[static_cast<size_t>(i)]) continue;
        double st = spawn_time(i);
        if (st <= cycle_time_) {
          emitted_[static_cast<size_t>(i)] = true;
          spawn(i, cycle_time_ - st);
        }
      }
      if (cycle_time_ < lifetime) break;
      if (one_shot || !emitting_) {
        cycle_active_ = false;
        if (one_shot) emitting_ = false;
      } else {
        cycle_time_ = std::fmod(cycle_time_, lifetime);  // next cycle, same frame
        emitted_.assign(static_cast<size_t>(n), false);
      }
    }
  }
  if (one_shot && !emitting_ && !cycle_active_ && !finished_sent_ && get_alive_count() == 0) {
    // Set before the signal goes out, so a handler that calls set_emitting(true) can clear it for
    // the next run.
    finished_sent_ = true;
    finished.emit();
    if (free_when_finished) queue_free();
  }
}

void Particles2D::_draw(Canvas& canvas) {
  for (const Particle& p : particles_) {
    if (!p.alive) continue;
    double t = p.age / lifetime;
    double s = p.size * (scale_curve.points.empty() ? 1.0 : scale_curve.sample(t));
    if (s <= 0.0) continue;
    Color c = color * (color_ramp.points.empty() ? Color::white() : color_ramp.sample(t));
    Vec2 at = local_coords ? p.pos : to_local(p.pos);
    if (texture) {
      Vec2 size = texture->get_size() * s;
      canvas.draw_texture_rect(texture.get(), Rect2(at - size * 0.5, size), Rect2(), c, false);
    } else {
      // Without a texture the size is the circle's diameter, so 4 gives a radius of 2; with one it
      // multiplies the texture's size.
      canvas.draw_circle(at, s * 0.5, c, true, 1.0, 12);
    }
  }
}

}  // namespace eng
