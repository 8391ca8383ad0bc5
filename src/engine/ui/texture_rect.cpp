/*
 * Draws textures and plain colours as controls, and turns SVG files into textures. A TextureRect
 * reports its texture's size as a minimum unless told to ignore it; at draw time get_draw_rects
 * turns the stretch mode into a target and a source rectangle, which _draw hands to the canvas
 * with the flip, tile and filter settings. The SVG loader stands apart from the controls and
 * shares textures through a static cache.
 */
#include "engine/ui/texture_rect.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/canvas.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/render/image_data.h"
#include "engine/core/log.h"

namespace eng {

TextureRect::TextureRect(std::string name, TextureRef texture)
    : Control(std::move(name)), texture_(std::move(texture)) {
  mouse_filter = MouseFilter::PASS;
}

void TextureRect::set_texture(TextureRef texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  update_minimum_size();
}

void TextureRect::set_expand_mode(ExpandMode mode) {
  if (mode == expand_mode_) return;
  expand_mode_ = mode;
  update_minimum_size();
}

Vec2 TextureRect::_get_minimum_size() const {
  if (!texture_ || expand_mode_ == ExpandMode::IGNORE_SIZE) return {};
  return texture_->get_size();
}

void TextureRect::get_draw_rects(Rect2& dst, Rect2& src) const {
  const Vec2 size = get_size();
  const Vec2 ts = texture_ ? texture_->get_size() : Vec2();
  dst = {Vec2(), size};
  src = {Vec2(), ts};
  // Returning here leaves the full control rectangle and an empty source, and keeps the divisions
  // below away from zero.
  if (ts.x <= 0 || ts.y <= 0) return;
  switch (stretch_mode) {
    case StretchMode::SCALE:
      break;
    case StretchMode::TILE:
      src = {Vec2(), size};  // the source reaches past the edges: drawn tiled
      break;
    case StretchMode::KEEP:
      dst = {Vec2(), ts};
      break;
    case StretchMode::KEEP_CENTERED:
      dst = {((size - ts) * 0.5), ts};
      // Whole pixels keep the picture from being smeared: a 50 wide texture in 101 lands at 25,
      // not 25.5. A texture larger than the control gets a negative offset.
      dst.position = {std::floor(dst.position.x), std::floor(dst.position.y)};
      break;
    case StretchMode::KEEP_ASPECT:
    case StretchMode::KEEP_ASPECT_CENTERED: {
      // The smaller ratio fits both sides: 50x50 in 200x100 gives min(4, 2) = 2, so 100x100,
      // centred at x = 50.
      double s = std::min(size.x / ts.x, size.y / ts.y);
      Vec2 d = ts * s;
      dst = {stretch_mode == StretchMode::KEEP_ASPECT_CENTERED ? (size - d) * 0.5 : Vec2(), d};
      break;
    }
    case StretchMode::KEEP_ASPECT_COVERED: {
      // The larger ratio fills both sides: 50x50 in 200x100 gives 4, so a 50x25 strip starting at
      // y = 12.5 is shown.
      double s = std::max(size.x / ts.x, size.y / ts.y);
      Vec2 shown = size / s;  // in texture pixels
      src = {(ts - shown) * 0.5, shown};
      break;
    }
  }
}

void TextureRect::_draw(Canvas& canvas) {
  if (!texture_) return;
  Rect2 dst, src;
  get_draw_rects(dst, src);
  TextureDrawOptions o;
  o.flip_h = flip_h;
  o.flip_v = flip_v;
  o.tile = stretch_mode == StretchMode::TILE;
  o.filter = texture_filter;
  canvas.draw_texture_rect_ex(texture_.get(), dst, src, Color::white(), o);
}

ColorRect::ColorRect(std::string name, Color c) : Control(std::move(name)), color(c) {}

void ColorRect::_draw(Canvas& canvas) {
  if (color.a > 0) canvas.draw_rect({Vec2(), get_size()}, color);
}

TextureRef load_svg_texture(const std::string& path, int width, int height) {
  // Weak references let a texture die with its last user; an expired entry is loaded again and
  // overwritten.
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  const std::string key = path + "|" + std::to_string(width) + "x" + std::to_string(height);
  if (auto it = cache.find(key); it != cache.end())
    if (TextureRef t = it->second.lock()) return t;
  const std::string full = fs::globalize(path);
  SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
  if (!rw) {
    log_warning("Texture: cannot open '%s'", path.c_str());
    return nullptr;
  }
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  s = to_rgba32(s);
  if (!s) {
    log_warning("Texture: '%s' is not a readable SVG (%s)", path.c_str(), IMG_GetError());
    return nullptr;
  }
  Image img(s->w, s->h);
  SDL_LockSurface(s);
  // Copied row by row because a surface's pitch may be wider than its w * 4 bytes of pixels.
  for (int y = 0; y < s->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, static_cast<size_t>(s->w) * 4,
                &img.rgba[static_cast<size_t>(y) * s->w * 4]);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  TextureRef t = create_texture(img);
  if (t) t->path = path;
  cache[key] = t;
  return t;
}

}  // namespace eng
