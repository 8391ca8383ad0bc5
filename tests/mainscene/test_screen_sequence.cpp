// The order of the screens around a run, without any screen: the facts a run gives are fed in,
// each shown screen is closed in turn, and the steps must come in the order the player sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_sequence.h"

namespace {

using Step = ScreenSequence::Step;
using AfterWave = ScreenSequence::AfterWave;
using AfterRun = ScreenSequence::AfterRun;

// Turns steps into text so that a failed comparison prints readable names.
std::vector<std::string> names(const std::vector<Step>& steps) {
  std::vector<std::string> out;
  for (Step s : steps) out.emplace_back(to_string(s));
  return out;
}

// Shows every step and closes it as its screen would, and gives the steps in the order shown.
std::vector<Step> walk(ScreenSequence sequence) {
  // The sequence is taken by value, so walking it leaves the caller's copy at its first step.
  std::vector<Step> shown;
  // The guard stops a sequence that never advances after 20 rounds; the is_over() check after the
  // loop then fails instead of the test hanging.
  for (int guard = 0; guard < 20 && !sequence.is_over(); ++guard) {
    const Step step = sequence.current();
    shown.push_back(step);
    // A screen that is not on show closing changes nothing.
    for (Step other : {Step::UNLOCK_TOAST, Step::WAVE_STATS, Step::STORIES, Step::CHIP_SHOP, Step::RESULT}) {
      if (other == step) continue;
      EXPECT_FALSE(sequence.close(other)) << to_string(other) << " over " << to_string(step);
    }
    // The refused closes must leave the same step on show; only its own close moves the sequence
    // on.
    EXPECT_EQ(sequence.current(), step);
    EXPECT_TRUE(sequence.close(step));
  }
  EXPECT_TRUE(sequence.is_over());
  return shown;
}

// The smallest facts that bring up the statistics: a default AfterWave has no activity and leads
// straight to the shop.
AfterWave fought() {
  AfterWave f;
  f.wave_had_activity = true;
  return f;
}

// Works on a copy, so it can be laid over any base facts. Empty stories stand for a chapter end
// whose stories were told before.
AfterWave chapter_end(AfterWave f, std::vector<std::string> stories) {
  f.chapter_end = true;
  f.stories = std::move(stories);
  return f;
}

// The name goes into the trace, which tells the cases of one table apart when one fails.
struct WaveCase {
  const char* name;
  AfterWave facts;
  std::vector<Step> expected;
};

// Taken together the cases fix one order: notices, statistics, pick or reveal, stories, and last
// the shop, the tutorial's set-up or the demo's end. Steps whose facts are absent drop out without
// moving the others.
TEST(ScreenSequence, TheRoadFromAClearedWaveComesInThePlayersOrder) {
  AfterWave notices_then_tutorial = fought();
  notices_then_tutorial.unlock_notices = true;
  // Skipping the shop also drops the statistics: this wave was fought, yet the expected road goes
  // from the notices straight to TUTORIAL_SETUP. The flag set below for the other tutorial wave
  // drops the statistics alone and keeps the shop.
  notices_then_tutorial.tutorial_skips_shop = true;
  AfterWave tutorial_without_stats = fought();
  tutorial_without_stats.tutorial_skips_stats = true;
  AfterWave quiet;
  AfterWave picked = chapter_end(fought(), {"ch2_outro", "ch3_intro"});
  picked.pick = true;
  picked.unlock_notices = true;
  // With no stories to tell, the STORIES step is left out altogether rather than shown empty.
  AfterWave revealed_told_before = chapter_end(fought(), {});
  revealed_told_before.reveal = true;
  AfterWave demo = chapter_end(fought(), {"ch2_outro", "ch3_intro"});
  demo.demo_cut = true;
  AfterWave demo_told_before = chapter_end(AfterWave{}, {});
  demo_told_before.demo_cut = true;
  // Away from a chapter end neither a gate, the stories nor the demo's end can apply.
  AfterWave mid_chapter = fought();
  mid_chapter.pick = true;
  mid_chapter.demo_cut = true;
  mid_chapter.stories = {"ch2_outro"};

  const std::vector<WaveCase> cases = {
      {"plain wave", fought(), {Step::WAVE_STATS, Step::CHIP_SHOP}},
      {"wave where nothing fought", quiet, {Step::CHIP_SHOP}},
      {"tutorial's skipped shop after notices", notices_then_tutorial, {Step::UNLOCK_TOAST, Step::TUTORIAL_SETUP}},
      {"tutorial wave without statistics", tutorial_without_stats, {Step::CHIP_SHOP}},
      {"chapter end with a pick and its stories", picked,
       {Step::UNLOCK_TOAST, Step::WAVE_STATS, Step::UNLOCK_PICK, Step::STORIES, Step::CHIP_SHOP}},
      {"chapter end revealed, stories told before", revealed_told_before,
       {Step::WAVE_STATS, Step::UNLOCK_REVEAL, Step::CHIP_SHOP}},
      {"demo end", demo, {Step::WAVE_STATS, Step::STORIES, Step::DEMO_END}},
      {"demo end, stories told before", demo_told_before, {Step::DEMO_END}},
      {"mid-chapter", mid_chapter, {Step::WAVE_STATS, Step::CHIP_SHOP}},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenSequence sequence = ScreenSequence::after_wave(c.facts);
    EXPECT_EQ(sequence.kind(), ScreenSequence::Kind::AFTER_WAVE);
    // Checks the list as planned, and the walk below checks the order reached by closing each
    // step; the two must agree.
    EXPECT_EQ(names(sequence.steps()), names(c.expected));
    EXPECT_EQ(names(walk(sequence)), names(c.expected));
  }
}

// The steps only say that stories are due; which ones is carried in the sequence's stories member,
// in the order given.
TEST(ScreenSequence, TheStoriesOfAChapterEndTravelWithTheSequence) {
  const ScreenSequence s = ScreenSequence::after_wave(chapter_end(fought(), {"ch1_outro", "ch2_intro"}));
  EXPECT_EQ(s.stories, (std::vector<std::string>{"ch1_outro", "ch2_intro"}));
  const ScreenSequence end = ScreenSequence::after_run({true, {"finale"}, true, true});
  EXPECT_EQ(end.stories, std::vector<std::string>{"finale"});
  EXPECT_TRUE(end.victory);
}

// The facts below are filled by position, victory first and stories second, so a change to the
// order of AfterRun's fields changes what these cases mean.
struct RunCase {
  const char* name;
  AfterRun facts;
  std::vector<Step> expected;
};

// After a defeat the statistics come before the notices, the reverse of the order after a cleared
// wave. A victory ends in VICTORY_RESULT only when an outro leads to it; without one it ends in
// the plain RESULT.
TEST(ScreenSequence, TheEndOfARunLeadsToItsResult) {
  const std::vector<RunCase> cases = {
      {"defeat after a fight, with notices", {false, {}, true, true},
       {Step::WAVE_STATS, Step::UNLOCK_TOAST, Step::RESULT}},
      {"defeat where nothing fought", {false, {}, false, false}, {Step::RESULT}},
      // The campaign's outro leads straight to its result: the notices wait.
      {"campaign won with its outro", {true, {"finale"}, true, true}, {Step::STORIES, Step::VICTORY_RESULT}},
      // A victory shows no statistics, fought or not.
      {"victory without an outro", {true, {}, true, true}, {Step::UNLOCK_TOAST, Step::RESULT}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenSequence sequence = ScreenSequence::after_run(c.facts);
    EXPECT_EQ(sequence.kind(), ScreenSequence::Kind::AFTER_RUN);
    EXPECT_EQ(sequence.victory, c.facts.victory);
    EXPECT_EQ(names(walk(sequence)), names(c.expected));
  }
}

// Two intros still make one STORIES step, and with none the run opens on its set-up.
TEST(ScreenSequence, ANewRunTellsItsIntroBeforeTheSetUp) {
  EXPECT_EQ(names(walk(ScreenSequence::before_run({"prologue", "ch1_intro"}))),
            names({Step::STORIES, Step::SETUP}));
  EXPECT_EQ(names(walk(ScreenSequence::before_run({}))), names({Step::SETUP}));
}

// A repeated close must be refused and must not fall through to the next step. The shop is current
// when the statistics close a second time, and its own close still succeeds afterwards. Once the
// sequence is over, at() is false even for the last step.
TEST(ScreenSequence, AClosedSequenceIgnoresLateCloses) {
  ScreenSequence s = ScreenSequence::after_wave(fought());
  ASSERT_TRUE(s.close(Step::WAVE_STATS));
  EXPECT_FALSE(s.close(Step::WAVE_STATS)) << "a second close of the statistics";
  ASSERT_TRUE(s.close(Step::CHIP_SHOP));
  EXPECT_TRUE(s.is_over());
  EXPECT_FALSE(s.at(Step::CHIP_SHOP));
  EXPECT_FALSE(s.close(Step::CHIP_SHOP));
}

}  // namespace
