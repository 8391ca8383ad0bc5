// The headless backend: no window, no input of its own (tests and drivers push events), and it
// draws only when asked for a screenshot, at the viewport's size.
#include <memory>

#include "engine/core/app.h"
#include "engine/render/image.h"
#include "engine/core/scene_tree.h"

namespace eng {
namespace {

class HeadlessBackend final : public Backend {
 public:
  bool init() override { return true; }
  bool poll_events(SceneTree&) override { return true; }
  void render(SceneTree&) override {}
  bool save_screenshot(SceneTree& tree, const std::string& path) override {
    if (!target_) target_ = std::make_unique<OffscreenRenderer>();
    return target_->render(tree) && target_->save_png(path);
  }

 private:
  std::unique_ptr<OffscreenRenderer> target_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace eng
