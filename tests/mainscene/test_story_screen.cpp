// The story screen on the wall clock: its pace, taps and their debounce, Skip, background loads,
// recordings and the fitting of the paragraph font.
#include <chrono>
#include <thread>

#include "engine/platform/background_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "screen_fixture.h"
#include "ui/meta/story_screen.h"

using namespace screen_test;

namespace {

// These name real files among the game's assets; the tests that expect a picture or a voice need
// them in place.
constexpr const char* PICTURE = "assets/campaign/images/campaign_prehistoric_intro.png";
constexpr const char* NARRATION = "assets/audio/campaign_narration/intro/intro.mp3";
constexpr const char* VOICE = "assets/audio/campaign_narration/chapter1/chapter1_intro.mp3";

// Whatever is left out stays empty, so entry(THREE) is a text-only page with no picture and no
// voice.
StoryEntry entry(const std::string& body, const std::string& image = {}, const std::string& narration = {},
                 std::vector<std::string> voices = {}) {
  StoryEntry e;
  e.title = "A TITLE";
  e.body = body;
  e.image_path = image;
  e.narration_path = narration;
  e.paragraph_voices = std::move(voices);
  return e;
}

const std::string THREE = "One.\n\nTwo.\n\nThree.";

// The usual course of a test is present(), until_revealing(), then taps or seconds(), so that
// timings count from the start of the reveal and not from a load of unknown length. The two
// counters record how often the screen asked its owner to go on or to skip.
class Story : public ScreenFixture {
 protected:
  StoryScreen* story = nullptr;
  int continues = 0;
  int skips = 0;

  void SetUp() override {
    use_scale(1.0);
    story = layer->add_new<StoryScreen>();
    story->continue_requested.connect([this] { ++continues; });
    story->skip_all_requested.connect([this] { ++skips; });
  }
  // The loader is shared by the whole process. Releasing the hold here, and not at the end of the
  // test that sets it, also covers a test that stops early, so later loads aren't left waiting.
  void TearDown() override { eng::BackgroundLoader::instance().set_hold_for_tests(false); }

  // Frames until the loads and the fitting are done (the reveal then runs). Loads finish on
  // the loader's thread, so frames wait a little real time while one is under way.
  void until_revealing() {
    // The limit turns a load that never finishes into a failed check instead of a hang. SHOWN also
    // ends the wait, since an entry may already be complete.
    for (int i = 0; i < 5000 && story->stage() != StoryScreen::Stage::REVEALING &&
                    story->stage() != StoryScreen::Stage::SHOWN;
         ++i) {
      if (story->stage() == StoryScreen::Stage::LOADING) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      frames(1);
    }
  }
  // A tap on the page, away from the buttons.
  void tap() {
    input.click(eng::Vec2{200, 120});
  }
};

}  // namespace

// Runs of blank lines count as one break and the ends are trimmed, while a single line break stays
// inside its paragraph. An empty body gives one empty paragraph, never none. From the two times
// checked, each further paragraph adds (7.1 - 2.1) / 2 = 2.5 seconds.
TEST(StoryRules, ParagraphsSplitAtBlankLines) {
  struct Case {
    const char* body;
    std::vector<std::string> want;
  } cases[] = {
      {"", {""}},
      {"   \n\n  ", {""}},
      {"One.\n\nTwo.", {"One.", "Two."}},
      {"  One.  \n\n\n\n Two. ", {"One.", "Two."}},
      {"One\nstill one.\n\nTwo.", {"One\nstill one.", "Two."}},
  };
  for (const Case& c : cases) EXPECT_EQ(StoryScreen::split_paragraphs(c.body), c.want) << c.body;
  EXPECT_NEAR(StoryScreen::reveal_seconds(3), 7.1, 1e-9);
  EXPECT_NEAR(StoryScreen::reveal_seconds(1), 2.1, 1e-9);
}

