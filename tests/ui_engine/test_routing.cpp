// Pointer routing: what a press reaches, bubbling, capture, hooks and unhandled input, and one
// reaction per touch.
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/tap_gesture.h"
#include "engine/ui/texture_rect.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

// Sends mouse, touch and key events through the tree and checks which controls, hooks and handlers
// react, in what order and how often. Most tests place plain controls at fixed rectangles with
// box, drive them through the fixture's input, and read counters or logs filled by connected
// signals. An event passes the global hooks first, then the control under the pointer or the one
// that captured it, then parents while the filters pass, and last the unhandled handlers. Tests
// that leave placing to a container call layout() before they aim at its children.
struct Routing : ui_test::UiFixture {
  // The rectangle is relative to the parent, so nested boxes add up their offsets.
  Control* box(Node* parent, const std::string& name, Rect2 r, MouseFilter f = MouseFilter::STOP) {
    auto* c = parent->add_new<Control>(name);
    c->set_position(r.position);
    c->set_size(r.size);
    c->mouse_filter = f;
    return c;
  }
  // A miss comes back as "-", which lets the tables hold hits and misses alike as plain names.
  std::string hit_name(Vec2 p) {
    Control* c = tree.get_gui().hit_test(p);
    return c ? c->get_name() : "-";
  }
};

TEST_F(Routing, HitTestingFollowsDrawOrderClipsLayersAndFilters) {
  Control* back = box(layer, "Back", {0, 0, 400, 400});
  Control* clip = box(back, "Clip", {50, 50, 100, 100});
  clip->set_clip_contents(true);
  // On screen it spans 100 to 300 on both axes, but its parent clips at 150. The point (120, 120)
  // therefore hits it, while (180, 180) lies inside its rectangle and still goes to Back.
  box(clip, "Overhang", {50, 50, 200, 200});  // reaches out of its clipping parent
  box(back, "Ghost", {300, 0, 100, 100}, MouseFilter::IGNORE);
  box(back, "Front", {0, 300, 100, 100});
  auto* hud = tree.get_root()->add_new<CanvasLayer>("Hud");
  hud->layer = 5;
  box(hud, "Overlay", {0, 300, 50, 50});
  auto* below = tree.get_root()->add_new<CanvasLayer>("Below");
  // Nothing above covers this control's place, so a point there falls through the upper layers and
  // reaches it.
  below->layer = -1;
  box(below, "Under", {500, 0, 100, 100});
  auto* shifted = box(back, "Raised", {200, 200, 50, 50});
  // Raised and Sibling share one rectangle, so only the z index can decide between them.
  shifted->z_index = 2;
  box(back, "Sibling", {200, 200, 50, 50});  // later in the tree but lower in z
  const std::pair<Vec2, const char*> cases[] = {
      {{120, 120}, "Overhang"},  // inside the clip
      {{180, 180}, "Back"},      // the overhang outside the clip is not there
      {{350, 50}, "Back"},       // IGNORE lets the point through
      {{20, 320}, "Overlay"},    // a higher canvas layer first
      {{80, 380}, "Front"},      // later sibling over its parent
      {{220, 220}, "Raised"},    // z over tree order
      {{550, 50}, "Under"},
      {{900, 900}, "-"},
  };
  for (auto [p, want] : cases) EXPECT_EQ(hit_name(p), want) << p.x << "," << p.y;
  hud->hide();
  EXPECT_EQ(hit_name({20, 320}), "Front");  // a hidden layer is not hit
  // Hiding a control takes its children out of hit testing too: Front itself is still marked
  // visible here.
  back->hide();
  EXPECT_EQ(hit_name({80, 380}), "-");
}

