// A uniform grid over one side's living units, so a unit's questions about its neighbours
// (nearest opponent, who is in reach, whom to keep apart from) look at the cells around it
// instead of the whole side. It answers exactly as a walk over the side's list would: distances
// are always taken from the units' current positions, and of equally near units the one listed
// first wins.
//
// The arena builds it within a physics tick and every unit reports its own movement back
// (moved), so the grid's copy of each position and body radius is the unit's own and each unit
// sits in the cell of its position; nothing else moves a unit during a tick. A unit that leaves
// the covered area, or a position that is not finite, makes the grid ask for a rebuild (or,
// when it cannot be built, for a plain walk).
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "combat/unit.h"
#include "engine/core/math.h"

class UnitGrid {
 public:
  static constexpr double CELL = 64.0;
  // Free cells kept around the units' bounding box, so ordinary movement stays inside.
  static constexpr int BORDER_CELLS = 2;
  static constexpr int MAX_CELLS = 16384;

  // Buckets `units` by position; false (and nothing usable) when a position is not finite or
  // the units are spread too far apart for a grid.
  bool build(const std::vector<Unit*>& units);
  bool usable() const { return usable_; }
  // The covered area no longer holds every unit: build again before the next question.
  bool needs_rebuild() const { return needs_rebuild_; }
  const std::vector<Unit*>& units() const { return units_; }
  eng::Vec2 position(size_t index) const { return pos_[index]; }
  double radius(size_t index) const { return radius_[index]; }
  // Largest body radius among the units, for the reach of a question.
  double max_radius() const { return max_radius_; }

  // Unit `index` (of the built list) is now at its current position.
  void moved(size_t index, const Unit* unit);

  // Tests: every copy read is compared with the unit's own value; differences are counted.
  void set_verify(bool on) { verify_ = on; }
  uint64_t mismatches() const { return mismatches_; }

  // Calls fn(index, position, radius) for every unit in the cells overlapping the box [lo, hi].
  template <class Fn>
  void visit_box(eng::Vec2 lo, eng::Vec2 hi, Fn&& fn) const;

  // Calls fn(index, position, radius) for every unit in the cells that reach into the circle (a
  // superset of the units inside it).
  template <class Fn>
  void visit_circle(eng::Vec2 center, double radius, Fn&& fn) const;

  // Index of the unit nearest to `from` (squared distance) among those accepted by `accept`
  // whose squared distance is at most `max_d2`; of equals the lowest index. -1 for none.
  // `accept(unit, d2)` sees each candidate with its squared distance.
  template <class Accept>
  int nearest(eng::Vec2 from, Accept&& accept, double max_d2 = INFINITY) const;

 private:
  // A cell holds its units' copies of position and radius with their index, so a question
  // reads one run of memory per cell.
  struct Member {
    eng::Vec2 pos;
    double radius;
    uint32_t index;
  };
  bool cell_coords(eng::Vec2 p, int& cx, int& cy) const;
  void check(const Member& m) const;
  void add_to_cell(int cell, uint32_t index) {
    auto& members = cells_[static_cast<size_t>(cell)];
    place_[index] = static_cast<uint32_t>(members.size());
    members.push_back(Member{pos_[index], radius_[index], index});
  }

  std::vector<Unit*> units_;
  std::vector<eng::Vec2> pos_;
  std::vector<double> radius_;
  std::vector<int32_t> cell_of_;
  std::vector<uint32_t> place_;  // per unit: its place in its cell
  std::vector<std::vector<Member>> cells_;
  double x0_ = 0.0, y0_ = 0.0;
  int w_ = 0, h_ = 0;
  double max_radius_ = 0.0;
  bool usable_ = false;
  bool needs_rebuild_ = false;
  bool verify_ = false;
  mutable uint64_t mismatches_ = 0;
};

inline void UnitGrid::check(const Member& m) const {
  const Unit* u = units_[m.index];
  const eng::Vec2 p = u->position;
  if (!(p.x == m.pos.x && p.y == m.pos.y && u->body_radius == m.radius)) ++mismatches_;
}

inline bool UnitGrid::cell_coords(eng::Vec2 p, int& cx, int& cy) const {
  const double fx = eng::floor_fast((p.x - x0_) / CELL);
  const double fy = eng::floor_fast((p.y - y0_) / CELL);
  if (!(fx >= 0.0 && fx < w_ && fy >= 0.0 && fy < h_)) return false;
  cx = static_cast<int>(fx);
  cy = static_cast<int>(fy);
  return true;
}

