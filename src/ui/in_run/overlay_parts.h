// Building blocks the in-run overlays share: the full-screen root that takes all pointer input
// and runs on the wall clock, the dark backdrop, centred columns, labels and buttons in the
// game's faces. Internal to these screens.
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"

namespace overlay {

// Full screen, hidden, on the wall clock (so nothing of it waits on game time), taking every
// pointer event, in the shared theme.
void setup_root(eng::Control* root);

// A full-screen rectangle of `color` that lets the pointer through to the root.
eng::ColorRect* add_backdrop(eng::Control* root, eng::Color color);

// A column centred on the screen, at least width x height (base sizes, scaled), with a gap.
eng::VBoxContainer* add_centered_column(eng::Control* root, const std::string& name, double width,
                                        double height, double gap);

// Centred, word-wrapped (when min_width > 0, at least that wide) label that ignores the pointer.
eng::Label* add_label(eng::Node* parent, const std::string& name, const std::string& text, int font_size,
                      eng::Color color, bool header_font, double min_width = 0.0);

// A button in the header face, at least min_w x min_h (base sizes, scaled), centred in a column.
eng::Button* add_button(eng::Node* parent, const std::string& name, const std::string& caption, int font_size,
                        double min_w, double min_h);

// "  Continue  ": captions built in code carry two blanks on each side.
std::string caption(const std::string& text);

// A fixed gap in a box.
void add_gap(eng::BoxContainer* box, double base);

}  // namespace overlay
