// Figures built from simple solids (balls, ellipsoids, capsules, flat polygons, glows) in a
// unit's own 3D frame, seen from the game's three-quarter top-down camera. The same figure
// renders in any of the eight facings, so every sheet row stays consistent with the others.
//
// Local frame: x forward (the way the unit faces), y to the unit's right, z up. One unit of
// length is the figure's nominal height; the view scale turns it into pixels.
#pragma once
#include <cmath>
#include <vector>

#include "tools/assetgen/gfx.h"

namespace ag {

struct V3 {
  double x = 0, y = 0, z = 0;
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double s) const { return {x * s, y * s, z * s}; }
  V3 operator-() const { return {-x, -y, -z}; }
  double dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
  V3 cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double len() const { return std::sqrt(x * x + y * y + z * z); }
  V3 norm() const {
    double l = len();
    return l > 1e-12 ? V3{x / l, y / l, z / l} : V3{0, 0, 1};
  }
};
inline V3 lerp3(const V3& a, const V3& b, double t) { return a + (b - a) * t; }

// 3x3 matrix, row-major.
struct M3 {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  V3 operator*(const V3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  M3 operator*(const M3& o) const;
  static M3 rotation(V3 axis, double angle);
  static M3 scaling(double sx, double sy, double sz);
};

// Rigid placement (rotation, uniform-free scale allowed) followed by a translation.
struct Xform {
  M3 r;
  V3 t;
  V3 point(const V3& p) const { return r * p + t; }
  V3 dir(const V3& d) const { return r * d; }
  Xform then(const Xform& outer) const;  // outer applied after this
  static Xform rotate_about(V3 pivot, V3 axis, double angle);
  static Xform translate(V3 d);
};

// Surface look of one solid.
struct Mat {
  C4 color;
  float shine = 0.15f;      // specular highlight strength
  float rim = 0.6f;         // darkening at the part's own edge (0: none, 1: black)
  bool lit = true;          // false: flat colour (emissive parts)
  bool outline = true;      // contributes to the figure's silhouette outline
};

inline Mat mat(C4 c, float shine = 0.15f) {
  Mat m;
  m.color = c;
  m.shine = shine;
  return m;
}
inline Mat flat(C4 c) {
  Mat m;
  m.color = c;
  m.lit = false;
  m.rim = 0.0f;
  return m;
}

enum class PrimKind { ELLIPSOID, CAPSULE, POLY, GLOW, GROUND };

struct Prim {
  PrimKind kind = PrimKind::ELLIPSOID;
  V3 c;                 // centre (ellipsoid, glow, ground), or capsule start
  V3 b;                 // capsule end
  M3 axes;              // ellipsoid: columns are the semi-axes
  double r = 0;         // capsule / glow radius; ground: x radius
  double r2 = 0;        // ground: y radius
  std::vector<V3> pts;  // polygon
  Mat m;
  double bias = 0;      // added to the sort depth
  // Decals (face features) show only while their normal faces the camera and are drawn right
  // after the solid they sit on, whatever their own depth.
  bool decal = false;
  V3 decal_normal;
  V3 decal_anchor;
  double glow_power = 2.0;
  double ring_w = 0;    // ground: ring width (0 fills the ellipse)
  int order = 0;
};

// Collects solids under a stack of placements.
class FigureBuilder {
 public:
  FigureBuilder() { stack_.push_back(Xform{}); }
  const Xform& xf() const { return stack_.back(); }
  void push(const Xform& local);  // composed inside the current placement
  void pop() {
    if (stack_.size() > 1) stack_.pop_back();
  }

  void ball(V3 c, double r, const Mat& m, double bias = 0);
  void ellipsoid(V3 c, V3 ax, V3 ay, V3 az, const Mat& m, double bias = 0);
  // Axis-aligned ellipsoid in the current frame.
  void blob(V3 c, double rx, double ry, double rz, const Mat& m, double bias = 0) {
    ellipsoid(c, {rx, 0, 0}, {0, ry, 0}, {0, 0, rz}, m, bias);
  }
  void capsule(V3 a, V3 b, double r, const Mat& m, double bias = 0);
  // A chain of capsules with radii tapering from r0 to r1.
  void tapered(V3 a, V3 b, double r0, double r1, const Mat& m, int segments = 3, double bias = 0);
  void poly(const std::vector<V3>& pts, const Mat& m, double bias = 0);
  void glow(V3 c, double r, C4 col, double power = 2.0, double bias = 0.5);
  // A feature that sits on a surface: visible only while `normal` faces the camera.
  void decal_ball(V3 c, double r, const Mat& m, V3 normal, V3 anchor);
  void decal_glow(V3 c, double r, C4 col, V3 normal, V3 anchor, double power = 2.0);
  void decal_capsule(V3 a, V3 b, double r, const Mat& m, V3 normal, V3 anchor);
  void decal_blob(V3 c, V3 ax, V3 ay, V3 az, const Mat& m, V3 normal, V3 anchor);
  // Flat ellipse on the ground plane (shadow, aura); drawn beneath everything, no outline.
  void ground(V3 c, double rx, double ry, C4 col, double power = 1.5);
  // Ring on the ground plane, drawn as a thin glowing ellipse outline.
  void ground_ring(V3 c, double r, double width, C4 col);

  std::vector<Prim>& prims() { return prims_; }
  const std::vector<Prim>& prims() const { return prims_; }

 private:
  void add(Prim p);
  std::vector<Xform> stack_;
  std::vector<Prim> prims_;
};

struct View {
  double facing = 0;  // radians on screen, 0 right, pi/2 down (toward the camera)
  double scale = 40;  // pixels per unit of length
  double ox = 0, oy = 0;  // screen position of the local origin (feet on the ground)
  C4 outline = rgb(0.07, 0.05, 0.08, 1.0);
  double outline_px = 1.0;  // 0: no silhouette outline
  double opacity = 1.0;     // whole-figure opacity (ghosts)
  // Camera tilt: how much of the ground plane (and of height) shows on screen. The sheets' view
  // looks steeply down; portraits look more level so that faces show under hats and helmets.
  double ground_k = 0.6, height_k = 0.8;
};

// Draws the figure over `out`.
void render_figure(Canvas& out, const std::vector<Prim>& prims, const View& view);

}  // namespace ag
