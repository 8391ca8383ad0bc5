// Interface art in the style sheet's dark-fantasy palette: nine-slice panels and button boxes,
// the paging arrow, check marks, the lock and the shop icons.
//
// Nine-slice images keep every ornament inside their texture margins and make the edge strips
// and the middle repeat (grain with a period that divides the middle at both interface scales),
// so a box tiles without seams at 1.0 and after the phone scale grows its margins by 1.4.
#include "tools/assetgen/ui_art.h"

#include <algorithm>
#include <cmath>

#include "ui/style/ui_palette.h"

namespace ag {
namespace {

constexpr double PI = 3.14159265358979323846;

C4 c4(eng::Color c) { return rgb(c.r, c.g, c.b, c.a); }
C4 opaque(eng::Color c) { return rgb(c.r, c.g, c.b, 1.0); }
const C4 PANEL_BG = opaque(ui_palette::PANEL_BG);
const C4 PANEL_BG_INSET = c4(ui_palette::PANEL_BG_INSET);
const C4 PANEL_BG_RAISED = c4(ui_palette::PANEL_BG_RAISED);
const C4 GOLD = c4(ui_palette::GOLD);
const C4 GOLD_DIM = opaque(ui_palette::GOLD_DIM);
const C4 GOLD_BRIGHT = c4(ui_palette::GOLD_BRIGHT);
const C4 TEXT_WARN = c4(ui_palette::TEXT_WARN);

double sd_rrect(double px, double py, double x0, double y0, double x1, double y1, double r) {
  double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5;
  double hx = (x1 - x0) * 0.5 - r, hy = (y1 - y0) * 0.5 - r;
  double qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

// Anti-aliased band of width w centred at depth `at`.
float band(double depth, double at, double w) { return sdf_cov(std::fabs(depth - at) - w * 0.5); }

struct Frame {
  int w = 160, h = 160;
  int ml = 40, mt = 40, mr = 40, mb = 40;  // texture margins
  double inset = 2.0;                      // outer edge of the box inside the image
  double radius = 10.0;
  C4 fill = PANEL_BG;
  C4 fill_bottom = PANEL_BG;  // vertical gradient (stretched boxes only)
  bool gradient = false;
  C4 edge_shade = rgb(0.03, 0.025, 0.022);  // inner shadow along the edge
  double shade_width = 10.0;
  C4 rim = rgb(0.02, 0.015, 0.012);
  double rim_width = 1.6;
  C4 line = GOLD;
  double line_at = 4.0, line_w = 2.0;
  C4 line2 = GOLD_DIM;
  double line2_at = 9.0, line2_w = 1.0;
  double top_light = 0.0;  // highlight along the top edge
  double grain = 0.0;
  int period_x = 16, period_y = 16;
  double gem_at = 0.0;  // corner diamond centre, from the image corner; 0 = none
  double gem_r = 5.0;
  C4 gem = GOLD_BRIGHT;
  bool hollow = false;  // frame only: the centre stays transparent
  uint64_t seed = 1;
};

Canvas draw_frame(const Frame& f) {
  Canvas out(f.w, f.h);
  const double x0 = f.inset, y0 = f.inset, x1 = f.w - f.inset, y1 = f.h - f.inset;
  for (int y = 0; y < f.h; ++y) {
    for (int x = 0; x < f.w; ++x) {
      double px = x + 0.5, py = y + 0.5;
      double sd = sd_rrect(px, py, x0, y0, x1, y1, f.radius);
      float cov = sdf_cov(sd);
      if (cov <= 0.0f) continue;
      double depth = -sd;
      C4 c = f.gradient ? mix(f.fill, f.fill_bottom, clampd((py - y0) / (y1 - y0))) : f.fill;
      if (f.grain > 0.0) {
        // Grain repeats with the middle's tile period, measured from the top-left margin.
        int gx = ((x - f.ml) % f.period_x + f.period_x) % f.period_x;
        int gy = ((y - f.mt) % f.period_y + f.period_y) % f.period_y;
        double n = hash01(f.seed, gx, gy) - 0.5;
        double n2 = hash01(f.seed + 7, gx / 2, gy / 4) - 0.5;
        c = scale(c, 1.0 + f.grain * (n + 0.8 * n2));
      }
      c = mix(c, f.edge_shade, 0.7 * (1.0 - smoothstep(0.0, f.shade_width, depth)));
      if (f.top_light > 0.0) {
        double t = (1.0 - smoothstep(f.line_at + 1.0, f.line_at + 9.0, py - y0)) * smoothstep(0.0, f.line_at + 1.0, depth);
        c = lighten(c, f.top_light * t);
      }
      float a = 1.0f;
      if (f.hollow) a = 1.0f - sdf_cov(f.line2_at + f.line2_w + 2.0 - depth);
      c = mix(c, f.line2, band(depth, f.line2_at, f.line2_w) * f.line2.a);
      c = mix(c, f.line, band(depth, f.line_at, f.line_w) * f.line.a);
      // A one-pixel light edge on the gold line's inner side gives it a metal edge.
      c = mix(c, lighten(f.line, 0.35), band(depth, f.line_at + f.line_w * 0.5 + 0.3, 0.6) * 0.45);
      c = mix(c, f.rim, sdf_cov(depth - f.rim_width));
      out.blend(x, y, with_alpha(c, 1.0), cov * a);
    }
  }
  if (f.gem_at > 0.0) {
    const double cs[4][2] = {{f.gem_at, f.gem_at},
                             {f.w - f.gem_at, f.gem_at},
                             {f.gem_at, f.h - f.gem_at},
                             {f.w - f.gem_at, f.h - f.gem_at}};
    for (const auto& p : cs) {
      double r = f.gem_r;
      auto diamond = [&](double rr) {
        return std::vector<P2>{{p[0], p[1] - rr}, {p[0] + rr, p[1]}, {p[0], p[1] + rr}, {p[0] - rr, p[1]}};
      };
      fill_polygon(out, diamond(r + 1.6), f.rim);
      fill_polygon(out, diamond(r), scale(f.gem, 0.75));
      fill_polygon(out, diamond(r * 0.55), f.gem);
      fill_circle(out, p[0] - r * 0.2, p[1] - r * 0.25, r * 0.18, lighten(f.gem, 0.6));
    }
  }
  return out;
}

Frame panel_frame(int w, int h, int ml, int mt, int mr, int mb, uint64_t seed) {
  Frame f;
  f.w = w;
  f.h = h;
  f.ml = ml;
  f.mt = mt;
  f.mr = mr;
  f.mb = mb;
  f.seed = seed;
  return f;
}

// Buttons stretch (their fill has a gradient), so only the margins have to hold the border.
Frame button_frame(ButtonState s, bool secondary) {
  Frame f;
  f.w = 96;
  f.h = 48;
  f.ml = f.mr = 14;
  f.mt = f.mb = 12;
  f.inset = 1.5;
  f.radius = 7.0;
  f.gradient = true;
  f.shade_width = 6.0;
  f.line_at = 2.6;
  f.line_w = 1.6;
  f.line2_at = 6.0;
  f.line2_w = 0.8;
  f.top_light = 0.10;
  const C4 warm = secondary ? rgb(0.13, 0.11, 0.1) : rgb(0.24, 0.16, 0.1);
  const C4 warm_low = secondary ? rgb(0.075, 0.063, 0.058) : rgb(0.12, 0.08, 0.055);
  switch (s) {
    case ButtonState::NORMAL:
      f.fill = warm;
      f.fill_bottom = warm_low;
      f.line = secondary ? with_alpha(GOLD_DIM, 0.95) : GOLD;
      f.line2 = with_alpha(GOLD_DIM, secondary ? 0.35 : 0.55);
      break;
    case ButtonState::HOVER:
      f.fill = lighten(warm, 0.08);
      f.fill_bottom = lighten(warm_low, 0.05);
      f.line = secondary ? GOLD : GOLD_BRIGHT;
      f.line2 = with_alpha(GOLD, 0.6);
      f.top_light = 0.16;
      break;
    case ButtonState::PRESSED:
      f.fill = scale(warm_low, 0.8);
      f.fill_bottom = scale(warm, 0.9);
      f.line = GOLD_BRIGHT;
      f.line2 = with_alpha(GOLD, 0.5);
      f.top_light = 0.0;
      f.edge_shade = rgb(0.0, 0.0, 0.0);
      f.shade_width = 9.0;
      break;
    case ButtonState::DISABLED:
      f.fill = rgb(0.1, 0.094, 0.09);
      f.fill_bottom = rgb(0.07, 0.066, 0.064);
      f.line = rgb(0.3, 0.27, 0.22);
      f.line2 = rgb(0.18, 0.17, 0.15, 0.6);
      f.top_light = 0.03;
      break;
  }
  return f;
}

}  // namespace

Canvas draw_ui_panel(UiPanel kind) {
  switch (kind) {
    case UiPanel::INNER_PANEL: {
      // Cards: gold double line and corner gems; margins 40, middle 80 (48 at 1.4).
      Frame f = panel_frame(160, 160, 40, 40, 40, 40, 11);
      f.grain = 0.08;
      f.radius = 12.0;
      f.gem_at = 12.0;
      f.shade_width = 14.0;
      return draw_frame(f);
    }
    case UiPanel::TOOLTIP_BOX: {
      // Detail panels: a lighter, thinner frame; the box tints it warm. Middle 80 x 60.
      Frame f = panel_frame(160, 120, 40, 30, 40, 30, 12);
      f.fill = rgb(0.12, 0.1, 0.088);
      f.grain = 0.06;
      f.period_y = 12;
      f.radius = 9.0;
      f.line_at = 4.0;
      f.line_w = 1.5;
      f.line2_at = 7.5;
      f.line2 = with_alpha(GOLD_DIM, 0.6);
      f.gem_at = 10.0;
      f.gem_r = 3.5;
      f.gem = GOLD;
      return draw_frame(f);
    }
    case UiPanel::MAIN_PANEL: {
      // Whole screens and pop-ups: heavier frame, deep shade. Margins 48, middle 96 (57.6 at 1.4
      // covers whole 16 px grain cells closely enough for a fill this dark).
      Frame f = panel_frame(192, 192, 48, 48, 48, 48, 13);
      f.fill = rgb(0.085, 0.07, 0.063);
      f.grain = 0.08;
      f.radius = 14.0;
      f.line_at = 5.0;
      f.line_w = 2.4;
      f.line2_at = 11.0;
      f.line2_w = 1.2;
      f.shade_width = 18.0;
      f.gem_at = 14.0;
      f.gem_r = 6.0;
      return draw_frame(f);
    }
    case UiPanel::ROW_INSET: {
      // Recessed rows: no gold line, a dim inner rule, dark inner shade. Margins 16, middle 64.
      Frame f = panel_frame(96, 96, 16, 16, 16, 16, 14);
      f.fill = PANEL_BG_INSET;
      f.grain = 0.06;
      f.radius = 7.0;
      f.edge_shade = rgb(0.0, 0.0, 0.0);
      f.shade_width = 8.0;
      f.line = with_alpha(GOLD_DIM, 0.75);
      f.line_at = 1.8;
      f.line_w = 1.2;
      f.line2 = with_alpha(PANEL_BG_RAISED, 0.0);
      f.rim_width = 0.6;
      return draw_frame(f);
    }
    case UiPanel::PORTRAIT_FRAME: {
      // Pixel-art portraits show through: only the frame is painted. Margins 20.
      Frame f = panel_frame(96, 96, 20, 20, 20, 20, 15);
      f.fill = PANEL_BG_RAISED;
      f.radius = 8.0;
      f.line_at = 3.5;
      f.line_w = 2.0;
      f.line2_at = 7.0;
      f.line2_w = 1.0;
      f.line2 = GOLD_DIM;
      f.shade_width = 4.0;
      f.hollow = true;
      f.gem_at = 8.0;
      f.gem_r = 3.5;
      return draw_frame(f);
    }
    case UiPanel::BANNER_WARN: {
      // Warning panels (boss titles): the main frame in the warning colour.
      Frame f = panel_frame(160, 160, 40, 40, 40, 40, 16);
      f.grain = 0.08;
      f.radius = 12.0;
      f.line = TEXT_WARN;
      f.line2 = with_alpha(scale(TEXT_WARN, 0.6), 0.8);
      f.gem = TEXT_WARN;
      f.gem_at = 12.0;
      return draw_frame(f);
    }
  }
  return Canvas(1, 1);
}

Canvas draw_ui_button(ButtonState state, bool secondary) { return draw_frame(button_frame(state, secondary)); }

Canvas draw_ui_arrow(int size) {
  // A medallion with a gold chevron pointing right (mirrored for "previous").
  Canvas out(size, size);
  double c = size * 0.5, r = size * 0.44;
  soft_disc(out, c, c + size * 0.04, r * 1.08, rgb(0, 0, 0, 0.45), 2.0);
  fill_circle(out, c, c, r, rgb(0.02, 0.015, 0.012));
  fill_circle(out, c, c, r - 1.5, GOLD);
  fill_circle(out, c, c, r - 4.0, rgb(0.05, 0.04, 0.035));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      if (d > r - 4.0) continue;
      double t = (y + 0.5 - (c - r)) / (2 * r);
      out.blend(x, y, mix(PANEL_BG_RAISED, PANEL_BG_INSET, t), sdf_cov(d - (r - 4.5)));
    }
  std::vector<P2> chevron = {{c - r * 0.28, c - r * 0.5}, {c + r * 0.42, c}, {c - r * 0.28, c + r * 0.5},
                             {c - r * 0.28, c + r * 0.22}, {c + r * 0.04, c}, {c - r * 0.28, c - r * 0.22}};
  std::vector<P2> shadow = chevron;
  for (P2& p : shadow) p.y += size * 0.03;
  fill_polygon(out, shadow, rgb(0, 0, 0, 0.6));
  fill_polygon(out, chevron, GOLD_BRIGHT);
  // Lower half of the chevron a touch darker, like light from above.
  std::vector<P2> lower = {{c - r * 0.28, c}, {c + r * 0.42, c}, {c - r * 0.28, c + r * 0.5}, {c - r * 0.28, c + r * 0.22}, {c + r * 0.04, c}};
  fill_polygon(out, lower, with_alpha(GOLD, 0.7));
  return out;
}

Canvas draw_ui_checkbox(bool checked, int size) {
  Frame f;
  f.w = f.h = size;
  f.ml = f.mt = f.mr = f.mb = size / 3;
  f.inset = size * 0.1;
  f.radius = size * 0.12;
  f.fill = PANEL_BG_INSET;
  f.edge_shade = rgb(0, 0, 0);
  f.shade_width = size * 0.16;
  f.line = checked ? GOLD_BRIGHT : GOLD_DIM;
  f.line_at = 2.0;
  f.line_w = 1.8;
  f.line2 = with_alpha(GOLD_DIM, 0.0);
  Canvas out = draw_frame(f);
  if (checked) {
    double s = size;
    std::vector<P2> tick = {{s * 0.26, s * 0.52}, {s * 0.43, s * 0.68}, {s * 0.76, s * 0.3}};
    std::vector<P2> tick_shadow = tick;
    for (P2& p : tick_shadow) p.y += s * 0.04;
    stroke_polyline(out, tick_shadow, s * 0.13, rgb(0, 0, 0, 0.6));
    stroke_polyline(out, tick, s * 0.12, GOLD_BRIGHT);
  }
  return out;
}

Canvas draw_ui_lock(int size) {
  Canvas out(size, size);
  double s = size;
  soft_ellipse(out, s * 0.5, s * 0.9, s * 0.34, s * 0.06, rgb(0, 0, 0, 0.5), 2.0);
  // Shackle: a thick arch, dark outline first.
  ring(out, s * 0.5, s * 0.42, s * 0.2, s * 0.13, rgb(0.02, 0.015, 0.01));
  ring(out, s * 0.5, s * 0.42, s * 0.2, s * 0.085, rgb(0.62, 0.6, 0.58));
  ring(out, s * 0.5, s * 0.4, s * 0.2, s * 0.025, rgb(0.86, 0.85, 0.82, 0.8));
  // Body over the lower half of the ring.
  fill_round_rect(out, s * 0.2, s * 0.44, s * 0.8, s * 0.86, s * 0.08, rgb(0.02, 0.015, 0.01));
  Canvas body(size, size);
  fill_round_rect(body, s * 0.225, s * 0.465, s * 0.775, s * 0.835, s * 0.065, rgb(1, 1, 1));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float* p = body.at(x, y);
      if (p[3] <= 0) continue;
      double t = (y - s * 0.465) / (s * 0.37);
      C4 c = mix(GOLD_BRIGHT, scale(GOLD, 0.55), clampd(t));
      p[0] = c.r * p[3];
      p[1] = c.g * p[3];
      p[2] = c.b * p[3];
    }
  out.draw(body, 0, 0);
  fill_rect(out, s * 0.26, s * 0.5, s * 0.74, s * 0.515, with_alpha(lighten(GOLD_BRIGHT, 0.5), 0.7));
  // Keyhole.
  fill_circle(out, s * 0.5, s * 0.61, s * 0.06, rgb(0.08, 0.05, 0.03));
  fill_polygon(out, {{s * 0.47, s * 0.63}, {s * 0.53, s * 0.63}, {s * 0.55, s * 0.75}, {s * 0.45, s * 0.75}}, rgb(0.08, 0.05, 0.03));
  return out;
}

