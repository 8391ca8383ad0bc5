/*
 * Maps each overlay's scene path to a function that builds it, then lets the shop register its own
 * screens.
 */
#include "ui/in_run/in_run_screens.h"

#include "engine/ui/screens.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/shop/shop_screens.h"
#include "ui/in_run/unlock_toast.h"

namespace {
template <class T>
void add(const char* path) {
  // A path already taken is left alone, so repeated calls change nothing and a builder added
  // earlier by a panel's create() stays.
  if (!eng::ScreenRegistry::has(path)) eng::ScreenRegistry::add(path, [] { return std::make_unique<T>(); });
}
}  // namespace

void register_in_run_screens() {
  add<CombatHUD>(CombatHUD::SCENE_PATH);
  add<BossIntroPanel>(BossIntroPanel::SCENE_PATH);
  add<EvoPickPanel>(EvoPickPanel::SCENE_PATH);
  add<EvoAppliedToast>(EvoAppliedToast::SCENE_PATH);
  add<UnlockToast>(UnlockToast::SCENE_PATH);
  add<PausePanel>(PausePanel::SCENE_PATH);
  add<DemoEndScreen>(DemoEndScreen::SCENE_PATH);
  register_shop_screens();
}
