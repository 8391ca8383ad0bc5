/*
 * Puts a vertical list back at a remembered position when a touch ends. Both handlers listen to
 * their container's gui_input, keep the position in _last_v and on release hand it to
 * restore_at_end_of_frame. One computes that position from the drag's movement, the other reads it
 * from the container.
 */
#include "ui/style/scroll_fixes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"

namespace {

// Puts the list at `v` once the frame's input and layout are done, if the list still exists.
void restore_at_end_of_frame(eng::ScrollContainer* scroll, int v) {
  eng::SceneTree* tree = scroll->get_tree();
  if (!tree) return;
  eng::Handle<eng::ScrollContainer> h(scroll);
  tree->call_deferred_on(scroll, [h, v] {
    if (eng::ScrollContainer* s = h.get()) s->set_scroll_vertical(v);
  });
}

}  // namespace

std::shared_ptr<ManualTouchScroll> ManualTouchScroll::apply(eng::ScrollContainer* scroll) {
  if (!scroll) return nullptr;
  auto handler = std::make_shared<ManualTouchScroll>();
  handler->scroll_ = eng::Handle<eng::ScrollContainer>(scroll);
  scroll->touch_drag_scroll = false;
  // The lambda's copy of the shared_ptr keeps the handler alive even when the caller drops the
  // returned one.
  scroll->gui_input.connect([handler](const eng::InputEvent& ev) { handler->on_input(ev); }, scroll,
                            "_on_manual_touch_scroll");
  return handler;
}

void ManualTouchScroll::on_input(const eng::InputEvent& ev) {
  eng::ScrollContainer* scroll = scroll_.get();
  if (!scroll) return;
  if (ev.is_touch_drag()) {
    // A range of 900 with a page of 300 gives a limit of 600. Content shorter than the page gives
    // 0, which also keeps clamp's upper bound from falling below its lower one.
    const double limit = std::max(0.0, scroll->get_scroll_range() - scroll->get_page());
    const double moved = std::trunc(ev.relative.y);
    const int v = static_cast<int>(std::clamp(scroll->get_scroll_vertical() - moved, 0.0, limit));
    scroll->set_scroll_vertical(v);
    _last_v = v;
  } else if (ev.is_touch() && !ev.pressed) {
    restore_at_end_of_frame(scroll, _last_v);
  }
}

std::shared_ptr<StickyScrollFix> StickyScrollFix::apply(eng::ScrollContainer* scroll) {
  if (!scroll) return nullptr;
  auto handler = std::make_shared<StickyScrollFix>();
  handler->scroll_ = eng::Handle<eng::ScrollContainer>(scroll);
  scroll->gui_input.connect([handler](const eng::InputEvent& ev) { handler->on_input(ev); }, scroll,
                            "_on_sticky_scroll_fix");
  return handler;
}

void StickyScrollFix::on_input(const eng::InputEvent& ev) {
  eng::ScrollContainer* scroll = scroll_.get();
  if (!scroll) return;
  // Releases are caught before the line that records the position; otherwise the moved value would
  // replace the one to restore.
  if (ev.is_left_release() || (ev.is_touch() && !ev.pressed)) {
    restore_at_end_of_frame(scroll, _last_v);
    return;
  }
  _last_v = scroll->get_scroll_vertical();
}
