// Floors, walls, backdrops, scenery props and story pictures.
#include <cmath>

#include "data/unit_catalog.h"
#include "tools/assetgen/art.h"
#include "tools/assetgen/figure.h"
#include "tools/assetgen/unit_art.h"

namespace ag {
namespace {

constexpr double PI = 3.14159265358979323846;

struct GroundStyle {
  C4 base, alt, speck, edge;
  double patch;  // how much of the alternate colour shows
  uint64_t seed;
};

GroundStyle ground_style(const std::string& theme) {
  // Pale, sun-dried steppe: the era's dark-outlined figures stand out on it.
  if (theme == "prehistoric") return {rgb(0.8, 0.72, 0.52), rgb(0.77, 0.7, 0.47), rgb(0.7, 0.62, 0.43), rgb(0.42, 0.36, 0.3), 0.45, 11};
  // The wild grass beyond the prehistoric ring of stones.
  if (theme == "prehistoric_wild") return {rgb(0.33, 0.4, 0.2), rgb(0.4, 0.38, 0.22), rgb(0.27, 0.33, 0.16), rgb(0.3, 0.28, 0.22), 0.45, 16};
  if (theme == "medieval") return {rgb(0.24, 0.245, 0.27), rgb(0.22, 0.24, 0.22), rgb(0.18, 0.18, 0.2), rgb(0.3, 0.3, 0.32), 0.3, 12};
  if (theme == "undead") return {rgb(0.3, 0.31, 0.28), rgb(0.26, 0.33, 0.25), rgb(0.2, 0.22, 0.2), rgb(0.22, 0.22, 0.24), 0.4, 13};
  if (theme == "modern") return {rgb(0.2, 0.205, 0.215), rgb(0.24, 0.24, 0.25), rgb(0.16, 0.16, 0.17), rgb(0.4, 0.4, 0.4), 0.25, 14};
  return {rgb(0.27, 0.2, 0.4), rgb(0.34, 0.24, 0.5), rgb(0.2, 0.14, 0.32), rgb(0.5, 0.4, 0.7), 0.35, 15};
}

// Ground colour at a point given in tile units (u, v) of the isometric grid.
C4 ground_at(const GroundStyle& g, const std::string& theme, double u, double v, int variant) {
  const int P = 4;
  double n = fbm_tiled(u * P, v * P, P, g.seed, 4);
  double m = fbm_tiled(u * 2 + 0.37, v * 2 + 0.61, 2, g.seed + 5, 3);
  // Kept gentle: a tile repeats cell after cell, so strong patches would read as a checkerboard.
  C4 c = mix(g.base, g.alt, 0.3 * smoothstep(0.45 - g.patch * 0.3, 0.85 - g.patch * 0.3, m));
  c = scale(c, 0.92 + 0.16 * n);
  // Per-variant detail kept away from the tile edges so neighbours always meet cleanly.
  double edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  double w = smoothstep(0.05, 0.2, edge);
  double dn = value_noise(u * 23 + variant * 7.1, v * 23 + variant * 3.3, g.seed + 99 + uint64_t(variant));
  if (dn > 0.82) c = mix(c, g.speck, w * (dn - 0.82) * 4.0);
  if (theme == "medieval") {
    // Cobbles: a grid of rounded stones.
    double cu = u * 6, cv = v * 6;
    double fu = cu - std::floor(cu), fv = cv - std::floor(cv);
    double d = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
    c = scale(c, 0.78 + 0.22 * smoothstep(0.0, 0.12, d));
    c = scale(c, 0.95 + 0.1 * hash01(g.seed, int64_t(std::floor(cu)) % 6, int64_t(std::floor(cv)) % 6));
  } else if (theme == "modern") {
    double crack = std::fabs(value_noise(u * 9 + variant, v * 9, g.seed + 3) - 0.5);
    if (crack < 0.02) c = mix(c, rgb(0.18, 0.18, 0.2), w * (1 - crack / 0.02) * 0.7);
  } else if (theme == "ondrith") {
    double vein = std::fabs(fbm_tiled(u * 3, v * 3, 3, g.seed + 8, 3) - 0.5);
    if (vein < 0.015) c = mix(c, rgb(0.8, 0.55, 1.0), (1 - vein / 0.015) * 0.45);
  } else if (theme == "prehistoric") {
    // Fine grains of sand and straw; anything larger would repeat cell after cell.
    double grain = value_noise(u * 60 + variant * 2.0, v * 60, g.seed + 17);
    if (grain > 0.8) c = mix(c, rgb(0.66, 0.58, 0.4), w * (grain - 0.8) * 2.0);
    else if (grain < 0.12) c = mix(c, rgb(0.88, 0.82, 0.64), w * (0.12 - grain) * 2.5);
  } else if (theme == "prehistoric_wild") {
    double tuft = value_noise(u * 40 + variant * 2.0, v * 40, g.seed + 17);
    if (tuft > 0.78) c = mix(c, rgb(0.42, 0.5, 0.24), w * (tuft - 0.78) * 3.0);
  } else if (theme == "undead") {
    double moss = value_noise(u * 12, v * 12 + variant, g.seed + 21);
    if (moss > 0.7) c = mix(c, rgb(0.3, 0.4, 0.28), (moss - 0.7) * 2.0);
  }
  c.a = 1.0f;
  return c;
}

// (u, v) of a pixel in the diamond of a w x h tile image whose cell is w x cell_h, centred.
void iso_uv(double x, double y, int w, int h, int cell_h, double& u, double& v) {
  double dx = (x - w * 0.5) / (w * 0.5);
  double dy = (y - (h * 0.5 - cell_h * 0.5)) / (cell_h * 0.5);
  u = (dx + dy) * 0.5;
  v = (dy - dx) * 0.5;
}

double diamond_cov(double u, double v, int w) {
  // Distance to the diamond's border in tile units, turned into pixel coverage (a touch
  // oversized, by about two pixels, so neighbouring tiles still overlap after the game filters
  // them down instead of leaving hairline gaps).
  double d = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  return clampd(0.5 + d * w * 0.7 + 2.5);
}

void paint_ground(Canvas& c, const std::string& theme, int variant, int cell_h) {
  GroundStyle g = ground_style(theme);
  int w = c.width(), h = c.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double u, v;
      iso_uv(x + 0.5, y + 0.5, w, h, cell_h, u, v);
      double cov = diamond_cov(u, v, w);
      if (cov <= 0) continue;
      c.blend(x, y, ground_at(g, theme, std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0), variant), float(cov));
    }
}

void props_view(View& v, double ox, double oy, double scale) {
  v.facing = PI / 2;
  v.scale = scale;
  v.ox = ox;
  v.oy = oy;
  v.outline_px = 1.5;
}

}  // namespace

Canvas draw_iso_ground(const std::string& theme, int variant, int w, int h, int cell_h) {
  Canvas c(w, h);
  paint_ground(c, theme, variant, cell_h);
  return c;
}

Canvas draw_iso_wall(const std::string& theme, int src, int w, int h, int cell_h) {
  // Open sides per source: 7 serves the top corner of a diamond floor (its two upper sides),
  // the only cell of a convex floor whose mask falls back to it.
  static const int EDGES[8] = {8, 4, 4 | 8, 1 | 8, 2 | 4, 1, 2, 1 | 2};
  int edges = EDGES[std::clamp(src, 0, 7)];
  Canvas c(w, h);
  GroundStyle g = ground_style(theme);
  const double px = w / 256.0;  // pixels per unit of the 256-wide reference piece
  C4 stone = theme == "ondrith" ? rgb(0.3, 0.23, 0.42) : rgb(0.52, 0.48, 0.42);
  C4 top = lighten(stone, 0.25);
  double wall_h = cell_h * 0.45;
  double top_y = h * 0.5 - cell_h * 0.5;
  // Each wall edge is a band rising from the edge line; the farther edges first.
  int order[4] = {1, 2, 8, 4};
  for (int e : order) {
    if (!(edges & e)) continue;
    P2 a, b;
    P2 T{w * 0.5, top_y}, R{double(w), h * 0.5}, B{w * 0.5, top_y + cell_h}, L{0.0, h * 0.5};
    if (e == 1) { a = L; b = T; }
    if (e == 2) { a = T; b = R; }
    if (e == 4) { a = R; b = B; }
    if (e == 8) { a = B; b = L; }
    std::vector<P2> face = {a, b, {b.x, b.y - wall_h}, {a.x, a.y - wall_h}};
    bool lit = (e == 1 || e == 8);
    Canvas f(w, h);
    fill_polygon(f, face, scale(stone, lit ? 1.0 : 0.75));
    // Stone courses.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float* p = f.at(x, y);
        if (p[3] <= 0) continue;
        double n = value_noise(x * 0.15 / px, y * 0.3 / px, g.seed + 70 + uint64_t(e));
        double course = std::fmod(y / px + 1000.0, 14.0) < 1.5 ? 0.7 : 1.0;
        double k = (0.85 + 0.3 * n) * course;
        p[0] *= float(k);
        p[1] *= float(k);
        p[2] *= float(k);
      }
    c.draw(f, 0, 0);
    fill_polygon(c, {{a.x, a.y - wall_h}, {b.x, b.y - wall_h}, {b.x, b.y - wall_h - 6 * px}, {a.x, a.y - wall_h - 6 * px}}, top);
    if (theme == "ondrith") {
      fill_capsule(c, a.x, a.y - wall_h * 0.5, b.x, b.y - wall_h * 0.5, 1.5 * px, rgb(0.85, 0.6, 1.0, 0.8));
    }
  }
  return c;
}

