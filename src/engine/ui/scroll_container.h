// A vertical scroll container: its first child control is the content, as wide as the container
// (less the bar) and as tall as it needs; the container shows a window of it. The offset
// (scroll_vertical, whole pixels) is kept within 0 .. range - page, where range is the
// content's height and page the visible height. Scrolls by the wheel, by dragging the bar, and
// by a touch drag that moves past `scroll_deadzone` pixels: from then on the drag belongs to
// the container and the button the finger started on forgets its press. Clips its content.
//
// Its gui_input also fires for the pointer events on their way to the content (a card under the
// finger), once each, so a handler attached to the list sees every event over it.
#pragma once
#include "engine/ui/container.h"
#include "engine/ui/range.h"

namespace eng {

enum class ScrollMode { DISABLED, AUTO, SHOW_ALWAYS, SHOW_NEVER };

class VScrollBar : public Range {
 public:
  explicit VScrollBar(std::string name = {});
  Vec2 _get_minimum_size() const override;
  void _draw(Canvas& canvas) override;
  void _gui_input(const InputEvent& ev) override;
  void _pointer_cancelled() override { dragging_ = false; }
  const char* get_theme_class() const override { return "VScrollBar"; }
  const char* get_class() const override { return "VScrollBar"; }
  Rect2 get_grabber_rect() const;

 private:
  bool dragging_ = false;
  double drag_from_y_ = 0, drag_from_value_ = 0;
};

class ScrollContainer : public Container {
 public:
  explicit ScrollContainer(std::string name = {});

  ScrollMode vertical_scroll_mode = ScrollMode::AUTO;
  void set_vertical_scroll_mode(ScrollMode m);
  // Pixels a touch must move before it scrolls.
  double scroll_deadzone = 10.0;
  bool touch_drag_scroll = true;
  // Pixels one wheel notch scrolls.
  double wheel_scroll_step = 80.0;

  void set_scroll_vertical(double offset);
  int get_scroll_vertical() const { return static_cast<int>(scroll_); }
  double get_scroll_range() const;   // content height
  double get_page() const;           // visible height
  double get_max_scroll() const { return std::max(0.0, get_scroll_range() - get_page()); }
  VScrollBar* get_v_scroll_bar() const { return bar_; }
  Control* get_content() const;

  Signal<> scroll_started;
  Signal<> scroll_ended;

  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  void _gui_input(const InputEvent& ev) override;
  bool _intercept_input(const InputEvent& ev) override;
  bool _observes_descendant_input() const override { return true; }
  void _pointer_cancelled() override;
  const char* get_theme_class() const override { return "ScrollContainer"; }
  const char* get_class() const override { return "ScrollContainer"; }

 private:
  bool handle_touch(const InputEvent& ev);
  bool bar_shown() const;
  void apply_offset();

  VScrollBar* bar_ = nullptr;
  double scroll_ = 0;
  bool tracking_ = false;
  bool dragging_ = false;
  int finger_ = 0;
  double start_y_ = 0, start_scroll_ = 0;
  double content_height_ = 0;
};

}  // namespace eng
