// The in-run overlays: boss intro typing on the wall clock, evolution pick and notice, unlock
// notice paging, pause pages, demo end store buttons; and none of them left blocking the
// screen while the time scale stands at 0.
#include <functional>

#include "data/story_library.h"
#include "data/unit_catalog.h"
#include "engine/ui/label.h"
#include "hud_fixture.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/unlock_toast.h"

using namespace hud_test;

namespace {
// The body is one repeated letter, so a count of visible characters translates straight into
// typing time. `body_chars` must not be negative, since the cast would turn it into a huge length;
// 0 gives an entry with a title and an empty body.
StoryEntry entry_of(const std::string& title, int body_chars) {
  StoryEntry e;
  e.title = title;
  e.body = std::string(static_cast<size_t>(body_chars), 'a');
  return e;
}
}  // namespace

struct OverlayTest : HudTest {
  // The zero is written after the base set-up, so the tests start with time stopped whatever that
  // set-up does to the scale.
  void SetUp() override {
    HudTest::SetUp();
    tree.time_scale = 0.0;  // as the game holds it under every overlay
  }
};

TEST_F(OverlayTest, BossIntroTypesOnTheWallClock) {
  BossIntroPanel* p = place(BossIntroPanel::create());
  int continued = 0;
  p->continue_requested.connect([&] { ++continued; });
  const StoryEntry e = entry_of("THE BONE TYRANT", 200);
  p->present(UnitCatalog::get_by_id("prehistoric_ogre"), &e);
  EXPECT_TRUE(p->is_visible());
  // Continue stays disabled while the text types, so a player cannot close the panel by accident
  // before reading it.
  EXPECT_TRUE(p->continue_button()->is_disabled());
  seconds(2.0);
  // 100 of 200 characters after 2.0 s means 50 a second; the tolerance of 2 allows for how the
  // time is cut into frames.
  EXPECT_NEAR(p->visible_body_characters(), 100, 2);
  EXPECT_FALSE(p->is_typing_done());
  // The full text needs 200 / 50 = 4.0 s. With the 2.0 s above this makes 4.05 s, just past the
  // end, so typing that runs noticeably slow fails here.
  seconds(2.05);
  EXPECT_TRUE(p->is_typing_done());
  EXPECT_EQ(p->visible_body_characters(), 200);
  EXPECT_FALSE(p->continue_button()->is_disabled());
  press(p->continue_button());
  EXPECT_FALSE(p->is_visible());
  EXPECT_EQ(continued, 1);
}

TEST_F(OverlayTest, BossIntroClickFinishesTypingButOnlyContinueCloses) {
  BossIntroPanel* p = place(BossIntroPanel::create());
  int continued = 0;
  p->continue_requested.connect([&] { ++continued; });
  const StoryEntry e = entry_of("BOSS NAME", 400);
  // A null unit is accepted. At 50 characters a second the 400 take 8 s, so after the half second
  // below about 25 are showing and only the click can account for the rest.
  p->present(nullptr, &e);
  seconds(0.5);
  // The click is aimed by position, so the controls need their rectangles before it is sent.
  layout();
  input.click(eng::Vec2{200, 200});
  EXPECT_TRUE(p->is_typing_done());
  EXPECT_EQ(p->visible_body_characters(), 400);
  // The same click again, now with nothing left to type: it must not count as Continue, or an
  // impatient double click would dismiss the boss text unread.
  input.click(eng::Vec2{200, 200});
  EXPECT_TRUE(p->is_visible());
  EXPECT_EQ(continued, 0);

  // Without a text Continue is ready at once; without an entry the title reads BOSS.
  const StoryEntry titled = entry_of("ONLY A TITLE", 0);
  // The panel is still open from the first entry, so presenting again has to replace the old 400
  // characters and their typing state.
  p->present(nullptr, &titled);
  EXPECT_TRUE(p->is_typing_done());
  EXPECT_FALSE(p->continue_button()->is_disabled());
  p->present(nullptr, nullptr);
  EXPECT_EQ(p->title_text(), "BOSS");
  EXPECT_EQ(p->body_text(), "");
}