namespace {

// One boulder of the prehistoric ring, lit from the upper left, drawn again one period away
// on the axis the pieces repeat along so that neighbouring pieces meet without a seam.
void boulder(Canvas& c, double x, double y, double rx, double ry, C4 stone, uint64_t seed, P2 period) {
  for (int k = -1; k <= 1; ++k) {
    const double cx = x + k * period.x, cy = y + k * period.y;
    c.shade(cx - rx - 2, cy - ry - 2, cx + rx + 2, cy + ry + 2, [&](double px, double py, float& cov, C4& out) {
      const double u = (px - cx) / rx, v = (py - cy) / ry;
      const double d = std::sqrt(u * u + v * v);
      // A little lumpy, never a perfect ellipse.
      const double edge = 1.0 + 0.08 * (value_noise(std::atan2(v, u) * 2.0 + 10.0, 3.0, seed) - 0.5);
      cov = float(clampd((edge - d) * std::min(rx, ry) + 0.5));
      const double light = clampd(0.62 - 0.32 * u - 0.42 * v + 0.15 * (1.0 - d));
      const double grain = 0.9 + 0.2 * value_noise(px * 0.35, py * 0.35, seed + 5);
      out = scale(stone, (0.55 + 0.6 * light) * grain);
      if (d > 0.82) out = scale(out, 0.8);
    });
  }
}

// A pile of boulders filling [x0, x1] x [y0, y1]: big ones low, smaller ones on top. A pile
// that repeats down the picture (a side of the ring) is cut at its repeat, so a piece never
// spills past its neighbours.
void boulder_pile(Canvas& c, double x0, double y0, double x1, double y1, P2 period, uint64_t seed, double bleed) {
  Rand r(seed);
  const C4 dark = rgb(0.26, 0.24, 0.21);
  const bool vertical = period.y > 0;
  Canvas pile(c.width(), c.height());
  // A dark backing so no floor ever shows between the stones.
  if (vertical) fill_rect(pile, x0 - 2, y0 - bleed - 2, x1 + 2, y1 + bleed + 2, dark);
  else fill_rect(pile, x0 - 2, y0 + 8, x1 + 2, y1, dark);
  const double w = x1 - x0, h = y1 - y0;
  auto stone = [&] { return mix(rgb(0.6, 0.56, 0.5), rgb(0.55, 0.5, 0.42), r.uni()); };
  int idx = 0;
  if (vertical) {
    // Two staggered columns down the side.
    for (int col = 0; col < 2; ++col)
      for (double y = y0 + (col ? 18.0 : 0.0); y < y1; y += 36.0) {
        const double rx = r.range(24, 31), ry = rx * r.range(0.75, 0.9);
        const double x = x0 + w * (col ? 0.68 : 0.32) + r.range(-6, 6);
        boulder(pile, x, y + r.range(-5, 5), rx, ry, stone(), seed + uint64_t(idx++), period);
      }
  } else {
    const int rows = 3;
    for (int row = 0; row < rows; ++row) {
      const double size = 1.0 - row * 0.22;
      const int n = int(w / (44.0 * size)) + 1;
      for (int i = 0; i < n; ++i) {
        const double x = x0 + (i + r.range(0.1, 0.9)) / n * w;
        const double rx = r.range(22, 30) * size, ry = rx * r.range(0.72, 0.9);
        const double y = y1 - ry * 0.9 - row * (h - ry * 1.4) / (rows - 0.6);
        boulder(pile, x, y, rx, ry, stone(), seed + uint64_t(idx++), period);
      }
    }
  }
  if (!vertical) {
    c.draw(pile, 0, 0);
    return;
  }
  // Into the bleed past each end, where it overlaps the next piece down the side.
  const int b = int(std::round(bleed));
  for (int y = std::max(0, int(std::round(y0)) - b); y < std::min(c.height(), int(std::round(y1)) + b); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const float* p = pile.at(x, y);
      if (p[3] <= 0.0f) continue;
      // Premultiplied "over".
      float* q = c.at(x, y);
      const float k = 1.0f - p[3];
      for (int ch = 0; ch < 4; ++ch) q[ch] = p[ch] + q[ch] * k;
    }
}

}  // namespace

Canvas draw_rampart_piece(int src, int w, int h, int cell_h, int bleed) {
  // Cells of a staggered rectangle: the top row's pieces stand on the cell's middle line, the
  // bottom row's on its lowest corner, the side columns' fill their outer half. Corners the
  // rectangle does not use get the nearest side's piece. The picture reaches `bleed` px past
  // the cell's region on every side, so neighbouring pieces overlap once the game scales them.
  Canvas c(w + 2 * bleed, h + 2 * bleed);
  const double o = bleed;
  const double mid = o + h * 0.5, base_low = mid + cell_h * 0.5, wall_h = cell_h * 0.58;
  const P2 along_x{double(w), 0.0}, along_y{0.0, double(cell_h)};
  const uint64_t seed = 4100 + uint64_t(src);
  auto top_piece = [&] { boulder_pile(c, 0, mid - wall_h, c.width(), mid, along_x, seed, o); };
  auto bottom_piece = [&] { boulder_pile(c, 0, base_low - wall_h, c.width(), base_low, along_x, seed + 7, o); };
  auto band = [&](bool left) {
    const double x0 = left ? 0.0 : o + w * 0.5, x1 = left ? o + w * 0.5 : double(c.width());
    boulder_pile(c, x0, mid - cell_h * 0.5, x1, mid + cell_h * 0.5, along_y, seed + (left ? 11 : 13), o);
  };
  switch (src) {
    case 7: case 5: top_piece(); break;
    case 2: bottom_piece(); break;
    case 3: case 0: band(true); break;
    case 4: case 1: band(false); break;
    case 6: band(false); bottom_piece(); break;
  }
  return c;
}

