/*
 * Builds the common frame of a detail panel and completes it in two stages. The constructor
 * creates the heading, the body container and the action button; _ready then runs once, either
 * applies natural sizing or moves the body into a scroll container, connects the button and shows
 * the hint state. natural_size_mode therefore has to be set before _ready. Drawer mode is applied
 * separately on top of this: it gives up the minimum width and adds a close badge.
 */
#include "ui/setup/detail/detail_panel_base.h"

#include <utility>

#include "engine/ui/style_box.h"
#include "ui/style/ui_style.h"

// The outer column holds Content and the action button; Content holds the heading and
// InternalMargin, with InternalVBox inside. The members set here refer to nodes that the tree
// owns.
DetailPanelBase::DetailPanelBase(const std::string& name, const std::string& header, const std::string& action_name,
                                 const std::string& action_caption)
    : eng::PanelContainer() {
  set_name(name);
  add_theme_stylebox_override("panel", UIStyle::panel_details());
  if (auto theme = UIStyle::shared_theme()) set_theme(theme);

  auto* outer = add_new<eng::MarginContainer>("OuterMargin");
  const double m = UIStyle::px(6);
  outer->set_margins(m, m, m, m);
  _outer_margin = outer;
  auto* outer_box = outer->add_new<eng::VBoxContainer>("OuterVBox");
  outer_box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  auto* content = outer_box->add_new<eng::VBoxContainer>("Content");
  content->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(8)));
  // Content takes all spare height, which keeps the button at the bottom edge of the panel.
  content->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _content = content;

  _section_header = add_label(content, "SectionHeader", UIStyle::font_px(16), UIStyle::GOLD, true);
  _section_header->set_text(header);
  _section_header->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);

  auto* inner = content->add_new<eng::MarginContainer>("InternalMargin");
  const double im = UIStyle::px(14);
  inner->set_margins(im, im, im, im);
  inner->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  inner->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  _internal_margin = inner;
  auto* inner_box = inner->add_new<eng::VBoxContainer>("InternalVBox");
  inner_box->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(10)));
  _internal_vbox = inner_box;

  // The action button stays below the scrolling body so it is always in reach.
  auto* action = outer_box->add_new<eng::Button>(action_name, action_caption);
  UIStyle::apply_header_font(action, UIStyle::font_px(18));
  action->set_custom_minimum_size(UIStyle::px(eng::Vec2{240, 52}));
  action->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  _action = action;
}

// The parent owns the label; the returned pointer is only for further setup. A wrapping label also
// expands, as it needs the width of its container to break lines at.
eng::Label* DetailPanelBase::add_label(eng::Control* parent, const std::string& name, int font_size, eng::Color color,
                                       bool header_font, bool wrap) {
  auto* l = parent->add_new<eng::Label>(name);
  if (header_font)
    UIStyle::apply_header_font(l, font_size);
  else
    UIStyle::apply_subtitle_font(l, font_size);
  l->add_theme_color_override("font_color", color);
  if (wrap) {
    l->set_autowrap_mode(eng::AutowrapMode::WORD);
    l->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  }
  return l;
}

void DetailPanelBase::_ready() {
  // A second pass would connect the button again, and one press would then run the action twice.
  if (_started) return;
  _started = true;
  if (natural_size_mode)
    _apply_natural_sizing();
  else
    _wrap_body_in_scroll();
  _action->pressed.connect([this] { _on_action_pressed(); }, this, "_on_action_pressed");
  _show_hint_state();
}