// A press starts at the deepest control and climbs to each parent until one with STOP has seen it.
// Only when every control on the way passes does it reach the unhandled handlers.
TEST_F(Routing, GuiInputBubblesWhileFiltersPass) {
  Control* outer = box(layer, "Outer", {0, 0, 300, 300}, MouseFilter::STOP);
  Control* mid = box(outer, "Mid", {100, 100, 100, 100}, MouseFilter::PASS);
  Control* leaf = box(mid, "Leaf", {10, 10, 50, 50}, MouseFilter::PASS);
  std::vector<std::string> seen;
  std::vector<Vec2> local;
  for (Control* c : {outer, mid, leaf})
    c->gui_input.connect([&, c](const InputEvent& e) {
      // A click also sends a motion and a release, which would otherwise fill the lists.
      if (!e.is_left_press()) return;
      seen.push_back(c->get_name());
      local.push_back(e.position);
    });
  int unhandled = 0;
  tree.get_gui().add_unhandled_input_handler([&](const InputEvent& e) { unhandled += e.is_left_press(); });
  input.click({120, 130});
  EXPECT_EQ(seen, (std::vector<std::string>{"Leaf", "Mid", "Outer"}));
  // Each control gets the position in its own coordinates: (120, 130) is (20, 30) inside Mid,
  // which starts at (100, 100), and (10, 20) inside Leaf, 10 further in.
  EXPECT_EQ(local, (std::vector<Vec2>{{10, 20}, {20, 30}, {120, 130}}));
  EXPECT_EQ(unhandled, 0);  // Outer stops it
  seen.clear();
  // The control that stops the event still gets it; only its parents do not.
  mid->mouse_filter = MouseFilter::STOP;
  input.click({120, 130});
  EXPECT_EQ(seen, (std::vector<std::string>{"Leaf", "Mid"}));
  outer->mouse_filter = MouseFilter::PASS;
  mid->mouse_filter = MouseFilter::PASS;
  input.click({120, 130});
  EXPECT_EQ(unhandled, 1);  // passed all the way: the battle behind gets it
}

// The button holds the pointer from press to release. Letting go outside it gives button_up, so
// the held state can end, but no pressed.
TEST_F(Routing, APressCapturesThePointerUntilRelease) {
  auto* b = add<Button>("B", "Press");
  b->set_position({0, 0});
  b->set_size({100, 50});
  Control* other = box(layer, "Other", {200, 0, 100, 50});
  int pressed = 0, ups = 0, other_events = 0;
  b->pressed.connect([&] { ++pressed; });
  b->button_up.connect([&] { ++ups; });
  other->gui_input.connect([&](const InputEvent&) { ++other_events; });
  input.press({50, 25});
  EXPECT_EQ(tree.get_gui().get_pointer_capture(), b);
  // This point lies over Other, which would receive the release if hits alone decided.
  input.release({250, 25});  // dragged off and let go elsewhere
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(other_events, 0);  // the motion and release went to the button
  EXPECT_EQ(tree.get_gui().get_pointer_capture(), nullptr);
  // A full click afterwards shows that the cancelled press left nothing behind.
  input.click({50, 25});
  EXPECT_EQ(pressed, 1);
}

// One order in which a platform may report a finger. copies_come_first has a meaning only when
// platform_copies is set.
struct TouchOrder {
  const char* what;
  bool platform_copies;      // the platform also sends its own flagged mouse events
  bool copies_come_first;
};

// With copies on, each tap sends two presses and two releases for one finger. The button must act
// once for each tap, whichever kind comes first.
TEST_F(Routing, ATouchAndItsMouseCopyPressAButtonOnce) {
  const TouchOrder orders[] = {{"touch alone", false, false},
                               {"touch, then the platform's copy", true, false},
                               {"the platform's copy, then the touch", true, true}};
  for (const TouchOrder& o : orders) {
    // A tree for each order, so that no touch state carries over from the case before.
    SceneTree t;
    auto* l = t.get_root()->add_new<CanvasLayer>();
    auto* b = l->add_new<Button>("B", "Tap");
    b->set_size({100, 50});
    int pressed = 0, downs = 0;
    b->pressed.connect([&] { ++pressed; });
    b->button_down.connect([&] { ++downs; });
    auto copy = [&](bool down) {
      InputEvent m = InputEvent::mouse_button({50, 25}, MOUSE_BUTTON_LEFT, down);
      // The flag marks this mouse event as the copy of a touch, which sets it apart from a real
      // click at the same place.
      m.from_touch = true;
      t.push_input(m);
    };
    // The second tap shows that dropping a copy does not also swallow the next real press.
    for (int tap = 0; tap < 2; ++tap) {
      if (o.platform_copies && o.copies_come_first) copy(true);
      t.push_input(InputEvent::touch({50, 25}, true));
      if (o.platform_copies && !o.copies_come_first) copy(true);
      if (o.platform_copies && o.copies_come_first) copy(false);
      t.push_input(InputEvent::touch({50, 25}, false));
      if (o.platform_copies && !o.copies_come_first) copy(false);
    }
    EXPECT_EQ(pressed, 2) << o.what;
    EXPECT_EQ(downs, 2) << o.what;
  }
}

