// SDL2 renderer backends. The window backend draws the tree into a window at the 1920x1080
// logical size (letterboxed); the headless backend draws the same way into a software surface,
// only when a screenshot is wanted.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/node2d.h"
#include "engine/texture.h"

namespace eng {
namespace {

constexpr int LOGICAL_W = 1920;
constexpr int LOGICAL_H = 1080;

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. A channel above 1 ends at
// 255 here, and submit() draws the excess separately.
SDL_Color to_sdl(Color c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Turns a node's local shapes into screen-space triangles for SDL_RenderGeometry. One canvas
// serves the whole tree, so begin_item() has to run before each node's _draw(); otherwise shapes
// would take the previous node's transform and modulation.
class SdlCanvas final : public Canvas {
 public:
  explicit SdlCanvas(SDL_Renderer* r) : r_(r) {}

  void begin_item(const Node2D* node, const Camera2D* cam) {
    node_ = node;
    cam_ = cam;
    // Fetched once per node, since every point and colour of its shapes needs these values.
    // Without a camera the zoom is 1 and global coordinates are used as screen coordinates.
    mod_ = node->get_effective_modulate() * node->self_modulate;
    gpos_ = node->get_global_position();
    grot_ = node->get_global_rotation();
    gscale_ = node->get_global_scale();
    zoom_ = cam ? cam->zoom.x : 1.0;
  }

  // Scales, then rotates, then moves; another order would let the rotation or scale act on the
  // node's position too. Unrotated, a local (10, 5) at scale 2 and position (100, 50) lands on
  // (120, 60) before the camera.
  Vec2 xf(Vec2 local) const {
    Vec2 g = (local * gscale_).rotated(grot_) + gpos_;
    if (cam_) return cam_->world_to_screen(g);
    return g;
  }
  // Converts a length to screen units by the x scale alone. The absolute value keeps widths
  // positive on mirrored nodes: a width of 2 at scale -1.5 and zoom 2 gives 6.
  double xs(double len) const { return len * std::abs(gscale_.x) * zoom_; }

  void draw_rect(const Rect2& rect, Color color, bool filled, double width) override {
    // All four corners are passed on as points, so a rotated node gets a rotated rectangle. The
    // outline names the first corner twice to close itself.
    Vec2 a = rect.position, b = {rect.end().x, rect.position.y}, c = rect.end(),
         d = {rect.position.x, rect.end().y};
    if (filled) {
      tri_fill({a, b, c, d}, color);
    } else {
      draw_polyline({a, b, c, d, a}, color, width);
    }
  }
  void draw_circle(Vec2 center, double radius, Color color, bool filled, double width,
                   int segments) override {
    segments = std::max(8, segments);
    std::vector<Vec2> pts;
    pts.reserve(static_cast<size_t>(segments) + 1);
    // Runs through i == segments, so the last point falls on the first and closes the outline. The
    // filled case drops that duplicate, because the triangle fan closes by itself.
    for (int i = 0; i <= segments; ++i) pts.push_back(center + Vec2::from_angle(TAU * i / segments) * radius);
    if (filled) {
      pts.pop_back();
      tri_fill(pts, color);
    } else {
      draw_polyline(pts, color, width);
    }
  }
  void draw_arc(Vec2 center, double radius, double a0, double a1, int segments, Color color,
                double width) override {
    segments = std::max(2, segments);
    std::vector<Vec2> pts;
    // Gives segments + 1 points with both end angles included; an a1 below a0 sweeps the other
    // way.
    for (int i = 0; i <= segments; ++i) pts.push_back(center + Vec2::from_angle(a0 + (a1 - a0) * i / segments) * radius);
    draw_polyline(pts, color, width);
  }
  void draw_line(Vec2 from, Vec2 to, Color color, double width) override {
    draw_polyline({from, to}, color, width);
  }
  // Each segment becomes a quad of its own, with no join geometry between neighbours.
  void draw_polyline(const std::vector<Vec2>& pts, Color color, double width) override {
    if (pts.size() < 2) return;
    std::vector<SDL_Vertex> v;
    // Half the width, but at least 0.5, so a thin line seen from far out still covers about one
    // pixel instead of vanishing.
    double hw = std::max(0.5, xs(width) * 0.5);
    SDL_Color col = to_sdl(color * mod_);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec2 a = xf(pts[i]), b = xf(pts[i + 1]);
      // The offset is taken after the transform, so it is perpendicular to the line as it appears
      // on screen and its length is already in screen units.
      Vec2 n = (b - a).normalized().orthogonal() * hw;
      Vec2 q[4] = {a + n, b + n, b - n, a - n};
      int idx[6] = {0, 1, 2, 0, 2, 3};
      for (int k : idx) v.push_back({{static_cast<float>(q[k].x), static_cast<float>(q[k].y)}, col, {0, 0}});
    }
    submit(v, color * mod_);
  }
  void draw_polygon(const std::vector<Vec2>& pts, Color color) override { tri_fill(pts, color); }
  void draw_polygon_colors(const std::vector<Vec2>& pts, const std::vector<Color>& colors) override {
    if (pts.size() < 3) return;
    std::vector<SDL_Vertex> v;
    auto vert = [&](size_t i) {
      Vec2 p = xf(pts[i]);
      // Points beyond the end of the colour list count as white. The modulation applies per
      // vertex, and SDL blends the colours across each triangle.
      Color c = (i < colors.size() ? colors[i] : Color::white()) * mod_;
      return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)}, to_sdl(c), {0, 0}};
    };
    // A fan around point 0: five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
      v.push_back(vert(0));
      v.push_back(vert(i));
      v.push_back(vert(i + 1));
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
  }
  void draw_texture_rect(const Texture*, const Rect2&, const Rect2&, Color, bool) override {}
  void draw_string(const std::string&, Vec2, int, Color, int, Color) override {}

 private:
  // Fans out from the first point, making size - 2 triangles, so the outline has to be convex or
  // at least wholly visible from that point. Fewer than three points draw nothing.
  void tri_fill(const std::vector<Vec2>& pts, Color color) {
    if (pts.size() < 3) return;
    SDL_Color col = to_sdl(color * mod_);
    std::vector<SDL_Vertex> v;
    v.reserve((pts.size() - 2) * 3);
    Vec2 p0 = xf(pts[0]);
    Vec2 prev = xf(pts[1]);
    for (size_t i = 2; i < pts.size(); ++i) {
      Vec2 cur = xf(pts[i]);
      v.push_back({{static_cast<float>(p0.x), static_cast<float>(p0.y)}, col, {0, 0}});
      v.push_back({{static_cast<float>(prev.x), static_cast<float>(prev.y)}, col, {0, 0}});
      v.push_back({{static_cast<float>(cur.x), static_cast<float>(cur.y)}, col, {0, 0}});
      prev = cur;
    }
    submit(v, color * mod_);
  }
  // Draws with the colour clamped to 1, then adds what lies above 1 in an additive pass, so
  // flashes brighter than white still read as flashes.
  void submit(std::vector<SDL_Vertex>& v, Color c) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    // Only the part above 1 is kept: (1.5, 1, 0.8) leaves (0.5, 0, 0), so the second pass adds red
    // alone, weighted by alpha.
    Color extra{std::max(0.0f, c.r - 1.0f), std::max(0.0f, c.g - 1.0f), std::max(0.0f, c.b - 1.0f),
                std::clamp(c.a, 0.0f, 1.0f)};
    if (extra.r > 0 || extra.g > 0 || extra.b > 0) {
      SDL_Color e = to_sdl(extra);
      // Overwrites the caller's vertices, so their first colours are gone once submit() returns.
      for (auto& vx : v) vx.color = e;
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_ADD);
      SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    }
  }

  SDL_Renderer* r_;
  const Node2D* node_ = nullptr;
  const Camera2D* cam_ = nullptr;
  Color mod_;
  Vec2 gpos_;
  double grot_ = 0;
  Vec2 gscale_{1, 1};
  double zoom_ = 1.0;
};

