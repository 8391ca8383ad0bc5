// Touch corrections of scrolling lists: finger drags with their limits, the position put back
// after a lift or a release, and the handlers ending with their list.
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/scroll_container.h"
#include "style_fixture.h"
#include "ui/style/scroll_fixes.h"

using style_test::StyleFixture;

namespace {

struct ListFixture : StyleFixture {
  eng::ScrollContainer* scroll = nullptr;
  std::vector<eng::Button*> rows;

  // A 300 x 400 window on `count` rows of 100 (20 rows: range 2000, furthest offset 1600).
  void build(int count = 20) {
    scroll = add<eng::ScrollContainer>("List");
    scroll->set_position({100, 100});
    scroll->set_size({300, 400});
    auto* box = scroll->add_new<eng::VBoxContainer>("Rows");
    box->add_theme_constant_override("separation", 0);
    for (int i = 0; i < count; ++i) {
      auto* b = box->add_new<eng::Button>("Row" + std::to_string(i), "Row");
      b->set_custom_minimum_size({0, 100});
      rows.push_back(b);
    }
    layout();
  }
  // A finger drag in `steps` events of `dy` each, over the list.
  void finger_drag(double dy, int steps, eng::Vec2 at = {250, 300}) {
    tree.push_input(eng::InputEvent::touch(at, true));
    for (int i = 0; i < steps; ++i) {
      at.y += dy;
      tree.push_input(eng::InputEvent::touch_drag(at, {0, dy}));
    }
    tree.push_input(eng::InputEvent::touch(at, false));
    frames(1);
  }
};

}  // namespace

TEST_F(ListFixture, FingerDragsScrollWithinTheListAndStayWhereTheyEnd) {
  build();
  auto handler = ManualTouchScroll::apply(scroll);
  ASSERT_TRUE(handler);
  struct Case {
    const char* what;
    double dy;  // finger movement per event (down is positive)
    int steps;
    int expect;
  };
  const Case cases[] = {
      {"finger up shows later rows", -25, 10, 250},
      {"finger down shows earlier rows", 10, 5, 200},
      {"past the top stops at 0", 40, 20, 0},
      {"past the end stops at the last page", -100, 30, 1600},
      {"less than a pixel an event moves nothing", 0.6, 12, 1600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    finger_drag(c.dy, c.steps);
    EXPECT_EQ(scroll->get_scroll_vertical(), c.expect);
    EXPECT_EQ(handler->_last_v, c.expect);
  }
}

TEST_F(ListFixture, ATapPutsTheListBackWhereTheLastDragLeftIt) {
  build();
  auto handler = ManualTouchScroll::apply(scroll);
  scroll->set_scroll_vertical(300);  // moved by something else, not a drag
  input.tap(eng::Vec2{250, 300});
  EXPECT_EQ(scroll->get_scroll_vertical(), 300) << "put back only at the end of the frame";
  frames(1);
  EXPECT_EQ(scroll->get_scroll_vertical(), 0) << "before any drag that is the top";
  finger_drag(-30, 4);
  input.tap(eng::Vec2{250, 300});
  frames(1);
  EXPECT_EQ(scroll->get_scroll_vertical(), 120);
}

TEST_F(ListFixture, AShortListNeverScrolls) {
  build(3);
  ManualTouchScroll::apply(scroll);
  finger_drag(-50, 6);
  EXPECT_EQ(scroll->get_scroll_vertical(), 0);
}

TEST_F(ListFixture, StickyListReturnsToWhereItWasBeforeTheRelease) {
  build();
  auto handler = StickyScrollFix::apply(scroll);
  input.wheel({250, 300}, -2);
  const int after_wheel = scroll->get_scroll_vertical();
  ASSERT_GT(after_wheel, 0);
  // Something moves the list on release (a row that jumps the list back to the top).
  for (eng::Button* b : rows) b->pressed.connect([this] { scroll->set_scroll_vertical(0); });
  input.click(eng::Vec2{250, 300});
  frames(1);
  EXPECT_EQ(scroll->get_scroll_vertical(), after_wheel);
  EXPECT_EQ(handler->_last_v, after_wheel);
}

TEST_F(ListFixture, HandlersEndWithTheirList) {
  build();
  auto manual = ManualTouchScroll::apply(scroll);
  auto sticky = StickyScrollFix::apply(scroll);
  std::weak_ptr<ManualTouchScroll> weak = manual;
  manual.reset();
  ASSERT_FALSE(weak.expired()) << "the list keeps its handler";
  tree.push_input(eng::InputEvent::touch({250, 300}, true));
  tree.push_input(eng::InputEvent::touch({250, 300}, false));  // a restore is pending
  scroll->queue_free();
  frames(2);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(ManualTouchScroll::apply(nullptr), nullptr);
}
