/*
 * Builds figures from solids placed in 3D and paints them as shaded 2D pictures. FigureBuilder
 * moves every shape into the figure's own frame at the moment it is added, using the top of its
 * placement stack, so later pushes and pops leave stored solids alone. render_figure then projects
 * the list through ViewXf, paints ground shapes on a layer of their own, and sorts the remaining
 * solids by depth. draw_prim paints these from far to near into a body layer and, for outlined
 * solids, a silhouette mask. The mask becomes the outline, and ground, outline and body are
 * stacked in that order before the figure goes onto the target.
 */
#include "tools/assetgen/figure.h"

#include <algorithm>
#include <numeric>

namespace ag {

// The product applies o first and this matrix second. The identity that r starts with is fully
// overwritten.
M3 M3::operator*(const M3& o) const {
  M3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

// Rodrigues' formula. About {0, 0, 1} by pi/2 it takes {1, 0, 0} to {0, 1, 0}, so a positive turn
// about z swings forward toward the unit's right. A zero axis counts as z, because norm() falls
// back to it.
M3 M3::rotation(V3 axis, double angle) {
  V3 a = axis.norm();
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  M3 r;
  r.m[0][0] = t * a.x * a.x + c;
  r.m[0][1] = t * a.x * a.y - s * a.z;
  r.m[0][2] = t * a.x * a.z + s * a.y;
  r.m[1][0] = t * a.x * a.y + s * a.z;
  r.m[1][1] = t * a.y * a.y + c;
  r.m[1][2] = t * a.y * a.z - s * a.x;
  r.m[2][0] = t * a.x * a.z - s * a.y;
  r.m[2][1] = t * a.y * a.z + s * a.x;
  r.m[2][2] = t * a.z * a.z + c;
  return r;
}

M3 M3::scaling(double sx, double sy, double sz) {
  M3 r;
  r.m[0][0] = sx;
  r.m[1][1] = sy;
  r.m[2][2] = sz;
  return r;
}

// Expanding outer.r * (r * p + t) + outer.t gives the combined matrix and offset, so the inner
// offset must itself be turned and scaled by outer.
Xform Xform::then(const Xform& outer) const {
  Xform x;
  x.r = outer.r * r;
  x.t = outer.r * t + outer.t;
  return x;
}

Xform Xform::rotate_about(V3 pivot, V3 axis, double angle) {
  Xform x;
  x.r = M3::rotation(axis, angle);
  // This offset keeps the pivot in place: x.r * pivot + (pivot - x.r * pivot) is the pivot again.
  x.t = pivot - x.r * pivot;
  return x;
}

Xform Xform::translate(V3 d) {
  Xform x;
  x.t = d;
  return x;
}

// The new placement is flattened against the current top, so xf() alone takes a point to the
// figure frame. pop() leaves the first identity entry, which keeps back() valid here.
void FigureBuilder::push(const Xform& local) { stack_.push_back(local.then(stack_.back())); }

// The order stored is the index in the list; render_figure uses it to keep decals on one anchor in
// the sequence they were added.
void FigureBuilder::add(Prim p) {
  p.order = int(prims_.size());
  prims_.push_back(std::move(p));
}

void FigureBuilder::ball(V3 c, double r, const Mat& m, double bias) {
  ellipsoid(c, {r, 0, 0}, {0, r, 0}, {0, 0, r}, m, bias);
}

void FigureBuilder::ellipsoid(V3 c, V3 ax, V3 ay, V3 az, const Mat& m, double bias) {
  Prim p;
  p.kind = PrimKind::ELLIPSOID;
  p.c = xf().point(c);
  // Semi-axes are directions, so they turn and scale with the placement but do not take its
  // offset. Because all three are kept, a ball under an uneven scale correctly becomes an
  // ellipsoid.
  V3 a = xf().dir(ax), b = xf().dir(ay), d = xf().dir(az);
  p.axes.m[0][0] = a.x; p.axes.m[1][0] = a.y; p.axes.m[2][0] = a.z;
  p.axes.m[0][1] = b.x; p.axes.m[1][1] = b.y; p.axes.m[2][1] = b.z;
  p.axes.m[0][2] = d.x; p.axes.m[1][2] = d.y; p.axes.m[2][2] = d.z;
  p.m = m;
  p.bias = bias;
  add(std::move(p));
}

void FigureBuilder::capsule(V3 a, V3 b, double r, const Mat& m, double bias) {
  Prim p;
  p.kind = PrimKind::CAPSULE;
  p.c = xf().point(a);
  p.b = xf().point(b);
  // Placements may scale; keep the radius in step with the mean scale.
  V3 unit = xf().dir({0.57735, 0.57735, 0.57735});
  // The probe vector has length 1, so a uniform scale of 2 doubles the radius, while scaling(2, 1,
  // 1) gives sqrt(6 / 3), about 1.41 times r.
  p.r = r * unit.len();
  p.m = m;
  p.bias = bias;
  add(std::move(p));
}

void FigureBuilder::tapered(V3 a, V3 b, double r0, double r1, const Mat& m, int segments, double bias) {
  for (int i = 0; i < segments; ++i) {
    double t0 = double(i) / segments, t1 = double(i + 1) / segments;
    // Each piece takes the radius at its middle: from 0.3 to 0 in three segments gives 0.25, 0.15
    // and 0.05, so neither end radius is reached exactly. The growing bias makes pieces of equal
    // depth overlap in order from a to b.
    capsule(lerp3(a, b, t0), lerp3(a, b, t1), lerpd(r0, r1, (t0 + t1) * 0.5), m, bias + i * 1e-4);
  }
}

void FigureBuilder::poly(const std::vector<V3>& pts, const Mat& m, double bias) {
  Prim p;
  p.kind = PrimKind::POLY;
  for (const V3& v : pts) p.pts.push_back(xf().point(v));
  p.m = m;
  p.bias = bias;
  add(std::move(p));
}

void FigureBuilder::glow(V3 c, double r, C4 col, double power, double bias) {
  Prim p;
  p.kind = PrimKind::GLOW;
  p.c = xf().point(c);
  V3 unit = xf().dir({0.57735, 0.57735, 0.57735});
  p.r = r * unit.len();
  p.m = flat(col);
  p.m.outline = false;
  p.glow_power = power;
  p.bias = bias;
  add(std::move(p));
}

void FigureBuilder::decal_ball(V3 c, double r, const Mat& m, V3 normal, V3 anchor) {
  ball(c, r, m);
  // The solid just added is the last entry. The reference must not be kept across another add,
  // since the vector may move its contents.
  Prim& p = prims_.back();
  p.decal = true;
  p.decal_normal = xf().dir(normal);
  p.decal_anchor = xf().point(anchor);
}

void FigureBuilder::decal_glow(V3 c, double r, C4 col, V3 normal, V3 anchor, double power) {
  glow(c, r, col, power);
  Prim& p = prims_.back();
  p.decal = true;
  p.decal_normal = xf().dir(normal);
  p.decal_anchor = xf().point(anchor);
}

void FigureBuilder::decal_capsule(V3 a, V3 b, double r, const Mat& m, V3 normal, V3 anchor) {
  capsule(a, b, r, m);
  Prim& p = prims_.back();
  p.decal = true;
  p.decal_normal = xf().dir(normal);
  p.decal_anchor = xf().point(anchor);
}

void FigureBuilder::decal_blob(V3 c, V3 ax, V3 ay, V3 az, const Mat& m, V3 normal, V3 anchor) {
  ellipsoid(c, ax, ay, az, m);
  Prim& p = prims_.back();
  p.decal = true;
  p.decal_normal = xf().dir(normal);
  p.decal_anchor = xf().point(anchor);
}

void FigureBuilder::ground(V3 c, double rx, double ry, C4 col, double power) {
  Prim p;
  p.kind = PrimKind::GROUND;
  p.c = xf().point(c);
  p.c.z = 0;
  // Ground shapes follow the facing of the current frame but never tilt with it.
  V3 fx = xf().dir({1, 0, 0});
  fx.z = 0;
  double l = fx.len();
  V3 f = l > 1e-9 ? fx * (1.0 / l) : V3{1, 0, 0};
  V3 s{-f.y, f.x, 0};
  V3 a = f * rx, b = s * ry;
  p.axes.m[0][0] = a.x; p.axes.m[1][0] = a.y; p.axes.m[2][0] = 0;
  p.axes.m[0][1] = b.x; p.axes.m[1][1] = b.y; p.axes.m[2][1] = 0;
  p.axes.m[0][2] = 0; p.axes.m[1][2] = 0; p.axes.m[2][2] = 1;
  p.r = rx;
  p.r2 = ry;
  p.m = flat(col);
  p.m.outline = false;
  p.glow_power = power;
  add(std::move(p));
}

void FigureBuilder::ground_ring(V3 c, double r, double width, C4 col) {
  ground(c, r, r, col);
  prims_.back().ring_w = width;
}

namespace {

// render_figure fills this by position, so the order of the fields matters.
struct ViewXf {
  double ca, sa, s, ox, oy;
  double gk = 0.6, hk = 0.8;
  // Local direction -> view (x right, y down, z toward the camera), unscaled.
  V3 dir(const V3& v) const {
    double gx = v.x * ca - v.y * sa;
    double gy = v.x * sa + v.y * ca;
    // Tilts the turned point toward the camera. At 0.6 and 0.8 a point one unit up lands 0.8
    // higher on screen and 0.6 nearer. The squares of that pair sum to 1, so lengths are kept;
    // other pairs stretch or shrink the view.
    return {gx, gk * gy - hk * v.z, hk * gy + gk * v.z};
  }
  // Local point -> pixels (x, y) and depth.
  V3 point(const V3& p) const {
    V3 d = dir(p);
    return {ox + d.x * s, oy + d.y * s, d.z * s};
  }
};

// Given in view space, from the upper left and in front, so the light stays put on screen while
// the unit turns.
const V3 LIGHT = V3{-0.5, -0.75, 0.85}.norm();
// Halfway between the light and the viewing direction, for the highlight. It reads LIGHT during
// start-up and so has to be defined after it.
const V3 HALF = (LIGHT + V3{0, 0, 1}).norm();

// Expects a unit normal in view space and the distance inside the part's edge in pixels, which is
// why callers pass the negated signed distance.
C4 shade_normal(const Mat& m, V3 n, double edge_px) {
  C4 c = m.color;
  if (m.lit) {
    double d = n.dot(LIGHT);
    // Light wraps past the terminator: d of -0.35 gives 0, 0.325 gives 0.5 and 1 gives 1.
    // Brightness k then runs from 0.52 to 1.12, hence the clamping below.
    double wrap = clampd((d + 0.35) / 1.35);
    double k = 0.52 + 0.6 * wrap;
    double sp = std::pow(std::max(0.0, n.dot(HALF)), 24.0) * m.shine;
    c = {clampf(float(c.r * k + sp)), clampf(float(c.g * k + sp)), clampf(float(c.b * k + sp)), c.a};
  }
  if (m.rim > 0 && edge_px < 1.15) {
    // Darkening is strongest at the edge and ends at 1.15 pixels: with a rim of 0.6, k is 0.4 at
    // the edge and 0.7 halfway in.
    double k = 1.0 - m.rim * (1.0 - clampd(edge_px / 1.15));
    c = {float(c.r * k), float(c.g * k), float(c.b * k), c.a};
  }
  return c;
}

// Divides the adjugate by the determinant. For a near-singular matrix it returns false and leaves
// o unwritten, so callers must check the result.
bool inv3(const double a[3][3], double o[3][3]) {
  double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  if (std::fabs(det) < 1e-18) return false;
  double id = 1.0 / det;
  o[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
  o[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
  o[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
  o[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
  o[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
  o[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
  o[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
  o[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
  o[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
  return true;
}

// Draws one solid; `mask` collects the silhouette when the solid is outlined.
void draw_prim(Canvas& body, Canvas* mask, const Prim& p, const ViewXf& vx) {
  static const C4 WHITE = rgb(1, 1, 1, 1);
  switch (p.kind) {
    case PrimKind::ELLIPSOID: {
      V3 c = vx.point(p.c);
      // View-space semi-axes in pixels.
      V3 ax[3];
      for (int j = 0; j < 3; ++j) ax[j] = vx.dir({p.axes.m[0][j], p.axes.m[1][j], p.axes.m[2][j]}) * vx.s;
      // Sums the outer products of the semi-axes. A point v is on the surface where v *
      // inverse(bb) * v is 1: axes of 10 pixels put 100 on the diagonal, and a point 10 pixels out
      // gives 100 / 100.
      double bb[3][3];
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
          double s = 0;
          for (int j = 0; j < 3; ++j) {
            double ai = i == 0 ? ax[j].x : (i == 1 ? ax[j].y : ax[j].z);
            double ak = k == 0 ? ax[j].x : (k == 1 ? ax[j].y : ax[j].z);
            s += ai * ak;
          }
          bb[i][k] = s;
        }
      // Flat solids are thickened a little so the inverse stays stable.
      for (int i = 0; i < 3; ++i) bb[i][i] += 0.02;
      double q[3][3];
      if (!inv3(bb, q)) return;
      // The outline of the projected ellipsoid comes from the upper-left 2x2 block of bb, not of
      // its inverse q; q is needed only for depth and normals.
      double c00 = bb[0][0], c01 = bb[0][1], c11 = bb[1][1];
      double det2 = c00 * c11 - c01 * c01;
      if (det2 <= 1e-12) return;
      double i00 = c11 / det2, i01 = -c01 / det2, i11 = c00 / det2;
      double ex = std::sqrt(c00) + 1.5, ey = std::sqrt(c11) + 1.5;
      // Shorter semi-axis of the projected ellipse, from the smaller eigenvalue of that block.
      // With c00 of 100, c11 of 4 and c01 of 0 it is sqrt(52 - 48), or 2.
      double min_r = std::sqrt(std::max(1e-9, (c00 + c11) * 0.5 - std::sqrt(std::max(0.0, (c00 - c11) * (c00 - c11) * 0.25 + c01 * c01))));
      Mat m = p.m;
      // On a sliver the rim band would cover the whole shape and blacken it, so it weakens with
      // the width.
      if (min_r < 2.0) m.rim *= float(min_r / 2.0);
      auto fn = [&](double x, double y, float& cov, C4& out) {
        double qx = x - c.x, qy = y - c.y;
        double gx = i00 * qx + i01 * qy, gy = i01 * qx + i11 * qy;
        double k2 = qx * gx + qy * gy;
        double k = std::sqrt(k2);
        double g = std::sqrt(gx * gx + gy * gy);
        // k is 1 on the outline, and dividing by its slope g / k turns it into an approximate
        // pixel distance. For a circle of radius 10, a point 12 away has k 1.2 and g 0.12, giving
        // 2. At the centre the slope vanishes, so the inner radius is used.
        double d = (g > 1e-12) ? (k - 1.0) * k / g : -min_r;
        cov = sdf_cov(d);
        if (cov <= 0) return;
        double bq = q[0][2] * qx + q[1][2] * qy;
        double cq = q[0][0] * qx * qx + 2 * q[0][1] * qx * qy + q[1][1] * qy * qy - 1.0;
        // Solves for the surface depth under this pixel; the larger root is the side facing the
        // camera. Soft-edge pixels just outside have no real root, so the discriminant is held at
        // zero.
        double disc = std::max(0.0, bq * bq - q[2][2] * cq);
        double dz = (-bq + std::sqrt(disc)) / q[2][2];
        V3 n{q[0][0] * qx + q[0][1] * qy + q[0][2] * dz, q[1][0] * qx + q[1][1] * qy + q[1][2] * dz,
             q[2][0] * qx + q[2][1] * qy + q[2][2] * dz};
        out = shade_normal(m, n.norm(), -d);
      };
      body.shade(c.x - ex, c.y - ey, c.x + ex, c.y + ey, fn);
      if (mask && p.m.outline) {
        mask->shade(c.x - ex, c.y - ey, c.x + ex, c.y + ey, [&](double x, double y, float& cov, C4& out) {
          double qx = x - c.x, qy = y - c.y;
          double gx = i00 * qx + i01 * qy, gy = i01 * qx + i11 * qy;
          double k = std::sqrt(qx * gx + qy * gy);
          double g = std::sqrt(gx * gx + gy * gy);
          double d = (g > 1e-12) ? (k - 1.0) * k / g : -min_r;
          // Scaling by the colour's alpha gives see-through solids a fainter silhouette.
          cov = sdf_cov(d) * p.m.color.a;
          out = WHITE;
        });
      }
      break;
    }
    case PrimKind::CAPSULE: {
      V3 a = vx.point(p.c), b = vx.point(p.b);
      double r = p.r * vx.s;
      Mat m = p.m;
      if (r < 1.5) m.rim *= float(r / 1.5);
      double x0 = std::min(a.x, b.x) - r - 1, x1 = std::max(a.x, b.x) + r + 1;
      double y0 = std::min(a.y, b.y) - r - 1, y1 = std::max(a.y, b.y) + r + 1;
      // Very thin parts still show as a hairline.
      double rr = std::max(r, 0.45);
      body.shade(x0, y0, x1, y1, [&](double x, double y, float& cov, C4& out) {
        double t = 0;
        double dist = sd_segment(x, y, a.x, a.y, b.x, b.y, &t);
        double d = dist - rr;
        cov = sdf_cov(d);
        if (cov <= 0) return;
        // Parts thinner than the hairline fade instead of narrowing: a radius of 0.09 pixels keeps
        // half its coverage.
        if (r < 0.45) cov *= float(r / 0.45 + 0.3);
        double px = a.x + (b.x - a.x) * t, py = a.y + (b.y - a.y) * t;
        double nx = (x - px) / rr, ny = (y - py) / rr;
        // Completes the normal as if the cross-section were round: facing the viewer on the centre
        // line, sideways at the edge.
        double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
        out = shade_normal(m, V3{nx, ny, nz}.norm(), -d);
      });
      if (mask && p.m.outline) {
        mask->shade(x0, y0, x1, y1, [&](double x, double y, float& cov, C4& out) {
          cov = sdf_cov(sd_segment(x, y, a.x, a.y, b.x, b.y) - rr) * p.m.color.a;
          out = WHITE;
        });
      }
      break;
    }
    case PrimKind::POLY: {
      if (p.pts.size() < 3) return;
      std::vector<P2> pts;
      std::vector<V3> vp;
      for (const V3& v : p.pts) {
        V3 s = vx.point(v);
        pts.push_back({s.x, s.y});
        vp.push_back(s);
      }
      V3 n = (vp[1] - vp[0]).cross(vp[2] - vp[0]);
      // Screen y grows downward, so flip to keep the normal pointing out of the front face.
      V3 nn = V3{n.x, n.y, -n.z}.norm();
      double facing_k = 1.0;
      if (nn.z < 0) {
        nn = -nn;
        facing_k = 0.85;
      }
      Mat m = p.m;
      m.color = scale(m.color, facing_k);
      double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
      for (const P2& q : pts) {
        x0 = std::min(x0, q.x); y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x); y1 = std::max(y1, q.y);
      }
      body.shade(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](double x, double y, float& cov, C4& out) {
        double d = sd_polygon(x, y, pts);
        // Edge-on polygons keep a hairline so blades never vanish.
        cov = std::max(sdf_cov(d), sdf_cov(std::fabs(d) - 0.4) * 0.8f);
        if (cov <= 0) return;
        out = shade_normal(m, nn, -d);
      });
      if (mask && p.m.outline) {
        mask->shade(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](double x, double y, float& cov, C4& out) {
          double d = sd_polygon(x, y, pts);
          cov = std::max(sdf_cov(d), sdf_cov(std::fabs(d) - 0.4) * 0.8f) * p.m.color.a;
          out = WHITE;
        });
      }
      break;
    }
    // Glows never reach the mask, so they get no outline.
    case PrimKind::GLOW: {
      V3 c = vx.point(p.c);
      ag::glow(body, c.x, c.y, p.r * vx.s, p.m.color, p.glow_power);
      break;
    }
    case PrimKind::GROUND:
      break;
  }
}

void draw_ground(Canvas& out, const Prim& p, const ViewXf& vx) {
  V3 c = vx.point(p.c);
  V3 u = vx.dir({p.axes.m[0][0], p.axes.m[1][0], 0}) * vx.s;
  V3 v = vx.dir({p.axes.m[0][1], p.axes.m[1][1], 0}) * vx.s;
  // Same outline form as for ellipsoids, built from the two ground axes, so the tilt flattens a
  // circle into an ellipse. Below, k is 0 at the centre and 1 at the rim.
  double c00 = u.x * u.x + v.x * v.x, c01 = u.x * u.y + v.x * v.y, c11 = u.y * u.y + v.y * v.y;
  double det = c00 * c11 - c01 * c01;
  if (det <= 1e-12) return;
  double i00 = c11 / det, i01 = -c01 / det, i11 = c00 / det;
  double ex = std::sqrt(c00) + 2, ey = std::sqrt(c11) + 2;
  out.shade(c.x - ex, c.y - ey, c.x + ex, c.y + ey, [&](double x, double y, float& cov, C4& col) {
    double qx = x - c.x, qy = y - c.y;
    double k = std::sqrt(qx * (i00 * qx + i01 * qy) + qy * (i01 * qx + i11 * qy));
    col = p.m.color;
    if (p.ring_w > 0) {
      // The width is relative to the radius: a ring of 0.05 on a radius of 0.5 has full coverage
      // at k of 1 and none at 0.9 and 1.1.
      double wk = p.ring_w / p.r;
      double d = std::fabs(k - 1.0) / wk;
      cov = clampf(float(1.0 - d));
    } else {
      cov = k < 1.0 ? float(std::pow(1.0 - k, p.glow_power)) : 0.0f;
    }
  });
}

}  // namespace

void render_figure(Canvas& out, const std::vector<Prim>& prims, const View& view) {
  ViewXf vx{std::cos(view.facing), std::sin(view.facing), view.scale, view.ox, view.oy, view.ground_k, view.height_k};
  int w = out.width(), h = out.height();
  Canvas ground(w, h), body(w, h), mask(w, h);

  struct Item {
    double key;
    int idx;
  };
  std::vector<Item> items;
  items.reserve(prims.size());
  for (size_t i = 0; i < prims.size(); ++i) {
    const Prim& p = prims[i];
    if (p.kind == PrimKind::GROUND) {
      draw_ground(ground, p, vx);
      continue;
    }
    double key;
    if (p.decal) {
      V3 n = vx.dir(p.decal_normal);
      // Comparing with the normal's length lets callers pass normals of any length. At the default
      // tilt the decal disappears about 3.4 degrees before it is edge-on.
      if (n.z < 0.06 * p.decal_normal.len()) continue;  // turned away from the camera
      // The anchor should be the point its solid is sorted by, such as a ball's centre; the small
      // step then places the decal just after it. The solid's own bias is not included here.
      key = vx.dir(p.decal_anchor).z + 1e-4 + p.order * 1e-8;
    } else if (p.kind == PrimKind::CAPSULE) {
      key = vx.dir((p.c + p.b) * 0.5).z;
    } else if (p.kind == PrimKind::POLY) {
      V3 s;
      for (const V3& v : p.pts) s = s + v;
      key = vx.dir(s * (1.0 / double(p.pts.size()))).z;
    } else {
      key = vx.dir(p.c).z;
    }
    // Keys are in figure units, not pixels, so a bias has the same effect at every view scale.
    items.push_back({key + p.bias, int(i)});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.idx < b.idx;
  });
  // Small keys are farthest from the camera, so nearer solids paint over them.
  for (const Item& it : items) draw_prim(body, &mask, prims[size_t(it.idx)], vx);

  Canvas comp(w, h);
  comp.draw(ground, 0, 0);
  if (view.outline_px > 0) {
    Canvas line(w, h);
    outline_from(line, mask, view.outline, view.outline_px);
    comp.draw(line, 0, 0);
  }
  comp.draw(body, 0, 0);
  // Opacity is applied once to the finished picture; applied per solid, hidden parts would show
  // through the ones in front.
  out.draw(comp, 0, 0, float(view.opacity));
}

}  // namespace ag
