// Tile layers built at run time: a TileSet of atlas sources (each a texture cut into tiles of one
// region size), and a TileLayer node holding cells by whole-number coordinate. Square and
// isometric (diamond) cells; isometric cells are numbered in the stacked layout (rows of
// diamonds, odd rows shifted half a tile) or the diamond layouts. Cells are drawn back to front
// (top of the screen first), so overlapping tile images stack correctly.
#pragma once
#include <compare>
#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/render/texture.h"

namespace eng {

struct Vec2i {
  int x = 0;
  int y = 0;
  constexpr Vec2i() = default;
  constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}
  constexpr Vec2i operator+(Vec2i o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2i operator-(Vec2i o) const { return {x - o.x, y - o.y}; }
  constexpr auto operator<=>(const Vec2i&) const = default;
  Vec2 to_vec2() const { return {static_cast<double>(x), static_cast<double>(y)}; }
};
struct Vec2iHash {
  size_t operator()(Vec2i v) const {
    return std::hash<long long>()((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
  }
};

enum class TileShape { SQUARE, ISOMETRIC };
enum class TileLayout { STACKED, DIAMOND_RIGHT, DIAMOND_DOWN };
enum class CellNeighbor {
  RIGHT_SIDE, RIGHT_CORNER, BOTTOM_RIGHT_SIDE, BOTTOM_RIGHT_CORNER, BOTTOM_SIDE, BOTTOM_CORNER,
  BOTTOM_LEFT_SIDE, BOTTOM_LEFT_CORNER, LEFT_SIDE, LEFT_CORNER, TOP_LEFT_SIDE, TOP_LEFT_CORNER,
  TOP_SIDE, TOP_CORNER, TOP_RIGHT_SIDE, TOP_RIGHT_CORNER
};

struct TileData {
  // Shifts the tile image: positive values move it up and left.
  Vec2i texture_origin;
  Color modulate = Color::white();
  bool flip_h = false;
  bool flip_v = false;
};

class TileSetAtlasSource {
 public:
  TextureRef texture;
  Vec2i texture_region_size{16, 16};

  void create_tile(Vec2i atlas_coords);
  TileData* get_tile_data(Vec2i atlas_coords);
  const TileData* get_tile_data(Vec2i atlas_coords) const;
  Rect2 get_tile_texture_region(Vec2i atlas_coords) const;

 private:
  std::map<Vec2i, TileData> tiles_;
};
using TileSetAtlasSourceRef = std::shared_ptr<TileSetAtlasSource>;

class TileSet {
 public:
  TileShape tile_shape = TileShape::SQUARE;
  TileLayout tile_layout = TileLayout::STACKED;
  Vec2i tile_size{16, 16};

  // Adds a source under `id` (the next free id when < 0); returns the id, or -1 when the id is
  // taken or the source is null.
  int add_source(TileSetAtlasSourceRef source, int id = -1);
  TileSetAtlasSource* get_source(int id) const;
  std::vector<int> get_source_ids() const;
  int get_next_source_id() const;

 private:
  std::map<int, TileSetAtlasSourceRef> sources_;
};
using TileSetRef = std::shared_ptr<TileSet>;

class TileLayer : public Node2D {
 public:
  using Node2D::Node2D;

  TileSetRef tile_set;
  bool collision_enabled = true;  // for whoever builds bodies from the layer
  bool y_sort_enabled = false;

  // A source id below 0 erases the cell.
  void set_cell(Vec2i coords, int source_id = -1, Vec2i atlas_coords = {0, 0}, int alternative_tile = 0);
  void erase_cell(Vec2i coords);
  void clear();
  bool has_cell(Vec2i coords) const { return cells_.count(coords) != 0; }
  int get_cell_source_id(Vec2i coords) const;          // -1 when empty
  Vec2i get_cell_atlas_coords(Vec2i coords) const;     // (-1, -1) when empty
  int get_cell_alternative_tile(Vec2i coords) const;   // -1 when empty
  int get_cell_count() const { return static_cast<int>(cells_.size()); }
  // Sorted by row, then column.
  std::vector<Vec2i> get_used_cells() const;
  std::vector<Vec2i> get_used_cells_by_id(int source_id) const;

  // Cell centre in the layer's coordinates, and the cell holding a point.
  Vec2 map_to_local(Vec2i coords) const;
  Vec2i local_to_map(Vec2 local) const;
  Vec2i get_neighbor_cell(Vec2i coords, CellNeighbor neighbor) const;
  // The four cells sharing a side, clockwise from the right (square) or the top-right (isometric).
  std::vector<Vec2i> get_surrounding_cells(Vec2i coords) const;

  // The same geometry without a layer (tests, tools).
  static Vec2 map_to_local(Vec2i coords, Vec2i tile_size, TileShape shape, TileLayout layout);
  static Vec2i local_to_map(Vec2 local, Vec2i tile_size, TileShape shape, TileLayout layout);

  // Cells in drawing order (back to front).
  const std::vector<Vec2i>& get_draw_order() const;

  void _draw(Canvas& canvas) override;
  // Counts cell changes; the tile set's own contents are taken as fixed once it is drawn.
  uint64_t draw_revision() const override;
  const char* get_class() const override { return "TileLayer"; }

 private:
  struct Cell {
    int source = -1;
    Vec2i atlas;
    int alternative = 0;
  };
  Vec2i tile_size() const;
  TileShape shape() const;
  TileLayout layout() const;
  std::unordered_map<Vec2i, Cell, Vec2iHash> cells_;
  uint64_t cells_revision_ = 0;
  mutable std::vector<Vec2i> order_;
  mutable bool order_dirty_ = true;
  // Geometry the order was built for (the tile set may change under the layer).
  mutable Vec2i order_tile_size_;
  mutable TileShape order_shape_ = TileShape::SQUARE;
  mutable TileLayout order_layout_ = TileLayout::STACKED;
};

}  // namespace eng
