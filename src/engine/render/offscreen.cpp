// The offscreen software renderer: draws a tree into an RGBA surface of any size. Screenshots
// always come from this path, so the same scene gives the same PNG bytes on any machine.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/render/render_target.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"

namespace eng {

// Owns the chain of surface, software renderer drawing into it, and RenderTarget built on that
// renderer. The target exists only when the other two were made, so testing it alone tells whether
// drawing is possible.
struct OffscreenRenderer::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<RenderTarget> target;
  ~Impl() { release(); }
  void release() {
    // Torn down in reverse order of creation, as each object uses the one before it. The pointers
    // are then cleared so that release can run again from create or the destructor.
    target.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = nullptr;
    surface = nullptr;
  }
  void create(int w, int h) {
    release();
    // With batching on, SDL queues draw commands, which is why render and read flush before the
    // surface's pixels count as finished.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer) {
      // A new target starts without the owner's switches; render copies them in again after a
      // resize.
      target = std::make_unique<RenderTarget>(renderer);
      target->pixel_exact = true;
      target->surface = surface;
    } else {
      log_warning("Render: cannot create a %dx%d offscreen target (%s)", w, h, SDL_GetError());
    }
  }
};

// One non-positive dimension is enough to follow the viewport in both, so (0, 600) ignores the
// 600. The first size comes from the current viewport, as no tree is known yet; render then checks
// it against the tree's own.
OffscreenRenderer::OffscreenRenderer(int width, int height)
    : impl_(std::make_unique<Impl>()), follow_viewport_(width <= 0 || height <= 0) {
  Vec2 vs = current_viewport().get_size();
  width_ = follow_viewport_ ? static_cast<int>(vs.x) : width;
  height_ = follow_viewport_ ? static_cast<int>(vs.y) : height;
  impl_->create(width_, height_);
}

OffscreenRenderer::~OffscreenRenderer() = default;

bool OffscreenRenderer::ok() const { return impl_->target != nullptr; }

// Like the other switches, the value is stored here as well as in the target, because a resize
// replaces the target and render restores it from this field.
void OffscreenRenderer::set_keep_static(bool on) {
  keep_static_ = on;
  if (impl_->target) impl_->target->keep_static = on;
}

void OffscreenRenderer::set_cache_scaled(bool on) {
  cache_scaled_ = on;
  if (impl_->target) impl_->target->cache_scaled = on;
}

size_t OffscreenRenderer::scaled_copies() const { return impl_->target ? impl_->target->scaled_count() : 0; }

void OffscreenRenderer::set_draw_stats(bool on) {
  draw_stats_ = on;
  if (impl_->target) impl_->target->count_stats = on;
}

DrawStats OffscreenRenderer::draw_stats() const {
  if (!impl_->target) return {};
  DrawStats s = impl_->target->stats;
  // The texture size is asked for at the time of the call; the other figures come from the
  // target's stored stats.
  s.texture_bytes = impl_->target->texture_bytes();
  return s;
}

void OffscreenRenderer::set_drop_idle_copies(bool on) {
  drop_idle_copies_ = on;
  if (impl_->target) impl_->target->drop_idle_copies = on;
}

void OffscreenRenderer::set_track_changes(bool on) {
  track_changes_ = on;
  if (impl_->target) impl_->target->hash_frames = on;
}

bool OffscreenRenderer::would_change(SceneTree& tree) {
  // Without a target or tracking there is no hash to compare with, so the answer is "changed", and
  // a caller that skips unchanged frames will not skip this one.
  if (!ok() || !track_changes_) return true;
  if (follow_viewport_ && tree.get_viewport().get_size() != Vec2(width_, height_)) return true;
  const Vec2 size{static_cast<double>(width_), static_cast<double>(height_)};
  // The size must be the one render hands to draw_tree, or the two hashes would not describe the
  // same picture.
  return hash_tree(*impl_->target, tree, size) != impl_->target->frame_hash;
}

int OffscreenRenderer::items_hidden() const { return impl_->target ? impl_->target->items_hidden() : 0; }

int OffscreenRenderer::static_items_reused() const {
  return impl_->target ? impl_->target->static_items_reused() : 0;
}

bool OffscreenRenderer::render(SceneTree& tree) {
  if (follow_viewport_) {
    Vec2 vs = tree.get_viewport().get_size();
    // Compared as whole pixels, so a viewport going from 1280.2 to 1280.7 wide keeps its target.
    // The new size is recorded before create runs, so after a failure nothing is tried again until
    // the size changes.
    if (static_cast<int>(vs.x) != width_ || static_cast<int>(vs.y) != height_) {
      width_ = static_cast<int>(vs.x);
      height_ = static_cast<int>(vs.y);
      impl_->create(width_, height_);
      if (impl_->target) {
        impl_->target->keep_static = keep_static_;
        impl_->target->cache_scaled = cache_scaled_;
        impl_->target->count_stats = draw_stats_;
        impl_->target->hash_frames = track_changes_;
        impl_->target->drop_idle_copies = drop_idle_copies_;
      }
    }
  }
  if (!ok()) return false;
  draw_tree(*impl_->target, tree, {static_cast<double>(width_), static_cast<double>(height_)});
  // Pushes the queued commands into the surface, so its pixels are complete when this returns.
  SDL_RenderFlush(impl_->renderer);
  return true;
}

Image OffscreenRenderer::read() const {
  if (!ok()) return {};
  SDL_RenderFlush(impl_->renderer);
  Image img(width_, height_);
  SDL_Surface* s = impl_->surface;
  SDL_LockSurface(s);
  // Row by row, since the surface's pitch may exceed the packed width * 4 of the image.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(y) * width_ * 4],
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(width_) * 4);
  SDL_UnlockSurface(s);
  return img;
}

bool OffscreenRenderer::save_png(const std::string& path) const {
  if (!ok()) return false;
  // The eng:: is needed because the member of the same name hides the free function.
  return eng::save_png(read(), path);
}

std::optional<Image> render_tree_to_image(SceneTree& tree, int width, int height) {
  // The size is settled from this tree's viewport here, because the renderer's constructor would
  // look at the current viewport instead.
  if (width <= 0 || height <= 0) {
    width = static_cast<int>(tree.get_viewport().get_size().x);
    height = static_cast<int>(tree.get_viewport().get_size().y);
  }
  // The renderer lives for this one call and keeps nothing for the next; for repeated frames, hold
  // on to an OffscreenRenderer.
  OffscreenRenderer r(width, height);
  if (!r.render(tree)) return std::nullopt;
  return r.read();
}

bool render_tree_to_png(SceneTree& tree, const std::string& path, int width, int height) {
  auto img = render_tree_to_image(tree, width, height);
  return img && eng::save_png(*img, path);
}

}  // namespace eng
