// Shared set-up of the scenery tests: the build's generated art as the asset root, a scene tree
// with an arena under its root, and warning capture.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "arena/arena_presentation.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace scenery_test {

// The folder next to the game executable, which holds the generated assets.
inline std::string build_asset_root() {
  return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string();
}

// Points the asset root somewhere for the lifetime of the object.
class AssetRoot {
 public:
  explicit AssetRoot(const std::string& dir) : old_(eng::fs::asset_root()) { eng::fs::set_asset_root(dir); }
  ~AssetRoot() { eng::fs::set_asset_root(old_); }

 private:
  std::string old_;
};

class Warnings {
 public:
  Warnings() {
    eng::set_log_quiet(true);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) lines.push_back(msg);
    });
  }
  ~Warnings() {
    eng::set_log_sink({});
    eng::set_log_quiet(false);
  }
  std::vector<std::string> lines;
};

class ArenaScene : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::SceneTree::set_current(&tree);
    arena = tree.get_root()->add_new<Arena>();
    arena->set_presenter(std::make_unique<ArenaPresentation>());
  }
  void TearDown() override { eng::SceneTree::set_current(nullptr); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) tree.process_frame(eng::PHYSICS_TICK);
  }
  // Runs whole frames covering `seconds`.
  void run_for(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }

  template <class T>
  std::vector<T*> children_of_type() const {
    std::vector<T*> out;
    for (eng::Node* c : arena->get_children())
      if (auto* t = dynamic_cast<T*>(c); t && !c->is_queued_for_deletion()) out.push_back(t);
    return out;
  }
  int children_named(const std::string& name) const {
    int n = 0;
    for (eng::Node* c : arena->get_children()) n += c->get_name() == name ? 1 : 0;
    return n;
  }

  eng::SceneTree tree;
  Arena* arena = nullptr;
};

}  // namespace scenery_test
