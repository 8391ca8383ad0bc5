// Every end screen laid out on a desktop and on a phone with full content: nothing reaches past
// the screen or out of the control that holds it (outside scroll containers), and every button
// shown has room to be pressed.
#include <functional>

#include "data/chip_library.h"
#include "devscenes/end_screens_preview.h"
#include "end_fixture.h"
#include "engine/ui/screens.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/detail/unit_detail_panel.h"
#include "support/layout_sweep.h"
#include "support/rect_checks.h"

using namespace end_test;
using P = EndScreensPreview;

// Every end screen with full content, and the unlock pick paging through every offer of each
// chapter; `look` sees each one.
class EndScreens : public EndTest {
 protected:
  void for_each_screen(const std::function<void(eng::Control*, const std::string&)>& look) {
    // The library is searched by chip name, skipping null entries. If two chips shared the name
    // the later one would win, and with no match the variable stays as declared when the detail
    // panels case shows it.
    ChipRef executioner;
    for (const ChipRef& c : ChipLibrary::all())
      if (c && c->chip_name == "Executioner") executioner = c;

    // The builders capture locals by reference, which holds because they are called further down
    // in this same function. Nothing is created until a builder runs, so a scale or canvas set
    // before this call applies to all the screens.
    struct Case {
      const char* name;
      std::function<eng::Control*()> open;
    } cases[] = {
        {"victory", [&] {
           auto* p = place(ResultPanel::create());
           // The run time of 3725.4 s is 3600 + 120 + 5.4, so the time line needs an hours part,
           // and a best time of 4100 s that is not a new best adds a second time beside it. This
           // makes the longest form of that line.
           p->show_result(true, -1, 0, 3725.4, false, 4100.0, P::campaign_totals(), P::campaign_squad());
           return p;
         }},
        {"defeat, offer opened", [&] {
           auto* p = place(ResultPanel::create());
           // A retry cost of 18 brings up the last-wave button and the ninth argument the early
           // unlock offer, so the defeat has its extra buttons. The empty totals and squad leave
           // those two sections out.
           p->show_result(false, 18, 17, 1834.2, false, 0.0, {}, {}, true, true);
           // Pressing the prompt swaps it for the explanation with its confirm and cancel buttons,
           // so the opened state is what gets measured.
           press(p->ir_prompt_button());
           return p;
         }},
        {"infinite-run defeat", [&] {
           auto* p = place(ResultPanel::create());
           // A cost of -1 means no last-wave retry, and the tenth argument marks the run as
           // infinite, which puts a subtitle in place of the offer.
           p->show_result(false, -1, 0, 1834.2, false, 0.0, {}, {}, false, true);
           return p;
         }},
        {"wave", [&] {
           auto* p = place(WaveStatsPanel::create());
           p->present(P::wave_with_summons(), false, P::run_with_summons());
           return p;
         }},
        {"wave, skill tab", [&] {
           auto* p = place(WaveStatsPanel::create());
           p->present(P::wave_with_summons(), true, P::run_with_summons());
           // Tab index 1 is the second tab. The null test lets a panel without tabs be laid out as
           // it stands.
           if (p->tabs()) p->tabs()->set_current_tab(1);
           return p;
         }},
        {"tutorial", [&] {
           auto* p = place(WaveStatsPanel::create());
           p->present(P::tutorial_wave(), true, P::tutorial_run());
           return p;
         }},
        {"unlock pick, skills", [&] {
           auto* p = place(UnlockPickPanel::create());
           p->present(P::pick_offers(), 2, 3);
           // Two of the units have to be picked before the pick can move on: select the first,
           // page to the second, select it, then confirm, which turns the panel to its skills. The
           // handlers are called directly, so no button needs a laid-out position yet.
           p->_on_select_pressed();
           p->_page(1);
           p->_on_select_pressed();
           p->_on_confirm_pressed();
           return p;
         }},
        {"unlock reveal", [&] {
           auto* p = place(UnlockPickPanel::create());
           p->present_reveal(P::reveal_offers());
           return p;
         }},
        {"detail panels", [&] {
           // The two detail panels are tried side by side in one row that fills the screen. Both
           // expand, so they share the width, and the row is returned as the screen to walk.
           auto* root = layer->add_new<eng::HBoxContainer>("Details");
           root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
           UnitDetailPanel* u = root->add_child(UnitDetailPanel::create());
           u->set_h_size_flags(eng::SIZE_EXPAND_FILL);
           u->show_unit("undead_wizard");
           RuneDetailPanel* r = root->add_child(RuneDetailPanel::create());
           r->set_h_size_flags(eng::SIZE_EXPAND_FILL);
           r->show_rune(executioner);
           return root;
         }},
    };
    // Screens are opened one at a time, and the look happens while the screen is still shown.
    for (const Case& c : cases) {
      eng::Control* screen = c.open();
      look(screen, c.name);
      // The screen is hidden rather than freed. Left visible, it would stay up together with the
      // next one.
      screen->hide();
    }

    // Every unit the unlock pick can offer fits its card.
    for (const char* chapter : {"prehistoric_world", "medieval_world", "undead_world"}) {
      // One panel serves a whole chapter. Reveal mode is used because it lets the loops page and
      // confirm without selecting anything first.
      auto* p = place(UnlockPickPanel::create());
      p->present_reveal(CampaignUnlockLibrary::all_offers(chapter));
      // The look comes before the page turn, so offer 1 is seen as well. With 3 units the looks
      // fall on 1, 2 and 3, and the last turn wraps back to 1.
      for (size_t i = 0; i < p->unit_offers().size(); ++i) {
        look(p, std::string(chapter) + " unit " + p->shown_offer());
        p->_page(1);
      }
      // Confirming moves the reveal from units to skills. Without it the second loop would count
      // skills while still looking at unit cards.
      p->_on_confirm_pressed();
      for (size_t i = 0; i < p->chip_offers().size(); ++i) {
        look(p, std::string(chapter) + " skill " + p->shown_offer());
        p->_page(1);
      }
      p->hide();
    }
  }
};