// Walks the tree depth first with an explicit stack, gathers the visible 2D nodes, sorts them by z
// and only then draws, because a node's z may put it before or after nodes from quite different
// branches.
void draw_tree(SDL_Renderer* r, SceneTree& tree) {
  SDL_SetRenderDrawColor(r, 12, 12, 18, 255);
  SDL_RenderClear(r);
  struct Item { int z; size_t order; Node2D* n; };
  std::vector<Item> items;
  std::vector<Node*> stack{tree.get_root()};
  size_t order = 0;
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    auto* n2 = dynamic_cast<Node2D*>(n);
    if (n2 && !n2->visible) continue;  // hidden subtree
    // Nodes that are not Node2D draw nothing themselves, but their children are still visited.
    if (n2) items.push_back({n2->get_effective_z(), order++, n2});
    auto kids = n->get_children();
    // Pushed in reverse so the first child is popped first and the list keeps tree order, parents
    // before children.
    for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i]);
  }
  // The sort must be stable: among equal z the later node in the tree has to stay on top. With z
  // values 0, 1, 0 the drawing order is first, third, second.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
  SdlCanvas canvas(r);
  Camera2D* cam = tree.get_current_camera();
  for (auto& it : items) {
    canvas.begin_item(it.n, cam);
    it.n->_draw(canvas);
  }
}

