// The node tree: ordered children owned by their parent, names and path lookup, groups,
// per-frame and fixed-tick callbacks, freeing at the end of the frame, and values stored on a
// node under a key. Nodes refer to each other across frames through Handle / ids.
#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

class SceneTree;
class Node2D;
class Control;
class CanvasLayer;

// Which clock a node's frame callbacks, tweens, timers, sprites and particles run on. INHERIT
// takes the parent's choice (the root runs on game time), so a whole screen can be switched to
// wall-clock time and keep animating while the game's time scale is 0.
enum class TimeMode { INHERIT, GAME, WALL };

class Node : public Object {
 public:
  Node();
  explicit Node(std::string name);
  ~Node() override;

  const std::string& get_name() const { return name_; }
  void set_name(const std::string& name);

  // Tree structure. add_child takes ownership and returns the raw pointer for convenience.
  Node* add_child(std::unique_ptr<Node> child);
  template <class T>
  T* add_child(std::unique_ptr<T> child) {
    T* raw = child.get();
    add_child(std::unique_ptr<Node>(std::move(child)));
    return raw;
  }
  template <class T, class... A>
  T* add_new(A&&... args) {
    return add_child(std::make_unique<T>(std::forward<A>(args)...));
  }
  // Detaches a child and hands ownership back (nullptr when it is not our child).
  std::unique_ptr<Node> remove_child(Node* child);
  void move_child(Node* child, int index);
  Node* get_parent() const { return parent_; }
  int get_child_count() const { return static_cast<int>(children_.size()); }
  Node* get_child(int index) const;
  std::vector<Node*> get_children() const;
  int get_index() const;
  // "A/B/C", ".." for the parent; absolute paths ("/root/...") from the tree root.
  Node* get_node(const std::string& path) const;
  Node* find_child(const std::string& name, bool recursive = true) const;
  std::string get_path() const;
  bool is_ancestor_of(const Node* other) const;

  // Lifetime: freed at the end of the frame (idempotent). A node without a parent belongs to
  // whoever holds its unique_ptr, so queue_free only marks it; hand it to detach_and_free.
  void queue_free();
  // Detaches a child at once (it stops laying out and drawing now) and frees it at the end of
  // the frame, so code of it still on the stack stays safe. Freed at once when no tree runs.
  void detach_and_free(Node* child);
  bool is_queued_for_deletion() const { return queued_free_; }

  // Groups, walked in tree order by SceneTree::get_nodes_in_group.
  void add_to_group(const std::string& group);
  bool is_in_group(const std::string& group) const;

  SceneTree* get_tree() const { return tree_; }
  bool is_inside_tree() const { return tree_ != nullptr; }

  // Callbacks. _ready runs once, after the node and its children first enter the tree.
  virtual void _enter_tree() {}
  virtual void _ready() {}
  virtual void _exit_tree() {}
  virtual void _process(double /*delta*/) {}
  virtual void _physics_process(double /*delta*/) {}
  void set_process(bool on) { process_ = on; }
  void set_physics_process(bool on) { physics_process_ = on; }

  // Values kept with the node (a running tween, a tag for a tool).
  void set_meta(const std::string& key, std::any value) { meta_[key] = std::move(value); }
  const std::any* get_meta(const std::string& key) const;
  void remove_meta(const std::string& key) { meta_.erase(key); }

  // Clock choice; see TimeMode. uses_wall_clock resolves INHERIT through the ancestors.
  void set_time_mode(TimeMode mode);
  bool uses_wall_clock() const;

  // Cheap downcasts used by the transform walk, drawing and input (no RTTI on hot paths).
  virtual Node2D* as_node2d() { return nullptr; }
  virtual const Node2D* as_node2d() const { return nullptr; }
  virtual Control* as_control() { return nullptr; }
  virtual const Control* as_control() const { return nullptr; }
  virtual CanvasLayer* as_canvas_layer() { return nullptr; }
  virtual const CanvasLayer* as_canvas_layer() const { return nullptr; }

  // Class name for tree dumps and tools.
  virtual const char* get_class() const { return "Node"; }

  Signal<> tree_entered;
  Signal<> ready;
  Signal<> tree_exiting;

 private:
  friend class SceneTree;
  void set_tree_recursive(SceneTree* tree);
  void propagate_ready();
  void propagate_exit();

  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  SceneTree* tree_ = nullptr;
  std::vector<std::string> groups_;
  std::map<std::string, std::any> meta_;
  bool queued_free_ = false;
  bool ready_done_ = false;
  bool process_ = true;
  bool physics_process_ = true;
  TimeMode time_mode_ = TimeMode::INHERIT;
};

template <class T>
T* get_meta_as(const Node* n, const std::string& key) {
  const std::any* a = n->get_meta(key);
  if (!a) return nullptr;
  return const_cast<T*>(std::any_cast<T>(a));
}

}  // namespace eng
