// One frame of each screen the player sees, drawn into a 1920 x 1080 window through SDL's
// OpenGL driver (run it under Xvfb: there it is the CPU rasteriser), vsync off so the figure is
// the work alone. The screens come from their developer previews, settled first (entrances
// played, the shop's wave fought). Besides the time, each reports what drawing one frame cost:
// fill_screens (covered pixels / canvas pixels, overdraw counted), geometry_calls, triangles
// (these three averaged over the measured frames), and texture_mb (textures the renderer holds).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devscenes/scene_registry.h"
#include "engine/core/app.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"

namespace {

struct ScreenCase {
  const char* scene;
  std::vector<std::string> args;
  const char* ready_line;  // a log line that says the screen is up; null: after the settle time
};

ScreenCase screen_case(const std::string& name) {
  if (name == "menu") return {"MenuPreview", {}, nullptr};
  if (name == "setup") return {"SetupPreview", {}, nullptr};
  if (name == "hud_battle") return {"HudPreview", {}, nullptr};
  if (name == "shop") return {"ShopPreview", {}, "shop of wave"};
  if (name == "wave_stats") return {"EndScreensPreview", {"--screen=wave"}, nullptr};
  return {"EndScreensPreview", {"--screen=victory"}, nullptr};
}

void BM_ScreenFrameWindow(benchmark::State& state, const char* screen) {
  namespace stdfs = std::filesystem;
  static bool registered = false;
  if (!registered) register_dev_scenes();
  registered = true;
  const ScreenCase sc = screen_case(screen);
  const eng::SceneFactory* factory = eng::SceneRegistry::find(sc.scene);
  if (!factory) {
    state.SkipWithError("no such preview scene");
    return;
  }
  const std::string user = (stdfs::temp_directory_path() / "riftsquad-bench-screens").string();
  stdfs::remove_all(user);
  stdfs::create_directories(user);
  eng::fs::set_user_dir(user);
  eng::fs::set_asset_root(eng::default_asset_root("riftsquad_bench"));
  eng::os::set_user_args(sc.args);
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  setenv("SDL_RENDER_VSYNC", "0", 1);
  std::unique_ptr<eng::Backend> window = eng::make_window_backend(1920, 1080);
  if (!window->init()) {
    state.SkipWithError("no window (run under a display, e.g. xvfb-run)");
    return;
  }
  bool ready = sc.ready_line == nullptr;
  eng::set_log_sink([&](eng::LogLevel, const std::string& msg) {
    if (sc.ready_line && msg.find(sc.ready_line) != std::string::npos) ready = true;
  });
  {
    eng::SceneTree tree;
    eng::SceneTree::set_current(&tree);
    tree.get_root()->add_child((*factory)());
    // Entrances play out (and the shop's wave is fought) before the screen is measured.
    int settle = 0;
    for (int frame = 0; frame < 20000 && settle < 180 && !tree.quit_requested(); ++frame) {
      window->poll_events(tree);
      tree.process_frame(1.0 / 60.0);
      if (ready) ++settle;
      if (frame % 30 == 0 || ready) window->render(tree);
    }
    if (!ready || tree.quit_requested()) {
      eng::set_log_sink(nullptr);
      eng::SceneTree::set_current(nullptr);
      state.SkipWithError("the screen never came up");
      return;
    }
    window->set_draw_stats(true);
    // The cost of a frame is averaged over every measured frame: a single frame may be one
    // that keeps a new picture, or one whose battle just spawned a burst.
    double fill = 0, calls = 0, triangles = 0;
    int64_t frames = 0;
    for (auto _ : state) {
      tree.process_frame(1.0 / 60.0);
      window->render(tree);
      benchmark::ClobberMemory();
      const eng::DrawStats f = window->draw_stats();
      fill += f.fill_screens();
      calls += f.geometry_calls;
      triangles += static_cast<double>(f.triangles);
      ++frames;
    }
    const eng::DrawStats s = window->draw_stats();
    const double per = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
    state.counters["fill_screens"] = fill * per;
    state.counters["geometry_calls"] = calls * per;
    state.counters["triangles"] = triangles * per;
    state.counters["texture_mb"] = s.texture_mb();
    eng::set_log_sink(nullptr);
    eng::SceneTree::set_current(nullptr);
  }  // the scene goes with the tree, before the window
  window.reset();
}

BENCHMARK_CAPTURE(BM_ScreenFrameWindow, menu, "menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameWindow, setup, "setup")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameWindow, hud_battle, "hud_battle")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameWindow, shop, "shop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameWindow, wave_stats, "wave_stats")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameWindow, result, "result")->Unit(benchmark::kMillisecond);

}  // namespace
