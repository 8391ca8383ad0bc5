// Time to load a save or settings file as it grows: a meta record with long lists and objects
// of many keys, a run slot with many statistics rows, a settings file with many sections; and
// to settle a save guards' journal of many entries at start. The time per byte (per entry)
// stays flat when the work is linear in the file's size (the complexity line).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/meta_progress.h"
#include "data/save_data.h"
#include "data/save_guards.h"
#include "engine/platform/fs.h"
#include "engine/core/ini.h"
#include "engine/core/log.h"
#include "engine/core/record.h"

namespace {

// A meta record of about `n` entries spread over its lists and keyed records.
std::string big_meta(int64_t n) {
  MetaProgress m;
  for (int64_t i = 0; i < n; ++i) {
    m.enemies_defeated.push_back("kind_" + std::to_string(i));
    m.chips_ever_equipped.push_back("chip_" + std::to_string(i));
    m.unlocked_talents["talent_" + std::to_string(i)] = 1;
    m.best_ir_wave_per_tier[i] = i % 50;
  }
  return m.to_json().dump(2);
}

std::string big_settings(int64_t n) {
  eng::ConfigFile c;
  for (int64_t i = 0; i < n; ++i)
    c.set_raw("nudges_" + std::to_string(i % 64), "hint_" + std::to_string(i), "true");
  return c.to_text();
}

void BM_LoadMeta(benchmark::State& state) {
  eng::set_log_quiet(true);
  const std::string text = big_meta(state.range(0));
  for (auto _ : state) {
    auto json = eng::parse_json(text);
    benchmark::DoNotOptimize(MetaProgress::from_json(*json));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadMeta)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_LoadRunSlot(benchmark::State& state) {
  eng::set_log_quiet(true);
  SaveData d;
  for (int64_t i = 0; i < state.range(0); ++i)
    d.run_stats_slots.push_back(eng::Json{{"slot", i}, {"kills", i}, {"dmg_dealt", 1.5 * static_cast<double>(i)}});
  const std::string text = d.to_json().dump(2);
  for (auto _ : state) {
    auto json = eng::parse_json(text);
    benchmark::DoNotOptimize(SaveData::from_json(*json));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadRunSlot)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_LoadSettings(benchmark::State& state) {
  const std::string text = big_settings(state.range(0));
  for (auto _ : state) {
    eng::ConfigFile c;
    c.parse(text);
    benchmark::DoNotOptimize(c.get_raw("nudges_1", "hint_1"));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadSettings)->RangeMultiplier(4)->Range(256, 65536)->Complexity();

// A journal of entries whose scenes were stopped before they took a copy: each settles at once,
// so what grows is the reading and writing of the journal itself.
void BM_RecoverJournal(benchmark::State& state) {
  eng::set_log_quiet(true);
  std::string dir = (std::filesystem::temp_directory_path() / "riftsquad-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string before = eng::fs::user_dir();
  eng::fs::set_user_dir(dir);
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i)
    text += "[scene_" + std::to_string(i) + "_backup.json]\ntarget=meta.json\nhad_file=true\n";
  const std::string journal = eng::fs::user_path(SaveGuards::JOURNAL_FILE);
  for (auto _ : state) {
    state.PauseTiming();
    eng::fs::write_file_atomic(journal, text);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SaveGuards::recover("[Bench]"));
  }
  state.SetComplexityN(state.range(0));
  eng::fs::set_user_dir(before);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_RecoverJournal)->RangeMultiplier(4)->Range(64, 16384)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
