/*
 * Sorts units into square cells and keeps that sorting current as single units move. A build sizes
 * the grid to the units' spread and records each unit's cell, position and radius; later moves
 * update those records in place. Once a unit leaves the grid, moves are ignored until the next
 * build.
 */
#include "arena/unit_grid.h"

#include <algorithm>

bool UnitGrid::build(const std::vector<Unit*>& units) {
  // Set true only at the very end, so every early return leaves the grid marked unusable.
  usable_ = false;
  needs_rebuild_ = false;
  units_.assign(units.begin(), units.end());
  cell_of_.assign(units_.size(), -1);
  place_.assign(units_.size(), 0);
  pos_.resize(units_.size());
  radius_.resize(units_.size());
  if (units_.empty()) return false;
  double lo_x = INFINITY, lo_y = INFINITY, hi_x = -INFINITY, hi_y = -INFINITY;
  max_radius_ = 0.0;
  for (const Unit* u : units_) {
    const eng::Vec2 p = u->position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    lo_x = std::min(lo_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_x = std::max(hi_x, p.x);
    hi_y = std::max(hi_y, p.y);
    max_radius_ = std::max(max_radius_, u->body_radius);
  }
  const double w = std::floor((hi_x - lo_x) / CELL) + 1.0 + 2.0 * BORDER_CELLS;
  const double h = std::floor((hi_y - lo_y) / CELL) + 1.0 + 2.0 * BORDER_CELLS;
  // Checked in doubles before the casts, so a huge spread cannot overflow an int; the negated form
  // also rejects NaN.
  if (!(w * h <= MAX_CELLS)) return false;
  w_ = static_cast<int>(w);
  h_ = static_cast<int>(h);
  x0_ = lo_x - BORDER_CELLS * CELL;
  y0_ = lo_y - BORDER_CELLS * CELL;
  const size_t ncell = static_cast<size_t>(w_) * static_cast<size_t>(h_);
  // The cell array only grows, so a smaller grid reuses the existing vectors.
  if (cells_.size() < ncell) cells_.resize(ncell);
  for (size_t c = 0; c < ncell; ++c) cells_[c].clear();
  for (size_t i = 0; i < units_.size(); ++i) {
    int cx = 0, cy = 0;
    // The border keeps every unit inside; a rounding surprise just means no grid.
    pos_[i] = units_[i]->position;
    radius_[i] = units_[i]->body_radius;
    if (!cell_coords(pos_[i], cx, cy)) return false;
    const int c = cy * w_ + cx;
    cell_of_[i] = c;
    add_to_cell(c, static_cast<uint32_t>(i));
  }
  usable_ = true;
  return true;
}

void UnitGrid::moved(size_t index, const Unit* unit) {
  if (!usable_ || needs_rebuild_ || index >= units_.size() || units_[index] != unit) return;
  // Only raised here, so it stays an upper bound even if the largest unit shrinks.
  max_radius_ = std::max(max_radius_, unit->body_radius);
  pos_[index] = unit->position;
  radius_[index] = unit->body_radius;
  int cx = 0, cy = 0;
  if (!cell_coords(pos_[index], cx, cy)) {
    needs_rebuild_ = true;
    return;
  }
  const int c = cy * w_ + cx;
  const int old = cell_of_[index];
  std::vector<Member>& from = cells_[static_cast<size_t>(old)];
  const uint32_t place = place_[index];
  if (c == old) {
    from[place].pos = pos_[index];
    from[place].radius = radius_[index];
    return;
  }
  // Order within a cell does not matter: answers are put in list order by index.
  from[place] = from.back();
  // The last member has filled the gap: if 4 leaves {4, 9, 7}, 7 takes place 0. This must precede
  // pop_back, which removes that slot when the leaver was last.
  place_[from[place].index] = place;
  from.pop_back();
  cell_of_[index] = c;
  add_to_cell(c, static_cast<uint32_t>(index));
}
