// Engine-internal: a renderer and its copies of the textures it has drawn, and the one function
// that draws a tree into it. Only the renderer files include this.
#pragma once
#include <SDL.h>

#include <memory>
#include <unordered_map>

#include "engine/image_data.h"
#include "engine/math.h"

namespace eng {

class SceneTree;

// Copies of textures nobody holds any more are dropped at the start of each frame.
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

// Lays out the tree's controls if needed, clears and draws the whole tree in draw order;
// `view_size` is the logical size of the target.
void draw_tree(RenderTarget& target, SceneTree& tree, Vec2 view_size);

}  // namespace eng