// Game time is stopped, so a reveal that ran on scaled time would never move. The last check makes
// sure the screen didn't get going by changing the time scale.
TEST_F(Story, ThreeParagraphsAreFullyShownAfterSevenPointOneSecondsOfWallClockEvenWithTimeStopped) {
  tree.time_scale = 0.0;
  story->present(entry(THREE));
  until_revealing();
  ASSERT_EQ(story->stage(), StoryScreen::Stage::REVEALING);
  EXPECT_TRUE(story->continue_button()->is_disabled());
  seconds(3.0);
  EXPECT_FLOAT_EQ(story->paragraph(0)->modulate.a, 1.0f);
  EXPECT_LT(story->paragraph(2)->modulate.a, 0.01f);
  // 3.0 + 4.0 = 7.0 seconds is just short of the 7.1 needed; the next 0.2 passes it.
  seconds(4.0);
  EXPECT_FALSE(story->is_fully_shown());
  seconds(0.2);
  EXPECT_TRUE(story->is_fully_shown());
  EXPECT_FALSE(story->continue_button()->is_disabled());
  EXPECT_FLOAT_EQ(story->paragraph(2)->modulate.a, 1.0f);
  EXPECT_EQ(tree.time_scale, 0.0);
}

// The first tap only completes the reveal, the second comes 0.1 seconds later and is dropped, and
// the third comes 0.3 seconds after the first and continues. Without the debounce a quick double
// tap would leave a page the player had only just seen whole.
TEST_F(Story, TapsCompleteTheRevealThenContinueAndTapsWithinTheDebounceCountOnce) {
  story->present(entry(THREE));
  until_revealing();
  tap();
  EXPECT_TRUE(story->is_fully_shown());
  EXPECT_FLOAT_EQ(story->button_row_alpha(), 1.0f);
  seconds(0.1);  // 100 ms later: swallowed
  tap();
  EXPECT_EQ(continues, 0);
  seconds(0.2);
  tap();
  EXPECT_EQ(continues, 1);
  EXPECT_TRUE(story->is_visible());  // the owner decides what comes next
}

// While the row is still invisible, a press on Skip acts like a tap anywhere on the page. It takes
// a second press, after the debounce, to emit the skip.
TEST_F(Story, SkipOnTheStillInvisibleRowOnlyShowsTheEntryAndSkipsOnceTheRowIsThere) {
  story->present(entry(THREE));
  frames(3);
  click(story->skip_button());
  EXPECT_EQ(skips, 0);
  EXPECT_TRUE(story->is_fully_shown());
  seconds(0.05);
  click(story->skip_button());
  EXPECT_EQ(skips, 0);  // within the debounce of the tap that showed it
  seconds(0.3);
  click(story->skip_button());
  EXPECT_EQ(skips, 1);
  EXPECT_EQ(continues, 0);
}

// Holding the loader keeps the screen in LOADING for as long as the test needs. The tap must then
// go straight to SHOWN and still come with the picture, although the loader is held.
TEST_F(Story, ATapWhileThePictureLoadsShowsItAllWithThePictureAndNoNarration) {
  eng::BackgroundLoader::instance().set_hold_for_tests(true);
  story->present(entry(THREE, PICTURE, NARRATION));
  frames(5);
  EXPECT_EQ(story->stage(), StoryScreen::Stage::LOADING);
  tap();
  EXPECT_TRUE(story->is_fully_shown());
  EXPECT_TRUE(story->left_page_shown());
  EXPECT_TRUE(story->has_picture());
  EXPECT_EQ(story->voices_assigned(), 1);
  // Gives a late narration 30 frames to start. It stays assigned, but an entry completed by a tap
  // must not begin to speak.
  frames(30);
  EXPECT_EQ(story->voices_started(), 0);
  EXPECT_EQ(story->stage(), StoryScreen::Stage::SHOWN);
}

// Voices per paragraph are used only when there is one entry for each of the three paragraphs;
// with two, the single narration is used instead. In the last case the list has three entries, but
// the empty one and the missing file give no voice, which leaves one.
TEST_F(Story, PicturesComeAndGoWithTheEntriesAndVoicesFollowTheirMode) {
  struct Case {
    StoryEntry e;
    bool left_page;
    int voices;
  } cases[] = {
      {entry(THREE), false, 0},
      {entry(THREE, PICTURE, NARRATION), true, 1},
      {entry(THREE, "assets/campaign/images/no_such_picture.png"), false, 0},
      {entry(THREE, "", NARRATION, {VOICE, VOICE, VOICE}), false, 3},
      {entry(THREE, "", NARRATION, {VOICE, VOICE}), false, 1},  // count differs: the narration
      {entry(THREE, "", "", {VOICE, "", "assets/audio/none.mp3"}), false, 1},
  };
  // One screen shows all the cases in turn, so a picture or voice left over from the entry before
  // would show up in the next.
  for (const Case& c : cases) {
    story->present(c.e);
    until_revealing();
    EXPECT_EQ(story->left_page_shown(), c.left_page) << c.e.image_path;
    EXPECT_EQ(story->has_picture(), c.left_page) << c.e.image_path;
    EXPECT_EQ(story->voices_assigned(), c.voices) << c.e.narration_path << " " << c.e.paragraph_voices.size();
  }
}

