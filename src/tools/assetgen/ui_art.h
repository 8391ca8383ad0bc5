// Interface pictures: nine-slice panels and buttons, arrows, check marks, lock and shop icons,
// and the game's icon.
#pragma once
#include "tools/assetgen/art.h"
#include "tools/assetgen/gfx.h"

namespace ag {

enum class UiPanel { INNER_PANEL, TOOLTIP_BOX, MAIN_PANEL, ROW_INSET, PORTRAIT_FRAME, BANNER_WARN };
enum class ButtonState { NORMAL, HOVER, PRESSED, DISABLED };
enum class ShopIcon { GOLD, HEALS, UPGRADES };

Canvas draw_ui_panel(UiPanel kind);
// 96 x 48, texture margins 14 left and right, 12 top and bottom.
Canvas draw_ui_button(ButtonState state, bool secondary);
// A round medallion with a chevron pointing right.
Canvas draw_ui_arrow(int size);
Canvas draw_ui_checkbox(bool checked, int size);
Canvas draw_ui_lock(int size);
Canvas draw_shop_icon(ShopIcon kind, int size);

}  // namespace ag
