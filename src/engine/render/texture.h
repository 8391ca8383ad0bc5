// Textures loaded from asset files (PNG through SDL_image). Game code sees only sizes, regions
// and handles; the pixels stay in the engine and each renderer keeps its own GPU / software copy.
// Loading goes through a process-wide cache: while anyone holds a texture, loading the same path
// again hands back the same object.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class TextureFilter { INHERIT, NEAREST, LINEAR };

struct ImageData;  // pixel storage, engine-internal
struct Image;

class Texture {
 public:
  Texture();
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width = 0;
  int height = 0;
  std::string path;
  // Sampling when drawn scaled; a node's own filter (when not INHERIT) wins.
  TextureFilter filter = TextureFilter::LINEAR;
  // Drawn tiled when a source rectangle reaches past the texture's edges.
  bool repeat = false;

  Vec2 get_size() const { return {static_cast<double>(width), static_cast<double>(height)}; }
  // The texture that holds the pixels, and where this one lies in it (a plain texture is its
  // own base; a region points into its atlas).
  virtual const Texture* get_base() const { return this; }
  virtual Rect2 get_base_region() const { return {0.0, 0.0, static_cast<double>(width), static_cast<double>(height)}; }

  // Engine-internal: the pixels (null for a region, whose base holds them).
  std::shared_ptr<ImageData> image;
};
using TextureRef = std::shared_ptr<Texture>;

// Everything about a texture that decides how it draws (its pixels, region, filter and
// repeat): equal keys draw the same. Zero for none.
uint64_t texture_draw_key(const Texture* texture);

// A rectangle of another texture (one animation frame cut out of a sheet, one tile).
class AtlasTexture : public Texture {
 public:
  AtlasTexture(TextureRef atlas, const Rect2& region);
  const Texture* get_base() const override;
  Rect2 get_base_region() const override;
  const Rect2& get_region() const { return region_; }

 private:
  TextureRef atlas_;
  Rect2 region_;  // in the atlas' own coordinates
};

// Loads a PNG (any SDL_image format) through the cache. The path goes through fs::globalize
// ("assets/x.png", "res://x.png", "user://x.png" or absolute). Missing or unreadable files give
// nullptr and a warning.
TextureRef load_texture(const std::string& path);
// True when the cache holds a live texture for this path (nothing is loaded).
bool is_texture_cached(const std::string& path);

// A texture made from RGBA bytes (width * height * 4, rows top to bottom).
TextureRef create_texture(int width, int height, const uint8_t* rgba);
TextureRef create_texture(const Image& image);
// A solid-colour texture (tests, placeholders).
TextureRef create_solid_texture(int width, int height, Color color);

// A region of a texture; regions of regions point into the same base. The region is clipped to
// the source; an empty result gives nullptr.
TextureRef make_texture_region(const TextureRef& source, const Rect2& region);
// Cuts a sheet into square cells of `side` pixels, row by row, left to right. cols / rows <= 0
// take as many as fit. A side <= 0 or a missing sheet gives an empty list.
std::vector<TextureRef> cut_square_frames(const TextureRef& sheet, int side, int cols = 0, int rows = 0);
// One row of such cells (the frames of one facing in a direction sheet).
std::vector<TextureRef> cut_square_row(const TextureRef& sheet, int side, int row, int count);

// Copies a texture's pixels (a region's own rectangle of its atlas) into `out`, RGBA rows top
// to bottom, without touching the file again. False (out untouched) when there are no pixels.
bool copy_texture_pixels(const TextureRef& texture, Image& out);

}  // namespace eng
