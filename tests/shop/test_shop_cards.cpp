// The shop's offer card and unit card on their own: what each shows from the values handed in,
// the offer card's look and press rule and its description fitting, the unit card's tiles,
// badges and buttons.
#include "engine/ui/texture_rect.h"
#include "shop_fixture.h"

using namespace shop_test;

namespace {

// Holds a bare arena, a canvas layer and synthetic input, with no run controller and no shop
// panel. The card tests therefore see only what they pass to populate or set on the unit, and
// gold, costs and remaining heals are plain arguments that need no run to be played.
class CardTest : public ::testing::Test {
 protected:
  TempDir user;
  std::string old_assets;
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  Arena* arena = nullptr;
  eng::SyntheticInput input{tree};

  // The old asset root has to be read before it is replaced, because TearDown puts it back and
  // other tests in the same process share that setting. The tree is made current before the arena
  // and the layer are added to it.
  void SetUp() override {
    test_state::enter(user.path());
    old_assets = eng::fs::asset_root();
    eng::fs::set_asset_root(build_root());
    eng::SceneTree::set_current(&tree);
    arena = tree.get_root()->add_new<Arena>();
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  void TearDown() override {
    eng::fs::set_asset_root(old_assets);
    test_state::leave();
  }
  // Two frames of zero length let the tree do its pending work, such as layout, without moving
  // time on. Call it before reading a rectangle or a size.
  void settle() {
    tree.process_frame(0.0);
    tree.process_frame(0.0);
  }
  // Builds a player unit and hands its ownership to the arena, so the returned pointer is borrowed
  // and must not be deleted. Physics processing is switched off so that the frames a test runs
  // leave the unit as it was set up.
  Unit* unit(const std::string& def_id, const std::vector<ChipRef>& chips = {}) {
    auto u = std::make_unique<Unit>();
    u->def_id = def_id;
    u->display_name = def_id;
    u->setup(arena, Unit::Team::PLAYER, chips);
    u->set_physics_process(false);
    return arena->register_unit(std::move(u));
  }
  static ChipRef chip(Behavior b, int level = 0) {
    ChipRef c = ChipLibrary::find_by_behavior(b);
    c->level = level;
    return c;
  }
};

// The cast is unchecked, so pass only a box that really is a StyleBoxFlat.
eng::Color border_of(const eng::StyleBoxRef& box) {
  return std::static_pointer_cast<eng::StyleBoxFlat>(box)->border_color;
}

}  // namespace

// ---------------------------------------------------------------- offer card

TEST_F(CardTest, OfferCardShowsTheSkillAndItsPairs) {
  ShopOfferCard* card = layer->add_child(ShopOfferCard::create());
  const ChipRef toxin = chip(Behavior::POISON);
  card->populate(toxin, true, false);
  EXPECT_EQ(card->name_label()->get_text(), "Toxin");
  EXPECT_EQ(card->desc_label()->get_text(), "On hit, poisons the target for 20 damage over 3s.");
  EXPECT_EQ(card->pairs_label()->get_text(), "Pairs: Keep Distance, Chain Strike");
  EXPECT_TRUE(card->pairs_label()->is_visible());
  EXPECT_EQ(card->cost_label()->get_text(), "6g");
  EXPECT_TRUE(card->icon()->is_visible());

  // The same card is filled a second time, so this also checks that populate hides what the first
  // call showed. The behavior is still POISON, which means neither the pairs line nor the picture
  // may depend on the behavior alone.
  ChipRef bare = chip(Behavior::POISON);
  bare->description = "Just a body.";
  bare->chip_name = "No Such Picture";
  bare->icon_path = "";
  card->populate(bare, true, false);
  EXPECT_FALSE(card->pairs_label()->is_visible());
  EXPECT_FALSE(card->icon()->is_visible()) << "a skill without a picture hides the icon";
  EXPECT_TRUE(card->name_label()->is_visible());
}

TEST_F(CardTest, OfferCardLookAndPresses) {
  ShopOfferCard* card = layer->add_child(ShopOfferCard::create());
  // The card is placed by hand so that the pointer has a known target: it covers (100, 100) to
  // (400, 300), with its centre at (250, 200).
  card->set_position({100, 100});
  card->set_size({300, 200});
  const ChipRef toxin = chip(Behavior::POISON);
  int pressed = 0;
  card->offer_pressed.connect([&](const ChipRef& c) {
    EXPECT_EQ(c, toxin);
    ++pressed;
  });
  // Hover brightens the background only when the card is affordable; the unaffordable row is
  // hovered too and gets darker instead. Selection leaves the background alone and shows in the
  // border, which goes from 2 to 3 wide and from dim to bright gold.
  struct Case {
    bool affordable, selected, hovered;
    eng::Color bg, border;
    double width;
  } cases[] = {
      {true, false, false, UIStyle::PANEL_BG, UIStyle::GOLD_DIM, 2},
      {true, false, true, UIStyle::lighten(UIStyle::PANEL_BG, 0.06), UIStyle::GOLD_DIM, 2},
      {false, false, true, UIStyle::darken(UIStyle::PANEL_BG, 0.15), UIStyle::GOLD_DIM, 2},
      {true, true, false, UIStyle::PANEL_BG, UIStyle::GOLD_BRIGHT, 3},
  };
  for (const Case& c : cases) {
    auto box = std::static_pointer_cast<eng::StyleBoxFlat>(ShopOfferCard::make_style(c.affordable, c.selected, c.hovered));
    EXPECT_EQ(box->bg_color, c.bg);
    EXPECT_EQ(box->border_color, c.border);
    EXPECT_EQ(box->border_width[0], c.width);
  }

  card->populate(toxin, false, false);
  settle();
  input.move(card->get_global_rect().center());
  EXPECT_FALSE(card->is_hover_styled()) << "an unaffordable card does not light up";
  input.click(card->get_global_rect().center());
  // The click on the unaffordable card must not emit the signal. The count stays at 0, so the 1
  // expected at the end belongs to the second click alone.
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(card->name_label()->get_theme_color("font_color"), card->dim_color);

  card->populate(toxin, true, true);
  // The pointer still rests on the card from the click above. Moving it out to (5, 5) first makes
  // the next move a fresh entry, which is what turns the hover look on.
  input.move({5, 5});
  input.move(card->get_global_rect().center());
  EXPECT_TRUE(card->is_hover_styled());
  card->set_selected(true);
  EXPECT_FALSE(card->is_hover_styled()) << "set_selected restyles as not hovered";
  EXPECT_EQ(border_of(card->current_style()), UIStyle::GOLD_BRIGHT);
  input.click(card->get_global_rect().center());
  EXPECT_EQ(pressed, 1);
}

TEST_F(CardTest, OfferCardDescriptionFitsItsCeiling) {
  ShopOfferCard* card = layer->add_child(ShopOfferCard::create());
  card->set_size({260, 200});
  card->populate(chip(Behavior::POISON), true, false);
  settle();
  // The starting size is read from the card instead of being written here, so the test holds
  // whatever size populate chose.
  const int base = card->desc_font_size_now();
  card->fit_desc_to_ceiling(1000.0);
  EXPECT_EQ(card->desc_font_size_now(), base) << "a text that fits keeps its size";
  card->fit_desc_to_ceiling(1.0);
  EXPECT_EQ(card->desc_font_size_now(), ShopOfferCard::DESC_FONT_FLOOR) << "and one that cannot stops at the floor";
  // The text is at the floor size after the call before. If fitting went on from the current size,
  // the text could never grow back when there is room again.
  card->fit_desc_to_ceiling(1000.0);
  EXPECT_EQ(card->desc_font_size_now(), base) << "each fit starts from the first size";
}

// ---------------------------------------------------------------- unit card

TEST(ShopUnitCardRules, HpIsCutNotRounded) {
  // 45.6 of 120.9 gives 45/120, where rounding would give 46/121. The next line shows the
  // consequence at the low end: a unit with 0.99 left reads as 0.
  EXPECT_EQ(ShopUnitCard::hp_text(45.6, 120.9), "HP 45/120");
  EXPECT_EQ(ShopUnitCard::hp_text(0.99, 1.0), "HP 0/1");
}

TEST(ShopUnitCardRules, TileStatesAndHints) {
  // The table below holds chips of one behavior at levels 0 to 3 side by side, so each lookup has
  // to give a separate object; with a shared one the last level written would show in every row.
  auto toxin = [](int level) {
    ChipRef c = ChipLibrary::find_by_behavior(Behavior::POISON);
    c->level = level;
    return c;
  };
  // The field mark is the slot marked for an upgrade, with -1 for none, and it is compared with
  // slot. The field offer says whether a shop offer is selected.
  struct Case {
    const char* name;
    ChipRef chip;
    bool offer;
    int slot, mark, upgrades, gold;
    bool active, upgradeable;
    eng::Color border;
    std::string hint;
  };
  // Upgradeable needs a chip below the top level, an upgrade left and enough gold: level 0 costs 5
  // and passes with exactly 5, level 2 costs 12 and fails with 11. In the last row slot and mark
  // are both 0, yet the tile is not active, because a selected offer takes precedence over
  // upgrading.
  const std::vector<Case> cases = {
      {"empty slot", nullptr, false, 0, -1, 1, 99, false, false, UIStyle::GOLD_DIM, ""},
      {"upgradeable", toxin(0), false, 0, -1, 1, 5, false, true, ShopUnitCard::UPGRADE_COLOR_DIM,
       "Toxin  · Tap to upgrade (5g)\n" + toxin(0)->upgrade_preview()},
      {"marked", toxin(0), false, 1, 1, 1, 5, true, true, ShopUnitCard::UPGRADE_COLOR, "Toxin  · Tap to upgrade (5g)\n" + toxin(0)->upgrade_preview()},
      {"too dear at +2", toxin(2), false, 0, -1, 1, 11, false, false, UIStyle::GOLD_DIM,
       "Toxin +2  · Upgrade: 12g (not enough gold)\n" + toxin(2)->upgrade_preview()},
      {"no upgrades left", toxin(1), false, 0, -1, 0, 99, false, false, UIStyle::GOLD_DIM,
       "Toxin +1  · No upgrades left\n" + toxin(1)->upgrade_preview()},
      {"at the top", toxin(3), false, 0, -1, 1, 99, false, false, UIStyle::GOLD_DIM, "Toxin +3"},
      {"an offer selected", toxin(1), true, 0, 0, 1, 99, false, false, UIStyle::GOLD_BRIGHT, "Toxin +1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShopUnitCard::TileState st = ShopUnitCard::tile_state(c.chip, c.offer, c.slot, c.mark, c.upgrades, c.gold);
    EXPECT_EQ(st.active_upgrade, c.active);
    EXPECT_EQ(st.upgradeable, c.upgradeable);
    EXPECT_EQ(border_of(ShopUnitCard::tile_style(st)), c.border);
    // The hint takes neither slot nor mark, which is why the marked and the unmarked upgradeable
    // tile share one text.
    EXPECT_EQ(ShopUnitCard::tile_hint_text(c.chip, c.offer, c.upgrades, c.gold), c.hint);
  }
}

TEST_F(CardTest, UnitCardButtonsBadgesAndTiles) {
  Unit* u = unit("medieval_archer", {chip(Behavior::POISON, 2)});
  u->hp = 45.6;
  ShopUnitCard* card = layer->add_child(ShopUnitCard::create());
  // Healing needs a cost above zero, a heal left and gold of at least the cost, so 30 gold is just
  // enough for 30. A cost of 0 means there is nothing to heal and leaves the button without text.
  struct Case {
    const char* name;
    int heal_cost, heals_left, gold;
    std::string text;
    bool disabled;
  } heal_cases[] = {
      {"too little gold", 30, 3, 29, "30g", true},
      {"no heals left", 30, 0, 30, "30g", true},
      {"nothing to heal", 0, 3, 99, "", true},
      {"affordable", 30, 1, 30, "30g", false},
  };
  for (const Case& c : heal_cases) {
    SCOPED_TRACE(c.name);
    card->populate(u, nullptr, nullptr, c.heal_cost, c.heals_left, 60, c.gold);
    EXPECT_EQ(card->heal_button()->get_text(), c.text);
    EXPECT_EQ(card->heal_button()->is_disabled(), c.disabled);
    // Recruiting costs 60 in every row, so only the row with 99 gold enables it, whatever the heal
    // button does.
    EXPECT_EQ(card->recruit_button()->is_disabled(), c.gold < 60);
  }
  EXPECT_EQ(card->hp_label()->get_text(), "HP 45/" + std::to_string(static_cast<int>(u->max_hp)));
  // There is a tile for each possible chip, not just for the one the unit has: slot 0 carries the
  // badge of its level 2 chip and slot 1 the plus of an empty place.
  EXPECT_EQ(card->skill_tile_count(), MAX_PLAYER_CHIPS);
  EXPECT_NE(card->skill_tile(0)->find_child("LevelBadge"), nullptr);
  EXPECT_NE(card->skill_tile(1)->find_child("Plus"), nullptr);

  // Level-up: none at cost 0, disabled when the gold is short, with its hint.
  EXPECT_EQ(card->levelup_button(), nullptr);
  // The last argument is the level-up cost. With 10 gold against 12 the button exists but is
  // disabled, unlike at cost 0, where it is not created at all.
  card->populate(u, nullptr, nullptr, 0, 3, 60, 10, 1, -1, 12);
  ASSERT_NE(card->levelup_button(), nullptr);
  EXPECT_TRUE(card->levelup_button()->is_disabled());
  EXPECT_EQ(card->levelup_button()->tooltip_text, "Level Up (12g)");
  card->_refresh_levelup_icon(50, 100);
  settle();
  EXPECT_FALSE(card->levelup_button()->is_disabled());
  EXPECT_EQ(card->levelup_button()->get_size(), UIStyle::px(ShopUnitCard::LEVELUP_ICON_SIZE));

  // The veteran badge: none outside the veteran system at level 1 without experience.
  u->vet_active = false;
  u->vet_level = 1;
  u->vet_xp = 0;
  card->populate(u, nullptr, nullptr, 0, 3, 60, 10);
  EXPECT_EQ(card->vet_badge(), nullptr);
  // Only the level changes here and vet_active stays false, so a level above 1 is enough to bring
  // the badge up.
  u->vet_level = 24;
  card->populate(u, nullptr, nullptr, 0, 3, 60, 10);
  ASSERT_NE(card->vet_badge(), nullptr);
  settle();
  const eng::Rect2 badge = card->vet_badge()->get_global_rect();
  const eng::Rect2 whole = card->get_global_rect();
  EXPECT_NEAR(whole.end().x - badge.end().x, ShopUnitCard::CORNER_INSET, 0.5) << "6 px in from the right edge";
  EXPECT_NEAR(badge.position.y - whole.position.y, ShopUnitCard::CORNER_INSET, 0.5) << "and from the top";
}

TEST_F(CardTest, UnitCardReportsTileInputAndHover) {
  Unit* u = unit("medieval_archer", {chip(Behavior::POISON)});
  ShopUnitCard* card = layer->add_child(ShopUnitCard::create());
  // With 4 gold the level 0 chip, which costs 5 to upgrade, is out of reach. The tile must still
  // report its press: the card passes input on and leaves it to the listener to decide what a
  // press may do.
  card->populate(u, nullptr, nullptr, 0, 3, 60, 4, 1);
  settle();
  std::vector<std::pair<int, ChipRef>> presses;
  std::vector<std::string> hovers;
  int unhovers = 0;
  // The signal hands over the input event itself, so the listener picks out left presses instead
  // of counting calls.
  card->skill_icon_input.connect([&](const eng::InputEvent& ev, Unit* who, int slot, const ChipRef& c) {
    EXPECT_EQ(who, u);
    if (ev.is_left_press()) presses.push_back({slot, c});
  });
  card->skill_hover.connect([&](eng::Control*, const std::string& text) { hovers.push_back(text); });
  card->skill_unhover.connect([&] { ++unhovers; });
  input.click(card->skill_tile(0)->get_global_rect().center());
  // Slot 2 is empty, and its press arrives with the slot number and a null chip. Listeners have to
  // expect that null.
  input.click(card->skill_tile(2)->get_global_rect().center());
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].first, 0);
  EXPECT_EQ(presses[0].second, u->get_player_chips()[0]);
  EXPECT_EQ(presses[1].first, 2);
  EXPECT_EQ(presses[1].second, nullptr);
  ASSERT_EQ(hovers.size(), 2u);
  EXPECT_EQ(hovers[0], "Toxin  · Upgrade: 5g (not enough gold)\n" + u->get_player_chips()[0]->upgrade_preview());
  EXPECT_EQ(hovers[1], "") << "an empty slot has no hint";
  // Going from tile 0 to tile 2 leaves tile 0 at least once. The exact number is left open.
  EXPECT_GE(unhovers, 1);
}
