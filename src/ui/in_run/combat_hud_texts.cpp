// The HUD's texts and small rules, apart from its controls so every screen that prints a run
// time shares one format.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "run/tutorial_config.h"
#include "ui/in_run/combat_hud.h"

namespace {

// Tutorial waves -4..0 count as steps 1..5 of 5.
int tutorial_step(int wave) { return wave - TutorialConfig::FIRST_TUTORIAL_WAVE + 1; }
int tutorial_length() { return 1 - TutorialConfig::FIRST_TUTORIAL_WAVE; }

std::string minutes_seconds(long long s) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

}  // namespace

std::string CombatHUD::fmt_run_clock(double seconds) {
  if (std::isnan(seconds) || seconds < 0.0) seconds = 0.0;
  // A clock that somehow ran to infinity still prints a number rather than overflowing.
  const double capped = std::min(seconds, 1.0e12);
  const long long s = std::llround(capped);
  char buf[64];
  if (s < 3600) return minutes_seconds(s);
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return buf;
}

std::string CombatHUD::wave_counter_text(int wave, int total) {
  char buf[64];
  if (wave <= 0) {
    std::snprintf(buf, sizeof buf, "%d / %d", tutorial_step(wave), tutorial_length());
  } else if (total < 0) {
    std::snprintf(buf, sizeof buf, "%d / \u221e", wave);
  } else {
    std::snprintf(buf, sizeof buf, "%d / %d", wave, total);
  }
  return buf;
}

std::string CombatHUD::wave_banner_text(int wave) {
  char buf[64];
  if (wave <= 0)
    std::snprintf(buf, sizeof buf, "TUTORIAL %d/%d", tutorial_step(wave), tutorial_length());
  else
    std::snprintf(buf, sizeof buf, "WAVE %d", wave);
  return buf;
}

CombatHUD::WaveTimerView CombatHUD::wave_timer_view(double elapsed, double threshold, bool active) {
  WaveTimerView v;
  // A clock without a threshold (or fed garbage) shows dashes rather than a made-up time.
  if (!std::isfinite(threshold) || !std::isfinite(elapsed)) {
    v.text = "-:--";
    v.color = FATIGUE_DIM;
    v.force_opaque = true;
    return v;
  }
  const double shown = std::max(0.0, active ? elapsed - threshold : threshold - elapsed);
  v.text = minutes_seconds(std::llround(std::min(shown, 1.0e12)));
  v.color = active ? FATIGUE_HOT : FATIGUE_DIM;
  v.force_opaque = !active;
  return v;
}

double CombatHUD::fatigue_pulse_alpha(double t) {
  return 0.55 + 0.45 * (0.5 + 0.5 * std::sin(4.5 * t));
}

int CombatHUD::clamp_speed_idx(int idx) { return std::clamp(idx, 0, SPEED_STEP_COUNT - 1); }
