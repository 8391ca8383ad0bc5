/*
 * Paints box backgrounds, either flat with rounded corners or cut from a nine-slice image, works
 * out how far content sits in from the edges, and turns JSON records into such boxes and back. A
 * record enters through load_style_box, which finds and parses the file, lets style_box_from_json
 * build the box, and keeps the result in a map for later calls with the same path. The margin
 * arrays are shared between the size queries and the drawing, so a scale or a default taken from
 * them affects both. Numbers are held to bounds while a record is read; the draw methods mostly
 * take the fields as they are.
 */
#include "engine/ui/style_box.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/canvas.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/ui/theme.h"

namespace eng {

void bump_theme_generation();  // theme.cpp

// ---- margins ----------------------------------------------------------------------------------

void StyleBox::set_content_margin_all(double m) {
  for (double& c : content_margin) c = m;
}
// A stored 0 is a real margin of no width. Every negative value, not just -1, falls through to
// default_margin, so a flat box with its border inside and a left border of 3 reports a left
// margin of 3 until one is set.
double StyleBox::get_margin(Side side) const {
  return content_margin[side] >= 0 ? content_margin[side] : default_margin(side);
}
Vec2 StyleBox::get_minimum_size() const {
  return {get_margin(SIDE_LEFT) + get_margin(SIDE_RIGHT), get_margin(SIDE_TOP) + get_margin(SIDE_BOTTOM)};
}
Vec2 StyleBox::get_offset() const { return {get_margin(SIDE_LEFT), get_margin(SIDE_TOP)}; }
// The position moves by the full left and top margins even when the margins are larger than the
// box; only the size stops at 0. A box 10 wide with margins of 8 and 8 gives a content rectangle 0
// wide, starting 8 in.
Rect2 StyleBox::content_rect(const Rect2& r) const {
  Vec2 o = get_offset();
  Vec2 s = r.size - get_minimum_size();
  return {r.position + o, {std::max(0.0, s.x), std::max(0.0, s.y)}};
}

// The flag is set before the factor is looked at, so a call with 1.0 also uses up the single
// scaling and a later call with 2.0 returns false. duplicate() copies the flag together with the
// margins, so a copy of a scaled box cannot be scaled again.
bool StyleBox::apply_scale(double factor) {
  if (scale_applied_) return false;
  scale_applied_ = true;
  if (factor == 1.0) return true;
  // Negative entries mark "use the default" and stay untouched; get_margin still follows the scale
  // for a textured box, because its default is the texture margin scaled in the next step. A flat
  // box does not override scale_own_margins, so its border widths keep their size.
  for (double& m : content_margin)
    if (m >= 0) m *= factor;
  scale_own_margins(factor);
  emit_changed();
  return true;
}

// The notice is global and names no box. The setters here only write fields, so a change made
// after layout needs its own call to this.
void StyleBox::emit_changed() { bump_theme_generation(); }

// ---- flat -------------------------------------------------------------------------------------

void StyleBoxFlat::set_border_width_all(double w) {
  for (double& b : border_width) b = w;
}
void StyleBoxFlat::set_corner_radius_all(double r) {
  for (double& c : corner_radius) c = r;
}

namespace {

// Points around a rounded rectangle, clockwise from the top-left corner; corner k gets
// counts[k] + 1 points so that two outlines with the same counts pair up point for point.
void rounded_outline(const Rect2& r, const double radii[4], const int counts[4], std::vector<Vec2>& out) {
  out.clear();
  // A radius can reach half the shorter side: in a 40 by 20 box a radius of 16 becomes 10, which
  // gives round ends. The floor of 0 keeps the clamp below valid when a rectangle has a negative
  // size.
  const double maxr = std::max(0.0, std::min(r.size.x, r.size.y) * 0.5);
  const Vec2 centers[4] = {{r.position.x, r.position.y},
                           {r.end().x, r.position.y},
                           {r.end().x, r.end().y},
                           {r.position.x, r.end().y}};
  const Vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  // With y growing downwards, PI points left and 1.5 * PI points up, so the first corner runs from
  // the left edge to the top edge and each next corner starts a quarter turn further on.
  const double start[4] = {PI, 1.5 * PI, 0.0, 0.5 * PI};
  for (int k = 0; k < 4; ++k) {
    double rad = std::clamp(radii[k], 0.0, maxr);
    Vec2 c = centers[k] + inward[k] * rad;
    // Both ends of the arc are included. A count of 0 gives one point, which is the corner itself
    // when the radius is 0.
    for (int i = 0; i <= counts[k]; ++i) {
      double a = start[k] + (counts[k] > 0 ? 0.5 * PI * i / counts[k] : 0.0);
      out.push_back(c + Vec2::from_angle(a) * rad);
    }
  }
}

// Triangles between two outlines of the same length, coloured per outline.
void ring(Canvas& canvas, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color co, Color ci) {
  // Points pair up by index, so outlines of different length cannot be joined; callers build both
  // with the same counts.
  if (outer.size() != inner.size() || outer.size() < 3) return;
  std::vector<Vec2> pts;
  std::vector<Color> cols;
  pts.reserve(outer.size() * 6);
  cols.reserve(outer.size() * 6);
  const size_t n = outer.size();
  for (size_t i = 0; i < n; ++i) {
    // The last point joins back to the first, closing the ring. Each step adds two triangles,
    // hence the six vertices reserved per point.
    size_t j = (i + 1) % n;
    pts.insert(pts.end(), {outer[i], outer[j], inner[j], outer[i], inner[j], inner[i]});
    cols.insert(cols.end(), {co, co, ci, co, ci, ci});
  }
  canvas.draw_triangles(pts, cols);
}

// Negative entries pull that side inward, so the result can end up empty or inverted; the draw
// methods test the size afterwards.
Rect2 grown(const Rect2& r, const double by[4]) {
  return {r.position.x - by[SIDE_LEFT], r.position.y - by[SIDE_TOP], r.size.x + by[SIDE_LEFT] + by[SIDE_RIGHT],
          r.size.y + by[SIDE_TOP] + by[SIDE_BOTTOM]};
}

// A soft halo: full colour at the rounded rectangle, fading to nothing `size` pixels out.
void soft_halo(Canvas& canvas, const Rect2& r, const double radii[4], double size, Color color, int detail,
               bool fill_inside) {
  if (size <= 0 || color.a <= 0) return;
  int counts[4];
  double outer_r[4];
  for (int k = 0; k < 4; ++k) {
    // Adding the size to the radius keeps the fade equally wide around a corner: radius 8 with
    // size 6 fades out at radius 14. A square corner gets a round fade, since its inner points all
    // fall on the corner while the outer ones spread along an arc.
    outer_r[k] = radii[k] + size;
    counts[k] = detail;
  }
  std::vector<Vec2> in, out;
  rounded_outline(r, radii, counts, in);
  const double grow4[4] = {size, size, size, size};
  rounded_outline(grown(r, grow4), outer_r, counts, out);
  // The outer colour keeps the same red, green and blue with alpha 0, so only the opacity changes
  // across the band.
  ring(canvas, out, in, color.with_alpha(0.0f), color);
  if (fill_inside) canvas.fill_convex_polygon(in, color);
}

}  // namespace

// Paints from back to front: glow, shadow, fill, border. The order matters because each step may
// cover part of the one before.
void StyleBoxFlat::draw(Canvas& canvas, const Rect2& rect_in) const {
  Rect2 rect = grown(rect_in, expand_margin);
  if (rect.size.x <= 0 || rect.size.y <= 0) return;
  const int detail = std::max(1, corner_detail);
  // With border_outside the given rectangle stays the fill area and the border is added around it;
  // otherwise the border is taken out of the rectangle. From here on, outer is the edge of the
  // border and inner the edge of the fill.
  Rect2 outer = border_outside ? grown(rect, border_width) : rect;
  double outer_r[4];
  // Indexes k and k + 1 are the two sides that meet at corner k in left, top, right, bottom order:
  // corner 0 takes left and top, corner 3 bottom and left. An outside border of 4 around a radius
  // of 8 gives an outer radius of 12.
  for (int k = 0; k < 4; ++k) outer_r[k] = corner_radius[k] + (border_outside ? std::max(border_width[k], border_width[(k + 1) % 4]) : 0.0);
  if (glow_size > 0) soft_halo(canvas, outer, outer_r, glow_size, glow_color, detail, false);
  if (shadow_size > 0 || (shadow_offset != Vec2() && shadow_color.a > 0)) {
    Rect2 sr{outer.position + shadow_offset, outer.size};
    if (shadow_size > 0) {
      // The shadow is filled inside as well, since its offset can move that part out from under
      // the box. The glow passes false and leaves the area under the box unpainted.
      soft_halo(canvas, sr, outer_r, shadow_size, shadow_color, detail, true);
    } else {
      int counts[4] = {detail, detail, detail, detail};
      std::vector<Vec2> pts;
      rounded_outline(sr, outer_r, counts, pts);
      canvas.fill_convex_polygon(pts, shadow_color);
    }
  }
  const bool has_border = (border_width[0] > 0 || border_width[1] > 0 || border_width[2] > 0 || border_width[3] > 0) &&
                          border_color.a > 0;
  const bool rounded = outer_r[0] > 0 || outer_r[1] > 0 || outer_r[2] > 0 || outer_r[3] > 0;
  int counts[4];
  // Square corners need a single point. The same counts serve both the outer and the inner
  // outline, which the border ring depends on.
  for (int k = 0; k < 4; ++k) counts[k] = outer_r[k] > 0 ? detail : 0;
  Rect2 inner = border_outside ? rect
                               : Rect2(rect.position.x + border_width[SIDE_LEFT], rect.position.y + border_width[SIDE_TOP],
                                       std::max(0.0, rect.size.x - border_width[SIDE_LEFT] - border_width[SIDE_RIGHT]),
                                       std::max(0.0, rect.size.y - border_width[SIDE_TOP] - border_width[SIDE_BOTTOM]));
  // The fill's radius is the outer radius less the wider of the two sides at that corner: 12 with
  // borders of 4 and 2 leaves 8. A border wider than the radius gives a square inner corner.
  double inner_r[4];
  const int side_a[4] = {SIDE_LEFT, SIDE_RIGHT, SIDE_RIGHT, SIDE_LEFT};
  const int side_b[4] = {SIDE_TOP, SIDE_TOP, SIDE_BOTTOM, SIDE_BOTTOM};
  for (int k = 0; k < 4; ++k)
    inner_r[k] = std::max(0.0, outer_r[k] - std::max(border_width[side_a[k]], border_width[side_b[k]]));
  if (!rounded) {
    // With a border the fill stops at its inner edge, so a translucent border does not show the
    // fill colour beneath it.
    if (draw_center && bg_color.a > 0) canvas.draw_rect(has_border ? inner : outer, bg_color);
    if (has_border) {
      // Four bands: top and bottom full width, the sides between them.
      double l = outer.position.x, t = outer.position.y, r = outer.end().x, b = outer.end().y;
      // Band widths are measured from the two rectangles, not read from border_width, so the same
      // code serves inside and outside borders. The side bands leave out the corners, which would
      // otherwise be painted twice and show darker with a translucent colour.
      double bl = inner.position.x - l, bt = inner.position.y - t, br = r - inner.end().x, bb = b - inner.end().y;
      if (bt > 0) canvas.draw_rect({l, t, r - l, bt}, border_color);
      if (bb > 0) canvas.draw_rect({l, b - bb, r - l, bb}, border_color);
      if (bl > 0) canvas.draw_rect({l, t + bt, bl, b - t - bt - bb}, border_color);
      if (br > 0) canvas.draw_rect({r - br, t + bt, br, b - t - bt - bb}, border_color);
    }
    return;
  }
  std::vector<Vec2> out_pts, in_pts;
  rounded_outline(outer, outer_r, counts, out_pts);
  // The two bands of a rounded fill that its corners leave whole, for the renderer to know
  // what the box hides.
  auto mark_inside = [&](const Rect2& r, const double* radius, Color color) {
    // In a 100 by 40 box with radius 10 on all corners the first band is 80 by 40 and the second
    // 100 by 20. Together they form a cross that omits the four corner squares, where the
    // background shows through.
    const double l = std::max(radius[CORNER_TOP_LEFT], radius[CORNER_BOTTOM_LEFT]);
    const double rr = std::max(radius[CORNER_TOP_RIGHT], radius[CORNER_BOTTOM_RIGHT]);
    const double t = std::max(radius[CORNER_TOP_LEFT], radius[CORNER_TOP_RIGHT]);
    const double b = std::max(radius[CORNER_BOTTOM_LEFT], radius[CORNER_BOTTOM_RIGHT]);
    if (r.size.x > l + rr) canvas.mark_opaque({r.position.x + l, r.position.y, r.size.x - l - rr, r.size.y}, color);
    if (r.size.y > t + b) canvas.mark_opaque({r.position.x, r.position.y + t, r.size.x, r.size.y - t - b}, color);
  };
  if (has_border) {
    // An inner corner that has shrunk to radius 0 still gets as many points as the outer one, all
    // in the same place, so the two outlines stay matched.
    rounded_outline(inner, inner_r, counts, in_pts);
    if (draw_center && bg_color.a > 0) {
      canvas.fill_convex_polygon(in_pts, bg_color);
      mark_inside(inner, inner_r, bg_color);
    }
    canvas.fill_convex_ring(out_pts, in_pts, border_color);
  } else if (draw_center && bg_color.a > 0) {
    canvas.fill_convex_polygon(out_pts, bg_color);
    mark_inside(outer, outer_r, bg_color);
  }
}

// ---- textured ---------------------------------------------------------------------------------

void StyleBoxTexture::set_texture_margin_all(double m) {
  for (double& t : texture_margin) t = m;
}

void StyleBoxTexture::scale_own_margins(double factor) {
  for (double& t : texture_margin) t *= factor;
  // Remembers the factor so that draw can turn the scaled margins back into image pixels: a 12
  // pixel image border scaled by 2 is stored as 24 and divided by 2 again when the source is cut.
  source_scale_ *= factor;
}

namespace {
// More tiles than this in one cell are not drawn: the cell is left empty.
constexpr int MAX_TILES = 4096;
}  // namespace

void StyleBoxTexture::draw(Canvas& canvas, const Rect2& rect_in) const {
  if (!texture) return;
  Rect2 d = grown(rect_in, expand_margin);
  if (d.size.x <= 0 || d.size.y <= 0) return;
  Rect2 s = (region_rect.size.x > 0 && region_rect.size.y > 0) ? region_rect : Rect2(Vec2(), texture->get_size());
  // Source margins stay in image pixels; the drawn ones follow a scale applied to the box.
  double sm[4], dm[4];
  for (int k = 0; k < 4; ++k) {
    dm[k] = std::max(0.0, texture_margin[k]);
    sm[k] = dm[k] / source_scale_;
  }
  // A box smaller than its borders shrinks them evenly.
  double fx = dm[SIDE_LEFT] + dm[SIDE_RIGHT] > d.size.x ? d.size.x / (dm[SIDE_LEFT] + dm[SIDE_RIGHT]) : 1.0;
  // Each axis shrinks on its own: left and right margins of 30 in a box 40 wide are both
  // multiplied by 2/3 and become 20. The source margins are not shrunk, so the whole border image
  // is squeezed instead of cropped.
  double fy = dm[SIDE_TOP] + dm[SIDE_BOTTOM] > d.size.y ? d.size.y / (dm[SIDE_TOP] + dm[SIDE_BOTTOM]) : 1.0;
  dm[SIDE_LEFT] *= fx;
  dm[SIDE_RIGHT] *= fx;
  dm[SIDE_TOP] *= fy;
  dm[SIDE_BOTTOM] *= fy;
  // Four cut positions per axis bound three columns and three rows; cell (i, j) lies between
  // entries i and i + 1, j and j + 1.
  const double dx[4] = {d.position.x, d.position.x + dm[SIDE_LEFT], d.end().x - dm[SIDE_RIGHT], d.end().x};
  const double dy[4] = {d.position.y, d.position.y + dm[SIDE_TOP], d.end().y - dm[SIDE_BOTTOM], d.end().y};
  const double sx[4] = {s.position.x, s.position.x + sm[SIDE_LEFT], s.end().x - sm[SIDE_RIGHT], s.end().x};
  const double sy[4] = {s.position.y, s.position.y + sm[SIDE_TOP], s.end().y - sm[SIDE_BOTTOM], s.end().y};
  const Texture* tex = texture.get();
  // One cell of the nine, repeated along the axes whose stretch mode tiles.
  auto cell = [&](int i, int j) {
    double dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
    double sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
    // Skips a middle with no room left and a source whose margins use up the region. It also keeps
    // the tile sizes used as divisors below above 0.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    auto tiles = [](AxisStretch mode, bool middle, double dlen, double slen, double mscale, double& tile, int& n) {
      // Corners, and edges across their thickness, are one piece; only the middle column repeats
      // horizontally and only the middle row vertically.
      if (!middle || mode == AxisStretch::STRETCH) {
        tile = dlen;
        n = 1;
        return;
      }
      // Size of one tile on screen, so tiles grow with a scale applied to the box. For a length of
      // 100 and a tile of 32, TILE needs 4 tiles with the last cut to 4, while TILE_FIT rounds to
      // 3 tiles of 33.3 each. The small 1e-9 stops a rounding error from adding an extra tile to
      // an exact fit.
      double natural = slen * mscale;
      // Counted as a real first: a sliver of a source can ask for more tiles than an int holds.
      const double count = mode == AxisStretch::TILE_FIT ? std::round(dlen / natural) : std::ceil(dlen / natural - 1e-9);
      // At least one tile is used, so a TILE_FIT length of 10 with a 32 tile gives one tile
      // squeezed to 10. Capping at MAX_TILES + 1 still fails the limit below, and the product of
      // two capped counts fits an int.
      n = count >= 1.0 ? static_cast<int>(std::min(count, static_cast<double>(MAX_TILES + 1))) : 1;
      tile = mode == AxisStretch::TILE_FIT ? dlen / n : natural;
    };
    double tw, th;
    int nx, ny;
    tiles(axis_stretch_horizontal, i == 1, dw, sw, source_scale_, tw, nx);
    tiles(axis_stretch_vertical, j == 1, dh, sh, source_scale_, th, ny);
    // The limit is on the whole cell, not per axis: 100 by 50 tiles make 5000 and are skipped.
    if (nx * ny > MAX_TILES) return;
    // Snapped to whole target pixels, the cells and tiles meet without seams at any position.
    TextureDrawOptions snap;
    snap.pixel_snap = true;
    for (int yy = 0; yy < ny; ++yy) {
      double y0 = dy[j] + yy * th, h = std::min(th, dy[j + 1] - y0);
      for (int xx = 0; xx < nx; ++xx) {
        double x0 = dx[i] + xx * tw, w = std::min(tw, dx[i + 1] - x0);
        // A cut last tile shows the matching part of the source.
        Rect2 src{sx[i], sy[j], sw * (w / tw), sh * (h / th)};
        canvas.draw_texture_rect_ex(tex, {x0, y0, w, h}, src, modulate_color, snap);
      }
    }
  };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (draw_center || i != 1 || j != 1) cell(i, j);
}

