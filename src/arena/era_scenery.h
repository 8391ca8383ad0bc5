// Behaviour carried by the era backdrops themselves: the prehistoric arena paints its floor and
// traces its walls around it, the medieval arena empties its throne when the chapter's boss has
// been introduced, the final era's arena opens four walkable gaps in its walls and lets its
// background drift. Each piece needs nothing but its place in the tree and does nothing when a
// node it looks for is absent.
#pragma once
#include <map>
#include <vector>

#include "engine/core/signal.h"
#include "engine/render/sprite.h"
#include "engine/render/tile_layer.h"

// A tile layer that paints a rectangular floor of nine sources: centre, edges and corners.
class PrehistoricArenaFloor : public eng::TileLayer {
 public:
  static constexpr int SRC_CENTER = 0;
  static constexpr int SRC_TOP = 1;
  static constexpr int SRC_TOP_RIGHT = 2;
  static constexpr int SRC_RIGHT = 3;
  static constexpr int SRC_BOTTOM_RIGHT = 4;
  static constexpr int SRC_BOTTOM = 5;
  static constexpr int SRC_BOTTOM_LEFT = 6;
  static constexpr int SRC_LEFT = 7;
  static constexpr int SRC_TOP_LEFT = 8;

  using eng::TileLayer::TileLayer;

  void set_grid_size(eng::Vec2i size);
  void set_origin_cell(eng::Vec2i cell);
  eng::Vec2i grid_size() const { return grid_size_; }
  eng::Vec2i origin_cell() const { return origin_cell_; }

  // Source of cell (x, y) of a w x h floor: the first rule that applies wins.
  static int source_for(int x, int y, int w, int h);
  void paint();

  void _enter_tree() override { paint(); }
  const char* get_class() const override { return "PrehistoricArenaFloor"; }

 private:
  eng::Vec2i grid_size_{8, 8};
  eng::Vec2i origin_cell_{0, 0};
};

// Wall pieces along the border of a ground layer: open sides top-left 1, top-right 2,
// bottom-right 4, bottom-left 8.
struct ArenaWalls {
  static const std::map<int, int>& mask_to_src();
  static constexpr int FALLBACK_SRC = 7;
  static int open_sides(const eng::TileLayer& ground, eng::Vec2i cell);
  static int source_for_mask(int mask);
  // Clears `walls` and puts a wall on every ground cell that has an open side.
  static void trace(const eng::TileLayer& ground, eng::TileLayer& walls);
};

// The prehistoric backdrop's root: derives "Walls" from its painted ground layer.
class PrehistoricArenaBackdrop : public eng::Node2D {
 public:
  static constexpr const char* GROUND_LAYER_NAME = "Ground";
  static constexpr const char* WALLS_NAME = "Walls";
  using eng::Node2D::Node2D;
  void build_walls();
  void _ready() override { build_walls(); }
  const char* get_class() const override { return "PrehistoricArenaBackdrop"; }
};

// What the throne reveal needs of the boss-introduction panel; the panel implements it.
class BossIntroSource {
 public:
  virtual ~BossIntroSource() = default;
  virtual eng::Signal<>& continue_requested_signal() = 0;
};

// The medieval backdrop's root: its boss leaves the throne once the chapter's boss has been
// introduced.
class MedievalArenaBackdrop : public eng::Node2D {
 public:
  static constexpr int W12_REVEAL_WAVE = 12;
  static constexpr double FADE_DURATION = 0.35;
  static constexpr double EMBER_LIFETIME = 0.85;
  static constexpr eng::Color EMBER_COLOR{0.45f, 0.3f, 0.65f, 1.0f};
  static constexpr const char* EMPTY_THRONE_TEXTURE = "assets/arena/medieval/props/Throne Empty.png";
  static constexpr const char* THRONE_BODY_NAME = "ThroneBoss";
  static constexpr const char* THRONE_SPRITE_NAME = "Sprite";
  static constexpr const char* EMPTY_THRONE_NAME = "ThroneEmpty";

  using eng::Node2D::Node2D;

  bool reveal_played() const { return _reveal_played; }
  // Finds the run controller and the boss introduction and connects the reveal.
  void _bind();
  void _on_boss_intro_continue();

  void _enter_tree() override;
  const char* get_class() const override { return "MedievalArenaBackdrop"; }

 private:
  eng::Sprite2D* _throne_sprite() const;
  void _release_embers(eng::Vec2 at);
  bool _reveal_played = false;
  bool _bind_queued = false;
};

// The final era's backdrop root: four wall pieces become walkable openings.
class OndrithArenaBackdrop : public eng::Node2D {
 public:
  static inline const std::vector<eng::Vec2i> BLOCKED_WALL_CELLS = {{-3, 2}, {-2, 3}, {1, -2}, {2, -1}};
  static constexpr const char* WALLS_NAME = "Walls";
  static constexpr const char* OVERLAY_NAME = "WallsWalkableOverlay";
  using eng::Node2D::Node2D;
  void open_gaps();
  void _ready() override { open_gaps(); }
  const char* get_class() const override { return "OndrithArenaBackdrop"; }
};

// The final era's drifting background: a region of a repeating texture slides slowly.
class OndrithBackgroundPulse : public eng::Sprite2D {
 public:
  static constexpr double TILE_SIZE = 1254.0;
  static constexpr eng::Vec2 DRIFT_SPEED{30.0, 18.0};
  using eng::Sprite2D::Sprite2D;
  // The region's position once the clock reads `t` seconds.
  static eng::Vec2 drift_offset(double t);
  void _ready() override;
  void _process(double delta) override;
  double clock() const { return t_; }
  const char* get_class() const override { return "OndrithBackgroundPulse"; }

 private:
  eng::Vec2 start_;
  double t_ = 0.0;
  bool started_ = false;
};
