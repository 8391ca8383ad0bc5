// Tabs: each child control is a page, shown one at a time under a row of tabs titled by the
// page's name. Style boxes "tab_selected", "tab_unselected", "tab_hovered"
// and "panel"; colours "font_selected_color", "font_unselected_color", "font_hovered_color";
// constant "tab_separation".
#pragma once
#include "engine/ui/container.h"

namespace eng {

class TabContainer : public Container {
 public:
  explicit TabContainer(std::string name = {});

  int get_tab_count() const;
  void set_current_tab(int index);
  int get_current_tab() const { return current_; }
  Control* get_tab_control(int index) const;
  std::string get_tab_title(int index) const;  // the page's name
  bool tabs_visible = true;
  // The tab's rectangle in the row (local), empty when the tabs are hidden.
  Rect2 get_tab_rect(int index) const;

  Signal<int> tab_changed;   // the current tab became another
  Signal<int> tab_selected;  // a tab was chosen (also the current one again)

  Vec2 _get_minimum_size() const override;
  void _sort_children() override;
  void _draw(Canvas& canvas) override;
  void _gui_input(const InputEvent& ev) override;
  void _on_mouse_exited() override { hover_ = -1; }
  const char* get_theme_class() const override { return "TabContainer"; }
  const char* get_class() const override { return "TabContainer"; }

 private:
  std::vector<Control*> pages() const;
  double bar_height() const;
  double tab_width(int index) const;
  int current_ = 0;
  int hover_ = -1;
};

}  // namespace eng
