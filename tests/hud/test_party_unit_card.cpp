// The party card bound to live units: chip pips and fire counts, health and veteran display,
// a dead unit greyed, a freed unit never read.
#include "engine/ui/label.h"
#include "devsupport/unit_test_access.h"
#include "hud_fixture.h"
#include "ui/in_run/party_unit_card.h"

using namespace hud_test;

struct PartyCardTest : HudTest {
  PartyUnitCard* card_for(Unit* u, bool compact = false) {
    auto c = std::make_unique<PartyUnitCard>();
    c->compact = compact;
    PartyUnitCard* card = layer->add_child(std::move(c));
    card->bind(u);
    if (compact)
      if (auto vet = card->take_vet_label()) layer->add_child(std::move(vet));
    return card;
  }
};

TEST_F(PartyCardTest, PipsFollowThePlayerChips) {
  struct Case {
    int chips;
    std::vector<bool> filled;
  } cases[] = {{2, {true, true, false}}, {0, {false, false, false}}, {3, {true, true, true}}};
  const Behavior kinds[] = {Behavior::LOWEST_HP_ENEMY, Behavior::EMERGENCY_SHIELD, Behavior::ON_HIT_BURST};
  for (const Case& c : cases) {
    std::vector<ChipRef> chips;
    for (int i = 0; i < c.chips; ++i) chips.push_back(library_chip(kinds[i]));
    PartyUnitCard* card = card_for(hero("medieval_knight", chips));
    ASSERT_EQ(card->pip_count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(card->pip_has_chip(i), c.filled[i]) << c.chips << " chips, pip " << i;
      EXPECT_FALSE(card->pip_badge_visible(i));
    }
  }
  // Bound to nothing: a name of "?", three empty pips, nothing refreshed.
  PartyUnitCard* none = card_for(nullptr);
  frames(2);
  EXPECT_EQ(none->name_text(), "?");
  EXPECT_EQ(none->pip_count(), 3);
  EXPECT_FALSE(none->pip_has_chip(0));
  EXPECT_EQ(none->hp_text_shown(), "");
}

TEST_F(PartyCardTest, OnlyThatChipObjectCountsItsFirings) {
  ChipRef burst = library_chip(Behavior::ON_HIT_BURST);
  Unit* u = hero("medieval_knight", {burst, library_chip(Behavior::LOWEST_HP_ENEMY)});
  PartyUnitCard* card = card_for(u);
  for (int i = 0; i < 5; ++i) u->chip_fired.emit(burst);
  u->chip_fired.emit(library_chip(Behavior::ON_HIT_BURST));  // an equal chip, not the pip's
  u->chip_fired.emit(nullptr);
  for (const ChipRef& sig : u->signature_chips) u->chip_fired.emit(sig);
  EXPECT_EQ(card->pip_fire_count(0), 5);
  EXPECT_EQ(card->pip_badge_text(0), "\u00d75");
  EXPECT_TRUE(card->pip_badge_visible(0));
  EXPECT_EQ(card->pip_fire_count(1), 0);
  EXPECT_FALSE(card->pip_badge_visible(1));

  // The chip steering the unit lights its pip.
  UnitTestAccess::set_targeting_chip(*u, u->chips[1]);
  frames(1);
  EXPECT_FALSE(card->pip_active(0));
  EXPECT_TRUE(card->pip_active(1));
}

TEST_F(PartyCardTest, HealthTextAndFill) {
  Unit* u = hero("medieval_knight");
  PartyUnitCard* card = card_for(u);
  struct Case {
    double hp, max_hp;
    const char* text;
    eng::Color color;
  } cases[] = {{30.4, 120, "30/120", PartyUnitCard::HP_AMBER},
               {30, 120, "30/120", PartyUnitCard::HP_RED},
               {120, 120, "120/120", PartyUnitCard::HP_GREEN}};
  for (const Case& c : cases) {
    u->max_hp = c.max_hp;
    u->hp = c.hp + 7;  // a different whole number first, so the refresh redraws
    frames(1);
    u->hp = c.hp;
    frames(1);
    EXPECT_EQ(card->hp_text_shown(), c.text) << c.hp;
    EXPECT_EQ(card->hp_fill_color(), c.color) << c.hp;
    EXPECT_NEAR(card->hp_fill_share(), c.hp / c.max_hp, 1e-9) << c.hp;
  }
  // Only the rounded health redraws: a change of the maximum alone waits for it.
  u->max_hp = 240;
  frames(1);
  EXPECT_EQ(card->hp_text_shown(), "120/120");
}

TEST_F(PartyCardTest, VeteranLabelInBothForms) {
  struct Case {
    bool active;
    int level, xp;
    bool compact;
    const char* text;  // nullptr: hidden
  } cases[] = {{false, 1, 0, false, nullptr},
               {false, 1, 0, true, nullptr},
               {true, 1, 0, true, "Lv1"},
               {false, 12, 0, false, "Blooded Lv12"},
               {false, 12, 0, true, "Lv12"},
               {true, 50, 0, false, "Legend Lv50"}};
  for (const Case& c : cases) {
    Unit* u = hero("medieval_archer");
    u->vet_active = c.active;
    u->vet_level = c.level;
    u->vet_xp = c.xp;
    PartyUnitCard* card = card_for(u, c.compact);
    eng::Label* vet = card->vet_label();
    ASSERT_NE(vet, nullptr);
    EXPECT_EQ(vet->is_visible(), c.text != nullptr) << c.level;
    if (!c.text) continue;
    EXPECT_EQ(vet->get_text(), c.text);
    EXPECT_EQ(vet->get_theme_color("font_color"), PartyUnitCard::_vet_color(c.level));
  }
}

TEST_F(PartyCardTest, DeadUnitGreysTheCardAndAFreedOneShowsGone) {
  Unit* u = hero("medieval_knight");
  PartyUnitCard* card = card_for(u, true);
  u->hp = 0;
  u->died.emit(u);
  frames(1);
  EXPECT_TRUE(card->shows_dead());
  EXPECT_EQ(card->modulate, PartyUnitCard::DEAD_TINT);
  const std::string last = card->hp_text_shown();
  u->queue_free();
  frames(3);
  EXPECT_TRUE(card->is_bound_unit_gone());
  EXPECT_EQ(card->hp_text_shown(), last);
  EXPECT_TRUE(card->shows_dead());

  // A hero taken off the field without dying (cleared, swapped) greys its card too.
  Unit* alive = hero("medieval_archer");
  alive->hp = 80;
  PartyUnitCard* other = card_for(alive);
  frames(1);
  alive->queue_free();
  frames(2);
  EXPECT_TRUE(other->shows_gone());
  EXPECT_FALSE(other->shows_dead());
  EXPECT_EQ(other->modulate, PartyUnitCard::DEAD_TINT);
  EXPECT_EQ(other->hp_text_shown(), "80/100");
  // A card bound to nothing was never a hero's: it stays as it is.
  PartyUnitCard* none = card_for(nullptr);
  frames(2);
  EXPECT_FALSE(none->shows_gone());
  EXPECT_FALSE(none->is_bound_unit_gone());
}
