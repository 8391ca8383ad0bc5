// Render targets keep one copy of each texture they draw; draw_tree walks the draw order.
#include "engine/render_target.h"

#include "engine/draw_order.h"
#include "engine/gui.h"
#include "engine/log.h"
#include "engine/node2d.h"
#include "engine/scene_tree.h"
#include "engine/sdl_canvas.h"

namespace eng {
namespace {
constexpr SDL_Color CLEAR_COLOR{12, 12, 18, 255};
}  // namespace

// Destroys the copies but not the renderer, which is only borrowed. The renderer must still exist
// at this point, since SDL frees a renderer's textures along with it.
RenderTarget::~RenderTarget() {
  for (auto& [serial, copy] : copies_)
    if (copy.texture) SDL_DestroyTexture(copy.texture);
}

// Uploads on the first draw and returns the stored copy afterwards. The key is the serial, not the
// address, because a new image may land at the address of a freed one. Nothing is stored on
// failure, so the next draw tries again.
SDL_Texture* RenderTarget::texture_for(const std::shared_ptr<ImageData>& image) {
  if (!image) return nullptr;
  auto it = copies_.find(image->serial);
  if (it != copies_.end()) return it->second.texture;
  SDL_Surface* surface = image->get();
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!t) {
    log_warning("Render: cannot upload a %dx%d texture (%s)", surface->w, surface->h, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // The copy holds a weak_ptr, so this cache does not keep an image alive and purge() can tell
  // when its last owner is gone.
  copies_[image->serial] = {image, t};
  return t;
}

void RenderTarget::purge() {
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->second.image.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
}

void draw_tree(RenderTarget& target, SceneTree& tree, Vec2 view_size) {
  // A deferred call may have changed a control after the layout stage: lay out before drawing.
  tree.get_gui().update_layout();
  SDL_Renderer* r = target.renderer();
  target.purge();
  SDL_SetRenderDrawColor(r, CLEAR_COLOR.r, CLEAR_COLOR.g, CLEAR_COLOR.b, CLEAR_COLOR.a);
  SDL_RenderClear(r);
  static thread_local DrawList list;
  collect_draw_list(tree, view_size, list);
  auto canvas = make_sdl_canvas(target, view_size);
  for (const DrawItem& it : list.items) {
    // A negative clip index means the item is drawn without a clip.
    sdl_canvas_begin_item(*canvas, it.xform, it.modulate,
                          it.clip >= 0 ? &list.clips[static_cast<size_t>(it.clip)] : nullptr);
    it.node->_draw(as_canvas(*canvas));
  }
  sdl_canvas_end(*canvas);
  list.clear();
}

}  // namespace eng
