// The window backend: an SDL window drawing the tree at the viewport's logical size, letterboxed
// into any window, and the source of input. SDL already maps mouse positions into logical
// coordinates (the renderer's logical size); touches arrive as fractions of the window and are
// mapped here the same way. SDL is told not to make mouse events from touches: the control
// layer makes its own, flagged, exactly one per touch.
//
// The window opens hidden and shows at the first frame, after a placement the scene asked for
// at start-up (os::request_window_placement) has been applied, so it never jumps. Its place
// is reported every frame (os::window_placement).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/core/app.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/render/image_data.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/render/render_target.h"
#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"

namespace eng {
namespace {

int map_key(SDL_Keycode k) {
  if (k >= 32 && k < 127) return (k >= 'A' && k <= 'Z') ? k - 'A' + 'a' : static_cast<int>(k);
  switch (k) {
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    case SDLK_TAB: return KEY_TAB;
    case SDLK_RETURN: return KEY_ENTER;
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_DELETE: return KEY_DELETE;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_HOME: return KEY_HOME;
    case SDLK_END: return KEY_END;
    case SDLK_PAGEUP: return KEY_PAGEUP;
    case SDLK_PAGEDOWN: return KEY_PAGEDOWN;
    case SDLK_KP_ENTER: return KEY_KP_ENTER;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return KEY_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return KEY_CTRL;
    case SDLK_LALT: case SDLK_RALT: return KEY_ALT;
    default: break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) return KEY_F1 + static_cast<int>(k - SDLK_F1);
  return KEY_NONE;
}

int map_mods(Uint16 m) {
  return ((m & KMOD_SHIFT) ? KEY_MOD_SHIFT : 0) | ((m & KMOD_CTRL) ? KEY_MOD_CTRL : 0) |
         ((m & KMOD_ALT) ? KEY_MOD_ALT : 0);
}

int map_button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_BUTTON_MIDDLE;
    default: return MOUSE_BUTTON_NONE;
  }
}

int map_mask(Uint32 state) {
  return ((state & SDL_BUTTON_LMASK) ? MOUSE_MASK_LEFT : 0) | ((state & SDL_BUTTON_RMASK) ? MOUSE_MASK_RIGHT : 0) |
         ((state & SDL_BUTTON_MMASK) ? MOUSE_MASK_MIDDLE : 0);
}

class WindowBackend final : public Backend {
 public:
  WindowBackend(int width, int height) : width_(width), height_(height) {}
  ~WindowBackend() override {
    os::set_window_placement(std::nullopt);
    target_.reset();
    shots_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  bool init() override {
    os::return_large_blocks_when_freed();
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    inited_ = true;
    window_ = SDL_CreateWindow("riftsquad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, os::MIN_WINDOW_WIDTH, os::MIN_WINDOW_HEIGHT);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    set_icon();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    target_ = std::make_unique<RenderTarget>(renderer_);
    target_->drop_idle_copies = true;
    return true;
  }

  bool poll_events(SceneTree& tree) override {
    apply_placement_request();
    if (!shown_) {
      SDL_ShowWindow(window_);
      shown_ = true;
    }
    apply_window_requests();
    sync_viewport(tree);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          return false;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sync_viewport(tree);
          // The window's pixels may be gone: the next frame is drawn and shown whatever it holds.
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
              e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
            must_present_ = true;
          break;
        case SDL_MOUSEMOTION: {
          InputEvent ev = InputEvent::mouse_motion({double(e.motion.x), double(e.motion.y)},
                                                   {double(e.motion.xrel), double(e.motion.yrel)},
                                                   map_mask(e.motion.state));
          ev.from_touch = e.motion.which == SDL_TOUCH_MOUSEID;
          tree.push_input(ev);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          int b = map_button(e.button.button);
          if (b == MOUSE_BUTTON_NONE) break;
          InputEvent ev = InputEvent::mouse_button({double(e.button.x), double(e.button.y)}, b,
                                                   e.type == SDL_MOUSEBUTTONDOWN, e.button.clicks >= 2);
          ev.button_mask = map_mask(SDL_GetMouseState(nullptr, nullptr));
          ev.from_touch = e.button.which == SDL_TOUCH_MOUSEID;
          tree.push_input(ev);
          break;
        }
        case SDL_MOUSEWHEEL: {
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          float lx = 0, ly = 0;
          SDL_RenderWindowToLogical(renderer_, mx, my, &lx, &ly);
          int dy = e.wheel.y * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
          if (dy == 0) break;
          InputEvent ev = InputEvent::mouse_button({lx, ly}, dy > 0 ? MOUSE_BUTTON_WHEEL_UP : MOUSE_BUTTON_WHEEL_DOWN,
                                                   true);
          ev.factor = std::abs(dy);
          tree.push_input(ev);
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
          Vec2 p = touch_to_logical(e.tfinger.x, e.tfinger.y);
          int finger = finger_index(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          if (e.type == SDL_FINGERMOTION) {
            Vec2 rel = touch_to_logical(e.tfinger.x + e.tfinger.dx, e.tfinger.y + e.tfinger.dy) - p;
            tree.push_input(InputEvent::touch_drag(p, rel, finger));
          } else {
            tree.push_input(InputEvent::touch(p, e.type == SDL_FINGERDOWN, finger));
            if (e.type == SDL_FINGERUP) release_finger(e.tfinger.fingerId);
          }
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.keysym.sym == SDLK_AC_BACK) {
            if (e.type == SDL_KEYDOWN) tree.push_input(InputEvent::back_request());
            break;
          }
          int k = map_key(e.key.keysym.sym);
          if (k == KEY_NONE) break;
          tree.push_input(InputEvent::key(k, e.type == SDL_KEYDOWN, e.key.repeat != 0, map_mods(e.key.keysym.mod)));
          break;
        }
        case SDL_TEXTINPUT:
          tree.push_input(InputEvent::text_input(e.text.text));
          break;
        default:
          break;
      }
    }
    report_placement();
    return true;
  }

