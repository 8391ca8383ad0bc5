/*
 * Decides what a wave contains and when each kind comes out. The static functions touch no queue
 * state, so a wave can be asked about while another is running. begin stores the list from
 * build_wave and resets the timing state, after which each tick releases at most one kind from the
 * front.
 */
#include "run/wave_queue.h"

#include <algorithm>

#include "data/campaign_waves.h"
#include "data/gauntlet_waves.h"
#include "engine/core/rng.h"
#include "run/wave_archetypes.h"
#include "run/wave_composer.h"

bool WaveQueue::is_boss_wave(int wave, const RunConfig* config) {
  if (!config) return false;
  if (config->standalone_boss_gauntlet) return wave >= 1 && wave <= BossGauntletWaves::length();
  if (config->is_campaign()) {
    return std::find(std::begin(CAMPAIGN_BOSS_WAVES), std::end(CAMPAIGN_BOSS_WAVES), wave) !=
           std::end(CAMPAIGN_BOSS_WAVES);
  }
  return false;
}

// The gauntlet is tested first, so it wins over campaign data. Nothing here checks that the wave
// is a boss wave: outside the gauntlet, any wave without an authored boss gets the placeholder.
BossSpec WaveQueue::get_boss_spec(int wave, const RunConfig* config) {
  BossSpec spec;
  if (config && config->standalone_boss_gauntlet) {
    spec.boss_ids = BossGauntletWaves::bosses_for_wave(wave);
    if (!spec.boss_ids.empty()) spec.boss_id = spec.boss_ids.front();
    return spec;
  }
  if (config && config->is_campaign()) {
    const CampaignWaveSpec& w = CampaignWaves::get_spec(wave);
    if (!w.boss_id.empty()) {
      spec.boss_id = w.boss_id;
      spec.escorts = w.escorts;
      spec.boss_delayed_entry = w.boss_delayed_entry;
      return spec;
    }
  }
  spec.boss_id = PLACEHOLDER_BOSS_ID;
  return spec;
}

namespace {
uint64_t splitmix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
}  // namespace

int64_t WaveQueue::seed_for_wave(int64_t run_seed, int wave) {
  uint64_t h = splitmix64(static_cast<uint64_t>(run_seed));
  h = splitmix64(h ^ (static_cast<uint64_t>(static_cast<int64_t>(wave)) * 0xD6E8FEB86659FD93ull));
  return static_cast<int64_t>(h);
}

void WaveQueue::shuffle(std::vector<std::string>& list, eng::Rng& rng) {
  // The test reads i before decrementing it, so three entries visit positions 2 and 1, and an
  // empty list skips the loop.
  for (size_t i = list.size(); i-- > 1;) {
    size_t j = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(i)));
    if (j != i) std::swap(list[i], list[j]);
  }
}

std::vector<std::string> WaveQueue::build_wave(int wave, int64_t run_seed, const RunConfig* config) {
  std::vector<std::string> kinds;
  if (is_boss_wave(wave, config)) {
    BossSpec spec = get_boss_spec(wave, config);
    if (!spec.boss_delayed_entry) {
      if (!spec.boss_ids.empty())
        kinds = spec.boss_ids;
      else
        kinds.push_back(spec.boss_id);  // may be empty: it spawns nothing
    }
    // Escorts are queued even when the boss itself is held back for its delayed entry.
    kinds.insert(kinds.end(), spec.escorts.begin(), spec.escorts.end());
    return kinds;
  }
  eng::Rng rng(static_cast<uint64_t>(seed_for_wave(run_seed, wave)));
  if (config && config->is_campaign() && CampaignWaves::has(wave)) {
    kinds = WaveComposer::compose(wave, CampaignWaves::get_spec(wave), rng, config).unit_ids;
  } else {
    kinds = WaveArchetypeLibrary::generate(wave, rng, config).unit_ids;
  }
  // Continues the generator the composition has just drawn from, so a change in the number of
  // draws there also changes the release order.
  shuffle(kinds, rng);
  return kinds;
}

void WaveQueue::begin(int wave, int64_t run_seed, const RunConfig* config) {
  _queue = build_wave(wave, run_seed, config);
  _timer = 0.0;
  _gap_timer = 0.0;
  _spawns_in_pulse = 0;
  _pulse_size = 0;
  _pulse_gap = 0.0;
  // Boss waves and a null config keep a pulse size of 0, which tick takes as no pauses.
  if (config && !is_boss_wave(wave, config)) {
    _pulse_size = static_cast<int>(config->pulse_size);
    _pulse_gap = config->pulse_gap;
    if (config->is_campaign() && CampaignWaves::has(wave)) {
      const CampaignWaveSpec& spec = CampaignWaves::get_spec(wave);
      if (spec.pulse_size) _pulse_size = *spec.pulse_size;
      if (spec.pulse_gap) _pulse_gap = *spec.pulse_gap;
    }
  }
}

std::string WaveQueue::tick(double delta) {
  if (_queue.empty()) return {};
  // The spawn timer stands still during a pause, so its 0.3 seconds still have to run afterwards.
  if (_gap_timer > 0.0) {
    _gap_timer -= delta;
    return {};
  }
  _timer -= delta;
  if (_timer > 0.0) return {};
  // Overshoot is dropped: ticks of 0.5 seconds release one kind each and never catch up.
  _timer = SPAWN_INTERVAL;
  std::string kind = std::move(_queue.front());
  _queue.erase(_queue.begin());
  if (_pulse_size > 0) {
    ++_spawns_in_pulse;
    if (_spawns_in_pulse >= _pulse_size && !_queue.empty()) {
      _gap_timer = _pulse_gap;
      _spawns_in_pulse = 0;
    }
  }
  return kind;
}

std::vector<std::string> WaveQueue::flush_remaining() {
  std::vector<std::string> rest = std::move(_queue);
  // A moved-from vector has unspecified contents, so clear guarantees that is_exhausted turns
  // true.
  _queue.clear();
  _pulse_size = 0;
  _gap_timer = 0.0;
  _spawns_in_pulse = 0;
  return rest;
}
