// A scene tree with a full-screen canvas layer to build controls in, and helpers shared by the
// control-layer tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/canvas_layer.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"

namespace ui_test {

struct UiFixture : ::testing::Test {
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  eng::SyntheticInput input{tree};

  UiFixture() {
    eng::SceneTree::set_current(&tree);
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  ~UiFixture() override {
    if (eng::SceneTree::current() == &tree) eng::SceneTree::set_current(nullptr);
  }
  template <class T, class... A>
  T* add(A&&... args) {
    return layer->add_new<T>(std::forward<A>(args)...);
  }
  void layout() { tree.get_gui().update_layout(); }
  void frame(double dt = 1.0 / 60.0) { tree.process_frame(dt); }
};

// A control of a fixed minimum size (a stand-in for any widget).
inline eng::Control* sized(eng::Node* parent, eng::Vec2 min, const std::string& name = {}) {
  auto* c = parent->add_new<eng::Control>(name);
  c->set_custom_minimum_size(min);
  return c;
}

}  // namespace ui_test
