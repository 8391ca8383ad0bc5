// Pictures and plain colour as controls.
//   TextureRect  a texture drawn by a stretch mode: SCALE (fill the rectangle), TILE, KEEP
//                (its own size at the top-left), KEEP_CENTERED, KEEP_ASPECT (fit inside),
//                KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED (fill and crop); nearest or linear
//                filtering; tinted by self_modulate. SVG files load through SDL_image at the
//                size asked (load_svg_texture).
//   ColorRect    a filled rectangle of `color`; stops the pointer (a backdrop).
#pragma once
#include <string>

#include "engine/ui/control.h"
#include "engine/render/texture.h"

namespace eng {

enum class StretchMode { SCALE, TILE, KEEP, KEEP_CENTERED, KEEP_ASPECT, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };
// KEEP_SIZE: the texture's size is the minimum size; IGNORE_SIZE: no minimum from the texture.
enum class ExpandMode { KEEP_SIZE, IGNORE_SIZE };

class TextureRect : public Control {
 public:
  explicit TextureRect(std::string name = {}, TextureRef texture = nullptr);

  void set_texture(TextureRef texture);
  const TextureRef& get_texture() const { return texture_; }
  void set_expand_mode(ExpandMode mode);
  StretchMode stretch_mode = StretchMode::SCALE;
  bool flip_h = false;
  bool flip_v = false;
  TextureFilter texture_filter = TextureFilter::INHERIT;

  // Where the picture lands and which part of it shows, for the current size.
  void get_draw_rects(Rect2& dst, Rect2& src) const;

  Vec2 _get_minimum_size() const override;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "TextureRect"; }
  const char* get_class() const override { return "TextureRect"; }

 private:
  TextureRef texture_;
  ExpandMode expand_mode_ = ExpandMode::KEEP_SIZE;
};

class ColorRect : public Control {
 public:
  explicit ColorRect(std::string name = {}, Color color = Color::white());
  Color color;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "ColorRect"; }
  const char* get_class() const override { return "ColorRect"; }
};

// An SVG picture rasterised at `width` x `height` (0 keeps the file's own size for that side,
// scaled to keep the aspect when the other is given). Cached per path and size; nullptr and a
// warning when the file is missing or not an SVG.
TextureRef load_svg_texture(const std::string& path, int width = 0, int height = 0);

}  // namespace eng
