// A whole headless campaign played by the run bot at time scale 1 on a 60 fps virtual clock,
// as the simulations play it: the units wear their generated looks and the saves are held in
// memory. Reports game seconds simulated per wall-clock second and per second of CPU time (the
// machine may be shared), and the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "arena/arena.h"
#include "data/dev_flags.h"
#include "data/run_config.h"
#include "data/save_system.h"
#include "engine/core/app.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "run/game_manager.h"
#include "run/run_bot.h"

namespace {

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_CampaignRun(benchmark::State& state) {
  namespace stdfs = std::filesystem;
  std::string dir = (stdfs::temp_directory_path() / "riftsquad-bench-campaign").string();
  eng::fs::set_asset_root(eng::default_asset_root("riftsquad_bench"));
  double game_seconds = 0.0, wall_seconds = 0.0, cpu_total = 0.0;
  int waves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stdfs::remove_all(dir);
    eng::fs::set_user_dir(dir);
    SaveSystem::reset_for_tests();
    DevFlags::reset_for_tests();
    eng::set_log_quiet(true);
    SaveSystem::hold_writes();
    eng::global_rng().seed(20240611);
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu_seconds();
    {
      eng::SceneTree tree;
      eng::SceneTree::set_current(&tree);
      Arena* arena = tree.get_root()->add_new<Arena>();
      auto* camera = tree.get_root()->add_new<eng::Camera2D>();
      GameManager* gm = tree.get_root()->add_new<GameManager>();
      gm->bind(arena, camera);
      gm->seed_rng(777);
      gm->set_run_seed(31337);
      RunBot::Options opt;
      opt.roster = {"medieval_knight", "modern_marksman", "undead_wizard", "prehistoric_barbarian",
                    "prehistoric_shaman"};
      auto* bot = tree.get_root()->add_new<RunBot>(gm, opt);
      auto cfg = RunConfig::campaign();
      cfg->player_hp_mult = 6.0;  // a sturdy squad, so the run goes the distance
      cfg->player_dmg_mult = 4.0;
      LoadoutEntry first;
      first.def_id = "medieval_knight";
      gm->start_run(cfg, {first});
      const int max_frames = 60 * 60 * 120;  // two hours of game time at most
      int frames = 0;
      while (!bot->finished() && frames < max_frames) {
        tree.process_frame(1.0 / 60.0);
        ++frames;
      }
      game_seconds += tree.get_game_time();
      waves += bot->stats().highest_wave;
      eng::SceneTree::set_current(nullptr);
    }
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu_total += cpu_seconds() - c0;
    state.PauseTiming();
    SaveSystem::release_writes();
    eng::set_log_quiet(false);
    state.ResumeTiming();
  }
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["game_s_per_wall_s"] = wall_seconds > 0 ? game_seconds / wall_seconds : 0.0;
  state.counters["game_s_per_cpu_s"] = cpu_total > 0 ? game_seconds / cpu_total : 0.0;
  state.counters["game_s_per_run"] = game_seconds / static_cast<double>(state.iterations());
  state.counters["highest_wave"] = static_cast<double>(waves) / static_cast<double>(state.iterations());
  state.counters["peak_rss_MiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
  stdfs::remove_all(dir);
}
BENCHMARK(BM_CampaignRun)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
