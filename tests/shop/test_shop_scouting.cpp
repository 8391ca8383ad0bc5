// The next-wave briefing and enemy carousel: the wave label, the boss title, pages of six
// thumbnails with wrapping arrows, the details line, and a single enemy without arrows.
#include "data/unit_catalog.h"
#include "shop_fixture.h"

using namespace shop_test;

namespace {

// Feeds enemy lines into the carousel of an open shop, moves through them with clicks, and checks
// which thumbnails, pager text and details go with the focused enemy. Most carousel tests call
// _fill_carousel directly, so the number of enemies does not depend on the wave; the briefing test
// instead takes what the controller's wave provides. settle runs before clicks, so the controls
// are laid out where the input lands. lines_of takes the first n catalog kinds that are not player
// eligible and returns fewer if the catalog runs out, which is why the seven-enemy test asserts
// the size first.
std::vector<EnemyLine> lines_of(int n) {
  std::vector<EnemyLine> out;
  for (const UnitDefRef& def : UnitCatalog::all()) {
    if (static_cast<int>(out.size()) == n) break;
    if (!def || def->player_eligible) continue;
    out.push_back({def->id, def->display_name, def->flavor, def->portrait_path});
  }
  return out;
}

}  // namespace

TEST_F(ShopTest, SevenEnemiesPageAsSixAndOneAndTheArrowsWrap) {
  open_endless_shop({"medieval_archer"});
  const std::vector<EnemyLine> lines = lines_of(7);
  ASSERT_EQ(lines.size(), 7u);
  shop->_fill_carousel(lines);
  settle();
  eng::Button* next = shop->button("EnemyNextBtn");
  eng::Button* prev = shop->button("EnemyPrevBtn");
  ASSERT_TRUE(next->is_visible());
  EXPECT_EQ(shop->shown_thumb_indices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // The pager counts enemies from one, not pages: focus 0 of seven reads 1 / 7 although there are
  // only two pages.
  EXPECT_EQ(shop->label("EnemyPagerLabel")->get_text(), "1 / 7");

  // The steps build on each other and must run in this order. Focus 0 to 5 share the first page
  // and focus 6 is alone on the second; next from 6 wraps to 0, and prev from 0 wraps back to 6.
  struct Step {
    eng::Button* arrow;
    int focus;
    std::vector<int> thumbs;
  } steps[] = {
      {next, 1, {0, 1, 2, 3, 4, 5}}, {next, 2, {0, 1, 2, 3, 4, 5}}, {next, 3, {0, 1, 2, 3, 4, 5}},
      {next, 4, {0, 1, 2, 3, 4, 5}}, {next, 5, {0, 1, 2, 3, 4, 5}}, {next, 6, {6}},
      {next, 0, {0, 1, 2, 3, 4, 5}}, {prev, 6, {6}},
  };
  for (const Step& s : steps) {
    click(s.arrow);
    EXPECT_EQ(shop->enemy_focus(), s.focus);
    EXPECT_EQ(shop->shown_thumb_indices(), s.thumbs) << "focus " << s.focus;
  }
  EXPECT_EQ(shop->label("EnemyPagerLabel")->get_text(), "7 / 7");
  EXPECT_EQ(shop->label("EnemyDetailsTitle")->get_text(), lines[6].display_name);
  EXPECT_EQ(shop->label("EnemyDetailsBody")->get_text(), lines[6].flavor);

  // A thumbnail focuses its enemy.
  click(next);
  // The click before wrapped from 6 to 0, so the full page is showing again. Part names count from
  // one, so EnemyThumb4 is the enemy at index 3.
  click(shop->part("EnemyThumb4"));
  EXPECT_EQ(shop->enemy_focus(), 3);
}

TEST_F(ShopTest, OneEnemyShowsNoArrowsNorThumbnails) {
  open_endless_shop({"medieval_archer"});
  shop->_fill_carousel(lines_of(1));
  settle();
  EXPECT_FALSE(shop->button("EnemyNextBtn")->is_visible());
  EXPECT_FALSE(shop->button("EnemyPrevBtn")->is_visible());
  EXPECT_TRUE(shop->shown_thumb_indices().empty());
  EXPECT_EQ(shop->label("EnemyPagerLabel")->get_text(), "1 / 1");
  // With no enemies at all the whole box is hidden, not just the arrows and thumbnails.
  shop->_fill_carousel({});
  EXPECT_FALSE(shop->part("EnemyCarouselBox")->is_visible());
}

TEST_F(ShopTest, AHeldArrowIsDrawnDarker) {
  open_endless_shop({"medieval_archer"});
  // Three enemies are enough to show the arrows, which a single one would not.
  shop->_fill_carousel(lines_of(3));
  eng::Button* next = shop->button("EnemyNextBtn");
  settle();
  input.press(input.center_of(next));
  EXPECT_FLOAT_EQ(next->self_modulate.r, ChipShopPanel::ARROW_HELD_GREY);
  input.release(input.center_of(next));
  // The grey must go with the release, so full brightness is expected at once without waiting for
  // a frame.
  EXPECT_FLOAT_EQ(next->self_modulate.r, 1.0f);
}

TEST_F(ShopTest, TheBriefingNamesTheComingWave) {
  // A campaign shop before a boss wave: the boss title, whatever the boss is called.
  auto m = SaveSystem::ensure_meta();
  m->tutorial_complete = true;
  auto cfg = RunConfig::campaign();
  cfg->show_story = false;
  // The shop opens as if wave 5 were finished, so the label names the one after it, wave 6.
  cfg->start_wave = 5;
  open_shop(cfg, squad_of({"medieval_archer"}));
  EXPECT_EQ(shop->label("WaveLabel")->get_text(), "WAVE 6");
  EXPECT_TRUE(shop->part("NextWaveCard")->is_visible());
  EXPECT_EQ(shop->label("NextWaveTitle")->get_text(), "⚠  BOSS WAVE");
  EXPECT_FALSE(shop->enemy_lines().empty());

  // An endless wave: the archetype's name in capitals after the arrow, and its hint.
  open_endless_shop({"medieval_archer"});
  const std::string title = shop->label("NextWaveTitle")->get_text();
  // rfind with position 0 can match only at the start, so this tests for the prefix and leaves the
  // archetype's name open.
  EXPECT_EQ(title.rfind("▶  ", 0), 0u) << title;
  EXPECT_FALSE(shop->label("WaveHint")->get_text().empty());
  EXPECT_FALSE(shop->enemy_lines().empty()) << "the generator's lines fill the carousel";
}

// The label does not follow the order of the tags: tank, ranged, support gives ranged before tank
// and drops support. A tag such as large adds nothing, and alone it gives an empty text.
TEST(ShopTexts, EnemyRoleAndMeta) {
  struct Case {
    std::vector<std::string> tags;
    std::string role;
  } cases[] = {
      {{"melee", "tank"}, "melee · tank"},
      {{"tank", "ranged", "support"}, "ranged · tank"},
      {{"flying"}, "flying"},
      {{"healer", "large"}, "healer"},
      {{"large"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChipShopPanel::enemy_role_label(c.tags), c.role);
  const UnitDefRef knight = UnitCatalog::get_by_id("medieval_knight");
  EXPECT_EQ(ChipShopPanel::enemy_meta_text("medieval_knight"),
            "HP " + std::to_string(static_cast<int>(knight->max_hp)) + " · melee · tank");
  // An unknown id yields an empty text instead of a line with made-up values.
  EXPECT_EQ(ChipShopPanel::enemy_meta_text("no_such_kind"), "");
}
