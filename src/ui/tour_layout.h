// Where a guided-tour step puts its spotlight and callout: the padded hole around the target,
// the four dim bands around the hole, and the callout below the target, above it, or at the
// bottom centre when neither side fits; centred on the screen when there is no target.
// Pure arithmetic on rectangles, so the rules are tested without a screen.
#pragma once
#include <array>
#include <optional>

#include "engine/core/math.h"

struct TourLayout {
  static constexpr double HIGHLIGHT_PAD = 8.0;
  static constexpr double SCREEN_MARGIN = 16.0;
  static constexpr double CALLOUT_GAP = 12.0;

  enum class Placement { BELOW, ABOVE, BOTTOM_CENTRE, CENTRED };

  bool has_target = false;
  eng::Rect2 hole;                   // the highlight frame; empty without a target
  std::array<eng::Rect2, 4> bands;   // above, below, left, right of the hole
  eng::Vec2 callout_position;
  Placement placement = Placement::CENTRED;

  // `target` is the target's rectangle on screen (none when it is missing or freed),
  // `callout_size` the callout's size (its width already at least its minimum width).
  static TourLayout compute(const std::optional<eng::Rect2>& target, eng::Vec2 callout_size,
                            eng::Vec2 screen_size);
};
