// Projectiles, impacts and one-shot effects.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/assetgen/art.h"

namespace ag {
namespace {

constexpr double PI = 3.14159265358979323846;

std::string lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Flame-like blob: radius wobbles with noise around the angle.
void flame_ball(Canvas& c, double cx, double cy, double r, double t, uint64_t seed, C4 outer, C4 mid, C4 core) {
  double m = r * 1.6;
  c.shade(cx - m, cy - m, cx + m, cy + m, [&](double x, double y, float& cov, C4& out) {
    double dx = x - cx, dy = y - cy;
    double d = std::sqrt(dx * dx + dy * dy);
    double a = std::atan2(dy, dx);
    // Sampling the noise along a circle, not by the angle itself, avoids a seam where atan2 jumps
    // from pi to -pi. The t terms make the pattern drift from frame to frame.
    double n = fbm(std::cos(a) * 1.6 + t * 3.0, std::sin(a) * 1.6 + d / r * 1.5 - t * 4.0, seed, 3);
    // Noise of 0.5 puts the edge at 1.1 times r, and k measures the distance relative to that
    // local edge.
    double rr = r * (0.85 + 0.5 * n);
    double k = d / rr;
    if (k >= 1.0) {
      cov = 0;
      return;
    }
    // Solid up to k of 0.75, then fading to nothing at the edge.
    cov = clampf(float((1.0 - k) * 4.0));
    // Both ramps meet at mid where k is 0.35, so no step shows between them.
    out = k < 0.35 ? mix(core, mid, k / 0.35) : mix(mid, outer, (k - 0.35) / 0.65);
  });
}

}  // namespace

// Matches keywords anywhere in the name, ignoring case. The first hit wins, so the order of the
// tests is part of the result: "fire_arrow" is an ARROW. Names without a keyword become MAGIC.
FxKind fx_kind_for(const std::string& folder) {
  std::string f = lower(folder);
  if (f.find("arrow") != std::string::npos) return FxKind::ARROW;
  if (f.find("fire_aoe") != std::string::npos) return FxKind::FIRE_AOE;
  if (f.find("fire_spell") != std::string::npos || f.find("fireball") != std::string::npos) return FxKind::FIREBALL;
  if (f.find("death_spell") != std::string::npos) return FxKind::DEATH_SPELL;
  if (f.find("acid") != std::string::npos) return FxKind::ACID;
  if (f.find("grenade") != std::string::npos) return FxKind::GRENADE;
  if (f.find("summon") != std::string::npos) return FxKind::SUMMON;
  return FxKind::MAGIC;
}

Canvas make_strip(const std::vector<Canvas>& frames) {
  if (frames.empty()) return Canvas();
  // The first frame's height sets the cell size for the whole strip, so frames should be square
  // and equal in size. Four frames 64 high give a strip of 256 by 64.
  int s = frames[0].height();
  Canvas out(s * int(frames.size()), s);
  for (size_t i = 0; i < frames.size(); ++i) out.draw(frames[i], int(i) * s, 0);
  return out;
}

Canvas draw_flight_rotating(FxKind kind, int frame, int frames) {
  Canvas c(ROTATING_W, ROTATING_H);
  double tip = ROTATING_W * 0.5 + ROTATING_TIP_OFFSET;
  double cy = ROTATING_H * 0.5;
  // Stops short of 1 so that the last frame does not repeat the first: with 8 frames it ends at
  // 0.875.
  double t = double(frame) / std::max(1, frames);
  if (kind == FxKind::ARROW) {
    double len = 78;
    double tail = tip - len;
    // Motion streak behind the arrow.
    for (int i = 0; i < 14; ++i) {
      double k = i / 14.0;
      double x = tail - 6 - k * 40;
      // For the arrow only this shimmer depends on the frame. Its sine completes one period over
      // the loop, and the streak gets thinner and fainter toward the back.
      fill_capsule(c, x, cy, x - 6, cy, 1.2 * (1 - k), rgb(1, 1, 0.9, 0.18 * (1 - k) * (0.8 + 0.2 * std::sin(t * 2 * PI + i))));
    }
    fill_capsule(c, tail, cy, tip - 12, cy, 2.2, rgb(0.25, 0.16, 0.08));
    fill_capsule(c, tail, cy - 0.8, tip - 12, cy - 0.8, 0.9, rgb(0.7, 0.5, 0.3));
    fill_polygon(c, {{tip - 16, cy - 6}, {tip, cy}, {tip - 16, cy + 6}, {tip - 12, cy}}, rgb(0.15, 0.15, 0.18));
    fill_polygon(c, {{tip - 15, cy - 4}, {tip - 2, cy}, {tip - 13, cy - 1}}, rgb(0.75, 0.78, 0.82));
    for (int s = -1; s <= 1; s += 2) {
      // The same vane mirrored about the shaft; s of -1 is the upper one, as y grows downward.
      fill_polygon(c, {{tail + 16, cy}, {tail + 2, cy + s * 7.5}, {tail - 4, cy + s * 7.5}, {tail + 4, cy}},
                   s < 0 ? rgb(0.85, 0.2, 0.15) : rgb(0.95, 0.9, 0.85));
    }
  } else {
    Canvas f = draw_flight_frame(kind, frame, frames, ROTATING_H, 7);
    // The frame is a square of side ROTATING_H, placed so that its right edge lies at the tip. The
    // glowing ball itself therefore sits behind that point.
    c.draw(f, int(tip - ROTATING_H), 0);
  }
  return c;
}

Canvas draw_flight_frame(FxKind kind, int frame, int frames, int size, uint64_t seed) {
  Canvas c(size, size);
  double t = double(frame) / std::max(1, frames);
  double cx = size * 0.5, cy = size * 0.5, r = size * 0.22;
  switch (kind) {
    case FxKind::FIREBALL:
    case FxKind::MAGIC: {
      bool fire = kind == FxKind::FIREBALL;
      C4 outer = fire ? rgb(0.85, 0.2, 0.05, 0.85) : rgb(0.4, 0.3, 0.95, 0.85);
      C4 mid = fire ? rgb(1.0, 0.6, 0.1) : rgb(0.6, 0.6, 1.0);
      C4 core = fire ? rgb(1.0, 0.97, 0.7) : rgb(0.95, 0.95, 1.0);
      glow(c, cx, cy, r * 2.2, with_alpha(outer, 0.55), 2.0);
      flame_ball(c, cx, cy, r * 1.1, t, seed, outer, mid, core);
      for (int i = 0; i < 6; ++i) {
        double a = t * 2 * PI + i * PI / 3;
        // Sparks are 60 degrees apart, so sin(a * 3) flips sign between neighbours: they alternate
        // between the inside and outside of a band from 1.1 to 1.6 times r while the whole set
        // makes one turn.
        double d = r * (1.35 + 0.25 * std::sin(a * 3));
        fill_circle(c, cx + std::cos(a) * d, cy + std::sin(a) * d, size * 0.025, with_alpha(mid, 0.8));
      }
      break;
    }
    case FxKind::DEATH_SPELL: {
      glow(c, cx, cy, r * 2.2, rgb(0.45, 0.1, 0.65, 0.6), 2.0);
      flame_ball(c, cx, cy, r * 1.05, t, seed, rgb(0.3, 0.05, 0.45, 0.9), rgb(0.55, 0.85, 0.4), rgb(0.9, 1.0, 0.85));
      // A skull face in the core.
      fill_circle(c, cx - r * 0.28, cy - r * 0.1, r * 0.18, rgb(0.15, 0.02, 0.2, 0.85));
      fill_circle(c, cx + r * 0.28, cy - r * 0.1, r * 0.18, rgb(0.15, 0.02, 0.2, 0.85));
      fill_ellipse(c, cx, cy + r * 0.35, r * 0.2, r * 0.08, 0, rgb(0.15, 0.02, 0.2, 0.7));
      for (int i = 0; i < 3; ++i) {
        double a = t * 2 * PI * 2 + i * 2 * PI / 3;
        std::vector<P2> trail;
        for (int k = 0; k < 6; ++k) {
          // Each point lags 0.25 radians behind the one before and lies a little farther out, so
          // the tail trails the motion in a widening spiral. The heads make two turns per loop.
          double aa = a - k * 0.25;
          double d = r * (1.3 + 0.05 * k);
          trail.push_back({cx + std::cos(aa) * d, cy + std::sin(aa) * d});
        }
        stroke_polyline(c, trail, size * 0.03, rgb(0.7, 0.4, 1.0, 0.7));
      }
      break;
    }
    case FxKind::ACID: {
      glow(c, cx, cy, r * 2.0, rgb(0.5, 1.0, 0.2, 0.5), 2.0);
      double wob = std::sin(t * 2 * PI);
      // Width grows as height shrinks, like a wobbling drop. Half a turn over the loop is enough,
      // because an ellipse looks the same after 180 degrees.
      fill_ellipse(c, cx, cy, r * (1.05 + 0.08 * wob), r * (0.95 - 0.08 * wob), t * PI, rgb(0.35, 0.75, 0.12));
      fill_ellipse(c, cx - r * 0.1, cy - r * 0.1, r * 0.75, r * 0.65, t * PI, rgb(0.6, 0.95, 0.25));
      fill_circle(c, cx - r * 0.35, cy - r * 0.35, r * 0.22, rgb(0.95, 1.0, 0.8, 0.9));
      for (int i = 0; i < 4; ++i) {
        double a = i * PI / 2 + t * 2 * PI;
        fill_circle(c, cx + std::cos(a) * r * 1.35, cy + std::sin(a) * r * 1.35, size * 0.035, rgb(0.5, 0.9, 0.2, 0.85));
      }
      break;
    }
    case FxKind::GRENADE: {
      double a = t * 2 * PI;
      double gr = size * 0.16;
      fill_ellipse(c, cx + 2, cy + 3, gr * 1.05, gr * 0.95, 0, rgb(0, 0, 0, 0.25));
      fill_ellipse(c, cx, cy, gr, gr * 0.88, a, rgb(0.28, 0.36, 0.2));
      fill_ellipse(c, cx - gr * 0.25, cy - gr * 0.25, gr * 0.45, gr * 0.35, a, rgb(0.45, 0.55, 0.32));
      double ux = std::cos(a), uy = std::sin(a);
      fill_capsule(c, cx + ux * gr * 0.8, cy + uy * gr * 0.8, cx + ux * gr * 1.3, cy + uy * gr * 1.3, gr * 0.22, rgb(0.55, 0.55, 0.58));
      for (int k = -1; k <= 1; ++k) {
        // This is the casing's sideways direction, at right angles to the fuse; the three grooves
        // are spaced along it and so tumble with the body.
        double px = -uy, py = ux;
        fill_capsule(c, cx + px * gr * 0.8 * k - ux * gr * 0.7, cy + py * gr * 0.8 * k - uy * gr * 0.7,
                     cx + px * gr * 0.8 * k + ux * gr * 0.7, cy + py * gr * 0.8 * k + uy * gr * 0.7, 0.8, rgb(0.15, 0.2, 0.1, 0.8));
      }
      // A lit fuse spark.
      glow(c, cx + ux * gr * 1.45, cy + uy * gr * 1.45, size * 0.09, rgb(1.0, 0.8, 0.3, 0.9), 1.5);
      break;
    }
    // Kinds with no flight picture here, such as SUMMON and FIRE_AOE, show the matching burst
    // frame.
    default: {
      Canvas b = draw_burst_frame(kind, frame, frames, size, seed);
      c.draw(b, 0, 0);
      break;
    }
  }
  return c;
}

Canvas draw_burst_frame(FxKind kind, int frame, int frames, int size, uint64_t seed) {
  Canvas c(size, size);
  // Unlike the flight loops this reaches exactly 1 on the last frame, since a burst plays once. A
  // single frame counts as the end.
  double t = frames > 1 ? double(frame) / (frames - 1) : 1.0;
  double cx = size * 0.5, cy = size * 0.5;
  // Reseeded the same way for every frame, so each particle draws the same numbers throughout and
  // moves smoothly. The number and order of draws must therefore not depend on t, or particles
  // would jump between frames.
  Rand rnd(seed * 31 + 7);
  if (kind == FxKind::SUMMON) {
    // A rune circle on the ground, a column of light and rising sparks.
    double open = smoothstep(0.0, 0.35, t), fade = 1.0 - smoothstep(0.6, 1.0, t);
    C4 col = rgb(0.65, 0.45, 1.0);
    C4 hot = rgb(0.85, 0.95, 1.0);
    // Half as high as wide, so the circle appears to lie on the ground. It opens during the first
    // 35 percent of the effect.
    double rx = size * 0.42 * open, ry = rx * 0.5;
    double gy = cy + size * 0.22;
    soft_ellipse(c, cx, gy, rx * 1.05, ry * 1.05, with_alpha(col, 0.35 * fade), 1.2);
    for (int ring_i = 0; ring_i < 2; ++ring_i) {
      double k = ring_i == 0 ? 1.0 : 0.72;
      std::vector<P2> pts;
      for (int i = 0; i < 48; ++i) {
        double a = i * 2 * PI / 48;
        pts.push_back({cx + std::cos(a) * rx * k, gy + std::sin(a) * ry * k});
      }
      stroke_polyline(c, pts, size * 0.012, with_alpha(lighten(col, 0.3), 0.9 * fade), true);
    }
    for (int i = 0; i < 6; ++i) {
      double a = i * PI / 3 + t * 1.5;
      // Chords join points 2.1 radians apart, roughly a third of a turn, on the inner ring, and
      // together form a slowly turning star.
      double x0 = cx + std::cos(a) * rx * 0.72, y0 = gy + std::sin(a) * ry * 0.72;
      double x1 = cx + std::cos(a + 2.1) * rx * 0.72, y1 = gy + std::sin(a + 2.1) * ry * 0.72;
      fill_capsule(c, x0, y0, x1, y1, size * 0.005, with_alpha(col, 0.7 * fade));
    }
    double colh = size * 0.65 * smoothstep(0.1, 0.45, t);
    double colw = size * 0.13 * (1.0 - 0.5 * smoothstep(0.5, 1.0, t));
    for (int y = 0; y < size; ++y) {
      double yy = y + 0.5;
      if (yy > gy || yy < gy - colh) continue;
      // Runs from 0 at the ground to 1 at the top of the column. The floor of 1 in the divisors
      // covers the early frames, where the height is still zero.
      double v = (gy - yy) / std::max(1.0, colh);
      for (int x = 0; x < size; ++x) {
        double u = (x + 0.5 - cx) / std::max(1.0, colw);
        double k = std::max(0.0, 1.0 - u * u) * (1.0 - v) * fade;
        if (k > 0) c.add(x, y, mix(col, hot, 1.0 - std::fabs(u)), float(k * 0.9));
      }
    }
    for (int i = 0; i < 18; ++i) {
      double x = cx + (rnd.uni() - 0.5) * size * 0.6;
      double speed = 0.5 + rnd.uni();
      // Sparks climb from the ground line at their own speeds, and the random offset staggers
      // their starts.
      double y = gy - (t * speed + rnd.uni() * 0.2) * size * 0.7;
      double a = fade * (0.5 + 0.5 * rnd.uni());
      glow(c, x, y, size * 0.03, with_alpha(hot, a), 1.5);
    }
    glow(c, cx, gy - size * 0.1, size * 0.35 * (1.0 - t), with_alpha(hot, 0.8 * (1.0 - t)), 2.0);
    return c;
  }
  if (kind == FxKind::FIRE_AOE || kind == FxKind::FIREBALL || kind == FxKind::GRENADE) {
    // Explosion: flash, fire ball, smoke and a shock ring.
    double grow = smoothstep(0.0, 0.45, t);
    double r = size * (0.12 + 0.3 * grow);
    double fade = 1.0 - smoothstep(0.45, 1.0, t);
    // The flash shrinks from 0.48 to 0.24 of the size and is then cut off at a quarter of the
    // time.
    if (t < 0.25) glow(c, cx, cy, size * 0.48 * (1.0 - t * 2), rgb(1.0, 0.95, 0.75, 0.9), 1.5);
    ring(c, cx, cy, size * (0.1 + 0.38 * smoothstep(0, 0.6, t)), size * 0.02 * (1.0 - t), rgb(1.0, 0.85, 0.6, 0.7 * (1.0 - t)));
    // Smoke puffs.
    for (int i = 0; i < 9; ++i) {
      double a = i * 2 * PI / 9 + rnd.uni();
      double d = r * (0.6 + 0.5 * grow) * (0.6 + 0.4 * rnd.uni());
      double pr = size * (0.07 + 0.06 * rnd.uni()) * (0.6 + grow);
      double sh = 0.25 + 0.15 * rnd.uni();
      // Smoke appears between t of 0.1 and 0.35, drifts upward and is gone by the end. It is
      // painted before the flame ball, which therefore covers it in the middle.
      fill_circle(c, cx + std::cos(a) * d, cy + std::sin(a) * d - t * size * 0.08, pr, rgb(sh, sh * 0.9, sh * 0.85, 0.75 * smoothstep(0.1, 0.35, t) * (1.0 - smoothstep(0.6, 1.0, t))));
    }
    flame_ball(c, cx, cy, r * (1.0 - 0.5 * smoothstep(0.5, 1.0, t)), t * 2, seed, rgb(0.8, 0.2, 0.05, 0.9 * fade),
               rgb(1.0, 0.55, 0.1, fade), rgb(1.0, 0.95, 0.7, fade));
    for (int i = 0; i < 10; ++i) {
      double a = rnd.uni() * 2 * PI;
      double d = size * (0.1 + 0.4 * t) * (0.7 + 0.5 * rnd.uni());
      glow(c, cx + std::cos(a) * d, cy + std::sin(a) * d, size * 0.025, rgb(1.0, 0.8, 0.3, fade), 1.5);
    }
    return c;
  }
  // Generic spell impact: a coloured flash and ring.
  C4 col = kind == FxKind::ACID ? rgb(0.5, 1.0, 0.2) : (kind == FxKind::DEATH_SPELL ? rgb(0.6, 0.3, 0.95) : rgb(0.6, 0.7, 1.0));
  double fade = 1.0 - t;
  glow(c, cx, cy, size * 0.4 * (0.5 + t), with_alpha(col, 0.8 * fade), 2.0);
  // The ring travels outward as it thins and fades, and the dots below keep just ahead of it, at
  // 0.42 against 0.4 of the size.
  ring(c, cx, cy, size * 0.4 * t, size * 0.03 * fade, with_alpha(lighten(col, 0.4), fade));
  for (int i = 0; i < 8; ++i) {
    double a = i * PI / 4 + rnd.uni() * 0.3;
    double d = size * 0.42 * t;
    fill_circle(c, cx + std::cos(a) * d, cy + std::sin(a) * d, size * 0.03 * fade, with_alpha(col, fade));
  }
  return c;
}

}  // namespace ag
