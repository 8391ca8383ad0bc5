// Layout checks the screen tests share.
#pragma once
#include "engine/core/math.h"

// True when `inner` lies within `outer`, give or take `slack` pixels of rounding.
inline bool rect_inside(const eng::Rect2& inner, const eng::Rect2& outer, double slack = 1.0) {
  return inner.position.x >= outer.position.x - slack && inner.position.y >= outer.position.y - slack &&
         inner.end().x <= outer.end().x + slack && inner.end().y <= outer.end().y + slack;
}
