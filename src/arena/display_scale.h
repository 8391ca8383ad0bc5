// The interface scale as the battle sees it: floating texts and the camera read it, the style
// sheet above writes it when the scale is chosen. One value, so the battle never includes the UI.
#pragma once

struct DisplayScale {
  static inline double ui_scale = 1.0;
  // Phone layout: the interface has grown past the desktop size.
  static bool is_mobile() { return ui_scale > 1.0; }
};
