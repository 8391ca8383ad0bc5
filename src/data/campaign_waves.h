// The campaign's authored wave table: one read-only specification per wave, -4 (the first
// tutorial wave) to 30 (the final boss). Data only: the wave queue, the composer and the run
// controller turn a specification into enemies, pulses, an overtime threshold and a boss intro.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// One wave. Regular waves fill role..pulse_gap (and, unless they field a single kind,
// must_include and max_per_id); boss waves fill role, label, hint and the boss_ fields.
// Unset optionals mean "absent": the reader falls back to its own default.
struct CampaignWaveSpec {
  std::string role;  // opener, pressure, gauntlet, reveal, surge or boss
  std::string label;
  std::string hint;
  std::vector<std::string> pool_ids;  // order matters: random picks index into it
  std::optional<int> budget;          // catalogue cost units
  std::optional<int> pulse_size;
  std::optional<double> pulse_gap;  // seconds, on top of the queue's per-release gap
  std::vector<std::string> must_include;
  std::map<std::string, int> max_per_id;

  std::string boss_id;
  std::vector<std::string> escorts;  // queued after the boss, in order
  std::string boss_tag_key;          // story key of the boss intro (and its sound)
  std::string boss_portrait_path;    // empty: the boss's own portrait
  bool boss_delayed_entry = false;   // the boss stays out of the queue; escorts only
  std::optional<double> fatigue_threshold_sec;

  // An empty record means "no campaign wave".
  bool empty() const { return *this == CampaignWaveSpec{}; }
  bool is_boss() const { return role == "boss"; }

  bool operator==(const CampaignWaveSpec& other) const = default;
};

class CampaignWaves {
 public:
  static constexpr int FIRST_WAVE = -4;
  static constexpr int LAST_WAVE = 30;

  // True exactly for -4..30.
  static bool has(int wave);
  // The stored specification, or an empty one for any other wave number. Never changed by
  // anyone: copy it before altering.
  static const CampaignWaveSpec& get_spec(int wave);

 private:
  static const std::map<int, CampaignWaveSpec>& _table();
};