namespace {

// Flagstones in staggered rows of uneven stones: which stone a pixel lies on, how far it is
// from the nearest joint (pixels) and where it sits between the stone's upper and lower joints.
struct Slab {
  int64_t id;
  double edge;  // distance to the nearest joint
  double top;   // 0 at the stone's upper joint, 1 at its lower one
};

Slab slab_at(double x, double y, double row_h, uint64_t seed) {
  int64_t row = int64_t(std::floor(y / row_h));
  double fy = y - row * row_h;
  double shift = hash01(seed, row, 7) * 90.0;
  // Stones of uneven width along the row: each joint is jittered off a regular spacing.
  double xs = x + shift + 10000.0;
  int64_t k = int64_t(std::floor(xs / 110.0));
  double jitter_a = (hash01(seed, row, k) - 0.5) * 50.0;
  double jitter_b = (hash01(seed, row, k + 1) - 0.5) * 50.0;
  double left = k * 110.0 + jitter_a, right = (k + 1) * 110.0 + jitter_b;
  int64_t col = k;
  if (xs < left) {
    right = left;
    left = (k - 1) * 110.0 + (hash01(seed, row, k - 1) - 0.5) * 50.0;
    col = k - 1;
  } else if (xs >= right) {
    left = right;
    right = (k + 2) * 110.0 + (hash01(seed, row, k + 2) - 0.5) * 50.0;
    col = k + 1;
  }
  double ex = std::min(xs - left, right - xs);
  double ey = std::min(fy, row_h - fy);
  return {row * 100003 + col, std::min(ex, ey), fy / row_h};
}

// Cellular noise: the nearest and second-nearest of jittered points on a grid of `size`, and
// which point is nearest.
struct Worley {
  int64_t id;
  double f1, f2;
};

Worley worley(double x, double y, double size, uint64_t seed) {
  const int64_t gx = int64_t(std::floor(x / size)), gy = int64_t(std::floor(y / size));
  Worley w{0, 1e18, 1e18};
  for (int64_t j = gy - 1; j <= gy + 1; ++j)
    for (int64_t i = gx - 1; i <= gx + 1; ++i) {
      const double px = (i + 0.15 + 0.7 * hash01(seed, i, j)) * size;
      const double py = (j + 0.15 + 0.7 * hash01(seed + 1, i, j)) * size;
      const double d = std::hypot(x - px, y - py);
      if (d < w.f1) {
        w.f2 = w.f1;
        w.f1 = d;
        w.id = i * 100003 + j;
      } else if (d < w.f2) {
        w.f2 = d;
      }
    }
  return w;
}

C4 paint_medieval(double x, double y, double big, double mid, double fine) {
  // A dark courtyard of worn, irregular flagstones with narrow joints: low in contrast itself,
  // so the knights' steel and the mages' robes stand out on it. The stones are squashed to lie
  // in the ground plane.
  const Worley s = worley(x, y * 1.9, 78.0, 12);
  const double edge = (s.f2 - s.f1) * 0.5;  // about the distance to the joint, in pixels
  const double tint = hash01(12, s.id, 3);
  C4 stone = mix(rgb(0.2, 0.205, 0.23), rgb(0.235, 0.22, 0.205), tint);
  stone = scale(stone, 0.93 + 0.1 * hash01(12, s.id, 9) + 0.08 * (mid - 0.5) + 0.05 * (fine - 0.5));
  // A faint lit lip on each stone's upper rim, so the floor keeps its relief.
  if (edge > 2.0 && edge < 4.5) stone = lighten(stone, 0.025);
  C4 gap = mix(rgb(0.11, 0.11, 0.12), rgb(0.13, 0.17, 0.11), smoothstep(0.55, 0.75, big));
  C4 c = mix(stone, gap, 0.85 * smoothstep(2.4, 0.9, edge));
  // Grime gathers in broad patches.
  c = scale(c, 1.0 - 0.08 * smoothstep(0.55, 0.8, big));
  return c;
}

C4 paint_undead(double x, double y, double big, double mid, double fine, double cx, double cy) {
  // Grave earth: dark soil and moss, with a broken flagstone ring at the centre.
  C4 soil = mix(rgb(0.2, 0.19, 0.17), rgb(0.25, 0.24, 0.2), mid);
  C4 c = mix(soil, rgb(0.2, 0.28, 0.19), smoothstep(0.45, 0.7, big));
  c = scale(c, 0.88 + 0.2 * fine);
  double crack = std::fabs(fbm(x / 140.0, y / 90.0, 31, 3) - 0.5);
  if (crack < 0.01 && mid > 0.45) c = scale(c, 0.7 + 0.3 * crack / 0.01);
  double r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) * 3.2);
  if (r < 420) {
    Slab s = slab_at(x * 0.5 + y, y - x * 0.5, 46.0, 13);
    bool missing = hash01(13, s.id, 1) < 0.22 + 0.5 * smoothstep(260, 420, r);
    if (!missing) {
      C4 st = mix(rgb(0.27, 0.28, 0.28), rgb(0.32, 0.32, 0.3), hash01(13, s.id, 2));
      st = scale(st, 0.9 + 0.15 * mid);
      if (s.top < 0.14 && s.edge > 2) st = lighten(st, 0.08);
      double m = smoothstep(3.0, 1.2, s.edge);
      st = mix(st, c, smoothstep(300, 420, r) * 0.6);
      c = mix(st, scale(c, 0.7), m);
      c = mix(c, rgb(0.24, 0.34, 0.22), smoothstep(0.6, 0.8, big) * 0.5);
    }
  }
  return c;
}

C4 paint_modern(double x, double y, double big, double mid, double fine, int w, int h) {
  // Dark asphalt with repair patches, cracks, oil and worn paint: the grey looters and the riot
  // squads read against it.
  C4 c = mix(rgb(0.13, 0.135, 0.145), rgb(0.15, 0.152, 0.16), mid);
  c = scale(c, 0.9 + 0.2 * fine);
  double patch = fbm(x / 500.0 + 9, y / 300.0, 41, 2);
  c = mix(c, rgb(0.17, 0.172, 0.18), smoothstep(0.66, 0.7, patch) * 0.5);
  double crack = std::fabs(fbm(x / 160.0, y / 110.0, 43, 4) - 0.5);
  if (crack < 0.008 && big > 0.55) c = scale(c, 0.55 + 0.45 * crack / 0.008);
  double wear = smoothstep(0.3, 0.6, fbm(x / 40.0, y / 40.0, 47, 3));
  auto paint = [&](C4 col, double cov) { c = mix(c, col, cov * wear * 0.85); };
  // Solid edge lines, a dashed centre pair and a zebra crossing at each side.
  double y_top = h * 0.12, y_bot = h * 0.88;
  if (std::fabs(y - y_top) < 5 || std::fabs(y - y_bot) < 5) paint(rgb(0.9, 0.9, 0.86), 1.0);
  double mid_y = h * 0.5;
  bool dash = std::fmod(x + 4000.0, 120.0) < 70.0 && x > w * 0.2 && x < w * 0.8;
  if (dash && (std::fabs(y - (mid_y - 9)) < 3.5 || std::fabs(y - (mid_y + 9)) < 3.5)) paint(rgb(0.92, 0.78, 0.25), 1.0);
  for (double zx : {w * 0.1, w * 0.9})
    if (std::fabs(x - zx) < 70 && y > y_top + 30 && y < y_bot - 30 && std::fmod(y + 4000.0, 56.0) < 30.0)
      paint(rgb(0.9, 0.9, 0.86), 1.0);
  return c;
}

C4 paint_prehistoric(double x, double y, double big, double mid, double fine, double cx, double cy) {
  // Grass with a trampled dirt clearing at the centre.
  C4 grass = mix(rgb(0.4, 0.52, 0.22), rgb(0.48, 0.58, 0.26), mid);
  C4 dirt = mix(rgb(0.55, 0.43, 0.28), rgb(0.5, 0.4, 0.27), mid);
  double r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) * 3.2) / 700.0;
  double bare = smoothstep(0.75, 0.35, r + (big - 0.5) * 0.5);
  C4 c = mix(grass, dirt, bare);
  return scale(c, 0.88 + 0.24 * fine);
}

}  // namespace

Canvas draw_backdrop(const std::string& theme, int w, int h) {
  Canvas c(w, h);
  GroundStyle g = ground_style(theme);
  double cx = w * 0.5, cy = h * 0.52;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double big = fbm(x / 420.0, y / 260.0, g.seed, 4);
      double mid = fbm(x / 70.0, y / 45.0, g.seed + 1, 3);
      double fine = value_noise(x / 2.5, y / 2.5, g.seed + 2);
      C4 col;
      if (theme == "medieval") col = paint_medieval(x, y, big, mid, fine);
      else if (theme == "undead") col = paint_undead(x, y, big, mid, fine, cx, cy);
      else if (theme == "modern") col = paint_modern(x, y, big, mid, fine, w, h);
      else col = paint_prehistoric(x, y, big, mid, fine, cx, cy);
      double vx = (x + 0.5) / w - 0.5, vy = (y + 0.5) / h - 0.5;
      double vig = 1.0 - 0.4 * smoothstep(0.3, 0.75, std::sqrt(vx * vx + vy * vy * 1.4));
      col = scale(col, vig);
      col.a = 1.0f;
      c.blend(x, y, col, 1.0f);
    }
  Rand rnd(g.seed * 7 + 1);
  // Loose detail on top: pebbles, bones, leaves, litter and drains.
  for (int i = 0; i < 90; ++i) {
    double x = rnd.range(40, w - 40), y = rnd.range(40, h - 40), r = rnd.range(2.5, 7);
    C4 col = scale(g.edge, 0.8 + 0.4 * rnd.uni());
    if (theme == "undead" && i % 3 == 0) col = rgb(0.82, 0.8, 0.7, 0.85);
    if (theme == "modern") col = i % 4 == 0 ? rgb(0.12, 0.12, 0.13, 0.5) : rgb(0.36, 0.36, 0.36);
    if (theme == "modern" && i % 4 == 0) {
      soft_ellipse(c, x, y, r * 9, r * 5, rgb(0.08, 0.08, 0.1, 0.35), 1.6);  // oil stain
      continue;
    }
    fill_ellipse(c, x + 1.5, y + 1.5, r * 1.3, r * 0.8, 0, rgb(0, 0, 0, 0.25));
    fill_ellipse(c, x, y, r * 1.3, r * 0.8, rnd.range(0, PI), col);
  }
  if (theme == "modern") {
    for (double mx : {w * 0.3, w * 0.7}) {
      fill_ellipse(c, mx, h * 0.3 + 2, 34, 20, 0, rgb(0, 0, 0, 0.35));
      fill_ellipse(c, mx, h * 0.3, 34, 20, 0, rgb(0.2, 0.2, 0.22));
      for (int k = -2; k <= 2; ++k) fill_rect(c, mx - 24, h * 0.3 + k * 6 - 1, mx + 24, h * 0.3 + k * 6 + 1, rgb(0.13, 0.13, 0.14));
    }
  }
  if (theme == "undead") {
    for (int i = 0; i < 10; ++i) soft_ellipse(c, rnd.range(0, w), rnd.range(0, h), rnd.range(150, 320), rnd.range(60, 120), rgb(0.6, 0.75, 0.65, 0.1), 1.5);
  }
  return c;
}

