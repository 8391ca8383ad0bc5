// Every in-run screen laid out on a desktop and on a phone: nothing reaches past the screen or
// out of the control that holds it, and every button shown has room to be pressed.
#include <functional>

#include "data/story_library.h"
#include "data/unit_catalog.h"
#include "engine/ui/button.h"
#include "engine/render/viewport.h"
#include "hud_fixture.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/unlock_toast.h"
#include "support/layout_sweep.h"
#include "support/rect_checks.h"

using namespace hud_test;

// The battle HUD filled to the brim, then each in-run overlay in turn; `look` sees each one.
class InRunScreens : public HudTest {
 protected:
  // Nothing is laid out in here, so `look` must do that before it measures. Each screen is hidden
  // again before the next is opened, so the callback sees one at a time.
  void for_each_screen(const std::function<void(eng::Control*, const std::string&)>& look) {
    CombatHUD* hud = place(CombatHUD::create());
    std::vector<Unit*> squad;
    for (const char* id : {"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"})
      squad.push_back(hero(id));
    // One member gets a two-digit veteran level, so its card has a long veteran label to fit.
    squad[0]->vet_active = true;
    squad[0]->vet_level = 49;
    hud->set_units(squad);
    // Long numbers make the widest texts, which are the first to push a label out of its place.
    hud->set_wave(123, -1);
    hud->set_gold(98765);
    hud->set_run_timer(3725);
    hud->set_wave_timer(10, 450, false);
    hud->show_wave_banner(123, -1);
    look(hud, "hud");
    hud->hide();

    // A local copy, because the boss case passes its address and the loop below runs while it is
    // alive.
    const StoryEntry story = *StoryLibrary::get_entry("boss_ondrith");
    // Screens are created inside `open`, when their turn comes and after the HUD is hidden, and so
    // at the scale the test has set by then.
    struct Case {
      const char* name;
      std::function<eng::Control*()> open;
    } cases[] = {
        {"boss", [&] { auto* p = place(BossIntroPanel::create()); p->present(UnitCatalog::get_by_id("ondrith_unmaker"), &story); return p; }},
        {"evo_pick", [&] { auto* p = place(EvoPickPanel::create()); p->present(); return p; }},
        {"evo_toast", [&] { auto* p = place(EvoAppliedToast::create()); p->present("evo4_b", "striker"); return p; }},
        {"unlock", [&] {
           auto* p = place(UnlockToast::create());
           // Two unlocks bring up the page count, and the long description has to wrap inside the
           // panel.
           p->present({UnlockDef{"xeno_hex_weaver", "Hex Weaver",
                                 "New unit unlocked: curses the strongest enemy in reach, cutting its damage and "
                                 "slowing its attacks for a long while.", "wave", 1, false},
                       UnlockDef{"qol_extra_reroll", "Seasoned Merchant", "", "wave", 2, false}});
           return p;
         }},
        {"pause", [&] { auto* p = place(PausePanel::create()); p->present(); return p; }},
        {"pause_confirm", [&] { auto* p = place(PausePanel::create()); p->present(); press(p->button("Quit")); return p; }},
        {"demo_end", [&] {
           auto* p = place(DemoEndScreen::create());
           // Both addresses are set so that both store buttons take up room; an empty one would
           // hide its button.
           p->set_store_pages({"https://store.example.com/a", "https://shop.example.com/b", "itch.io"});
           p->present();
           return p;
         }},
    };
    for (const Case& c : cases) {
      eng::Control* screen = c.open();
      look(screen, c.name);
      // The screen is hidden, not removed, so later screens are placed beside the earlier ones in
      // the tree.
      screen->hide();
    }
  }
};

// The parameter is the interface scale; the screen size follows from it in the test body.
class ScreenLayout : public InRunScreens, public ::testing::WithParamInterface<double> {
 protected:
  void check(eng::Control* screen, const std::string& name) {
    // Two passes, so that sizes settled in the first are taken up by the controls around them
    // before anything is measured.
    layout();
    layout();
    const eng::Rect2 view = tree.get_viewport().get_visible_rect();
    for (const eng::ControlInfo& c : eng::collect_controls(screen)) {
      // Hidden controls, such as the pause page not in use, take no room a player sees, so their
      // rectangles are not judged.
      if (!c.visible) continue;
      EXPECT_TRUE(rect_inside(c.rect, view)) << name << ": " << c.path << " leaves the screen";
      if (c.cls == "Button") {
        // The area is zero as soon as one side is: a button 200 wide and 0 high fails.
        EXPECT_GT(c.rect.size.x * c.rect.size.y, 0.0) << name << ": " << c.path;
      }
    }
    // Each visible control stays within its parent, unless the parent clips it.
    std::function<void(eng::Control*)> walk = [&](eng::Control* parent) {
      for (eng::Node* n : parent->get_children()) {
        eng::Control* c = n->as_control();
        // Skipping a hidden control skips everything below it too, and so does a child node that
        // is not a control.
        if (!c || !c->is_visible()) continue;
        // A clipping parent cuts off what reaches past it, so its children may be larger than it
        // is. They are still walked, and their own children are compared with them.
        if (!parent->is_clipping_contents()) {
          EXPECT_TRUE(rect_inside(c->get_global_rect(), parent->get_global_rect()))
              << name << ": " << c->get_path() << " spills out of " << parent->get_name();
        }
        walk(c);
      }
    };
    walk(screen);
  }
};

TEST_P(ScreenLayout, NothingSpillsOrLeavesTheScreen) {
  const double scale = GetParam();
  // The style is put in place before the screens are created, so they are built at this scale from
  // the start.
  style.emplace(scale);
  // Scale 1.4 is tried on a 2340 by 1080 phone screen, scale 1.0 on a 1920 by 1080 desktop.
  tree.get_viewport().set_size({scale > 1.0 ? 2340.0 : 1920.0, 1080.0});
  for_each_screen([this](eng::Control* screen, const std::string& name) { check(screen, name); });
}

INSTANTIATE_TEST_SUITE_P(Scales, ScreenLayout, ::testing::Values(1.0, 1.4),
                         [](const ::testing::TestParamInfo<double>& i) { return i.param > 1.0 ? std::string("phone") : std::string("desktop"); });

// Every canvas the viewport allows: the HUD's and each overlay's controls stay on it and apart.
class InRunCanvas : public InRunScreens, public ::testing::WithParamInterface<layout_sweep::Canvas> {};

TEST_P(InRunCanvas, EveryScreenKeepsItsControlsOnTheCanvasAndApart) {
  const layout_sweep::Canvas canvas = GetParam();
  // Scale and size both come from the canvas, and both are set before a screen is built.
  style.emplace(canvas.ui_scale);
  tree.get_viewport().set_size(canvas.size());
  for_each_screen([&](eng::Control* screen, const std::string& name) {
    layout();
    layout();
    // The canvas name is not needed in the message here, as the suite already names each run after
    // its canvas.
    layout_sweep::expect_pressables_fit(screen, canvas, name);
  });
}

INSTANTIATE_TEST_SUITE_P(Canvases, InRunCanvas, ::testing::ValuesIn(layout_sweep::canvases()), layout_sweep::canvas_name);
