// The few style-sheet values the shared widgets read, under the style sheet's own names, until
// the full style sheet is in: palette colours, the widgets' metrics (base value times the UI
// scale, font sizes truncated) and the header font. Everything here moves into UIStyle.
#pragma once
#include <memory>

#include "engine/control.h"
#include "engine/math.h"
#include "engine/style_box.h"
#include "ui/style/ui_style.h"

struct WidgetStyle {
  // ---- palette ----
  static constexpr eng::Color PANEL_BG{0.095f, 0.078f, 0.07f, 0.98f};
  static constexpr eng::Color PANEL_BG_INSET{0.065f, 0.052f, 0.048f, 1.0f};
  static constexpr eng::Color PANEL_BG_RAISED{0.14f, 0.115f, 0.1f, 1.0f};
  static constexpr eng::Color SLOT_BG{0.11f, 0.09f, 0.08f, 0.95f};
  static constexpr eng::Color PORTRAIT_BG{0.333f, 0.333f, 0.333f, 0.0f};
  static constexpr eng::Color GOLD{0.82f, 0.66f, 0.32f, 1.0f};
  static constexpr eng::Color GOLD_DIM{0.5f, 0.4f, 0.18f, 0.85f};
  static constexpr eng::Color GOLD_BRIGHT{0.98f, 0.84f, 0.42f, 1.0f};
  static constexpr eng::Color TEXT_PRIMARY{0.95f, 0.92f, 0.83f, 1.0f};
  static constexpr eng::Color TEXT_DIM{0.72f, 0.68f, 0.58f, 1.0f};
  static constexpr eng::Color SHADOW{0.0f, 0.0f, 0.0f, 0.65f};

  // ---- metrics (base on the 1920 x 1080 canvas, times the UI scale) ----
  static eng::Vec2 sz(double x, double y) { return {x * UIStyle::UI_SCALE, y * UIStyle::UI_SCALE}; }
  static int fs(int base) { return static_cast<int>(base * UIStyle::UI_SCALE); }
  static eng::Vec2 SIZE_UNIT_CARD() { return sz(216, 150); }
  static eng::Vec2 SIZE_UNIT_CARD_FULL() { return sz(216, 350); }
  static eng::Vec2 SIZE_UNIT_PORTRAIT_HD() { return sz(96, 144); }
  static eng::Vec2 SIZE_UNIT_PORTRAIT_SPRITE() { return sz(140, 140); }
  static eng::Vec2 SIZE_ROSTER_CARD() { return sz(380, 220); }
  static eng::Vec2 SIZE_SHOP_SKIP_BTN() { return sz(170, 42); }
  static eng::Vec2 SIZE_CHIP_ICON_LIBRARY() { return sz(152, 56); }
  static eng::Vec2 SIZE_CHIP_ICON_SLOT() { return sz(136, 42); }
  static eng::Vec2 SIZE_CHIP_LIBRARY_CARD() { return sz(260, 150); }
  static eng::Vec2 SIZE_RUNE_CHIP() { return sz(148, 148); }
  static int FONT_UNIT_NAME() { return fs(20); }
  static int FONT_UNIT_FACTION() { return fs(15); }
  static int FONT_UNIT_SIG() { return fs(15); }
  static int FONT_UNIT_SLOTS_LABEL() { return fs(15); }
  static int FONT_UNIT_STATS() { return fs(15); }
  static int FONT_SHOP_TITLE() { return fs(32); }
  static int FONT_SHOP_HINT() { return fs(16); }
  static int FONT_SHOP_SKIP_BTN() { return fs(16); }
  static int FONT_CHIP_ICON_LIBRARY() { return fs(18); }
  static int FONT_CHIP_ICON_SLOT() { return fs(16); }

  // ---- fonts ----
  static eng::FontRef header_font();
  static void apply_header_font(eng::Control* ctrl, int size = -1);

  // ---- style boxes ----
  static eng::StyleBoxRef portrait_inset();
  static eng::StyleBoxRef portrait_frame_sprite();
  static eng::StyleBoxRef chip_slot(bool selected, bool locked = false);
  static eng::StyleBoxRef chip_icon(bool enabled, bool hovered = false);
  static eng::StyleBoxRef panel_details();
  // "PAIRS WITH" and the pairing text under a chip description; null for an empty text.
  static std::unique_ptr<eng::Control> build_chip_pairs_footer(const std::string& pairs_text,
                                                               bool centered = false);

  static eng::Color darkened(eng::Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
  static eng::Color lightened(eng::Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
  }
  static eng::Color with_alpha(eng::Color c, float a) { return {c.r, c.g, c.b, a}; }
};