Canvas draw_surround(const std::string& theme, int size) {
  Canvas c(size, size);
  GroundStyle g = ground_style(theme);
  // Every feature repeats with the image: noise on whole periods, stones on a grid that
  // divides the side.
  const int P = 4;
  // The stones lie along the isometric axes like the floor's; moving one picture side along x
  // or y moves a whole number of rows and stones along them, so the grid repeats too.
  const int ROWS = 5, COLS = 2;
  const double row_h = size * 0.5 / ROWS, col_w = size * 0.5 / COLS;
  auto slab_edge = [&](double x, double y, int64_t& id, double& top) {
    int64_t row = int64_t(std::floor(y / row_h));
    double fy = y - row * row_h;
    double xs = x + hash01(g.seed, row % ROWS, 7) * col_w;
    auto joint = [&](int64_t k) { return k * col_w + (hash01(g.seed, row % ROWS, ((k % COLS) + COLS) % COLS) - 0.5) * col_w * 0.4; };
    int64_t k = int64_t(std::floor(xs / col_w));
    if (xs < joint(k)) --k;
    else if (xs >= joint(k + 1)) ++k;
    id = (row % ROWS) * 31 + ((k % COLS) + COLS) % COLS;
    top = fy / row_h;
    return std::min(std::min(xs - joint(k), joint(k + 1) - xs), std::min(fy, row_h - fy));
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double u = double(x) / size * P, v = double(y) / size * P;
      double big = fbm_tiled(u, v, P, g.seed + 60, 3);
      double mid = fbm_tiled(u * 4, v * 4, P * 4, g.seed + 61, 3);
      double fine = hash01(g.seed + 62, x, y);
      C4 col;
      if (theme == "medieval") {
        int64_t id;
        double top;
        double px = x + 0.5, py = y + 0.5;
        double e = slab_edge(px * 0.5 + py, py - px * 0.5 + size, id, top);
        col = mix(rgb(0.2, 0.205, 0.23), rgb(0.235, 0.22, 0.205), hash01(g.seed, id, 3));
        col = scale(col, 0.9 + 0.16 * mid);
        if (top < 0.12 && e > 2.5) col = lighten(col, 0.04);
        col = mix(col, rgb(0.11, 0.11, 0.12), smoothstep(3.0, 1.0, e));
        col = mix(col, rgb(0.34, 0.4, 0.26), smoothstep(0.55, 0.75, big) * 0.5);
      } else if (theme == "undead") {
        col = mix(mix(rgb(0.2, 0.19, 0.17), rgb(0.25, 0.24, 0.2), mid), rgb(0.2, 0.28, 0.19), smoothstep(0.45, 0.7, big));
        double crack = std::fabs(fbm_tiled(u * 2, v * 2, P * 2, g.seed + 63, 3) - 0.5);
        if (crack < 0.012) col = scale(col, 0.7 + 0.3 * crack / 0.012);
      } else if (theme == "modern") {
        col = mix(rgb(0.13, 0.135, 0.145), rgb(0.15, 0.152, 0.16), mid);
        double crack = std::fabs(fbm_tiled(u * 2, v * 2, P * 2, g.seed + 63, 4) - 0.5);
        if (crack < 0.008 && big > 0.5) col = scale(col, 0.6 + 0.4 * crack / 0.008);
        col = mix(col, rgb(0.17, 0.172, 0.18), smoothstep(0.62, 0.68, big) * 0.4);
      } else if (theme == "ondrith") {
        col = mix(g.base, g.alt, smoothstep(0.4, 0.75, big));
        double vein = std::fabs(fbm_tiled(u * 2, v * 2, P * 2, g.seed + 64, 3) - 0.5);
        if (vein < 0.012) col = mix(col, rgb(0.8, 0.55, 1.0), (1 - vein / 0.012) * 0.6);
        col = scale(col, 0.9 + 0.2 * mid);
      } else {
        col = mix(mix(rgb(0.4, 0.52, 0.22), rgb(0.48, 0.58, 0.26), mid), rgb(0.55, 0.43, 0.28), smoothstep(0.55, 0.75, big) * 0.7);
        if (fine > 0.985) col = lighten(col, 0.15);
      }
      col = scale(col, 0.5 * (0.9 + 0.2 * fine));
      col.a = 1.0f;
      c.blend(x, y, col, 1.0f);
    }
  return c;
}

Canvas draw_floor_decal(int kind) {
  // Loose detail for the prehistoric steppe: tufts of dry and green grass, a bare patch,
  // pebbles, a few flowers and a crust of cracked mud. Every one fades out inside its frame.
  static const int SIZES[6][2] = {{160, 96}, {128, 80}, {256, 128}, {128, 72}, {112, 72}, {208, 112}};
  const int k = std::clamp(kind, 0, 5);
  const int w = SIZES[k][0], h = SIZES[k][1];
  Canvas c(w, h);
  Rand r(7300 + uint64_t(k));
  const double cx = w * 0.5, cy = h * 0.5;
  auto tuft = [&](double bx, double by, double size, C4 a, C4 b, int blades) {
    for (int i = 0; i < blades; ++i) {
      const double ang = -PI / 2 + r.range(-0.9, 0.9), len = size * r.range(0.55, 1.0);
      const double x0 = bx + r.range(-size * 0.25, size * 0.25);
      fill_capsule(c, x0, by, x0 + std::cos(ang) * len, by + std::sin(ang) * len * 0.8, r.range(0.8, 1.4), mix(a, b, r.uni()));
    }
  };
  switch (k) {
    case 0:
    case 1: {
      const bool green = k == 1;
      soft_ellipse(c, cx, cy + h * 0.18, w * 0.34, h * 0.16, rgb(0.35, 0.3, 0.18, 0.25), 1.5);
      const int clumps = green ? 4 : 6;
      for (int i = 0; i < clumps; ++i)
        tuft(cx + r.range(-w * 0.28, w * 0.28), cy + h * 0.22 + r.range(-h * 0.1, h * 0.1), h * 0.42,
             green ? rgb(0.42, 0.5, 0.22) : rgb(0.6, 0.52, 0.3), green ? rgb(0.55, 0.6, 0.3) : rgb(0.72, 0.64, 0.4), 14);
      break;
    }
    case 2: {
      // Bare, darker earth, its edge broken by noise.
      c.shade(0, 0, w, h, [&](double x, double y, float& cov, C4& out) {
        const double u = (x - cx) / (w * 0.44), v = (y - cy) / (h * 0.4);
        const double d = std::sqrt(u * u + v * v) + 0.35 * (fbm(x / 40.0, y / 25.0, 7311, 3) - 0.5);
        cov = float(0.5 * smoothstep(1.0, 0.6, d));
        out = mix(rgb(0.6, 0.5, 0.34), rgb(0.55, 0.45, 0.3), value_noise(x / 6.0, y / 6.0, 7312));
      });
      break;
    }
    case 3: {
      for (int i = 0; i < 9; ++i) {
        const double x = cx + r.range(-w * 0.32, w * 0.32), y = cy + r.range(-h * 0.22, h * 0.22);
        const double rr = r.range(3.5, 8.0);
        fill_ellipse(c, x + 1.5, y + 1.5, rr * 1.3, rr * 0.8, 0, rgb(0, 0, 0, 0.25));
        fill_ellipse(c, x, y, rr * 1.3, rr * 0.8, r.range(0, PI), scale(rgb(0.55, 0.5, 0.44), 0.8 + 0.4 * r.uni()));
        fill_ellipse(c, x - rr * 0.3, y - rr * 0.25, rr * 0.5, rr * 0.3, 0, rgb(1, 1, 1, 0.18));
      }
      break;
    }
    case 4: {
      tuft(cx, cy + h * 0.22, h * 0.4, rgb(0.42, 0.52, 0.22), rgb(0.5, 0.58, 0.28), 18);
      for (int i = 0; i < 7; ++i) {
        const double x = cx + r.range(-w * 0.25, w * 0.25), y = cy + r.range(-h * 0.2, h * 0.15);
        fill_circle(c, x, y, r.range(2.2, 3.2), i % 3 == 0 ? rgb(0.95, 0.93, 0.85) : rgb(0.95, 0.78, 0.25));
      }
      break;
    }
    default: {
      // A crust of dried mud: a pale patch crazed with dark cracks.
      c.shade(0, 0, w, h, [&](double x, double y, float& cov, C4& out) {
        const double u = (x - cx) / (w * 0.44), v = (y - cy) / (h * 0.4);
        const double d = std::sqrt(u * u + v * v) + 0.3 * (fbm(x / 30.0, y / 20.0, 7321, 3) - 0.5);
        const double fade = smoothstep(1.0, 0.7, d);
        const Worley cell = worley(x, y * 1.8, 30.0, 7322);
        const double crack = smoothstep(1.2, 0.3, (cell.f2 - cell.f1) * 0.5);
        cov = float(fade * (0.3 + 0.25 * crack));
        out = mix(rgb(0.72, 0.63, 0.45), rgb(0.5, 0.42, 0.3), crack);
      });
      break;
    }
  }
  return c;
}

