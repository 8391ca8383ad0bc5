// Countdowns of the chip effects. They run in steps of 1/60 s, whose sums miss exact values by
// a hair (3.0 - 180 steps is 1e-15, not 0), so a remainder within Unit::TIMER_EPSILON counts as
// run out: a 3 s interval fires on tick 180, a 0.5 s poison tick on tick 30.
#pragma once
#include "combat/unit.h"

namespace effect_timer {

// Lowers `t` by `delta`, never below 0; true when it has run out (then it is exactly 0).
inline bool run_down(double& t, double delta) {
  t -= delta;
  if (t <= Unit::TIMER_EPSILON) {
    t = 0.0;
    return true;
  }
  return false;
}

// The repeating pattern: lowers `t`; when it runs out it starts over at `interval` and the
// effect is due (true).
inline bool interval_elapsed(double& t, double delta, double interval) {
  t -= delta;
  if (t > Unit::TIMER_EPSILON) return false;
  t = interval;
  return true;
}

}  // namespace effect_timer
