/*
 * Keeps a row of tabs above a set of child pages and shows the page whose tab is current. A tab
 * index is a position in the list that pages() rebuilds on each call, so adding, removing or
 * reordering children shifts the indices. A click goes through set_current_tab, which stores the
 * index and queues a sort; _sort_children then clamps it and applies visibility and size. Drawing,
 * hit testing and the minimum size share tab_width and bar_height, so they agree on where a tab
 * lies.
 */
#include "engine/ui/tab_container.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "engine/ui/style_box.h"

namespace eng {

TabContainer::TabContainer(std::string name) : Container(std::move(name)) { mouse_filter = MouseFilter::STOP; }

// Children that are not controls, and controls marked top_level, get no tab and do not count
// towards an index.
std::vector<Control*> TabContainer::pages() const {
  std::vector<Control*> out;
  for (int i = 0; i < get_child_count(); ++i)
    if (Control* c = get_child(i)->as_control(); c && !c->top_level) out.push_back(c);
  return out;
}

int TabContainer::get_tab_count() const { return static_cast<int>(pages().size()); }

Control* TabContainer::get_tab_control(int index) const {
  auto p = pages();
  return index >= 0 && index < static_cast<int>(p.size()) ? p[static_cast<size_t>(index)] : nullptr;
}

void TabContainer::set_current_tab(int index) {
  int n = get_tab_count();
  // An index with no page yet is dropped rather than remembered, so add the pages before choosing
  // one.
  if (index < 0 || index >= n) return;
  bool moved = index != current_;
  current_ = index;
  queue_sort();
  // Emitted after current_ is stored, so a handler reading get_current_tab() sees the new index.
  if (moved) tab_changed.emit(index);
}

std::string TabContainer::get_tab_title(int index) const {
  Control* c = get_tab_control(index);
  return c ? c->get_name() : std::string();
}

double TabContainer::bar_height() const {
  if (!tabs_visible) return 0;
  double h = 0;
  FontRef f = get_theme_font();
  double fh = f ? f->get_height(get_theme_font_size()) : 0;
  // The largest of the three state boxes sets the height, so the bar does not jump when a tab is
  // hovered or selected.
  for (const char* s : {"tab_selected", "tab_unselected", "tab_hovered"})
    if (StyleBoxRef sb = get_theme_stylebox(s)) h = std::max(h, fh + sb->get_minimum_size().y);
  return std::max(h, fh);
}

double TabContainer::tab_width(int index) const {
  FontRef f = get_theme_font();
  double w = f ? f->get_line_width(get_tab_title(index), get_theme_font_size()) : 0;
  double pad = 0;
  for (const char* s : {"tab_selected", "tab_unselected", "tab_hovered"})
    if (StyleBoxRef sb = get_theme_stylebox(s)) pad = std::max(pad, sb->get_minimum_size().x);
  return std::ceil(w + pad);
}

Rect2 TabContainer::get_tab_rect(int index) const {
  if (!tabs_visible || index < 0 || index >= get_tab_count()) return {};
  double x = 0, sep = get_theme_constant("tab_separation");
  // Tabs of width 50 and 60 with a separation of 2 put tab 2 at x = 50 + 2 + 60 + 2 = 114.
  for (int i = 0; i < index; ++i) x += tab_width(i) + sep;
  return {x, 0, tab_width(index), bar_height()};
}

Vec2 TabContainer::_get_minimum_size() const {
  Vec2 m;
  for (Control* c : pages()) {
    Vec2 cm = c->get_combined_minimum_size();
    m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
  }
  if (StyleBoxRef p = get_theme_stylebox("panel")) m += p->get_minimum_size();
  double row = 0, sep = get_theme_constant("tab_separation");
  const int n = get_tab_count();
  for (int i = 0; i < n; ++i) row += tab_width(i);
  if (n > 1) row += sep * (n - 1);
  return {std::max(m.x, tabs_visible ? row : 0.0), m.y + bar_height()};
}

void TabContainer::_sort_children() {
  auto p = pages();
  // Pages may have gone since the last sort: with 3 left, a current_ of 5 becomes 2. The empty
  // case is skipped because std::clamp needs its upper bound not to be below the lower.
  if (!p.empty()) current_ = std::clamp(current_, 0, static_cast<int>(p.size()) - 1);
  double top = bar_height();
  Rect2 inner{0, top, get_size().x, std::max(0.0, get_size().y - top)};
  if (StyleBoxRef panel = get_theme_stylebox("panel")) inner = panel->content_rect(inner);
  for (size_t i = 0; i < p.size(); ++i) {
    bool on = static_cast<int>(i) == current_;
    // Overrides whatever visibility a page was given elsewhere, but calls set_visible only on a
    // real difference.
    if (p[i]->visible != on) p[i]->set_visible(on);
    if (on) fit_child_in_rect(p[i], inner);
  }
}

void TabContainer::_draw(Canvas& canvas) {
  double top = bar_height();
  if (StyleBoxRef panel = get_theme_stylebox("panel"))
    panel->draw(canvas, {0, top, get_size().x, std::max(0.0, get_size().y - top)});
  if (!tabs_visible) return;
  FontRef f = get_theme_font();
  const int fs = get_theme_font_size();
  for (int i = 0; i < get_tab_count(); ++i) {
    Rect2 r = get_tab_rect(i);
    if (r.size.x <= 0) continue;
    const bool sel = i == current_, hov = i == hover_ && !sel;
    StyleBoxRef sb = get_theme_stylebox(sel ? "tab_selected" : hov ? "tab_hovered" : "tab_unselected");
    if (sb) sb->draw(canvas, r);
    if (!f) continue;
    TextLayoutOptions o;
    o.width = r.size.x;
    o.align = HorizontalAlignment::CENTER;
    TextLayout l = f->layout(get_tab_title(i), fs, o);
    Color col = get_theme_color(sel ? "font_selected_color" : hov ? "font_hovered_color" : "font_unselected_color");
    canvas.draw_text(l, {r.position.x, r.position.y + std::floor((r.size.y - l.size.y) * 0.5)}, col);
  }
}

void TabContainer::_gui_input(const InputEvent& ev) {
  if (!tabs_visible) return;
  int at = -1;
  for (int i = 0; i < get_tab_count(); ++i)
    if (get_tab_rect(i).has_point(ev.position)) at = i;
  if (ev.is_mouse_motion()) hover_ = at;
  if (ev.is_left_press() && at >= 0) {
    accept_event();
    // For a newly chosen tab, tab_changed therefore fires before tab_selected.
    set_current_tab(at);
    tab_selected.emit(at);
  }
}

}  // namespace eng