Canvas draw_ondrith_floor(int w, int h) {
  // The final era's walled floor in one piece: dark violet flagstones along the floor's own
  // axes, glowing veins that never repeat, and a ring cut round the altar.
  Canvas c(w, h);
  const double cx = w * 0.5, cy = h * 0.5, A = w * 0.5, B = h * 0.5;
  const double edge_scale = 1.0 / std::sqrt(1.0 / (A * A) + 1.0 / (B * B));
  // The altar stands 236 px above the floor's centre.
  const double ax = cx, ay = cy - 236.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double dist = (1.0 - std::fabs(px - cx) / A - std::fabs(py - cy) / B) * edge_scale;
      const double cov = clampd(dist + 0.5);
      if (cov <= 0) continue;
      // Flagstone coordinates along the two floor axes, four stones to a 512 x 256 cell.
      const double X = px - cx, Y = py - cy;
      const double sa = (X / 512.0 + Y / 256.0) * 4.0, sb = (Y / 256.0 - X / 512.0) * 4.0;
      const int64_t ia = int64_t(std::floor(sa)), ib = int64_t(std::floor(sb));
      const double fa = sa - ia, fb = sb - ib;
      const double joint = std::min(std::min(fa, 1 - fa), std::min(fb, 1 - fb)) * 64.0;  // ~px
      const double big = fbm(px / 620.0, py / 310.0, 1501, 4);
      const double mid = fbm(px / 90.0, py / 45.0, 1502, 3);
      C4 col = mix(rgb(0.19, 0.14, 0.29), rgb(0.23, 0.16, 0.34), smoothstep(0.35, 0.75, big));
      col = scale(col, 0.9 + 0.12 * hash01(1503, ia, ib) + 0.1 * (mid - 0.5));
      col = mix(col, rgb(0.1, 0.07, 0.16), 0.7 * smoothstep(2.2, 0.6, joint));
      // Veins of rift light wander across stones and joints alike.
      const double vein = std::fabs(fbm(px / 460.0 + 3.0, py / 230.0, 1504, 4) - 0.5);
      if (vein < 0.018) col = mix(col, rgb(0.55, 0.32, 0.85), 0.12 * (1.0 - vein / 0.018));
      if (vein < 0.004) col = mix(col, rgb(0.8, 0.58, 1.0), 0.55 * (1.0 - vein / 0.004));
      // The ring round the altar, and the floor darkening toward the walls.
      const double r = std::hypot(px - ax, (py - ay) * 2.0);
      const double ring = std::min(std::fabs(r - 330.0), std::fabs(r - 372.0));
      if (ring < 3.0) col = mix(col, rgb(0.75, 0.5, 1.0), 0.55 * (1.0 - ring / 3.0));
      col = scale(col, 0.78 + 0.22 * smoothstep(0.0, 160.0, dist));
      col.a = 1.0f;
      c.blend(x, y, col, float(cov));
    }
  return c;
}

Canvas draw_rift_background(int size) {
  Canvas c(size, size);
  const int P = 6;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double u = double(x) / size * P, v = double(y) / size * P;
      double n = fbm_tiled(u, v, P, 901, 5);
      double m = fbm_tiled(u * 0.5 + 0.3, v * 0.5 + 0.7, P / 2, 902, 4);
      C4 col = mix(rgb(0.06, 0.02, 0.12), rgb(0.35, 0.12, 0.5), smoothstep(0.35, 0.8, n));
      col = mix(col, rgb(0.1, 0.25, 0.45), smoothstep(0.55, 0.85, m) * 0.6);
      double star = hash01(903, x, y);
      if (star > 0.9985) col = lighten(col, 0.8);
      col.a = 1.0f;
      c.blend(x, y, col, 1.0f);
    }
  return c;
}

Canvas draw_obelisk(const std::string& era, int w, int h) {
  C4 glow_c = era == "modern" ? rgb(0.35, 0.75, 0.92)
              : era == "prehistoric" ? rgb(0.9, 0.55, 0.25)
              : era == "medieval" ? rgb(0.85, 0.72, 0.35)
                                  : rgb(0.45, 0.8, 0.55);
  Canvas c(w, h);
  FigureBuilder fb;
  Mat stone = mat(rgb(0.28, 0.24, 0.34), 0.2f);
  fb.ground({0, 0, 0}, 0.2, 0.3, rgb(0, 0, 0, 0.4), 0.8);
  fb.ground({0, 0, 0}, 0.2, 0.32, with_alpha(glow_c, 0.25), 1.2);
  fb.blob({0, 0, 0.05}, 0.26, 0.26, 0.06, stone);
  fb.tapered({0, 0, 0.08}, {0, 0, 0.95}, 0.15, 0.09, stone, 5);
  fb.poly({{0.0, -0.09, 0.95}, {0.0, 0.0, 1.12}, {0.0, 0.09, 0.95}}, stone);
  for (int i = 0; i < 4; ++i) {
    double z = 0.25 + i * 0.18;
    fb.decal_ball({0.14 - i * 0.012, 0, z}, 0.028, flat(lighten(glow_c, 0.4)), {1, 0, 0}, {0, 0, z});
    fb.decal_glow({0.14 - i * 0.012, 0, z}, 0.07, with_alpha(glow_c, 0.9), {1, 0, 0}, {0, 0, z});
  }
  fb.ball({0, 0, 1.22}, 0.07, flat(lighten(glow_c, 0.5)));
  fb.glow({0, 0, 1.22}, 0.22, with_alpha(glow_c, 0.85), 1.6, 1.0);
  // Scaled so the orb's glow and the glow on the ground fade out inside the picture.
  View v;
  props_view(v, w * 0.5, h * 0.9, h * 0.7);
  render_figure(c, fb.prims(), v);
  return c;
}

