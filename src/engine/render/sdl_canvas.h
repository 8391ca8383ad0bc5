// Engine-internal: the Canvas that draws into an SDL render target.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/render_target.h"
#include "engine/core/transform2d.h"

namespace eng {

class SdlCanvas;
struct SdlCanvasDeleter {
  void operator()(SdlCanvas* c) const;
};
using SdlCanvasPtr = std::unique_ptr<SdlCanvas, SdlCanvasDeleter>;
SdlCanvasPtr make_sdl_canvas(RenderTarget& target, Vec2 view_size);
// Sets up the canvas for the next item: its transform, tint and clip (null for none).
void sdl_canvas_begin_item(SdlCanvas& canvas, const Transform2D& xform, Color modulate, const Rect2* clip);
// Drops the clip after the last item.
void sdl_canvas_end(SdlCanvas& canvas);
Canvas& as_canvas(SdlCanvas& canvas);
// A dry canvas draws nothing and only hashes what it would have drawn.
void sdl_canvas_set_dry(SdlCanvas& canvas, bool dry);
// Starts (or stops) folding everything drawn from now on into a hash of the frame.
void sdl_canvas_set_hashing(SdlCanvas& canvas, bool on);
uint64_t sdl_canvas_hash(const SdlCanvas& canvas);

// What one item paints, in target pixels: the box holding everything it touches (within its
// clip and the target; empty when it paints nothing) and rectangles it paints over completely
// with opaque colour, so that whatever lies under them cannot show.
struct ItemCover {
  SDL_Rect bounds{0, 0, 0, 0};
  std::vector<SDL_Rect> opaque;
};
// While measuring, each item's cover is gathered from begin_item until sdl_canvas_take_cover.
void sdl_canvas_set_measuring(SdlCanvas& canvas, bool on);
void sdl_canvas_take_cover(SdlCanvas& canvas, ItemCover& out);

}  // namespace eng
