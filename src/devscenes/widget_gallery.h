// WidgetGallery: a developer scene that lays out the shared widgets in each of their states
// (empty, filled, locked, selected, hovered, compact, slot cap 1) on one page at a time, at the
// desktop scale or, with --ui-scale=1.4, at the phone scale on a phone-shaped canvas. It reads
// only the content tables and writes nothing to the player's saves or settings.
//
//   riftsquad --headless --scene=WidgetGallery -- --page=units --ui-scale=1.4 --shot=out.png
//   riftsquad --scene=WidgetGallery -- --list-pages | --help
//
// --shot writes the page as the reference screenshots are kept: downscaled to 960 px wide;
// --texts (with --shot) writes the page's visible texts beside it (eng::dump_texts).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/ui/control.h"
#include "engine/core/node.h"

class Unit;

namespace eng {
class SceneTree;
}

class WidgetGallery : public eng::Node {
 public:
  static constexpr const char* TAG = "[WidgetGallery]";
  static constexpr int REFERENCE_WIDTH = 960;

  // The pages, in order.
  static const std::vector<std::string>& pages();
  // The logical canvas for a UI scale: 1920 x 1080 on desktop, a 20:9 phone canvas above 1.0.
  static eng::Vec2 canvas_for_scale(double ui_scale);

  // The scale (once per process), the canvas and the shared theme, as the main scene sets them.
  static void setup(eng::SceneTree& tree, double ui_scale);

  // The text --help prints.
  static std::string usage();
  // The --ui-scale value: a number from 1.0 to 3.0, else 1.0 with a warning ("" gives 1.0).
  static double read_ui_scale(const std::string& text);

  WidgetGallery();
  ~WidgetGallery() override;
  // Builds `page` into this scene (the scale must be applied first).
  void build_page(const std::string& page);

  // The frame as the references keep it: rendered at the viewport's size, then box-filtered
  // down to REFERENCE_WIDTH wide.
  static eng::Image capture(eng::SceneTree& tree);
  static eng::Image downscale_to_width(const eng::Image& image, int width);

  void _ready() override;
  void _process(double delta) override;
  const char* get_class() const override { return "WidgetGallery"; }

 private:
  std::unique_ptr<Unit> _unit;  // the swap page's current unit, outside any arena
  eng::Handle<eng::Control> _tour_target;
  bool _tour_pending = false;
  std::string _shot_path;
  std::string _texts_path;
  int _frames = 0;
  bool _from_args = false;
};

void register_widget_gallery_scene();