Canvas draw_shop_icon(ShopIcon kind, int size) {
  Canvas out(size, size);
  double s = size;
  soft_ellipse(out, s * 0.5, s * 0.88, s * 0.36, s * 0.07, rgb(0, 0, 0, 0.5), 2.0);
  switch (kind) {
    case ShopIcon::GOLD: {
      // A stack of three coins and one leaning in front.
      for (int i = 0; i < 3; ++i) {
        double cy = s * (0.72 - i * 0.12);
        fill_ellipse(out, s * 0.42, cy + s * 0.035, s * 0.26, s * 0.1, 0.0, rgb(0.02, 0.015, 0.01));
        fill_ellipse(out, s * 0.42, cy + s * 0.02, s * 0.245, s * 0.09, 0.0, scale(GOLD, 0.6));
        fill_ellipse(out, s * 0.42, cy, s * 0.245, s * 0.09, 0.0, GOLD);
        fill_ellipse(out, s * 0.42, cy - s * 0.005, s * 0.17, s * 0.055, 0.0, GOLD_BRIGHT);
      }
      fill_circle(out, s * 0.67, s * 0.62, s * 0.21, rgb(0.02, 0.015, 0.01));
      fill_circle(out, s * 0.67, s * 0.62, s * 0.19, scale(GOLD, 0.75));
      fill_circle(out, s * 0.67, s * 0.615, s * 0.15, GOLD_BRIGHT);
      ring(out, s * 0.67, s * 0.615, s * 0.11, s * 0.018, scale(GOLD, 0.6));
      fill_polygon(out, {{s * 0.67, s * 0.54}, {s * 0.71, s * 0.615}, {s * 0.67, s * 0.69}, {s * 0.63, s * 0.615}}, scale(GOLD, 0.6));
      glow(out, s * 0.6, s * 0.5, s * 0.12, rgb(1.0, 0.95, 0.7, 0.5), 2.0);
      break;
    }
    case ShopIcon::HEALS: {
      // A red flask with a gold stopper.
      const C4 red = rgb(0.78, 0.16, 0.14);
      fill_circle(out, s * 0.5, s * 0.62, s * 0.27, rgb(0.02, 0.015, 0.01));
      fill_rect(out, s * 0.4, s * 0.2, s * 0.6, s * 0.45, rgb(0.02, 0.015, 0.01));
      fill_rect(out, s * 0.425, s * 0.25, s * 0.575, s * 0.45, rgb(0.55, 0.6, 0.62, 0.9));
      fill_circle(out, s * 0.5, s * 0.62, s * 0.25, rgb(0.55, 0.6, 0.62, 0.9));
      Canvas liquid(size, size);
      fill_circle(liquid, s * 0.5, s * 0.63, s * 0.22, red);
      for (int y = 0; y < int(s * 0.52); ++y)  // the flask is half full
        for (int x = 0; x < size; ++x) std::fill(liquid.at(x, y), liquid.at(x, y) + 4, 0.0f);
      out.draw(liquid, 0, 0);
      fill_ellipse(out, s * 0.5, s * 0.52, s * 0.2, s * 0.03, 0.0, lighten(red, 0.3));
      fill_round_rect(out, s * 0.38, s * 0.14, s * 0.62, s * 0.26, s * 0.03, rgb(0.02, 0.015, 0.01));
      fill_round_rect(out, s * 0.4, s * 0.155, s * 0.6, s * 0.245, s * 0.025, GOLD);
      fill_circle(out, s * 0.42, s * 0.55, s * 0.05, rgb(1, 1, 1, 0.55));
      // A small cross on the glass.
      fill_rect(out, s * 0.475, s * 0.6, s * 0.525, s * 0.76, rgb(1, 0.93, 0.85, 0.9));
      fill_rect(out, s * 0.42, s * 0.655, s * 0.58, s * 0.705, rgb(1, 0.93, 0.85, 0.9));
      break;
    }
    case ShopIcon::UPGRADES: {
      // Two stacked gold chevrons pointing up.
      for (int i = 0; i < 2; ++i) {
        double oy = s * (0.34 + i * 0.26);
        std::vector<P2> ch = {{s * 0.5, oy - s * 0.2}, {s * 0.84, oy + s * 0.12}, {s * 0.7, oy + s * 0.24},
                              {s * 0.5, oy + s * 0.06}, {s * 0.3, oy + s * 0.24}, {s * 0.16, oy + s * 0.12}};
        std::vector<P2> sh = ch;
        for (P2& p : sh) p.y += s * 0.035;
        fill_polygon(out, sh, rgb(0.02, 0.015, 0.01, 0.9));
        fill_polygon(out, ch, i == 0 ? GOLD_BRIGHT : GOLD);
      }
      glow(out, s * 0.5, s * 0.2, s * 0.14, rgb(1.0, 0.95, 0.7, 0.45), 2.0);
      break;
    }
  }
  return out;
}

}  // namespace ag
