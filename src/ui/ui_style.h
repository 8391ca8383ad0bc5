// The interface's central style: the process-wide UI scale detected at start and the phone
// layout test every screen (and the battle camera) asks. Pure state and queries; drawing code
// reads these values, nothing here draws.
#pragma once
#include <string>

#include "arena/display_scale.h"

class UIStyle {
 public:
  static constexpr double DESKTOP_SCALE = 1.0;
  static constexpr double MOBILE_SCALE = 1.4;

  // 1.0 until the first apply_scale; then the scale stored there. The battle reads the same
  // value through DisplayScale.
  static inline double& UI_SCALE = DisplayScale::ui_scale;

  // The scale for an operating system name ("Android" and "iOS" get the phone scale).
  static double detect_scale(const std::string& os_name);
  static double detect_scale();  // for the running system
  // Stores the scale once; later calls change nothing.
  static void apply_scale(double scale);
  static bool is_scale_applied();
  // True when the phone layout is in use (UI_SCALE above 1.0).
  static bool is_mobile();

  // Back to 1.0 and not applied.
  static void reset_for_tests();
};
