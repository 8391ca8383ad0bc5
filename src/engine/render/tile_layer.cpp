// Isometric cells sit on one diamond lattice whatever the numbering: lattice cell (a, b) has its
// centre at ((a - b) / 2 + 1/2, (a + b) / 2 + 1/2) in tile units, so a point falls in the
// lattice cell (round(u + v), round(v - u)). Each layout only renames lattice cells.
#include "engine/render/tile_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

namespace eng {
namespace {

// Stores tiles by cell coordinates, converts between cells and local pixel positions, and draws
// the filled cells from back to front. Square and isometric grids share the same entry points:
// isometric coordinates pass through to_lattice or from_lattice, and neighbours are found by
// stepping in pixels and converting back. Cell edits mark the draw order dirty and raise a
// revision; get_draw_order rebuilds its list on the next request, and _draw looks up each cell's
// source and tile in the tile set, skipping what it cannot find.
int posmod2(int v) { return ((v % 2) + 2) % 2; }

// Layout coordinates <-> lattice coordinates (a, b).
Vec2i to_lattice(Vec2i c, TileLayout layout) {
  switch (layout) {
    case TileLayout::DIAMOND_DOWN: return c;
    case TileLayout::DIAMOND_RIGHT: return {c.y, -c.x};
    case TileLayout::STACKED: {
      // Odd rows sit half a tile to the right, hence the extra 1. Cell (2, 3) gives d = 5 and
      // lattice (4, -1); equal parity makes both halvings exact, for negative rows too.
      int d = 2 * c.x + posmod2(c.y);  // a - b, of the same parity as a + b = y
      return {(c.y + d) / 2, (c.y - d) / 2};
    }
  }
  return c;
}

Vec2i from_lattice(Vec2i l, TileLayout layout) {
  switch (layout) {
    case TileLayout::DIAMOND_DOWN: return l;
    case TileLayout::DIAMOND_RIGHT: return {-l.y, l.x};
    case TileLayout::STACKED: {
      int y = l.x + l.y;
      // Undoes to_lattice: (4, -1) gives y = 3 and x = (5 - 1) / 2 = 2.
      return {(l.x - l.y - posmod2(y)) / 2, y};  // exact: the difference is even
    }
  }
  return l;
}

// Pixel step from a cell's centre to its neighbour's, with y growing downwards. Isometric side
// neighbours are half a tile away on both axes, corner ones a full tile on one. Zero means the
// shape has no such neighbour.
Vec2 neighbor_offset(CellNeighbor n, TileShape shape, Vec2 ts) {
  const double hx = ts.x * 0.5, hy = ts.y * 0.5;
  if (shape == TileShape::ISOMETRIC) {
    switch (n) {
      case CellNeighbor::TOP_LEFT_SIDE: return {-hx, -hy};
      case CellNeighbor::TOP_RIGHT_SIDE: return {hx, -hy};
      case CellNeighbor::BOTTOM_RIGHT_SIDE: return {hx, hy};
      case CellNeighbor::BOTTOM_LEFT_SIDE: return {-hx, hy};
      case CellNeighbor::RIGHT_CORNER: return {ts.x, 0};
      case CellNeighbor::BOTTOM_CORNER: return {0, ts.y};
      case CellNeighbor::LEFT_CORNER: return {-ts.x, 0};
      case CellNeighbor::TOP_CORNER: return {0, -ts.y};
      default: return {};
    }
  }
  switch (n) {
    case CellNeighbor::RIGHT_SIDE: return {ts.x, 0};
    case CellNeighbor::BOTTOM_RIGHT_CORNER: return {ts.x, ts.y};
    case CellNeighbor::BOTTOM_SIDE: return {0, ts.y};
    case CellNeighbor::BOTTOM_LEFT_CORNER: return {-ts.x, ts.y};
    case CellNeighbor::LEFT_SIDE: return {-ts.x, 0};
    case CellNeighbor::TOP_LEFT_CORNER: return {-ts.x, -ts.y};
    case CellNeighbor::TOP_SIDE: return {0, -ts.y};
    case CellNeighbor::TOP_RIGHT_CORNER: return {ts.x, -ts.y};
    default: return {};
  }
}

}  // namespace

// ---- tile set --------------------------------------------------------------------------------

void TileSetAtlasSource::create_tile(Vec2i atlas_coords) { tiles_.try_emplace(atlas_coords); }

TileData* TileSetAtlasSource::get_tile_data(Vec2i atlas_coords) {
  auto it = tiles_.find(atlas_coords);
  return it == tiles_.end() ? nullptr : &it->second;
}
const TileData* TileSetAtlasSource::get_tile_data(Vec2i atlas_coords) const {
  auto it = tiles_.find(atlas_coords);
  return it == tiles_.end() ? nullptr : &it->second;
}

// Tiles are packed without margin or gap: (2, 1) at 32 x 48 starts at (64, 48).
Rect2 TileSetAtlasSource::get_tile_texture_region(Vec2i a) const {
  Vec2 s = texture_region_size.to_vec2();
  return {Vec2(a.x * s.x, a.y * s.y), s};
}

// Returns the id used, or -1 for a null source or an id already taken; an existing source is not
// replaced. A negative id asks for the next free one.
int TileSet::add_source(TileSetAtlasSourceRef source, int id) {
  if (!source) return -1;
  if (id < 0) id = get_next_source_id();
  if (sources_.count(id)) return -1;
  sources_[id] = std::move(source);
  return id;
}

TileSetAtlasSource* TileSet::get_source(int id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : it->second.get();
}

std::vector<int> TileSet::get_source_ids() const {
  std::vector<int> out;
  for (const auto& [id, s] : sources_) out.push_back(id);
  return out;
}

// One past the highest id, which relies on sources_ being sorted by id. Gaps are not filled: 0 and
// 5 lead to 6.
int TileSet::get_next_source_id() const { return sources_.empty() ? 0 : sources_.rbegin()->first + 1; }

// ---- geometry --------------------------------------------------------------------------------

Vec2 TileLayer::map_to_local(Vec2i c, Vec2i tile_size, TileShape shape, TileLayout layout) {
  Vec2 ts = tile_size.to_vec2();
  if (shape == TileShape::SQUARE) return {(c.x + 0.5) * ts.x, (c.y + 0.5) * ts.y};
  Vec2i l = to_lattice(c, layout);
  // Gives the cell's centre. With 64 x 32 tiles, stacked cell (2, 3) is lattice (4, -1) and lands
  // at (192, 64).
  return {((l.x - l.y) * 0.5 + 0.5) * ts.x, ((l.x + l.y) * 0.5 + 0.5) * ts.y};
}

Vec2i TileLayer::local_to_map(Vec2 p, Vec2i tile_size, TileShape shape, TileLayout layout) {
  Vec2 ts = tile_size.to_vec2();
  if (ts.x <= 0 || ts.y <= 0) return {};
  if (shape == TileShape::SQUARE)
    return {static_cast<int>(std::floor(p.x / ts.x)), static_cast<int>(std::floor(p.y / ts.y))};
  double u = p.x / ts.x - 0.5, v = p.y / ts.y - 0.5;
  // Rounds to the nearest lattice centre; floor keeps this right below zero, where a cast would
  // round towards zero. (192, 64) with 64 x 32 tiles gives u = 2.5, v = 1.5, so floor(4.5) = 4 and
  // floor(-0.5) = -1.
  Vec2i l{static_cast<int>(std::floor(u + v + 0.5)), static_cast<int>(std::floor(v - u + 0.5))};
  return from_lattice(l, layout);
}

Vec2i TileLayer::tile_size() const { return tile_set ? tile_set->tile_size : Vec2i{16, 16}; }
TileShape TileLayer::shape() const { return tile_set ? tile_set->tile_shape : TileShape::SQUARE; }
TileLayout TileLayer::layout() const { return tile_set ? tile_set->tile_layout : TileLayout::STACKED; }

Vec2 TileLayer::map_to_local(Vec2i c) const { return map_to_local(c, tile_size(), shape(), layout()); }
Vec2i TileLayer::local_to_map(Vec2 p) const { return local_to_map(p, tile_size(), shape(), layout()); }

Vec2i TileLayer::get_neighbor_cell(Vec2i c, CellNeighbor n) const {
  Vec2 off = neighbor_offset(n, shape(), tile_size().to_vec2());
  if (off.x == 0 && off.y == 0) return c;  // no such neighbour for this shape
  // Steps from centre to centre, so the point lands well inside the neighbour and no layout needs
  // its own table. Stacked (2, 3) going BOTTOM_RIGHT_SIDE moves from (192, 64) to (224, 80) with
  // 64 x 32 tiles, which is cell (3, 4).
  return local_to_map(map_to_local(c) + off);
}

// The four cells sharing a side, clockwise from the right or top right, whether or not they are
// filled.
std::vector<Vec2i> TileLayer::get_surrounding_cells(Vec2i c) const {
  if (shape() == TileShape::ISOMETRIC)
    return {get_neighbor_cell(c, CellNeighbor::TOP_RIGHT_SIDE), get_neighbor_cell(c, CellNeighbor::BOTTOM_RIGHT_SIDE),
            get_neighbor_cell(c, CellNeighbor::BOTTOM_LEFT_SIDE), get_neighbor_cell(c, CellNeighbor::TOP_LEFT_SIDE)};
  return {get_neighbor_cell(c, CellNeighbor::RIGHT_SIDE), get_neighbor_cell(c, CellNeighbor::BOTTOM_SIDE),
          get_neighbor_cell(c, CellNeighbor::LEFT_SIDE), get_neighbor_cell(c, CellNeighbor::TOP_SIDE)};
}

// ---- cells -----------------------------------------------------------------------------------

void TileLayer::set_cell(Vec2i coords, int source_id, Vec2i atlas_coords, int alternative_tile) {
  if (source_id < 0) {
    erase_cell(coords);
    return;
  }
  // Source and tile are not checked here; _draw skips a cell whose source or tile does not exist.
  cells_[coords] = {source_id, atlas_coords, alternative_tile};
  order_dirty_ = true;
  ++cells_revision_;
}

void TileLayer::erase_cell(Vec2i coords) {
  if (cells_.erase(coords)) {
    order_dirty_ = true;
    ++cells_revision_;
  }
}

void TileLayer::clear() {
  cells_.clear();
  order_dirty_ = true;
  ++cells_revision_;
}

int TileLayer::get_cell_source_id(Vec2i c) const {
  auto it = cells_.find(c);
  return it == cells_.end() ? -1 : it->second.source;
}
Vec2i TileLayer::get_cell_atlas_coords(Vec2i c) const {
  auto it = cells_.find(c);
  return it == cells_.end() ? Vec2i{-1, -1} : it->second.atlas;
}
int TileLayer::get_cell_alternative_tile(Vec2i c) const {
  auto it = cells_.find(c);
  return it == cells_.end() ? -1 : it->second.alternative;
}

std::vector<Vec2i> TileLayer::get_used_cells() const {
  std::vector<Vec2i> out;
  out.reserve(cells_.size());
  for (const auto& [c, cell] : cells_) out.push_back(c);
  // Sorted by row, then column, so callers do not depend on how cells_ iterates.
  std::sort(out.begin(), out.end(), [](Vec2i a, Vec2i b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return out;
}

std::vector<Vec2i> TileLayer::get_used_cells_by_id(int source_id) const {
  std::vector<Vec2i> out;
  for (Vec2i c : get_used_cells())
    if (get_cell_source_id(c) == source_id) out.push_back(c);
  return out;
}

const std::vector<Vec2i>& TileLayer::get_draw_order() const {
  // Tile size, shape and layout are compared as well, because the tile set can be swapped or
  // edited without setting order_dirty_. The returned reference changes with the next rebuild.
  if (!order_dirty_ && order_tile_size_ == tile_size() && order_shape_ == shape() && order_layout_ == layout())
    return order_;
  order_tile_size_ = tile_size();
  order_shape_ = shape();
  order_layout_ = layout();
  order_ = get_used_cells();
  std::vector<std::pair<Vec2, Vec2i>> keyed;
  keyed.reserve(order_.size());
  for (Vec2i c : order_) keyed.push_back({map_to_local(c), c});
  // Orders by pixel position, since cell order is not depth order: in DIAMOND_DOWN, (0, 1) has its
  // centre above that of (2, 0) and must be drawn first, although its row number is higher.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
  });
  for (size_t i = 0; i < keyed.size(); ++i) order_[i] = keyed[i].second;
  order_dirty_ = false;
  return order_;
}

uint64_t TileLayer::draw_revision() const {
  uint64_t h = hash_mix(Node2D::draw_revision(), cells_revision_);
  h = hash_mix(h, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(tile_set.get())));
  if (tile_set) {
    h = hash_mix(h, tile_set->tile_size.to_vec2());
    // The factor 8 leaves room for the layout's value below the shape's.
    h = hash_mix(h, static_cast<uint64_t>(tile_set->tile_shape) * 8 + static_cast<uint64_t>(tile_set->tile_layout));
  }
  return h;
}

void TileLayer::_draw(Canvas& canvas) {
  if (!tile_set || cells_.empty()) return;
  const Rect2 view = canvas.get_visible_local_rect();
  for (Vec2i c : get_draw_order()) {
    // at() throws for a missing cell, so every change to the keys of cells_ must set order_dirty_.
    const Cell& cell = cells_.at(c);
    const TileSetAtlasSource* src = tile_set->get_source(cell.source);
    if (!src || !src->texture) continue;
    const TileData* td = src->get_tile_data(cell.atlas);
    if (!td) continue;
    Rect2 region = src->get_tile_texture_region(cell.atlas);
    // Centres the picture on the cell, then shifts it against texture_origin: a 64 x 64 region at
    // centre (192, 64) with origin (0, 16) starts at (160, 16).
    Rect2 dst(map_to_local(c) - region.size * 0.5 - td->texture_origin.to_vec2(), region.size);
    // Tests the picture, not the cell, so a tall tile still shows when its cell is out of view.
    if (!dst.intersects(view)) continue;
    TextureDrawOptions o;
    o.flip_h = td->flip_h;
    o.flip_v = td->flip_v;
    canvas.draw_texture_rect_ex(src->texture.get(), dst, region, td->modulate, o);
  }
}

}  // namespace eng
