// The hint service over a real screen tree: pages, taps, the freeze, fades that meet a stopped
// clock, and the seen keys in settings.cfg.
#include <fstream>

#include "engine/ui/button.h"
#include "engine/core/ini.h"
#include "engine/ui/label.h"
#include "widget_fixture.h"

namespace {

struct Nudges : widget_test::WidgetFixture {
  NudgeManager& n = NudgeManager::instance();
  eng::Button* below = nullptr;  // a screen button under the tip
  int below_presses = 0;

  Nudges() {
    below = add<eng::Button>("Below", "Below");
    below->set_position({100, 100});
    below->set_size({200, 60});
    below->pressed.connect([this] { ++below_presses; });
    layout();
  }
  std::string text_of(const char* name) {
    auto* layer = n.active_layer();
    auto* l = layer ? dynamic_cast<eng::Label*>(layer->find_child(name)) : nullptr;
    return l && l->is_visible_in_tree() ? l->get_text() : std::string("<hidden>");
  }
  int layers_named(const std::string& prefix) {
    int count = 0;
    for (eng::Node* c : tree.get_root()->get_children())
      if (!c->is_queued_for_deletion() && c->get_name().rfind(prefix, 0) == 0) ++count;
    return count;
  }
  eng::Vec2 anywhere() { return {960, 900}; }
};

TEST_F(Nudges, ThreePagesTurnOnePerClickThenCloseAndStaySeen) {
  n.show_nudge_pages("tut_w1_squad", below, {"one", "two", "three"});
  ASSERT_TRUE(n.is_showing());
  struct Step {
    const char* message;
    const char* counter;
    const char* hint;
  } steps[] = {{"one", "1 / 3", "Click anywhere for next"},
               {"two", "2 / 3", "Click anywhere for next"},
               {"three", "3 / 3", "Click anywhere to continue"}};
  for (const Step& s : steps) {
    frames();
    EXPECT_EQ(text_of("Message"), s.message);
    EXPECT_EQ(text_of("PageLabel"), s.counter);
    EXPECT_EQ(text_of("HintLabel"), s.hint);
    click(below);  // right over the button below: the tip takes it
  }
  EXPECT_FALSE(n.is_showing());
  EXPECT_TRUE(n.has_seen("tut_w1_squad"));
  EXPECT_EQ(below_presses, 0);

  // A restart reads the key back; the tip never shows again.
  n.reset_for_tests();
  n.load();
  n.show_nudge_pages("tut_w1_squad", below, {"again"});
  EXPECT_FALSE(n.is_showing());
}

TEST_F(Nudges, OnePageTipShowsNoCounterAndEmptyTipShowsNothing) {
  n.show_nudge_pages("empty", below, {});
  EXPECT_FALSE(n.is_showing());
  EXPECT_FALSE(n.has_seen("empty"));
  n.show_nudge("battle_zoom", below, "Scroll to zoom");
  frames();
  EXPECT_EQ(text_of("PageLabel"), "<hidden>");
  EXPECT_EQ(text_of("HintLabel"), "Click anywhere to continue");
}

TEST_F(Nudges, OnePhoneTapTurnsOnePage) {
  const UIStyle::Scope phone(1.4);
  n.show_nudge_pages("ir_welcome", below, {"a", "b", "c"});
  frames();
  input.tap(anywhere());
  EXPECT_EQ(n._page_idx, 1);
  input.tap(anywhere());
  input.tap(anywhere());
  EXPECT_FALSE(n.is_showing());
  EXPECT_EQ(below_presses, 0);
}

struct FreezeCase {
  const char* name;
  double scale_before;
  bool replace_with_second_freezing_tip;
};

class NudgeFreeze : public Nudges, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(NudgeFreeze, RestoresTheScaleItFound) {
  const FreezeCase& c = GetParam();
  tree.time_scale = c.scale_before;
  n.show_nudge("first", below, "x", eng::SIDE_BOTTOM, {}, /*freeze=*/true);
  EXPECT_EQ(tree.time_scale, 0.0);
  if (c.replace_with_second_freezing_tip) {
    n.show_nudge("second", below, "y", eng::SIDE_BOTTOM, {}, true);
    EXPECT_TRUE(n.has_seen("first")) << "a replaced tip counts as seen";
    // The first tip's dismissal restored the scale, and the second froze it again from there.
    EXPECT_EQ(tree.time_scale, 0.0);
    EXPECT_EQ(n._prev_time_scale, c.scale_before);
  }
  n.dismiss_active();
  EXPECT_EQ(tree.time_scale, c.scale_before);
  EXPECT_FALSE(n._nudge_frozen);
}

INSTANTIATE_TEST_SUITE_P(Hints, NudgeFreeze,
                         ::testing::Values(FreezeCase{"at_double_speed", 2.0, false},
                                           FreezeCase{"replaced_at_double_speed", 2.0, true},
                                           FreezeCase{"already_stopped", 0.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Nudges, ReplacedTipFadesOnItsOwnLayerWhileTheNewOneShows) {
  n.show_nudge("a", below, "first");
  frames(30);
  n.show_nudge("b", below, "second");
  EXPECT_TRUE(n.has_seen("a"));
  EXPECT_EQ(n.active_key(), "b");
  EXPECT_EQ(layers_named("NudgeLayerClosing"), 1);
  frames(30);  // 0.5 s: the old fade is over
  EXPECT_EQ(layers_named("NudgeLayerClosing"), 0);
  EXPECT_EQ(layers_named(NudgeManager::LAYER_NAME), 1);
}

// A closing tip fades its panel; the backdrop stays as it was until the layer goes.
TEST_F(Nudges, ClosingTipFadesItsPanelAndKeepsTheBackdrop) {
  n.show_nudge("a", below, "first");
  frames(30);  // fully shown
  n.dismiss_active();
  frames(9);  // about half of the fade
  eng::Node* closing = nullptr;
  for (eng::Node* c : tree.get_root()->get_children())
    if (!c->is_queued_for_deletion() && c->get_name() == "NudgeLayerClosing") closing = c;
  ASSERT_NE(closing, nullptr);
  auto* root = dynamic_cast<eng::Control*>(closing->get_node("Root"));
  auto* backdrop = dynamic_cast<eng::Control*>(closing->get_node("Root/Backdrop"));
  auto* panel = dynamic_cast<eng::Control*>(closing->get_node("Root/Center/Panel"));
  ASSERT_TRUE(root && backdrop && panel);
  EXPECT_FLOAT_EQ(root->modulate.a, 1.0f);
  EXPECT_FLOAT_EQ(backdrop->modulate.a, 1.0f);
  EXPECT_GT(panel->modulate.a, 0.05f);
  EXPECT_LT(panel->modulate.a, 0.95f);
  click(below);
  EXPECT_EQ(below_presses, 0) << "the backdrop still takes the click";
  frames(20);
  EXPECT_EQ(layers_named("NudgeLayer"), 0);
}

// A wave clearing into the shop stops time in the middle of a fade: the tip must still finish
// appearing, or go away, and never leave its backdrop taking every click.
TEST_F(Nudges, FadeOutCutShortByStoppedTimeStillFreesTheScreen) {
  n.show_nudge("a", below, "first");
  frames(30);
  n.dismiss_active();  // fade-out starts on game time
  frames(3);
  tree.time_scale = 0.0;
  frames(2);
  EXPECT_EQ(layers_named("NudgeLayer"), 0);
  click(below);
  EXPECT_EQ(below_presses, 1);
}

TEST_F(Nudges, FadeInCutShortByStoppedTimeShowsTheWholeTip) {
  n.show_nudge_pages("a", below, {"p1", "p2"});
  frames(3);
  tree.time_scale = 0.0;
  frames(2);
  auto* root = dynamic_cast<eng::Control*>(n.active_layer()->find_child("Root"));
  ASSERT_NE(root, nullptr);
  EXPECT_FLOAT_EQ(root->modulate.a, 1.0f);
  input.click(anywhere());
  input.click(anywhere());
  frames(1);
  EXPECT_FALSE(n.is_showing());
  EXPECT_EQ(layers_named("NudgeLayer"), 0) << "at time scale 0 the layer goes at once";
}

TEST_F(Nudges, SeenKeysKeepTheAudioSection) {
  eng::ConfigFile cfg;
  cfg.set_real("audio", "master_db", -6.0);
  cfg.set_bool("nudges", "battle_zoom", true);
  ASSERT_TRUE(cfg.save(NudgeManager::settings_path()));
  n.load();
  n.show_nudge("battle_zoom", below, "seen before");
  EXPECT_FALSE(n.is_showing());
  n.show_nudge("setup_pick_unit", below, "new");
  n.dismiss_active();
  eng::ConfigFile back;
  ASSERT_TRUE(back.load(NudgeManager::settings_path()));
  EXPECT_DOUBLE_EQ(back.get_real("audio", "master_db", 0.0), -6.0);
  EXPECT_TRUE(back.get_bool("nudges", "battle_zoom", false));
  EXPECT_TRUE(back.get_bool("nudges", "setup_pick_unit", false));
}

TEST_F(Nudges, WriteFailureWarnsAndKeepsTheKeySeen) {
  // The user folder sits under a plain file, so nothing can be written there.
  std::string blocker = user.path() + "/blocker";
  std::ofstream(blocker) << "x";
  eng::fs::set_user_dir(blocker + "/sub");
  n.show_nudge("chaos_mode_welcome", below, "hi");
  n.dismiss_active();
  EXPECT_TRUE(warned("NudgeManager: mark_seen could not write"));
  EXPECT_TRUE(n.has_seen("chaos_mode_welcome"));
}

}  // namespace
