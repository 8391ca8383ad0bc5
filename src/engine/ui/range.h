// Value controls over a range: min_value .. max_value, snapped to `step` (0 = no snapping),
// with `page` (the visible share, for scroll bars). value_changed fires when the value moves.
//   ProgressBar  style boxes "background" and "fill", an optional percentage text
//   HSlider      style boxes "slider" (track), "grabber_area" (filled part), "grabber"; a press
//                on the track jumps there and a drag follows the pointer
#pragma once
#include "engine/ui/control.h"

namespace eng {

class Range : public Control {
 public:
  explicit Range(std::string name = {});

  void set_min(double v);
  void set_max(double v);
  void set_step(double v);
  void set_page(double v);
  void set_value(double v);
  void set_value_no_signal(double v);
  double get_min() const { return min_; }
  double get_max() const { return max_; }
  double get_page() const { return page_; }
  double get_value() const { return value_; }
  // 0..1 along the range (page excluded).
  double get_as_ratio() const;
  void set_as_ratio(double ratio);

  Signal<double> value_changed;
  Signal<> changed;  // bounds, step or page

  const char* get_class() const override { return "Range"; }

 protected:
  double clamp_value(double v) const;

 private:
  double min_ = 0, max_ = 100, step_ = 1, page_ = 0, value_ = 0;
};

class ProgressBar : public Range {
 public:
  explicit ProgressBar(std::string name = {});
  bool show_percentage = true;
  Vec2 _get_minimum_size() const override;
  void _draw(Canvas& canvas) override;
  const char* get_theme_class() const override { return "ProgressBar"; }
  const char* get_class() const override { return "ProgressBar"; }
};

class HSlider : public Range {
 public:
  explicit HSlider(std::string name = {});
  bool editable = true;
  Signal<bool> drag_ended;  // true when the value changed during the drag
  Vec2 _get_minimum_size() const override;
  void _draw(Canvas& canvas) override;
  void _gui_input(const InputEvent& ev) override;
  void _pointer_cancelled() override { dragging_ = false; }
  const char* get_theme_class() const override { return "HSlider"; }
  const char* get_class() const override { return "HSlider"; }

 private:
  void set_from_x(double x);
  bool dragging_ = false;
  double value_at_press_ = 0;
};

}  // namespace eng
