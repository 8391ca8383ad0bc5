/*
 * Builds the shared buttons, headings and labels and filters the presses that reach a MenuButton.
 * The builders create nodes under the given parent, style them through UIStyle and hand back a
 * pointer for the page to wire up. Cards and MenuButton are tied by node names: add_card makes
 * "Content", "Title" and "Subtitle", and the lookups and the dimming find them again by those
 * strings. Renaming one side alone makes the lookups come back empty without a compile error.
 */
#include "ui/menus/menu_widgets.h"

#include "audio/audio_director.h"
#include "engine/ui/container.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "ui/style/tiered.h"
#include "ui/style/ui_style.h"

MenuButton::MenuButton(std::string name, std::string text) : eng::Button(std::move(name), std::move(text)) {}

eng::Label* MenuButton::title_label() const { return dynamic_cast<eng::Label*>(get_node("Content/Title")); }

eng::Label* MenuButton::subtitle_label() const {
  return dynamic_cast<eng::Label*>(get_node("Content/Subtitle"));
}

// Only left presses are filtered; releases, motion and keys go straight to the base button. A
// single press at 10.0 s is remembered, so a double click at 10.3 s passes. On a button that holds
// -1, the double click is swallowed.
void MenuButton::_gui_input(const eng::InputEvent& ev) {
  if (ev.is_mouse_button() && ev.button_index == eng::MOUSE_BUTTON_LEFT && ev.pressed) {
    const double now = get_tree() ? get_tree()->get_wall_time() : 0.0;
    if (ev.double_click) {
      const bool began_here = _first_press_at >= 0.0 && now - _first_press_at <= DOUBLE_PRESS_WINDOW_SEC;
      // One single press vouches for one double click; the next one needs a new single press
      // first.
      _first_press_at = -1.0;
      if (!began_here) {
        // Marked as handled and kept from the base class, so no press starts here.
        accept_event();
        return;
      }
    } else {
      _first_press_at = now;
    }
  }
  eng::Button::_gui_input(ev);
}

void MenuButton::_process(double) {
  // Forgets the press once the page is hidden, so it can't vouch for a double click after the page
  // returns. It stands before the early return below, which is taken whenever the disabled state
  // is unchanged.
  if (!is_visible_in_tree()) _first_press_at = -1.0;
  if (_dimmed == is_disabled()) return;
  _dimmed = is_disabled();
  if (auto* content = dynamic_cast<eng::Control*>(find_child("Content", false)))
    content->modulate = _dimmed ? eng::Color(1, 1, 1, DISABLED_CONTENT_ALPHA) : eng::Color::white();
}

namespace menu_ui {

eng::VBoxContainer* add_card_content(eng::Control* card, double inset) {
  auto* content = card->add_new<eng::VBoxContainer>("Content");
  content->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
  content->set_offset(eng::SIDE_LEFT, inset);
  content->set_offset(eng::SIDE_TOP, inset);
  // Right and bottom offsets count from the far edges, hence the minus: an inset of 18 on a 300
  // wide card leaves 18 to 282.
  content->set_offset(eng::SIDE_RIGHT, -inset);
  content->set_offset(eng::SIDE_BOTTOM, -inset);
  content->set_alignment(eng::BoxAlignment::CENTER);
  content->add_theme_constant_override("separation", static_cast<int>(UIStyle::px(6)));
  // The column covers most of the card and would otherwise take the pointer from the button
  // beneath it.
  content->mouse_filter = eng::MouseFilter::IGNORE;
  return content;
}

MenuButton* add_card(eng::Node* parent, const std::string& name, const std::string& title,
                     const std::string& subtitle) {
  auto* card = parent->add_new<MenuButton>(name);
  card->set_custom_minimum_size(UIStyle::current().SIZE_MENU_CARD);
  card->set_clip_contents(true);
  auto* content = add_card_content(card, UIStyle::px(18));

  auto* t = content->add_new<eng::Label>("Title", title);
  UIStyle::apply_header_font(t, UIStyle::font_px(28));
  t->add_theme_color_override("font_color", UIStyle::GOLD_BRIGHT);
  t->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  t->mouse_filter = eng::MouseFilter::IGNORE;

  auto* s = content->add_new<eng::Label>("Subtitle", subtitle);
  UIStyle::apply_subtitle_font(s, UIStyle::font_px(21));
  s->add_theme_color_override("font_color", UIStyle::TEXT_PRIMARY);
  s->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  s->mouse_filter = eng::MouseFilter::IGNORE;
  return card;
}

// The text is the button's own, with no "Content" child, so the dimming in _process finds nothing
// to change here.
MenuButton* add_back_button(eng::Node* parent, const std::string& text) {
  auto* back = parent->add_new<MenuButton>("BackBtn", text);
  back->set_custom_minimum_size(UIStyle::current().SIZE_BACK_BTN);
  back->set_theme_type_variation("SecondaryButton");
  UIStyle::apply_header_font(back, UIStyle::font_px(22));
  back->set_h_size_flags(eng::SIZE_SHRINK_CENTER);
  return back;
}

// Returns the heading; the tagline is reachable only by its node name.
eng::Label* add_heading(eng::Node* parent, const std::string& title, const std::string& tagline) {
  auto* heading = parent->add_new<TieredLabel>("Heading", title, TieredLabel::Tier::DISPLAY);
  UIStyle::apply_header_font(heading);
  heading->add_theme_color_override("font_color", UIStyle::GOLD);
  heading->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  if (!tagline.empty()) {
    auto* line = parent->add_new<eng::Label>("Tagline", tagline);
    UIStyle::apply_subtitle_font(line, UIStyle::font_px(24));
    line->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
    line->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  }
  return heading;
}

eng::Label* add_status_label(eng::Node* parent, const std::string& name, int base_font_size) {
  auto* label = parent->add_new<eng::Label>(name);
  UIStyle::apply_subtitle_font(label, UIStyle::font_px(base_font_size));
  label->add_theme_color_override("font_color", UIStyle::TEXT_DIM);
  label->set_horizontal_alignment(eng::HorizontalAlignment::CENTER);
  return label;
}

void attach_sounds(eng::BaseButton* button) {
  AudioDirector* audio = AudioDirector::instance();
  if (!audio || !button) return;
  audio->attach_button_sfx(button);
  audio->attach_button_hover_sfx(button);
}

}  // namespace menu_ui
