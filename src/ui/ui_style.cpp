// UI scale state.
#include "ui/ui_style.h"

#include "engine/os.h"

namespace {
// Kept apart from UI_SCALE, because applying 1.0 also counts and must block later calls.
bool g_scale_applied = false;
}

double UIStyle::detect_scale(const std::string& os_name) {
  return (os_name == "Android" || os_name == "iOS") ? MOBILE_SCALE : DESKTOP_SCALE;
}

double UIStyle::detect_scale() { return detect_scale(eng::os::os_name()); }

void UIStyle::apply_scale(double scale) {
  if (g_scale_applied) return;
  g_scale_applied = true;
  UI_SCALE = scale;
}

bool UIStyle::is_scale_applied() { return g_scale_applied; }

bool UIStyle::is_mobile() { return UI_SCALE > 1.0; }

void UIStyle::reset_for_tests() {
  g_scale_applied = false;
  // UI_SCALE is a reference, so this resets DisplayScale::ui_scale as well.
  UI_SCALE = DESKTOP_SCALE;
}
