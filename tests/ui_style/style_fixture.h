// A scene tree over the build's generated assets (theme and style-box records, fonts, art), at
// the desktop style unless a test puts up another with use_scale.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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
    if (auto theme = UIStyle::shared_theme()) tree.get_gui().set_default_theme(theme);
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  ~StyleFixture() override {
    if (eng::SceneTree::current() == &tree) eng::SceneTree::set_current(nullptr);
    eng::fs::set_asset_root(old_root);
  }
  template <class T, class... A>
  T* add(A&&... args) {
    return layer->add_new<T>(std::forward<A>(args)...);
  }
  // Puts up the style at `scale` and hands its theme to the tree, as the main scene does.
  void use_scale(double scale) {
    style.emplace(scale);
    tree.get_gui().set_default_theme(UIStyle::shared_theme());
  }
  std::optional<UIStyle::Scope> style;

  void layout() { tree.get_gui().update_layout(); }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
};

}  // namespace style_test