// Puts a scroll container where InternalMargin stood and moves that node inside it. Does nothing
// if this has already been done or if the body no longer sits directly in Content.
void DetailPanelBase::_wrap_body_in_scroll() {
  eng::VBoxContainer* content = _content.get();
  eng::MarginContainer* inner = _internal_margin.get();
  if (!content || !inner || inner->get_parent() != content || _body_scroll.get()) return;
  // Read before anything moves. With the heading at 0 and the body at 1, the scroll container is
  // appended at 2 and moved to 1; the body slips to 2 and is then taken out, leaving heading and
  // scroll.
  const int index = inner->get_index();
  auto scroll = std::make_unique<eng::ScrollContainer>("BodyScroll");
  scroll->set_vertical_scroll_mode(UIStyle::is_mobile() ? eng::ScrollMode::SHOW_ALWAYS : eng::ScrollMode::AUTO);
  scroll->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  scroll->set_v_size_flags(eng::SIZE_EXPAND_FILL);
  // Pointer input over the body reaches the scroll container (wheel, touch drags).
  scroll->mouse_filter = eng::MouseFilter::PASS;
  eng::ScrollContainer* s = content->add_child(std::move(scroll));
  content->move_child(s, index);
  // remove_child hands over ownership, so the same node goes on living inside the scroll container
  // and the handles to the body stay valid.
  std::unique_ptr<eng::Node> moved = content->remove_child(inner);
  s->add_child(std::move(moved));
  inner->set_h_size_flags(eng::SIZE_EXPAND_FILL);
  inner->mouse_filter = eng::MouseFilter::PASS;
  _body_scroll = s;
}

// Passing false only clears the flag; size, margins and badge stay as they are.
void DetailPanelBase::set_drawer_mode(bool enabled) {
  _drawer_mode = enabled;
  if (!enabled) return;
  eng::Vec2 min = get_custom_minimum_size();
  // Only the width is given up, so the drawer can decide it; the minimum height is kept.
  set_custom_minimum_size({0, min.y});
  set_stretch_ratio(1.0);
  if (_drawer_widens_margins()) {
    if (eng::MarginContainer* inner = _internal_margin.get()) {
      const double m = static_cast<int>(DRAWER_MARGIN * UIStyle::ui_scale());
      inner->set_margins(m, m, m, m);
    }
  }
  _build_close_badge();
}

void DetailPanelBase::_build_close_badge() {
  // Keeps a repeated switch to drawer mode from adding a second badge.
  if (_close_btn.get()) return;
  // A layer over the whole panel that lets the pointer through to the body, holding the badge.
  auto* layer = add_new<eng::Control>("CloseLayer");
  layer->mouse_filter = eng::MouseFilter::IGNORE;
  auto* btn = layer->add_new<eng::Button>("CloseButton", "✕");
  const double side = CLOSE_BADGE_SIZE * UIStyle::ui_scale();
  btn->set_custom_minimum_size({side, side});
  // Both side anchors sit on the right edge and both vertical ones on the top, so the badge
  // follows the corner when the panel is resized. With an inset of 8 and a side of 40, for
  // example, it spans from -48 to -8 across and from 8 to 48 down.
  btn->set_anchor(eng::SIDE_LEFT, 1.0);
  btn->set_anchor(eng::SIDE_RIGHT, 1.0);
  btn->set_anchor(eng::SIDE_TOP, 0.0);
  btn->set_anchor(eng::SIDE_BOTTOM, 0.0);
  btn->set_offset(eng::SIDE_LEFT, -CLOSE_BADGE_INSET - side);
  btn->set_offset(eng::SIDE_RIGHT, -CLOSE_BADGE_INSET);
  btn->set_offset(eng::SIDE_TOP, CLOSE_BADGE_INSET);
  btn->set_offset(eng::SIDE_BOTTOM, CLOSE_BADGE_INSET + side);
  eng::FontRef face = UIStyle::load_font_record(UIStyle::HEADER_FONT_RECORD_PATH);
  btn->add_theme_font_override("font", face ? face : UIStyle::header_font());
  btn->add_theme_font_size_override("font_size", static_cast<int>(CLOSE_BADGE_FONT * UIStyle::ui_scale()));
  for (const char* c : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
    btn->add_theme_color_override(c, CLOSE_BADGE_COLOR);
  auto empty = std::make_shared<eng::StyleBoxEmpty>();
  // Every button state gets the empty box, so no frame appears on hover or press and only the
  // glyph is drawn.
  for (const char* s : {"normal", "hover", "pressed", "hover_pressed", "disabled"})
    btn->add_theme_stylebox_override(s, empty);
  btn->pressed.connect([this] { drawer_close_requested.emit(); }, this, "_on_close_pressed");
  _close_btn = btn;
}

// The button is disabled as well as hidden, so showing it again is not enough to make it work. The
// flag is set even if the button no longer exists.
void DetailPanelBase::hide_action_button() {
  _action_hidden = true;
  if (eng::Button* b = _action.get()) {
    b->set_disabled(true);
    b->hide();
  }
}
