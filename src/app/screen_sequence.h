// The screens Main shows one after another around a run: the intro before the set-up, the road
// from a cleared wave to the chip shop, and the end of a run up to its result. A sequence is
// planned once, from what holds when it starts, as an ordered list of steps; Main shows the step
// the sequence names and advances it when that screen closes. It knows no screen and no tree, so
// its order can be driven and checked on its own.
//
// What a step shows (offers, stories, the shop's arguments) travels with the sequence, so nothing
// of it is kept in loose fields that could outlive it.
#pragma once
#include <string>
#include <vector>

#include "data/campaign_unlock_library.h"
#include "data/chip.h"
#include "engine/core/object.h"

class Unit;

class ScreenSequence {
 public:
  enum class Step {
    UNLOCK_TOAST,    // unlock notices
    TUTORIAL_SETUP,  // the tutorial's skipped shop: the set-up for the next wave
    WAVE_STATS,
    UNLOCK_REVEAL,  // a chapter end's granted unlocks
    UNLOCK_PICK,    // a chapter end's gate to pick from
    STORIES,
    DEMO_END,
    CHIP_SHOP,
    SETUP,           // the squad set-up of a new run
    RESULT,          // the result of a run, no outro before it
    VICTORY_RESULT,  // the campaign's result after its final outro
  };

  // What decides the road from a cleared wave, read from the run when the shop opens.
  struct AfterWave {
    bool unlock_notices = false;
    bool tutorial_skips_shop = false;  // instead of everything after the notices
    bool wave_had_activity = false;
    bool tutorial_skips_stats = false;
    // A campaign chapter end: its gate and its transition stories.
    bool chapter_end = false;
    bool reveal = false;  // the gate grants: reveal `unlock_offers`
    bool pick = false;    // the gate asks: pick from `unlock_offers`
    std::vector<std::string> stories;
    bool demo_cut = false;  // the demo edition ends here instead of the shop
  };
  // What decides the end of a run, read from the run when it ends.
  struct AfterRun {
    bool victory = false;
    std::vector<std::string> final_outro;  // a campaign victory's last chapter outro, if any
    bool wave_had_activity = false;
    bool unlock_notices = false;
  };

  enum class Kind { BEFORE_RUN, AFTER_WAVE, AFTER_RUN };

  ScreenSequence() = default;
  static ScreenSequence before_run(std::vector<std::string> intro_stories);
  static ScreenSequence after_wave(const AfterWave& facts);
  static ScreenSequence after_run(const AfterRun& facts);

  Kind kind() const { return _kind; }
  const std::vector<Step>& steps() const { return _steps; }
  bool is_over() const { return _next >= _steps.size(); }
  // The step on screen; only meaningful while the sequence is not over.
  Step current() const { return _steps[_next]; }
  bool at(Step step) const { return !is_over() && current() == step; }
  // The screen of `step` closed: when it is the current one the sequence moves on and true is
  // returned; a close of any other screen changes nothing.
  bool close(Step step);

  // ---- what the steps show ----
  // The finished wave, its chip offer and the squad the shop is for.
  int wave = 0;
  std::vector<ChipRef> offer;
  std::vector<eng::Handle<Unit>> squad;
  bool victory = false;
  std::vector<CampaignUnlockOffer> unlock_offers;
  int unit_picks = 0;
  int chip_picks = 0;
  // The chapter whose gate the pick resolves, or whose transition the stories tell.
  std::string chapter_id;
  std::vector<std::string> stories;
  // The gate hands out every unlock still missing (logged as such when revealed).
  bool grant_all_remaining = false;

 private:
  ScreenSequence(Kind kind, std::vector<Step> steps) : _kind(kind), _steps(std::move(steps)) {}
  Kind _kind = Kind::AFTER_WAVE;
  std::vector<Step> _steps;
  size_t _next = 0;
};

const char* to_string(ScreenSequence::Step step);