// Paragraphs begin 2.5 seconds apart, so after 1.3 + 2.5 = 3.8 seconds the second voice has
// started and the third is not yet due.
TEST_F(Story, ParagraphVoicesStartWithTheirParagraphs) {
  story->present(entry(THREE, "", "", {VOICE, VOICE, VOICE}));
  until_revealing();
  seconds(1.3);  // spread, title and pause done: the first paragraph begins
  EXPECT_EQ(story->voices_started(), 1);
  seconds(2.5);
  EXPECT_EQ(story->voices_started(), 2);
  tap();
  EXPECT_EQ(story->voices_started(), 2);  // the third is not started by the tap
}

// Continue is enabled only by a finished reveal, so a body without text must still count as one
// paragraph and run its 2.1 seconds.
TEST_F(Story, AnEmptyBodyStillRevealsAndEnablesContinue) {
  story->present(entry(""));
  until_revealing();
  EXPECT_EQ(story->paragraph_count(), 1);
  seconds(StoryScreen::reveal_seconds(1) + 0.2);
  EXPECT_TRUE(story->is_fully_shown());
  EXPECT_FALSE(story->continue_button()->is_disabled());
}

// The new entry comes 2 seconds into a 7.1 second reveal. The checks right after present() run
// before any frame, so the old paragraphs must be gone and the spread faded out at once.
TEST_F(Story, PresentingAgainMidRevealShowsOnlyTheNewEntry) {
  story->present(entry(THREE));
  until_revealing();
  seconds(2.0);
  story->present(entry("Only this."));
  EXPECT_EQ(story->paragraph_count(), 1);
  EXPECT_FALSE(story->is_fully_shown());
  EXPECT_LT(story->spread_alpha(), 0.01f);
  until_revealing();
  seconds(StoryScreen::reveal_seconds(1) + 0.2);
  EXPECT_TRUE(story->is_fully_shown());
  EXPECT_EQ(story->paragraph(0)->get_text(), "Only this.");
}

// The same screen shows a short, a long and an overlong text, so the size must be fitted anew for
// each entry. The long one has twelve paragraphs of two sentences and may land anywhere from the
// floor to just below full size.
TEST_F(Story, LongTextShrinksTheFontStepByStepNeverBelowTheFloor) {
  std::string longer;
  const std::string sentence =
      "The squad walks on through the fold of ages, and every age watches it pass by on its way to the end of all "
      "things. ";
  for (int i = 0; i < 12; ++i) longer += sentence + sentence + std::string(i < 11 ? "\n\n" : "");
  std::string endless;
  for (int i = 0; i < 60; ++i) endless += "Words without end fill the page from edge to edge and further still. ";

  story->present(entry(THREE));
  until_revealing();
  EXPECT_EQ(story->paragraph_font_size(), UIStyle::current().FONT_STORY_PARAGRAPH);

  story->present(entry(longer));
  until_revealing();
  EXPECT_LT(story->paragraph_font_size(), UIStyle::current().FONT_STORY_PARAGRAPH);
  EXPECT_GE(story->paragraph_font_size(), StoryScreen::FONT_STORY_PARAGRAPH_FLOOR);

  // Three paragraphs of sixty sentences each are too much for any allowed size, so the fitting
  // must stop exactly at the floor.
  story->present(entry(endless + "\n\n" + endless + "\n\n" + endless));
  until_revealing();
  EXPECT_EQ(story->paragraph_font_size(), StoryScreen::FONT_STORY_PARAGRAPH_FLOOR);
}

// The narration has to be playing and the sound ducked first, or the checks after hide() would
// prove nothing. Hiding must undo both, since otherwise the other sound would stay lowered once
// the story is gone.
TEST_F(Story, HidingStopsTheVoicesAndTheReveal) {
  story->present(entry(THREE, "", NARRATION));
  until_revealing();
  seconds(1.5);
  EXPECT_EQ(story->voices_started(), 1);
  EXPECT_TRUE(AudioDirector::instance()->is_ducked());
  story->hide();
  frames(2);
  EXPECT_EQ(story->stage(), StoryScreen::Stage::IDLE);
  EXPECT_EQ(story->voices_assigned(), 0);
  EXPECT_FALSE(AudioDirector::instance()->is_ducked());
}