// The limit belongs to the tap: 16 pixels still count and 17 do not.
TEST_F(Routing, TapNeedsTheReleaseWithinSixteenPixels) {
  const std::pair<double, bool> cases[] = {{0, true}, {10, true}, {16, true}, {17, false}, {40, false}};
  for (auto [dist, tap] : cases) {
    TapGesture g;
    int got = 0;
    // Each call returns gesture bits, so they are gathered over the whole sequence and the tap bit
    // is tested at the end.
    got |= g.on_input(InputEvent::mouse_button({100, 100}, MOUSE_BUTTON_LEFT, true), 0.0);
    got |= g.on_input(InputEvent::mouse_motion({100 + dist, 100}, {dist, 0}, MOUSE_MASK_LEFT), 0.05);
    got |= g.on_input(InputEvent::mouse_button({100 + dist, 100}, MOUSE_BUTTON_LEFT, false), 0.1);
    EXPECT_EQ((got & GESTURE_TAP) != 0, tap) << dist << " px";
  }
}

// The times are handed in, so the test needs no real waiting. The second release, 0.25 seconds
// after the first, reports both a tap and a double tap. A press held since 2.0 becomes a long
// press at 2.45, not at 2.44, and is reported by update, as no event arrives while the finger
// rests.
TEST_F(Routing, DoubleTapAndLongPressOnTheWallClock) {
  TapGesture g;
  auto press = [&](double t) { return g.on_input(InputEvent::mouse_button({5, 5}, MOUSE_BUTTON_LEFT, true), t); };
  auto release = [&](double t) { return g.on_input(InputEvent::mouse_button({5, 5}, MOUSE_BUTTON_LEFT, false), t); };
  press(0.0);
  EXPECT_EQ(release(0.1), GESTURE_TAP);
  press(0.3);
  EXPECT_EQ(release(0.35), GESTURE_TAP | GESTURE_DOUBLE_TAP);
  press(2.0);
  EXPECT_EQ(g.update(2.44), GESTURE_NONE);
  EXPECT_EQ(g.update(2.45), GESTURE_LONG_PRESS);
  EXPECT_EQ(g.update(2.9), GESTURE_NONE);  // once
  EXPECT_EQ(release(3.0), GESTURE_NONE);   // the release after a long press says nothing
}

TEST_F(Routing, AGlobalHookSeesEventsFirstAndCanConsumeThem) {
  auto* b = add<Button>("B", "Press");
  b->set_size({100, 50});
  int pressed = 0, unhandled = 0, hooked = 0;
  b->pressed.connect([&] { ++pressed; });
  tree.get_gui().add_unhandled_input_handler([&](const InputEvent&) { ++unhandled; });
  // The hook reads this by reference, so changing it switches the hook between swallowing and only
  // watching.
  bool consume = true;
  Object owner;
  int id = tree.get_gui().add_input_hook([&](const InputEvent& e) {
    ++hooked;
    // Motion is not consumed. It goes on to the button under the pointer, and so the unhandled
    // count stays at 0.
    return consume && (e.is_mouse_button() || e.is_key());
  }, &owner);
  input.click({50, 25});
  input.key(KEY_ESCAPE);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(unhandled, 0);
  EXPECT_EQ(hooked, 5);  // motion, press, release, key down, key up
  consume = false;
  input.click({50, 25});
  input.key(KEY_ESCAPE);
  EXPECT_EQ(pressed, 1);
  // The Escape key down and key up; the click ended at the button.
  EXPECT_EQ(unhandled, 2);
  tree.get_gui().remove_input_hook(id);
  // Were the hook still there, it would now swallow the click, so the second press shows that it
  // was removed.
  consume = true;
  input.click({50, 25});
  EXPECT_EQ(pressed, 2);
}