// ---- records ----------------------------------------------------------------------------------

double hold_record_number(double v, double lo, double hi, const std::string& key, const std::string& where) {
  // A value that is not a number fails both comparisons here and the one below, so it ends up at
  // hi.
  if (v >= lo && v <= hi) return v;
  const double held = v < lo ? lo : hi;  // infinities land on their side
  log_warning("Theme: '%s' of %s is %g, past what can be drawn; using %g", key.c_str(), where.c_str(), v, held);
  return held;
}

std::optional<Color> color_from_json(const Json& j, bool* held) {
  if (held) *held = false;
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a three-entry array gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return std::nullopt;
      // Held as a double first: a float cannot take every number a record may hold.
      const double v = j[i].get<double>();
      const double hi = i == 3 ? 1.0 : MAX_COLOR_CHANNEL;
      const double kept = std::clamp(v, 0.0, hi);
      if (kept != v && held) *held = true;
      c[i] = static_cast<float>(kept);
    }
    return Color(c[0], c[1], c[2], c[3]);
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    // The length and digit checks come before std::stoul, which would throw on text without digits
    // and stop early at a bad character. Eight hex digits still fit a 32-bit unsigned long.
    if (s.size() != 6 && s.size() != 8) return std::nullopt;
    for (char ch : s)
      if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    unsigned long v = std::stoul(s, nullptr, 16);
    if (s.size() == 6) return Color::from_hex(static_cast<unsigned>(v));
    // The last two digits are the alpha: "ff000080" splits into ff0000 and 128 / 255, about 0.5.
    return Color::from_hex(static_cast<unsigned>(v >> 8), (v & 0xff) / 255.0f);
  }
  return std::nullopt;
}

