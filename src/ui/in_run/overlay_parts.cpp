/*
 * Helpers that add ready-styled nodes to a parent and return plain pointers, while the parent owns
 * the nodes. The root alone stops the pointer; backdrop, columns, labels and gaps ignore it, so
 * presses outside a button end at the root.
 */
#include "ui/in_run/overlay_parts.h"

#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"

namespace overlay {

void setup_root(eng::Control* root) {
  root->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  root->mouse_filter = eng::MouseFilter::STOP;
  root->set_time_mode(eng::TimeMode::WALL);
  if (auto theme = UIStyle::shared_theme()) root->set_theme(theme);
  // Hidden last, so each overlay starts invisible and its holder must show it.
  root->hide();
}

eng::ColorRect* add_backdrop(eng::Control* root, eng::Color color) {
  auto* back = root->add_new<eng::ColorRect>("Backdrop", color);
  back->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  back->mouse_filter = eng::MouseFilter::IGNORE;
  return back;
}

// The returned column sits inside a full-screen "<name>Center" container, which does the centring.
eng::VBoxContainer* add_centered_column(eng::Control* root, const std::string& name, double width,
                                        double height, double gap) {
  auto* center = root->add_new<eng::CenterContainer>(name + "Center");
  center->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  center->set_fit_children(eng::FitMode::WHOLE);  // whole on a narrow canvas
  center->mouse_filter = eng::MouseFilter::IGNORE;
  auto* col = center->add_new<eng::VBoxContainer>(name);
  col->mouse_filter = eng::MouseFilter::IGNORE;
  col->set_custom_minimum_size(UIStyle::px(eng::Vec2{width, height}));
  col->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(gap)));
  col->set_alignment(eng::BoxAlignment::CENTER);
  return col;
}

// font_size is used as given, so callers pass it through UIStyle::font_px, whereas min_width is a
// base size scaled here.
eng::Label* add_label(eng::Node* parent, const std::string& name, const std::string& text, int font_size,
                      eng::Color color, bool header_font, double min_width) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  if (header_font)
    UIStyle::apply_header_font(l, font_size);
  else
    l->add_theme_font_size_override("font_size", font_size);
  l->add_theme_color_override("font_color", color);
  l->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  // Wrapping needs a width to wrap at; with 0 the label is left without either.
  if (min_width > 0) {
    l->set_autowrap_mode(eng::AutowrapMode::WORD);
    l->set_custom_minimum_size({UIStyle::px(min_width), 0});
  }
  return l;
}

// Callers wanting a full-width button override the size flag afterwards, as the evolution cards
// do.
eng::Button* add_button(eng::Node* parent, const std::string& name, const std::string& text, int font_size,
                        double min_w, double min_h) {
  auto* b = parent->add_new<eng::Button>(name, text);
  UIStyle::apply_header_font(b, font_size);
  b->set_custom_minimum_size(UIStyle::px(eng::Vec2{min_w, min_h}));
  b->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  return b;
}

std::string caption(const std::string& text) { return "  " + text + "  "; }

void add_gap(eng::BoxContainer* box, double base) {
  // The gap is scaled like the other base sizes and adds to the box's own separation.
  eng::Control* gap = box->add_spacer(UIStyle::px(base));
  gap->mouse_filter = eng::MouseFilter::IGNORE;
}

}  // namespace overlay
