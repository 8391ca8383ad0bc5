// Render targets keep one copy of each texture they draw; draw_tree walks the draw order.
#include "engine/render/render_target.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/render/draw_order.h"
#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/render/sdl_canvas.h"

namespace eng {
namespace {
constexpr SDL_Color CLEAR_COLOR{12, 12, 18, 255};
}  // namespace

// Scaled copies kept beyond this are dropped, least recently drawn first.
constexpr size_t SCALED_BUDGET_BYTES = size_t{96} << 20;
// Window targets: copies of pictures not drawn for this many frames are dropped, and beyond the
// budget the least recently drawn go first (a picture drawn again is uploaded again). Sheets of
// units long gone would otherwise stay uploaded, and decoded, for the whole run.
constexpr uint64_t COPY_IDLE_FRAMES = 600;
constexpr size_t COPY_BUDGET_BYTES = size_t{48} << 20;
constexpr uint64_t KEEP_EVERY = 30;

RenderTarget::RenderTarget(SDL_Renderer* r) : renderer_(r) {
  SDL_RendererInfo info;
  software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

size_t RenderTarget::ScaledKeyHash::operator()(const ScaledKey& k) const {
  uint64_t h = hash_mix(uint64_t{7}, k.serial);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = hash_mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
  return static_cast<size_t>(h);
}

namespace {
// The smallest rectangle holding every pixel that is not fully transparent.
SDL_Rect opaque_bounds(const SDL_Surface* s) {
  const Uint32 amask = s->format->Amask;
  if (amask == 0) return {0, 0, s->w, s->h};
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] & amask) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = y;
      }
  }
  if (x1 < 0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

bool RenderTarget::opaque_texels(const std::shared_ptr<ImageData>& image, const SDL_Rect& region, SDL_Rect& bounds) {
  if (!image) return false;
  const ScaledKey key{image->serial, region.x, region.y, region.w, region.h, 0, 0};
  if (auto it = bounds_.find(key); it != bounds_.end()) {
    bounds = it->second.rect;
    return true;
  }
  if (auto m = masks_.find(image->serial); m != masks_.end() && !image->decoded()) {
    const Mask& mask = m->second;
    if (region.x < 0 || region.y < 0 || region.x + region.w > mask.w || region.y + region.h > mask.h) return false;
    int x0 = region.x + region.w, y0 = region.y + region.h, x1 = -1, y1 = -1;
    for (int y = region.y; y < region.y + region.h; ++y)
      for (int x = region.x; x < region.x + region.w; ++x)
        if (mask.at(x, y)) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = y;
        }
    const SDL_Rect b = x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    bounds_[key] = {image, b};
    bounds = b;
    return true;
  }
  SDL_Surface* s = image->get();
  if (!s || s->format->BytesPerPixel != 4 || region.x < 0 || region.y < 0 || region.x + region.w > s->w ||
      region.y + region.h > s->h)
    return false;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, region.w, region.h, 32, s->format->format);
  if (!part) return false;
  for (int y = 0; y < region.h; ++y)
    std::memcpy(static_cast<uint8_t*>(part->pixels) + y * part->pitch,
                static_cast<const uint8_t*>(s->pixels) + (region.y + y) * s->pitch + region.x * 4,
                static_cast<size_t>(region.w) * 4);
  SDL_Rect b = opaque_bounds(part);
  SDL_FreeSurface(part);
  if (b.w > 0) {
    b.x += region.x;
    b.y += region.y;
  }
  bounds_[key] = {image, b};
  bounds = b;
  return true;
}

void RenderTarget::note_opacity(const std::shared_ptr<ImageData>& image, SDL_Surface* s) {
  bool opaque = s->format->BytesPerPixel == 4;
  const Uint32 amask = s->format->Amask;
  if (opaque && amask != 0)
    for (int y = 0; y < s->h && opaque; ++y) {
      const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x)
        if ((row[x] & amask) != amask) {
          opaque = false;
          break;
        }
    }
  opacity_[image->serial] = {image, opaque};
}

