// The boss gauntlet's fixed wave list: ten waves of bosses only. Waves that field more than
// one boss trim every boss in them, so a pair is not twice a single boss's threat.
#pragma once
#include <string>
#include <vector>

class BossGauntletWaves {
 public:
  // Factor on maximum health and attack damage of each boss in a wave of two or more.
  static constexpr double PAIR_TRIM = 0.75;

  // Each wave's bosses in queue order; wave n is WAVES[n - 1].
  static inline const std::vector<std::vector<std::string>> WAVES = {
      {"prehistoric_golem", "prehistoric_golem"},
      {"medieval_dark_lord", "medieval_dark_lord"},
      {"undead_giant_spider", "undead_giant_spider"},
      {"modern_riot_captain", "modern_riot_captain"},
      {"prehistoric_golem", "medieval_dark_lord"},
      {"undead_giant_spider", "modern_riot_captain"},
      {"prehistoric_golem", "modern_riot_captain"},
      {"ondrith_unmaker"},
      {"medieval_dark_lord", "undead_giant_spider"},
      {"gauntlet_harvester_boss"},
  };

  static int length();
  // A copy of the wave's boss list; the wave is clamped to 1..length(), so 0 gives wave 1's
  // bosses and anything past the end the last wave's.
  static std::vector<std::string> bosses_for_wave(int wave);
  // PAIR_TRIM for a wave of more than one boss, else 1.0 (clamped like bosses_for_wave).
  static double trim_for_wave(int wave);

 private:
  static const std::vector<std::string>& _wave(int wave);
};
