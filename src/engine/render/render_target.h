// Engine-internal: a renderer and its copies of the textures it has drawn, and the one function
// that draws a tree into it. Only the renderer files include this.
#pragma once
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_stats.h"
#include "engine/render/image_data.h"
#include "engine/core/math.h"

namespace eng {

class SceneTree;

// Copies of textures nobody holds any more are dropped at the start of each frame.
class RenderTarget {
 public:
  explicit RenderTarget(SDL_Renderer* r);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // One target pixel per logical pixel (the offscreen software targets): discs and rectangles
  // may then be filled as pixel spans, far cheaper for the software rasteriser.
  bool pixel_exact = false;
  // One target pixel per logical pixel, whatever the target (offscreen targets always are).
  bool unscaled = false;
  SDL_Texture* texture_for(const std::shared_ptr<ImageData>& image);
  void purge();
  size_t cached_count() const { return copies_.size(); }

  // The kept picture of the static scenery at the bottom of the draw order (see
  // Node2D::static_draw). Offscreen targets copy it from their surface; window targets draw it
  // into a texture of the output's size.
  SDL_Surface* surface = nullptr;
  bool keep_static = true;
  // Software renderers: a texture drawn scaled is stretched into a kept copy of the drawn size
  // once and then copied pixel for pixel, which gives the same pixels as stretching it again on
  // every frame.
  bool software = false;
  bool cache_scaled = true;
  struct ScaledKey {
    uint64_t serial;
    int sx, sy, sw, sh, dw, dh;
    bool operator==(const ScaledKey&) const = default;
  };
  // The copy of `src` of the image stretched to dw x dh, trimmed to the part that is not fully
  // transparent (`crop`, inside the dw x dh box; empty when nothing shows). False when it cannot
  // be made.
  bool scaled_copy(const std::shared_ptr<ImageData>& image, const ScaledKey& key, SDL_Texture*& texture,
                   SDL_Rect& crop);
  size_t scaled_count() const { return scaled_.size(); }
  // The part of `region` of the image that is not fully transparent (empty when none), in the
  // image's pixels; false when the pixels cannot be read.
  bool opaque_texels(const std::shared_ptr<ImageData>& image, const SDL_Rect& region, SDL_Rect& bounds);
  // True when no texel of the image is see-through (known once its pixels were decoded).
  bool fully_opaque(const std::shared_ptr<ImageData>& image);
  // Items of the last frame that were left out because opaque ones above hid them whole.
  int items_hidden() const { return hidden_; }
  // Items of the last frame that came from the kept picture.
  int static_items_reused() const { return reused_; }

  // What the last frame cost, counted while `count_stats` is on (texture_bytes always).
  bool count_stats = false;
  DrawStats stats;
  size_t texture_bytes() const;
  // While on, each frame leaves a hash of everything it painted in `frame_hash`; hash_tree
  // gives the same hash without drawing, so an unchanged frame need not be drawn again.
  bool hash_frames = false;
  // Window targets drop copies of pictures that have not been drawn for a while, and free the
  // decoded pixels of pictures from files once uploaded; offscreen targets keep everything.
  bool drop_idle_copies = false;
  uint64_t frame_hash = 0;

 private:
  friend void draw_tree(RenderTarget&, SceneTree&, Vec2);
  // True when the view is the whole output (no letterbox, no scaling).
  bool view_is_output(Vec2 view_size) const;
  friend uint64_t hash_tree(RenderTarget&, SceneTree&, Vec2);
  void count_full_fill();
  // Starts the frame: the kept picture when it shows the first `count` items with these keys
  // (true), else a cleared target.
  bool restore(const std::vector<uint64_t>& keys, size_t count, Vec2 view_size);
  bool restore_possible(const std::vector<uint64_t>& keys, Vec2 view_size) const;
  void clear();
  // Around drawing items into the picture that is about to be kept.
  bool begin_keep(bool cleared, Vec2 view_size);
  void end_keep(const std::vector<uint64_t>& keys, size_t count, Vec2 view_size);
  void drop_kept();
  bool copy_kept_to_output();

  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const;
  };
  struct Scaled {
    std::weak_ptr<ImageData> image;
    SDL_Texture* texture = nullptr;
    SDL_Rect crop{};
    uint64_t used = 0;  // frame
    size_t bytes = 0;
  };
  std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
  struct Bounds {
    std::weak_ptr<ImageData> image;
    SDL_Rect rect;
  };
  std::unordered_map<ScaledKey, Bounds, ScaledKeyHash> bounds_;
  size_t scaled_bytes_ = 0;
  struct Opacity {
    std::weak_ptr<ImageData> image;
    bool opaque = false;
  };
  std::unordered_map<uint64_t, Opacity> opacity_;
  void note_opacity(const std::shared_ptr<ImageData>& image, SDL_Surface* s);
  int hidden_ = 0;
  uint64_t frame_ = 0;

  std::vector<uint64_t> prev_keys_, keys_, kept_keys_;
  size_t kept_count_ = 0;
  Vec2 kept_view_;
  std::vector<uint8_t> kept_pixels_;
  SDL_Texture* kept_texture_ = nullptr;
  int kept_w_ = 0, kept_h_ = 0;
  int kept_access_ = 0;
  bool read_back_ = false;
  uint64_t keep_allowed_frame_ = 0;  // a window keeps a new picture from this frame on
  int reused_ = 0;

  struct Copy {
    std::weak_ptr<ImageData> image;
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    uint64_t used = 0;  // frame
  };
  size_t copies_bytes_ = 0;
  // Which pixels of an uploaded picture are not fully transparent, for pictures whose decoded
  // pixels were freed.
  struct Mask {
    int w = 0, h = 0;
    std::vector<uint64_t> bits;
    bool at(int x, int y) const {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      return (bits[i / 64] >> (i % 64)) & 1;
    }
  };
  std::unordered_map<uint64_t, Mask> masks_;
  SDL_Renderer* renderer_;
  std::unordered_map<uint64_t, Copy> copies_;
};

struct ItemCover;
// From the covers of a frame's items in draw order, marks (1) in `hidden` the items of
// [from, to) that paint nothing or lie wholly inside an opaque rectangle of a later item of that
// range. Returns the index of the last item with a rectangle holding all of `whole_view` (when
// given), or SIZE_MAX.
size_t mark_hidden_items(const std::vector<ItemCover>& covers, size_t from, size_t to, std::vector<char>& hidden,
                         const SDL_Rect* whole_view);

// Lays out the tree's controls if needed, clears and draws the whole tree in draw order;
// `view_size` is the logical size of the target.
void draw_tree(RenderTarget& target, SceneTree& tree, Vec2 view_size);
// The frame_hash draw_tree would leave, found without drawing or uploading anything.
uint64_t hash_tree(RenderTarget& target, SceneTree& tree, Vec2 view_size);

}  // namespace eng
