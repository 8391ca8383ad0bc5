// Chip icons (one pictogram per behaviour on a badge of the chip's colour), category icons and
// the four stat icons.
#include <cmath>

#include "tools/assetgen/art.h"

namespace ag {
namespace {

constexpr double PI = 3.14159265358979323846;

// INK is the default glyph colour. DARK is for details on top of it, which are painted over the
// shape because nothing here erases.
const C4 INK = rgb(0.98, 0.97, 0.94);
const C4 DARK = rgb(0.12, 0.1, 0.14);

// Glyph vocabulary; coordinates in a 0..1 box scaled by s, origin o.
struct Glyph {
  // Held by reference: the canvas must outlive the Glyph, and several Glyphs may draw on the same
  // one.
  Canvas& c;
  double s;
  double ox, oy;
  // X and Y place a position, L scales a length without the origin. With s = 72 and ox = 14,
  // X(0.5) is 50 while L(0.5) is 36.
  double X(double x) const { return ox + x * s; }
  double Y(double y) const { return oy + y * s; }
  double L(double l) const { return l * s; }

  void circle(double x, double y, double r, C4 col = INK) { fill_circle(c, X(x), Y(y), L(r), col); }
  void ringg(double x, double y, double r, double w, C4 col = INK) { ring(c, X(x), Y(y), L(r), L(w), col); }
  void line(double x0, double y0, double x1, double y1, double w, C4 col = INK) {
    // fill_capsule expects a radius, so the stroke width is halved here; ring and stroke_polyline
    // take the full width. The round caps add half the width beyond both end points.
    fill_capsule(c, X(x0), Y(y0), X(x1), Y(y1), L(w) * 0.5, col);
  }
  void poly(std::initializer_list<P2> pts, C4 col = INK) {
    std::vector<P2> v;
    // Points are converted to pixels here, so callers pass box coordinates. Passing points that
    // already went through X and Y would apply the scale and origin twice.
    for (const P2& p : pts) v.push_back({X(p.x), Y(p.y)});
    fill_polygon(c, v, col);
  }
  void polyv(const std::vector<P2>& pts, C4 col = INK) {
    std::vector<P2> v;
    for (const P2& p : pts) v.push_back({X(p.x), Y(p.y)});
    fill_polygon(c, v, col);
  }
  void crosshair(double x, double y, double r) {
    ringg(x, y, r, 0.07);
    // The four ticks run from 0.55 r to 1.35 r and so cross the ring, leaving the centre free for
    // a second symbol.
    line(x, y - r * 1.35, x, y - r * 0.55, 0.08);
    line(x, y + r * 0.55, x, y + r * 1.35, 0.08);
    line(x - r * 1.35, y, x - r * 0.55, y, 0.08);
    line(x + r * 0.55, y, x + r * 1.35, y, 0.08);
  }
  // The cranium and jaw share col and merge into one shape; the eyes and nose go on afterwards.
  // With col set to DARK these details vanish and a plain silhouette remains.
  void skull(double x, double y, double r, C4 col = INK) {
    circle(x, y - r * 0.15, r * 0.8, col);
    poly({{x - r * 0.45, y + r * 0.2}, {x + r * 0.45, y + r * 0.2}, {x + r * 0.35, y + r * 0.8}, {x - r * 0.35, y + r * 0.8}}, col);
    circle(x - r * 0.3, y - r * 0.1, r * 0.2, DARK);
    circle(x + r * 0.3, y - r * 0.1, r * 0.2, DARK);
    poly({{x, y + r * 0.12}, {x + r * 0.1, y + r * 0.32}, {x - r * 0.1, y + r * 0.32}}, DARK);
  }
  void shield(double x, double y, double r, C4 col = INK) {
    poly({{x - r * 0.8, y - r * 0.75}, {x, y - r * 0.95}, {x + r * 0.8, y - r * 0.75}, {x + r * 0.7, y + r * 0.2}, {x, y + r}, {x - r * 0.7, y + r * 0.2}}, col);
  }
  void heart(double x, double y, double r, C4 col = INK) {
    circle(x - r * 0.45, y - r * 0.2, r * 0.5, col);
    circle(x + r * 0.45, y - r * 0.2, r * 0.5, col);
    // The top edge of the triangle lies inside the two circles, so the three shapes read as one
    // without a seam.
    poly({{x - r * 0.92, y - r * 0.05}, {x + r * 0.92, y - r * 0.05}, {x, y + r * 0.95}}, col);
  }
  void plus(double x, double y, double r, C4 col = INK) {
    // Strokes are 0.6 r thick with round caps, so the arms reach 1.3 r from the centre. Allow for
    // this when fitting a plus inside another shape.
    line(x - r, y, x + r, y, r * 0.6, col);
    line(x, y - r, x, y + r, r * 0.6, col);
  }
  void arrow(double x0, double y0, double x1, double y1, double w, C4 col = INK) {
    // The direction is divided by its length, so the two end points must differ.
    double dx = x1 - x0, dy = y1 - y0, l = std::sqrt(dx * dx + dy * dy);
    dx /= l;
    dy /= l;
    double hl = w * 2.6;
    // The shaft stops 0.8 of the head length before the tip, inside the head, where its round cap
    // is hidden. Running it to the tip would blunt the point.
    line(x0, y0, x1 - dx * hl * 0.8, y1 - dy * hl * 0.8, w, col);
    // (-dy, dx) is the direction turned by a quarter, and it spreads the base of the head. For w =
    // 0.07 the head is 0.182 long and 0.1365 wide to either side.
    poly({{x1, y1}, {x1 - dx * hl - dy * hl * 0.75, y1 - dy * hl + dx * hl * 0.75}, {x1 - dx * hl + dy * hl * 0.75, y1 - dy * hl - dx * hl * 0.75}}, col);
  }
  // Angles are in radians, and y grows downwards, so a rising angle runs clockwise on screen: 3.6
  // to 5.9 passes over the top from left to right.
  void arc_arrow(double x, double y, double r, double a0, double a1, double w) {
    int n = 20;
    std::vector<P2> pts;
    for (int i = 0; i <= n; ++i) {
      double a = a0 + (a1 - a0) * i / n;
      // These points go straight to stroke_polyline, which works in pixels, so they are converted
      // here rather than by poly.
      pts.push_back({X(x + std::cos(a) * r), Y(y + std::sin(a) * r)});
    }
    stroke_polyline(c, pts, L(w), INK);
    double a = a1, dir = a1 > a0 ? 1 : -1;
    // Tangent of the circle at the end angle, flipped when the arc runs backwards so that the head
    // points along the motion.
    double tx = -std::sin(a) * dir, ty = std::cos(a) * dir;
    double ex = x + std::cos(a) * r, ey = y + std::sin(a) * r;
    double hl = w * 2.4;
    // The base of the head straddles the end of the arc and its tip lies hl beyond, so the arrow
    // reaches further than a1.
    poly({{ex + tx * hl, ey + ty * hl}, {ex - std::cos(a) * hl * 0.8, ey - std::sin(a) * hl * 0.8}, {ex + std::cos(a) * hl * 0.8, ey + std::sin(a) * hl * 0.8}});
  }
  void bolt(double x, double y, double r, C4 col = INK) {
    poly({{x + r * 0.15, y - r}, {x - r * 0.55, y + r * 0.1}, {x - r * 0.05, y + r * 0.1}, {x - r * 0.25, y + r}, {x + r * 0.55, y - r * 0.15}, {x + r * 0.05, y - r * 0.15}}, col);
  }
  void star(double x, double y, double r, int n, double inner, C4 col = INK, double rot = -PI / 2) {
    std::vector<P2> pts;
    for (int i = 0; i < n * 2; ++i) {
      double a = rot + i * PI / n;
      // Even steps lie on the outer radius and odd ones on the inner. For n = 5 that gives ten
      // corners, 36 degrees apart; the default rot puts the first one at the top.
      double rr = (i % 2 == 0) ? r : r * inner;
      pts.push_back({x + std::cos(a) * rr, y + std::sin(a) * rr});
    }
    polyv(pts, col);
  }
  void drop(double x, double y, double r, C4 col = INK) {
    circle(x, y + r * 0.25, r * 0.62, col);
    // The base corners, 0.58 r out at 0.05 r below the centre, lie just inside the circle, which
    // is about 0.587 r wide there. Changing one shape without the other leaves a step in the
    // outline.
    poly({{x, y - r}, {x + r * 0.58, y + r * 0.05}, {x - r * 0.58, y + r * 0.05}}, col);
  }
  // The first point is the end of the grip and the second the tip of the blade; they must differ,
  // as the direction is divided by their distance.
  void sword(double x0, double y0, double x1, double y1, double w) {
    double dx = x1 - x0, dy = y1 - y0, l = std::sqrt(dx * dx + dy * dy);
    dx /= l;
    dy /= l;
    double px = -dy, py = dx;
    // The guard sits a quarter of the way along, with the grip before it and the blade after it.
    double gx = x0 + dx * l * 0.25, gy = y0 + dy * l * 0.25;
    // The blade is w wide to either side of its axis and narrows to the tip over the last 1.5 w,
    // so w is half its width, unlike the w of line.
    poly({{gx + px * w, gy + py * w}, {x1 - dx * w * 1.5 + px * w, y1 - dy * w * 1.5 + py * w}, {x1, y1},
          {x1 - dx * w * 1.5 - px * w, y1 - dy * w * 1.5 - py * w}, {gx - px * w, gy - py * w}});
    line(gx + px * w * 2.2, gy + py * w * 2.2, gx - px * w * 2.2, gy - py * w * 2.2, w * 0.9);
    line(x0, y0, gx, gy, w * 0.9);
    circle(x0, y0, w * 0.7);
  }
  void flag(double x, double y, double r) {
    line(x - r * 0.5, y + r, x - r * 0.5, y - r, 0.07);
    poly({{x - r * 0.45, y - r}, {x + r * 0.8, y - r * 0.65}, {x - r * 0.45, y - r * 0.25}});
    line(x - r * 1.0, y + r, x + r * 0.3, y + r, 0.07);
  }
  void person(double x, double y, double r, C4 col = INK) {
    circle(x, y - r * 0.55, r * 0.38, col);
    poly({{x - r * 0.6, y + r * 0.75}, {x - r * 0.45, y - r * 0.05}, {x + r * 0.45, y - r * 0.05}, {x + r * 0.6, y + r * 0.75}}, col);
  }
  void swirl(double x, double y, double r, double w) {
    std::vector<P2> pts;
    for (int i = 0; i <= 60; ++i) {
      double k = i / 60.0;
      // Turns 2.1 times while the radius grows from 0.1 r to r. All points form one stroke, so the
      // turns do not build up at the joints.
      double a = k * 4.2 * PI;
      double rr = r * (0.1 + 0.9 * k);
      pts.push_back({X(x + std::cos(a) * rr), Y(y + std::sin(a) * rr)});
    }
    stroke_polyline(c, pts, L(w), INK);
  }
  void rings(double x, double y, double r) {
    circle(x, y, r * 0.22);
    ringg(x, y, r * 0.55, 0.07);
    ringg(x, y, r * 0.92, 0.06, with_alpha(INK, 0.8));
  }
  void gem(double x, double y, double r, bool cracked) {
    poly({{x, y - r}, {x + r * 0.75, y - r * 0.2}, {x, y + r}, {x - r * 0.75, y - r * 0.2}});
    line(x - r * 0.75, y - r * 0.2, x + r * 0.75, y - r * 0.2, 0.03, rgb(0.7, 0.8, 0.9));
    // Three dark strokes, each starting where the last one ended, make one jagged crack from top
    // to bottom.
    if (cracked) {
      line(x - r * 0.1, y - r * 0.9, x + r * 0.15, y - r * 0.3, 0.05, DARK);
      line(x + r * 0.15, y - r * 0.3, x - r * 0.15, y + r * 0.2, 0.05, DARK);
      line(x - r * 0.15, y + r * 0.2, x + r * 0.1, y + r * 0.75, 0.05, DARK);
    }
  }
  void flame(double x, double y, double r, C4 col = INK) {
    std::vector<P2> pts;
    for (int i = 0; i < 40; ++i) {
      double a = i * 2 * PI / 40;
      // Ripples the outline by up to 18 percent, with five waves round the shape. Angle 0 points
      // up because py uses the negated cosine.
      double k = 1.0 + 0.18 * std::sin(a * 5);
      double px = std::sin(a) * r * 0.6 * k;
      double py = -std::cos(a) * r * k;
      // Narrows the upper half: the width factor is 1 at the middle and falls to 0.5 at py = -r,
      // which draws the flame to a point.
      if (py < 0) px *= 0.5 + 0.5 * (1 + py / r);
      // The top is stretched and the bottom flattened, then the shape is moved down by 0.25 r to
      // balance the taller upper half.
      pts.push_back({x + px, y + py * (py < 0 ? 1.1 : 0.6) + r * 0.25});
    }
    polyv(pts, col);
  }
  void fist(double x, double y, double r) {
    // fill_round_rect works in pixels, so the corners go through X and Y and the corner radius
    // through L.
    fill_round_rect(c, X(x - r * 0.7), Y(y - r * 0.5), X(x + r * 0.7), Y(y + r * 0.6), L(r * 0.25), INK);
    for (int i = 0; i < 3; ++i) line(x - r * 0.35 + i * r * 0.35, y - r * 0.45, x - r * 0.35 + i * r * 0.35, y - r * 0.05, 0.03, DARK);
    fill_round_rect(c, X(x - r * 0.7), Y(y + r * 0.1), X(x - r * 0.05), Y(y + r * 0.45), L(r * 0.15), rgb(0.85, 0.85, 0.82));
  }
  void snowflake(double x, double y, double r) {
    for (int i = 0; i < 3; ++i) {
      // Three lines through the centre, 60 degrees apart, give six arms.
      double a = i * PI / 3;
      line(x - std::cos(a) * r, y - std::sin(a) * r, x + std::cos(a) * r, y + std::sin(a) * r, 0.07);
      // s picks one end of the line. It flips the barb direction along with the position, so the
      // barbs lean outwards, 0.7 radians from the arm, at both ends.
      for (int s = -1; s <= 1; s += 2) {
        double bx = x + std::cos(a) * r * 0.6 * s, by = y + std::sin(a) * r * 0.6 * s;
        line(bx, by, bx + std::cos(a + 0.7 * s) * r * 0.25 * s, by + std::sin(a + 0.7 * s) * r * 0.25 * s, 0.05);
        line(bx, by, bx + std::cos(a - 0.7 * s) * r * 0.25 * s, by + std::sin(a - 0.7 * s) * r * 0.25 * s, 0.05);
      }
    }
  }
  void eye(double x, double y, double r) {
    std::vector<P2> pts;
    for (int i = 0; i < 32; ++i) {
      double a = i * 2 * PI / 32;
      pts.push_back({x + std::cos(a) * r, y + std::sin(a) * r * 0.55 * (std::fabs(std::cos(a)) < 0.999 ? 1 : 1)});
    }
    polyv(pts);
    // The dark disc must come before the light dot in its centre, which it would otherwise cover.
    circle(x, y, r * 0.38, DARK);
    circle(x, y, r * 0.15);
  }
  void exclaim(double x, double y, double r) {
    // The bar with its round cap ends at 0.51 r and the dot starts at 0.67 r, so a gap stays
    // between them.
    line(x, y - r, x, y + r * 0.35, r * 0.32);
    circle(x, y + r * 0.85, r * 0.18);
  }
  void obelisk(double x, double y, double r) {
    poly({{x - r * 0.3, y + r}, {x - r * 0.2, y - r * 0.75}, {x, y - r}, {x + r * 0.2, y - r * 0.75}, {x + r * 0.3, y + r}});
  }
  void chain_links(double x0, double y0, double x1, double y1) {
    for (int i = 0; i < 3; ++i) {
      double k = (i + 0.5) / 3.0;
      double cx = x0 + (x1 - x0) * k, cy = y0 + (y1 - y0) * k;
      fill_ellipse(c, X(cx), Y(cy), L(0.11), L(0.07), std::atan2(y1 - y0, x1 - x0), INK);
      fill_ellipse(c, X(cx), Y(cy), L(0.06), L(0.025), std::atan2(y1 - y0, x1 - x0), DARK);
    }
  }
  void fang(double x, double y, double r) {
    poly({{x - r * 0.9, y - r * 0.6}, {x - r * 0.1, y - r * 0.6}, {x - r * 0.45, y + r * 0.8}});
    poly({{x + r * 0.1, y - r * 0.6}, {x + r * 0.9, y - r * 0.6}, {x + r * 0.45, y + r * 0.8}});
  }
  void scythe(double x, double y, double r) {
    line(x - r * 0.5, y + r, x + r * 0.3, y - r, 0.07);
    // The blade is traced out along its lower curve and back along its upper one. Running the
    // second loop forwards too would cross the outline, and the even-odd fill would leave holes.
    std::vector<P2> pts;
    for (int i = 0; i <= 12; ++i) {
      double a = i / 12.0;
      pts.push_back({x + r * 0.3 - a * r * 1.1, y - r + std::sin(a * PI) * r * 0.35 - a * r * 0.05});
    }
    for (int i = 12; i >= 0; --i) {
      double a = i / 12.0;
      pts.push_back({x + r * 0.3 - a * r * 1.1, y - r + std::sin(a * PI) * r * 0.12});
    }
    polyv(pts);
  }
};

// Builds the icon from back to front: drop shadow, badge, rim, glyph shadow, glyph outline, glyph.
// Expects a square out and a glyph canvas of the same size, transparent wherever nothing is drawn,
// because the shadow and outline are derived from its alpha.
void compose_icon(Canvas& out, C4 base, const Canvas& glyph) {
  int size = out.width();
  double in = size * 0.06, rad = size * 0.2;
  // Badge with a soft drop shadow, a vertical gradient and a light rim.
  fill_round_rect(out, in + size * 0.02, in + size * 0.04, size - in + size * 0.02, size - in + size * 0.04, rad, rgb(0, 0, 0, 0.35));
  // The badge gets its own canvas so that its alpha serves as the shape while its colours are
  // rewritten; on out, the drop shadow would be recoloured too.
  Canvas badge(size, size);
  fill_round_rect(badge, in, in, size - in, size - in, rad, rgb(1, 1, 1, 1));
  C4 top = lighten(base, 0.3), bot = scale(base, 0.5);
  for (int y = 0; y < size; ++y) {
    C4 g = mix(top, bot, double(y) / size);
    for (int x = 0; x < size; ++x) {
      float* p = badge.at(x, y);
      float a = p[3];
      if (a <= 0) continue;
      // Elliptical highlight centred 35 percent across and 25 percent down. It is 1 at the centre
      // and 0 at the ellipse's edge, and lightens the gradient by at most a quarter.
      double sheen = std::max(0.0, 1.0 - std::hypot((x - size * 0.35) / (size * 0.45), (y - size * 0.25) / (size * 0.3)));
      C4 col = lighten(g, 0.25 * sheen);
      // Writing through at() bypasses blend, so the colour has to be premultiplied by hand. Alpha
      // is left alone, which keeps the smooth edge.
      p[0] = col.r * a;
      p[1] = col.g * a;
      p[2] = col.b * a;
    }
  }
  out.draw(badge, 0, 0);
  Canvas rim(size, size);
  fill_round_rect(rim, in, in, size - in, size - in, rad, rgb(1, 1, 1, 1));
  Canvas hole(size, size);
  double rw = size * 0.035;
  // Shrinking the corner radius by the rim width keeps both curves concentric and the rim equally
  // wide round the corners.
  fill_round_rect(hole, in + rw, in + rw, size - in - rw, size - in - rw, rad - rw, rgb(1, 1, 1, 1));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Inside the outer shape and outside the inner one; multiplying the alphas keeps both edges
      // of the rim smooth.
      float a = rim.at(x, y)[3] * (1.0f - hole.at(x, y)[3]);
      if (a > 0) out.blend(x, y, y < size / 2 ? lighten(base, 0.55) : scale(base, 0.35), a);
    }
  // Glyph: shadow, dark outline, then the glyph itself.
  Canvas shadow(size, size);
  outline_from(shadow, glyph, rgb(0, 0, 0, 0.45), size * 0.03);
  // Offsets are cut to whole pixels: at size 64 the shadow moves 0 across and 1 down, at 128 it
  // moves 1 and 3.
  out.draw(shadow, int(size * 0.015), int(size * 0.03));
  Canvas line(size, size);
  // outline_from fills the silhouette as well as the rim, so this layer has to go under the glyph.
  outline_from(line, glyph, scale(base, 0.25), size * 0.022);
  out.draw(line, 0, 0);
  out.draw(glyph, 0, 0);
}

// Calls within a case paint in order, later ones on top. There is no default: a value without a
// case draws nothing, and compose_icon then yields a bare badge.
void draw_behavior_glyph(Glyph& g, Behavior b) {
  switch (b) {
    case Behavior::CLOSEST_ENEMY: g.crosshair(0.5, 0.5, 0.28); g.circle(0.5, 0.5, 0.07); break;
    case Behavior::LOWEST_HP_ENEMY: g.crosshair(0.5, 0.5, 0.3); g.skull(0.5, 0.52, 0.17); break;
    case Behavior::SECOND_CLOSEST: g.crosshair(0.5, 0.5, 0.28); break;
    case Behavior::HIGHEST_HP_ENEMY: g.shield(0.5, 0.52, 0.22); g.crosshair(0.5, 0.5, 0.3); break;
    case Behavior::AGGRESSIVE: g.sword(0.25, 0.75, 0.78, 0.22, 0.055); break;
    case Behavior::KEEP_DISTANCE: g.circle(0.5, 0.5, 0.08); g.arrow(0.42, 0.5, 0.12, 0.5, 0.07); g.arrow(0.58, 0.5, 0.88, 0.5, 0.07); break;
    case Behavior::HIT_AND_RUN: g.sword(0.22, 0.78, 0.55, 0.3, 0.045); g.arc_arrow(0.55, 0.55, 0.25, -0.6, 2.2, 0.07); break;
    case Behavior::LOW_HP_FLEE: g.heart(0.32, 0.62, 0.16); g.arrow(0.45, 0.45, 0.85, 0.25, 0.07); break;
    case Behavior::EMERGENCY_SHIELD: g.shield(0.5, 0.5, 0.32); g.plus(0.5, 0.45, 0.1, rgb(0.35, 0.3, 0.6)); break;
    case Behavior::ON_HIT_BURST: g.star(0.5, 0.5, 0.34, 8, 0.45); break;
    case Behavior::ON_KILL_HEAL: g.skull(0.38, 0.45, 0.2); g.plus(0.7, 0.68, 0.13, rgb(0.4, 1.0, 0.55)); break;
    case Behavior::ON_HIT_LIFESTEAL: g.fang(0.5, 0.4, 0.26); g.drop(0.5, 0.75, 0.13, rgb(0.95, 0.25, 0.3)); break;
    // The skull is DARK because it lies on the light star, where INK would not show.
    case Behavior::ON_DEATH_EXPLODE: g.star(0.5, 0.5, 0.36, 10, 0.55); g.skull(0.5, 0.52, 0.15, DARK); break;
    // The two circles overlap slightly; the dark line between them makes the split visible.
    case Behavior::ON_DEATH_SPLIT: g.circle(0.36, 0.55, 0.17); g.circle(0.66, 0.45, 0.17); g.line(0.5, 0.2, 0.5, 0.8, 0.04, DARK); break;
    case Behavior::SKIRMISHER: g.crosshair(0.55, 0.45, 0.24); g.arrow(0.15, 0.85, 0.5, 0.5, 0.06); break;
    case Behavior::HOLD_GROUND: g.flag(0.5, 0.5, 0.32); break;
    case Behavior::PANIC_BURST: g.ringg(0.5, 0.5, 0.34, 0.05); g.ringg(0.5, 0.5, 0.24, 0.05); g.exclaim(0.5, 0.46, 0.14); break;
    case Behavior::EXECUTE: g.line(0.3, 0.82, 0.62, 0.3, 0.07); g.poly({{0.5, 0.2}, {0.82, 0.3}, {0.7, 0.55}, {0.52, 0.42}}); break;
    case Behavior::PERIODIC_PULSE: g.rings(0.5, 0.5, 0.36); break;
    case Behavior::TAUNT: g.circle(0.5, 0.46, 0.3); g.poly({{0.3, 0.62}, {0.24, 0.86}, {0.5, 0.7}}); g.exclaim(0.5, 0.42, 0.15); break;
    case Behavior::FIRST_STRIKE: g.sword(0.22, 0.78, 0.7, 0.3, 0.05); g.bolt(0.72, 0.68, 0.16); break;
    // The step of 1.26 radians is about a fifth of a turn, which spreads the five droplets round a
    // flattened ellipse.
    case Behavior::SPLASH: g.drop(0.5, 0.45, 0.2); for (int i = 0; i < 5; ++i) g.circle(0.5 + std::cos(i * 1.26 + 0.3) * 0.3, 0.55 + std::sin(i * 1.26 + 0.3) * 0.2, 0.05); break;
    case Behavior::BEAM_PIERCE: g.line(0.12, 0.5, 0.88, 0.5, 0.08); g.ringg(0.5, 0.5, 0.14, 0.05); g.ringg(0.72, 0.5, 0.1, 0.05); break;
    case Behavior::AEGIS: g.shield(0.5, 0.52, 0.22); g.ringg(0.5, 0.5, 0.36, 0.05); break;
    // The second shaft starts before the first tip, so the two arrows join into one with a double
    // head.
    case Behavior::UNSTOPPABLE: g.arrow(0.15, 0.5, 0.6, 0.5, 0.09); g.arrow(0.45, 0.5, 0.88, 0.5, 0.09); break;
    case Behavior::POISON: g.drop(0.5, 0.45, 0.28, rgb(0.6, 1.0, 0.4)); g.skull(0.5, 0.58, 0.11, DARK); break;
    case Behavior::SUMMON: g.star(0.5, 0.4, 0.22, 5, 0.45); g.person(0.5, 0.72, 0.16); break;
    case Behavior::ON_HIT_CHAIN: g.bolt(0.5, 0.5, 0.32); g.circle(0.2, 0.3, 0.06); g.circle(0.8, 0.7, 0.06); break;
    case Behavior::PERIODIC_AURA_PULSE: g.rings(0.5, 0.5, 0.38); break;
    case Behavior::HEAL_AURA_PULSE: g.plus(0.5, 0.5, 0.15, rgb(0.5, 1.0, 0.6)); g.ringg(0.5, 0.5, 0.32, 0.05); break;
    case Behavior::TARGET_RANDOM: g.crosshair(0.5, 0.5, 0.28); g.poly({{0.46, 0.36}, {0.6, 0.5}, {0.46, 0.64}, {0.34, 0.5}}); break;
    case Behavior::PACK_FOLLOW: g.person(0.5, 0.36, 0.15); g.person(0.28, 0.7, 0.13); g.person(0.72, 0.7, 0.13); break;
    case Behavior::TARGET_SUMMONER: g.crosshair(0.5, 0.5, 0.3); g.star(0.5, 0.5, 0.15, 5, 0.45); break;
    case Behavior::TARGET_SUPPORT: g.crosshair(0.5, 0.5, 0.3); g.plus(0.5, 0.5, 0.11); break;
    case Behavior::TARGET_RIFT_ANCHOR: g.crosshair(0.5, 0.5, 0.3); g.obelisk(0.5, 0.5, 0.2); break;
    case Behavior::ON_DEATH_REANIMATE: g.skull(0.42, 0.55, 0.2); g.arrow(0.74, 0.82, 0.74, 0.2, 0.07); break;
    case Behavior::CLEANSE_PULSE: g.drop(0.5, 0.5, 0.28); g.star(0.72, 0.3, 0.1, 4, 0.35); break;
    case Behavior::ON_DEATH_PLAGUE: g.ringg(0.5, 0.5, 0.34, 0.05, rgb(0.6, 1.0, 0.4)); g.skull(0.5, 0.5, 0.18); break;
    case Behavior::RAISE_DEAD: g.skull(0.5, 0.58, 0.2); g.arrow(0.5, 0.35, 0.5, 0.1, 0.06); break;
    case Behavior::IRON_SKIN: g.shield(0.5, 0.5, 0.32); for (int i = 0; i < 3; ++i) g.circle(0.38 + i * 0.12, 0.4, 0.035, rgb(0.5, 0.5, 0.55)); break;
    case Behavior::GLASS_CANNON: g.gem(0.5, 0.5, 0.33, true); break;
    case Behavior::MOMENTUM: g.arrow(0.35, 0.5, 0.85, 0.5, 0.09); for (int i = 0; i < 3; ++i) g.line(0.12, 0.32 + i * 0.18, 0.3, 0.32 + i * 0.18, 0.05); break;
    case Behavior::LAST_STAND: g.flag(0.45, 0.5, 0.32); g.heart(0.62, 0.3, 0.1, rgb(1.0, 0.35, 0.35)); break;
    case Behavior::FRENZY: g.flame(0.5, 0.5, 0.32); break;
    case Behavior::HEX: g.eye(0.5, 0.5, 0.3); break;
    case Behavior::RICOCHET: g.line(0.15, 0.7, 0.45, 0.35, 0.06); g.arrow(0.45, 0.35, 0.85, 0.65, 0.06); break;
    case Behavior::FREEZE: g.snowflake(0.5, 0.5, 0.32); break;
    case Behavior::TELEPORT: g.swirl(0.5, 0.5, 0.32, 0.07); break;
    case Behavior::KNOCKBACK: g.fist(0.36, 0.5, 0.22); g.arrow(0.6, 0.5, 0.9, 0.5, 0.07); break;
    case Behavior::HARVEST: g.scythe(0.55, 0.5, 0.34); break;
    case Behavior::SECOND_WIND: g.heart(0.5, 0.55, 0.25); g.arc_arrow(0.5, 0.5, 0.36, 3.6, 5.9, 0.06); break;
    case Behavior::PARRY: g.sword(0.2, 0.8, 0.8, 0.2, 0.045); g.sword(0.8, 0.8, 0.2, 0.2, 0.045); break;
  }
}

}  // namespace

