// Tweens and timer nodes: step structure, easing, clocks (game time stops at time scale 0, wall
// time goes on), loops, kill, and lifetime tied to a node.
#include <gtest/gtest.h>

#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "render_fixture.h"

using namespace eng;

namespace {
// One frame at 60 Hz, so a frame count reads as time: 30 frames are 0.5 s, 15 are 0.25 s.
constexpr double FRAME = 1.0 / 60;
// Passes the unscaled frame time. The tree applies time_scale itself, so a test changes the scale
// and leaves the step alone.
void frames(SceneTree& tree, int n) {
  for (int i = 0; i < n; ++i) tree.process_frame(FRAME);
}
}  // namespace

TEST(Tween, SequentialStepsThenParallelOnesWithDelays) {
  Tween tw;
  double x = 0.0;
  Vec2 pos{0, 0};
  Color col = Color::white();
  std::vector<std::string> log;
  tw.tween_property(&x, 10.0, 1.0);
  tw.tween_callback([&] { log.push_back("after x"); });
  tw.tween_property(&pos, Vec2{100, 50}, 0.5).set_trans(TransitionType::QUAD).set_ease(EaseType::OUT);
  // Runs beside the move as part of the same step. With its delay it needs 0.25 + 0.5 = 0.75 s, so
  // the step spans 1.0 s to 1.75 s although the move itself ends at 1.5 s.
  tw.parallel().tween_property(&col, Color(1, 1, 1, 0), 0.5).set_delay(0.25);
  tw.finished.connect([&] { log.push_back("finished"); });

  tw.custom_step(0.5);
  EXPECT_DOUBLE_EQ(x, 5.0);  // linear by default
  EXPECT_TRUE(log.empty());
  // The total is now 1.25 s. The 0.25 s left over from the first step must carry into the next
  // ones within the same call, or the move would still be at its start.
  tw.custom_step(0.75);  // x done at 1.0, the callback runs, the move is 0.25 in
  EXPECT_DOUBLE_EQ(x, 10.0);
  EXPECT_EQ(log, std::vector<std::string>{"after x"});
  // 0.25 s into a 0.5 s move is progress 0.5, which is then bent by the curve.
  EXPECT_NEAR(pos.x, 100 * ease_value(TransitionType::QUAD, EaseType::OUT, 0.5), 1e-9);
  EXPECT_FLOAT_EQ(col.a, 1.0f);  // still in its delay
  // At 1.5 s the move is complete and the colour is 0.25 s past its delay, halfway through its
  // fade. The tween stays valid because a step lasts as long as its slowest member.
  tw.custom_step(0.25);
  EXPECT_EQ(pos, Vec2(100, 50));
  EXPECT_NEAR(col.a, 0.5f, 1e-6);
  EXPECT_TRUE(tw.is_valid());
  tw.custom_step(0.25);
  EXPECT_FLOAT_EQ(col.a, 0.0f);
  EXPECT_EQ(log.back(), "finished");
  EXPECT_FALSE(tw.is_valid());
  // Stepping a finished tween is allowed and reports false.
  EXPECT_FALSE(tw.custom_step(1.0));
}

TEST(Tween, StartValuesAreReadWhenAStepBeginsAndRelativeAdds) {
  Tween tw;
  double v = 1.0;
  tw.tween_property(&v, 3.0, 1.0);
  // The start is read when this step begins, after the first one has brought v to 3. Read at
  // creation it would be 1, and the check at 1.5 s would find 6 instead of 8.
  tw.tween_property(&v, 10.0, 1.0).as_relative();  // from 3 to 13
  tw.tween_property(&v, 0.0, 1.0).from(100.0);
  Color c = Color::white();
  tw.parallel().tween_property(&c.a, 0.0f, 0.5);  // a float: a colour's alpha
  tw.custom_step(1.5);
  EXPECT_DOUBLE_EQ(v, 8.0);
  // At 2.25 s the third step is 0.25 s in: v has gone a quarter of the way from 100 to 0, and
  // alpha, with half the duration, is halfway.
  tw.custom_step(0.75);
  EXPECT_DOUBLE_EQ(v, 100.0 - 100.0 * 0.25);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  // Far more time than is left: the values must stop at their targets and not run past them.
  tw.custom_step(10.0);
  EXPECT_EQ(c.a, 0.0f);
  EXPECT_DOUBLE_EQ(v, 0.0);
}

