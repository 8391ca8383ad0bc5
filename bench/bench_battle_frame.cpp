// Time to render one battle frame offscreen at 1920x1080: an era arena with its backdrop and
// scenery, N units on the field (half a side) and the effects of a busy fight (projectiles in
// flight, damage numbers, callouts), through the same software path as headless screenshots.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "arena/battle_stage.h"
#include "engine/fs.h"
#include "engine/image.h"

namespace {

// The generated art lives in the build folder, one or two levels above this program.
std::string find_asset_root() {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  stdfs::path dir = stdfs::canonical("/proc/self/exe", ec).parent_path();
  for (int i = 0; i < 3 && !dir.empty(); ++i, dir = dir.parent_path())
    if (stdfs::is_directory(dir / "assets" / "arena", ec)) return dir.string();
  return ".";
}

void BM_BattleFrame(benchmark::State& state, const char* theme) {
  eng::fs::set_asset_root(find_asset_root());
  BattleStage::Options o;
  o.theme_id = theme;
  o.units = static_cast<int>(state.range(0));
  o.projectiles = o.units / 4;
  o.callouts = o.units / 20;
  o.settle_seconds = 0.1;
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

BENCHMARK_CAPTURE(BM_BattleFrame, prehistoric, "prehistoric")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleFrame, medieval, "medieval")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattleFrame, ondrith, "ondrith")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