Canvas draw_chip_icon(const Chip& chip, int size) {
  Canvas out(size, size);
  Canvas glyph(size, size);
  // The glyph box covers 72 percent of the icon with 14 percent on each side. At size 100 it spans
  // 14 to 86 inside a badge from 6 to 94, leaving room for the outline. Shapes that reach outside
  // 0..1 are not cut off at the box.
  Glyph g{glyph, size * 0.72, size * 0.14, size * 0.14};
  // Drawn on a separate transparent canvas, since compose_icon needs the glyph's alpha on its own.
  draw_behavior_glyph(g, chip.behavior);
  compose_icon(out, rgb(chip.color.r, chip.color.g, chip.color.b), glyph);
  return out;
}

Canvas draw_category_icon(Category c, int size) {
  Canvas out(size, size);
  Canvas glyph(size, size);
  Glyph g{glyph, size * 0.72, size * 0.14, size * 0.14};
  C4 base;
  switch (c) {
    case Category::TARGETING: base = rgb(0.9, 0.4, 0.3); g.crosshair(0.5, 0.5, 0.3); g.circle(0.5, 0.5, 0.08); break;
    case Category::MOVEMENT: base = rgb(0.35, 0.6, 0.95); g.arrow(0.15, 0.5, 0.55, 0.5, 0.1); g.arrow(0.45, 0.5, 0.88, 0.5, 0.1); break;
    case Category::EMERGENCY: base = rgb(0.7, 0.45, 0.95); g.shield(0.5, 0.5, 0.34); g.exclaim(0.5, 0.42, 0.15); break;
    case Category::TRIGGER: base = rgb(0.95, 0.75, 0.3); g.bolt(0.5, 0.5, 0.36); break;
  }
  // The exclamation mark is punched out of the shield.
  if (c == Category::EMERGENCY) {
    Glyph d{glyph, size * 0.72, size * 0.14, size * 0.14};
    // Painted in violet over the finished shield and before compose_icon. The glyph's alpha stays
    // solid there, so no outline forms round the mark.
    d.line(0.5, 0.28, 0.5, 0.5, 0.09, rgb(0.35, 0.22, 0.5));
    d.circle(0.5, 0.62, 0.05, rgb(0.35, 0.22, 0.5));
  }
  compose_icon(out, base, glyph);
  return out;
}

