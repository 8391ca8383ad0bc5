// Neighbourhood questions over a side's list: through the arena's grid when it offers one for
// that list, else by walking the list. Both ways give the same answer to the last bit: the
// nearest is the first listed of equally near units, and visits happen in list order.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "arena/arena.h"
#include "arena/unit_grid.h"
#include "combat/unit.h"

namespace unit_queries {

inline bool finite(eng::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The grid for `list`, when there is one worth asking from `from`.
inline const UnitGrid* use_grid(Arena* arena, const UnitList& list, eng::Vec2 from) {
  if (!arena || list.size() < Arena::GRID_MIN_UNITS || !finite(from)) return nullptr;
  return arena->grid_of(list);
}

// The walk over the whole list: the first listed of the nearest accepted.
template <class Accept>
Unit* nearest_by_walk(const UnitList& list, eng::Vec2 from, Accept&& accept) {
  Unit* best = nullptr;
  double best_d2 = 0.0;
  for (Unit* u : list) {
    if (!u) continue;
    const double d2 = from.distance_squared_to(u->position);
    if (!accept(u, d2)) continue;
    if (!best || d2 < best_d2) {
      best = u;
      best_d2 = d2;
    }
  }
  return best;
}

// The unit of `list` nearest to `from` (squared distance) that `accept(unit, d2)` takes, the
// first listed of equals; nullptr for none. `max_d2` only narrows the search: `accept` must
// refuse everything beyond it.
template <class Accept>
Unit* nearest(Arena* arena, const UnitList& list, eng::Vec2 from, Accept&& accept,
              double max_d2 = INFINITY) {
  if (const UnitGrid* grid = use_grid(arena, list, from)) {
    const int i = grid->nearest(from, accept, max_d2);
    Unit* found = i < 0 ? nullptr : grid->units()[static_cast<size_t>(i)];
    if (!arena->checking_grid_answers()) return found;
    Unit* walked = nearest_by_walk(list, from, accept);
    arena->count_grid_answer(found == walked);
    return walked;
  }
  return nearest_by_walk(list, from, accept);
}

// Calls fn(unit, position, radius) in list order for every unit of `list` that
// `accept(unit, position, radius)` takes, where all it takes lie within radius_for(largest body
// radius of the list) of `from`. With a grid only the cells reaching into that circle are looked
// at, and both see the grid's copies of the unit's position and body radius (the same numbers).
// Neither may ask another question.
template <class RadiusFor, class Accept, class Fn>
void for_each_within(Arena* arena, const UnitList& list, eng::Vec2 from, RadiusFor&& radius_for,
                     Accept&& accept, Fn&& fn) {
  if (const UnitGrid* grid = use_grid(arena, list, from)) {
    // One pixel past the radius covers any rounding in the callers' own distance tests.
    const double r = radius_for(grid->max_radius()) + 1.0;
    // The accepted, marked in a bit set over the list and read back in list order: cheaper
    // than sorting them.
    static std::vector<uint64_t> marks;
    static std::vector<uint32_t> found;
    const size_t words = (grid->units().size() + 63) / 64;
    if (marks.size() < words) marks.resize(words, 0);
    size_t lo_word = words, hi_word = 0;
    grid->visit_circle(from, r, [&](uint32_t i, eng::Vec2 at, double radius) {
      if (!accept(grid->units()[i], at, radius)) return;
      const size_t w = i / 64;
      marks[w] |= uint64_t{1} << (i % 64);
      lo_word = std::min(lo_word, w);
      hi_word = std::max(hi_word, w);
    });
    found.clear();
    for (size_t w = lo_word; w <= hi_word && w < words; ++w) {
      for (uint64_t m = marks[w]; m; m &= m - 1)
        found.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(m))));
      marks[w] = 0;
    }
    if (arena->checking_grid_answers()) {
      std::vector<const Unit*> by_grid, by_walk;
      for (uint32_t i : found) by_grid.push_back(grid->units()[i]);
      for (Unit* u : list)
        if (u && accept(u, u->position, u->body_radius)) by_walk.push_back(u);
      arena->count_grid_answer(by_grid == by_walk);
    } else {
      for (uint32_t i : found) fn(grid->units()[i], grid->position(i), grid->radius(i));
      return;
    }
  }
  for (Unit* u : list)
    if (u && accept(u, u->position, u->body_radius)) fn(u, u->position, u->body_radius);
}

}  // namespace unit_queries