bool RenderTarget::fully_opaque(const std::shared_ptr<ImageData>& image) {
  if (!image) return false;
  if (auto it = opacity_.find(image->serial); it != opacity_.end()) return it->second.opaque;
  // Not decoded yet: counted as see-through until it is (decoding here would cost more).
  if (!image->decoded()) return false;
  SDL_Surface* s = image->get();
  if (!s) return false;
  note_opacity(image, s);
  return opacity_[image->serial].opaque;
}

bool RenderTarget::scaled_copy(const std::shared_ptr<ImageData>& image, const ScaledKey& key, SDL_Texture*& texture,
                               SDL_Rect& crop) {
  auto it = scaled_.find(key);
  if (it != scaled_.end()) {
    it->second.used = frame_;
    texture = it->second.texture;
    crop = it->second.crop;
    return true;
  }
  SDL_Surface* src = image ? image->get() : nullptr;
  if (!src || src->format->BytesPerPixel != 4 || key.dw <= 0 || key.dh <= 0) return false;
  if (key.sx < 0 || key.sy < 0 || key.sx + key.sw > src->w || key.sy + key.sh > src->h) return false;
  SDL_Surface* tmp = SDL_CreateRGBSurfaceWithFormat(0, key.dw, key.dh, 32, src->format->format);
  if (!tmp) return false;
  bool made = true;
  if (key.dw == key.sw && key.dh == key.sh) {
    for (int y = 0; y < key.sh; ++y)
      std::memcpy(static_cast<uint8_t*>(tmp->pixels) + y * tmp->pitch,
                  static_cast<const uint8_t*>(src->pixels) + (key.sy + y) * src->pitch + key.sx * 4,
                  static_cast<size_t>(key.sw) * 4);
  } else {
    SDL_Rect sr{key.sx, key.sy, key.sw, key.sh};
    made = SDL_SoftStretchLinear(src, &sr, tmp, nullptr) == 0;
  }
  SDL_Texture* t = nullptr;
  SDL_Rect box{0, 0, 0, 0};
  if (made) {
    box = opaque_bounds(tmp);
    if (box.w > 0) {
      SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, tmp->format->format);
      if (part) {
        for (int y = 0; y < box.h; ++y)
          std::memcpy(static_cast<uint8_t*>(part->pixels) + y * part->pitch,
                      static_cast<const uint8_t*>(tmp->pixels) + (box.y + y) * tmp->pitch + box.x * 4,
                      static_cast<size_t>(box.w) * 4);
        t = SDL_CreateTextureFromSurface(renderer_, part);
        SDL_FreeSurface(part);
      }
      made = t != nullptr;
    }
  }
  SDL_FreeSurface(tmp);
  if (!made) return false;
  const size_t bytes = static_cast<size_t>(box.w) * static_cast<size_t>(box.h) * 4 + 64;
  scaled_[key] = {image, t, box, frame_, bytes};
  scaled_bytes_ += bytes;
  texture = t;
  crop = box;
  return true;
}

RenderTarget::~RenderTarget() {
  for (auto& [serial, copy] : copies_)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
  for (auto& [key, copy] : scaled_)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
  if (kept_texture_) SDL_DestroyTexture(kept_texture_);
}

size_t RenderTarget::texture_bytes() const {
  size_t masks = 0;
  for (const auto& [serial, m] : masks_) masks += m.bits.size() * 8;
  return copies_bytes_ + masks + scaled_bytes_ + static_cast<size_t>(kept_w_) * static_cast<size_t>(kept_h_) * 4 +
         kept_pixels_.size();
}

void RenderTarget::count_full_fill() {
  if (!count_stats) return;
  ++stats.geometry_calls;
  stats.triangles += 2;
  stats.covered_pixels += stats.canvas_pixels;
}

void RenderTarget::clear() {
  count_full_fill();
  SDL_SetRenderDrawColor(renderer_, CLEAR_COLOR.r, CLEAR_COLOR.g, CLEAR_COLOR.b, CLEAR_COLOR.a);
  SDL_RenderClear(renderer_);
}

void RenderTarget::drop_kept() {
  kept_count_ = 0;
  kept_keys_.clear();
}

bool RenderTarget::restore_possible(const std::vector<uint64_t>& keys, Vec2 view_size) const {
  return kept_count_ > 0 && kept_count_ <= keys.size() && view_size == kept_view_ &&
         std::equal(kept_keys_.begin(), kept_keys_.begin() + static_cast<long>(kept_count_), keys.begin());
}

