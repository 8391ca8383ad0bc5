// Signal delivery and node-tree semantics that the combat rules depend on.
#include <gtest/gtest.h>

#include "engine/core/body.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

using namespace eng;

namespace {

struct Recorder : Node {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void _physics_process(double delta) override {
    log->push_back(tag + ":" + std::to_string(delta));
  }
};

}  // namespace

TEST(Signal, DeliversSynchronouslyInConnectionOrderWithBoundArguments) {
  Signal<int> sig;
  std::vector<std::string> got;
  sig.connect([&](int v) { got.push_back("a" + std::to_string(v)); });
  int bound = 7;
  sig.connect([&, bound](int v) { got.push_back("b" + std::to_string(v + bound)); });
  sig.emit(1);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b8"}));
}

TEST(Signal, IsReentrantAndToleratesDisconnectDuringEmit) {
  Signal<int> sig;
  std::vector<int> got;
  ConnectionId second = 0;
  sig.connect([&](int v) {
    got.push_back(v);
    if (v < 3) sig.emit(v + 1);  // nested emission is delivered before the outer one goes on
  });
  second = sig.connect([&](int v) {
    got.push_back(100 + v);
    sig.disconnect(second);
  });
  sig.emit(1);
  // Outer emit of 1 -> nested 2 -> nested 3 (second handler fires once, at depth 3, then is gone).
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 103}));
  EXPECT_FALSE(sig.is_connected(second));
}

TEST(Signal, OneShotAndNamedConnections) {
  Node receiver("r");
  Signal<> sig;
  int n = 0;
  sig.connect([&] { ++n; }, &receiver, "_on_ping", CONNECT_ONE_SHOT);
  EXPECT_TRUE(sig.is_connected(&receiver, "_on_ping"));
  EXPECT_EQ(sig.connection_names(), std::vector<std::string>{"_on_ping"});
  sig.emit();
  sig.emit();
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(sig.is_connected(&receiver, "_on_ping"));
}

TEST(Signal, ConnectionDiesWithItsReceiver) {
  Signal<> sig;
  int n = 0;
  {
    Node receiver("gone");
    sig.connect([&] { ++n; }, &receiver, "_on_x");
    EXPECT_EQ(sig.connection_count(), 1);
  }
  EXPECT_EQ(sig.connection_count(), 0);
  sig.emit();
  EXPECT_EQ(n, 0);
}

// A handler that destroys the signal's owner (a button freeing its own screen) ends delivery
// there; the later handlers never run and nothing of the freed signal is touched (ASan checks).
TEST(Signal, OwnerFreedByAHandlerEndsDelivery) {
  struct Owner {
    Signal<int> pressed;
  };
  auto owner = std::make_unique<Owner>();
  std::vector<int> got;
  owner->pressed.connect([&](int v) { got.push_back(v); });
  owner->pressed.connect([&](int v) {
    got.push_back(v * 10);
    owner.reset();
  });
  owner->pressed.connect([&](int v) { got.push_back(v * 100); }, nullptr, {}, CONNECT_ONE_SHOT);
  owner->pressed.emit(2);
  EXPECT_FALSE(owner);
  EXPECT_EQ(got, (std::vector<int>{2, 20}));
}

TEST(Tree, PathsNamesAndGroupsInTreeOrder) {
  SceneTree tree;
  Node* a = tree.get_root()->add_new<Node>("A");
  Node* b = a->add_new<Node>("B");
  Node* c = tree.get_root()->add_new<Node>("C");
  Node* b2 = b->add_new<Node>("B2");
  for (Node* n : {c, b2, a}) n->add_to_group("g");
  EXPECT_EQ(tree.get_root()->get_node("A/B/B2"), b2);
  EXPECT_EQ(b2->get_node("../.."), a);
  EXPECT_EQ(tree.get_root()->find_child("B2"), b2);
  EXPECT_EQ(tree.get_root()->get_node("A/missing"), nullptr);
  EXPECT_EQ(tree.get_nodes_in_group("g"), (std::vector<Node*>{a, b2, c}));
  tree.get_root()->move_child(c, 0);
  EXPECT_EQ(tree.get_nodes_in_group("g"), (std::vector<Node*>{c, a, b2}));
}

