// Tabs: each child control is a page, shown one at a time under a row of tabs titled by the
// page's name (or set_tab_title). Style boxes "tab_selected", "tab_unselected", "tab_hovered"
// and "panel"; colours "font_selected_color", "font_unselected_color", "font_hovered_color";
// constant "tab_separation".
#pragma once
#include <map>

#include "engine/ui/container.h"

namespace eng {

class TabContainer : public Container {
 public:
  explicit TabContainer(std::string name = {});

  int get_tab_count() const;
  void set_current_tab(int index);
  int get_current_tab() const { return current_; }
  Control* get_tab_control(int index) const;
  Control* get_current_tab_control() const { return get_tab_control(current_); }
  void set_tab_title(int index, const std::string& title);
  std::string get_tab_title(int index) const;
  void set_tab_hidden(int index, bool hidden);
  bool is_tab_hidden(int index) const;
  bool tabs_visible = true;
  // The tab's rectangle in the row (local), empty for a hidden tab.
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
  std::map<ObjectId, std::string> titles_;
  std::map<ObjectId, bool> hidden_;
};

}  // namespace eng