bool RenderTarget::restore(const std::vector<uint64_t>& keys, size_t count, Vec2 view_size) {
  if (kept_count_ == 0 || kept_count_ > count || view_size != kept_view_ ||
      !std::equal(kept_keys_.begin(), kept_keys_.begin() + static_cast<long>(kept_count_), keys.begin())) {
    drop_kept();
    return false;
  }
  if (surface) {
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    if (kept_pixels_.size() != bytes) {
      drop_kept();
      return false;
    }
    SDL_RenderFlush(renderer_);
    SDL_LockSurface(surface);
    std::memcpy(surface->pixels, kept_pixels_.data(), bytes);
    SDL_UnlockSurface(surface);
    count_full_fill();
    return true;
  }
  if (!copy_kept_to_output()) {
    drop_kept();
    return false;
  }
  return true;
}

bool RenderTarget::copy_kept_to_output() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (!kept_texture_ || w != kept_w_ || h != kept_h_) return false;
  // Pixel for pixel over the whole output, letterbox included.
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
  if (lw > 0) SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
  SDL_SetTextureBlendMode(kept_texture_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, kept_texture_, nullptr, nullptr);
  count_full_fill();
  if (lw > 0) SDL_RenderSetLogicalSize(renderer_, lw, lh);
  return true;
}

bool RenderTarget::begin_keep(bool cleared, Vec2 view_size) {
  if (surface) return true;  // drawn into the surface, copied from it afterwards
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return false;
  // Drawn straight into the output and read back from it: drawing into a texture would turn
  // the picture upside down on a GPU, which then fills pixels on shared edges one row off.
  read_back_ = view_is_output(view_size);
  if (!read_back_ && !SDL_RenderTargetSupported(renderer_)) return false;
  const int access = read_back_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
  if (!kept_texture_ || w != kept_w_ || h != kept_h_ || access != kept_access_) {
    if (kept_texture_) SDL_DestroyTexture(kept_texture_);
    kept_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    kept_w_ = w;
    kept_h_ = h;
    kept_access_ = access;
    if (!kept_texture_) return false;
    cleared = true;
  }
  if (read_back_) {
    if (cleared) clear();
    return true;
  }
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
  if (SDL_SetRenderTarget(renderer_, kept_texture_) != 0) return false;
  // The same letterbox and scale as the window itself.
  if (lw > 0) SDL_RenderSetLogicalSize(renderer_, lw, lh);
  if (cleared) clear();
  return true;
}

void RenderTarget::end_keep(const std::vector<uint64_t>& keys, size_t count, Vec2 view_size) {
  if (surface) {
    SDL_RenderFlush(renderer_);
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    kept_pixels_.resize(bytes);
    SDL_LockSurface(surface);
    std::memcpy(kept_pixels_.data(), surface->pixels, bytes);
    SDL_UnlockSurface(surface);
  } else if (read_back_) {
    // The output already shows the picture; keep a copy of it. It is read straight into the
    // streaming texture's own pixels: a whole-screen buffer per keep would leave holes of that
    // size in the heap.
    SDL_RenderFlush(renderer_);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(kept_texture_, nullptr, &pixels, &pitch) != 0) {
      drop_kept();
      return;
    }
    const SDL_Rect all{0, 0, kept_w_, kept_h_};
    const bool read = SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(kept_texture_);
    if (!read) {
      drop_kept();
      return;
    }
  } else {
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!copy_kept_to_output()) {
      drop_kept();
      return;
    }
  }
  kept_keys_.assign(keys.begin(), keys.begin() + static_cast<long>(count));
  kept_count_ = count;
  kept_view_ = view_size;
}