TEST(Tree, QueueFreeIsIdempotentAndIdsAreNeverReused) {
  SceneTree tree;
  Node* n = tree.get_root()->add_new<Node>("victim");
  ObjectId id = n->get_instance_id();
  n->queue_free();
  n->queue_free();
  EXPECT_TRUE(is_instance_valid(id));  // still alive until the end of the frame
  EXPECT_TRUE(n->is_queued_for_deletion());
  tree.process_frame(0.0);
  EXPECT_FALSE(is_instance_valid(id));
  Node* fresh = tree.get_root()->add_new<Node>("fresh");
  EXPECT_NE(fresh->get_instance_id(), id);
  Handle<Node> h(fresh);
  fresh->queue_free();
  tree.process_frame(0.0);
  EXPECT_EQ(h.get(), nullptr);
}

// A detached child leaves the tree at once but lives to the end of the frame, then is freed with
// its children; what is still pending when the tree goes is freed with it.
TEST(Tree, DetachAndFreeOutlivesTheFrameThenFrees) {
  struct Counted : Node {
    int* gone;
    explicit Counted(int* g) : gone(g) {}
    ~Counted() override { ++*gone; }
  };
  int gone = 0;
  {
    SceneTree tree;
    Node* row = tree.get_root()->add_new<Node>("Row");
    Node* card = row->add_new<Counted>(&gone);
    card->add_new<Counted>(&gone);
    ObjectId id = card->get_instance_id();
    row->detach_and_free(card);
    EXPECT_EQ(row->get_child_count(), 0);
    EXPECT_TRUE(is_instance_valid(id));
    EXPECT_TRUE(card->is_queued_for_deletion());
    card->queue_free();  // a second free of the same node is harmless
    tree.process_frame(0.0);
    EXPECT_FALSE(is_instance_valid(id));
    EXPECT_EQ(gone, 2);

    row->detach_and_free(row->add_new<Counted>(&gone));
    row->detach_and_free(tree.get_root());  // not its child: nothing happens
  }
  EXPECT_EQ(gone, 3);
}

// A second owner handed a node that already has a parent gets nothing, and the node stays.
TEST(Tree, AddingAChildThatHasAParentIsRefusedAndFreesNothing) {
  SceneTree tree;
  Node* a = tree.get_root()->add_new<Node>("A");
  Node* b = tree.get_root()->add_new<Node>("B");
  Node* kid = a->add_new<Node>("Kid");
  EXPECT_EQ(b->add_child(std::unique_ptr<Node>(kid)), nullptr);
  EXPECT_EQ(kid->get_parent(), a);
  EXPECT_EQ(a->get_node("Kid"), kid);
  EXPECT_EQ(b->get_child_count(), 0);
}

TEST(Tree, DeferredCallsRunAtEndOfFrameInOrderAndSkipFreedTargets) {
  SceneTree tree;
  std::vector<int> order;
  Node* target = tree.get_root()->add_new<Node>("t");
  tree.call_deferred([&] { order.push_back(1); });
  tree.call_deferred_on(target, [&] { order.push_back(99); });
  tree.call_deferred([&] {
    order.push_back(2);
    tree.call_deferred([&] { order.push_back(3); });
  });
  target->queue_free();  // freed after deferred calls, so its call still runs
  EXPECT_TRUE(order.empty());
  tree.process_frame(1.0 / 60);
  EXPECT_EQ(order, (std::vector<int>{1, 99, 2, 3}));

  Node* gone = tree.get_root()->add_new<Node>("gone");
  tree.call_deferred_on(gone, [&] { order.push_back(42); });
  tree.get_root()->remove_child(gone).reset();
  tree.process_frame(1.0 / 60);
  EXPECT_EQ(order.back(), 3);
}