TEST(Tween, SetParallelMethodsIntervalsAndLoops) {
  Tween tw;
  std::vector<double> seen;
  int loops = 0;
  tw.set_parallel(true).set_loops(3);
  tw.tween_method([&](double v) { seen.push_back(v); }, 0.0, 1.0, 1.0);
  tw.tween_interval(2.0);  // joins the same step: the loop lasts 2 s
  tw.loop_finished.connect([&](int n) { loops = n; });
  tw.custom_step(1.0);
  EXPECT_EQ(seen.back(), 1.0);
  // 2.5 s in all. The method ended at 1.0 s, but the loop waits for the interval until 2.0 s, so
  // the second pass is at 0.5.
  tw.custom_step(1.5);  // one loop done, 0.5 s into the second
  EXPECT_EQ(loops, 1);
  EXPECT_DOUBLE_EQ(seen.back(), 0.5);
  // The loop in progress counts as left: 3 set, 1 completed.
  EXPECT_EQ(tw.get_loops_left(), 2);
  // Reaches 6.0 s, the end of the third 2 s loop.
  tw.custom_step(3.5);
  EXPECT_FALSE(tw.is_valid());
  EXPECT_EQ(loops, 2);  // the last loop ends in finished, not loop_finished
}

TEST(Tween, EndlessZeroLengthLoopIsStoppedNotSpun) {
  render_test::WarningLog log;
  Tween tw;
  int calls = 0;
  // Zero means loop without end. A lone callback takes no time, so no pass would ever use up the
  // 0.1 s and the call could not return without a guard.
  tw.set_loops(0);
  tw.tween_callback([&] { ++calls; });
  EXPECT_FALSE(tw.custom_step(0.1));
  EXPECT_FALSE(tw.is_valid());
  EXPECT_LT(calls, 5);
  EXPECT_TRUE(log.contains("endless loop"));
}

TEST(Tween, EasingCurvesStartAtZeroEndAtOneAndBendTheRightWay) {
  const TransitionType all[] = {TransitionType::LINEAR, TransitionType::SINE, TransitionType::QUINT,
                                TransitionType::QUART,  TransitionType::QUAD, TransitionType::EXPO,
                                TransitionType::ELASTIC, TransitionType::CUBIC, TransitionType::CIRC,
                                TransitionType::BOUNCE, TransitionType::BACK, TransitionType::SPRING};
  for (TransitionType tr : all) {
    for (EaseType e : {EaseType::IN, EaseType::OUT, EaseType::IN_OUT, EaseType::OUT_IN}) {
      // The ends are compared exactly, without a tolerance, for each curve and ease.
      EXPECT_EQ(ease_value(tr, e, 0.0), 0.0);
      EXPECT_EQ(ease_value(tr, e, 1.0), 1.0);
    }
  }
  EXPECT_LT(ease_value(TransitionType::QUAD, EaseType::IN, 0.5), 0.5);
  EXPECT_GT(ease_value(TransitionType::QUAD, EaseType::OUT, 0.5), 0.5);
  // The two halves of an in-out curve meet in the middle.
  EXPECT_NEAR(ease_value(TransitionType::CUBIC, EaseType::IN_OUT, 0.5), 0.5, 1e-12);
  EXPECT_LT(ease_value(TransitionType::BACK, EaseType::IN, 0.2), 0.0);  // backs off first
  EXPECT_NEAR(ease_value(TransitionType::SINE, EaseType::IN_OUT, 0.25), 0.5 * (1 - std::cos(PI / 4)), 1e-12);
}

