// A scene tree with a UI layer for the shared widgets and the two guidance services, in a
// throwaway user folder, reading the build's generated assets.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/canvas_layer.h"
#include "engine/ui/control.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "ui/nudge_manager.h"
#include "ui/style/ui_style.h"

namespace widget_test {

inline std::string build_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

struct WidgetFixture : ::testing::Test {
  TempDir user;
  std::string old_asset_root = eng::fs::asset_root();
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  eng::SyntheticInput input{tree};
  std::vector<std::string> warnings;

  WidgetFixture() {
    test_state::enter(user.path());
    eng::fs::set_asset_root(build_root());
    NudgeManager::instance().reset_for_tests();
    eng::SceneTree::set_current(&tree);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) warnings.push_back(msg);
    });
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  ~WidgetFixture() override {
    NudgeManager::instance().reset_for_tests();
    test_state::leave();
    eng::fs::set_asset_root(old_asset_root);
  }

  template <class T, class... A>
  T* add(A&&... args) {
    return layer->add_new<T>(std::forward<A>(args)...);
  }
  void layout() { tree.get_gui().update_layout(); }
  void frames(int n = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  // Clicks and taps at a control's current centre (the fixture's layers have no offset).
  static eng::Vec2 centre(const eng::Control* c) { return c->get_global_rect().center(); }
  void click(const eng::Control* c) {
    layout();
    input.click(centre(c));
  }
  void tap(const eng::Control* c) {
    layout();
    input.tap(centre(c));
  }
  bool warned(const std::string& part) const {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace widget_test
