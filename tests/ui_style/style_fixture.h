// A scene tree over the build's generated assets (theme and style-box records, fonts, art), with
// the style sheet back at its base values before and after every test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "ui/style/ui_style.h"

namespace style_test {

inline std::string build_asset_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

struct StyleFixture : ::testing::Test {
  std::string old_root = eng::fs::asset_root();
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  eng::SyntheticInput input{tree};

  StyleFixture() {
    eng::fs::set_asset_root(build_asset_root());
    eng::SceneTree::set_current(&tree);
    UIStyle::reset_for_tests();
    if (auto theme = UIStyle::shared_theme()) tree.get_gui().set_default_theme(theme);
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  ~StyleFixture() override {
    UIStyle::reset_for_tests();
    if (eng::SceneTree::current() == &tree) eng::SceneTree::set_current(nullptr);
    eng::fs::set_asset_root(old_root);
  }
  template <class T, class... A>
  T* add(A&&... args) {
    return layer->add_new<T>(std::forward<A>(args)...);
  }
  void layout() { tree.get_gui().update_layout(); }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
};

}  // namespace style_test