TEST(Tree, NodeAddedDuringTickActsFromNextTick) {
  SceneTree tree;
  std::vector<std::string> log;
  struct Spawner : Node {
    std::vector<std::string>* log;
    bool spawned = false;
    void _physics_process(double) override {
      log->push_back("spawner");
      if (!spawned) {
        spawned = true;
        auto r = std::make_unique<Recorder>();
        r->log = log;
        r->tag = "child";
        get_parent()->add_child(std::move(r));
      }
    }
  };
  auto s = std::make_unique<Spawner>();
  s->log = &log;
  tree.get_root()->add_child(std::move(s));
  tree.process_frame(1.0 / 60);
  ASSERT_EQ(log.size(), 1u);
  tree.process_frame(1.0 / 60);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].rfind("child:", 0), 0u);
}

TEST(Tree, PhysicsTicksRunAtTimeScaleZeroWithZeroStep) {
  SceneTree tree;
  std::vector<std::string> log;
  auto r = std::make_unique<Recorder>();
  r->log = &log;
  r->tag = "u";
  tree.get_root()->add_child(std::move(r));
  tree.time_scale = 0.0;
  uint64_t before = tree.get_physics_frames();
  for (int i = 0; i < 3; ++i) tree.process_frame(1.0 / 60);
  EXPECT_EQ(tree.get_physics_frames(), before + 3);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "u:" + std::to_string(0.0));
  EXPECT_DOUBLE_EQ(tree.get_game_time(), 0.0);
  EXPECT_NEAR(tree.get_wall_time(), 3.0 / 60, 1e-12);

  tree.time_scale = 2.0;
  tree.process_frame(1.0 / 60);
  EXPECT_EQ(log.back(), "u:" + std::to_string(2.0 / 60));
}

TEST(Tree, TimersCountGameTimeOrWallTime) {
  SceneTree tree;
  int game = 0, wall = 0;
  tree.create_timer(0.5)->timeout.connect([&] { ++game; });
  tree.create_timer(0.5, false, true)->timeout.connect([&] { ++wall; });
  tree.time_scale = 0.0;
  for (int i = 0; i < 40; ++i) tree.process_frame(1.0 / 60);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(wall, 1);
  tree.time_scale = 1.0;
  for (int i = 0; i < 40; ++i) tree.process_frame(1.0 / 60);
  EXPECT_EQ(game, 1);
}

TEST(Bodies, CirclesSlideAndNeverPushTheOther) {
  SceneTree tree;
  auto* wall = tree.get_root()->add_new<CircleBody>("wall");
  wall->set_shape_radius(20);
  wall->position = {100, 0};
  auto* mover = tree.get_root()->add_new<CircleBody>("mover");
  mover->set_shape_radius(10);
  mover->position = {0, 5};
  mover->velocity = {6000, 0};  // 100 px in one tick: would pass through the wall
  tree.process_frame(1.0 / 60);
  tree.step_physics_only();  // no node moves by itself; drive the move directly
  mover->move_and_slide_delta(1.0 / 60);
  EXPECT_EQ(wall->position, (Vec2{100, 0}));
  EXPECT_GE(mover->position.distance_to(wall->position), 30.0 - 0.05);
  EXPECT_LT(mover->position.x, 100.0);
  EXPECT_FALSE(mover->get_slide_collisions().empty());
  EXPECT_LT(mover->velocity.x, 6000.0);  // the slid velocity lost its part into the wall

  // With the mask switched off the mover passes through.
  mover->position = {0, 5};
  mover->velocity = {6000, 0};
  mover->collision_mask = 0;
  mover->move_and_slide_delta(1.0 / 60);
  EXPECT_NEAR(mover->position.x, 100.0, 1e-9);
}

TEST(Bodies, OverlappingBodiesSeparateOnlyTheMover) {
  SceneTree tree;
  auto* a = tree.get_root()->add_new<CircleBody>("a");
  auto* b = tree.get_root()->add_new<CircleBody>("b");
  a->set_shape_radius(16);
  b->set_shape_radius(16);
  a->position = b->position = {50, 50};
  a->velocity = {60, 0};
  a->move_and_slide_delta(1.0 / 60);
  EXPECT_EQ(b->position, (Vec2{50, 50}));
  EXPECT_GE(a->position.distance_to(b->position), 32.0 - 0.05);
}