Canvas draw_app_icon(int size) {
  Canvas c(size, size);
  const double s = size;
  const C4 gold = rgb(0.86, 0.68, 0.3);
  const C4 rift = rgb(0.8, 0.5, 1.0);
  // The tile: a gold rim round a dark panel, lighter at the top.
  fill_round_rect(c, s * 0.03, s * 0.03, s * 0.97, s * 0.97, s * 0.2, scale(gold, 0.7));
  // Each rectangle covers the middle of the one before, so only borders stay visible: 0.02 s of
  // dark gold, then 0.035 s of light gold.
  fill_round_rect(c, s * 0.05, s * 0.05, s * 0.95, s * 0.95, s * 0.18, lighten(gold, 0.25));
  fill_round_rect(c, s * 0.085, s * 0.085, s * 0.915, s * 0.915, s * 0.15, rgb(0.07, 0.055, 0.06));
  soft_ellipse(c, s * 0.5, s * 0.3, s * 0.42, s * 0.3, rgb(0.2, 0.14, 0.12, 0.7), 1.5);
  // The rift: a swirl in an upright oval with a light at its heart.
  const double cx = s * 0.5, cy = s * 0.5, rx = s * 0.24, ry = s * 0.33;
  // Reaches past the oval and is drawn before it, so it remains visible as a halo outside.
  glow(c, cx, cy, ry * 1.15, with_alpha(rift, 0.5), 2.0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      double d = std::sqrt(u * u + v * v);
      if (d >= 1.0) continue;
      double a = std::atan2(v, u);
      // Three spiral arms, twisted by 9 radians from the centre to the edge. The factor on a must
      // be a whole number, or a seam would show at the left where atan2 jumps from pi to -pi.
      double sw = std::sin(a * 3 + d * 9.0) * 0.5 + 0.5;
      C4 k = mix(scale(rift, 0.3), lighten(rift, 0.5), clampd(sw * 0.7 + 0.25 - d * 0.35));
      // Fades the last part of the oval: at size 256, rx is 61.44 and full coverage is reached at
      // d of about 0.967, roughly two pixels inside the edge.
      c.blend(x, y, k, float(clampd((1.0 - d) * rx * 0.5)));
    }
  std::vector<P2> rim;
  for (int i = 0; i <= 48; ++i) {
    double a = i * 2 * PI / 48;
    rim.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
  }
  // Drawn after the swirl to cover its faded edge. The lower limit matters for small icons: at
  // size 32 the width would be 0.96, so it is raised to 1.
  stroke_polyline(c, rim, std::max(1.0, s * 0.03), lighten(gold, 0.2), true);
  glow(c, cx, cy, rx * 0.45, rgb(1, 1, 1, 0.9), 2.0);
  return c;
}