Canvas draw_throne(bool occupied, int w, int h) {
  Canvas c(w, h);
  FigureBuilder fb;
  Mat stone = mat(rgb(0.36, 0.33, 0.4), 0.25f);
  Mat gold = mat(rgb(0.95, 0.78, 0.3), 0.7f);
  Mat velvet = mat(rgb(0.45, 0.12, 0.25), 0.1f);
  fb.ground({0, 0, 0}, 0.7, 0.55, rgb(0, 0, 0, 0.4), 0.8);
  fb.blob({0, 0, 0.06}, 0.55, 0.55, 0.06, stone);
  fb.blob({0, 0, 0.15}, 0.45, 0.45, 0.05, stone);
  // Seat, back and arm rests; the throne faces the camera.
  fb.blob({0.02, 0, 0.36}, 0.22, 0.26, 0.06, velvet);
  fb.blob({0.0, 0, 0.3}, 0.24, 0.28, 0.1, stone);
  fb.ellipsoid({-0.2, 0, 0.75}, {0.05, 0, 0}, {0, 0.28, 0}, {0, 0, 0.45}, stone);
  fb.ellipsoid({-0.16, 0, 0.75}, {0.02, 0, 0}, {0, 0.2, 0}, {0, 0, 0.36}, velvet, 0.01);
  for (int s = -1; s <= 1; s += 2) {
    fb.capsule({-0.15, s * 0.3, 0.45}, {0.2, s * 0.3, 0.45}, 0.05, stone);
    fb.ball({0.22, s * 0.3, 0.47}, 0.06, gold);
    fb.capsule({-0.22, s * 0.27, 0.3}, {-0.22, s * 0.27, 1.2}, 0.045, stone);
    fb.ball({-0.22, s * 0.27, 1.24}, 0.06, gold);
  }
  fb.poly({{-0.22, -0.15, 1.15}, {-0.22, 0, 1.35}, {-0.22, 0.15, 1.15}}, gold, 0.02);
  if (occupied) {
    const UnitDefRef lord = UnitCatalog::get_by_id("medieval_dark_lord");
    if (lord) {
      UnitLook L = look_for(*lord);
      fb.push(Xform{M3::scaling(0.95, 0.95, 0.95), V3{-0.02, 0, 0.0}});
      build_seated_figure(fb, L);
      fb.pop();
    }
  }
  // The throne's foot is the picture's centre, so the occupied and the empty throne line up
  // wherever the backdrop stands them.
  View v;
  props_view(v, w * 0.5, h * 0.5, w * 0.58);
  render_figure(c, fb.prims(), v);
  return c;
}

Canvas draw_portal(const std::string& era, int w, int h) {
  C4 col = era == "prehistoric" ? rgb(1.0, 0.6, 0.25)
           : era == "medieval" ? rgb(0.55, 0.7, 1.0)
           : era == "undead" ? rgb(0.5, 1.0, 0.55)
           : era == "modern" ? rgb(0.35, 0.85, 1.0)
                             : rgb(0.8, 0.5, 1.0);
  Canvas c(w, h);
  double cx = w * 0.5, cy = h * 0.5;
  double rx = w * 0.36, ry = h * 0.42;
  glow(c, cx, cy, std::max(rx, ry) * 1.25, with_alpha(col, 0.45), 2.0);
  // A swirling vortex in an oval.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      double d = std::sqrt(u * u + v * v);
      if (d >= 1.0) continue;
      double a = std::atan2(v, u);
      double sw = std::sin(a * 3 + d * 9.0) * 0.5 + 0.5;
      double n = fbm(std::cos(a + d * 3) * 2 + 5, std::sin(a + d * 3) * 2 + 5, 77, 3);
      C4 k = mix(scale(col, 0.25), lighten(col, 0.5), clampd(sw * 0.6 + n * 0.5 - d * 0.3));
      double cov = clampd((1.0 - d) * rx * 0.5);
      c.blend(x, y, with_alpha(k, 0.95), float(cov));
    }
  for (int i = 0; i < 40; ++i) {
    double a = i * 2 * PI / 40;
    fill_circle(c, cx + std::cos(a) * rx, cy + std::sin(a) * ry, 3.2, lighten(col, 0.6));
  }
  glow(c, cx, cy, rx * 0.35, rgb(1, 1, 1, 0.8), 2.0);
  return c;
}

Canvas draw_altar(int w, int h) {
  Canvas c(w, h);
  FigureBuilder fb;
  Mat stone = mat(rgb(0.3, 0.25, 0.38), 0.2f);
  C4 rune = rgb(0.8, 0.55, 1.0);
  fb.ground({0, 0, 0}, 0.62, 0.62, rgb(0, 0, 0, 0.35), 0.8);
  fb.blob({0, 0, 0.05}, 0.58, 0.58, 0.05, stone);
  fb.blob({0, 0, 0.11}, 0.46, 0.46, 0.04, mat(rgb(0.36, 0.3, 0.44), 0.2f));
  for (int i = 0; i < 8; ++i) {
    double a = i * PI / 4;
    V3 p{std::cos(a) * 0.38, std::sin(a) * 0.38, 0.16};
    fb.ball(p, 0.025, flat(lighten(rune, 0.4)));
    fb.glow(p, 0.07, with_alpha(rune, 0.8), 1.6, 0.1);
  }
  fb.glow({0, 0, 0.2}, 0.3, with_alpha(rune, 0.6), 2.0, 0.1);
  View v;
  props_view(v, w * 0.5, h * 0.62, w * 0.75);
  render_figure(c, fb.prims(), v);
  return c;
}

