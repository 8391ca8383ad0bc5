// A scene tree with an interface layer for the end screens and the detail panels, the build's
// art as the asset root, a throwaway user folder, and the style state reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "data/save_system.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/control.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "support/temp_dir.h"
#include "ui/in_run/end/end_screens.h"
#include "ui/style/ui_style.h"

namespace end_test {

inline std::string build_asset_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

class EndTest : public ::testing::Test {
 protected:
  TempDir user;
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  eng::SyntheticInput input{tree};
  std::string old_assets;
  std::optional<UIStyle::Scope> style;  // the interface scale a test puts up

  void SetUp() override {
    old_assets = eng::fs::asset_root();
    eng::fs::set_asset_root(build_asset_root());
    eng::fs::set_user_dir(user.path());
    SaveSystem::reset_for_tests();
    eng::set_log_quiet(true);
    eng::SceneTree::set_current(&tree);
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
    register_end_screens();
  }
  void TearDown() override {
    eng::SceneTree::set_current(nullptr);
    eng::set_log_quiet(false);
    SaveSystem::reset_for_tests();
    eng::fs::set_asset_root(old_assets);
  }

  // Phone layout: the scale and a phone-shaped canvas, before any screen is built.
  void use_phone() {
    style.emplace(UIStyle::MOBILE_SCALE);
    tree.get_viewport().set_size({2340, 1080});
  }

  template <class T>
  T* place(std::unique_ptr<T> screen) {
    return layer->add_child(std::move(screen));
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  void layout() { tree.process_frame(0.0); }
  // A click at the middle of the control as it is laid out now.
  void press(const eng::Control* c) {
    layout();
    input.click(c->get_global_rect().center());
    layout();
  }
};

}  // namespace end_test
