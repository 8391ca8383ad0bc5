// Small drawing nodes and helpers shared by the rendering tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"

namespace render_test {

// Two shapes that paint themselves, a one-call render of a tree to an image, a pixel reader and a
// scoped log capture. A test builds a tree from the shapes, calls shot and compares px values with
// the colours it expects.
struct Disc : eng::Node2D {
  double radius = 20.0;
  eng::Color color = eng::Color::white();
  Disc(double r, eng::Color c) : radius(r), color(c) {}
  void _draw(eng::Canvas& c) override { c.draw_circle({0, 0}, radius, color, true, 1.0, 48); }
};

struct Box : eng::Node2D {
  eng::Vec2 size;
  eng::Color color;
  Box(eng::Vec2 s, eng::Color c) : size(s), color(c) {}
  // The box grows right and down from the node's origin, while Disc is centred on it.
  void _draw(eng::Canvas& c) override { c.draw_rect(eng::Rect2(eng::Vec2(), size), color); }
};

inline eng::Image shot(eng::SceneTree& tree, int w = 1920, int h = 1080) {
  auto img = eng::render_tree_to_image(tree, w, h);
  EXPECT_TRUE(img.has_value());
  // The EXPECT above does not stop the test, so a failed render goes on with a default Image.
  return img ? *img : eng::Image();
}

// 0..255 channels of a pixel.
struct Px {
  int r, g, b, a;
};
inline Px px(const eng::Image& img, int x, int y) {
  const uint8_t* p = img.pixel_bytes(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Collects warnings for the lifetime of the object.
class WarningLog {
 public:
  WarningLog() {
    eng::set_log_quiet(true);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) lines.push_back(msg);
    });
  }
  ~WarningLog() {
    // The sink holds this, so it must go before lines is destroyed.
    eng::set_log_sink({});
    eng::set_log_quiet(false);
  }
  bool contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace render_test
