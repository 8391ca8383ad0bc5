// The dark-fantasy palette: warm browns, golds and parchment. The style sheet exposes these
// under its own names; the asset generator paints the interface art from the same values, so
// panels drawn from images and panels drawn flat match.
#pragma once
#include "engine/core/math.h"

namespace ui_palette {
inline constexpr eng::Color BG_DEEP{0.035f, 0.03f, 0.038f};
inline constexpr eng::Color PANEL_BG{0.095f, 0.078f, 0.07f, 0.98f};
inline constexpr eng::Color PANEL_BG_INSET{0.065f, 0.052f, 0.048f};
inline constexpr eng::Color PANEL_BG_RAISED{0.14f, 0.115f, 0.1f};
inline constexpr eng::Color SLOT_BG{0.11f, 0.09f, 0.08f, 0.95f};
inline constexpr eng::Color PORTRAIT_BG{0.333f, 0.333f, 0.333f, 0.0f};
inline constexpr eng::Color GOLD{0.82f, 0.66f, 0.32f};
inline constexpr eng::Color GOLD_DIM{0.5f, 0.4f, 0.18f, 0.85f};
inline constexpr eng::Color GOLD_BRIGHT{0.98f, 0.84f, 0.42f};
inline constexpr eng::Color TEXT_PRIMARY{0.95f, 0.92f, 0.83f};
inline constexpr eng::Color TEXT_DIM{0.72f, 0.68f, 0.58f};
inline constexpr eng::Color TEXT_WARN{0.93f, 0.55f, 0.25f};
inline constexpr eng::Color SHADOW{0.0f, 0.0f, 0.0f, 0.65f};
inline constexpr eng::Color SHADOW_DEEP{0.0f, 0.0f, 0.0f, 0.8f};
inline constexpr eng::Color PARCHMENT_BG{0.84f, 0.76f, 0.58f};
inline constexpr eng::Color PARCHMENT_INSET{0.74f, 0.64f, 0.46f};
inline constexpr eng::Color BOOK_FRAME{0.16f, 0.1f, 0.06f};
inline constexpr eng::Color PARCHMENT_INK{0.18f, 0.12f, 0.06f};
inline constexpr eng::Color PARCHMENT_INK_DIM{0.32f, 0.24f, 0.14f};
}  // namespace ui_palette
