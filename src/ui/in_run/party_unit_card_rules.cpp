// The party card's colour and text rules, apart from its controls.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/in_run/party_unit_card.h"

// Past the first two cases the colour changes at each multiple of ten: 9 is still grey, 10 starts
// the next band, and 50 and above share the last.
eng::Color PartyUnitCard::_vet_color(int64_t level) {
  if (level <= 0) return {0.95f, 0.35f, 0.3f, 1.0f};
  if (level < 10) return {0.65f, 0.65f, 0.7f, 1.0f};
  if (level < 20) return {0.85f, 0.78f, 0.45f, 1.0f};
  if (level < 30) return {1.0f, 0.82f, 0.3f, 1.0f};
  if (level < 40) return {0.9f, 0.65f, 1.0f, 1.0f};
  if (level < 50) return {0.65f, 0.92f, 1.0f, 1.0f};
  return {1.0f, 0.95f, 0.65f, 1.0f};
}

// Both limits belong to the lower colour: 30 of 120 HP is exactly 0.25 and red, 31 is amber.
eng::Color PartyUnitCard::_hp_color(double fraction) {
  if (!(fraction > 0.25)) return HP_RED;  // NaN reads as empty
  if (fraction <= 0.55) return HP_AMBER;
  return HP_GREEN;
}

double PartyUnitCard::hp_fraction(double hp, double max_hp) {
  if (!(max_hp > 0.0) || std::isnan(hp)) return 0.0;
  return std::clamp(hp / max_hp, 0.0, 1.0);
}

// Only the HP is held at zero: -3.2 of 120 reads "0/120".
std::string PartyUnitCard::hp_text(double hp, double max_hp) {
  auto whole = [](double v) -> long long {
    if (std::isnan(v)) return 0;
    return std::llround(std::clamp(v, -1.0e15, 1.0e15));
  };
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld/%lld", std::max(0LL, whole(hp)), whole(max_hp));
  return buf;
}
