// Sprite sheets and portraits from posed unit figures.
#include <cmath>

#include "tools/assetgen/unit_art.h"

namespace ag {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int COLS = 15;
constexpr int ROWS = 8;

// Screen drop from the cell centre to the feet, in figure heights, so each body plan sits
// centred on the unit's position.
double feet_drop(Plan p) {
  switch (p) {
    case Plan::SPIDER: return 0.14;
    case Plan::CROC: return 0.1;
    case Plan::TRICERATOPS: return 0.2;
    case Plan::TREX: return 0.3;
    case Plan::BLOB: return 0.2;
    case Plan::RIDER: return 0.34;
    case Plan::ELDRITCH: return 0.42;
    default: return 0.36;
  }
}

double figure_opacity(const UnitLook& L) {
  if (L.plan == Plan::SPIRIT) return 0.85;
  if (L.ghostly) return 0.8;
  return 1.0;
}

bool is_loop(AnimState s) { return s == AnimState::IDLE || s == AnimState::WALK; }

// The first frames of a hurt play with the body washed toward a hot red, so a hit reads even at
// a glance; the faint ground shadow is left alone.
void flash_hit(Canvas& frame, double k) {
  const float hot[3] = {1.0f, 0.32f, 0.26f};
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      float* p = frame.at(x, y);
      if (p[3] < 0.5f) continue;
      for (int c = 0; c < 3; ++c) p[c] = float(p[c] * (1.0 - k) + hot[c] * p[3] * k);
    }
}

}  // namespace

Canvas render_sheet(const UnitLook& look, AnimState state, const std::vector<int>& row_by_dir) {
  int cell = look.cell;
  Canvas sheet(cell * COLS, cell * ROWS);
  // Which facing each sheet row shows (the loader reads row row_by_dir[d] for facing d).
  int dir_of_row[ROWS];
  for (int r = 0; r < ROWS; ++r) dir_of_row[r] = r;
  if (row_by_dir.size() == size_t(ROWS)) {
    for (int d = 0; d < ROWS; ++d) {
      int r = row_by_dir[size_t(d)];
      if (r >= 0 && r < ROWS) dir_of_row[r] = d;
    }
  }
  for (int row = 0; row < ROWS; ++row) {
    for (int col = 0; col < COLS; ++col) {
      Anim a;
      a.state = state;
      a.t = is_loop(state) ? double(col) / COLS : double(col) / (COLS - 1);
      FigureBuilder fb;
      build_unit_figure(fb, look, a);
      Canvas frame(cell, cell);
      View v;
      v.facing = dir_of_row[row] * PI / 4.0;
      v.scale = look.fig_px;
      v.ox = cell * 0.5;
      v.oy = cell * 0.5 + feet_drop(look.plan) * look.fig_px;
      v.outline = look.outline;
      v.outline_px = 1.0;
      v.opacity = figure_opacity(look);
      if (state == AnimState::DIE && a.t > 0.8) v.opacity *= 1.0 - 0.3 * (a.t - 0.8) / 0.2;
      render_figure(frame, fb.prims(), v);
      if (state == AnimState::HURT && a.t < 0.35) flash_hit(frame, 0.55 * (1.0 - a.t / 0.35));
      sheet.draw(frame, col * cell, row * cell);
    }
  }
  return sheet;
}

Canvas render_portrait(const UnitLook& look, int size) {
  Canvas out(size, size);
  // Backdrop: an era-tinted radial gradient with a vignette.
  C4 inner = mix(lighten(look.primary, 0.35), look.accent, 0.25);
  C4 outer = scale(mix(look.outline, look.primary, 0.35), 0.8);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double u = (x + 0.5) / size - 0.5, v = (y + 0.5) / size - 0.42;
      double d = std::sqrt(u * u + v * v) / 0.7;
      double n = fbm(x * 0.03, y * 0.03, look.seed, 3);
      C4 c = mix(inner, outer, clampd(d + (n - 0.5) * 0.15));
      c.a = 1.0f;
      out.blend(x, y, c, 1.0f);
    }
  }
  bool beast = look.plan == Plan::SPIDER || look.plan == Plan::CROC || look.plan == Plan::TRICERATOPS ||
               look.plan == Plan::TREX || look.plan == Plan::BLOB || look.plan == Plan::RIDER;
  Anim a;
  a.state = AnimState::IDLE;
  a.t = 0.25;
  FigureBuilder fb;
  build_unit_figure(fb, look, a);
  View v;
  v.facing = PI * 0.4;  // three-quarter view toward the camera
  v.outline = look.outline;
  v.outline_px = 2.5;
  v.opacity = look.ghostly ? 0.9 : 1.0;
  // A lower camera than the battlefield's: about 25 degrees down.
  v.ground_k = 0.42;
  v.height_k = 0.91;
  if (beast) {
    // Long, low bodies are framed closer so they fill the card like the standing kinds do.
    bool saurian = look.plan == Plan::CROC || look.plan == Plan::TREX || look.plan == Plan::TRICERATOPS;
    if (saurian) v.facing = PI * 0.2;  // side on, the way a beast's profile reads best
    double zoom = look.plan == Plan::CROC ? 1.6 : (look.plan == Plan::TREX ? 0.9 : (look.plan == Plan::TRICERATOPS ? 1.2 : 0.95));
    v.scale = size * zoom;
    v.ox = size * (look.plan == Plan::CROC ? 0.36 : (saurian ? 0.45 : 0.5));
    v.oy = size * 0.5 + (look.plan == Plan::CROC ? 0.12 : (look.plan == Plan::TREX ? 0.45 : 0.3)) * v.scale;
  } else {
    // Head and shoulders.
    double focus = look.plan == Plan::ELDRITCH ? 0.95 : 0.8;
    v.scale = size * 1.3;
    v.ox = size * 0.5;
    v.oy = size * 0.58 + focus * v.height_k * v.scale;
  }
  render_figure(out, fb.prims(), v);
  // Frame.
  Canvas frame(size, size);
  C4 rim = lighten(look.accent, 0.1);
  double w = size * 0.035;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double e = std::min(std::min(x + 0.5, size - x - 0.5), std::min(y + 0.5, size - y - 0.5));
      if (e < w) frame.blend(x, y, e < w * 0.35 ? scale(rim, 0.5) : rim, 1.0f);
      else if (e < w + 1.5) frame.blend(x, y, rgb(0, 0, 0, 0.5), float(1.0 - (e - w) / 1.5));
    }
  }
  out.draw(frame, 0, 0);
  return out;
}

}  // namespace ag
