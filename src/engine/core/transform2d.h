// A 2D affine transform, x' = a x + c y + tx, y' = b x + d y + ty. The draw order, the renderer
// and pointer hit testing all place nodes with it, so what is drawn is what is hit.
#pragma once
#include <cmath>

#include "engine/core/math.h"

namespace eng {

struct Transform2D {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after o
  Transform2D operator*(const Transform2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Transform2D inverse() const {
    double det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  double scale_factor() const { return std::sqrt(std::abs(a * d - b * c)); }
  bool is_axis_aligned() const { return b == 0 && c == 0; }
  // Screen-space bounding box of a local rectangle.
  Rect2 xform_rect(const Rect2& r) const {
    Vec2 p[4] = {apply(r.position), apply({r.end().x, r.position.y}), apply(r.end()), apply({r.position.x, r.end().y})};
    Vec2 lo = p[0], hi = p[0];
    for (Vec2 q : p) {
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return {lo, hi - lo};
  }
  // Translation, then rotation and scale about `pivot` (local coordinates).
  static Transform2D trs(Vec2 pos, double rot, Vec2 scale, Vec2 pivot = {}) {
    double cs = rot != 0.0 ? std::cos(rot) : 1.0, sn = rot != 0.0 ? std::sin(rot) : 0.0;
    Transform2D t{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
    if (pivot.x != 0.0 || pivot.y != 0.0) {
      Vec2 m = t.apply(pivot) - Vec2{pos.x, pos.y};
      t.tx += pivot.x - m.x;
      t.ty += pivot.y - m.y;
    }
    return t;
  }
};

// Intersection of two rectangles (empty size when they do not meet).
inline Rect2 rect_intersection(const Rect2& a, const Rect2& b) {
  double x0 = std::max(a.position.x, b.position.x), y0 = std::max(a.position.y, b.position.y);
  double x1 = std::min(a.end().x, b.end().x), y1 = std::min(a.end().y, b.end().y);
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace eng
