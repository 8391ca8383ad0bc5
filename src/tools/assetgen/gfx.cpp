/*
 * Draws anti-aliased shapes, glows and noise into a premultiplied float canvas and converts the
 * result to bytes for a PNG. Most shape functions give Canvas::shade a bounding box and a lambda
 * that turns a pixel centre into a coverage, and shade passes that to blend; glow calls add
 * instead, because it brightens rather than covers. Colours are handed in with straight alpha and
 * premultiplied as they enter the canvas, and to_rgba8 divides the alpha out again. The noise
 * functions keep no state: a value depends only on coordinates and seed, through hash64.
 */
#include "tools/assetgen/gfx.h"


#include "engine/render/image.h"
#include "engine/core/log.h"

namespace ag {

C4 mix(C4 a, C4 b, double t) {
  float k = float(t);
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

C4 scale(C4 c, double k) {
  return {clampf(float(c.r * k)), clampf(float(c.g * k)), clampf(float(c.b * k)), c.a};
}

// The result is not clamped, so p must stay in 0..1 to keep the channels in range. With p = 0.3 a
// channel of 0.2 becomes 0.2 + 0.8 * 0.3 = 0.44.
C4 lighten(C4 c, double p) {
  float k = float(p);
  return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}

C4 with_alpha(C4 c, double a) { return {c.r, c.g, c.b, float(a)}; }

// Moves each channel along the line through its grey value l: s = 0 gives plain grey, 1 changes
// nothing and more than 1 strengthens the colour until the clamp stops it.
C4 saturate(C4 c, double s) {
  float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  float k = float(s);
  return {clampf(l + (c.r - l) * k), clampf(l + (c.g - l) * k), clampf(l + (c.b - l) * k), c.a};
}

void Canvas::clear(const C4& c) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r * c.a;
    px_[i + 1] = c.g * c.a;
    px_[i + 2] = c.b * c.a;
    px_[i + 3] = c.a;
  }
}

void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.h_; ++y) {
    int ty = y + dy;
    if (ty < 0 || ty >= h_) continue;
    for (int x = 0; x < src.w_; ++x) {
      int tx = x + dx;
      if (tx < 0 || tx >= w_) continue;
      const float* s = src.at(x, y);
      float a = s[3] * opacity;
      if (a <= 0.0f) continue;
      float* p = at(tx, ty);
      float k = 1.0f - a;
      // The source is already premultiplied, so its colour is scaled by opacity alone; using a
      // here would apply the source alpha twice.
      p[0] = s[0] * opacity + p[0] * k;
      p[1] = s[1] * opacity + p[1] * k;
      p[2] = s[2] * opacity + p[2] * k;
      p[3] = a + p[3] * k;
    }
  }
}

void Canvas::fade(float k) {
  // Scaling all four floats alike keeps the straight colour, since colour divided by alpha does
  // not change.
  for (float& v : px_) v *= k;
}

std::vector<uint8_t> Canvas::to_rgba8() const {
  std::vector<uint8_t> out(size_t(w_) * h_ * 4);
  for (size_t i = 0; i < size_t(w_) * h_; ++i) {
    const float* p = &px_[i * 4];
    float a = clampf(p[3]);
    uint8_t* o = &out[i * 4];
    if (a <= 0.0f) {
      o[0] = o[1] = o[2] = o[3] = 0;
      continue;
    }
    // Undoes the premultiplication: a stored 0.25 at alpha 0.5 is a straight 0.5 and becomes 128.
    // The inner clamp is needed because add() raises alpha by only 0.85 of the light, so the
    // colour can exceed the alpha.
    for (int ch = 0; ch < 3; ++ch) o[ch] = uint8_t(std::lround(clampf(p[ch] / a) * 255.0f));
    o[3] = uint8_t(std::lround(a * 255.0f));
    if (o[3] == 0) o[0] = o[1] = o[2] = 0;
  }
  // Clear pixels next to drawn ones take their neighbours' colour: the game filters textures
  // linearly with straight alpha, and black under the clear pixels would fringe every edge.
  std::vector<uint8_t> filled(size_t(w_) * h_);
  for (size_t i = 0; i < filled.size(); ++i) filled[i] = out[i * 4 + 3] > 0;
  // Each pass spreads colour one pixel further, so two passes reach two pixels from the drawn
  // area. Alpha stays 0 in the pixels filled here.
  for (int pass = 0; pass < 2; ++pass) {
    // Pixels filled in this pass are marked in a copy, so they do not act as sources until the
    // next pass. Marking them in place would smear colour along the scan direction.
    std::vector<uint8_t> next = filled;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        size_t i = size_t(y) * w_ + x;
        if (filled[i]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
            size_t j = size_t(ny) * w_ + nx;
            if (!filled[j]) continue;
            for (int ch = 0; ch < 3; ++ch) sum[ch] += out[j * 4 + ch];
            ++n;
          }
        if (n == 0) continue;
        for (int ch = 0; ch < 3; ++ch) out[i * 4 + ch] = uint8_t(sum[ch] / n);
        next[i] = 1;
      }
    filled.swap(next);
  }
  return out;
}