template <class Fn>
void UnitGrid::visit_box(eng::Vec2 lo, eng::Vec2 hi, Fn&& fn) const {
  // Cell numbers of the box's corners, clipped to the grid in floating point first so a far
  // corner cannot overflow an int.
  auto clip = [](double v, int n) { return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(n))); };
  const int x0 = clip(eng::floor_fast((lo.x - x0_) / CELL), w_);
  const int x1 = clip(eng::floor_fast((hi.x - x0_) / CELL), w_);
  const int y0 = clip(eng::floor_fast((lo.y - y0_) / CELL), h_);
  const int y1 = clip(eng::floor_fast((hi.y - y0_) / CELL), h_);
  for (int cy = std::max(0, y0); cy <= std::min(h_ - 1, y1); ++cy)
    for (int cx = std::max(0, x0); cx <= std::min(w_ - 1, x1); ++cx)
      for (const Member& m : cells_[static_cast<size_t>(cy * w_ + cx)]) {
        if (verify_) check(m);
        fn(m.index, m.pos, m.radius);
      }
}

template <class Fn>
void UnitGrid::visit_circle(eng::Vec2 center, double radius, Fn&& fn) const {
  auto clip = [](double v, int n) { return static_cast<int>(std::clamp(v, -1.0, static_cast<double>(n))); };
  const int y0 = std::max(0, clip(eng::floor_fast((center.y - radius - y0_) / CELL), h_));
  const int y1 = std::min(h_ - 1, clip(eng::floor_fast((center.y + radius - y0_) / CELL), h_));
  for (int cy = y0; cy <= y1; ++cy) {
    // The row's nearest edge to the centre bounds how wide the circle is within the row.
    const double top = y0_ + cy * CELL, bottom = top + CELL;
    const double dy = center.y < top ? top - center.y : (center.y > bottom ? center.y - bottom : 0.0);
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    const int x0 = std::max(0, clip(eng::floor_fast((center.x - half - x0_) / CELL), w_));
    const int x1 = std::min(w_ - 1, clip(eng::floor_fast((center.x + half - x0_) / CELL), w_));
    for (int cx = x0; cx <= x1; ++cx)
      for (const Member& m : cells_[static_cast<size_t>(cy * w_ + cx)]) {
        if (verify_) check(m);
        fn(m.index, m.pos, m.radius);
      }
  }
}

template <class Accept>
int UnitGrid::nearest(eng::Vec2 from, Accept&& accept, double max_d2) const {
  // Rounding slack for the distance bound of a ring; far larger than any rounding error.
  constexpr double SLACK = 0.5;
  const double fx = eng::floor_fast((from.x - x0_) / CELL);
  const double fy = eng::floor_fast((from.y - y0_) / CELL);
  const double far = static_cast<double>(w_ + h_) + 2.0;
  // The cell of `from`, which may lie outside the grid (but not too far for an int).
  const int cx = static_cast<int>(std::clamp(fx, -far, far));
  const int cy = static_cast<int>(std::clamp(fy, -far, far));
  auto gap = [](int c, int n) { return c < 0 ? -c : (c >= n ? c - (n - 1) : 0); };
  const int k_first = std::max(gap(cx, w_), gap(cy, h_));
  const int k_last = std::max({cx, w_ - 1 - cx, cy, h_ - 1 - cy});

  int best = -1;
  double best_d2 = 0.0;
  auto visit_cell = [&](int x, int y) {
    for (const Member& m : cells_[static_cast<size_t>(y * w_ + x)]) {
      if (verify_) check(m);
      const double d2 = from.distance_squared_to(m.pos);
      if (d2 > max_d2) continue;
      const uint32_t i = m.index;
      const Unit* u = units_[i];
      if (!accept(u, d2)) continue;
      if (best < 0 || d2 < best_d2 || (d2 == best_d2 && static_cast<int>(i) < best)) {
        best = static_cast<int>(i);
        best_d2 = d2;
      }
    }
  };
  for (int k = k_first; k <= k_last; ++k) {
    // Every unit in ring k or beyond is more than (k - 1) cells away.
    const double bound = (k - 1) * CELL - SLACK;
    if (bound > 0.0) {
      const double b2 = bound * bound;
      if (b2 > max_d2) break;
      if (best >= 0 && best_d2 < b2) break;
    }
    const int xa = cx - k, xb = cx + k, ya = cy - k, yb = cy + k;
    const int lx = std::max(0, xa), hx = std::min(w_ - 1, xb);
    const int ly = std::max(0, ya), hy = std::min(h_ - 1, yb);
    if (lx > hx || ly > hy) continue;
    if (k == 0) {
      visit_cell(cx, cy);
      continue;
    }
    // Top and bottom rows of the ring, then its left and right columns between them.
    if (ya >= 0)
      for (int x = lx; x <= hx; ++x) visit_cell(x, ya);
    if (yb < h_ && yb != ya)
      for (int x = lx; x <= hx; ++x) visit_cell(x, yb);
    const int iy0 = std::max(0, ya + 1), iy1 = std::min(h_ - 1, yb - 1);
    for (int y = iy0; y <= iy1; ++y) {
      if (xa >= 0) visit_cell(xa, y);
      if (xb < w_ && xb != xa) visit_cell(xb, y);
    }
  }
  return best;
}
