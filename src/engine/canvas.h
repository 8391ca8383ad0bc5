// Immediate drawing interface handed to Node2D::_draw. Coordinates are local to the node; the
// renderer applies the node's global transform and inherited modulation.
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

class Texture;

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
  // Draws `src` of the texture (all of it when src.size is zero) into `dst`.
  virtual void draw_texture_rect(const Texture* tex, const Rect2& dst, const Rect2& src,
                                 Color modulate = Color::white(), bool flip_h = false) = 0;
  virtual void draw_string(const std::string& text, Vec2 pos, int font_size, Color color,
                           int outline_size = 0, Color outline_color = Color::black()) = 0;
};

}  // namespace eng
