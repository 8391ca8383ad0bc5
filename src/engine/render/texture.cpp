// Texture loading, the process-wide texture cache, regions and sheet cutting.
#include "engine/render/texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/render/image_data.h"

namespace eng {
namespace {

// Turns image files and raw RGBA bytes into shared textures and cuts regions out of them.
// load_texture resolves the path, asks the cache and, for a PNG, reads just the header;
// ImageData::get decodes the pixels when something first needs them. Pixels built in memory go
// through from_surface instead. A region holds its source and adds up offsets until it reaches the
// texture that owns the pixels. Serials come from this counter and start at 1, so texture_draw_key
// can use 0 for no image.
uint64_t g_next_serial = 1;

// Holds weak pointers, so an entry does not keep its texture alive; lookups have to lock it or
// test it for expiry.
std::unordered_map<std::string, std::weak_ptr<Texture>>& cache() {
  static std::unordered_map<std::string, std::weak_ptr<Texture>> c;
  return c;
}

void ensure_img_init() {
  static bool done = false;
  if (done) return;
  done = true;
  IMG_Init(IMG_INIT_PNG);
}

// Takes ownership of the surface, which must already be RGBA32: the new ImageData frees it. Null
// passes through, so a failed to_rgba32 can be handed in directly.
TextureRef from_surface(SDL_Surface* rgba, const std::string& path) {
  if (!rgba) return nullptr;
  auto t = std::make_shared<Texture>();
  t->width = rgba->w;
  t->height = rgba->h;
  t->path = path;
  t->image = std::make_shared<ImageData>(rgba);
  return t;
}

// Width and height from a PNG's signature and IHDR chunk; false for anything else.
bool png_header_size(const std::string& full, int& w, int& h) {
  std::FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) return false;
  // 24 bytes reach far enough: signature at 0, chunk length at 8, chunk name at 12, width at 16,
  // height at 20.
  unsigned char b[24];
  const size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  static const unsigned char SIG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n < sizeof b || std::memcmp(b, SIG, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  auto be32 = [&](int at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
  };
  const uint32_t uw = be32(16), uh = be32(20);
  // Sides from 1 to 32768 pass. On false, w and h stay untouched and load_texture decodes the
  // whole file at once.
  if (uw == 0 || uh == 0 || uw > 1u << 15 || uh > 1u << 15) return false;
  w = static_cast<int>(uw);
  h = static_cast<int>(uh);
  return true;
}

}  // namespace

ImageData::ImageData(SDL_Surface* s) : serial(g_next_serial++), surface(s) {}
ImageData::ImageData(std::string file) : serial(g_next_serial++), file_(std::move(file)) {}
ImageData::~ImageData() {
  if (surface) SDL_FreeSurface(surface);
}

// Frees the pixels only if get() can read them back from a file; surfaces made in memory have no
// file and stay. Pointers handed out by get() dangle afterwards.
bool ImageData::release_pixels() {
  if (!surface || file_.empty()) return false;
  SDL_FreeSurface(surface);
  surface = nullptr;
  return true;
}

SDL_Surface* ImageData::get() {
  // A failed decode is remembered, so later calls return null without reading the file or warning
  // again.
  if (surface || decode_failed_ || file_.empty()) return surface;
  ensure_img_init();
  surface = to_rgba32(IMG_Load(file_.c_str()));
  if (!surface) {
    decode_failed_ = true;
    log_warning("Texture: cannot decode '%s' (%s)", file_.c_str(), IMG_GetError());
  }
  return surface;
}

// Consumes its argument: the result is either the same surface or a converted one with the input
// freed, even when the conversion fails.
SDL_Surface* to_rgba32(SDL_Surface* s) {
  if (!s) return nullptr;
  if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return c;
}

Texture::Texture() = default;
Texture::~Texture() = default;

uint64_t texture_draw_key(const Texture* t) {
  if (!t) return 0;
  const Texture* base = t->get_base();
  uint64_t h = hash_mix(uint64_t{1}, base && base->image ? base->image->serial : uint64_t{0});
  h = hash_mix(h, t->get_base_region());
  // Packs three settings without overlap: LINEAR (2) with its own repeat set and the base's clear
  // gives 2 * 4 + 1 = 9.
  h = hash_mix(h, static_cast<uint64_t>(t->filter) * 4 + (t->repeat ? 1 : 0) + (base && base->repeat ? 2 : 0));
  return h;
}

// The size is cut to whole pixels, while region_ keeps its fractions. Path and filter are copied
// once, so later changes to the atlas' filter do not reach this region.
AtlasTexture::AtlasTexture(TextureRef atlas, const Rect2& region) : atlas_(std::move(atlas)), region_(region) {
  width = static_cast<int>(region.size.x);
  height = static_cast<int>(region.size.y);
  if (atlas_) {
    path = atlas_->path;
    filter = atlas_->filter;
  }
}

const Texture* AtlasTexture::get_base() const { return atlas_ ? atlas_->get_base() : nullptr; }

// Offsets add up through nested regions: (8, 0) inside a region at (32, 16) lies at (40, 16) in
// the base.
Rect2 AtlasTexture::get_base_region() const {
  if (!atlas_) return region_;
  Rect2 parent = atlas_->get_base_region();
  return {parent.position + region_.position, region_.size};
}

TextureRef load_texture(const std::string& path) {
  if (path.empty()) {
    log_warning("Texture: empty path");
    return nullptr;
  }
  std::string full = fs::globalize(path);
  auto& c = cache();
  auto it = c.find(full);
  if (it != c.end()) {
    if (TextureRef live = it->second.lock()) return live;
  }
  TextureRef t;
  int w = 0, h = 0;
  if (png_header_size(full, w, h)) {
    // Sizes now, pixels when first drawn or copied.
    t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->path = path;
    t->image = std::make_shared<ImageData>(full);
  } else {
    ensure_img_init();
    SDL_Surface* s = IMG_Load(full.c_str());
    if (!s) {
      log_warning("Texture: cannot load '%s' (%s)", path.c_str(), IMG_GetError());
      return nullptr;
    }
    t = from_surface(to_rgba32(s), path);
    if (!t) {
      log_warning("Texture: cannot convert '%s' (%s)", path.c_str(), SDL_GetError());
      return nullptr;
    }
  }
  c[full] = t;
  // Drop dead entries now and then so the map does not grow with every file ever loaded.
  if (c.size() > 256 && c.size() % 64 == 0) {
    // The first sweep comes at 320 entries, the lowest multiple of 64 above 256. The entry just
    // stored survives it because t still holds the texture.
    for (auto i = c.begin(); i != c.end();) i = i->second.expired() ? c.erase(i) : std::next(i);
  }
  return t;
}

bool is_texture_cached(const std::string& path) {
  auto it = cache().find(fs::globalize(path));
  return it != cache().end() && !it->second.expired();
}

TextureRef create_texture(int width, int height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  // Copied row by row because the surface's pitch may be wider than width * 4, while the input
  // rows are tightly packed.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                rgba + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
  return from_surface(s, "");
}

TextureRef create_texture(const Image& image) {
  if (image.empty()) return nullptr;
  return create_texture(image.width, image.height, image.rgba.data());
}

TextureRef create_solid_texture(int width, int height, Color color) {
  if (width <= 0 || height <= 0) return nullptr;
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.set_pixel(x, y, color);
  return create_texture(img);
}

// Clips by edges, not by size: x -8 with width 24 becomes x 0 with width 16. The result keeps the
// source alive.
TextureRef make_texture_region(const TextureRef& source, const Rect2& region) {
  if (!source) return nullptr;
  double x0 = std::max(0.0, region.position.x), y0 = std::max(0.0, region.position.y);
  double x1 = std::min(static_cast<double>(source->width), region.end().x);
  double y1 = std::min(static_cast<double>(source->height), region.end().y);
  if (x1 <= x0 || y1 <= y0) return nullptr;
  return std::make_shared<AtlasTexture>(source, Rect2(x0, y0, x1 - x0, y1 - y0));
}

// Leftover pixels are ignored: a sheet 100 wide with side 32 has 3 columns, even if 5 are asked
// for. Frame (r, c) is at r * cols + c, with cols after this limit.
std::vector<TextureRef> cut_square_frames(const TextureRef& sheet, int side, int cols, int rows) {
  std::vector<TextureRef> out;
  if (!sheet || side <= 0) return out;
  int fit_c = sheet->width / side, fit_r = sheet->height / side;
  cols = cols > 0 ? std::min(cols, fit_c) : fit_c;
  rows = rows > 0 ? std::min(rows, fit_r) : fit_r;
  out.reserve(static_cast<size_t>(std::max(0, cols * rows)));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      out.push_back(std::make_shared<AtlasTexture>(sheet, Rect2(c * side, r * side, side, side)));
  return out;
}

std::vector<TextureRef> cut_square_row(const TextureRef& sheet, int side, int row, int count) {
  std::vector<TextureRef> out;
  if (!sheet || side <= 0 || row < 0 || (row + 1) * side > sheet->height) return out;
  int fit = sheet->width / side;
  count = count > 0 ? std::min(count, fit) : fit;
  for (int c = 0; c < count; ++c)
    out.push_back(std::make_shared<AtlasTexture>(sheet, Rect2(c * side, row * side, side, side)));
  return out;
}

bool copy_texture_pixels(const TextureRef& texture, Image& out) {
  if (!texture) return false;
  const Texture* base = texture->get_base();
  if (!base || !base->image) return false;
  // Decodes the file now if the pixels are not in memory yet, so a first copy can be slow.
  SDL_Surface* s = base->image->get();
  if (!s) return false;
  if (s->format->format != SDL_PIXELFORMAT_RGBA32) return false;
  const Rect2 r = texture->get_base_region();
  const int x0 = std::clamp(static_cast<int>(r.position.x), 0, s->w);
  const int y0 = std::clamp(static_cast<int>(r.position.y), 0, s->h);
  const int w = std::min(static_cast<int>(r.size.x), s->w - x0);
  const int h = std::min(static_cast<int>(r.size.y), s->h - y0);
  if (w <= 0 || h <= 0) return false;
  Image img(w, h);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  for (int y = 0; y < h; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(y) * w * 4],
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y0 + y) * s->pitch + x0 * 4,
                static_cast<size_t>(w) * 4);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  out = std::move(img);
  return true;
}

}  // namespace eng
