// One wave's spawn queue: turns a wave number into the ordered enemy kinds to release, then
// hands them out SPAWN_INTERVAL apart in pulses separated by pauses. Also answers, without a
// queue, whether a wave is a boss wave, who its bosses and escorts are, and the seed every
// random choice of a wave's composition is drawn from (so previews match the real wave).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/run_config.h"

namespace eng {
class Rng;
}

struct BossSpec {
  std::string boss_id;                // the (first) boss; empty when there is none
  std::vector<std::string> boss_ids;  // boss-gauntlet waves: every boss, in order
  std::vector<std::string> escorts;
  bool boss_delayed_entry = false;  // the boss enters later by a run controller rule
};

class WaveQueue {
 public:
  static constexpr double SPAWN_INTERVAL = 0.3;
  static constexpr int CAMPAIGN_BOSS_WAVES[5] = {6, 12, 18, 24, 30};
  // The boss name of a boss wave with nothing authored; no unit kind bears it.
  static constexpr const char* PLACEHOLDER_BOSS_ID = "boss_1";

  // ---- Rules asked without a queue ----
  static bool is_boss_wave(int wave, const RunConfig* config = nullptr);
  static bool is_boss_wave(int wave, const RunConfigRef& config) {
    return is_boss_wave(wave, config.get());
  }
  static BossSpec get_boss_spec(int wave, const RunConfig* config = nullptr);
  static BossSpec get_boss_spec(int wave, const RunConfigRef& config) {
    return get_boss_spec(wave, config.get());
  }
  // Deterministic hash of (run seed, wave): the seed of the wave's composition generator.
  static int64_t seed_for_wave(int64_t run_seed, int wave);
  // The kinds `begin` would queue, in release order.
  static std::vector<std::string> build_wave(int wave, int64_t run_seed,
                                             const RunConfig* config = nullptr);
  // In-place Fisher-Yates from the last position down, continuing `rng`'s sequence.
  static void shuffle(std::vector<std::string>& list, eng::Rng& rng);

  // ---- The queue ----
  void begin(int wave, int64_t run_seed = 0, const RunConfig* config = nullptr);
  void begin(int wave, int64_t run_seed, const RunConfigRef& config) {
    begin(wave, run_seed, config.get());
  }
  // Advances by `delta` seconds; the kind to spawn now, or "" for none.
  std::string tick(double delta);
  bool is_exhausted() const { return _queue.empty(); }
  // Everything still queued, in order; empties the queue and ends pulsing.
  std::vector<std::string> flush_remaining();

  const std::vector<std::string>& queued() const { return _queue; }
  int remaining() const { return static_cast<int>(_queue.size()); }
  int pulse_size() const { return _pulse_size; }
  double pulse_gap() const { return _pulse_gap; }

 private:
  std::vector<std::string> _queue;  // front first
  double _timer = 0.0;
  int _pulse_size = 0;
  double _pulse_gap = 0.0;
  int _spawns_in_pulse = 0;
  double _gap_timer = 0.0;
};
