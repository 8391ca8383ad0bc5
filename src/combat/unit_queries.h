// Neighbourhood questions over a side's list: through the arena's grid when it offers one for
// that list, else by walking the list. Both ways give the same answer to the last bit: the
// nearest is the first listed of equally near units, and visits happen in list order.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The sum, in list order, of term(unit, position, radius, out) over the units of `list` for
// which it gives one (returns true with `out` set), where all it takes lie within
// radius_for(largest body radius of the list) of `from`. With a grid only the cells reaching
// into that circle are looked at, and the terms see the grid's copies of the unit's position
// and body radius (the same numbers); the terms are added in list order either way, so the sum
// comes out the same to the last bit. A term may not ask another question.
template <class RadiusFor, class Term>
eng::Vec2 sum_within(Arena* arena, const UnitList& list, eng::Vec2 from, RadiusFor&& radius_for, Term&& term) {
  eng::Vec2 walked;
  auto walk = [&] {
    eng::Vec2 out;
    for (Unit* u : list)
      if (u && term(u, u->position, u->body_radius, out)) walked += out;
    return walked;
  };
  const UnitGrid* grid = use_grid(arena, list, from);
  if (!grid) return walk();
  // One pixel past the radius covers any rounding in the terms' own distance tests.
  const double r = radius_for(grid->max_radius()) + 1.0;
  // The terms found, kept by list index and marked in a bit set over the list, then added in
  // list order: cheaper than sorting them.
  static std::vector<uint64_t> marks;
  static std::vector<eng::Vec2> terms;
  const size_t words = (grid->units().size() + 63) / 64;
  if (marks.size() < words) marks.resize(words, 0);
  if (terms.size() < grid->units().size()) terms.resize(grid->units().size());
  size_t lo_word = words, hi_word = 0;
  grid->visit_circle(from, r, [&](uint32_t i, eng::Vec2 at, double radius) {
    if (!term(grid->units()[i], at, radius, terms[i])) return;
    const size_t w = i / 64;
    marks[w] |= uint64_t{1} << (i % 64);
    lo_word = std::min(lo_word, w);
    hi_word = std::max(hi_word, w);
  });
  eng::Vec2 sum;
  for (size_t w = lo_word; w <= hi_word && w < words; ++w) {
    for (uint64_t m = marks[w]; m; m &= m - 1) sum += terms[w * 64 + static_cast<size_t>(__builtin_ctzll(m))];
    marks[w] = 0;
  }
  if (!arena->checking_grid_answers()) return sum;
  const eng::Vec2 by_walk = walk();
  arena->count_grid_answer(std::memcmp(&sum, &by_walk, sizeof(eng::Vec2)) == 0);
  return by_walk;
}

}  // namespace unit_queries