// Projects the point on the segment, clamps the position t to the ends and measures from there.
// For (0,0)-(10,0) and the point (13,4), t is 1.3, clamped to 1, and the distance is 5. A segment
// of nearly zero length counts as the point a. The result is never negative; callers subtract a
// radius to get a signed distance.
double sd_segment(double px, double py, double ax, double ay, double bx, double by, double* t_out) {
  double vx = bx - ax, vy = by - ay;
  double wx = px - ax, wy = py - ay;
  double ll = vx * vx + vy * vy;
  double t = ll > 1e-12 ? clampd((wx * vx + wy * vy) / ll) : 0.0;
  if (t_out) *t_out = t;
  double dx = wx - vx * t, dy = wy - vy * t;
  return std::sqrt(dx * dx + dy * dy);
}

double sd_polygon(double px, double py, const std::vector<P2>& pts) {
  size_t n = pts.size();
  if (n < 2) return 1e9;
  double d = 1e18;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const P2& a = pts[i];
    const P2& b = pts[j];
    d = std::min(d, sd_segment(px, py, a.x, a.y, b.x, b.y));
    // Even-odd test: each edge crossed by a ray to the right flips inside. Comparing both ends
    // with the same strict > counts a shared vertex once and skips horizontal edges, so the
    // division never sees b.y == a.y.
    if (((a.y > py) != (b.y > py)) && (px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)) inside = !inside;
  }
  return inside ? -d : d;
}

void fill_circle(Canvas& c, double cx, double cy, double r, C4 col) {
  c.shade(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, [&](double x, double y, float& cov, C4& out) {
    double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r;
    cov = sdf_cov(d);
    out = col;
  });
}

void fill_ellipse(Canvas& c, double cx, double cy, double rx, double ry, double angle, C4 col) {
  double ca = std::cos(angle), sa = std::sin(angle);
  // The larger radius bounds the ellipse at any angle; the extra 1.5 leaves room for the soft
  // edge.
  double m = std::max(rx, ry) + 1.5;
  c.shade(cx - m, cy - m, cx + m, cy + m, [&](double x, double y, float& cov, C4& out) {
    double dx = x - cx, dy = y - cy;
    double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
    double k = std::sqrt((u / rx) * (u / rx) + (v / ry) * (v / ry));
    double gx = u / (rx * rx), gy = v / (ry * ry);
    double g = std::sqrt(gx * gx + gy * gy);
    // Approximates the distance as the scaled radius minus 1, divided by the length of its
    // gradient, g / k. For rx = 10, ry = 5 and u = 12, v = 0, k is 1.2 and g is 0.12, giving 2. At
    // the centre the gradient vanishes, so the smaller radius is used, negated. Both radii must be
    // non-zero.
    double d = (k > 1e-9 && g > 1e-12) ? (k - 1.0) * k / g : -std::min(rx, ry);
    cov = sdf_cov(d);
    out = col;
  });
}

void fill_capsule(Canvas& c, double ax, double ay, double bx, double by, double r, C4 col) {
  c.shade(std::min(ax, bx) - r - 1, std::min(ay, by) - r - 1, std::max(ax, bx) + r + 1,
          std::max(ay, by) + r + 1, [&](double x, double y, float& cov, C4& out) {
            cov = sdf_cov(sd_segment(x, y, ax, ay, bx, by) - r);
            out = col;
          });
}

// The outline closes itself from the last point to the first, and winding does not matter. Where
// it crosses itself, the even-odd rule of sd_polygon can leave holes.
void fill_polygon(Canvas& c, const std::vector<P2>& pts, C4 col) {
  if (pts.size() < 3) return;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const P2& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  c.shade(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](double x, double y, float& cov, C4& out) {
    cov = sdf_cov(sd_polygon(x, y, pts));
    out = col;
  });
}