SDL_Texture* RenderTarget::texture_for(const std::shared_ptr<ImageData>& image) {
  if (!image) return nullptr;
  auto it = copies_.find(image->serial);
  if (it != copies_.end()) {
    it->second.used = frame_;
    return it->second.texture;
  }
  SDL_Surface* surface = image->get();
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!t) {
    log_warning("Render: cannot upload a %dx%d texture (%s)", surface->w, surface->h, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  if (!opacity_.count(image->serial)) note_opacity(image, surface);
  const size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
  copies_[image->serial] = {image, t, bytes, frame_};
  copies_bytes_ += bytes;
  // The renderer has its own copy now: a picture from a file can be decoded again if needed,
  // and which of its pixels show is kept as one bit each for trimming quads.
  if (drop_idle_copies && surface->format->BytesPerPixel == 4 && image->release_pixels_allowed()) {
    Mask& m = masks_[image->serial];
    m.w = surface->w;
    m.h = surface->h;
    m.bits.assign((static_cast<size_t>(m.w) * m.h + 63) / 64, 0);
    const Uint32 amask = surface->format->Amask;
    for (int y = 0; y < m.h; ++y) {
      const Uint32* row =
          reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < m.w; ++x)
        if (amask == 0 || (row[x] & amask)) {
          const size_t i = static_cast<size_t>(y) * m.w + x;
          m.bits[i / 64] |= uint64_t{1} << (i % 64);
        }
    }
    image->release_pixels();
  }
  return t;
}

void RenderTarget::purge() {
  ++frame_;
  for (auto it = opacity_.begin(); it != opacity_.end();) {
    if (it->second.image.expired()) it = opacity_.erase(it);
    else ++it;
  }
  for (auto it = bounds_.begin(); it != bounds_.end();) {
    if (it->second.image.expired()) it = bounds_.erase(it);
    else ++it;
  }
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->second.image.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      scaled_bytes_ -= it->second.bytes;
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  if (scaled_bytes_ > SCALED_BUDGET_BYTES) {
    std::vector<std::pair<uint64_t, ScaledKey>> by_age;
    for (const auto& [key, copy] : scaled_) by_age.push_back({copy.used, key});
    std::sort(by_age.begin(), by_age.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, key] : by_age) {
      if (scaled_bytes_ <= SCALED_BUDGET_BYTES / 2) break;
      auto it = scaled_.find(key);
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      scaled_bytes_ -= it->second.bytes;
      scaled_.erase(it);
    }
  }
  for (auto it = copies_.begin(); it != copies_.end();) {
    const bool idle = drop_idle_copies && it->second.used + COPY_IDLE_FRAMES < frame_;
    if (it->second.image.expired() || idle) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      copies_bytes_ -= it->second.bytes;
      masks_.erase(it->first);
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
  if (drop_idle_copies && copies_bytes_ > COPY_BUDGET_BYTES) {
    std::vector<std::pair<uint64_t, uint64_t>> by_age;  // last drawn, serial
    for (const auto& [serial, copy] : copies_)
      if (copy.used + 1 < frame_) by_age.push_back({copy.used, serial});
    std::sort(by_age.begin(), by_age.end());
    for (const auto& [used, serial] : by_age) {
      if (copies_bytes_ <= COPY_BUDGET_BYTES * 3 / 4) break;
      auto it = copies_.find(serial);
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      copies_bytes_ -= it->second.bytes;
      masks_.erase(serial);
      copies_.erase(it);
    }
  }
}

namespace {
// What decides an item's pixels besides its node's own state.
uint64_t item_key(const DrawItem& it, const DrawList& list) {
  uint64_t h = hash_mix(uint64_t{0x5eed}, static_cast<uint64_t>(it.node->get_instance_id()));
  const Transform2D& x = it.xform;
  for (double v : {x.a, x.b, x.c, x.d, x.tx, x.ty}) h = hash_mix(h, v);
  h = hash_mix(h, it.modulate);
  h = hash_mix(h, it.clip >= 0 ? list.clips[static_cast<size_t>(it.clip)] : Rect2(-1, -1, -1, -1));
  return hash_mix(h, it.node->draw_revision());
}
}  // namespace

namespace {
// The static items at the bottom of the draw order, by their keys.
void static_keys(const RenderTarget& target, const DrawList& list, std::vector<uint64_t>& keys) {
  keys.clear();
  if (target.keep_static)
    for (const DrawItem& it : list.items) {
      if (!it.node->static_draw) break;
      keys.push_back(item_key(it, list));
    }
}
// The part of the frame hash that the static items give: their keys say what they paint.
uint64_t static_hash(const std::vector<uint64_t>& keys, Vec2 view_size) {
  uint64_t h = hash_mix(uint64_t{0xf4a3e}, view_size);
  for (uint64_t k : keys) h = hash_mix(h, k);
  return h;
}
}  // namespace