Canvas draw_scenery_prop(const std::string& theme, const std::string& kind, int w, int h, uint64_t seed) {
  Canvas c(w, h);
  if (kind == "cairn") {
    // Boulders heaped where the prehistoric ring of stones turns a corner, in the ring's own stone.
    Rand r(seed);
    const P2 far{1e5, 0.0};
    const double foot = h * 0.5 + 56.0;
    soft_ellipse(c, w * 0.5, foot - 6, w * 0.42, 16, rgb(0, 0, 0, 0.35), 1.2);
    const int rows[3] = {3, 3, 2};
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i < rows[row]; ++i) {
        const double rx = r.range(24, 30) * (1.0 - row * 0.12), ry = rx * r.range(0.75, 0.9);
        const double x = w * (0.5 + (i - (rows[row] - 1) * 0.5) * 0.27) + r.range(-5, 5);
        const double y = foot - ry - row * 30.0 + r.range(-3, 3);
        boulder(c, x, y, rx, ry, mix(rgb(0.6, 0.56, 0.5), rgb(0.55, 0.5, 0.42), r.uni()), seed + uint64_t(row * 7 + i), far);
      }
    return c;
  }
  FigureBuilder fb;
  Rand rnd(seed);
  // The shadow lies wide and flat, so it ends inside the picture below the foot.
  fb.ground({0, 0, 0}, 0.28, 0.4, rgb(0, 0, 0, 0.35), 0.8);
  if (kind == "rock") {
    Mat m = mat(theme == "ondrith" ? rgb(0.35, 0.28, 0.5) : rgb(0.55, 0.53, 0.5), 0.15f);
    for (int i = 0; i < 4; ++i) fb.blob({rnd.range(-0.15, 0.15), rnd.range(-0.2, 0.2), 0.1 + 0.05 * i}, rnd.range(0.14, 0.24), rnd.range(0.14, 0.24), rnd.range(0.1, 0.2), m);
  } else if (kind == "tree") {
    bool dead = theme == "undead";
    Mat bark = mat(dead ? rgb(0.3, 0.27, 0.25) : rgb(0.42, 0.3, 0.18));
    fb.tapered({0, 0, 0}, {0, 0, 0.7}, 0.08, 0.05, bark, 3);
    if (dead) {
      for (int i = 0; i < 4; ++i) {
        double a = i * 1.7;
        fb.tapered({0, 0, 0.45 + i * 0.08}, {std::cos(a) * 0.3, std::sin(a) * 0.3, 0.8 + i * 0.05}, 0.03, 0.01, bark, 2);
      }
    } else {
      Mat leaf = mat(rgb(0.3, 0.52, 0.22), 0.1f);
      for (int i = 0; i < 6; ++i) fb.ball({rnd.range(-0.18, 0.18), rnd.range(-0.18, 0.18), rnd.range(0.7, 0.95)}, rnd.range(0.14, 0.2), leaf);
    }
  } else if (kind == "bones") {
    Mat b = mat(rgb(0.9, 0.87, 0.76), 0.2f);
    fb.ball({0.05, 0, 0.08}, 0.08, b);
    for (int i = 0; i < 3; ++i) {
      double a = rnd.range(0, PI);
      fb.capsule({std::cos(a) * 0.2, std::sin(a) * 0.2, 0.03}, {-std::cos(a) * 0.2, -std::sin(a) * 0.2, 0.03}, 0.025, b);
    }
  } else if (kind == "gravestone") {
    Mat s = mat(rgb(0.5, 0.52, 0.55), 0.15f);
    fb.ellipsoid({0, 0, 0.3}, {0.05, 0, 0}, {0, 0.18, 0}, {0, 0, 0.3}, s);
    fb.decal_capsule({0.05, 0, 0.22}, {0.05, 0, 0.42}, 0.015, flat(rgb(0.3, 0.3, 0.34)), {1, 0, 0}, {0, 0, 0.3});
    fb.decal_capsule({0.05, -0.06, 0.35}, {0.05, 0.06, 0.35}, 0.015, flat(rgb(0.3, 0.3, 0.34)), {1, 0, 0}, {0, 0, 0.3});
  } else if (kind == "pillar") {
    Mat s = mat(rgb(0.7, 0.68, 0.62), 0.2f);
    fb.blob({0, 0, 0.04}, 0.2, 0.2, 0.04, s);
    fb.capsule({0, 0, 0.05}, {0, 0, 0.95}, 0.12, s);
    fb.blob({0, 0, 0.98}, 0.18, 0.18, 0.04, s);
  } else if (kind == "banner") {
    fb.capsule({0, 0, 0}, {0, 0, 1.1}, 0.02, mat(rgb(0.4, 0.3, 0.2)));
    fb.poly({{0.0, 0.02, 1.05}, {0.0, 0.34, 1.05}, {0.0, 0.34, 0.55}, {0.0, 0.18, 0.62}, {0.0, 0.02, 0.55}}, mat(rgb(0.7, 0.15, 0.2)));
    fb.ball({0, 0, 1.12}, 0.035, mat(rgb(0.95, 0.78, 0.3), 0.7f));
  } else if (kind == "barrel") {
    Mat wood = mat(rgb(0.5, 0.34, 0.2));
    fb.blob({0, 0, 0.22}, 0.17, 0.17, 0.22, wood);
    fb.blob({0, 0, 0.12}, 0.175, 0.175, 0.02, mat(rgb(0.3, 0.3, 0.32), 0.5f), 0.001);
    fb.blob({0, 0, 0.32}, 0.175, 0.175, 0.02, mat(rgb(0.3, 0.3, 0.32), 0.5f), 0.001);
  } else if (kind == "crate") {
    // Planked faces with dark seams, a frame along the edges and a diagonal brace.
    C4 wood = rgb(0.6, 0.45, 0.25), seam = rgb(0.24, 0.16, 0.09), frame = rgb(0.46, 0.32, 0.17);
    const double R = 0.2, H = 0.4, g = 0.006;
    fb.poly({{-R, -R, H}, {-R, R, H}, {R, R, H}, {R, -R, H}}, mat(seam), 0.3);
    fb.poly({{R, -R, 0.0}, {R, R, 0.0}, {R, R, H}, {R, -R, H}}, mat(seam), 0.2);
    fb.poly({{-R, R, 0.0}, {R, R, 0.0}, {R, R, H}, {-R, R, H}}, mat(seam), 0.1);
    for (int k = 0; k < 3; ++k) {
      double a0 = -R + k * (2 * R / 3) + g, a1 = -R + (k + 1) * (2 * R / 3) - g;
      double z0 = k * (H / 3) + g, z1 = (k + 1) * (H / 3) - g;
      double tone_k = 0.92 + 0.12 * rnd.uni();
      fb.poly({{a0, -R, H}, {a0, R, H}, {a1, R, H}, {a1, -R, H}}, mat(scale(wood, tone_k)), 0.31);
      fb.poly({{R, -R, z0}, {R, R, z0}, {R, R, z1}, {R, -R, z1}}, mat(scale(wood, 0.85 * tone_k)), 0.21);
      fb.poly({{-R, R, z0}, {R, R, z0}, {R, R, z1}, {-R, R, z1}}, mat(scale(wood, 0.7 * tone_k)), 0.11);
    }
    const double f = 0.035;
    fb.poly({{R, -R, 0.0}, {R, -R + f, 0.0}, {R, -R + f, H}, {R, -R, H}}, mat(scale(frame, 0.9)), 0.22);
    fb.poly({{R, R - f, 0.0}, {R, R, 0.0}, {R, R, H}, {R, R - f, H}}, mat(scale(frame, 0.9)), 0.22);
    fb.poly({{R, -R, H - f}, {R, R, H - f}, {R, R, H}, {R, -R, H}}, mat(scale(frame, 0.9)), 0.22);
    fb.poly({{R, -R, 0.0}, {R, R, 0.0}, {R, R, f}, {R, -R, f}}, mat(scale(frame, 0.9)), 0.22);
    fb.poly({{R, -R + f, f}, {R, -R + 2 * f, f}, {R, R - f, H - f}, {R, R - 2 * f, H - f}}, mat(scale(frame, 0.95)), 0.23);
    fb.poly({{-R, R, 0.0}, {-R + f, R, 0.0}, {-R + f, R, H}, {-R, R, H}}, mat(scale(frame, 0.75)), 0.12);
    fb.poly({{-R, R, H - f}, {R, R, H - f}, {R, R, H}, {-R, R, H}}, mat(scale(frame, 0.75)), 0.12);
    fb.poly({{-R, R, 0.0}, {R, R, 0.0}, {R, R, f}, {-R, R, f}}, mat(scale(frame, 0.75)), 0.12);
  } else if (kind == "barricade") {
    Mat m = mat(rgb(0.85, 0.55, 0.15));
    for (int s = -1; s <= 1; s += 2) fb.capsule({0, s * 0.3, 0}, {0, s * 0.3, 0.35}, 0.03, mat(rgb(0.3, 0.3, 0.3)));
    fb.ellipsoid({0, 0, 0.3}, {0.02, 0, 0}, {0, 0.38, 0}, {0, 0, 0.07}, m);
    for (int i = -2; i <= 2; ++i) fb.decal_capsule({0.02, i * 0.14 - 0.03, 0.25}, {0.02, i * 0.14 + 0.03, 0.35}, 0.018, flat(rgb(0.95, 0.95, 0.9)), {1, 0, 0}, {0, 0, 0.3});
  } else if (kind == "crystal") {
    C4 k = rgb(0.75, 0.5, 1.0);
    for (int i = 0; i < 4; ++i) {
      double a = i * 1.6 + rnd.uni();
      V3 base{std::cos(a) * 0.08, std::sin(a) * 0.08, 0};
      V3 tip = base + V3{std::cos(a) * 0.15, std::sin(a) * 0.15, rnd.range(0.4, 0.7)};
      fb.poly({base + V3{0, -0.06, 0}, tip, base + V3{0, 0.06, 0}}, mat(k, 0.8f));
      fb.poly({base + V3{-0.06, 0, 0}, tip, base + V3{0.06, 0, 0}}, mat(lighten(k, 0.3), 0.8f));
    }
    fb.glow({0, 0, 0.3}, 0.35, rgb(0.8, 0.5, 1.0, 0.5), 2.0, 1.0);
  } else if (kind == "bush") {
    Mat leaf = mat(rgb(0.32, 0.5, 0.22), 0.1f);
    for (int i = 0; i < 6; ++i) fb.ball({rnd.range(-0.2, 0.2), rnd.range(-0.2, 0.2), rnd.range(0.1, 0.22)}, rnd.range(0.1, 0.16), leaf);
  }
  View v;
  props_view(v, w * 0.5, h * 0.85, h * 0.7);
  render_figure(c, fb.prims(), v);
  return c;
}