// The parameter is the interface scale: 1.0 stands for the desktop and anything above it for the
// phone.
class EndLayout : public EndScreens, public ::testing::WithParamInterface<double> {
 protected:
  // Walks the visible controls below the screen and compares their global rectangles with the
  // viewport and with their direct parent. The screen itself is the starting point and is not
  // measured.
  void check(eng::Control* screen, const std::string& name) {
    // Rectangles are read after two passes, so a size that settles in the first can still move its
    // neighbours in the second before anything is compared.
    layout();
    layout();
    const eng::Rect2 view = tree.get_viewport().get_visible_rect();
    // The lambda calls itself, so it needs a named std::function that it can capture by reference.
    // The flag tells whether a control above the parent already clips its contents.
    std::function<void(eng::Control*, bool)> walk = [&](eng::Control* parent, bool clipped) {
      for (eng::Node* n : parent->get_children()) {
        eng::Control* c = n->as_control();
        // Skipping a hidden control skips its whole subtree too, so closed sections and unselected
        // tabs cannot fail the test. Children that are not controls are passed over in the same
        // way.
        if (!c || !c->is_visible()) continue;
        // Once set, the flag holds for everything further down. A scroll container in a plain
        // parent is still measured itself, but its rows are not, since scrolled content may well
        // be larger than its frame.
        const bool in_clip = clipped || parent->is_clipping_contents();
        if (!in_clip) {
          EXPECT_TRUE(rect_inside(c->get_global_rect(), view)) << name << ": " << c->get_path() << " leaves the screen";
          EXPECT_TRUE(rect_inside(c->get_global_rect(), parent->get_global_rect()))
              << name << ": " << c->get_path() << " spills out of " << parent->get_name();
        }
        // This also applies inside clipping containers. The area is the product of both sides, so
        // a button 120 wide and 0 high gives 0 and fails.
        if (dynamic_cast<eng::BaseButton*>(c)) {
          EXPECT_GT(c->get_size().x * c->get_size().y, 0.0) << name << ": " << c->get_path();
        }
        walk(c, in_clip);
      }
    };
    walk(screen, false);
  }
};

TEST_P(EndLayout, NothingSpillsOrLeavesTheScreen) {
  // The phone setup has to come before any screen is created, as the screens are built inside the
  // call below.
  if (GetParam() > 1.0) use_phone();
  for_each_screen([this](eng::Control* screen, const std::string& name) { check(screen, name); });
}

