// Small pieces the end-of-wave and end-of-run screens share: whole numbers from figures that may
// be anything, labels that ignore the pointer. Internal to these screens.
#pragma once
#include <string>

#include "engine/ui/label.h"

namespace end_parts {

// Rounded half away from zero; 0 for a figure that is not finite, clamped far beyond any run.
long long whole(double v);

// A label in the header or the subtitle face at `font_size` (as given, no scale applied).
eng::Label* label(eng::Node* parent, const std::string& name, const std::string& text, int font_size,
                  eng::Color color, bool header_font);

}  // namespace end_parts