TEST_F(OverlayTest, BossIntroPortraitFallsBack) {
  BossIntroPanel* p = place(BossIntroPanel::create());
  UnitDefRef ogre = UnitCatalog::get_by_id("prehistoric_ogre");
  // The case table below reads `ogre->portrait_path`; stopping here keeps a missing unit or an
  // empty path from spoiling the cases.
  ASSERT_TRUE(ogre && !ogre->portrait_path.empty());
  // The override picture is tried first, then the unit's own, and with neither usable the portrait
  // is hidden. The fourth row borrows the ogre's path as an override, because that picture is
  // known to exist, and shows that no unit is needed for it.
  struct Case {
    UnitDefRef def;
    std::string override_path;
    bool shown;
  } cases[] = {{ogre, "", true},
               {ogre, "assets/no/such/picture.png", true},  // falls back to the definition's
               {nullptr, "assets/no/such/picture.png", false},
               {nullptr, ogre->portrait_path, true},
               {nullptr, "", false}};
  // One panel serves all rows, so the third row, which follows a shown portrait, also proves that
  // the old picture is taken away.
  for (const Case& c : cases) {
    p->present(c.def, nullptr, c.override_path);
    frames(1);
    EXPECT_EQ(p->portrait_shown(), c.shown) << (c.def ? "def " : "none ") << c.override_path;
  }
}

TEST_F(OverlayTest, EvolutionNoticeTexts) {
  EvoAppliedToast* t = place(EvoAppliedToast::create());
  // The numeral and the multipliers follow the tier, the second line and its colour follow the
  // branch: "evo4_b" with "striker" gives IV, 1.90 and 2.00. A tier that is not known loses its
  // numeral and shows both multipliers as 1.00, and an empty branch reads AWAKENED in gold.
  struct Case {
    const char* tier;
    const char* branch;
    const char* heading;
    const char* line;
    const char* mults;
    eng::Color accent;
  } cases[] = {
      {"evo1", "", "EVOLUTION I", "AWAKENED", "HP  \u00d7 1.40   DMG \u00d7 1.25", UIStyle::GOLD},
      {"evo4_b", "striker", "EVOLUTION IV", "STRIKER BRANCH", "HP  \u00d7 1.90   DMG \u00d7 2.00",
       EvoTexts::ACCENT_STRIKER},
      {"evo3_a", "tank", "EVOLUTION III", "TANK BRANCH", "HP  \u00d7 1.85   DMG \u00d7 1.40", EvoTexts::ACCENT_TANK},
      {"evo_x", "", "EVOLUTION", "AWAKENED", "HP  \u00d7 1.00   DMG \u00d7 1.00", UIStyle::GOLD},
  };
  // The notice is reused without closing it, so the last row must also clear the tank branch's
  // text and colour left by the row before.
  for (const Case& c : cases) {
    t->present(c.tier, c.branch);
    EXPECT_EQ(t->heading_text(), c.heading);
    EXPECT_EQ(t->branch_text(), c.line);
    EXPECT_EQ(t->mult_text(), c.mults);
    EXPECT_EQ(t->branch_color(), c.accent) << c.tier;
  }
}

TEST_F(OverlayTest, EvolutionPickReportsTheBranchOnce) {
  EvoPickPanel* p = place(EvoPickPanel::create());
  std::vector<std::string> picked;
  p->branch_picked.connect([&](const std::string& b) { picked.push_back(b); });
  // The second round opens the same panel again, which shows that a pick does not use it up. A
  // branch reported twice would make the list longer than the two names expected.
  for (const char* branch : {"striker", "tank"}) {
    p->present();
    press(p->choose_button(branch));
    EXPECT_FALSE(p->is_visible());
  }
  EXPECT_EQ(picked, (std::vector<std::string>{"striker", "tank"}));
}

TEST_F(OverlayTest, UnlockNoticePagesAndSignalsOnce) {
  UnlockToast* t = place(UnlockToast::create());
  int dismissed = 0;
  t->dismissed.connect([&] { ++dismissed; });
  // An empty list has nothing to show, yet it still signals, so a holder waiting for `dismissed`
  // before going on is not left waiting.
  t->present({});
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(t->is_visible());

  UnlockDef unit{"xeno_beamer", "Beamer", "A unit.", "wave", 5, false};
  // The empty name is deliberate: the page then falls back to "New Unlock". This entry also
  // differs from the first in its last flag, and the note goes away on its page.
  UnlockDef perk{"qol_extra_reroll", "", "A perk.", "wave", 9, true};
  t->present({unit, perk});
  EXPECT_TRUE(t->is_visible());
  EXPECT_EQ(t->progress_text(), "1 / 2");
  EXPECT_TRUE(t->note_visible());
  // With a page left, Continue moves from 1 / 2 to 2 / 2 and does not signal; the next press, on
  // the last page, closes the notice.
  press(t->continue_button());
  EXPECT_EQ(t->progress_text(), "2 / 2");
  EXPECT_EQ(t->name_text(), "New Unlock");
  EXPECT_FALSE(t->note_visible());
  press(t->continue_button());
  EXPECT_FALSE(t->is_visible());
  // The handler is called directly because the notice is already hidden. The count stays at 2: one
  // from the empty list, one from closing the last page.
  t->_on_continue();  // a late press after closing
  EXPECT_EQ(dismissed, 2);

  // A single unlock needs no "1 / 1", so the progress text is hidden, although the same notice
  // showed it for two.
  t->present({unit});
  EXPECT_FALSE(t->progress_visible());
}