uint64_t hash_tree(RenderTarget& target, SceneTree& tree, Vec2 view_size) {
  tree.get_gui().update_layout();
  static thread_local DrawList list;
  collect_draw_list(tree, view_size, list);
  static thread_local std::vector<uint64_t> keys;
  static_keys(target, list, keys);
  const uint64_t base = static_hash(keys, view_size);
  auto canvas = make_sdl_canvas(target, view_size);
  sdl_canvas_set_dry(*canvas, true);
  sdl_canvas_set_hashing(*canvas, true);
  for (size_t i = keys.size(); i < list.items.size(); ++i) {
    const DrawItem& it = list.items[i];
    sdl_canvas_begin_item(*canvas, it.xform, it.modulate,
                          it.clip >= 0 ? &list.clips[static_cast<size_t>(it.clip)] : nullptr);
    it.node->_draw(as_canvas(*canvas));
  }
  sdl_canvas_end(*canvas);
  const uint64_t h = hash_mix(base, sdl_canvas_hash(*canvas));
  list.clear();
  return h;
}

namespace {
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
// Opaque rectangles smaller than this (in pixels) are not kept for hiding what is under them,
// and at most this many of the largest are: the test stays cheap against hundreds of items.
constexpr int64_t MIN_OCCLUDER_AREA = 32 * 32;
constexpr size_t MAX_OCCLUDERS = 48;
}  // namespace

size_t mark_hidden_items(const std::vector<ItemCover>& covers, size_t from, size_t to, std::vector<char>& hidden,
                         const SDL_Rect* whole_view) {
  std::vector<SDL_Rect> occluders;
  auto area = [](const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; };
  size_t view_cover = SIZE_MAX;
  for (size_t i = to; i-- > from;) {
    hidden[i] = 0;
    const SDL_Rect& b = covers[i].bounds;
    if (b.w <= 0 || b.h <= 0) {
      hidden[i] = 1;  // paints nothing
      continue;
    }
    for (const SDL_Rect& o : occluders)
      if (contains(o, b)) {
        hidden[i] = 1;
        break;
      }
    if (hidden[i]) continue;
    for (const SDL_Rect& o : covers[i].opaque) {
      if (area(o) < MIN_OCCLUDER_AREA) continue;
      if (whole_view && view_cover == SIZE_MAX && contains(o, *whole_view)) view_cover = i;
      if (occluders.size() < MAX_OCCLUDERS) {
        occluders.push_back(o);
      } else {
        auto smallest = std::min_element(occluders.begin(), occluders.end(),
                                         [&](const SDL_Rect& x, const SDL_Rect& y) { return area(x) < area(y); });
        if (area(*smallest) < area(o)) *smallest = o;
      }
    }
  }
  return view_cover;
}

bool RenderTarget::view_is_output(Vec2 view_size) const {
  int w = 0, h = 0;
  if (surface) {
    w = surface->w;
    h = surface->h;
  } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    return false;
  }
  return w == view_size.x && h == view_size.y;
}

