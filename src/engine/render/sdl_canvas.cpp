// The SDL canvas: draws what nodes ask for through the Canvas interface into a RenderTarget,
// with the item's transform, tint and clip rectangle. Colours above 1 are drawn clamped and
// then again additively with the excess.
#include "engine/render/sdl_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/text.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

// A pixel coordinate as an int, held to a range no canvas reaches (an empty item's bounds are
// +-1e18, a far-off shape can be anything): the cast of a larger double is undefined.
int whole_px(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(v);
}

SDL_Color to_sdl(Color c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color excess(Color c) {
  return {std::max(0.0f, c.r - 1.0f), std::max(0.0f, c.g - 1.0f), std::max(0.0f, c.b - 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}
bool has_excess(Color c) { return c.r > 1.0f || c.g > 1.0f || c.b > 1.0f; }

SDL_FPoint fp(Vec2 p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The area of the triangle inside the rectangle (x0, y0)-(x1, y1).
double clipped_triangle_area(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, double x0, double y0, double x1, double y1) {
  const double lo_x = std::min({a.x, b.x, c.x}), hi_x = std::max({a.x, b.x, c.x});
  const double lo_y = std::min({a.y, b.y, c.y}), hi_y = std::max({a.y, b.y, c.y});
  if (hi_x <= x0 || lo_x >= x1 || hi_y <= y0 || lo_y >= y1) return 0.0;
  auto area = [](const Vec2* p, int n) {
    double s = 0;
    for (int i = 0; i < n; ++i) {
      const Vec2 &u = p[i], &v = p[(i + 1) % n];
      s += u.x * v.y - v.x * u.y;
    }
    return std::abs(s) * 0.5;
  };
  Vec2 poly[2][9] = {{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}}};
  int n = 3;
  if (lo_x >= x0 && hi_x <= x1 && lo_y >= y0 && hi_y <= y1) return area(poly[0], n);
  // Cut by each side of the rectangle in turn.
  int cur = 0;
  for (int side = 0; side < 4 && n > 0; ++side) {
    auto inside = [&](Vec2 p) {
      switch (side) {
        case 0: return p.x >= x0;
        case 1: return p.x <= x1;
        case 2: return p.y >= y0;
        default: return p.y <= y1;
      }
    };
    auto cross = [&](Vec2 p, Vec2 q) {
      double t = side == 0 ? (x0 - p.x) / (q.x - p.x) : side == 1 ? (x1 - p.x) / (q.x - p.x)
               : side == 2 ? (y0 - p.y) / (q.y - p.y) : (y1 - p.y) / (q.y - p.y);
      return p + (q - p) * t;
    };
    const Vec2* in = poly[cur];
    Vec2* out = poly[1 - cur];
    int m = 0;
    for (int i = 0; i < n && m < 8; ++i) {
      Vec2 p = in[i], q = in[(i + 1) % n];
      const bool pi = inside(p), qi = inside(q);
      if (pi) out[m++] = p;
      if (pi != qi && m < 9) out[m++] = cross(p, q);
    }
    n = m;
    cur = 1 - cur;
  }
  return n >= 3 ? area(poly[cur], n) : 0.0;
}

// Folds raw bytes into a hash, a word at a time.
uint64_t hash_bytes(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001b3ULL;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  if (i < n) std::memcpy(&tail, p + i, n - i);
  return hash_mix(h, tail);
}

}  // namespace

class SdlCanvas final : public Canvas {
 public:
  SdlCanvas(RenderTarget& target, Vec2 view_size)
      : t_(target),
        r_(target.renderer()),
        view_size_(view_size),
        batch_(!target.software),
        stats_(target.count_stats ? &target.stats : nullptr) {}
  ~SdlCanvas() override { flush(); }

  void begin_item(const Transform2D& xf, Color mod, const Rect2* clip) {
    xf_ = xf;
    mod_ = mod;
    scale_ = xf.scale_factor();
    if (hashing_) hash_ = hash_mix(hash_, clip ? *clip : Rect2(-1, -1, -1, -1));
    if (!dry_) set_clip(clip);
    if (measuring_) {
      // What this item can reach: the target, within its clip (as set_clip rounds it).
      mx0_ = 0;
      my0_ = 0;
      mx1_ = whole_px(std::ceil(view_size_.x));
      my1_ = whole_px(std::ceil(view_size_.y));
      if (clip) {
        mx0_ = std::max(mx0_, whole_px(std::floor(clip->position.x)));
        my0_ = std::max(my0_, whole_px(std::floor(clip->position.y)));
        mx1_ = std::min(mx1_, whole_px(std::ceil(clip->end().x)));
        my1_ = std::min(my1_, whole_px(std::ceil(clip->end().y)));
      }
      bx0_ = by0_ = 1e18;
      bx1_ = by1_ = -1e18;
      cover_.opaque.clear();
    }
  }
  void set_measuring(bool on) { measuring_ = on; }
  void take_cover(ItemCover& out) {
    // Whole pixels holding everything touched, held to what the item can reach.
    const int x0 = std::max(mx0_, whole_px(std::floor(bx0_)));
    const int y0 = std::max(my0_, whole_px(std::floor(by0_)));
    const int x1 = std::min(mx1_, whole_px(std::ceil(bx1_)));
    const int y1 = std::min(my1_, whole_px(std::ceil(by1_)));
    cover_.bounds = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
    std::swap(out, cover_);
  }
  // The caller has just painted `rect` (local) completely with `color`; see Canvas::mark_opaque.
  void mark_opaque(const Rect2& rect, Color color) override {
    if (!measuring_ || to_sdl(color * mod_).a != 255 || !xf_.is_axis_aligned()) return;
    Vec2 p0 = xf(rect.position), p1 = xf(rect.end());
    add_opaque(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y), false);
  }
  // A dry canvas draws nothing: it only folds what it would draw into the frame's hash.
  void set_dry(bool dry) { dry_ = dry; }
  void set_hashing(bool on) { hashing_ = on; }
  void reset_hash() { hash_ = 0x6a09e667f3bcc909ULL; }
  uint64_t hash() const { return hash_; }
  void end() {
    flush();
    set_clip(nullptr);
  }

  void draw_triangles(const std::vector<Vec2>& pts, const std::vector<Color>& colors) override {
    if (pts.size() < 3) return;
    verts_.clear();
    verts_.reserve(pts.size());
    bool opaque = true;
    for (size_t i = 0; i < pts.size(); ++i) {
      Color c = (i < colors.size() ? colors[i] : Color::white()) * mod_;
      SDL_Color sc = to_sdl(c);
      opaque = opaque && sc.a == 255;
      verts_.push_back({fp(xf(pts[i])), sc, {0, 0}});
    }
    verts_.resize(verts_.size() / 3 * 3);
    note(0, Color::white());
    if (dry_) return;
    // Opaque triangles need no blending, which the software rasteriser does far faster.
    geometry(nullptr, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }

  Vec2 xf(Vec2 local) const { return xf_.apply(local); }
  double xs(double len) const { return len * scale_; }

  void draw_rect(const Rect2& rect, Color color, bool filled, double width) override {
    Vec2 a = rect.position, b = {rect.end().x, rect.position.y}, c = rect.end(),
         d = {rect.position.x, rect.end().y};
    if (filled && t_.pixel_exact && xf_.b == 0 && xf_.c == 0) {
      Vec2 p0 = xf(a), p1 = xf(c);
      int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x))), x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
      int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y))), y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
      spans_.clear();
      if (x1 > x0 && y1 > y0) spans_.push_back({x0, y0, x1 - x0, y1 - y0});
      fill_spans(color * mod_);
      // Spans are exact: the rectangle is painted pixel for pixel.
      if (measuring_ && to_sdl(color * mod_).a == 255) add_opaque(x0, y0, x1, y1, true);
      return;
    }
    if (filled) {
      tri_fill({a, b, c, d}, color);
      mark_opaque(rect, color);
      return;
    }
    draw_polyline({a, b, c, d, a}, color, width);
  }
  void draw_circle(Vec2 center, double radius, Color color, bool filled, double width,
                   int segments) override {
    // A disc under rotation and uniform scale stays a disc: fill it row by row.
    const bool conformal = std::abs(xf_.a - xf_.d) < 1e-9 && std::abs(xf_.b + xf_.c) < 1e-9;
    if (filled && t_.pixel_exact && conformal) {
      Vec2 cs = xf(center);
      double r = radius * scale_;
      spans_.clear();
      const int ya = whole_px(std::max(-1.0, std::floor(cs.y - r)));
      const int yb = whole_px(std::min(view_size_.y, std::ceil(cs.y + r)));
      for (int y = ya; y <= yb; ++y) {
        double dy = y + 0.5 - cs.y;
        if (dy * dy >= r * r) continue;
        double hw = std::sqrt(r * r - dy * dy);
        int x0 = static_cast<int>(std::lround(cs.x - hw)), x1 = static_cast<int>(std::lround(cs.x + hw));
        if (x1 > x0) spans_.push_back({x0, y, x1 - x0, 1});
      }
      fill_spans(color * mod_);
      return;
    }
    segments = std::max(8, segments);
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) pts.push_back(center + Vec2::from_angle(TAU * i / segments) * radius);
    if (filled) {
      pts.pop_back();
      tri_fill(pts, color);
    } else {
      draw_polyline(pts, color, width);
    }
  }
  void draw_arc(Vec2 center, double radius, double a0, double a1, int segments, Color color,
                double width) override {
    segments = std::max(2, segments);
    std::vector<Vec2> pts;
    for (int i = 0; i <= segments; ++i) pts.push_back(center + Vec2::from_angle(a0 + (a1 - a0) * i / segments) * radius);
    draw_polyline(pts, color, width);
  }
  void draw_line(Vec2 from, Vec2 to, Color color, double width) override { draw_polyline({from, to}, color, width); }
  void draw_polyline(const std::vector<Vec2>& pts, Color color, double width) override {
    if (pts.size() < 2) return;
    verts_.clear();
    double hw = std::max(0.5, xs(width) * 0.5);
    Color c = color * mod_;
    SDL_Color col = to_sdl(c);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec2 a = xf(pts[i]), b = xf(pts[i + 1]);
      Vec2 n = (b - a).normalized().orthogonal() * hw;
      Vec2 q[4] = {a + n, b + n, b - n, a - n};
      for (int k : {0, 1, 2, 0, 2, 3}) verts_.push_back({fp(q[k]), col, {0, 0}});
    }
    submit(nullptr, c);
  }
  void draw_polygon(const std::vector<Vec2>& pts, Color color) override { tri_fill(pts, color); }

  // On a pixel-exact target without rotation convex shapes are filled row by row: a fan of long
  // triangles would make the software rasteriser scan the whole box once per triangle.
  void fill_convex_polygon(const std::vector<Vec2>& pts, Color color) override {
    if (pts.size() < 3) return;
    if (!t_.pixel_exact || !xf_.is_axis_aligned()) {
      tri_fill(pts, color);
      return;
    }
    to_screen(pts, scr_);
    spans_.clear();
    int ya, yb;
    rows_of(scr_, ya, yb);
    for (int y = ya; y <= yb; ++y) {
      double xl, xr;
      if (!row_extent(scr_, y + 0.5, xl, xr)) continue;
      add_span(xl, xr, y);
    }
    fill_spans(color * mod_);
  }

  void fill_convex_ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color) override {
    if (!t_.pixel_exact || !xf_.is_axis_aligned()) {
      Canvas::fill_convex_ring(outer, inner, color);
      return;
    }
    if (outer.size() < 3) return;
    to_screen(outer, scr_);
    to_screen(inner, scr2_);
    spans_.clear();
    int ya, yb;
    rows_of(scr_, ya, yb);
    for (int y = ya; y <= yb; ++y) {
      double xl, xr, il, ir;
      if (!row_extent(scr_, y + 0.5, xl, xr)) continue;
      if (scr2_.size() >= 3 && row_extent(scr2_, y + 0.5, il, ir) && ir > il) {
        add_span(xl, il, y);
        add_span(ir, xr, y);
      } else {
        add_span(xl, xr, y);
      }
    }
    fill_spans(color * mod_);
  }

  void draw_polygon_colors(const std::vector<Vec2>& pts, const std::vector<Color>& colors) override {
    if (pts.size() < 3) return;
    verts_.clear();
    auto vert = [&](size_t i) {
      Color c = (i < colors.size() ? colors[i] : Color::white()) * mod_;
      return SDL_Vertex{fp(xf(pts[i])), to_sdl(c), {0, 0}};
    };
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      verts_.push_back(vert(0));
      verts_.push_back(vert(i));
      verts_.push_back(vert(i + 1));
    }
    note(0, Color::white());
    if (dry_) return;
    geometry(nullptr, SDL_BLENDMODE_BLEND);
  }

  void draw_texture_rect(const Texture* tex, const Rect2& dst, const Rect2& src, Color modulate, bool flip_h) override {
    TextureDrawOptions o;
    o.flip_h = flip_h;
    draw_texture_rect_ex(tex, dst, src, modulate, o);
  }

  void draw_texture_rect_ex(const Texture* tex, const Rect2& dst, const Rect2& src, Color modulate,
                            const TextureDrawOptions& opt) override {
    if (!tex) return;
    const Texture* base = tex->get_base();
    if (!base || !base->image) return;
    // A dry pass names the picture by its serial and uploads nothing.
    SDL_Texture* st = dry_ ? nullptr : t_.texture_for(base->image);
    if (!st && !dry_) return;
    const Rect2 region = tex->get_base_region();  // this texture inside its base
    const Vec2 period = region.size;
    if (period.x <= 0 || period.y <= 0) return;
    const Rect2 s = (src.size.x == 0 && src.size.y == 0) ? Rect2(Vec2(), period) : src;
    if (s.size.x <= 0 || s.size.y <= 0) return;
    TextureFilter f = opt.filter != TextureFilter::INHERIT ? opt.filter : tex->filter;
    // Setting it reaches the GPU driver even when it is unchanged.
    const SDL_ScaleMode want = f == TextureFilter::NEAREST ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode have;
    if (!dry_ && (SDL_GetTextureScaleMode(st, &have) != 0 || have != want)) {
      flush();  // the waiting run samples with the mode it was given
      SDL_SetTextureScaleMode(st, want);
    }

    const bool tile = opt.tile || tex->repeat || base->repeat;
    const double kx = dst.size.x / s.size.x, ky = dst.size.y / s.size.y;
    auto X = [&](double sx) { double o = (sx - s.position.x) * kx; return opt.flip_h ? dst.end().x - o : dst.position.x + o; };
    auto Y = [&](double sy) { double o = (sy - s.position.y) * ky; return opt.flip_v ? dst.end().y - o : dst.position.y + o; };
    const double bw = base->width, bh = base->height;
    Color c = modulate * mod_;
    SDL_Color col = to_sdl(c);
    verts_.clear();
    // Walk the period cells the source rectangle covers (a single cell unless tiled).
    double cx0 = tile ? std::floor(s.position.x / period.x) : 0, cx1 = tile ? std::ceil(s.end().x / period.x) : 1;
    double cy0 = tile ? std::floor(s.position.y / period.y) : 0, cy1 = tile ? std::ceil(s.end().y / period.y) : 1;
    if ((cx1 - cx0) * (cy1 - cy0) > 4096) return;  // a runaway region; nothing sensible to draw
    // A GPU pays for every pixel a quad covers, transparent or not: leave out the fully
    // transparent margin of the picture, keeping a texel of it so filtering still fades out.
    Rect2 keep(-1e18, -1e18, 2e18, 2e18);
    if (batch_ && !tile) {
      SDL_Rect b;
      const SDL_Rect whole{static_cast<int>(region.position.x), static_cast<int>(region.position.y),
                           static_cast<int>(region.size.x), static_cast<int>(region.size.y)};
      if (whole.x == region.position.x && whole.y == region.position.y && whole.w == region.size.x &&
          whole.h == region.size.y && t_.opaque_texels(base->image, whole, b)) {
        if (b.w <= 0) return;  // nothing shows
        keep = {b.x - whole.x - 1.0, b.y - whole.y - 1.0, b.w + 2.0, b.h + 2.0};
      }
    }
    for (double cy = cy0; cy < cy1; ++cy) {
      double sy0 = std::max({s.position.y, cy * period.y, keep.position.y});
      double sy1 = std::min({s.end().y, (cy + 1) * period.y, keep.end().y});
      if (sy1 <= sy0) continue;
      for (double cx = cx0; cx < cx1; ++cx) {
        double sx0 = std::max({s.position.x, cx * period.x, keep.position.x});
        double sx1 = std::min({s.end().x, (cx + 1) * period.x, keep.end().x});
        if (sx1 <= sx0) continue;
        float u0 = static_cast<float>((region.position.x + sx0 - cx * period.x) / bw);
        float u1 = static_cast<float>((region.position.x + sx1 - cx * period.x) / bw);
        float v0 = static_cast<float>((region.position.y + sy0 - cy * period.y) / bh);
        float v1 = static_cast<float>((region.position.y + sy1 - cy * period.y) / bh);
        u0 = std::clamp(u0, 0.0f, 1.0f); u1 = std::clamp(u1, 0.0f, 1.0f);
        v0 = std::clamp(v0, 0.0f, 1.0f); v1 = std::clamp(v1, 0.0f, 1.0f);
        auto at = [&](double x, double y) {
          Vec2 p = xf({x, y});
          return fp(opt.pixel_snap ? Vec2{std::round(p.x), std::round(p.y)} : p);
        };
        SDL_Vertex q[4] = {{at(X(sx0), Y(sy0)), col, {u0, v0}},
                           {at(X(sx1), Y(sy0)), col, {u1, v0}},
                           {at(X(sx1), Y(sy1)), col, {u1, v1}},
                           {at(X(sx0), Y(sy1)), col, {u0, v1}}};
        for (int k : {0, 1, 2, 0, 2, 3}) verts_.push_back(q[k]);
      }
    }
    note(base->image->serial * 2 + (want == SDL_ScaleModeNearest ? 1 : 0), c);
    // Quads of a picture without a see-through texel, untinted by alpha, hide what is under them.
    if (measuring_ && col.a == 255 && xf_.is_axis_aligned() && t_.fully_opaque(base->image))
      for (size_t i = 0; i + 5 < verts_.size(); i += 6) {
        const SDL_FPoint a = verts_[i].position, b = verts_[i + 2].position;
        add_opaque(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), false);
      }
    if (dry_) return;
    if (verts_.size() == 6 && f == TextureFilter::LINEAR && copy_scaled(base, c)) return;
    submit_noted(st, c);
  }

  void draw_text(const TextLayout& layout, Vec2 pos, Color color, int outline_size, Color outline_color) override {
    if (!layout.font) return;
    TextureDrawOptions o;
    o.filter = TextureFilter::LINEAR;
    for (const TextLine& line : layout.lines) {
      if (line.text.empty()) continue;
      if (!line.image || line.image_text != line.text || line.image_size != layout.font_size ||
          line.image_outline != outline_size) {
        line.image = layout.font->render_line(line.text, layout.font_size, outline_size);
        line.image_text = line.text;
        line.image_size = layout.font_size;
        line.image_outline = outline_size;
      }
      const std::shared_ptr<const TextImage>& img = line.image;
      if (!img) continue;
      Vec2 p = pos + Vec2{line.x, line.y};
      if (outline_size > 0 && img->outline && outline_color.a > 0)
        draw_texture_rect_ex(img->outline.get(), Rect2(p + img->outline_offset, img->outline->get_size()), Rect2(),
                             outline_color, o);
      if (img->fill)
        draw_texture_rect_ex(img->fill.get(), Rect2(p + img->fill_offset, img->fill->get_size()), Rect2(), color, o);
    }
  }

  void draw_string(const std::string& text, Vec2 pos, int font_size, Color color, int outline_size,
                   Color outline_color) override {
    FontRef f = Font::get_default();
    TextLayout l = f->layout(text, font_size);
    draw_text(l, pos - Vec2{0.0, l.ascent}, color, outline_size, outline_color);
  }

  Rect2 get_visible_local_rect() const override {
    Transform2D inv = xf_.inverse();
    Vec2 c[4] = {inv.apply({0, 0}), inv.apply({view_size_.x, 0}), inv.apply(view_size_), inv.apply({0, view_size_.y})};
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
  }

 private:
  // Grows the item's bounds by a box in target pixels.
  void touch(double x0, double y0, double x1, double y1) {
    bx0_ = std::min(bx0_, x0);
    by0_ = std::min(by0_, y0);
    bx1_ = std::max(bx1_, x1);
    by1_ = std::max(by1_, y1);
  }
  // Records that the item painted the box (x0, y0)-(x1, y1) opaquely. Unless `exact` (pixel
  // spans), only the pixels inside count, whatever rule the rasteriser fills edges by.
  void add_opaque(double x0, double y0, double x1, double y1, bool exact) {
    int ix0, iy0, ix1, iy1;
    if (exact) {
      ix0 = whole_px(x0), iy0 = whole_px(y0), ix1 = whole_px(x1), iy1 = whole_px(y1);
    } else {
      // A GPU fills the pixels whose centres lie inside; the software rasteriser's triangles
      // get a pixel of margin.
      const int m = t_.software ? 1 : 0;
      ix0 = whole_px(std::ceil(x0)) + m, iy0 = whole_px(std::ceil(y0)) + m;
      ix1 = whole_px(std::floor(x1)) - m, iy1 = whole_px(std::floor(y1)) - m;
    }
    ix0 = std::max(ix0, mx0_);
    iy0 = std::max(iy0, my0_);
    ix1 = std::min(ix1, mx1_);
    iy1 = std::min(iy1, my1_);
    // Slivers hide too little to be worth testing against.
    if (ix1 - ix0 < 8 || iy1 - iy0 < 8) return;
    cover_.opaque.push_back({ix0, iy0, ix1 - ix0, iy1 - iy0});
  }

  // Folds the vertices about to be drawn, their texture and their colour into the frame's hash.
  void note(uint64_t texture_id, Color c) {
    if (measuring_)
      for (const SDL_Vertex& v : verts_) touch(v.position.x, v.position.y, v.position.x, v.position.y);
    if (!hashing_) return;
    hash_ = hash_mix(hash_mix(hash_, texture_id), c);
    hash_ = hash_bytes(hash_, verts_.data(), verts_.size() * sizeof(SDL_Vertex));
  }
  // Counts one call to the renderer.
  void count(const SDL_Vertex* v, size_t n) {
    if (!stats_) return;
    ++stats_->geometry_calls;
    stats_->triangles += static_cast<int64_t>(n / 3);
    double x0, y0, x1, y1;
    bounds(x0, y0, x1, y1);
    for (size_t i = 0; i + 2 < n; i += 3)
      stats_->covered_pixels += clipped_triangle_area(v[i].position, v[i + 1].position, v[i + 2].position, x0, y0, x1, y1);
  }
  void count_rects(const SDL_Rect* r, int n) {
    if (!stats_) return;
    ++stats_->geometry_calls;
    stats_->triangles += 2 * n;
    double x0, y0, x1, y1;
    bounds(x0, y0, x1, y1);
    for (int i = 0; i < n; ++i) {
      const double w = std::min<double>(r[i].x + r[i].w, x1) - std::max<double>(r[i].x, x0);
      const double h = std::min<double>(r[i].y + r[i].h, y1) - std::max<double>(r[i].y, y0);
      if (w > 0 && h > 0) stats_->covered_pixels += w * h;
    }
  }
  // What can be drawn on: the canvas, within the clip.
  void bounds(double& x0, double& y0, double& x1, double& y1) const {
    x0 = 0;
    y0 = 0;
    x1 = view_size_.x;
    y1 = view_size_.y;
    if (clipped_) {
      x0 = std::max<double>(x0, clip_.x);
      y0 = std::max<double>(y0, clip_.y);
      x1 = std::min<double>(x1, clip_.x + clip_.w);
      y1 = std::min<double>(y1, clip_.y + clip_.h);
    }
  }

  void tri_fill(const std::vector<Vec2>& pts, Color color) {
    if (pts.size() < 3) return;
    Color c = color * mod_;
    SDL_Color col = to_sdl(c);
    verts_.clear();
    verts_.reserve((pts.size() - 2) * 3);
    SDL_FPoint p0 = fp(xf(pts[0]));
    SDL_FPoint prev = fp(xf(pts[1]));
    for (size_t i = 2; i < pts.size(); ++i) {
      SDL_FPoint cur = fp(xf(pts[i]));
      verts_.push_back({p0, col, {0, 0}});
      verts_.push_back({prev, col, {0, 0}});
      verts_.push_back({cur, col, {0, 0}});
      prev = cur;
    }
    submit(nullptr, c);
  }

  // The software renderer draws an unflipped axis-aligned textured quad as a stretched copy,
  // stretching the source again on every frame: copy a kept stretched picture instead, at the
  // same whole-pixel rectangle, so the pixels come out the same. Only for quads wholly inside
  // the target and its clip, where no clipping changes what gets stretched.
  bool copy_scaled(const Texture* base, Color c) {
    if (!t_.software || !(t_.pixel_exact || t_.unscaled) || !t_.cache_scaled) return false;
    const SDL_Vertex* q = verts_.data();  // corners 0 1 2 / 0 2 3: top-left, top-right, bottom-right, bottom-left
    const SDL_Vertex& bl = q[5];
    const float xl = q[0].position.x, yt = q[0].position.y, xr = q[1].position.x, yb = q[2].position.y;
    if (!(xr > xl && yb > yt) || q[1].position.y != yt || q[2].position.x != xr || bl.position.x != xl ||
        bl.position.y != yb)
      return false;
    if (!(q[1].tex_coord.x > q[0].tex_coord.x && q[2].tex_coord.y > q[0].tex_coord.y)) return false;
    // The texels the renderer takes from the corners' texture coordinates.
    const float bw = static_cast<float>(base->width), bh = static_cast<float>(base->height);
    const int sx = static_cast<int>(q[0].tex_coord.x * bw), sy = static_cast<int>(q[0].tex_coord.y * bh);
    const int sw = static_cast<int>(q[1].tex_coord.x * bw) - sx, sh = static_cast<int>(q[2].tex_coord.y * bh) - sy;
    if (sw <= 0 || sh <= 0) return false;
    const int dx = static_cast<int>(xl), dy = static_cast<int>(yt);
    const int dw = static_cast<int>(xr - xl), dh = static_cast<int>(yb - yt);
    if (xl < 0 || yt < 0 || dw <= 0 || dh <= 0 || dx + dw > view_size_.x || dy + dh > view_size_.y) return false;
    if (clipped_ && (dx < clip_.x || dy < clip_.y || dx + dw > clip_.x + clip_.w || dy + dh > clip_.y + clip_.h))
      return false;
    const RenderTarget::ScaledKey key{base->image->serial, sx, sy, sw, sh, dw, dh};
    if (key.sx < 0 || key.sy < 0 || key.sx + key.sw > base->width || key.sy + key.sh > base->height) return false;
    // Fully transparent texels leave the target as it was, so the copy is trimmed to the rest.
    SDL_Texture* tex = nullptr;
    SDL_Rect crop;
    if (!t_.scaled_copy(base->image, key, tex, crop)) return false;
    if (!tex) return true;  // nothing shows
    const SDL_Rect dr{dx + crop.x, dy + crop.y, crop.w, crop.h};
    const SDL_Rect* srp = nullptr;
    auto pass = [&](SDL_Color col, SDL_BlendMode mode) {
      SDL_SetTextureBlendMode(tex, mode);
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      SDL_RenderCopy(r_, tex, srp, &dr);
      count_rects(&dr, 1);
    };
    pass(to_sdl(c), SDL_BLENDMODE_BLEND);
    if (has_excess(c)) pass(to_sdl(excess(c)), SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return true;
  }

  // Draws with the colour clamped to 1, then adds what lies above 1 in an additive pass, so
  // flashes brighter than white still read as flashes (textures too: texel x excess).
  void submit(SDL_Texture* tex, Color c) {
    if (verts_.empty()) return;
    note(0, c);
    if (dry_) return;
    submit_noted(tex, c);
  }
  void submit_noted(SDL_Texture* tex, Color c) {
    if (verts_.empty()) return;
    const int n = static_cast<int>(verts_.size());
    // An opaque solid colour looks the same without blending, and the software rasteriser
    // fills it directly instead of through a scratch surface per triangle.
    geometry(tex, tex || c.a < 1.0f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (!has_excess(c)) return;
    SDL_Color e = to_sdl(excess(c));
    for (auto& vx : verts_) vx.color = e;
    (void)n;
    geometry(tex, SDL_BLENDMODE_ADD);
  }

  // Hands verts_ to the renderer. A GPU renderer pays for every call, so runs with the same
  // texture and blending are handed over as one call, in the same order; opaque solid colour
  // blends to the same pixels there, so it joins the blended runs.
  void geometry(SDL_Texture* tex, SDL_BlendMode mode) {
    if (verts_.empty()) return;
    if (!batch_) {
      if (tex) SDL_SetTextureBlendMode(tex, mode);
      else SDL_SetRenderDrawBlendMode(r_, mode);
      SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
      count(verts_.data(), verts_.size());
      if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      else SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
      return;
    }
    if (!tex && mode == SDL_BLENDMODE_NONE) mode = SDL_BLENDMODE_BLEND;
    if (!pending_.empty() && (tex != pending_tex_ || mode != pending_mode_)) flush();
    pending_tex_ = tex;
    pending_mode_ = mode;
    pending_.insert(pending_.end(), verts_.begin(), verts_.end());
  }

 public:
  void flush() {
    if (pending_.empty()) return;
    if (pending_tex_) SDL_SetTextureBlendMode(pending_tex_, pending_mode_);
    else SDL_SetRenderDrawBlendMode(r_, pending_mode_);
    SDL_RenderGeometry(r_, pending_tex_, pending_.data(), static_cast<int>(pending_.size()), nullptr, 0);
    count(pending_.data(), pending_.size());
    if (pending_tex_) SDL_SetTextureBlendMode(pending_tex_, SDL_BLENDMODE_BLEND);
    else SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    pending_.clear();
  }

 private:

  // Same two passes as submit, for pixel rectangles.
  void fill_spans(Color c) {
    if (spans_.empty()) return;
    if (measuring_)
      for (const SDL_Rect& r : spans_) touch(r.x, r.y, r.x + r.w, r.y + r.h);
    if (hashing_) {
      hash_ = hash_mix(hash_, c);
      hash_ = hash_bytes(hash_, spans_.data(), spans_.size() * sizeof(SDL_Rect));
    }
    if (dry_) return;
    flush();
    const int n = static_cast<int>(spans_.size());
    SDL_Color col = to_sdl(c);
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    SDL_SetRenderDrawBlendMode(r_, c.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRects(r_, spans_.data(), n);
    count_rects(spans_.data(), n);
    if (has_excess(c)) {
      SDL_Color e = to_sdl(excess(c));
      SDL_SetRenderDrawColor(r_, e.r, e.g, e.b, e.a);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_ADD);
      SDL_RenderFillRects(r_, spans_.data(), n);
      count_rects(spans_.data(), n);
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  }

  void to_screen(const std::vector<Vec2>& pts, std::vector<Vec2>& out) const {
    out.clear();
    for (Vec2 p : pts) out.push_back(xf(p));
  }
  void rows_of(const std::vector<Vec2>& pts, int& ya, int& yb) const {
    double y0 = 1e18, y1 = -1e18;
    for (Vec2 p : pts) {
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    ya = whole_px(std::max(-1.0, std::floor(y0)));
    yb = whole_px(std::min(view_size_.y, std::ceil(y1)));
  }
  // Left and right crossing of a convex outline with the row at `sy`.
  static bool row_extent(const std::vector<Vec2>& pts, double sy, double& xl, double& xr) {
    xl = 1e18;
    xr = -1e18;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
      Vec2 a = pts[i], b = pts[(i + 1) % n];
      if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
        double x = a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x);
        xl = std::min(xl, x);
        xr = std::max(xr, x);
      }
    }
    return xr > xl;
  }
  void add_span(double xl, double xr, int y) {
    int x0 = static_cast<int>(std::lround(xl)), x1 = static_cast<int>(std::lround(xr));
    if (x1 > x0) spans_.push_back({x0, y, x1 - x0, 1});
  }

  void set_clip(const Rect2* clip) {
    if (!clip && !clipped_) return;
    if (clip) {
      SDL_Rect r{static_cast<int>(std::floor(clip->position.x)), static_cast<int>(std::floor(clip->position.y)),
                 0, 0};
      r.w = std::max(0, static_cast<int>(std::ceil(clip->end().x)) - r.x);
      r.h = std::max(0, static_cast<int>(std::ceil(clip->end().y)) - r.y);
      if (clipped_ && r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
      // An empty clip would mean "no clip" to SDL: keep one pixel far outside instead.
      if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};
      flush();
      SDL_RenderSetClipRect(r_, &r);
      clip_ = r;
      clipped_ = true;
    } else {
      flush();
      SDL_RenderSetClipRect(r_, nullptr);
      clipped_ = false;
    }
  }

  RenderTarget& t_;
  SDL_Renderer* r_;
  SDL_Rect clip_{};
  bool clipped_ = false;
  std::vector<SDL_Rect> spans_;
  std::vector<Vec2> scr_, scr2_;
  Vec2 view_size_;
  Transform2D xf_;
  Color mod_;
  double scale_ = 1.0;
  std::vector<SDL_Vertex> verts_;
  bool batch_;
  std::vector<SDL_Vertex> pending_;
  SDL_Texture* pending_tex_ = nullptr;
  SDL_BlendMode pending_mode_ = SDL_BLENDMODE_BLEND;
  DrawStats* stats_;
  bool dry_ = false;
  bool hashing_ = false;
  uint64_t hash_ = 0;
  bool measuring_ = false;
  int mx0_ = 0, my0_ = 0, mx1_ = 0, my1_ = 0;  // what the current item can reach
  double bx0_ = 1e18, by0_ = 1e18, bx1_ = -1e18, by1_ = -1e18;  // what it touched
  ItemCover cover_;
};


void SdlCanvasDeleter::operator()(SdlCanvas* c) const { delete c; }
SdlCanvasPtr make_sdl_canvas(RenderTarget& target, Vec2 view_size) {
  return SdlCanvasPtr(new SdlCanvas(target, view_size));
}
void sdl_canvas_begin_item(SdlCanvas& c, const Transform2D& xf, Color mod, const Rect2* clip) {
  c.begin_item(xf, mod, clip);
}
void sdl_canvas_end(SdlCanvas& c) { c.end(); }
void sdl_canvas_set_dry(SdlCanvas& c, bool dry) { c.set_dry(dry); }
void sdl_canvas_set_hashing(SdlCanvas& c, bool on) {
  c.set_hashing(on);
  c.reset_hash();
}
uint64_t sdl_canvas_hash(const SdlCanvas& c) { return c.hash(); }
Canvas& as_canvas(SdlCanvas& c) { return c; }
void sdl_canvas_set_measuring(SdlCanvas& c, bool on) { c.set_measuring(on); }
void sdl_canvas_take_cover(SdlCanvas& c, ItemCover& out) { c.take_cover(out); }

}  // namespace eng
