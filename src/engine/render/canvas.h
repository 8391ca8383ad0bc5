// Immediate drawing interface handed to Node2D::_draw. Coordinates are local to the node; the
// renderer applies the node's global transform, the camera and the inherited modulation.
// Colours may exceed 1: the renderer adds what lies above 1 in a second, additive pass, so hit
// flashes look brighter instead of clamping at white.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

class Font;
struct TextLayout;

struct TextureDrawOptions {
  bool flip_h = false;
  bool flip_v = false;
  // Tile the texture when the source rectangle reaches past its edges (repeating textures).
  bool tile = false;
  TextureFilter filter = TextureFilter::INHERIT;
  // Corners land on whole target pixels, so pieces drawn side by side (the cells of a
  // nine-slice box) meet without a seam wherever the control sits.
  bool pixel_snap = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0) = 0;
  virtual void draw_circle(Vec2 center, double radius, Color color, bool filled = true,
                           double width = 1.0, int segments = 32) = 0;
  virtual void draw_arc(Vec2 center, double radius, double start_angle, double end_angle,
                        int segments, Color color, double width = 1.0) = 0;
  virtual void draw_line(Vec2 from, Vec2 to, Color color, double width = 1.0) = 0;
  virtual void draw_polyline(const std::vector<Vec2>& points, Color color, double width = 1.0) = 0;
  virtual void draw_polygon(const std::vector<Vec2>& points, Color color) = 0;
  virtual void draw_polygon_colors(const std::vector<Vec2>& points, const std::vector<Color>& colors) = 0;
  // A convex polygon; renderers may fill it faster than draw_polygon can.
  virtual void fill_convex_polygon(const std::vector<Vec2>& points, Color color) { draw_polygon(points, color); }
  // The band between two convex outlines, `inner` inside `outer` (borders of rounded boxes).
  virtual void fill_convex_ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color);
  // A list of triangles (three points each) with a colour per point: soft shadows and glows.
  virtual void draw_triangles(const std::vector<Vec2>& /*points*/, const std::vector<Color>& /*colors*/) {}
  // Draws `src` of the texture (all of it when src.size is zero) into `dst`.
  virtual void draw_texture_rect(const Texture* tex, const Rect2& dst, const Rect2& src,
                                 Color modulate = Color::white(), bool flip_h = false) = 0;
  // `pos` is the left end of the first line's baseline; the default font is used.
  virtual void draw_string(const std::string& text, Vec2 pos, int font_size, Color color,
                           int outline_size = 0, Color outline_color = Color::black()) = 0;

  // Texture drawing with flips, tiling and filter. The default forwards to draw_texture_rect.
  virtual void draw_texture_rect_ex(const Texture* tex, const Rect2& dst, const Rect2& src, Color modulate,
                                    const TextureDrawOptions& options) {
    draw_texture_rect(tex, dst, src, modulate, options.flip_h);
  }
  // Draws laid-out text with its top-left corner at `pos` (see Font::layout). `outline_size`
  // is the stroke width in pixels, half of it outside the glyphs.
  virtual void draw_text(const TextLayout& /*layout*/, Vec2 /*pos*/, Color /*color*/, int /*outline_size*/ = 0,
                         Color /*outline_color*/ = Color::black()) {}

  // Says that what was just drawn painted every pixel of `rect` (local) with `color`, so a
  // renderer may leave out what lies wholly under it when the colour is opaque. Shapes that
  // cannot tell (rounded boxes) name the rectangle inside them. Filled rectangles need not.
  virtual void mark_opaque(const Rect2& /*rect*/, Color /*color*/) {}

  // The part of the node's local space that can show on the target (for skipping what is off
  // screen); unbounded when the canvas cannot tell.
  virtual Rect2 get_visible_local_rect() const { return {-1e12, -1e12, 2e12, 2e12}; }

  // Conveniences.
  void draw_texture(const Texture* tex, Vec2 pos, Color modulate = Color::white()) {
    if (tex) draw_texture_rect(tex, Rect2(pos, tex->get_size()), Rect2(), modulate, false);
  }
};

inline void Canvas::fill_convex_ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color color) {
  if (outer.size() != inner.size() || outer.size() < 3) return;
  std::vector<Vec2> pts;
  std::vector<Color> cols;
  const size_t n = outer.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    pts.insert(pts.end(), {outer[i], outer[j], inner[j], outer[i], inner[j], inner[i]});
  }
  cols.assign(pts.size(), color);
  draw_triangles(pts, cols);
}

}  // namespace eng
