// The guided tour service: walks the player through a screen one control at a time. Each step
// dims everything but a padded hole around its target, outlines the hole in gold and shows a
// callout (title, message, "Step %d of %d", End Tour and Next / Finish). A tour runs once per
// key: the key joins the hint service's seen keys when the tour ends, however it ends.
//
// Draws on its own layer ("GuidedTourLayer", layer 100) at the root of the screen tree, with a
// transparent full-screen backdrop that takes every pointer event while the tour runs. Fades
// run on wall-clock time, so a tour works while the game's time scale is 0; it never changes
// the time scale. A global service; targets are held by handle, so a freed one is simply absent.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"

namespace eng {
class Button;
class CanvasLayer;
class Label;
class SceneTree;
}  // namespace eng

struct TourStep {
  eng::Handle<eng::Control> target;  // none: the step is shown centred over a fully dimmed screen
  std::string title;
  std::string message;
};

class GuidedTourManager {
 public:
  static constexpr eng::Color HIGHLIGHT_COLOR{0.95f, 0.8f, 0.3f, 1.0f};
  static constexpr double HIGHLIGHT_PAD = 8.0;
  static constexpr double FADE_SEC = 0.28;
  static constexpr eng::Color DIM_COLOR{0.0f, 0.0f, 0.0f, 0.62f};
  static constexpr const char* LAYER_NAME = "GuidedTourLayer";
  static constexpr int LAYER = 100;

  static GuidedTourManager& instance();

  // Starts a tour unless its key is seen or there are no steps; a running tour ends first.
  void start_tour(const std::string& key, const std::vector<TourStep>& steps);
  bool is_active() const { return _layer.get() != nullptr; }
  // Ends the running tour (its key becomes seen); nothing when none runs.
  void end_tour();

  // For tests and tools.
  int current_step() const { return _index; }
  bool in_transition() const { return _transition; }
  eng::CanvasLayer* layer() const { return _layer.get(); }
  const std::string& key() const { return _key; }
  void reset_for_tests();

 private:
  GuidedTourManager() = default;
  // Drops the tour's state and stops its fade; the layer is left to the caller.
  void _forget_tour();
  void _build(eng::SceneTree* tree);
  void _show_step(int index);
  void _place_step();
  void _fade_to(float alpha, bool include_highlight, std::function<void()> then);
  void _on_next();

  std::string _key;
  std::vector<TourStep> _steps;
  int _index = 0;
  bool _transition = false;
  uint64_t _generation = 0;  // bumped on every start and end, so stale waits stop
  eng::Handle<eng::CanvasLayer> _layer;
  eng::Handle<eng::Control> _dim;
  eng::Handle<eng::Control> _bands[4];
  eng::Handle<eng::Control> _highlight;
  eng::Handle<eng::Control> _callout;
  eng::Handle<eng::Label> _title;
  eng::Handle<eng::Label> _message;
  eng::Handle<eng::Label> _counter;
  eng::Handle<eng::Button> _next;
  eng::Handle<eng::Button> _end;
  eng::TweenRef _fade;
};
