/*
 * Keeps a list of holds, oldest first, as metadata on the tree's root node. hold appends the scale
 * it found and release takes an entry out by token; queries never create the list.
 */
#include "engine/core/time_holds.h"

#include <algorithm>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace eng::time_holds {

namespace {

constexpr const char* META_KEY = "_time_scale_holds";

struct Hold {
  int token = 0;
  double stored = 1.0;
};
using Holds = std::vector<Hold>;

int g_next_token = 1;

Holds* holds_of(const SceneTree& tree, bool create) {
  Node* root = tree.get_root();
  if (!root) return nullptr;
  if (Holds* h = get_meta_as<Holds>(root, META_KEY)) return h;
  if (!create) return nullptr;
  root->set_meta(META_KEY, Holds{});
  // Fetched again so that the caller gets the stored list, not the temporary passed in.
  return get_meta_as<Holds>(root, META_KEY);
}

}  // namespace

int hold(SceneTree& tree) {
  const int token = g_next_token++;
  if (Holds* h = holds_of(tree, true)) h->push_back({token, tree.time_scale});
  tree.time_scale = 0.0;
  return token;
}

bool release(SceneTree& tree, int token) {
  Holds* h = holds_of(tree, false);
  if (!h || token == 0) return false;
  auto it = std::find_if(h->begin(), h->end(), [token](const Hold& x) { return x.token == token; });
  if (it == h->end()) return false;
  if (std::next(it) == h->end()) {
    tree.time_scale = it->stored;
  } else {
    // With a scale of 1, hold A stores 1 and hold B stores 0. Releasing A first passes the 1 to B,
    // so releasing B later restores 1 instead of 0.
    std::next(it)->stored = it->stored;
  }
  h->erase(it);
  return true;
}

bool is_held(const SceneTree& tree, int token) {
  const Holds* h = holds_of(tree, false);
  return h && std::any_of(h->begin(), h->end(), [token](const Hold& x) { return x.token == token; });
}

int count(const SceneTree& tree) {
  const Holds* h = holds_of(tree, false);
  return h ? static_cast<int>(h->size()) : 0;
}

void clear(SceneTree& tree) {
  if (Holds* h = holds_of(tree, false)) h->clear();
}

}  // namespace eng::time_holds
