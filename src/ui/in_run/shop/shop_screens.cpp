/*
 * Ties each shop scene path to a factory for its class; a path that already has a builder keeps
 * it, so the order of calls doesn't matter.
 */
#include "ui/in_run/shop/shop_screens.h"

#include "engine/ui/screens.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/in_run/shop/shop_offer_card.h"
#include "ui/in_run/shop/shop_unit_card.h"

namespace {
template <class T>
void add(const char* path) {
  if (!eng::ScreenRegistry::has(path)) eng::ScreenRegistry::add(path, [] { return std::make_unique<T>(); });
}
}  // namespace

void register_shop_screens() {
  add<ChipShopPanel>(ChipShopPanel::SCENE_PATH);
  add<ShopOfferCard>(ShopOfferCard::SCENE_PATH);
  add<ShopUnitCard>(ShopUnitCard::SCENE_PATH);
}