void draw_tree(RenderTarget& target, SceneTree& tree, Vec2 view_size) {
  // A deferred call may have changed a control after the layout stage: lay out before drawing.
  tree.get_gui().update_layout();
  target.purge();
  if (target.count_stats) {
    target.stats = {};
    target.stats.canvas_pixels = view_size.x * view_size.y;
  }
  static thread_local DrawList list;
  collect_draw_list(tree, view_size, list);
  const size_t n = list.items.size();

  // The static items at the bottom go by their keys. A dry pass over the items above them finds
  // what each one paints and covers: its running hash keys the items up to it (and gives the
  // frame hash, as hash_tree does), and its cover tells what opaque items hide.
  static thread_local std::vector<uint64_t> static_part;
  static_keys(target, list, static_part);
  const size_t first = static_part.size();
  const uint64_t base = static_hash(static_part, view_size);
  std::vector<uint64_t>& keys = target.keys_;
  keys = static_part;
  static thread_local std::vector<ItemCover> covers;
  covers.resize(n);
  {
    auto measure = make_sdl_canvas(target, view_size);
    sdl_canvas_set_dry(*measure, true);
    sdl_canvas_set_measuring(*measure, true);
    sdl_canvas_set_hashing(*measure, true);
    for (size_t i = first; i < n; ++i) {
      const DrawItem& it = list.items[i];
      sdl_canvas_begin_item(*measure, it.xform, it.modulate,
                            it.clip >= 0 ? &list.clips[static_cast<size_t>(it.clip)] : nullptr);
      it.node->_draw(as_canvas(*measure));
      sdl_canvas_take_cover(*measure, covers[i]);
      keys.push_back(hash_mix(base, sdl_canvas_hash(*measure)));
    }
    sdl_canvas_end(*measure);
    if (target.hash_frames) target.frame_hash = hash_mix(base, sdl_canvas_hash(*measure));
  }
  // The run at the bottom that is as it was last frame is kept as a picture: a still arena, or
  // a screen's backdrop and panels under whatever moves, cost one copy instead of every item.
  size_t stable = 0;
  if (target.keep_static)
    while (stable < keys.size() && stable < target.prev_keys_.size() && keys[stable] == target.prev_keys_[stable])
      ++stable;

  // Items wholly under an opaque one drawn later are left out; a picture about to be kept is
  // drawn whole, as only what lies inside it may hide its items.
  static thread_local std::vector<char> hidden, hidden_kept;
  hidden.assign(n, 0);
  const SDL_Rect whole{0, 0, static_cast<int>(view_size.x), static_cast<int>(view_size.y)};
  const size_t view_cover =
      mark_hidden_items(covers, first, n, hidden, target.view_is_output(view_size) ? &whole : nullptr);
  target.hidden_ = 0;
  for (size_t i = first; i < n; ++i) target.hidden_ += hidden[i];

  auto canvas = make_sdl_canvas(target, view_size);
  auto draw = [&](size_t from, size_t to, const std::vector<char>& skip) {
    for (size_t i = from; i < to; ++i) {
      if (i >= first && skip[i]) continue;
      const DrawItem& it = list.items[i];
      sdl_canvas_begin_item(*canvas, it.xform, it.modulate,
                            it.clip >= 0 ? &list.clips[static_cast<size_t>(it.clip)] : nullptr);
      it.node->_draw(as_canvas(*canvas));
    }
    sdl_canvas_end(*canvas);
  };
  const bool kept_valid = target.keep_static && target.restore_possible(keys, view_size);
  const size_t kept_end = kept_valid ? target.kept_count_ : 0;
  size_t next = 0;
  if (view_cover != SIZE_MAX && view_cover >= std::max(stable, kept_end)) {
    // Nothing under the cover shows: no clear, no picture, and a kept one stays kept for when
    // the view opens again.
    target.reused_ = 0;
    target.hidden_ += static_cast<int>(first);
    next = view_cover;
  } else {
    const bool restored = kept_valid && target.restore(keys, keys.size(), view_size);
    if (!restored) target.clear();
    next = restored ? target.kept_count_ : 0;
    target.reused_ = static_cast<int>(next);
    // Through a texture only the scenery is kept, as it always was: see begin_keep.
    if (!target.surface && !target.view_is_output(view_size)) stable = std::min(stable, first);
    // A window reads its picture back, which costs more than a frame of drawing: it does so at
    // most once in KEEP_EVERY frames, so an item that changes every other frame cannot make it
    // read back on every one.
    if (!target.surface && target.frame_ < target.keep_allowed_frame_) stable = std::min(stable, next);
    if (stable > next && target.begin_keep(!restored, view_size)) {
      if (!target.surface) target.keep_allowed_frame_ = target.frame_ + KEEP_EVERY;
      hidden_kept.assign(n, 0);
      if (stable > first) mark_hidden_items(covers, first, stable, hidden_kept, nullptr);
      draw(next, stable, hidden_kept);
      target.end_keep(keys, stable, view_size);
      next = stable;
    }
  }
  draw(next, n, hidden);
  if (target.count_stats) target.stats.texture_bytes = target.texture_bytes();
  std::swap(target.prev_keys_, keys);
  list.clear();
}

}  // namespace eng