  void render(SceneTree& tree) override {
    sync_viewport(tree);
    const Vec2 size = tree.get_viewport().get_size();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ow != output_w_ || oh != output_h_) must_present_ = true;
    output_w_ = ow;
    output_h_ = oh;
    // A frame that would paint what the shown one does is neither drawn nor shown: the loop
    // waits for input or the next frame's time instead, so a still screen costs next to nothing.
    if (pacing_ && !must_present_ && last_unchanged_ && hash_tree(*target_, tree, size) == last_hash_) {
      target_->stats = {};
      target_->stats.canvas_pixels = size.x * size.y;
      target_->stats.texture_bytes = target_->texture_bytes();
      target_->stats.presented = false;
      SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(frame_period() * 1000.0)));
      next_frame_ = std::chrono::steady_clock::now();
      return;
    }
    target_->hash_frames = pacing_;
    draw_tree(*target_, tree, size);
    const bool unchanged = pacing_ && !must_present_ && target_->frame_hash == last_hash_;
    last_hash_ = target_->frame_hash;
    last_unchanged_ = unchanged;
    target_->stats.presented = !unchanged;
    if (!unchanged) SDL_RenderPresent(renderer_);
    must_present_ = false;
    if (pacing_) pace();
  }
  void set_frame_pacing(bool on) override { pacing_ = on; }
  void set_draw_stats(bool on) override { target_->count_stats = on; }
  DrawStats draw_stats() const override {
    DrawStats s = target_ ? target_->stats : DrawStats{};
    if (target_) s.texture_bytes = target_->texture_bytes();
    return s;
  }
  // From the software path, so a screenshot does not depend on the GPU or the window size.
  bool save_screenshot(SceneTree& tree, const std::string& path) override {
    if (!shots_) shots_ = std::make_unique<OffscreenRenderer>();
    return shots_->render(tree) && shots_->save_png(path);
  }

 private:
  // The logical size follows the window's aspect; screen size and safe area come from the display.
  void sync_viewport(SceneTree& tree) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Vec2 logical = Viewport::logical_size_for_window(w, h);
    if (logical != applied_) {
      SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical.x), static_cast<int>(logical.y));
      applied_ = logical;
    }
    // Output pixels are logical pixels: scaled pictures may come from kept stretched copies.
    target_->unscaled = logical.x == w && logical.y == h;
    tree.get_viewport().set_size(logical);
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
      Vec2 screen{double(mode.w), double(mode.h)};
      tree.get_viewport().set_screen(screen, Rect2(Vec2(), screen));
    }
  }
  Vec2 touch_to_logical(float fx, float fy) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, static_cast<int>(fx * ww), static_cast<int>(fy * wh), &lx, &ly);
    return {lx, ly};
  }
  // Touch ids become small finger indices (0 for the first finger down).
  int finger_index(SDL_FingerID id, bool down) {
    for (size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == id) return static_cast<int>(i);
    if (!down) return 0;
    for (size_t i = 0; i < fingers_.size(); ++i)
      if (fingers_[i] == -1) {
        fingers_[i] = id;
        return static_cast<int>(i);
      }
    fingers_.push_back(id);
    return static_cast<int>(fingers_.size()) - 1;
  }
  void release_finger(SDL_FingerID id) {
    for (auto& f : fingers_)
      if (f == id) f = -1;
  }

  void set_icon() {
    const std::string& icon = os::window_icon();
    if (icon.empty()) return;
    if (!fs::asset_exists(icon)) {
      log_warning("Window: no icon at %s", icon.c_str());
      return;
    }
    ImageData pixels(fs::globalize(icon));
    if (SDL_Surface* s = pixels.get()) SDL_SetWindowIcon(window_, s);  // SDL keeps its own copy
  }

  // The usable bounds of every display, the primary first.
  static std::vector<os::ScreenRect> displays() {
    std::vector<os::ScreenRect> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
        out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
  }

  // The window manager's frame round the window (nothing before it is shown, or without one).
  SDL_Rect frame_borders() const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!shown_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return {};
    return {left, top, 0, 0};
  }

  // A placement asked for (the one kept from the last session), held to the displays present.
  // Positions are the frame's corner: a window placed before it is shown gets its frame put
  // there, so a place read back and restored does not creep by the frame each session.
  void apply_placement_request() {
    std::optional<os::WindowPlacement> want = os::take_window_placement_request();
    if (!want || !window_) return;
    const os::WindowPlacement p = os::fit_to_displays(*want, displays());
    const SDL_Rect frame = frame_borders();
    SDL_SetWindowSize(window_, p.width, p.height);
    SDL_SetWindowPosition(window_, p.x + frame.x, p.y + frame.y);
    windowed_ = p;
  }

  // The windowed bounds are read only while windowed: full screen keeps the last ones.
  void report_placement() {
    if (!window_) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool full = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full && !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
      const SDL_Rect frame = frame_borders();
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      windowed_.x -= frame.x;
      windowed_.y -= frame.y;
      SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    }
    os::WindowPlacement now = windowed_;
    now.fullscreen = full;
    os::set_window_placement(now);
  }

  // The display's refresh period (60 Hz when it does not say).
  double frame_period() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    return 1.0 / (hz > 0 ? hz : 60);
  }
  // Never faster than the display: where vsync does not hold the frame back, the loop sleeps
  // the rest of the refresh period.
  void pace() {
    using clock = std::chrono::steady_clock;
    auto now = clock::now();
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frame_period()));
    if (next_frame_ > now + std::chrono::microseconds(500)) {
      SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(next_frame_ - now).count()));
      now = clock::now();
    }
    next_frame_ = std::max(now, next_frame_) + period;
    if (next_frame_ > now + period) next_frame_ = now + period;
  }

  // What a scene asked of the window (full screen, pointer shown), applied once per change.
  void apply_window_requests() {
    const bool full = os::is_fullscreen_requested();
    if (full != fullscreen_ && window_) {
      if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log_warning("Window: cannot change full screen (%s)", SDL_GetError());
      else
        print_line("[Window] %s", full ? "full screen" : "windowed");
      fullscreen_ = full;  // asked once: a refusal is not retried every frame
    }
    const bool pointer = os::is_pointer_visible_requested();
    if (pointer != pointer_visible_) {
      SDL_ShowCursor(pointer ? SDL_ENABLE : SDL_DISABLE);
      pointer_visible_ = pointer;
    }
  }

  bool pacing_ = false;
  bool must_present_ = true;
  bool last_unchanged_ = false;
  uint64_t last_hash_ = 0;
  int output_w_ = 0, output_h_ = 0;
  std::chrono::steady_clock::time_point next_frame_{};
  bool inited_ = false;
  bool shown_ = false;
  bool fullscreen_ = false;
  os::WindowPlacement windowed_;
  bool pointer_visible_ = true;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderTarget> target_;
  std::unique_ptr<OffscreenRenderer> shots_;
  Vec2 applied_;
  int width_, height_;
  std::vector<SDL_FingerID> fingers_;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(int width, int height) {
  return std::make_unique<WindowBackend>(width, height);
}

}  // namespace eng
