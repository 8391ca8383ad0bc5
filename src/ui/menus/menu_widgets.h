// The pieces every main-menu page is made of: the card and back buttons with their sounds, the
// page heading, and lookups by unique name. Pages only build and show; the main menu panel
// decides what a press means.
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/core/node.h"

namespace eng {
class VBoxContainer;
}

// A menu button (card, slot or back button). Its title and subtitle, when it has them, are
// labels in its child "Content" that take no pointer input, so the whole card is the target;
// they dim while the button is disabled.
//
// It ignores the second press of a double click whose first press landed on something else:
// a quick double click on a card that changes the page must not press whatever card of the
// new page lies under the pointer (a slot to overwrite, say).
class MenuButton : public eng::Button {
 public:
  // Longest gap between the two presses of a double click that this button still counts.
  static constexpr double DOUBLE_PRESS_WINDOW_SEC = 1.0;
  static constexpr float DISABLED_CONTENT_ALPHA = 0.5f;

  explicit MenuButton(std::string name = {}, std::string text = {});

  // "Content/Title" and "Content/Subtitle" (nullptr when the button has none).
  eng::Label* title_label() const;
  eng::Label* subtitle_label() const;

  void _gui_input(const eng::InputEvent& ev) override;
  void _process(double delta) override;
  const char* get_class() const override { return "MenuButton"; }

 private:
  double _first_press_at = -1.0;  // wall time of this button's last single press
  bool _dimmed = false;
};

namespace menu_ui {

// A card button of SIZE_MENU_CARD with a title over a two-line subtitle, added to `parent`.
MenuButton* add_card(eng::Node* parent, const std::string& name, const std::string& title,
                     const std::string& subtitle);
// The card's centred column "Content", inset on every side, that lets the pointer through.
eng::VBoxContainer* add_card_content(eng::Control* card, double inset);
// The page's back button "BackBtn" of SIZE_BACK_BTN, centred.
MenuButton* add_back_button(eng::Node* parent, const std::string& text = "  Back  ");
// A page heading in the header face and a dim line under it (no line when `tagline` is empty).
eng::Label* add_heading(eng::Node* parent, const std::string& title, const std::string& tagline = {});
// A centred label in the subtitle face, for status and best-result lines.
eng::Label* add_status_label(eng::Node* parent, const std::string& name, int base_font_size = 22);

// The audio service's click and hover sounds on a button (nothing without the service).
void attach_sounds(eng::BaseButton* button);

// The first descendant of `root` with that name and type (nullptr when there is none).
template <class T>
T* find_unique(const eng::Node* root, const std::string& name) {
  return root ? dynamic_cast<T*>(root->find_child(name, true)) : nullptr;
}

}  // namespace menu_ui
