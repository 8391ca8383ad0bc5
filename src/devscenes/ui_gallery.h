// UIGallery: a developer scene that shows every container, widget and style box of the style
// sheet on one screen, at the desktop scale or (with "-- --ui-scale=1.4") at the phone scale on
// a phone-shaped canvas. Its probe button reports where it is and when it is pressed, so a test
// can click it through a real window.
#pragma once
#include <memory>

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace eng {
class Control;
class SceneTree;
}  // namespace eng

struct UIGalleryOptions {
  double ui_scale = 1.0;
  // Quit with 0 once the probe button is pressed (the real-window test).
  bool quit_on_probe = false;
  bool help = false;  // print the usage and show nothing
};

// The phone canvas the gallery shows at a phone scale: a 19.5:9 landscape screen.
inline constexpr eng::Vec2 UI_GALLERY_PHONE_SIZE{2340, 1080};

class UIGallery : public eng::Node {
 public:
  explicit UIGallery(UIGalleryOptions options = {});
  // Options from the user arguments ("--ui-scale=X", "--quit-on-probe", "--help").
  static UIGalleryOptions options_from_args();
  static std::string usage();

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "UIGallery"; }

  // Applies the scale (once per process), the phone canvas at a phone scale and the shared
  // theme, as the scene does on start.
  static void prepare_tree(eng::SceneTree& tree, double ui_scale);
  // The gallery's controls under a fresh full-screen root (the style sheet's scale already
  // applied by the caller). Tests build it into their own tree.
  static std::unique_ptr<eng::Control> build_content();

 private:
  UIGalleryOptions options_;
  int frames_ = 0;
  bool reported_ = false;
};

void register_ui_scenes();
