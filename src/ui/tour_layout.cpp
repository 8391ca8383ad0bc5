/*
 * Turns a target, a callout size and a screen size into dim bands, a padded hole and a callout
 * position, keeping nothing between calls. Without a target, the first band alone dims the whole
 * screen.
 */
#include "ui/tour_layout.h"

#include <algorithm>

TourLayout TourLayout::compute(const std::optional<eng::Rect2>& target, eng::Vec2 callout_size,
                               eng::Vec2 screen_size) {
  TourLayout out;
  const double W = screen_size.x, H = screen_size.y;
  const double w = callout_size.x, h = callout_size.y;
  if (!target) {
    out.bands[0] = eng::Rect2(0, 0, W, H);
    out.callout_position = {(W - w) * 0.5, (H - h) * 0.5};
    out.placement = Placement::CENTRED;
    return out;
  }
  out.has_target = true;
  const eng::Rect2& t = *target;
  eng::Rect2 hole = t.grow(HIGHLIGHT_PAD);
  out.hole = hole;
  const double hx = hole.position.x, hy = hole.position.y;
  const double hr = hole.end().x, hb = hole.end().y;
  out.bands[0] = eng::Rect2(0, 0, W, std::max(0.0, hy));
  out.bands[1] = eng::Rect2(0, hb, W, std::max(0.0, H - hb));
  // The side bands span just the hole's height, so they don't overlap the upper and lower ones.
  out.bands[2] = eng::Rect2(0, hy, std::max(0.0, hx), hole.size.y);
  out.bands[3] = eng::Rect2(hr, hy, std::max(0.0, W - hr), hole.size.y);

  // A callout wider than the screen keeps the left margin rather than leaving the screen left.
  const double left = std::max(SCREEN_MARGIN, std::min(t.position.x, W - w - SCREEN_MARGIN));
  const double below_top = t.end().y + HIGHLIGHT_PAD + CALLOUT_GAP;
  const double above_top = t.position.y - HIGHLIGHT_PAD - CALLOUT_GAP - h;
  // With H = 720, a callout 150 high and a target ending at 500, below_top is 520 and 520 + 150 +
  // 16 = 686 fits. A target ending at 560 needs 746, so the space above is tried.
  if (below_top + h + SCREEN_MARGIN <= H) {
    out.callout_position = {left, below_top};
    out.placement = Placement::BELOW;
  } else if (above_top > SCREEN_MARGIN) {
    out.callout_position = {left, above_top};
    out.placement = Placement::ABOVE;
  } else {
    out.callout_position = {(W - w) * 0.5, H - SCREEN_MARGIN - h};
    out.placement = Placement::BOTTOM_CENTRE;
  }
  return out;
}
