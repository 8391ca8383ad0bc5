// Sprite-sheet folders cut into shared frame sets. Cutting a folder costs 600 region textures,
// so it happens once per folder and row order for the whole process; entries are never dropped.
#include "data/unit_animation_loader.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace {

std::map<std::string, eng::SpriteFramesRef>& cache() {
  static std::map<std::string, eng::SpriteFramesRef> c;
  return c;
}

// The first sheet of each frame set, measured on the first ask (a run that never draws never
// decodes a sheet for it).
struct FigureTop {
  eng::TextureRef sheet;
  bool measured = false;
  double top = 0.0;
};
std::map<const eng::SpriteFrames*, FigureTop>& figure_tops() {
  static std::map<const eng::SpriteFrames*, FigureTop> t;
  return t;
}

std::string join(const std::string& folder, const char* file) {
  if (!folder.empty() && folder.back() == '/') return folder + file;
  return folder + "/" + file;
}

}  // namespace

const std::vector<UnitAnimationLoader::StateSheets>& UnitAnimationLoader::states() {
  static const std::vector<StateSheets> table = {
      {"idle", {"RideIdle.png", "Idle.png"}, 10.0, true},
      {"walk", {"RideRun.png", "Walk.png"}, 14.0, true},
      {"attack", {"RideRunAttack1.png", "RideIdleAttack1.png", "Melee.png", "Attack1.png"}, 18.0, false},
      {"hurt", {"TakeDamage.png"}, 16.0, false},
      {"die", {"Die.png"}, 12.0, false},
  };
  return table;
}

int UnitAnimationLoader::state_index(const std::string& state) {
  const std::vector<StateSheets>& table = states();
  // The states start with different letters: one character rules out all but one.
  const char first = state.empty() ? '\0' : state[0];
  for (size_t i = 0; i < table.size(); ++i)
    if (first == table[i].state[0] && state == table[i].state) return static_cast<int>(i);
  return -1;
}

std::string UnitAnimationLoader::anim_name(const std::string& state, int64_t dir) {
  return state + "_" + std::to_string(dir);
}

int UnitAnimationLoader::dir_index(eng::Vec2 v) {
  if (v.length_squared() < 0.0001) return 2;
  // Clearly inside a facing's sector (not within a hair of a sector's edge) the sector follows
  // from the vector's slope alone; the angle below is worked out only near an edge, so both
  // ways give the same facing.
  constexpr double TAN_1 = 0.41421356237309503;  // tan(22.5 degrees)
  constexpr double TAN_3 = 2.4142135623730949;   // tan(67.5 degrees)
  constexpr double HAIR = 1e-6;
  const double ax = std::abs(v.x), ay = std::abs(v.y);
  if (std::isfinite(ax) && std::isfinite(ay)) {
    if (ay < ax * (TAN_1 * (1.0 - HAIR))) return v.x > 0.0 ? 0 : 4;
    if (ay > ax * (TAN_3 * (1.0 + HAIR))) return v.y > 0.0 ? 2 : 6;
    if (ay > ax * (TAN_1 * (1.0 + HAIR)) && ay < ax * (TAN_3 * (1.0 - HAIR))) {
      if (v.x > 0.0) return v.y > 0.0 ? 1 : 7;
      return v.y > 0.0 ? 3 : 5;
    }
  }
  double a = std::fmod(std::atan2(v.y, v.x) + eng::TAU / 16.0, eng::TAU);
  if (a < 0.0) a += eng::TAU;
  return static_cast<int>(std::floor(a / (eng::TAU / 8.0))) % DIR_COUNT;
}

int UnitAnimationLoader::cell_side(int sheet_width, int sheet_height) {
  int side = sheet_width / COLS;
  return side > 0 ? side : sheet_height / ROWS;
}

std::vector<int64_t> UnitAnimationLoader::effective_row_order(const std::vector<int64_t>& row_order) {
  const std::vector<int64_t> fallback(ROW_BY_DIR.begin(), ROW_BY_DIR.end());
  if (row_order.size() != static_cast<size_t>(DIR_COUNT)) return fallback;
  // A row outside the sheet would cut empty frames for that facing.
  for (int64_t row : row_order) {
    if (row < 0 || row >= ROWS) {
      eng::log_warning("UnitAnimationLoader: row order has row %lld outside 0..%d; using the default",
                       static_cast<long long>(row), ROWS - 1);
      return fallback;
    }
  }
  return row_order;
}

