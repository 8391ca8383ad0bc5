// Small 2D value types shared by the engine and the game: vectors, colours, rectangles.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace eng {

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

  // The "infinite position": both coordinates +inf, meaning "none found".
  static constexpr Vec2 inf() {
    return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  }
  // Needs both coordinates infinite, of either sign. It is not the opposite of is_finite: (inf, 0)
  // fails both tests.
  bool is_inf() const { return std::isinf(x) && std::isinf(y); }
  bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
  // Exact comparison with no tolerance, so results that differ by rounding are unequal.
  constexpr bool operator==(const Vec2&) const = default;

  double length() const { return std::sqrt(x * x + y * y); }
  constexpr double length_squared() const { return x * x + y * y; }
  double distance_to(Vec2 o) const { return (*this - o).length(); }
  // Enough for comparing distances, without the square root; compare it with a squared radius.
  constexpr double distance_squared_to(Vec2 o) const { return (*this - o).length_squared(); }
  constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
  // The sign tells on which side o lies: (1, 0) cross (0, 1) is 1, and swapping the two gives -1.
  // Parallel vectors give 0.
  constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
  // Zero vector stays zero.
  Vec2 normalized() const {
    double l = length();
    return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
  }
  double angle() const { return std::atan2(y, x); }
  Vec2 direction_to(Vec2 o) const { return (o - *this).normalized(); }
  // The angle is in radians and turns +x towards +y: (1, 0) rotated by PI / 2 gives (0, 1), up to
  // rounding.
  Vec2 rotated(double a) const {
    double c = std::cos(a), s = std::sin(a);
    return {x * c - y * s, x * s + y * c};
  }
  // A quarter turn the other way from rotated(PI / 2): (1, 0) becomes (0, -1).
  Vec2 orthogonal() const { return {y, -x}; }
  // t is not clamped: values outside 0 to 1 go past the ends.
  Vec2 lerp(Vec2 to, double t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
  static Vec2 from_angle(double a) { return {std::cos(a), std::sin(a)}; }
};

inline constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  Color lerp(const Color& to, float t) const {
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
  }
  Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  // Scales towards black and keeps alpha: 0.8 darkened by 0.25 gives 0.6.
  Color darkened(float amount) const {
    return {r * (1.0f - amount), g * (1.0f - amount), b * (1.0f - amount), a};
  }
  // Moves each channel by a share of its distance to white: 0.6 lightened by 0.5 gives 0.8. Alpha
  // is kept.
  Color lightened(float amount) const {
    return {r + (1.0f - r) * amount, g + (1.0f - g) * amount, b + (1.0f - b) * amount, a};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }
  // Takes 0xRRGGBB; higher bits are ignored. 0xFF8000 gives red 1, green 128 / 255 (about 0.502)
  // and blue 0.
  static Color from_hex(unsigned rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
            alpha};
  }
};

struct Rect2 {
  Vec2 position;
  Vec2 size;

  constexpr Rect2() = default;
  constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
  constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

  constexpr Vec2 end() const { return position + size; }
  constexpr Vec2 center() const { return position + size * 0.5; }
  // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
  // on an edge shared by two neighbours is in just one of them. A rectangle of zero size contains
  // nothing.
  constexpr bool has_point(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
           p.y < position.y + size.y;
  }
  constexpr bool operator==(const Rect2&) const = default;
  // Each side moves out by the given amount, so the size grows by twice that and the centre stays.
  // A negative amount shrinks it.
  Rect2 grow(double by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
  // The size must not be negative, as std::clamp needs its bounds in order. The result may lie on
  // the far edge, which has_point counts as outside.
  Vec2 clamp_point(Vec2 p) const {
    return {std::clamp(p.x, position.x, position.x + size.x),
            std::clamp(p.y, position.y, position.y + size.y)};
  }
  // The comparisons are strict, so rectangles that only touch along an edge do not intersect.
  bool intersects(const Rect2& o) const {
    return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
           position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
  }
};

// lo must not be greater than hi.
inline double clampd(double v, double lo, double hi) { return std::clamp(v, lo, hi); }
// std::floor, the very same value, without the library call the baseline instruction set needs.
inline double floor_fast(double v) {
  // Written as a negated less-than so that NaN, which fails every comparison, takes this branch
  // too and never reaches the integer cast.
  if (!(std::abs(v) < 4.0e15)) return std::floor(v);  // beyond exact integers, infinities, NaN
  const double t = static_cast<double>(static_cast<int64_t>(v));
  // The cast rounds towards zero, which is too high for negative fractions: -2.5 becomes -2, and
  // one less gives -3. Whole numbers and positive values are already right.
  return t > v ? t - 1.0 : t;
}
inline double lerpd(double a, double b, double t) { return a + (b - a) * t; }
// Round half away from zero, as the game's prices and budgets do.
inline long long round_half_away(double v) { return static_cast<long long>(std::llround(v)); }

// Folds a value into a running 64-bit hash (change detection, not security).
inline uint64_t hash_mix(uint64_t h, uint64_t v) {
  // Mixing shifted copies of h with v makes the result depend on the order of the values. The
  // constant keeps a zero value on a zero hash from leaving it at zero.
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h *= 0xff51afd7ed558ccdULL;
  // Multiplying carries changes only towards higher bits; this shift brings them back down to the
  // low ones.
  return h ^ (h >> 33);
}
// Hashes the exact bits, so 0.0 and -0.0 count as different although they compare equal. A plain
// int argument is ambiguous between this overload and the integer one and needs a cast.
inline uint64_t hash_mix(uint64_t h, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return hash_mix(h, bits);
}
// Each result seeds the next call, so swapped coordinates are not treated as the same vector.
inline uint64_t hash_mix(uint64_t h, Vec2 v) { return hash_mix(hash_mix(h, v.x), v.y); }
inline uint64_t hash_mix(uint64_t h, const Rect2& r) { return hash_mix(hash_mix(h, r.position), r.size); }
inline uint64_t hash_mix(uint64_t h, Color c) {
  return hash_mix(hash_mix(hash_mix(hash_mix(h, double(c.r)), double(c.g)), double(c.b)), double(c.a));
}

}  // namespace eng