// Escape and the back request both arrive as ui_cancel, so one handler serves both. Four inputs
// leave three entries, because the held key's repeat does not count as a press.
TEST_F(Routing, KeysAndTheBackRequestGoToUnhandledHandlersAsActions) {
  std::vector<std::string> got;
  tree.get_gui().add_unhandled_input_handler([&](const InputEvent& e) {
    if (e.is_action_pressed("ui_cancel")) got.push_back("cancel");
    if (e.is_action_pressed("ui_accept")) got.push_back("accept");
  });
  input.key(KEY_ESCAPE);
  input.back();
  input.key(KEY_ENTER);
  input.key_down(KEY_ESCAPE, true);  // a repeat is not a press
  EXPECT_EQ(got, (std::vector<std::string>{"cancel", "cancel", "accept"}));
}

TEST_F(Routing, HoverEntersAndLeaves) {
  Control* a = box(layer, "A", {0, 0, 100, 100});
  std::vector<std::string> log;
  a->mouse_entered.connect([&] { log.push_back("in"); });
  a->mouse_exited.connect([&] { log.push_back("out"); });
  input.move({50, 50});
  // Moving within the control must not report a second entry.
  input.move({60, 60});
  input.move({500, 500});
  input.tap({50, 50});  // a finger hovers only while it touches
  EXPECT_EQ(log, (std::vector<std::string>{"in", "out", "in", "out"}));
}

// A short drag stays a tap on the row; a longer one turns into scrolling and takes the press away
// from the button.
TEST_F(Routing, ATouchDragPastTheDeadzoneScrollsAndCancelsThePress) {
  auto* scroll = add<ScrollContainer>();
  scroll->set_size({300, 300});
  auto* list = scroll->add_new<VBoxContainer>();
  list->add_theme_constant_override("separation", 0);
  std::vector<Button*> rows;
  int pressed = 0;
  for (int i = 0; i < 10; ++i) {
    auto* b = list->add_new<Button>("Row" + std::to_string(i), "row");
    b->set_custom_minimum_size({0, 100});
    b->pressed.connect([&] { ++pressed; });
    rows.push_back(b);
  }
  std::vector<InputType> seen_by_list;
  scroll->gui_input.connect([&](const InputEvent& e) { seen_by_list.push_back(e.type); });
  layout();
  input.drag({150, 250}, {150, 254}, 2);  // within the deadzone: a tap
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(scroll->get_scroll_vertical(), 0);
  input.drag({150, 250}, {150, 100}, 6);
  EXPECT_EQ(pressed, 1);  // the row the finger started on did not fire
  // The list moves by the finger's whole travel, 250 - 100 = 150, with the part inside the
  // deadzone included.
  EXPECT_EQ(scroll->get_scroll_vertical(), 150);
  // The drag began at y 250, over the third row, which must not be left looking held.
  EXPECT_FALSE(rows[2]->is_held());
  // The list's own handler saw the touches over its rows, once each.
  EXPECT_EQ(std::count(seen_by_list.begin(), seen_by_list.end(), InputType::TOUCH), 4);
  input.wheel({150, 150}, -1);
  // One wheel step adds 80 to the 150 already scrolled.
  EXPECT_EQ(scroll->get_scroll_vertical(), 230);  // the wheel scrolls over a button
}

// A disabled button keeps its place in front, so a press on it does not leak to the control
// behind.
TEST_F(Routing, DisabledButtonsIgnoreButStillStopThePointer) {
  Control* under = box(layer, "Under", {0, 0, 200, 200});
  auto* b = under->add_new<Button>("B", "No");
  b->set_size({100, 50});
  b->set_disabled(true);
  int pressed = 0, under_presses = 0;
  b->pressed.connect([&] { ++pressed; });
  under->gui_input.connect([&](const InputEvent& e) { under_presses += e.is_left_press(); });
  input.click({50, 25});
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(under_presses, 0);
}

