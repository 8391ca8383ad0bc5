// The shop laid out full on a desktop and on a phone: nothing leaves the screen or spills out of
// the control that holds it, and every button shown has room to be pressed.
#include <functional>

#include "devsupport/game_manager_test_access.h"
#include "shop_fixture.h"
#include "support/layout_sweep.h"
#include "ui/widgets/recruit_overlay.h"
#include "support/rect_checks.h"

using namespace shop_test;

namespace {

// Taking the fixture as a template parameter lets one check run at both interface scales. Because
// the base depends on that parameter, its members are reached through this->; a bare name would
// not be looked up there.
template <class Base>
class Layout : public Base {
 protected:
  // Fills the shop with as much as it can show, then checks it in two passes: each visible control
  // against the screen, and each child against its parent. The second pass is needed because a
  // control can be on the screen and still stick out of its panel.
  void check_full_shop() {
    this->open_endless_shop({"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"},
                            {Behavior::POISON, Behavior::IRON_SKIN, Behavior::EXECUTE}, 98765);
    GameManager* gm = this->gm;
    GameManagerTestAccess::set_last_retry_bonus_gold(*gm, 45);
    GameManagerTestAccess::set_resilience(*gm, true, 1.3);
    GameManagerTestAccess::set_last_death_gold_bonus(*gm, 120);
    for (Unit* u : gm->live_squad()) {
      u->vet_active = true;
      u->vet_level = 49;
      // Half health gives every unit something to heal, so the heal buttons are laid out with
      // their prices.
      u->hp = u->max_hp * 0.5;
    }
    ChipShopPanel* shop = this->shop;
    // The shop was already presented when it opened, before the bonuses, veteran levels and health
    // above were set. Presenting it again builds it from the new values.
    shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
    this->offer_at(0, Behavior::ON_HIT_LIFESTEAL);
    this->click(shop->offer_card(0));  // selected: bright tiles and "+" in empty places
    this->settle();
    this->settle();

    const eng::Rect2 view = this->tree.get_viewport().get_visible_rect();
    for (const eng::ControlInfo& c : eng::collect_controls(shop)) {
      if (!c.visible) continue;
      EXPECT_TRUE(rect_inside(c.rect, view)) << c.path << " leaves the screen";
      if (c.cls == "Button") {
        EXPECT_GT(c.rect.size.x * c.rect.size.y, 0.0) << c.path;
      }
    }
    // A std::function is used because the lambda calls itself. A hidden control ends its branch,
    // so nothing below it is checked, and a control queued for deletion is passed over because it
    // may still be in the tree.
    std::function<void(eng::Control*)> walk = [&](eng::Control* parent) {
      for (eng::Node* n : parent->get_children()) {
        eng::Control* c = n->as_control();
        if (!c || !c->is_visible() || c->is_queued_for_deletion()) continue;
        // The tooltip floats over the screen, placed by hand.
        if (c == shop->tooltip()) continue;
        // A clipping parent may hold content larger than itself, so only the comparison is skipped
        // there. The walk still goes on into its children.
        if (!parent->is_clipping_contents()) {
          EXPECT_TRUE(rect_inside(c->get_global_rect(), parent->get_global_rect()))
              << c->get_path() << " spills out of " << parent->get_name();
        }
        walk(c);
      }
    };
    walk(shop);
  }
};

using DesktopLayout = Layout<ShopTest>;
using PhoneLayout = Layout<PhoneShopTest>;

}  // namespace

TEST_F(DesktopLayout, AFullShopStaysOnScreen) { check_full_shop(); }
TEST_F(PhoneLayout, AFullShopStaysOnScreen) { check_full_shop(); }

TEST_F(PhoneShopTest, ContentWiderThanTheScreenIsScaledDownAboutItsCentre) {
  // SetUp built the shop on the wider phone canvas. The viewport is narrowed before the shop
  // opens, so the contents have to adapt to a width they were not created at.
  tree.get_viewport().set_size({1500.0, 1080.0});
  open_endless_shop({"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"});
  settle();
  eng::Control* body = shop->part("Body");
  auto* margins = dynamic_cast<eng::MarginContainer*>(shop->part("Margins"));
  ASSERT_TRUE(margins);
  const double room = 1500.0 - margins->get_theme_constant("margin_left") - margins->get_theme_constant("margin_right");
  const double min_w = body->get_combined_minimum_size().x;
  // Without this the test could pass on content that fits and is never scaled. The expected scale
  // is the room divided by the minimum width: with a room of 1400 and a minimum of 1600 it would
  // be 0.875.
  ASSERT_GT(min_w, room);
  EXPECT_NEAR(shop->content_scale(), room / min_w, 1e-6);
  const eng::Rect2 drawn = body->get_global_rect();
  EXPECT_GE(drawn.position.x, 0.0);
  EXPECT_LE(drawn.end().x, 1500.0);
  EXPECT_NEAR(drawn.center().x, 750.0, 1.0);
  // A tap still lands on what is drawn under the finger.
  const ChipRef toxin = offer_at(0, Behavior::POISON);
  tap(shop->offer_card(0));
  EXPECT_EQ(shop->selected_chip(), toxin);
}

// ---------------------------------------------------------------- every canvas