// Writes a PNG of the logical size whatever the renderer's output size is. A matching output is
// read straight into the surface; otherwise it is read at its own size and scaled, for example
// from 1600x900 up to 1920x1080.
bool save_renderer_png(SDL_Renderer* r, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_W, LOGICAL_H, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  bool ok = false;
  if (w == LOGICAL_W && h == LOGICAL_H) {
    ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
  } else {
    SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (full && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, full->pixels, full->pitch) == 0)
      ok = SDL_BlitScaled(full, nullptr, s, nullptr) == 0;
    // SDL_FreeSurface accepts null, which covers a failed allocation above.
    SDL_FreeSurface(full);
  }
  if (ok) ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

class WindowBackend final : public Backend {
 public:
  // Releases in reverse order of creation. Each step is checked, so this also cleans up after an
  // init() that stopped halfway.
  ~WindowBackend() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  bool init() override {
    // SDL reads this hint when it creates a renderer, so it has to be set first.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    inited_ = true;
    window_ = SDL_CreateWindow("riftsquad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1600, 900,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without a usable accelerated renderer the window falls back to software drawing, where vsync
    // is not requested.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    SDL_RenderSetLogicalSize(renderer_, LOGICAL_W, LOGICAL_H);
    return true;
  }
  bool poll_events(SceneTree&) override {
    SDL_Event e;
    // Empties the queue each call and drops everything but the quit event, for which false tells
    // the caller to stop.
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return false;
    }
    return true;
  }
  void render(SceneTree& tree) override {
    draw_tree(renderer_, tree);
    SDL_RenderPresent(renderer_);
  }
  bool save_screenshot(SceneTree& tree, const std::string& path) override {
    // Draws the tree again because the back buffer's contents cannot be relied on after
    // SDL_RenderPresent. This picture is read back but not presented.
    draw_tree(renderer_, tree);
    return save_renderer_png(renderer_, path);
  }

 private:
  bool inited_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

class HeadlessBackend final : public Backend {
 public:
  // The renderer goes first, as it draws into the surface.
  ~HeadlessBackend() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // Nothing is allocated here; the surface and its renderer are made by the first render or
  // screenshot.
  bool init() override { return true; }
  bool poll_events(SceneTree&) override { return true; }
  void render(SceneTree& tree) override {
    if (!ensure()) return;
    draw_tree(renderer_, tree);
  }
  bool save_screenshot(SceneTree& tree, const std::string& path) override {
    if (!ensure()) return false;
    draw_tree(renderer_, tree);
    // The surface already has the logical size, so it is saved directly, with no read-back or
    // scaling.
    return IMG_SavePNG(surface_, path.c_str()) == 0;
  }

 private:
  bool ensure() {
    if (renderer_) return true;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, LOGICAL_W, LOGICAL_H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    return renderer_ != nullptr;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend() { return std::make_unique<WindowBackend>(); }
std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace eng
