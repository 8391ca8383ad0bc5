// Every menu page on every canvas the viewport allows, at the desktop and the phone scale:
// each button lies on the canvas, apart from the others, and is reached by a click where it
// is drawn (the pages are walked by clicks).
#include "menu_fixture.h"
#include "support/layout_sweep.h"

using namespace menu_test;

namespace {

struct Page {
  const char* name;
  const char* sample;
  std::vector<std::string> presses;
};

const Page PAGES[] = {
    {"root", "fresh", {}},
    {"root_unlocked", "unlocked", {}},
    {"campaign", "saves", {"CampaignCard"}},
    {"hub_locked", "saves", {"InfiniteRunCard"}},
    {"hub_unlocked", "unlocked", {"InfiniteRunCard"}},
    {"infinite", "unlocked", {"InfiniteRunCard", "StandardCard"}},
    {"squad_run", "unlocked", {"InfiniteRunCard", "SquadRunCard"}},
    {"picker_load", "saves", {"CampaignCard", "ContinueBtn"}},
    {"picker_overwrite", "full", {"CampaignCard", "NewBtn"}},
    {"picker_continue_or_new", "full", {"InfiniteRunCard", "BossGauntletCard"}},
    {"records", "rich", {"RecordsCard"}},
    {"records_achievements", "rich", {"RecordsCard", "AchievementsTabBtn"}},
    {"settings", "fresh", {"SettingsCard"}},
};

struct MenuLayout : MenuFixture, ::testing::WithParamInterface<std::tuple<size_t, layout_sweep::Canvas>> {
  const Page& shown() const { return PAGES[std::get<0>(GetParam())]; }
  layout_sweep::Canvas canvas() const { return std::get<1>(GetParam()); }
};

}  // namespace

TEST_P(MenuLayout, KeepsItsButtonsOnTheCanvasAndApart) {
  use_scale(canvas().ui_scale);
  tree.get_viewport().set_size(canvas().size());
  ASSERT_TRUE(menu_samples::prepare(shown().sample));
  open_menu(canvas().ui_scale);
  press_all(shown().presses);
  frames(3);
  tree.get_gui().update_layout();
  layout_sweep::expect_pressables_fit(page(), canvas(), shown().name);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, MenuLayout,
    ::testing::Combine(::testing::Range<size_t>(0, std::size(PAGES)), ::testing::ValuesIn(layout_sweep::canvases())),
    [](const ::testing::TestParamInfo<std::tuple<size_t, layout_sweep::Canvas>>& i) {
      const layout_sweep::Canvas c = std::get<1>(i.param);
      return eng::strprintf("%s_w%.0f_%s", PAGES[std::get<0>(i.param)].name, c.width, c.ui_scale > 1.0 ? "phone" : "desktop");
    });
