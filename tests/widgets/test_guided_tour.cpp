// The guided tour over a real screen tree: once per key, step texts, placement of the callout,
// freed targets, buttons ignored during fades, and fades on the wall clock.
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ui/guided_tour_manager.h"
#include "widget_fixture.h"

namespace {

// Plays the user against a live tree: a test places targets, starts a tour under a key, runs
// frames until the fade is over, then clicks the callout's buttons and reads its labels by child
// name. The order start, settle, press matters, since a press during a fade is dropped. The tour
// is a singleton that outlives each test, so the fixture resets it before and after. Finished or
// ended tours leave their key in NudgeManager, and a seen key makes a later start do nothing.
struct Tour : widget_test::WidgetFixture {
  GuidedTourManager& tour = GuidedTourManager::instance();
  Tour() { tour.reset_for_tests(); }
  ~Tour() override { tour.reset_for_tests(); }

  eng::Control* target_at(eng::Rect2 r, const std::string& name = "Target") {
    auto* c = add<eng::Control>(name);
    c->set_position(r.position);
    c->set_size(r.size);
    return c;
  }
  template <class T>
  T* part(const char* name) {
    // Null when no tour layer exists, when no child has the name, or when the child is of another
    // type.
    return tour.layer() ? dynamic_cast<T*>(tour.layer()->find_child(name)) : nullptr;
  }
  void settle() { frames(30); }  // longer than a fade
  void press(const char* button) { click(part<eng::Button>(button)); }
};

TEST_F(Tour, OneStepTourFinishesAndNeverRunsAgain) {
  eng::Control* t = target_at({200, 200, 300, 80});
  tour.start_tour("shop_first_tour", {{t, "Gold", "Your gold."}});
  ASSERT_TRUE(tour.is_active());
  settle();
  EXPECT_EQ(part<eng::Label>("Counter")->get_text(), "Step 1 of 1");
  EXPECT_EQ(part<eng::Button>("NextBtn")->get_text(), "  Finish  ");
  press("NextBtn");
  frames();
  EXPECT_FALSE(tour.is_active());
  EXPECT_TRUE(NudgeManager::instance().has_seen("shop_first_tour"));

  // Forgetting the keys in memory first means the refusal below can only come from the key that
  // load reads back.
  NudgeManager::instance().reset_for_tests();
  NudgeManager::instance().load();  // a restart
  tour.start_tour("shop_first_tour", {{t, "Gold", "Again?"}});
  EXPECT_FALSE(tour.is_active());
}

TEST_F(Tour, EndTourMarksSeenAndEmptyTourStartsNothing) {
  tour.start_tour("empty", {});
  EXPECT_FALSE(tour.is_active());
  // Null targets are accepted. Ending on the first of two steps still marks the whole tour seen.
  tour.start_tour("t", {{nullptr, "A", "a"}, {nullptr, "B", "b"}});
  settle();
  press("EndTourBtn");
  EXPECT_FALSE(tour.is_active());
  EXPECT_TRUE(NudgeManager::instance().has_seen("t"));
}

TEST_F(Tour, CalloutAvoidsTheBottomEdgeAndFollowsStepsInOrder) {
  eng::Control* top = target_at({300, 100, 200, 60}, "Top");
  eng::Control* bottom = target_at({300, 960, 200, 80}, "Bottom");
  tour.start_tour("t", {{top, "One", "first"}, {bottom, "Two", "second"}});
  settle();
  auto* callout = part<eng::Control>("Callout");
  // The target ends at y 160; a gap of 8 and another of 12 put the callout at 180.
  EXPECT_DOUBLE_EQ(callout->get_position().y, 100 + 60 + 8 + 12) << "below the first target";
  EXPECT_EQ(part<eng::Button>("NextBtn")->get_text(), "  Next →  ");
  press("NextBtn");
  settle();
  EXPECT_EQ(tour.current_step(), 1);
  EXPECT_EQ(part<eng::Label>("Counter")->get_text(), "Step 2 of 2");
  const double h = callout->get_size().y;
  // This target ends at 1040 on a canvas 1080 high, so below it only 20 px would be left after the
  // gaps. The callout's bottom edge goes to 940 instead, and its height decides the top.
  EXPECT_DOUBLE_EQ(callout->get_position().y, 960 - 8 - 12 - h) << "above a target near the bottom";
  EXPECT_DOUBLE_EQ(callout->get_position().x, 300);
}

TEST_F(Tour, FreedTargetIsShownCentredOverAFullyDimmedScreen) {
  eng::Control* first = target_at({300, 100, 200, 60}, "First");
  eng::Control* gone = target_at({900, 500, 100, 40}, "Gone");
  tour.start_tour("t", {{first, "One", "a"}, {gone, "Two", "b"}});
  settle();
  gone->queue_free();
  frames();
  press("NextBtn");
  settle();
  EXPECT_FALSE(part<eng::Control>("Highlight")->is_visible());
  EXPECT_EQ(part<eng::Control>("Band0")->get_rect(), eng::Rect2(0, 0, 1920, 1080));
  auto* callout = part<eng::Control>("Callout");
  EXPECT_NEAR(callout->get_rect().center().x, 960, 0.5);
  EXPECT_NEAR(callout->get_rect().center().y, 540, 0.5);
}

TEST_F(Tour, NextDuringAFadeDoesNothingAndFadesRunWithTimeStopped) {
  tree.time_scale = 0.0;
  eng::Control* t = target_at({300, 100, 200, 60});
  tour.start_tour("t", {{t, "One", "a"}, {t, "Two", "b"}, {t, "Three", "c"}});
  frames(2);
  EXPECT_TRUE(tour.in_transition());
  press("NextBtn");
  EXPECT_EQ(tour.current_step(), 0) << "ignored during the first fade-in";
  settle();
  EXPECT_FALSE(tour.in_transition()) << "the fade ran on the wall clock";
  EXPECT_FLOAT_EQ(part<eng::Control>("Callout")->modulate.a, 1.0f);
  press("NextBtn");
  EXPECT_EQ(tour.current_step(), 1);
  press("NextBtn");
  EXPECT_EQ(tour.current_step(), 1) << "ignored while step 2 fades in";
  EXPECT_EQ(tree.time_scale, 0.0) << "the tour never touches the time scale";
}

TEST_F(Tour, BackdropTakesClicksMeantForTheScreenBelow) {
  auto* below = add<eng::Button>("Below", "Below");
  below->set_position({1500, 900});
  below->set_size({200, 60});
  int presses = 0;
  below->pressed.connect([&] { ++presses; });
  tour.start_tour("t", {{below, "Here", "This button."}});
  settle();
  // The highlighted target itself is clicked: even that one is covered while the tour runs.
  click(below);
  EXPECT_EQ(presses, 0);
}

}  // namespace