INSTANTIATE_TEST_SUITE_P(Scales, EndLayout, ::testing::Values(1.0, 1.4),
                         [](const ::testing::TestParamInfo<double>& i) {
                           // Test names may hold letters, digits and underscores, so 1.4 with its
                           // dot cannot be used as a name.
                           return i.param > 1.0 ? std::string("phone") : std::string("desktop");
                         });

// Every canvas the viewport allows: each end screen's controls stay on it and apart.
class EndCanvas : public EndScreens, public ::testing::WithParamInterface<layout_sweep::Canvas> {};

TEST_P(EndCanvas, EveryScreenKeepsItsControlsOnTheCanvasAndApart) {
  const layout_sweep::Canvas canvas = GetParam();
  // Style and viewport size are set before the first screen is built, so that all of them are
  // created and laid out for this canvas.
  style.emplace(canvas.ui_scale);
  tree.get_viewport().set_size(canvas.size());
  for_each_screen([&](eng::Control* screen, const std::string& name) {
    layout();
    layout();
    layout_sweep::expect_pressables_fit(screen, canvas, name);
  });
}

INSTANTIATE_TEST_SUITE_P(Canvases, EndCanvas, ::testing::ValuesIn(layout_sweep::canvases()), layout_sweep::canvas_name);

// Each scene path builds its screen with the named parts other code reaches.
class EndScreenPaths : public EndTest {};

TEST_F(EndScreenPaths, EachPathBuildsItsScreenWithTheNamedParts) {
  // A part written with slashes is a path from the root and pins the exact nesting. A plain name
  // just has to be found. An empty list checks no more than that the screen can be built.
  struct Case {
    const char* path;
    std::vector<const char*> parts;
  } cases[] = {
      {ResultPanel::SCENE_PATH,
       {"TitleLabel", "SubtitleLabel", "TimeLabel", "SquadSection", "SquadBox", "StatsSection", "StatsHeaderLabel",
        "StatsBox", "RetryLastWaveBtn", "RetryBtn", "MainMenuBtn", "IrEarlyUnlockSection", "IrEarlyUnlockPromptBtn",
        "IrEarlyUnlockExplain", "IrEarlyUnlockConfirmBtn", "IrEarlyUnlockCancelBtn", "IrEarlyUnlockedLabel"}},
      {UnlockPickPanel::SCENE_PATH,
       {"Title", "Subtitle", "PicksLabel", "ConfirmBtn", "SelectBtn", "PagerLabel", "PrevBtn", "NextBtn", "UnitDetail",
        "ChipDetail"}},
      {WaveStatsPanel::SCENE_PATH, {}},
      {UnitDetailPanel::SCENE_PATH,
       {"OuterMargin/OuterVBox/Content/SectionHeader", "OuterMargin/OuterVBox/Content/InternalMargin/InternalVBox/TopRow/PortraitFrame",
        "HintLabel", "Portrait", "UnitName", "MetaLabel", "HpLabel", "DmgLabel", "SpdLabel", "RngLabel",
        "StatsSeparator", "AbilityContainer", "FlavorLabel", "AddButton"}},
      {RuneDetailPanel::SCENE_PATH,
       {"OuterMargin/OuterVBox/Content/SectionHeader", "OuterMargin/OuterVBox/Content/InternalMargin/InternalVBox/TopRow/Icon",
        "SkillName", "MetaLabel", "BodySeparator", "BodyHint", "BodyLabel", "PairsSeparator", "PairsContainer",
        "PairsHeader", "PairsBody", "HintLabel", "EquipButton"}},
      {SignatureChipEntry::SCENE_PATH, {"TitleLabel", "DescLabel"}},
  };
  for (const Case& c : cases) {
    // These two checks end the test at once, since the part lookups below would otherwise go
    // through a null node.
    ASSERT_TRUE(eng::ScreenRegistry::has(c.path)) << c.path;
    // The unique_ptr owns the built screen, which is freed at the end of the round without having
    // been placed in the tree.
    std::unique_ptr<eng::Node> node = eng::ScreenRegistry::instantiate(c.path);
    ASSERT_NE(node, nullptr) << c.path;
    for (const char* part : c.parts) {
      const bool found = std::string(part).find('/') != std::string::npos ? node->get_node(part) != nullptr
                                                                           : node->find_child(part) != nullptr;
      EXPECT_TRUE(found) << c.path << " lacks " << part;
    }
  }
}
