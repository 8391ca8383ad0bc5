// Engine-internal rendering pieces shared by the texture, text and renderer files. Game code never
// includes this (it pulls in SDL).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math.h"

namespace eng {

class SceneTree;

// Pixels of one base texture: an RGBA32 surface owned here. A texture loaded from a PNG file
// decodes its pixels only when something first needs them (a renderer, a pixel copy), so a
// headless run that never draws pays for nothing but the file header.
struct ImageData {
  explicit ImageData(SDL_Surface* s);
  explicit ImageData(std::string file);
  ~ImageData();
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;
  // The pixels, decoded from the file on first use; nullptr (with a warning, once) when the
  // file cannot be decoded.
  SDL_Surface* get();
  bool decoded() const { return surface != nullptr; }
  uint64_t serial = 0;  // never reused, keys the renderers' copies

 private:
  SDL_Surface* surface = nullptr;
  std::string file_;  // full path of a lazily decoded file
  bool decode_failed_ = false;
};

// Makes a surface RGBA32 (frees the input); nullptr on failure.
SDL_Surface* to_rgba32(SDL_Surface* s);

// A renderer and its copies of the textures it has drawn. Copies of textures nobody holds any
// more are dropped at the start of each frame.
class RenderTarget {
 public:
  explicit RenderTarget(SDL_Renderer* r) : renderer_(r) {}
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // One target pixel per logical pixel (the offscreen software targets): discs and rectangles
  // may then be filled as pixel spans, far cheaper for the software rasteriser.
  bool pixel_exact = false;
  SDL_Texture* texture_for(const std::shared_ptr<ImageData>& image);
  void purge();
  size_t cached_count() const { return copies_.size(); }

 private:
  struct Copy {
    std::weak_ptr<ImageData> image;
    SDL_Texture* texture = nullptr;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<uint64_t, Copy> copies_;
};

// Clears and draws the whole tree; `view_size` is the logical size of the target (1920 x 1080
// for the window and the headless backend).
void draw_tree(RenderTarget& target, SceneTree& tree, Vec2 view_size);

}  // namespace eng
