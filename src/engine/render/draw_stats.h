// What drawing one frame cost the renderer: calls handed to it, triangles, and the pixels those
// covered (a pixel drawn twice counts twice), so overdraw shows as more than one screen.
#pragma once
#include <cstddef>
#include <cstdint>

namespace eng {

struct DrawStats {
  int geometry_calls = 0;     // geometry, rectangle-fill and copy calls
  int64_t triangles = 0;      // a filled rectangle or a copy counts as two
  double covered_pixels = 0;  // in canvas pixels, clipped to the clip and the canvas
  double canvas_pixels = 0;
  size_t texture_bytes = 0;   // textures the renderer holds after the frame
  bool presented = true;      // false when the frame showed what the last one did and was skipped

  double fill_screens() const { return canvas_pixels > 0 ? covered_pixels / canvas_pixels : 0.0; }
  double texture_mb() const { return static_cast<double>(texture_bytes) / (1024.0 * 1024.0); }
};

}  // namespace eng