// Names match exactly, including case. The name only selects a drawing and is not written into the
// SVG.
std::string stat_icon_svg(const std::string& stat) {
  std::string body;
  if (stat == "Health") {
    body =
        "<path d=\"M32 56 C12 42 4 32 4 20 C4 11 11 5 19 5 C25 5 29 9 32 13 C35 9 39 5 45 5 C53 5 60 11 60 20 "
        "C60 32 52 42 32 56 Z\" fill=\"#e5484d\" stroke=\"#5a1216\" stroke-width=\"3\"/>"
        "<path d=\"M14 18 C14 13 18 11 21 11\" fill=\"none\" stroke=\"#ffb3b5\" stroke-width=\"3\" stroke-linecap=\"round\"/>";
  } else if (stat == "Damage") {
    body =
        "<path d=\"M50 6 L58 6 L58 14 L26 46 L18 38 Z\" fill=\"#d8dde6\" stroke=\"#2b2f38\" stroke-width=\"3\" stroke-linejoin=\"round\"/>"
        "<path d=\"M12 34 L30 52\" stroke=\"#c9a13b\" stroke-width=\"6\" stroke-linecap=\"round\"/>"
        "<path d=\"M16 48 L8 56\" stroke=\"#7a4f2a\" stroke-width=\"6\" stroke-linecap=\"round\"/>"
        "<circle cx=\"7\" cy=\"57\" r=\"4\" fill=\"#c9a13b\" stroke=\"#2b2f38\" stroke-width=\"2\"/>";
  } else if (stat == "Speed") {
    body =
        "<path d=\"M36 4 L12 36 L28 36 L22 60 L52 24 L35 24 Z\" fill=\"#f5c542\" stroke=\"#5c4310\" stroke-width=\"3\" "
        "stroke-linejoin=\"round\"/>";
  } else if (stat == "Range") {
    // SVG paints in document order, so the discs go from the largest to the smallest; otherwise
    // the big ones would hide the rest.
    body =
        "<circle cx=\"32\" cy=\"32\" r=\"26\" fill=\"#f2f2f2\" stroke=\"#26303d\" stroke-width=\"3\"/>"
        "<circle cx=\"32\" cy=\"32\" r=\"18\" fill=\"#4a90d9\"/>"
        "<circle cx=\"32\" cy=\"32\" r=\"10\" fill=\"#f2f2f2\"/>"
        "<circle cx=\"32\" cy=\"32\" r=\"4\" fill=\"#e5484d\"/>";
  } else {
    // An unknown name gives an empty string, not an empty SVG, so callers can tell that there is
    // no icon.
    return "";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">" + body + "</svg>\n";
}

}  // namespace ag
