// The boss intro's typing arithmetic, apart from its controls.
#include <algorithm>
#include <cmath>

#include "ui/in_run/boss_intro_panel.h"

double BossIntroPanel::typed_share(double elapsed_seconds, int characters) {
  if (characters <= 0) return 1.0;
  // A NaN would pass straight through std::clamp, and casting it to int in typed_characters is
  // undefined.
  if (std::isnan(elapsed_seconds)) return 0.0;
  return std::clamp(elapsed_seconds * TYPEWRITER_CHARS_PER_SEC / characters, 0.0, 1.0);
}

int BossIntroPanel::typed_characters(double elapsed_seconds, int characters) {
  if (characters <= 0) return 0;
  // The 1e-9 keeps a product just under a whole number from flooring one too low.
  return static_cast<int>(std::floor(typed_share(elapsed_seconds, characters) * characters + 1e-9));
}