void stroke_polyline(Canvas& c, const std::vector<P2>& pts, double width, C4 col, bool closed) {
  if (pts.size() < 2) return;
  double r = width * 0.5;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const P2& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  size_t segs = closed ? pts.size() : pts.size() - 1;
  c.shade(x0 - r - 1, y0 - r - 1, x1 + r + 1, y1 + r + 1, [&](double x, double y, float& cov, C4& out) {
    // Takes the nearest of all segments and blends once per pixel. Drawing segments one by one
    // would darken the joints of a translucent stroke.
    double d = 1e18;
    for (size_t i = 0; i < segs; ++i) {
      const P2& a = pts[i];
      const P2& b = pts[(i + 1) % pts.size()];
      d = std::min(d, sd_segment(x, y, a.x, a.y, b.x, b.y));
    }
    cov = sdf_cov(d - r);
    out = col;
  });
}

void ring(Canvas& c, double cx, double cy, double r, double width, C4 col) {
  double m = r + width + 1;
  c.shade(cx - m, cy - m, cx + m, cy + m, [&](double x, double y, float& cov, C4& out) {
    // The band is centred on r, reaching width / 2 to either side.
    double d = std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - width * 0.5;
    cov = sdf_cov(d);
    out = col;
  });
}

void fill_rect(Canvas& c, double x0, double y0, double x1, double y1, C4 col) {
  c.shade(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](double x, double y, float& cov, C4& out) {
    double dx = std::max(x0 - x, x - x1);
    double dy = std::max(y0 - y, y - y1);
    // Coverage is the product of the overlap on each axis, so fractional edges come out exact:
    // with x0 = 2.25, the pixel centred at 2.5 gets 0.75.
    cov = clampf(float(std::min(0.5 - dx, 1.0))) * clampf(float(std::min(0.5 - dy, 1.0)));
    out = col;
  });
}

void fill_round_rect(Canvas& c, double x0, double y0, double x1, double y1, double radius, C4 col) {
  double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5;
  // Half sizes of the inner box that is grown by radius to give the round corners. A radius above
  // half the shorter side would make one of them negative.
  double hx = (x1 - x0) * 0.5 - radius, hy = (y1 - y0) * 0.5 - radius;
  c.shade(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](double x, double y, float& cov, C4& out) {
    double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    double d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
    cov = sdf_cov(d);
    out = col;
  });
}

void soft_disc(Canvas& c, double cx, double cy, double r, C4 col, double power) {
  soft_ellipse(c, cx, cy, r, r, col, power);
}

void soft_ellipse(Canvas& c, double cx, double cy, double rx, double ry, C4 col, double power) {
  if (rx <= 0 || ry <= 0) return;
  c.shade(cx - rx, cy - ry, cx + rx, cy + ry, [&](double x, double y, float& cov, C4& out) {
    double u = (x - cx) / rx, v = (y - cy) / ry;
    double k = 1.0 - std::sqrt(u * u + v * v);
    // Testing k first keeps pow from getting a negative base outside the ellipse. With power 2,
    // halfway out the coverage is 0.25.
    cov = k > 0 ? float(std::pow(k, power)) : 0.0f;
    out = col;
  });
}

void glow(Canvas& c, double cx, double cy, double r, C4 col, double power) {
  if (r <= 0) return;
  int x0 = std::max(0, int(cx - r)), x1 = std::min(c.width() - 1, int(cx + r + 1));
  int y0 = std::max(0, int(cy - r)), y1 = std::min(c.height() - 1, int(cy + r + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      double u = (x + 0.5 - cx) / r, v = (y + 0.5 - cy) / r;
      double k = 1.0 - std::sqrt(u * u + v * v);
      if (k > 0) c.add(x, y, col, float(std::pow(k, power)));
    }
  }
}

void vertical_gradient(Canvas& c, C4 top, C4 bottom) {
  for (int y = 0; y < c.height(); ++y) {
    // Dividing by height - 1 makes the last row exactly bottom; a canvas of one row takes top and
    // avoids dividing by zero.
    C4 col = mix(top, bottom, c.height() > 1 ? double(y) / (c.height() - 1) : 0.0);
    for (int x = 0; x < c.width(); ++x) c.blend(x, y, col, 1.0f);
  }
}

