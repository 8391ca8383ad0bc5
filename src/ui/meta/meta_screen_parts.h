// Building blocks of the menu-level screens (talents, infinite-run set-up): the same framed page
// as the main menu, a heading, status lines, the scrolling list and the bottom row of buttons.
// Internal to these screens.
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"

namespace meta_ui {

// Full screen, on the wall clock, in the shared theme, taking every pointer event, with the
// menu's deep backdrop and frame.
void setup_root(eng::Control* root);
// The page's column inside the frame, with the heading and tagline at its top.
eng::VBoxContainer* add_page_column(eng::Control* root, const std::string& title, const std::string& tagline);
// A centred status line in the subtitle face.
eng::Label* add_line(eng::Node* parent, const std::string& name, int base_font_size, eng::Color color);
// A vertical list that takes the free height; its bar always shows on phones.
eng::ScrollContainer* add_scroll(eng::Node* parent, const std::string& name);
// The centred row of page buttons at the bottom, and a button in it.
eng::HBoxContainer* add_button_row(eng::Node* parent);
eng::Button* add_button(eng::HBoxContainer* row, const std::string& name, const std::string& caption);

}  // namespace meta_ui
