/*
 * Looks up a gauntlet wave's bosses and their trim through one clamped accessor, so both always
 * describe the same wave.
 */
#include "data/gauntlet_waves.h"

#include <algorithm>

int BossGauntletWaves::length() { return static_cast<int>(WAVES.size()); }

const std::vector<std::string>& BossGauntletWaves::_wave(int wave) {
  // Widened before the subtraction, so even the lowest int cannot overflow.
  const long long index = std::clamp(static_cast<long long>(wave) - 1, 0LL,
                                     static_cast<long long>(length()) - 1);
  return WAVES[static_cast<size_t>(index)];
}

std::vector<std::string> BossGauntletWaves::bosses_for_wave(int wave) { return _wave(wave); }

double BossGauntletWaves::trim_for_wave(int wave) {
  return _wave(wave).size() > 1 ? PAIR_TRIM : 1.0;
}