Json color_to_json(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

namespace {

// Where a length may be negative (margins reaching in, offsets) and where it may not.
constexpr double ANY_LENGTH = -MAX_RECORD_LENGTH;
constexpr double NO_NEGATIVE = 0.0;

// Returns true only when out was written. A single number fills all four entries; a missing key
// returns false silently and a malformed value returns false with a warning.
bool read4(const Json& j, const char* key, double out[4], const std::string& where, double lo) {
  if (!j.contains(key)) return false;
  const Json& v = j[key];
  if (v.is_number()) {
    const double held = hold_record_number(v.get<double>(), lo, MAX_RECORD_LENGTH, key, where);
    for (int k = 0; k < 4; ++k) out[k] = held;
    return true;
  }
  if (v.is_array() && v.size() == 4) {
    // Collected here first, so a bad third entry does not leave out half changed.
    double tmp[4];
    for (int k = 0; k < 4; ++k) {
      if (!v[k].is_number()) {
        log_warning("Theme: '%s' of %s wants numbers", key, where.c_str());
        return false;
      }
      tmp[k] = hold_record_number(v[k].get<double>(), lo, MAX_RECORD_LENGTH, key, where);
    }
    std::copy(tmp, tmp + 4, out);
    return true;
  }
  log_warning("Theme: '%s' of %s wants a number or four numbers", key, where.c_str());
  return false;
}

void read_color(const Json& j, const char* key, Color& out, const std::string& where) {
  if (!j.contains(key)) return;
  bool held = false;
  if (auto c = color_from_json(j[key], &held)) {
    out = *c;
    if (held)
      log_warning("Theme: '%s' of %s has channels past what can be drawn; held to 0-%g (alpha 0-1)", key,
                  where.c_str(), MAX_COLOR_CHANNEL);
  } else {
    log_warning("Theme: '%s' of %s is not a colour", key, where.c_str());
  }
}

// The caller passes a field that already has its default, so a missing key or a wrong type simply
// leaves that default in place.
void read_real(const Json& j, const char* key, double& out, const std::string& where, double lo, double hi) {
  if (!j.contains(key)) return;
  if (j[key].is_number()) out = hold_record_number(j[key].get<double>(), lo, hi, key, where);
  else log_warning("Theme: '%s' of %s wants a number", key, where.c_str());
}

void read_bool(const Json& j, const char* key, bool& out, const std::string& where) {
  if (!j.contains(key)) return;
  if (j[key].is_boolean()) out = j[key].get<bool>();
  else log_warning("Theme: '%s' of %s wants true or false", key, where.c_str());
}

AxisStretch read_stretch(const Json& j, const char* key, AxisStretch def, const std::string& where) {
  if (!j.contains(key)) return def;
  std::string v = j[key].is_string() ? j[key].get<std::string>() : "";
  if (v == "stretch") return AxisStretch::STRETCH;
  if (v == "tile") return AxisStretch::TILE;
  if (v == "tile_fit") return AxisStretch::TILE_FIT;
  log_warning("Theme: '%s' of %s wants stretch, tile or tile_fit", key, where.c_str());
  return def;
}

const char* stretch_name(AxisStretch a) {
  return a == AxisStretch::TILE ? "tile" : a == AxisStretch::TILE_FIT ? "tile_fit" : "stretch";
}

Json four(const double v[4]) { return Json::array({v[0], v[1], v[2], v[3]}); }

}  // namespace

// Each box starts with its class defaults and the readers overwrite only what the record supplies
// well-formed. A bad field therefore costs a warning, not the box; only a non-object or an unknown
// type returns nullptr.
StyleBoxRef style_box_from_json(const Json& j, const std::string& where) {
  if (!j.is_object()) {
    log_warning("Theme: %s is not an object", where.c_str());
    return nullptr;
  }
  std::string type = json_string(j, "type", "StyleBoxFlat");
  StyleBoxRef out;
  if (type == "StyleBoxFlat") {
    auto b = std::make_shared<StyleBoxFlat>();
    read_color(j, "bg_color", b->bg_color, where);
    read_color(j, "border_color", b->border_color, where);
    read_color(j, "shadow_color", b->shadow_color, where);
    read_color(j, "glow_color", b->glow_color, where);
    read4(j, "border_width", b->border_width, where, NO_NEGATIVE);
    read4(j, "corner_radius", b->corner_radius, where, NO_NEGATIVE);
    read4(j, "expand_margin", b->expand_margin, where, ANY_LENGTH);
    read_real(j, "shadow_size", b->shadow_size, where, NO_NEGATIVE, MAX_RECORD_LENGTH);
    read_real(j, "glow_size", b->glow_size, where, NO_NEGATIVE, MAX_RECORD_LENGTH);
    // Read as a real to share the bounds check, then cut to a whole number: 8.7 becomes 8. The
    // bounds of 1 to MAX_CORNER_DETAIL keep the cast in range.
    double detail = b->corner_detail;
    read_real(j, "corner_detail", detail, where, 1, MAX_CORNER_DETAIL);
    b->corner_detail = static_cast<int>(detail);
    if (j.contains("shadow_offset")) {
      const Json& o = j["shadow_offset"];
      if (o.is_array() && o.size() == 2 && o[0].is_number() && o[1].is_number())
        b->shadow_offset = {hold_record_number(o[0].get<double>(), ANY_LENGTH, MAX_RECORD_LENGTH, "shadow_offset", where),
                            hold_record_number(o[1].get<double>(), ANY_LENGTH, MAX_RECORD_LENGTH, "shadow_offset", where)};
      else log_warning("Theme: 'shadow_offset' of %s wants [x, y]", where.c_str());
    }
    read_bool(j, "draw_center", b->draw_center, where);
    read_bool(j, "border_outside", b->border_outside, where);
    out = b;
  } else if (type == "StyleBoxTexture") {
    auto b = std::make_shared<StyleBoxTexture>();
    std::string tex = json_string(j, "texture");
    if (!tex.empty()) {
      // A refused path leaves the box without a texture. It is still returned with its margins,
      // and draw paints nothing for it.
      if (!fs::is_safe_asset_path(tex)) log_warning("Theme: texture '%s' of %s is outside the assets", tex.c_str(), where.c_str());
      else b->texture = load_texture(tex);
    }
    if (j.contains("region")) {
      double r[4] = {0, 0, 0, 0};
      if (read4(j, "region", r, where, NO_NEGATIVE)) b->region_rect = {r[0], r[1], r[2], r[3]};
    }
    read4(j, "texture_margin", b->texture_margin, where, NO_NEGATIVE);
    read4(j, "expand_margin", b->expand_margin, where, ANY_LENGTH);
    b->axis_stretch_horizontal = read_stretch(j, "axis_stretch_horizontal", b->axis_stretch_horizontal, where);
    b->axis_stretch_vertical = read_stretch(j, "axis_stretch_vertical", b->axis_stretch_vertical, where);
    read_color(j, "modulate_color", b->modulate_color, where);
    read_bool(j, "draw_center", b->draw_center, where);
    out = b;
  } else if (type == "StyleBoxEmpty") {
    out = std::make_shared<StyleBoxEmpty>();
  } else {
    log_warning("Theme: %s has an unknown type '%s'", where.c_str(), type.c_str());
    return nullptr;
  }
  read4(j, "content_margin", out->content_margin, where, ANY_LENGTH);  // below 0: the box's default
  return out;
}

// Writes the keys that style_box_from_json reads, with every margin as four numbers. A
// StyleBoxEmpty matches neither cast and gets only its type and content margins.
Json style_box_to_json(const StyleBox& box) {
  Json j = Json::object();
  j["type"] = box.get_kind();
  j["content_margin"] = four(box.content_margin);
  if (auto* f = dynamic_cast<const StyleBoxFlat*>(&box)) {
    j["bg_color"] = color_to_json(f->bg_color);
    j["draw_center"] = f->draw_center;
    j["border_color"] = color_to_json(f->border_color);
    j["border_width"] = four(f->border_width);
    j["corner_radius"] = four(f->corner_radius);
    j["corner_detail"] = f->corner_detail;
    j["expand_margin"] = four(f->expand_margin);
    j["shadow_color"] = color_to_json(f->shadow_color);
    j["shadow_size"] = f->shadow_size;
    j["shadow_offset"] = Json::array({f->shadow_offset.x, f->shadow_offset.y});
    j["glow_color"] = color_to_json(f->glow_color);
    j["glow_size"] = f->glow_size;
    j["border_outside"] = f->border_outside;
  } else if (auto* t = dynamic_cast<const StyleBoxTexture*>(&box)) {
    j["texture"] = t->texture ? t->texture->path : std::string();
    // Without a region width the key is left out, and draw then uses the whole texture.
    if (t->region_rect.size.x > 0)
      j["region"] = Json::array({t->region_rect.position.x, t->region_rect.position.y, t->region_rect.size.x,
                                 t->region_rect.size.y});
    j["texture_margin"] = four(t->texture_margin);
    j["expand_margin"] = four(t->expand_margin);
    j["axis_stretch_horizontal"] = stretch_name(t->axis_stretch_horizontal);
    j["axis_stretch_vertical"] = stretch_name(t->axis_stretch_vertical);
    j["modulate_color"] = color_to_json(t->modulate_color);
    j["draw_center"] = t->draw_center;
  }
  return j;
}

std::string find_record_file(const std::string& path) {
  if (path.empty()) return {};
  // The first match wins, so an exact name goes before one with ".json" and both before "assets/".
  // For "themes/a" the order is themes/a, themes/a.json, assets/themes/a, assets/themes/a.json.
  // Directories are passed over, so a folder of the same name does not hide the record.
  for (const std::string& cand : {path, path + ".json", "assets/" + path, "assets/" + path + ".json"}) {
    std::string full = fs::globalize(cand);
    if (fs::exists(full) && !fs::is_dir(full)) return full;
  }
  return {};
}

StyleBoxRef load_style_box(const std::string& path) {
  // Keyed by the path as written, so "a" and "a.json" give two separate boxes even when they come
  // from one file. The map holds a reference to each box, which keeps it alive until the program
  // ends; use duplicate() to alter one without affecting its other users.
  static std::map<std::string, StyleBoxRef> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  std::string file = find_record_file(path);
  if (file.empty()) {
    log_warning("Theme: no style box record '%s'", path.c_str());
    return nullptr;
  }
  auto j = read_json_file(file);
  if (!j) {
    log_warning("Theme: style box record '%s' is not valid JSON", path.c_str());
    return nullptr;
  }
  StyleBoxRef b = style_box_from_json(*j, "'" + path + "'");
  // Only successes are stored. A missing or malformed record is looked up again, and warned about
  // again, on the next call.
  if (b) loaded[path] = b;
  return b;
}

}  // namespace eng
