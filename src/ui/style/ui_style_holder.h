// A node that holds a style and keeps it up while it lives: the form a developer scene uses to
// put its interface scale up before it builds its screens, so the style goes with the scene.
#pragma once
#include <utility>

#include "engine/core/node.h"
#include "ui/style/ui_style.h"

class UIStyleHolder : public eng::Node {
 public:
  explicit UIStyleHolder(double scale) : UIStyleHolder(UIStyle::make(scale)) {}
  explicit UIStyleHolder(UIStyle style) : eng::Node("UIStyle"), _scope(std::move(style)) {}
  const char* get_class() const override { return "UIStyleHolder"; }
  const UIStyle& style() const { return _scope.style(); }

 private:
  UIStyle::Scope _scope;
};