TEST(Tween, GameClockStopsAtTimeScaleZeroWallClockGoesOn) {
  SceneTree tree;
  auto* n = tree.get_root()->add_new<Node2D>("n");
  double game = 0.0, wall = 0.0;
  auto tg = create_tween(n);
  tg->tween_property(&game, 1.0, 1.0);
  auto tw = create_tween(n);
  tw->set_ignore_time_scale();
  tw->tween_property(&wall, 1.0, 1.0);

  // Near, not equal: adding 1/60 thirty times gathers rounding error.
  frames(tree, 30);
  EXPECT_NEAR(game, 0.5, 1e-9);
  EXPECT_NEAR(wall, 0.5, 1e-9);
  tree.time_scale = 0.0;
  // 0.25 s of wall time moves only the tween that ignores the scale.
  frames(tree, 15);
  EXPECT_NEAR(game, 0.5, 1e-9);
  EXPECT_NEAR(wall, 0.75, 1e-9);
  tree.time_scale = 2.0;
  frames(tree, 15);  // 0.25 s wall = 0.5 s game
  EXPECT_NEAR(game, 1.0, 1e-9);
  EXPECT_NEAR(wall, 1.0, 1e-9);
  EXPECT_FALSE(tg->is_valid());
  // Finished tweens leave the tree's count even while tg and tw still hold them.
  EXPECT_EQ(tween_count(&tree), 0);
}

TEST(Tween, PhysicsModeStepsOnTicks) {
  SceneTree tree;
  double v = 0.0;
  auto t = create_tween(&tree);
  t->set_process_mode(TweenProcessMode::PHYSICS);
  t->tween_property(&v, 1.0, 0.5);
  // 15 ticks bring a 0.5 s tween halfway, so a tick is 1/60 s. Time scale 0 stops these steps as
  // well.
  for (int i = 0; i < 15; ++i) tree.step_physics_only();
  EXPECT_NEAR(v, 0.5, 1e-9);
  tree.time_scale = 0.0;
  for (int i = 0; i < 15; ++i) tree.step_physics_only();
  EXPECT_NEAR(v, 0.5, 1e-9);
}

TEST(Tween, DiesWithItsNodeAndWaitsWhileTheNodeIsOutOfTheTree) {
  SceneTree tree;
  auto* n = tree.get_root()->add_new<Node2D>("n");
  double v = 0.0;
  auto t = create_tween(n);
  t->tween_property(n, &n->position, Vec2{60, 0}, 1.0);
  // A second step, due only after the move's full second. It shows later whether the tween
  // outlived its node.
  t->tween_property(&v, 1.0, 1.0);
  frames(tree, 30);
  EXPECT_NEAR(n->position.x, 30.0, 1e-9);

  auto held = tree.get_root()->remove_child(n);
  frames(tree, 30);  // out of the tree: no progress
  EXPECT_NEAR(static_cast<Node2D*>(held.get())->position.x, 30.0, 1e-9);
  // Putting the node back resumes the tween where it paused: 30 + 15 frames of 60 give 45 of 60
  // units.
  Node2D* again = static_cast<Node2D*>(tree.get_root()->add_child(std::move(held)));
  frames(tree, 15);
  EXPECT_NEAR(again->position.x, 45.0, 1e-9);

  again->queue_free();
  // queue_free is deferred, so a frame has to pass before the node is gone.
  frames(tree, 1);
  EXPECT_FALSE(t->is_valid());
  // A surviving tween would need 15 frames to end the move and would spend the other 45 raising v
  // to 0.75.
  frames(tree, 60);
  EXPECT_EQ(v, 0.0);
}