namespace {

// The canvas comes from the test parameter. The base SetUp calls both overrides, which works
// because virtual calls reach the derived class by then and the parameter is already set.
class ShopCanvas : public ShopTest, public ::testing::WithParamInterface<layout_sweep::Canvas> {
 protected:
  double ui_scale() const override { return GetParam().ui_scale; }
  double canvas_width() const override { return GetParam().width; }
};

}  // namespace

// Checks three states in turn on the same open shop: full, with an offer selected, and with the
// swap overlay on top. Each state is reached by real clicks from the one before, so their order
// matters.
TEST_P(ShopCanvas, EveryStateKeepsItsControlsOnTheCanvasAndApart) {
  const layout_sweep::Canvas canvas = GetParam();
  open_endless_shop({"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"},
                    {Behavior::POISON, Behavior::IRON_SKIN, Behavior::EXECUTE}, 98765);
  GameManagerTestAccess::set_last_retry_bonus_gold(*gm, 45);
  GameManagerTestAccess::set_resilience(*gm, true, 1.3);
  GameManagerTestAccess::set_last_death_gold_bonus(*gm, 120);
  shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
  settle();
  layout_sweep::expect_pressables_fit(shop, canvas, "shop");

  // What is pressed is what is drawn there: the ready button, however the screen is scaled.
  const ChipRef toxin = offer_at(0, Behavior::POISON);
  click(shop->offer_card(0));
  EXPECT_EQ(shop->selected_chip(), toxin);
  layout_sweep::expect_pressables_fit(shop, canvas, "shop with a skill selected");

  // The swap overlay covers the shop: its own controls must fit.
  ShopUnitCard* first = shop->unit_card(0);
  ASSERT_TRUE(first);
  click(first->recruit_button());
  ASSERT_TRUE(shop->recruit_overlay()->is_visible());
  settle();
  // Only the overlay is passed in, since the shop's buttons beneath it would count as overlapping
  // its own.
  layout_sweep::expect_pressables_fit(shop->recruit_overlay(), canvas, "swap overlay");
}

TEST_P(ShopCanvas, EachStepOfTheFirstVisitTourKeepsItsButtonsOnTheCanvasAndApart) {
  // SetUp marks the tour as seen so that other tests are not covered by it. The mark has to go
  // before the shop opens, because that is when the tour is decided on.
  NudgeManager::instance()._seen.erase(ChipShopPanel::TOUR_KEY);
  open_endless_shop({"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"});
  frames(3);
  GuidedTourManager& tour = GuidedTourManager::instance();
  ASSERT_TRUE(tour.is_active());
  // The loop ends when the tour does. The limit of 12 keeps a tour that never finishes from
  // hanging the test.
  for (int step = 0; step < 12 && tour.is_active(); ++step) {
    settle();
    eng::CanvasLayer* layer = tour.layer();
    for (eng::Node* n : layer->get_children())
      if (eng::Control* c = n->as_control()) layout_sweep::expect_pressables_fit(c, GetParam(), "tour step " + std::to_string(step));
    eng::Node* next = layer->find_child("NextBtn", true);
    ASSERT_TRUE(next);
    click(next->as_control());
    frames(30);  // the step's fade
  }
}

INSTANTIATE_TEST_SUITE_P(Canvases, ShopCanvas, ::testing::ValuesIn(layout_sweep::canvases()), layout_sweep::canvas_name);

// Rows keep their size while the shop is open: a description that wraps onto a second line
// after a reroll, or the retry bonus fading out, moves no button.
TEST_P(ShopCanvas, RowsKeepTheirPlaceWhileTheShopIsOpen) {
  open_endless_shop({"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"});
  GameManagerTestAccess::set_last_retry_bonus_gold(*gm, 15);
  for (int i = 0; i < 3; ++i) offer_at(i, Behavior::EXECUTE);  // one line each
  shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
  settle();
  // Makes sure the bonus label is really there at first; otherwise its fading out would prove
  // nothing.
  ASSERT_FALSE(shop->bonus_label_texts().empty());
  // Settles before measuring and returns the rectangles in a fixed order, so that the same index
  // means the same control in both lists.
  auto places = [&] {
    settle();
    std::vector<eng::Rect2> r;
    for (const char* name : {"RerollDiceBtn", "ReadyBtn", "UndoBtn", "MainMenuBtn"}) r.push_back(shop->part(name)->get_global_rect());
    r.push_back(shop->unit_card(0)->get_global_rect());
    r.push_back(shop->part("ResourcesPanel")->get_global_rect());
    return r;
  };
  const std::vector<eng::Rect2> before = places();
  offer_at(1, Behavior::LOWEST_HP_ENEMY);  // wraps to two lines or more
  EXPECT_EQ(places(), before) << "after a longer description";
  // Runs half a second past the stay and the fade, at 60 frames a second. If those were 4 and 1
  // seconds, this would be 330 frames. The fixture sets the tree's time_scale to 0 when the shop
  // opens, so the fade must not depend on scaled time.
  frames(static_cast<int>((ChipShopPanel::BONUS_LABEL_STAY_SEC + ChipShopPanel::BONUS_LABEL_FADE_SEC + 0.5) * 60));
  ASSERT_TRUE(shop->bonus_label_texts().empty());
  const std::vector<eng::Rect2> after = places();
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i], before[i]) << "after the retry bonus faded out: rectangle " << i << " moved";
}
