// Images in memory (RGBA, 8 bits a channel), PNG files, and the comparison that tests and the
// reference-image checks use. Also the offscreen renderer that draws a scene tree into an image
// of any size without a window.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/draw_stats.h"
#include "engine/core/math.h"

namespace eng {

class SceneTree;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  // Out-of-range reads give transparent black.
  Color get_pixel(int x, int y) const;
  const uint8_t* pixel_bytes(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  void set_pixel(int x, int y, Color c);
};

std::optional<Image> load_png(const std::string& path);
// False unless every byte reached the file and it closed cleanly (errno then says why; 0 when
// the picture itself could not be encoded).
bool save_png(const Image& image, const std::string& path);
// A worker thread that loaded or saved pictures calls this last: the image library keeps an
// error buffer per thread that it frees only for threads it started itself.
void end_image_worker_thread();

// Mean absolute difference per channel (0..255) between two images; channel differences at or
// below `tolerance` count as 0. Images of different sizes, or files that cannot be read, give
// +infinity (never "alike"), with a warning.
double compare_images(const Image& a, const Image& b, int tolerance = 0);
double compare_png(const std::string& a, const std::string& b, int tolerance = 0);

// Draws a scene tree as its current camera sees it into an offscreen software target. The view is
// centred on the camera (or starts at the origin without one) whatever the size, so a 1536 x 1024
// picture shows more or less of the world than the viewport. A size of 0 follows the tree's
// viewport. The renderer keeps its texture copies between frames; rendering is deterministic
// (same tree, same pixels).
class OffscreenRenderer {
 public:
  OffscreenRenderer(int width = 0, int height = 0);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  bool ok() const;
  bool render(SceneTree& tree);
  Image read() const;
  bool save_png(const std::string& path) const;
  // Static scenery unchanged since the last frame is copied from a kept picture (on by default).
  void set_keep_static(bool on);
  // Draw items of the last render that came from that picture.
  int static_items_reused() const;
  // Draw items of the last render left out because opaque ones drawn later hid them whole
  // (the static scenery counts when the whole view was hidden).
  int items_hidden() const;
  // Textures drawn scaled are stretched once into kept copies (on by default).
  void set_cache_scaled(bool on);
  size_t scaled_copies() const;
  // Counting what each render costs (geometry calls, triangles, pixels covered; off by default).
  void set_draw_stats(bool on);
  DrawStats draw_stats() const;
  // With tracking on, would_change tells whether rendering the tree now would paint anything
  // other than the last render did, without drawing it (the window skips such frames).
  void set_track_changes(bool on);
  // As a window does: drop the copies of pictures not drawn for a while (and over a budget),
  // and free the decoded pixels of pictures from files once uploaded (off by default).
  void set_drop_idle_copies(bool on);
  bool would_change(SceneTree& tree);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool follow_viewport_ = false;
  bool keep_static_ = true;
  bool cache_scaled_ = true;
  bool draw_stats_ = false;
  bool track_changes_ = false;
  bool drop_idle_copies_ = false;
  int width_ = 0;
  int height_ = 0;
};

// One-off conveniences over OffscreenRenderer (a size of 0: the tree's viewport).
std::optional<Image> render_tree_to_image(SceneTree& tree, int width = 0, int height = 0);
bool render_tree_to_png(SceneTree& tree, const std::string& path, int width = 0, int height = 0);
// A box-filtered copy at `factor` of the size (0.5 halves a frame for reference screenshots).
Image downscale_image(const Image& image, double factor);

}  // namespace eng
