/*
 * Runs the frame loop over a tree of nodes: process_frame pays off elapsed wall time in fixed
 * physics ticks, gives nodes, tweens, timers and the Gui one update, then flushes deferred calls
 * and frees. Both node passes go through walk_order, which copies a flat list that rebuild_order
 * remakes once tree_version_ has moved on. Group lookups are filled by that same rebuild. Queues
 * and lists keep instance ids, so a node freed in the meantime is found missing and skipped.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>

#include "engine/core/body.h"
#include "engine/core/camera.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/core/input.h"
#include "engine/core/tween.h"
#include "engine/render/viewport.h"

namespace eng {
namespace {
SceneTree* g_current = nullptr;
constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;

class Root : public Node {
 public:
  Root() : Node("root") {}
  const char* get_class() const override { return "Window"; }
};
}  // namespace

SceneTree* SceneTree::current() { return g_current; }
void SceneTree::set_current(SceneTree* tree) { g_current = tree; }

SceneTree::SceneTree()
    : viewport_(std::make_unique<Viewport>()),
      root_(std::make_unique<Root>()),
      physics_(std::make_unique<PhysicsWorld>()) {
  gui_ = std::make_unique<Gui>(*this);
  // The first tree becomes the current one; a later tree leaves it alone and needs set_current to
  // take over.
  if (!g_current) g_current = this;
  root_->set_tree_recursive(this);
  root_->propagate_ready();
}

SceneTree::~SceneTree() {
  free_detached();
  if (root_) {
    // Children leave the tree (and the physics world) before anything is destroyed.
    for (Node* c : root_->get_children()) root_->remove_child(c).reset();
    root_->propagate_exit();
    root_.reset();
  }
  free_detached();  // what the departing nodes handed over
  // Goes after the nodes, because _node_exiting passes departing controls on to it.
  gui_.reset();
  if (g_current == this) g_current = nullptr;
}

void SceneTree::_node_entered(Node* n) {
  if (Control* c = n->as_control(); c && gui_) gui_->_control_entered(c);
  node_added.emit(n);
}
void SceneTree::_node_exiting(Node* n) {
  ++tree_version_;
  if (Control* c = n->as_control(); c && gui_) gui_->_control_exiting(c);
}
void SceneTree::_child_order_changed(Node* child) {
  if (gui_) gui_->_child_order_changed(child);
}

void SceneTree::push_input(const InputEvent& event) { gui_->push_input(event); }
// Queued by id, so a node queued twice, or freed before the flush, is simply not found when its
// turn comes.
void SceneTree::_queue_delete(Node* n) { delete_queue_.push_back(n->get_instance_id()); }
void SceneTree::_queue_delete(std::unique_ptr<Node> detached) { detached_queue_.push_back(std::move(detached)); }

void SceneTree::rebuild_order() {
  // The versions start at 1 and 0, so the first call builds the list.
  if (order_version_ == tree_version_) return;
  order_.clear();
  group_cache_.clear();
  std::vector<std::pair<Node*, bool>> stack{{root_.get(), false}};
  while (!stack.empty()) {
    auto [n, parent_wall] = stack.back();
    stack.pop_back();
    // INHERIT takes the parent's resolved clock, which travels on the stack beside the node; the
    // root starts from game time.
    bool wall = n->time_mode_ == TimeMode::INHERIT ? parent_wall : n->time_mode_ == TimeMode::WALL;
    order_.push_back({n, n->get_instance_id(), wall});
    for (const auto& g : n->groups_) group_cache_[g].push_back(n->get_instance_id());
    // Pushed last to first, so the first child is popped first and its whole subtree is listed
    // before its next sibling.
    for (size_t i = n->children_.size(); i-- > 0;) stack.push_back({n->children_[i].get(), wall});
  }
  order_version_ = tree_version_;
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& group) {
  rebuild_order();
  std::vector<Node*> out;
  auto it = group_cache_.find(group);
  if (it == group_cache_.end()) return out;
  out.reserve(it->second.size());
  for (ObjectId id : it->second)
    if (auto* n = static_cast<Node*>(instance_from_id(id)); n && n->tree_ == this) out.push_back(n);
  return out;
}

int SceneTree::count_nodes_in_group(const std::string& group) {
  return static_cast<int>(get_nodes_in_group(group).size());
}

void SceneTree::call_deferred(std::function<void()> fn) { deferred_.push_back({0, false, std::move(fn)}); }

void SceneTree::call_deferred_on(const Object* obj, std::function<void()> fn) {
  deferred_.push_back({obj ? obj->get_instance_id() : 0, true, std::move(fn)});
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_in_physics,
                                                        bool ignore_time_scale) {
  auto t = std::make_shared<SceneTreeTimer>();
  t->time_left = seconds;
  t->process_in_physics = process_in_physics;
  t->ignore_time_scale = ignore_time_scale;
  timers_.push_back(t);
  return t;
}

void SceneTree::quit(int code) {
  quit_requested_ = true;
  exit_code_ = code;
}

Camera2D* SceneTree::get_current_camera() const {
  return static_cast<Camera2D*>(instance_from_id(current_camera_));
}
void SceneTree::set_current_camera(Camera2D* cam) { current_camera_ = cam ? cam->get_instance_id() : 0; }

// Walks a snapshot of the tree order: nodes added during the walk act from the next one. The
// snapshot's storage is reused; a walk started from inside another (a nested process_frame)
// takes a copy of its own.
template <class Fn>
void SceneTree::walk_order(Fn&& visit) {
  rebuild_order();
  std::vector<OrderEntry> nested;
  std::vector<OrderEntry>& snapshot = walk_depth_ == 0 ? walk_ : nested;
  // Visitors may change the tree and make a nested call rebuild order_, so the loop runs over a
  // copy.
  snapshot.assign(order_.begin(), order_.end());
  ++walk_depth_;
  for (auto& [n, id, wall] : snapshot) {
    // The id is looked up before n is touched, since a visitor may have freed that node and left
    // the pointer dangling. A node that has left this tree is skipped too.
    if (!instance_from_id(id) || n->tree_ != this) continue;
    visit(n, wall);
  }
  --walk_depth_;
}

void SceneTree::physics_tick() {
  physics_step_ = PHYSICS_TICK * time_scale;
  physics_frame_signal.emit();
  physics_->begin_tick();
  // A tick started from inside another leaves the flags set, and the outermost one clears them
  // after its walk.
  const bool outer = !in_physics_tick_;
  in_physics_tick_ = true;
  physics_->set_in_tick(true);
  walk_order([this](Node* n, bool wall) {
    if (n->physics_process_) n->_physics_process(wall ? PHYSICS_TICK : physics_step_);
  });
  if (outer) {
    in_physics_tick_ = false;
    physics_->set_in_tick(false);
  }
  step_tweens(this, TweenProcessMode::PHYSICS, physics_step_, PHYSICS_TICK);
  update_timers(physics_step_, PHYSICS_TICK, true);
  ++physics_frames_;
}

void SceneTree::run_process(double delta) {
  walk_order([this, delta](Node* n, bool wall) {
    if (n->process_) n->_process(wall ? frame_wall_delta_ : delta);
  });
}

void SceneTree::update_timers(double game_delta, double wall_delta, bool physics) {
  if (timers_.empty()) return;
  // The copy shares ownership, so a timer stays alive while its handlers run, and timers created
  // by handlers wait for the next update.
  auto snapshot = timers_;
  for (auto& t : snapshot) {
    if (t->process_in_physics != physics) continue;
    t->time_left -= t->ignore_time_scale ? wall_delta : game_delta;
    // Summed frame steps fall just short of round numbers (30 x 1/60 < 0.5): allow for it.
    if (t->time_left <= 1e-9) {
      // Removed before the signal goes out, so a nested update from a handler can't find it and
      // fire it again.
      timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
      t->timeout.emit();
    }
  }
}

void SceneTree::flush_end_of_frame() {
  // Deferred calls may queue more deferred calls; those run in this same flush, in order.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // Moved out first, because the call may queue more and make deferred_ reallocate under a
    // reference.
    Deferred d = std::move(deferred_[i]);
    if (d.guarded && !instance_from_id(d.guard)) continue;
    if (d.fn) d.fn();
  }
  deferred_.clear();
  // Freeing may queue more frees (a destructor frees what it owns); those go in this flush.
  while (!delete_queue_.empty() || !detached_queue_.empty()) {
    std::vector<ObjectId> q;
    q.swap(delete_queue_);
    for (ObjectId id : q) {
      auto* n = static_cast<Node*>(instance_from_id(id));
      // An id can be stale when an earlier free in this batch took the node along with its parent.
      // The root is never freed this way.
      if (!n || n == root_.get()) continue;
      if (Node* p = n->get_parent()) p->remove_child(n).reset();
      // A node without a parent belongs to whoever holds it; it stays marked as queued.
    }
    free_detached();
  }
}

void SceneTree::free_detached() {
  // A destructor may hand over more nodes; those go in this same pass.
  while (!detached_queue_.empty()) {
    std::vector<std::unique_ptr<Node>> q;
    // Destructors run on the swapped-out batch, so what they hand over lands in the emptied queue
    // and is picked up by the next round.
    q.swap(detached_queue_);
    q.clear();
  }
}

void SceneTree::process_frame(double wall_delta) {
  process_frame_signal.emit();
  frame_wall_delta_ = wall_delta;
  wall_time_ += wall_delta;
  accumulator_ += wall_delta;
  int steps = 0;
  // The tolerance lets a sum of frame times that rounds just short of a tick still run it.
  while (accumulator_ + 1e-9 >= PHYSICS_TICK && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
    accumulator_ -= PHYSICS_TICK;
    physics_tick();
    ++steps;
  }
  // Drops the backlog after a long frame, so slow frames don't pile up ticks. A 0.5 s frame owes
  // 30 ticks: 8 run, and the remaining 22/60 s is thrown away. A remainder of one tick or less is
  // kept.
  if (steps == MAX_PHYSICS_STEPS_PER_FRAME && accumulator_ > PHYSICS_TICK) accumulator_ = 0.0;
  double delta = wall_delta * time_scale;
  game_time_ += delta;
  run_process(delta);
  step_tweens(this, TweenProcessMode::IDLE, delta, wall_delta);
  update_timers(delta, wall_delta, false);
  gui_->_frame(wall_time_);
  gui_->update_layout();
  ++process_frames_;
  flush_end_of_frame();
}

void SceneTree::step_physics_only() {
  physics_tick();
  flush_end_of_frame();
}

}  // namespace eng