TEST_F(Routing, ToggleButtonsInAGroupKeepOnePressed) {
  auto group = std::make_shared<ButtonGroup>();
  auto* row = add<HBoxContainer>();
  std::vector<Button*> tabs;
  for (int i = 0; i < 3; ++i) {
    auto* b = row->add_new<Button>("T" + std::to_string(i), "tab");
    b->set_button_group(group);
    tabs.push_back(b);
  }
  std::vector<std::pair<int, bool>> toggles;
  for (int i = 0; i < 3; ++i) tabs[i]->toggled.connect([&, i](bool on) { toggles.push_back({i, on}); });
  // The clicks below aim at the buttons themselves, which have their places in the row only after
  // a layout.
  layout();
  input.click(tabs[1]);
  input.click(tabs[2]);
  input.click(tabs[2]);  // pressing the pressed one keeps it
  EXPECT_EQ(group->get_pressed_button(), tabs[2]);
  // The old button reports off before the new one reports on, and the third click adds nothing.
  EXPECT_EQ(toggles, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {2, true}}));
}

}  // namespace

namespace {

// Ten frames of hovering are too few for the tooltip and forty in all are enough. A finger held
// for sixty shows none.
TEST_F(Routing, TooltipsShowAfterAHoverOnTheWallClockButNotForTouches) {
  Control* c = box(layer, "Tip", {100, 100, 100, 50});
  c->tooltip_text = "Level Up (40g)";
  // At a scale of 0 a delay counted in game time would never run out.
  tree.time_scale = 0.0;  // shop screens show tooltips while the battle is stopped
  input.move({150, 120});
  input.frames(10);
  Gui& gui = tree.get_gui();
  // There may be no tooltip object before the first one is shown, hence the null test. Later
  // checks use the pointer directly, since the assertion below has confirmed it.
  EXPECT_FALSE(gui.get_tooltip() && gui.get_tooltip()->is_visible_in_tree());
  input.frames(30);
  ASSERT_TRUE(gui.get_tooltip());
  EXPECT_TRUE(gui.get_tooltip()->is_visible_in_tree());
  EXPECT_TRUE(find_control_by_text(gui.get_tooltip(), "Level Up (40g)"));
  EXPECT_NE(gui.hit_test({170, 145}), gui.get_tooltip());  // it never takes the pointer
  input.move({500, 500});
  EXPECT_FALSE(gui.get_tooltip()->is_visible_in_tree());
  input.touch_down({150, 120});
  input.frames(60);
  EXPECT_FALSE(gui.get_tooltip()->is_visible_in_tree());
  input.touch_up({150, 120});
}

// The pointer rests on a control with a tooltip while something changes the screen under it.
TEST_F(Routing, ATooltipGoesWithItsControlAndNeverShowsOverTheScreenThatCoversIt) {
  enum class Change { HIDE_CONTROL, HIDE_LAYER, COVER_WITH_SCREEN, CLICK_OPENS_SCREEN };
  for (Change change : {Change::HIDE_CONTROL, Change::HIDE_LAYER, Change::COVER_WITH_SCREEN, Change::CLICK_OPENS_SCREEN}) {
    SCOPED_TRACE(static_cast<int>(change));
    auto* shop = tree.get_root()->add_new<CanvasLayer>("Shop");
    Control* swap = box(shop, "Swap", {100, 100, 100, 50});
    swap->tooltip_text = "Swap for another unit";
    auto* overlay_layer = tree.get_root()->add_new<CanvasLayer>("Overlay");
    overlay_layer->layer = 2;
    // It fills the canvas on a higher layer, so once shown it is what the resting pointer hits.
    Control* overlay = box(overlay_layer, "RecruitOverlay", {0, 0, 1920, 1080});
    overlay->hide();
    // Opens on the release, so the whole click is delivered to the shop's control before the
    // screen covers it.
    if (change == Change::CLICK_OPENS_SCREEN) swap->gui_input.connect([&](const InputEvent& e) {
      if (e.is_left_release()) overlay->show();
    });
    Gui& gui = tree.get_gui();
    auto tip_shown = [&] { return gui.get_tooltip() && gui.get_tooltip()->is_visible_in_tree(); };
    input.move({150, 120});
    input.frames(40);
    ASSERT_TRUE(tip_shown());
    switch (change) {
      case Change::HIDE_CONTROL: swap->hide(); break;
      case Change::HIDE_LAYER: shop->hide(); break;
      case Change::COVER_WITH_SCREEN: overlay->show(); break;
      case Change::CLICK_OPENS_SCREEN: input.click({150, 120}); break;
    }
    // Without a motion event the hover has to be checked again from frame to frame. Sixty frames
    // are more than the forty that brought the tooltip up, so one that started over for the
    // covered control would be caught.
    input.frames(60);  // the pointer does not move
    EXPECT_FALSE(tip_shown());
    if (change == Change::COVER_WITH_SCREEN) EXPECT_EQ(gui.get_hovered(), overlay) << "the new screen takes the hover";
    // Both layers must go before the next case, or the old overlay would still lie over the new
    // shop.
    shop->queue_free();
    overlay_layer->queue_free();
    input.frames(1);
  }
}

// A press hides the tooltip and resting on the control does not bring it back. Only leaving and
// entering again starts the wait anew.
TEST_F(Routing, AfterAPressTheTooltipWaitsForTheNextHover) {
  Control* c = box(layer, "Tip", {100, 100, 100, 50});
  c->tooltip_text = "Level Up (40g)";
  Gui& gui = tree.get_gui();
  auto tip_shown = [&] { return gui.get_tooltip() && gui.get_tooltip()->is_visible_in_tree(); };
  input.move({150, 120});
  input.frames(40);
  ASSERT_TRUE(tip_shown());
  input.click({150, 120});
  input.frames(60);
  EXPECT_FALSE(tip_shown());
  input.move({500, 500});
  input.move({150, 120});
  input.frames(40);
  EXPECT_TRUE(tip_shown());
}

}  // namespace

