// Time to render one battle frame offscreen at 1920x1080: an era arena with its backdrop and
// scenery, N units on the field (half a side) and the effects of a busy fight (projectiles in
// flight, damage numbers, callouts), through the same software path as headless screenshots.
// The window runs also report the memory a player sees: the process's resident set, the heap in
// use and the texture memory the renderer holds, in MB after the timed frames.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "arena/battle_stage.h"
#include "engine/core/app.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"

namespace {

double resident_mb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0.0;
  const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
  std::fclose(f);
  return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0.0;
}

BattleStage::Options stage_options(const char* theme, int units) {
  BattleStage::Options o;
  o.theme_id = theme;
  o.units = units;
  o.projectiles = o.units / 4;
  o.callouts = o.units / 20;
  o.settle_seconds = 0.1;
  return o;
}

void BM_BattleFrame(benchmark::State& state, const char* theme) {
  eng::fs::set_asset_root(eng::default_asset_root("riftsquad_bench"));
  const BattleStage::Options o = stage_options(theme, static_cast<int>(state.range(0)));
  BattleStage stage(o);
  eng::OffscreenRenderer renderer(1920, 1080);
  if (!renderer.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  renderer.render(stage.tree());  // uploads the textures once, as a running game has
  for (auto _ : state) {
    renderer.render(stage.tree());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * o.units);
}

// The same frame in a 1920 x 1080 window through one of SDL's render drivers ("opengl",
// "software"); needs a display (run it under Xvfb). Vsync is off so the figure is the work alone.
void BM_BattleFrameWindow(benchmark::State& state, const char* driver) {
  eng::fs::set_asset_root(eng::default_asset_root("riftsquad_bench"));
  setenv("SDL_RENDER_DRIVER", driver, 1);
  setenv("SDL_RENDER_VSYNC", "0", 1);
  const BattleStage::Options o = stage_options("prehistoric", static_cast<int>(state.range(0)));
  BattleStage stage(o);
  std::unique_ptr<eng::Backend> window = eng::make_window_backend(1920, 1080);
  if (!window->init()) {
    state.SkipWithError("no window (run under a display, e.g. xvfb-run)");
    return;
  }
  window->render(stage.tree());
  for (auto _ : state) {
    window->render(stage.tree());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * o.units);
  window->set_draw_stats(true);
  window->render(stage.tree());
  state.counters["rss_mb"] = resident_mb();
  state.counters["heap_mb"] = static_cast<double>(mallinfo2().uordblks) / 1048576.0;
  state.counters["texture_mb"] = static_cast<double>(window->draw_stats().texture_bytes) / 1048576.0;
}

BENCHMARK_CAPTURE(BM_BattleFrame, prehistoric, "prehistoric")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleFrame, medieval, "medieval")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleFrame, ondrith, "ondrith")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleFrameWindow, opengl, "opengl")->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleFrameWindow, software, "software")->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
