/*
 * Turns figures of unknown quality into bounded whole numbers and builds the labels the end
 * screens put in their columns.
 */
#include "ui/in_run/end/end_parts.h"

#include <algorithm>
#include <cmath>

#include "ui/style/ui_style.h"

namespace end_parts {

long long whole(double v) {
  if (!std::isfinite(v)) return 0;
  // The clamp precedes the rounding because llround has no defined result beyond long long.
  return std::llround(std::clamp(v, -1.0e15, 1.0e15));
}

eng::Label* label(eng::Node* parent, const std::string& name, const std::string& text, int font_size,
                  eng::Color color, bool header_font) {
  auto* l = parent->add_new<eng::Label>(name, text);
  l->mouse_filter = eng::MouseFilter::IGNORE;
  if (header_font)
    UIStyle::apply_header_font(l, font_size);
  else
    UIStyle::apply_subtitle_font(l, font_size);
  l->add_theme_color_override("font_color", color);
  return l;
}

}  // namespace end_parts