TEST_F(OverlayTest, UnlockIconIsThePortraitOrTheSkillIcon) {
  // The first two ids find a picture, the other three find none, and the empty id is one of these.
  // As one notice runs through them in turn, "boss_gauntlet_mode" also checks that the icon of the
  // unlock before it is gone.
  struct Case {
    const char* id;
    bool icon;
  } cases[] = {{"xeno_beamer", true}, {"glass_cannon", true}, {"boss_gauntlet_mode", false},
               {"qol_extra_reroll", false}, {"", false}};
  UnlockToast* t = place(UnlockToast::create());
  for (const Case& c : cases) {
    t->present({UnlockDef{c.id, "X", "", "wave", 1, false}});
    EXPECT_EQ(t->icon_visible(), c.icon) << c.id;
  }
}

TEST_F(OverlayTest, PauseQuitWarningChangesOnlyTheQuitPagesText) {
  PausePanel* p = place(PausePanel::create());
  // Both pages hold a child called "Text", so the page is found first and the label within it;
  // asking the panel for "Text" could return the wrong one.
  auto text_of = [p](const char* page) {
    auto* l = dynamic_cast<eng::Label*>(p->find_child(page, true)->find_child("Text", false));
    return l ? l->get_text() : std::string("?");
  };
  // Read before the warning changes, as the value the main page must still have afterwards.
  const std::string main_text = text_of("MainPage");
  p->set_quit_warning("Nothing of this run is kept.");
  EXPECT_EQ(text_of("ConfirmPage"), "Nothing of this run is kept.");
  EXPECT_EQ(text_of("MainPage"), main_text);
}

TEST_F(OverlayTest, PauseStartsOnItsMainPageAndHidesQuietly) {
  PausePanel* p = place(PausePanel::create());
  // Both signals go into one list, so the final comparison covers their order and any extra signal
  // as well.
  std::vector<std::string> said;
  p->continue_requested.connect([&] { said.push_back("continue"); });
  p->quit_to_menu_requested.connect([&] { said.push_back("quit"); });
  p->present();
  layout();
  EXPECT_TRUE(p->is_main_page_shown());
  press(p->button("Quit"));
  EXPECT_TRUE(p->is_confirm_page_shown());
  EXPECT_FALSE(p->is_main_page_shown());
  press(p->button("Cancel"));
  EXPECT_TRUE(p->is_main_page_shown());
  // The panel is left on its quit page before it is hidden. Without a reset in `present`, the next
  // pause would open on the question whether to quit.
  press(p->button("Quit"));
  p->hide();  // the holder closes it from outside
  p->present();
  EXPECT_TRUE(p->is_main_page_shown());
  // Changing pages, cancelling and hiding from outside are not choices of the player, so none of
  // them may signal.
  EXPECT_TRUE(said.empty());
  press(p->button("Continue"));
  EXPECT_FALSE(p->is_visible());
  p->present();
  // Leaving the run takes two presses; Quit merely turns the page, and Confirm sends the signal
  // and closes the panel.
  press(p->button("Quit"));
  press(p->button("Confirm"));
  EXPECT_FALSE(p->is_visible());
  EXPECT_EQ(said, (std::vector<std::string>{"continue", "quit"}));
}

// A mode's own quit warning shows on the quit page, where a player reads it, and nowhere else.
TEST_F(OverlayTest, PauseQuitWarningIsTheTextOnTheQuitPage) {
  PausePanel* p = place(PausePanel::create());
  // The default text, read before a mode sets its own, speaks of the last shop checkpoint.
  EXPECT_NE(p->quit_warning().find("last shop checkpoint"), std::string::npos);
  const std::string warning = "This run's time and kills are lost.";
  p->set_quit_warning(warning);
  EXPECT_EQ(p->quit_warning(), warning);
  p->present();
  layout();
  // The label is found while its page is still hidden, so one pointer can be checked before and
  // after the page turns. Visibility is asked of the whole tree because the label's own flag says
  // nothing about a hidden page above it.
  eng::Control* shown = eng::find_control_by_text(p, warning);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->is_visible_in_tree());  // the main page is up
  press(p->button("Quit"));
  EXPECT_TRUE(shown->is_visible_in_tree());
}

