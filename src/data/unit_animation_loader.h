// Turns a unit kind's folder of sprite sheets into one frame set with an animation per state
// and facing ("idle_0" .. "die_7"), cached for the whole process so every unit of a kind shares
// it. Also owns the mapping from a 2D vector to one of eight facings. No per-unit state here.
//
// A sheet is a grid of 15 columns (frames) by 8 rows (facings) of square cells; a row order
// says which sheet row holds which facing.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

class UnitAnimationLoader {
 public:
  static constexpr int COLS = 15;
  static constexpr int ROWS = 8;
  static constexpr int DIR_COUNT = 8;
  // Facing index -> sheet row; the usual sheets are in facing order.
  static constexpr std::array<int64_t, DIR_COUNT> ROW_BY_DIR = {0, 1, 2, 3, 4, 5, 6, 7};

  struct StateSheets {
    const char* state;
    std::vector<const char*> files;  // tried in order; mounted sheets first
    double fps;
    bool loop;
  };
  // idle, walk, attack, hurt, die, in that order.
  static const std::vector<StateSheets>& states();
  static constexpr int STATE_COUNT = 5;
  // Position of a state in states(), or -1 for a name that is not one of them.
  static int state_index(const std::string& state);

  // The frame set of a folder under a row order (any length but 8 means the default), or
  // nullptr when the folder holds no usable sheet (then nothing is cached and the next call
  // looks again).
  static eng::SpriteFramesRef load_for(const std::string& folder, const std::vector<int64_t>& row_order = {});
  static eng::SpriteFramesRef load_for(const std::string& folder, const std::vector<int>& row_order);

  // "<state>_<dir>".
  static std::string anim_name(const std::string& state, int64_t dir);
  // Facing of a vector: 0 right, counting clockwise on screen (y down) to 7 up-right; a vector
  // of (almost) no length faces down (2).
  static int dir_index(eng::Vec2 v);

  // Adds the eight facings of one state, 15 frames each, cut from `sheet`.
  static void _add_state_animations(eng::SpriteFrames& frames, const eng::TextureRef& sheet,
                                    const std::string& state, double fps, bool loop,
                                    const std::vector<int64_t>& row_order);

  // Top of the drawn figure in a frame set's cells, in cell pixels from the cell centre (up is
  // negative), taken from its first sheet; 0 when unknown. Lets a health bar clear the head.
  static double figure_top(const eng::SpriteFrames* frames);
  // The same measure over one sheet image: the highest opaque pixel of any cell.
  static double measure_figure_top(const eng::Image& sheet);

  // Side of a sheet's square cell: width / 15, or height / 8 for a sheet narrower than that.
  static int cell_side(int sheet_width, int sheet_height);
  // The row order actually used for a requested one.
  static std::vector<int64_t> effective_row_order(const std::vector<int64_t>& row_order);
  // Cache key: folder, "|", and the row order as "[0, 1, ...]".
  static std::string cache_key(const std::string& folder, const std::vector<int64_t>& row_order);
};