std::string UnitAnimationLoader::cache_key(const std::string& folder, const std::vector<int64_t>& row_order) {
  std::string key = folder + "|[";
  for (size_t i = 0; i < row_order.size(); ++i) {
    if (i > 0) key += ", ";
    key += std::to_string(row_order[i]);
  }
  return key + "]";
}

double UnitAnimationLoader::measure_figure_top(const eng::Image& sheet) {
  const int side = cell_side(sheet.width, sheet.height);
  if (side <= 0) return 0.0;
  constexpr uint8_t OPAQUE = 64;  // soft shadows and glows do not count as the figure
  int best = side;
  for (int row = 0; row < ROWS; ++row) {
    for (int col = 0; col < COLS; ++col) {
      const int x0 = col * side, y0 = row * side;
      if (x0 + side > sheet.width || y0 + side > sheet.height) continue;
      for (int y = 0; y < best; ++y) {
        bool hit = false;
        for (int x = 0; x < side && !hit; ++x) hit = sheet.pixel_bytes(x0 + x, y0 + y)[3] >= OPAQUE;
        if (hit) {
          best = y;
          break;
        }
      }
    }
  }
  return best >= side ? 0.0 : best - side * 0.5;
}

double UnitAnimationLoader::figure_top(const eng::SpriteFrames* frames) {
  auto it = figure_tops().find(frames);
  if (it == figure_tops().end()) return 0.0;
  FigureTop& f = it->second;
  if (!f.measured) {
    f.measured = true;
    if (eng::Image pixels; eng::copy_texture_pixels(f.sheet, pixels)) f.top = measure_figure_top(pixels);
    f.sheet.reset();
  }
  return f.top;
}

void UnitAnimationLoader::_add_state_animations(eng::SpriteFrames& frames, const eng::TextureRef& sheet,
                                                const std::string& state, double fps, bool loop,
                                                const std::vector<int64_t>& row_order) {
  if (!sheet) return;
  const std::vector<int64_t> rows = effective_row_order(row_order);
  const int side = cell_side(sheet->width, sheet->height);
  if (side <= 0) return;
  for (int dir = 0; dir < DIR_COUNT; ++dir) {
    const std::string name = anim_name(state, dir);
    frames.add_animation(name, fps, loop);
    const double y = static_cast<double>(rows[static_cast<size_t>(dir)]) * side;
    for (int col = 0; col < COLS; ++col) {
      eng::TextureRef cell = eng::make_texture_region(sheet, eng::Rect2(col * side, y, side, side));
      if (cell) frames.add_frame(name, cell);
    }
  }
}

eng::SpriteFramesRef UnitAnimationLoader::load_for(const std::string& folder, const std::vector<int64_t>& row_order) {
  if (folder.empty()) return nullptr;
  const std::vector<int64_t> rows = effective_row_order(row_order);
  const std::string key = cache_key(folder, rows);
  auto& c = cache();
  if (auto it = c.find(key); it != c.end()) return it->second;

  auto frames = std::make_shared<eng::SpriteFrames>();
  eng::TextureRef first_sheet;
  for (const StateSheets& s : states()) {
    eng::TextureRef sheet;
    for (const char* file : s.files) {
      const std::string path = join(folder, file);
      if (!eng::fs::asset_exists(path)) continue;
      sheet = eng::load_texture(path);
      if (sheet) break;
    }
    if (!sheet) continue;
    _add_state_animations(*frames, sheet, s.state, s.fps, s.loop, rows);
    if (!first_sheet) first_sheet = sheet;
  }
  if (!first_sheet) return nullptr;
  figure_tops()[frames.get()] = FigureTop{first_sheet};
  c[key] = frames;
  return frames;
}

eng::SpriteFramesRef UnitAnimationLoader::load_for(const std::string& folder, const std::vector<int>& row_order) {
  return load_for(folder, std::vector<int64_t>(row_order.begin(), row_order.end()));
}
