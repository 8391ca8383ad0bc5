/*
 * Keeps a tree of nodes in which each parent owns its children, and carries nodes into and out of
 * a running scene tree. Adding links the node first, then, if this node is in a tree, enters the
 * new subtree parents first and readies it children first. Removal runs the exit pass while the
 * links still stand, then hands ownership back. Membership is the tree_ pointer, through which
 * structural changes are also reported. Lookups walk the same links and return non-owning
 * pointers.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {

Node::Node() = default;
Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children go first, deepest first, while we still exist as their parent.
  while (!children_.empty()) children_.pop_back();
}

void Node::set_name(const std::string& name) {
  name_ = name;
  if (tree_) tree_->_tree_changed();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  if (child->parent_) {
    log_warning("Node: add_child of '%s' which already has a parent", child->name_.c_str());
    (void)child.release();  // its parent owns it: freeing it here would free it twice
    return nullptr;
  }
  Node* raw = child.get();
  // An unnamed node gets its class name plus its id, so a plain Node in slot 0, generation 1,
  // becomes "Node4294967296".
  if (raw->name_.empty()) raw->name_ = std::string(raw->get_class()) + std::to_string(raw->get_instance_id());
  // Both links are set before the tree pass, so _enter_tree and _ready can already reach the
  // parent.
  raw->parent_ = this;
  children_.push_back(std::move(child));
  if (tree_) {
    raw->set_tree_recursive(tree_);
    raw->propagate_ready();
    tree_->_tree_changed();
  }
  return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      // Exit callbacks run before the child is unlinked, so get_parent and get_tree still work
      // inside them.
      if (tree_) child->propagate_exit();
      std::unique_ptr<Node> out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      if (tree_) tree_->_tree_changed();
      return out;
    }
  }
  return nullptr;
}

void Node::move_child(Node* child, int index) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const std::unique_ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  std::unique_ptr<Node> owned = std::move(*it);
  children_.erase(it);
  int n = static_cast<int>(children_.size());
  // n is counted after the removal, leaving n + 1 places: of four children, n is 3 and index -1
  // becomes 3, the end.
  if (index < 0) index = n + 1 + index;
  index = std::clamp(index, 0, n);
  children_.insert(children_.begin() + index, std::move(owned));
  if (tree_) {
    tree_->_tree_changed();
    tree_->_child_order_changed(this);
  }
}

void Node::set_time_mode(TimeMode mode) {
  if (mode == time_mode_) return;
  time_mode_ = mode;
  if (tree_) tree_->_tree_changed();  // the frame order caches each node's clock
}

bool Node::uses_wall_clock() const {
  // The nearest explicit choice wins, starting with this node; INHERIT all the way up means game
  // time.
  for (const Node* n = this; n; n = n->parent_) {
    if (n->time_mode_ == TimeMode::WALL) return true;
    if (n->time_mode_ == TimeMode::GAME) return false;
  }
  return false;
}

Node* Node::get_child(int index) const {
  int n = static_cast<int>(children_.size());
  if (index < 0) index += n;
  if (index < 0 || index >= n) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

// Returns a copy of the list, so a caller may add or remove children while walking it.
std::vector<Node*> Node::get_children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

int Node::get_index() const {
  if (!parent_) return -1;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

Node* Node::get_node(const std::string& path) const {
  const Node* cur = this;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    if (!tree_) return nullptr;
    cur = tree_->get_root();
    pos = 1;
    // "/root/..." names the root itself.
    std::string root_name = cur->get_name();
    // The character after the name must end the path or be a slash: with a root called "root",
    // "/root/A" resumes at position 6, while "/rootA" looks for a child "rootA".
    if (path.compare(1, root_name.size(), root_name) == 0 &&
        (path.size() == 1 + root_name.size() || path[1 + root_name.size()] == '/'))
      pos = 1 + root_name.size() + 1;
  }
  // An empty path returns this node; a missing name or a step above the root makes cur null and
  // ends the walk.
  while (cur && pos < path.size()) {
    size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = slash == std::string::npos ? path.size() : slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent_;
      continue;
    }
    const Node* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name_ == part) { next = c.get(); break; }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

Node* Node::find_child(const std::string& name, bool recursive) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  // Direct children were all tried first; a deep match under the first child still beats a
  // shallower one under the second.
  if (recursive)
    for (const auto& c : children_)
      if (Node* f = c->find_child(name, true)) return f;
  return nullptr;
}

std::string Node::get_path() const {
  if (!parent_) return "/" + name_;
  return parent_->get_path() + "/" + name_;
}

bool Node::is_ancestor_of(const Node* other) const {
  // Starts at the parent, so a node is not its own ancestor.
  for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

void Node::queue_free() {
  if (queued_free_) return;
  queued_free_ = true;
  SceneTree* t = tree_ ? tree_ : SceneTree::current();
  if (t) t->_queue_delete(this);
}

void Node::detach_and_free(Node* child) {
  SceneTree* t = tree_ ? tree_ : SceneTree::current();
  std::unique_ptr<Node> owned = remove_child(child);
  if (!owned) return;
  // Marked so that a later queue_free on it returns early instead of queueing it again.
  owned->queued_free_ = true;
  if (t) t->_queue_delete(std::move(owned));
}

void Node::add_to_group(const std::string& group) {
  if (is_in_group(group)) return;
  groups_.push_back(group);
  if (tree_) tree_->_tree_changed();
}
bool Node::is_in_group(const std::string& group) const {
  return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

const std::any* Node::get_meta(const std::string& key) const {
  // The result points into the map and stays valid until this key is removed.
  auto it = meta_.find(key);
  return it == meta_.end() ? nullptr : &it->second;
}

void Node::set_tree_recursive(SceneTree* tree) {
  tree_ = tree;
  tree->_node_entered(this);
  _enter_tree();
  tree_entered.emit();
  // Children may be added by _enter_tree; iterate by index.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->set_tree_recursive(tree);
}

void Node::propagate_ready() {
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
  if (!ready_done_ && tree_) {
    // Set before the callback, so _ready cannot run twice, even when the node leaves and enters a
    // tree again.
    ready_done_ = true;
    _ready();
    ready.emit();
  }
}

void Node::propagate_exit() {
  tree_exiting.emit();
  for (size_t i = children_.size(); i-- > 0;) children_[i]->propagate_exit();
  _exit_tree();
  if (tree_) tree_->_node_exiting(this);
  // Cleared last, because _exit_tree and _node_exiting run with the tree still set.
  tree_ = nullptr;
}

}  // namespace eng
