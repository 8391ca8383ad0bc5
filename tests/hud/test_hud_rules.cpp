// The in-run screens' texts and rules that need no controls: clocks, wave counters, timer
// colours, card colours, typing arithmetic and the evolution texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/party_unit_card.h"

namespace {

// Compares red, green and blue with a small tolerance for float rounding. Alpha is left out, so
// opacity has to be checked on its own.
bool same(eng::Color a, eng::Color b) {
  return std::abs(a.r - b.r) < 1e-4 && std::abs(a.g - b.g) < 1e-4 && std::abs(a.b - b.b) < 1e-4;
}

constexpr double INF = std::numeric_limits<double>::infinity();
// The mixed case matters: NAN is a macro from cmath and could not be used as a name here.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The time is rounded to the nearest second before it is split, so a carry runs through all
// fields: 59.5 becomes 60 and reads "1:00", 3599.5 becomes 3600 and reads "1:00:00". Negative and
// NaN times read "0:00". Hours appear only once there are any, and then minutes get two digits.
TEST(HudTexts, RunClock) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {75, "1:15"},       {0, "0:00"},      {-12, "0:00"},       {NaN, "0:00"},      {59.5, "1:00"},
      {59.4, "0:59"},     {3599.4, "59:59"}, {3599.5, "1:00:00"}, {3725, "1:02:05"},  {36000, "10:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(CombatHUD::fmt_run_clock(c.seconds), c.text) << c.seconds;
  // For an endless time only some text is required; which one is left open.
  EXPECT_FALSE(CombatHUD::fmt_run_clock(INF).empty());
}

// A wave of 0 or less is a tutorial wave, counted as wave + 5 of 5: -4 is the first, -2 the third
// and 0 the fifth. The given total is ignored there, whether 30 or -1.
TEST(HudTexts, WaveCounterAndBanner) {
  struct Case {
    int wave, total;
    const char* counter;
    const char* banner;
  } cases[] = {
      {12, -1, "12 / \u221e", "WAVE 12"}, {5, 30, "5 / 30", "WAVE 5"},
      {0, 30, "5 / 5", "TUTORIAL 5/5"},  {-4, 30, "1 / 5", "TUTORIAL 1/5"},
      {-2, -1, "3 / 5", "TUTORIAL 3/5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombatHUD::wave_counter_text(c.wave, c.total), c.counter) << c.wave;
    // The banner gets no total: the wave number alone decides between the two wordings.
    EXPECT_EQ(CombatHUD::wave_banner_text(c.wave), c.banner) << c.wave;
  }
}

// Before overtime the text is threshold minus elapsed, 130 - 10 = 120 s or "2:00", and stops at
// zero. In overtime it is elapsed minus threshold. If either number is not finite the text is
// "-:--" in the dim colour, even when overtime is active.
TEST(HudTexts, WaveTimer) {
  struct Case {
    double elapsed, threshold;
    bool active;
    const char* text;
    eng::Color color;
  } cases[] = {
      {10, 130, false, "2:00", CombatHUD::FATIGUE_DIM},   // countdown to overtime
      {200, 130, true, "1:10", CombatHUD::FATIGUE_HOT},   // time spent in overtime
      {0, 450, false, "7:30", CombatHUD::FATIGUE_DIM},    // a long campaign wave at its start
      {140, 130, false, "0:00", CombatHUD::FATIGUE_DIM},  // never below zero
      {0, 7200, false, "120:00", CombatHUD::FATIGUE_DIM},  // minutes are not folded into hours
      {10, INF, false, "-:--", CombatHUD::FATIGUE_DIM},
      {10, INF, true, "-:--", CombatHUD::FATIGUE_DIM},
      {NaN, 130, true, "-:--", CombatHUD::FATIGUE_DIM},
  };
  for (const Case& c : cases) {
    CombatHUD::WaveTimerView v = CombatHUD::wave_timer_view(c.elapsed, c.threshold, c.active);
    EXPECT_EQ(v.text, c.text) << c.elapsed << " of " << c.threshold;
    EXPECT_TRUE(same(v.color, c.color)) << c.elapsed << " of " << c.threshold;
  }
  // Only the overtime value keeps its pulsing opacity.
  EXPECT_FALSE(CombatHUD::wave_timer_view(200, 130, true).force_opaque);
  // Outside overtime the view asks for full opacity, so a value that was pulsing does not stay
  // faded.
  EXPECT_TRUE(CombatHUD::wave_timer_view(10, 130, false).force_opaque);
}

TEST(HudTexts, PulseSwingsBetweenItsBoundsAndSpeedStepsClamp) {
  // Each bound starts at the far end, so the samples have to move both of them.
  double lo = 1.0, hi = 0.0;
  // Samples just under 10 s in steps of 0.01 s. A sample may fall slightly beside a peak, which
  // the tolerance of 0.001 below allows for.
  for (int i = 0; i < 1000; ++i) {
    const double a = CombatHUD::fatigue_pulse_alpha(i * 0.01);
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, 0.55, 1e-3);
  EXPECT_NEAR(hi, 1.0, 1e-3);
  struct Case {
    int stored, step;
  } cases[] = {{7, 3}, {-2, 0}, {1, 1}, {3, 3}};
  // Valid steps are 0 to 3; a stored value outside goes to the nearer end, 7 to 3 and -2 to 0.
  for (const Case& c : cases) EXPECT_EQ(CombatHUD::clamp_speed_idx(c.stored), c.step) << c.stored;
}

// The limits belong to the lower colour: 30 of 120 is exactly 0.25 and red, 66 of 120 is 0.55 and
// still amber. The colour follows the exact share, not the printed number, so 30 and 30.4 both
// read "30/120" in different colours.
TEST(PartyCardRules, HealthColourAndText) {
  struct Case {
    double hp, max_hp;
    eng::Color color;
    const char* text;
    double share;
  } cases[] = {
      {30.4, 120, PartyUnitCard::HP_AMBER, "30/120", 30.4 / 120},
      {30, 120, PartyUnitCard::HP_RED, "30/120", 0.25},
      {66, 120, PartyUnitCard::HP_AMBER, "66/120", 0.55},
      {66.1, 120, PartyUnitCard::HP_GREEN, "66/120", 66.1 / 120},
      {-5, 120, PartyUnitCard::HP_RED, "0/120", 0.0},
      {150, 120, PartyUnitCard::HP_GREEN, "150/120", 1.0},
      {10, 0, PartyUnitCard::HP_RED, "10/0", 0.0},
  };
  for (const Case& c : cases) {
    // The share is held between 0 and 1, and a maximum of 0 gives 0 instead of a division by zero.
    // The text only lifts negative health to 0; health above the maximum stays as it is,
    // "150/120".
    const double f = PartyUnitCard::hp_fraction(c.hp, c.max_hp);
    EXPECT_NEAR(f, c.share, 1e-9) << c.hp;
    EXPECT_TRUE(same(PartyUnitCard::_hp_color(f), c.color)) << c.hp;
    EXPECT_EQ(PartyUnitCard::hp_text(c.hp, c.max_hp), c.text) << c.hp;
  }
}

// The colour changes in bands of levels. The table pins the edges between 0 and 1, 9 and 10, and
// 49 and 50; levels below 1 share one colour, and 99 still has that of 50.
TEST(PartyCardRules, VeteranColours) {
  struct Case {
    int64_t level;
    eng::Color color;
  } cases[] = {
      {0, {0.95f, 0.35f, 0.3f, 1}},  {-3, {0.95f, 0.35f, 0.3f, 1}}, {1, {0.65f, 0.65f, 0.7f, 1}},
      {9, {0.65f, 0.65f, 0.7f, 1}},  {10, {0.85f, 0.78f, 0.45f, 1}}, {12, {0.85f, 0.78f, 0.45f, 1}},
      {20, {1.0f, 0.82f, 0.3f, 1}},  {30, {0.9f, 0.65f, 1.0f, 1}},  {40, {0.65f, 0.92f, 1.0f, 1}},
      {49, {0.65f, 0.92f, 1.0f, 1}}, {50, {1.0f, 0.95f, 0.65f, 1}}, {99, {1.0f, 0.95f, 0.65f, 1}},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(PartyUnitCard::_vet_color(c.level), c.color)) << c.level;
}

// 200 characters take 4 s. A character counts once it is fully due: at 3.99 s, 199.5 are due and
// 199 are shown. Both results stop at the full text and at zero for negative times, and an empty
// text is finished from the start with a share of 1.
TEST(BossIntroTyping, FiftyCharactersASecond) {
  struct Case {
    double elapsed;
    int chars;
    double share;
    int shown;
  } cases[] = {
      {0.0, 200, 0.0, 0},  {1.0, 200, 0.25, 50}, {2.0, 200, 0.5, 100}, {3.99, 200, 0.9975, 199},
      {4.0, 200, 1.0, 200}, {9.0, 200, 1.0, 200}, {-1.0, 200, 0.0, 0},  {0.0, 0, 1.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(BossIntroPanel::typed_share(c.elapsed, c.chars), c.share, 1e-9) << c.elapsed;
    EXPECT_EQ(BossIntroPanel::typed_characters(c.elapsed, c.chars), c.shown) << c.elapsed;
  }
}

// Three separate lookups with their own fallbacks. "evo2a" has known multipliers but gets the
// heading without a numeral, an unknown tier multiplies by 1.00, and a branch other than tank or
// striker reads "AWAKENED", like an empty one.
TEST(EvolutionTexts, HeadingsBranchesAndMultipliers) {
  struct Case {
    const char* tier;
    const char* branch;
    const char* heading;
    const char* line;
    const char* mults;
  } cases[] = {
      {"evo1", "", "EVOLUTION I", "AWAKENED", "HP  \u00d7 1.40   DMG \u00d7 1.25"},
      {"evo3_a", "tank", "EVOLUTION III", "TANK BRANCH", "HP  \u00d7 1.85   DMG \u00d7 1.40"},
      {"evo4_b", "striker", "EVOLUTION IV", "STRIKER BRANCH", "HP  \u00d7 1.90   DMG \u00d7 2.00"},
      {"evo2a", "tank", "EVOLUTION", "TANK BRANCH", "HP  \u00d7 1.55   DMG \u00d7 1.20"},
      {"evo9", "other", "EVOLUTION", "AWAKENED", "HP  \u00d7 1.00   DMG \u00d7 1.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvoTexts::heading_for_tier(c.tier), c.heading) << c.tier;
    EXPECT_EQ(EvoTexts::branch_line(c.branch), c.line) << c.tier;
    EXPECT_EQ(EvoTexts::mult_line(c.tier), c.mults) << c.tier;
  }
  // Multipliers are printed with two decimals, so 1.4 reads "1.40". The HP text has two spaces
  // before the sign, which keeps it as long as the DMG text.
  EXPECT_EQ(EvoTexts::hp_line(1.35), "HP  \u00d7 1.35");
  EXPECT_EQ(EvoTexts::dmg_line(1.4), "DMG \u00d7 1.40");
}
