// A small software rasteriser for the asset generator: an RGBA float canvas (premultiplied),
// anti-aliased shapes through signed distances, soft glows, silhouette outlines, value noise
// and PNG output. Everything is deterministic: same calls, same bytes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ag {

struct C4 {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

inline C4 rgb(double r, double g, double b, double a = 1.0) {
  return {float(r), float(g), float(b), float(a)};
}
inline float clampf(float v, float lo = 0.0f, float hi = 1.0f) { return v < lo ? lo : (v > hi ? hi : v); }
inline double clampd(double v, double lo = 0.0, double hi = 1.0) { return v < lo ? lo : (v > hi ? hi : v); }
inline double smoothstep(double e0, double e1, double x) {
  double t = clampd((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}
inline double lerpd(double a, double b, double t) { return a + (b - a) * t; }
C4 mix(C4 a, C4 b, double t);
// Multiplies the colour channels, keeps alpha.
C4 scale(C4 c, double k);
// Moves every colour channel toward white by p.
C4 lighten(C4 c, double p);
C4 with_alpha(C4 c, double a);
// Hue shift / saturation helpers for palette variants.
C4 saturate(C4 c, double s);

struct P2 {
  double x = 0.0, y = 0.0;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h * 4, 0.0f) {}
  int width() const { return w_; }
  int height() const { return h_; }
  float* at(int x, int y) { return &px_[(size_t(y) * w_ + x) * 4]; }
  const float* at(int x, int y) const { return &px_[(size_t(y) * w_ + x) * 4]; }
  float alpha(int x, int y) const {
    return (x < 0 || y < 0 || x >= w_ || y >= h_) ? 0.0f : at(x, y)[3];
  }
  // Straight colour c at coverage cov, composited over what is there.
  void blend(int x, int y, const C4& c, float cov) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = c.a * cov;
    if (a <= 0.0f) return;
    float* p = at(x, y);
    float k = 1.0f - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
  }
  // Additive light: brightens what is there (and adds some opacity on empty pixels).
  void add(int x, int y, const C4& c, float amount) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || amount <= 0.0f) return;
    float* p = at(x, y);
    float a = c.a * amount;
    p[0] = std::min(1.0f, p[0] + c.r * a);
    p[1] = std::min(1.0f, p[1] + c.g * a);
    p[2] = std::min(1.0f, p[2] + c.b * a);
    p[3] = std::min(1.0f, p[3] + a * 0.85f);
  }
  // Fill with one straight colour.
  void clear(const C4& c);
  // Composite another canvas over this one at an offset.
  void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
  // Multiply every pixel (colour and alpha) by k.
  void fade(float k);
  // Straight-alpha 8-bit RGBA rows, top to bottom.
  std::vector<uint8_t> to_rgba8() const;

  // Runs f(x + 0.5, y + 0.5, coverage&, colour&) for every pixel of the clipped box and blends.
  template <class F>
  void shade(double x0, double y0, double x1, double y1, F f) {
    int ix0 = std::max(0, int(std::floor(x0)));
    int iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(w_ - 1, int(std::ceil(x1)));
    int iy1 = std::min(h_ - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
      for (int x = ix0; x <= ix1; ++x) {
        float cov = 0.0f;
        C4 col;
        f(x + 0.5, y + 0.5, cov, col);
        if (cov > 0.0f) blend(x, y, col, cov);
      }
    }
  }

 private:
  int w_ = 0, h_ = 0;
  std::vector<float> px_;
};

// Coverage of a signed distance in pixels (negative inside), one-pixel anti-aliasing.
inline float sdf_cov(double d) { return clampf(float(0.5 - d)); }

// Shapes (flat colour).
void fill_circle(Canvas& c, double cx, double cy, double r, C4 col);
void fill_ellipse(Canvas& c, double cx, double cy, double rx, double ry, double angle, C4 col);
void fill_capsule(Canvas& c, double ax, double ay, double bx, double by, double r, C4 col);
void fill_polygon(Canvas& c, const std::vector<P2>& pts, C4 col);
void stroke_polyline(Canvas& c, const std::vector<P2>& pts, double width, C4 col, bool closed = false);
void ring(Canvas& c, double cx, double cy, double r, double width, C4 col);
void fill_rect(Canvas& c, double x0, double y0, double x1, double y1, C4 col);
void fill_round_rect(Canvas& c, double x0, double y0, double x1, double y1, double radius, C4 col);
// Soft radial blob: full colour at the centre falling to nothing at r (exponent sets the falloff).
void soft_disc(Canvas& c, double cx, double cy, double r, C4 col, double power = 2.0);
void soft_ellipse(Canvas& c, double cx, double cy, double rx, double ry, C4 col, double power = 2.0);
// Additive glow with the same falloff.
void glow(Canvas& c, double cx, double cy, double r, C4 col, double power = 2.0);
// Vertical gradient over the whole canvas.
void vertical_gradient(Canvas& c, C4 top, C4 bottom);

// Dark rim around the silhouette of `mask` (its alpha), drawn into `out` beneath nothing:
// every pixel within `radius` of an opaque pixel gets `col` with the nearby maximum alpha.
void outline_from(Canvas& out, const Canvas& mask, C4 col, double radius);

// Signed distances used by several shapes.
double sd_segment(double px, double py, double ax, double ay, double bx, double by, double* t_out = nullptr);
double sd_polygon(double px, double py, const std::vector<P2>& pts);

// Deterministic hashing and noise.
uint64_t hash64(uint64_t x);
uint64_t hash_str(const std::string& s);
// Uniform in [0, 1).
double hash01(uint64_t seed, int64_t a, int64_t b = 0);
double value_noise(double x, double y, uint64_t seed);
// Value noise that repeats every `period` units on both axes.
double value_noise_tiled(double x, double y, int period, uint64_t seed);
double fbm(double x, double y, uint64_t seed, int octaves = 4);
double fbm_tiled(double x, double y, int period, uint64_t seed, int octaves = 4);

// Small deterministic generator for the generator's own choices.
class Rand {
 public:
  explicit Rand(uint64_t seed) : s_(seed ^ 0x9E3779B97F4A7C15ull) {}
  uint64_t next() {
    s_ += 0x9E3779B97F4A7C15ull;
    return hash64(s_);
  }
  double uni() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uni(); }
  int irange(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

 private:
  uint64_t s_;
};

// Writes the canvas as an 8-bit RGBA PNG. False (with a warning) on failure.
bool save_png(const Canvas& c, const std::string& path);
// Makes the PNG writer ready; call once before any thread writes.
void png_init();

}  // namespace ag
