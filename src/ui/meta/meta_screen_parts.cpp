/*
 * Fills in the controls a menu-level page is made of and returns raw pointers to them for the
 * caller to finish. A page starts with setup_root on its root control, and add_page_column then
 * hangs a margin and a column beside the backdrop and frame. Lines, scroll lists and button rows
 * go under whatever parent the caller passes. Nothing is kept between calls, so the functions
 * share only the style lookups in UIStyle.
 */
#include "ui/meta/meta_screen_parts.h"

#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "ui/menus/menu_widgets.h"
#include "ui/style/scroll_fixes.h"
#include "ui/style/ui_style.h"

namespace meta_ui {

namespace {
// These are used as they stand, while separations go through UIStyle::px. The column's margins
// exceed the frame's inset by 110 - 24 = 86 at the sides and 64 - 24 = 40 above and below.
constexpr double FRAME_INSET = 24;
constexpr double SIDE_MARGIN = 110;
constexpr double EDGE_MARGIN = 64;
}  // namespace

// Call this before add_page_column, so that backdrop and frame precede the page among the root's
// children.
void setup_root(eng::Control* root) {
  root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  root->mouse_filter = eng::MouseFilter::STOP;
  root->set_time_mode(eng::TimeMode::WALL);
  if (auto theme = UIStyle::shared_theme()) root->set_theme(theme);
  auto* bg = root->add_new<eng::ColorRect>("Backdrop", UIStyle::BG_DEEP);
  bg->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  bg->mouse_filter = eng::MouseFilter::IGNORE;
  auto* frame = root->add_new<eng::Panel>("Frame");
  frame->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT, FRAME_INSET);
  frame->mouse_filter = eng::MouseFilter::IGNORE;
}

eng::VBoxContainer* add_page_column(eng::Control* root, const std::string& title, const std::string& tagline) {
  auto* margin = root->add_new<eng::MarginContainer>("Margin");
  margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  margin->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  margin->mouse_filter = eng::MouseFilter::IGNORE;
  // Device insets add to the top and bottom margins only, so the column moves while the frame
  // stays.
  const double top = EDGE_MARGIN + UIStyle::mobile_safe_area_top_inset();
  const double bottom = EDGE_MARGIN + UIStyle::mobile_safe_area_bottom_inset();
  margin->set_margins(SIDE_MARGIN, top, SIDE_MARGIN, bottom);
  auto* col = margin->add_new<eng::VBoxContainer>("Column");
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(14)));
  menu_ui::add_heading(col, title, tagline);
  return col;
}

eng::Label* add_line(eng::Node* parent, const std::string& name, int base_font_size, eng::Color color) {
  auto* label = parent->add_new<eng::Label>(name);
  label->mouse_filter = eng::MouseFilter::IGNORE;
  // The caller passes an unscaled size; font_px converts it here.
  UIStyle::apply_subtitle_font(label, UIStyle::font_px(base_font_size));
  label->add_theme_color_override("font_color", color);
  label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  return label;
}

eng::ScrollContainer* add_scroll(eng::Node* parent, const std::string& name) {
  auto* scroll = parent->add_new<eng::ScrollContainer>(name);
  scroll->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  scroll->set_vertical_scroll_mode(UIStyle::is_mobile() ? eng::ScrollMode::SHOW_ALWAYS : eng::ScrollMode::AUTO);
  if (UIStyle::is_mobile()) ManualTouchScroll::apply(scroll);
  return scroll;
}

eng::HBoxContainer* add_button_row(eng::Node* parent) {
  auto* row = parent->add_new<eng::HBoxContainer>("Buttons");
  row->mouse_filter = eng::MouseFilter::IGNORE;
  row->set_alignment(eng::BoxAlignment::CENTER);
  row->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(24)));
  return row;
}

eng::Button* add_button(eng::HBoxContainer* row, const std::string& name, const std::string& caption) {
  auto* b = row->add_new<eng::Button>(name, caption);
  b->set_custom_minimum_size(UIStyle::current().SIZE_BACK_BTN);
  UIStyle::apply_header_font(b, UIStyle::font_px(22));
  return b;
}

}  // namespace meta_ui