namespace {

// Scale 2 grows the control from 100 to 200 pixels. From the top left corner it covers 100 to 300,
// so (60, 60) misses. With the pivot at its middle, the centre stays at 150 and it covers 50 to
// 250, so (60, 60) hits and (260, 260) misses.
TEST_F(Routing, ScaledControlsAreHitWhereTheyAreDrawn) {
  Control* c = box(layer, "Card", {100, 100, 100, 100});
  c->scale = {2, 2};
  EXPECT_EQ(hit_name({60, 60}), "-");
  EXPECT_EQ(hit_name({290, 290}), "Card");  // grown from its top-left corner
  c->pivot_offset = {50, 50};               // now from its centre
  EXPECT_EQ(hit_name({60, 60}), "Card");
  EXPECT_EQ(hit_name({260, 260}), "-");
  EXPECT_EQ(c->get_global_rect(), Rect2(50, 50, 200, 200));
  layer->offset = {1000, 0};  // a shifted layer moves what is hit, not the canvas rectangle
  EXPECT_EQ(hit_name({1060, 60}), "Card");
  // The centre is given where the control appears on screen, 150 plus the layer's 1000, so that
  // clicks aimed through it still land.
  EXPECT_EQ(input.center_of(c), Vec2(1150, 150));
}

}  // namespace

namespace {

// The handler destroys the button whose signal is running, along with its parent. After the
// handlers return, routing must not use either of them again.
TEST_F(Routing, AButtonMayTearDownItsOwnScreen) {
  auto* screen = add<VBoxContainer>("Screen");
  auto* b = screen->add_new<Button>("Close", "Close");
  // With PASS the event would go on past the screen to its parents, so the climb has to notice
  // that the chain has gone.
  screen->mouse_filter = MouseFilter::PASS;
  int closed = 0;
  b->pressed.connect([&] {
    ++closed;
    // remove_child hands back ownership, and reset destroys the subtree on the spot; queue_free
    // would have put that off until after the event.
    layer->remove_child(screen).reset();  // gone at once, mid-routing
  });
  layout();
  input.click(b);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(layer->get_child_count(), 0);
  // The first click may have left hover or capture on the destroyed button, and this one would run
  // into it.
  input.click({10, 10});  // and the pointer still works
}

}  // namespace