TEST_F(OverlayTest, DemoEndShowsOnlyTheConfiguredStores) {
  DemoEndScreen* s = place(DemoEndScreen::create());
  std::vector<std::string> opened;
  // The hook stands in for the browser: it records the address and reports success, so the test
  // opens no page.
  DemoEndScreen::open_url_hook = [&](const std::string& u) {
    opened.push_back(u);
    return true;
  };
  // A store button is shown when its address is not empty. The third row follows one that showed
  // the first button, so the button has to be hidden again as well.
  struct Case {
    const char* steam;
    const char* second;
    bool steam_shown, second_shown;
  } cases[] = {{"", "", false, false},
               {"https://store.example.com/app", "", true, false},
               {"", "https://shop.example.com/game", false, true},
               {"https://store.example.com/app", "https://shop.example.com/game", true, true}};
  for (const Case& c : cases) {
    s->set_store_pages({c.steam, c.second, "itch.io"});
    s->present();
    layout();
    EXPECT_EQ(s->steam_button()->is_visible(), c.steam_shown) << c.steam << c.second;
    EXPECT_EQ(s->second_store_button()->is_visible(), c.second_shown) << c.steam << c.second;
    EXPECT_TRUE(s->menu_button()->is_visible());
  }
  // These presses rely on the last row having left both addresses set.
  press(s->steam_button());
  press(s->second_store_button());
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example.com/app", "https://shop.example.com/game"}));

  // An address from the settings file that is not a web page never reaches the browser.
  s->set_store_pages({"file:///etc/passwd", "", "x"});
  s->present();
  press(s->steam_button());
  // Still the two addresses from before: the press was refused before the hook was reached, and a
  // warning tells why.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(warned("DemoEndScreen: refusing to open"));

  int returned = 0;
  s->return_requested.connect([&] { ++returned; });
  press(s->menu_button());
  EXPECT_EQ(returned, 1);
  EXPECT_TRUE(s->is_visible());  // its owner hides it
  // The hook is static and refers to this test's local list, so it must be cleared before that
  // list goes out of scope.
  DemoEndScreen::open_url_hook = nullptr;
}

// Every overlay, opened with time stopped, can be closed by the player on wall-clock frames
// alone, and then no longer catches the pointer.
TEST_F(OverlayTest, NoOverlayStaysBlockingAtTimeScaleZero) {
  // The button is asked for after opening and waiting, not stored beforehand, so the check meets
  // it in the state a player would find.
  struct Case {
    const char* name;
    std::function<eng::Control*()> open;    // presents it, returns it
    std::function<eng::Button*()> closer;   // the button the player presses
  };
  BossIntroPanel* boss = place(BossIntroPanel::create());
  EvoPickPanel* pick = place(EvoPickPanel::create());
  EvoAppliedToast* toast = place(EvoAppliedToast::create());
  UnlockToast* unlock = place(UnlockToast::create());
  PausePanel* pause = place(PausePanel::create());
  // A copy that lives to the end of the test, so the address given to the boss panel stays valid
  // while it types.
  const StoryEntry story = *StoryLibrary::get_entry("boss_prehistoric_world");
  const Case cases[] = {
      {"boss", [&] { boss->present(nullptr, &story); return boss; }, [&] { return boss->continue_button(); }},
      {"evo_pick", [&] { pick->present(); return pick; }, [&] { return pick->choose_button("tank"); }},
      {"evo_toast", [&] { toast->present("evo1", ""); return toast; }, [&] { return toast->continue_button(); }},
      {"unlock", [&] { unlock->present({UnlockDef{"xeno_beamer", "Beamer", "", "wave", 1, false}}); return unlock; },
       [&] { return unlock->continue_button(); }},
      {"pause", [&] { pause->present(); return pause; }, [&] { return pause->button("Continue"); }},
  };
  // The middle of a 1920 by 1080 screen, a point that a full-screen overlay has to cover.
  const eng::Vec2 centre{960, 540};
  for (const Case& c : cases) {
    eng::Control* screen = c.open();
    // Long enough to type 1000 characters at 50 a second. An overlay that closed by itself in this
    // time would fail the next check.
    seconds(20.0);  // wall clock only: the game's clock stands still
    layout();
    // This gives the last check its meaning: without it, a hit test that finds nothing at all
    // would pass too.
    EXPECT_NE(tree.get_gui().hit_test(centre), nullptr) << c.name << " should catch the pointer while shown";
    eng::Button* b = c.closer();
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_FALSE(b->is_disabled()) << c.name;
    press(b);
    layout();
    EXPECT_FALSE(screen->is_visible()) << c.name;
    // All five overlays were placed before the loop, so this also catches one of the others
    // blocking the screen while hidden.
    EXPECT_EQ(tree.get_gui().hit_test(centre), nullptr) << c.name << " left something catching the pointer";
  }
}