TEST(Tween, KillStopsAtOnceAndAGuardedValueIsNotWrittenAfterItsOwnerIsGone) {
  SceneTree tree;
  double a = 0.0;
  auto t = create_tween(&tree);
  t->tween_property(&a, 1.0, 1.0);
  frames(tree, 30);
  t->kill();
  frames(tree, 30);
  // Kill leaves the value where it was and does not jump to the target.
  EXPECT_NEAR(a, 0.5, 1e-9);
  EXPECT_FALSE(t->is_running());

  auto owner = std::make_unique<Node2D>("owner");
  Vec2 last{-1, -1};
  auto g = create_tween(&tree);
  // Naming the owner beside the pointer lets the tween notice that the target is gone. The tween
  // itself is bound to the tree, so it lives on.
  g->tween_property(owner.get(), &owner->position, Vec2{100, 0}, 1.0);
  g->tween_callback([&] { last = Vec2{1, 1}; });
  frames(tree, 30);
  owner.reset();  // the tweened value is gone with its owner
  // 70 frames in all cover the step's full second, so the callback is due whether the orphaned
  // step ends early or waits out its time.
  frames(tree, 40);
  EXPECT_EQ(last, Vec2(1, 1));  // the tween went on to its next step
}

TEST(Tween, WithoutATreeItIsReturnedDeadWithAWarning) {
  render_test::WarningLog log;
  ASSERT_EQ(SceneTree::current(), nullptr);
  Node lonely("lonely");
  auto t = create_tween(&lonely);
  // The handle is never null here, so a caller can go on using it without a check.
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->is_valid());
  EXPECT_TRUE(log.contains("no scene tree"));
}

TEST(Timer, OneShotRepeatingAndWallClockTimers) {
  SceneTree tree;
  auto* once = tree.get_root()->add_new<Timer>("once");
  once->wait_time = 0.5;
  once->one_shot = true;
  once->start();
  auto* every = tree.get_root()->add_new<Timer>("every");
  every->wait_time = 0.25;
  every->start();
  auto* wall = tree.get_root()->add_new<Timer>("wall");
  wall->wait_time = 0.5;
  wall->one_shot = true;
  wall->ignore_time_scale = true;
  wall->start();
  auto* ticks = tree.get_root()->add_new<Timer>("ticks");
  ticks->wait_time = 0.1;
  ticks->process_callback = Timer::ProcessCallback::PHYSICS;
  ticks->start();
  int n_once = 0, n_every = 0, n_wall = 0, n_ticks = 0;
  // Connecting after start() loses nothing, since time passes only with the frames below.
  once->timeout.connect([&] { ++n_once; });
  every->timeout.connect([&] { ++n_every; });
  wall->timeout.connect([&] { ++n_wall; });
  ticks->timeout.connect([&] { ++n_ticks; });

  // 29 frames are about 0.483 s, one short of the 0.5 s wait.
  frames(tree, 29);
  EXPECT_EQ(n_once, 0);
  frames(tree, 1);
  EXPECT_EQ(n_once, 1);
  EXPECT_TRUE(once->is_stopped());
  // In 0.5 s the 0.25 s timer fires twice and the 0.1 s physics timer five times.
  EXPECT_EQ(n_every, 2);
  EXPECT_EQ(n_ticks, 5);
  EXPECT_EQ(n_wall, 1);

  wall->start();
  tree.time_scale = 0.0;
  // A full second of wall time, twice the wait, yet the restarted one-shot adds a single timeout.
  frames(tree, 60);
  EXPECT_EQ(n_every, 2);  // game time stands still
  EXPECT_EQ(n_ticks, 5);
  EXPECT_EQ(n_wall, 2);   // wall time does not
  EXPECT_EQ(n_once, 1);
}

TEST(Timer, AutostartsWhenReady) {
  SceneTree tree;
  auto t = std::make_unique<Timer>("auto");
  t->wait_time = 0.1;
  t->autostart = true;
  t->one_shot = true;
  int fired = 0;
  t->timeout.connect([&] { ++fired; });
  Timer* raw = static_cast<Timer*>(tree.get_root()->add_child(std::move(t)));
  // Already running when add_child returns, before any frame.
  EXPECT_FALSE(raw->is_stopped());
  // 0.1 s is six frames. The seventh allows for rounding, and one_shot keeps the count at 1.
  frames(tree, 7);
  EXPECT_EQ(fired, 1);
}
