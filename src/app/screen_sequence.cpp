/*
 * Plans the order of screens around a run and steps through it. Each of the three builders turns
 * its facts into a fixed list of steps that is not re-planned later. They set only `stories` and
 * `victory`; the other payload fields keep their defaults until the caller fills them in. From
 * then on `close` is what moves the sequence forward.
 */
#include "app/screen_sequence.h"

using Step = ScreenSequence::Step;
using Kind = ScreenSequence::Kind;

ScreenSequence ScreenSequence::before_run(std::vector<std::string> intro_stories) {
  std::vector<Step> steps;
  if (!intro_stories.empty()) steps.push_back(Step::STORIES);
  steps.push_back(Step::SETUP);
  ScreenSequence s(Kind::BEFORE_RUN, std::move(steps));
  s.stories = std::move(intro_stories);
  return s;
}

// A cleared chapter end with wave activity, a reveal and one story gives WAVE_STATS,
// UNLOCK_REVEAL, STORIES, CHIP_SHOP. The same wave away from a chapter end gives WAVE_STATS,
// CHIP_SHOP.
ScreenSequence ScreenSequence::after_wave(const AfterWave& f) {
  std::vector<Step> steps;
  if (f.unlock_notices) steps.push_back(Step::UNLOCK_TOAST);
  if (f.tutorial_skips_shop) {
    steps.push_back(Step::TUTORIAL_SETUP);
    return ScreenSequence(Kind::AFTER_WAVE, std::move(steps));
  }
  if (!f.tutorial_skips_stats && f.wave_had_activity) steps.push_back(Step::WAVE_STATS);
  // Neither narration nor the demo's end away from a chapter end: the shop follows at once.
  if (!f.chapter_end) {
    steps.push_back(Step::CHIP_SHOP);
    return ScreenSequence(Kind::AFTER_WAVE, std::move(steps));
  }
  // A reveal wins if both flags are set, so one gate never shows two unlock screens.
  if (f.reveal)
    steps.push_back(Step::UNLOCK_REVEAL);
  else if (f.pick)
    steps.push_back(Step::UNLOCK_PICK);
  if (!f.stories.empty()) steps.push_back(Step::STORIES);
  steps.push_back(f.demo_cut ? Step::DEMO_END : Step::CHIP_SHOP);
  ScreenSequence s(Kind::AFTER_WAVE, std::move(steps));
  s.stories = f.stories;
  return s;
}

ScreenSequence ScreenSequence::after_run(const AfterRun& f) {
  std::vector<Step> steps;
  if (f.victory && !f.final_outro.empty()) {
    // The campaign's own ending: its outro, then the result, without the notices.
    ScreenSequence s(Kind::AFTER_RUN, {Step::STORIES, Step::VICTORY_RESULT});
    s.victory = true;
    s.stories = f.final_outro;
    return s;
  }
  // Only a defeat shows the wave's stats here, and they come before the notices, the reverse of
  // `after_wave`.
  if (!f.victory && f.wave_had_activity) steps.push_back(Step::WAVE_STATS);
  if (f.unlock_notices) steps.push_back(Step::UNLOCK_TOAST);
  steps.push_back(Step::RESULT);
  ScreenSequence s(Kind::AFTER_RUN, std::move(steps));
  s.victory = f.victory;
  return s;
}

// A second close of the same step normally returns false, because `_next` has already moved on.
// `at` also covers a finished sequence.
bool ScreenSequence::close(Step step) {
  if (!at(step)) return false;
  ++_next;
  return true;
}

const char* to_string(Step step) {
  switch (step) {
    case Step::UNLOCK_TOAST: return "UNLOCK_TOAST";
    case Step::TUTORIAL_SETUP: return "TUTORIAL_SETUP";
    case Step::WAVE_STATS: return "WAVE_STATS";
    case Step::UNLOCK_REVEAL: return "UNLOCK_REVEAL";
    case Step::UNLOCK_PICK: return "UNLOCK_PICK";
    case Step::STORIES: return "STORIES";
    case Step::DEMO_END: return "DEMO_END";
    case Step::CHIP_SHOP: return "CHIP_SHOP";
    case Step::SETUP: return "SETUP";
    case Step::RESULT: return "RESULT";
    case Step::VICTORY_RESULT: return "VICTORY_RESULT";
  }
  return "?";
}