void outline_from(Canvas& out, const Canvas& mask, C4 col, double radius) {
  int w = mask.width(), h = mask.height();
  int r = int(std::ceil(radius));
  // Max alpha in a disc around each pixel, weighted by distance for a smooth rim.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          double d = std::sqrt(double(dx * dx + dy * dy));
          // Weight is 1 up to radius - 0.5 and falls to 0 at radius + 0.5: for radius 2, a
          // neighbour 2 pixels away counts half. Pixels of the mask itself have d = 0, so the
          // silhouette is filled as well, not only its rim.
          double wgt = clampd(radius + 0.5 - d);
          if (wgt <= 0) continue;
          float a = mask.alpha(x + dx, y + dy) * float(wgt);
          best = std::max(best, a);
        }
      }
      if (best > 0.0f) out.blend(x, y, col, best);
    }
  }
}

// Every step can be inverted, so different inputs give different outputs; zero maps to zero.
uint64_t hash64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

uint64_t hash_str(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  // unsigned char keeps bytes above 127 from being sign-extended into the upper bits of the hash.
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  return hash64(h);
}

double hash01(uint64_t seed, int64_t a, int64_t b) {
  // The two coordinates get different multipliers, so (1, 2) and (2, 1) do not collapse into the
  // same sum.
  uint64_t h = hash64(seed ^ hash64(uint64_t(a) * 0x9E3779B97F4A7C15ull + uint64_t(b) * 0xC2B2AE3D27D4EB4Full));
  // The top 53 bits fit a double exactly, and dividing by 2^53 keeps the result below 1.
  return double(h >> 11) * (1.0 / 9007199254740992.0);
}

namespace {
double fade_curve(double t) { return t * t * (3.0 - 2.0 * t); }

int64_t wrap_mod(int64_t v, int64_t p) {
  // The % operator keeps the sign of v: -1 % 4 is -1, which becomes 3. p must be positive.
  int64_t m = v % p;
  return m < 0 ? m + p : m;
}
}  // namespace

double value_noise(double x, double y, uint64_t seed) {
  // floor, not a cast, keeps the cells even across zero: -0.25 lies in cell -1 at fraction 0.75.
  double fx = std::floor(x), fy = std::floor(y);
  int64_t ix = int64_t(fx), iy = int64_t(fy);
  double tx = fade_curve(x - fx), ty = fade_curve(y - fy);
  double a = hash01(seed, ix, iy), b = hash01(seed, ix + 1, iy);
  double c = hash01(seed, ix, iy + 1), d = hash01(seed, ix + 1, iy + 1);
  return lerpd(lerpd(a, b, tx), lerpd(c, d, tx), ty);
}

double value_noise_tiled(double x, double y, int period, uint64_t seed) {
  double fx = std::floor(x), fy = std::floor(y);
  int64_t ix = int64_t(fx), iy = int64_t(fy);
  double tx = fade_curve(x - fx), ty = fade_curve(y - fy);
  // Each corner wraps on its own: with period 4, cell 3 has its right corner at 0, which is what
  // joins the tiles.
  int64_t x0 = wrap_mod(ix, period), x1 = wrap_mod(ix + 1, period);
  int64_t y0 = wrap_mod(iy, period), y1 = wrap_mod(iy + 1, period);
  double a = hash01(seed, x0, y0), b = hash01(seed, x1, y0);
  double c = hash01(seed, x0, y1), d = hash01(seed, x1, y1);
  return lerpd(lerpd(a, b, tx), lerpd(c, d, tx), ty);
}

double fbm(double x, double y, uint64_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * value_noise(x, y, seed + uint64_t(i) * 977);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  // Dividing by the summed amplitudes (0.9375 for four octaves) keeps the result in the range of a
  // single octave. At least one octave is needed, or this is 0 / 0.
  return sum / norm;
}

double fbm_tiled(double x, double y, int period, uint64_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  int p = period;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * value_noise_tiled(x, y, p, seed + uint64_t(i) * 977);
    norm += amp;
    // The factor must be exactly 2 to match the doubled p, so that all octaves repeat over the
    // same base period: for period 4, the second octave covers 8 cells and wraps at 8.
    x *= 2.0;
    y *= 2.0;
    p *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

void png_init() {}

bool save_png(const Canvas& c, const std::string& path) {
  eng::Image img;
  img.width = c.width();
  img.height = c.height();
  img.rgba = c.to_rgba8();
  if (eng::save_png(img, path)) return true;
  eng::log_warning("assetgen: cannot write %s", path.c_str());
  return false;
}

}  // namespace ag