Canvas draw_story_picture(const std::string& era, bool outro, int w, int h) {
  Canvas c(w, h);
  C4 sky_top, sky_bot, ground;
  if (era == "prehistoric") { sky_top = rgb(0.95, 0.55, 0.3); sky_bot = rgb(1.0, 0.85, 0.55); ground = rgb(0.4, 0.35, 0.2); }
  else if (era == "medieval") { sky_top = rgb(0.2, 0.25, 0.45); sky_bot = rgb(0.6, 0.55, 0.6); ground = rgb(0.3, 0.32, 0.3); }
  else if (era == "undead") { sky_top = rgb(0.08, 0.12, 0.1); sky_bot = rgb(0.3, 0.4, 0.32); ground = rgb(0.15, 0.16, 0.14); }
  else if (era == "modern") { sky_top = rgb(0.15, 0.18, 0.28); sky_bot = rgb(0.85, 0.5, 0.35); ground = rgb(0.22, 0.22, 0.24); }
  else { sky_top = rgb(0.08, 0.02, 0.15); sky_bot = rgb(0.45, 0.2, 0.6); ground = rgb(0.18, 0.12, 0.25); }
  if (outro) {
    sky_bot = lighten(sky_bot, 0.25);
    sky_top = lighten(sky_top, 0.15);
  }
  double horizon = h * 0.58;
  for (int y = 0; y < h; ++y) {
    C4 col = y < horizon ? mix(sky_top, sky_bot, y / horizon) : mix(ground, scale(ground, 0.6), (y - horizon) / (h - horizon));
    for (int x = 0; x < w; ++x) {
      C4 k = col;
      if (y >= horizon) k = scale(k, 0.9 + 0.2 * fbm(x * 0.01, y * 0.02, 5, 3));
      c.blend(x, y, k, 1.0f);
    }
  }
  // Distant hills and a sun or moon.
  glow(c, w * 0.72, horizon * 0.45, h * 0.25, with_alpha(lighten(sky_bot, 0.6), 0.7), 2.0);
  fill_circle(c, w * 0.72, horizon * 0.45, h * 0.07, lighten(sky_bot, 0.7));
  std::vector<P2> hills;
  hills.push_back({0, horizon + 2});
  for (int i = 0; i <= 32; ++i) {
    double x = w * i / 32.0;
    hills.push_back({x, horizon - h * 0.08 * (0.5 + 0.5 * fbm(i * 0.3, 1.0, hash_str(era), 3))});
  }
  hills.push_back({double(w), horizon + 2});
  fill_polygon(c, hills, scale(mix(sky_bot, ground, 0.6), 0.8));
  // The era's own skyline on the horizon, in silhouette.
  C4 sil = scale(mix(sky_bot, ground, 0.75), 0.55);
  Rand sky(hash_str(era) + 77);
  if (era == "prehistoric") {
    // A smoking volcano and a few tall ferns.
    fill_polygon(c, {{w * 0.36, horizon}, {w * 0.47, horizon - h * 0.24}, {w * 0.52, horizon - h * 0.24}, {w * 0.64, horizon}}, sil);
    for (int i = 0; i < 6; ++i)
      soft_disc(c, w * (0.495 + 0.02 * i), horizon - h * (0.28 + 0.06 * i), h * (0.03 + 0.012 * i), rgb(0.25, 0.2, 0.2, 0.35), 1.5);
    for (double fx : {0.08, 0.9, 0.95}) {
      fill_capsule(c, w * fx, horizon, w * fx + 6, horizon - h * 0.16, 3, sil);
      for (int k = 0; k < 5; ++k) fill_ellipse(c, w * fx + 6, horizon - h * 0.16, h * 0.07, h * 0.015, -0.6 + k * 0.55, sil);
    }
  } else if (era == "medieval") {
    // A keep with towers and battlements.
    double x0 = w * 0.4, x1 = w * 0.62, top = horizon - h * 0.13;
    fill_rect(c, x0, top, x1, horizon, sil);
    for (double tx : {x0 - w * 0.02, x1 - w * 0.02, (x0 + x1) * 0.5 - w * 0.025}) {
      double th = tx == (x0 + x1) * 0.5 - w * 0.025 ? h * 0.26 : h * 0.19;
      fill_rect(c, tx, horizon - th, tx + w * 0.045, horizon, sil);
      fill_polygon(c, {{tx - 4, horizon - th}, {tx + w * 0.0225, horizon - th - h * 0.07}, {tx + w * 0.045 + 4, horizon - th}}, sil);
    }
    for (double bx = x0; bx < x1; bx += w * 0.02) fill_rect(c, bx, top - h * 0.02, bx + w * 0.011, top, sil);
  } else if (era == "undead") {
    // Leaning gravestones, crosses and a dead tree.
    for (int i = 0; i < 14; ++i) {
      double gx = w * (0.3 + 0.03 * i + sky.range(-0.01, 0.01)), gh = h * sky.range(0.03, 0.07);
      if (i % 3 == 0) {
        fill_rect(c, gx - 2, horizon - gh * 1.4, gx + 2, horizon, sil);
        fill_rect(c, gx - gh * 0.35, horizon - gh * 1.05, gx + gh * 0.35, horizon - gh * 0.9, sil);
      } else {
        fill_round_rect(c, gx - gh * 0.35, horizon - gh, gx + gh * 0.35, horizon + 2, gh * 0.3, sil);
      }
    }
    fill_capsule(c, w * 0.88, horizon, w * 0.87, horizon - h * 0.2, 5, sil);
    for (int k = 0; k < 4; ++k)
      fill_capsule(c, w * 0.87, horizon - h * (0.1 + 0.03 * k), w * (0.87 + (k % 2 ? 0.04 : -0.04)), horizon - h * (0.16 + 0.04 * k), 2, sil);
  } else if (era == "modern") {
    // A city skyline with a few lit windows.
    double x = w * 0.02;
    while (x < w * 0.98) {
      double bw = w * sky.range(0.03, 0.07), bh = h * sky.range(0.08, 0.3);
      fill_rect(c, x, horizon - bh, x + bw, horizon, sil);
      for (double wy = horizon - bh + 8; wy < horizon - 6; wy += 12)
        for (double wx = x + 5; wx < x + bw - 5; wx += 10)
          if (sky.uni() < 0.18) fill_rect(c, wx, wy, wx + 4, wy + 5, rgb(1.0, 0.85, 0.5, outro ? 0.25 : 0.7));
      x += bw + w * sky.range(0.0, 0.01);
    }
  } else if (!outro) {
    // The rift: a torn, glowing seam across the sky (closed again in the outro).
    std::vector<P2> seam;
    for (int i = 0; i <= 20; ++i) seam.push_back({w * (0.3 + 0.02 * i), horizon * (0.15 + 0.6 * i / 20.0) + sky.range(-12, 12)});
    glow(c, w * 0.5, horizon * 0.45, h * 0.3, rgb(0.7, 0.4, 1.0, outro ? 0.2 : 0.5), 2.0);
    stroke_polyline(c, seam, outro ? 3.0 : 7.0, rgb(0.95, 0.8, 1.0, outro ? 0.4 : 0.9));
  }
  // The era's champions: the squad on the left, the chapter's boss looming on the right.
  std::vector<std::string> heroes, foes;
  std::string boss;
  if (era == "prehistoric") { heroes = {"prehistoric_barbarian", "prehistoric_berserker", "prehistoric_shaman"}; boss = "prehistoric_golem"; }
  else if (era == "medieval") { heroes = {"medieval_knight", "medieval_archer", "medieval_mage"}; boss = "medieval_dark_lord"; }
  else if (era == "undead") { heroes = {"undead_warrior", "undead_archer", "undead_wizard"}; boss = "undead_giant_spider"; }
  else if (era == "modern") { heroes = {"modern_riot_shield", "modern_slayer", "modern_marksman"}; boss = "modern_riot_captain"; }
  else { heroes = {"medieval_knight", "prehistoric_berserker", "modern_marksman"}; boss = "ondrith_unmaker"; }
  auto draw_unit = [&](const std::string& id, double x, double y, double scale_px, double facing, AnimState st, double t) {
    UnitDefRef d = UnitCatalog::get_by_id(id);
    if (!d) return;
    UnitLook L = look_for(*d);
    FigureBuilder fb;
    Anim a;
    a.state = st;
    a.t = t;
    build_unit_figure(fb, L, a);
    View v;
    v.facing = facing;
    v.scale = scale_px;
    v.ox = x;
    v.oy = y;
    v.outline = L.outline;
    v.outline_px = 2.0;
    render_figure(c, fb.prims(), v);
  };
  // The boss looms in the intro and lies fallen in the outro; the final one is simply gone.
  if (!outro) draw_unit(boss, w * 0.74, h * 0.9, h * 0.55, PI * 0.85, AnimState::IDLE, 0.25);
  else if (era != "ondrith") draw_unit(boss, w * 0.72, h * 0.93, h * 0.45, PI * 0.85, AnimState::DIE, 1.0);
  for (size_t i = 0; i < heroes.size(); ++i) {
    double x = w * (0.18 + 0.12 * i), y = h * (0.84 + 0.05 * (i % 2));
    draw_unit(heroes[i], x, y, h * 0.3, outro ? PI * 0.5 : PI * 0.15, outro ? AnimState::IDLE : AnimState::ATTACK, outro ? 0.2 : 0.3);
  }
  // Vignette.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double u = (x + 0.5) / w - 0.5, v = (y + 0.5) / h - 0.5;
      double k = smoothstep(0.35, 0.75, std::sqrt(u * u + v * v));
      if (k > 0) c.blend(x, y, rgb(0, 0, 0, 0.6), float(k));
    }
  return c;
}

}  // namespace ag
