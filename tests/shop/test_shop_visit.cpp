// A shop visit beyond the purchases: its texts, the bonus labels fading on the wall clock while
// time stands still, the skill tooltip, a fallen squad, the first-visit tour, and the phone
// layout (one tap is one purchase, hidden hints that refusals flash).
#include "devsupport/game_manager_test_access.h"
#include "shop_fixture.h"

using namespace shop_test;

// ---------------------------------------------------------------- texts

TEST(ShopTexts, WaveLabelRerollUndoAndAddUnit) {
  // Each row gives the wave just finished and goes through next_wave_for before the text is made.
  // A win moves on, so 12 becomes 13, and a wipe stays, so 12 is played again. Tutorial waves lie
  // below the normal ones: after -1 comes the fifth and last step, and after 0 comes WAVE 1.
  struct Wave {
    int finished;
    bool wipe;
    std::string text;
  } waves[] = {
      {-4, false, "TUTORIAL 2/5"}, {-1, false, "TUTORIAL 5/5"}, {0, false, "WAVE 1"},
      {12, false, "WAVE 13"},      {12, true, "WAVE 12 (RETRY)"},
  };
  for (const Wave& w : waves)
    EXPECT_EQ(ChipShopPanel::wave_label_text(ChipShopPanel::next_wave_for(w.finished, w.wipe), w.wipe), w.text);
  EXPECT_EQ(ChipShopPanel::reroll_text(3, false), "🎲 3g");
  // A price of zero is written as a word in both layouts; the flag selects the longer wording that
  // the phone layout uses.
  EXPECT_EQ(ChipShopPanel::reroll_text(0, false), "🎲 Free");
  EXPECT_EQ(ChipShopPanel::reroll_text(5, true), "Reroll 5g");
  EXPECT_EQ(ChipShopPanel::reroll_text(0, true), "Reroll (Free)");
  EXPECT_EQ(ChipShopPanel::undo_text(0), "  Undo  ");
  EXPECT_EQ(ChipShopPanel::undo_text(10), "  Undo (10)  ");
  EXPECT_EQ(ChipShopPanel::add_unit_text(65, false), "+ Add Unit (65g)");
  EXPECT_EQ(ChipShopPanel::add_unit_text(65, true), "+ Unit (65g)");
  // The percentage has to be rounded: 1.15 - 1 is slightly below 0.15 in a double, so cutting off
  // the fraction would show 14.
  EXPECT_EQ(ChipShopPanel::resilience_text(1.15), "Resilience +15% HP & DMG");
}

TEST(ShopTexts, TheHintTableInItsOrder) {
  // Each lookup must give a chip of its own. The table below holds Toxin at level 3 next to toxin
  // at level 0, and a shared object would give both the level set last.
  auto chip = [](Behavior b, int level = 0) {
    ChipRef c = ChipLibrary::find_by_behavior(b);
    c->level = level;
    return c;
  };
  const ChipRef toxin = chip(Behavior::POISON);
  const std::string footer = "Level 0 / 3  ·  Next: " + toxin->upgrade_preview() + " for 5g";
  EXPECT_EQ(ChipShopPanel::upgrade_footer(*toxin), footer);
  EXPECT_EQ(ChipShopPanel::upgrade_footer(*chip(Behavior::POISON, 3)), "Level 3 / 3  ·  MAX");
  // A skill without levels gets its own text here, with neither a level count nor MAX.
  EXPECT_EQ(ChipShopPanel::upgrade_footer(*chip(Behavior::HOLD_GROUND)), "Not upgradeable.");

  using In = ChipShopPanel::HintInputs;
  struct Case {
    const char* name;
    In in;
    std::string text;
  };
  // A marked chip decides the text before the offer selection is looked at. The upgrade price is
  // 5g, so 4g is too little and exactly 5g is enough. The same 5g do not pay for the selected
  // Toxin, which is why the later selection rows have 50g.
  const std::vector<Case> cases = {
      {"marked, at the top", In{chip(Behavior::POISON, 3), 1, 99, "Archer", true, 1, nullptr},
       "Toxin is already at MAX level."},
      {"marked, no upgrades left", In{toxin, 0, 99, "Archer", true, 1, nullptr},
       "Upgrade slot used this shop. Available again next wave."},
      {"marked, too dear", In{toxin, 1, 4, "Archer", true, 1, nullptr}, "Not enough gold to upgrade Toxin.  " + footer},
      {"marked", In{toxin, 1, 5, "Archer", true, 1, nullptr}, "Upgrading Toxin on Archer.  " + footer},
      {"nothing selected", In{nullptr, 1, 5, "", false, 0, nullptr},
       "Tap a skill from the offer, then tap a unit's slot to assign it."},
      {"selected, too dear", In{nullptr, 1, 5, "", false, 0, chip(Behavior::POISON)}, "Not enough gold."},
      {"selected, no unit", In{nullptr, 1, 50, "", false, 0, toxin}, "Tap a unit's skill slot to install Toxin."},
      {"selected, unit full", In{nullptr, 1, 50, "Archer", true, 3, toxin},
       "Archer is full (3 skills). Tap one to replace it."},
      {"selected, unit with room", In{nullptr, 1, 50, "Archer", true, 1, toxin},
       "Tap a skill slot on Archer to install Toxin."},
  };
  for (const Case& c : cases) EXPECT_EQ(ChipShopPanel::routine_hint(c.in), c.text) << c.name;
}

// ---------------------------------------------------------------- visit

TEST_F(ShopTest, BonusLabelsFadeOnTheWallClockWhileTimeStandsStill) {
  open_endless_shop({"medieval_archer"});
  GameManagerTestAccess::set_last_retry_bonus_gold(*gm, 15);
  GameManagerTestAccess::set_resilience(*gm, true, 1.1);
  GameManagerTestAccess::set_last_death_gold_bonus(*gm, 13);
  // The labels are built when the shop is presented, so values set after opening need this second
  // call to appear.
  shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
  // With game time stopped, a fade that used scaled time would never advance; this makes sure the
  // test really covers that condition.
  ASSERT_EQ(tree.time_scale, 0.0);
  // The labels have a fixed order of their own, which is not the order in which the values were
  // set above.
  EXPECT_EQ(shop->bonus_label_texts(),
            (std::vector<std::string>{"+13g Fallen Heroes", "Resilience +10% HP & DMG", "+15g Retry Bonus"}));
  // At 60 frames a second this is 180 frames. Another 60 bring the total to four seconds, so the
  // fade has to finish between the third and the fourth second.
  frames(60 * 3);  // three seconds: still there
  EXPECT_EQ(shop->bonus_label_texts().size(), 3u);
  frames(60);  // past the fade
  // Only the two gold labels are temporary; resilience is still in force and stays on show.
  EXPECT_EQ(shop->bonus_label_texts(), std::vector<std::string>{"Resilience +10% HP & DMG"});
  // The next visit starts from the controller's values again.
  GameManagerTestAccess::set_resilience(*gm, false, gm->resilience_mult());
  GameManagerTestAccess::set_last_retry_bonus_gold(*gm, 0);
  GameManagerTestAccess::set_last_death_gold_bonus(*gm, 0);
  shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
  settle();
  // The multiplier was passed back unchanged and only the flag was turned off, so the flag alone
  // decides whether the resilience label appears.
  EXPECT_TRUE(shop->bonus_label_texts().empty());
}

TEST_F(ShopTest, TheTooltipSitsAboveTheTileAndGoesWithARedraw) {
  open_endless_shop({"medieval_archer"}, {Behavior::POISON}, 2);
  eng::Control* t = tile(hero(0), 0);
  settle();
  input.move(input.center_of(t));
  settle();
  eng::Control* tip = shop->tooltip();
  ASSERT_TRUE(tip->is_visible());
  EXPECT_EQ(shop->tooltip_label()->get_text().rfind("Toxin", 0), 0u);
  // Both rectangles are copied before the redraw below, after which the tile pointer must not be
  // used any more.
  const eng::Rect2 tr = t->get_global_rect();
  const eng::Rect2 pr = tip->get_global_rect();
  // The tooltip's lower edge sits 4 pixels above the tile's upper edge and both share a centre
  // line, each within one pixel to allow for rounding in the layout.
  EXPECT_NEAR(pr.end().y, tr.position.y - 4.0, 1.0);
  EXPECT_NEAR(pr.center().x, tr.center().x, 1.0);

  gm->add_gold(50);  // a redraw frees the hovered tile
  // Checked without waiting for a frame: the tooltip has to go in the same call that frees its
  // tile, or it would hang over nothing.
  EXPECT_FALSE(tip->is_visible());
}

TEST_F(ShopTest, AFallenSquadShowsThePlaceholderAndOnlyTheWayOn) {
  open_endless_shop({"medieval_archer"}, {}, 500);
  // The panel is given an empty squad and the wipe flag, although the controller's archer is
  // alive, so what is shown follows from the arguments.
  shop->present(gm->current_wave(), gm->current_shop_offer(), {}, true);
  settle();
  ASSERT_NE(shop->placeholder(), nullptr);
  EXPECT_NE(eng::find_control_by_text(shop->placeholder(), "Your squad has fallen."), nullptr);
  EXPECT_NE(eng::find_control_by_text(shop->placeholder(), "use \"+ Add Unit\" to continue"), nullptr);
  EXPECT_EQ(shop->unit_card_count(), 0);
  EXPECT_TRUE(shop->button("ReadyBtn")->is_disabled());
  EXPECT_EQ(shop->button("ReadyBtn")->tooltip_text, "Recruit a hero to continue.");
  // With 500g in hand the price cannot be the reason, so it is the fallen squad that blocks the
  // reroll.
  EXPECT_TRUE(shop->button("RerollDiceBtn")->is_disabled());
  EXPECT_TRUE(shop->button("AddUnitBtn")->is_visible());
  EXPECT_EQ(shop->label("WaveLabel")->get_text(), "WAVE " + std::to_string(gm->current_wave()) + " (RETRY)");

  // Taking all the gold away redraws the panel, so the placeholder is fetched again for the new
  // text instead of being kept from above.
  gm->add_gold(-gm->gold());
  EXPECT_NE(eng::find_control_by_text(shop->placeholder(), "Not enough gold to recruit."), nullptr);
}

TEST_F(ShopTest, TheFirstVisitTourRunsOnceWithItsSevenSteps) {
  // The key must be gone before the shop opens, because presenting starts the tour only while it
  // has not been seen.
  NudgeManager::instance()._seen.erase(ChipShopPanel::TOUR_KEY);
  open_endless_shop({"medieval_archer"});
  GuidedTourManager& tour = GuidedTourManager::instance();
  ASSERT_TRUE(tour.is_active());
  EXPECT_EQ(tour.key(), ChipShopPanel::TOUR_KEY);
  const std::vector<TourStep> steps =
      ChipShopPanel::tour_steps_for(shop->part("WavePanel"), shop->part("ResourcesPanel"), shop->part("LeftRail"),
                                    shop->part("UnitRow"), shop->part("ChipRow"), shop->part("ActionCluster"));
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[0].title, "Welcome to the Shop");
  EXPECT_EQ(steps[6].title, "Actions");
  // Six of the seven steps point at a part of the shop. Without any parts only the step that needs
  // no target remains.
  EXPECT_EQ(ChipShopPanel::tour_steps_for(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).size(), 1u)
      << "steps whose target is missing are left out";

  // Quitting mid-tour marks nothing: the settings file does not hold the key.
  NudgeManager::instance().reset_for_tests();
  NudgeManager::instance().load();
  // The reset drops what is held in memory and load reads the file again, so the answer here is
  // about what was saved.
  EXPECT_FALSE(NudgeManager::instance().has_seen(ChipShopPanel::TOUR_KEY));
  tour.end_tour();
  NudgeManager::instance().reset_for_tests();
  NudgeManager::instance().load();
  EXPECT_TRUE(NudgeManager::instance().has_seen(ChipShopPanel::TOUR_KEY)) << "ended, it is written as seen";
  shop->present(gm->current_wave(), gm->current_shop_offer(), gm->live_squad());
  // The tour gets two frames in which it could start, so its absence is not just a matter of
  // checking too early.
  frames(2);
  EXPECT_FALSE(tour.is_active());
}

TEST_F(PhoneShopTest, OneTapOnASkillTileBuysOnce) {
  open_endless_shop({"medieval_archer"}, {}, 100);
  const ChipRef toxin = offer_at(0, Behavior::POISON);
  tap(shop->offer_card(0));
  ASSERT_EQ(shop->selected_chip(), toxin);
  tap(tile(hero(0), 0));
  EXPECT_EQ(hero(0)->get_player_chips(), std::vector<ChipRef>{toxin});
  // Gold and stack together prove a single purchase: a second one, or an upgrade of the new chip,
  // would have cost more or added another entry.
  EXPECT_EQ(gm->gold(), 100 - toxin->cost);
  EXPECT_EQ(shop->undo_size(), 1);
  EXPECT_EQ(shop->upgrade_mark(), -1) << "the mouse copy of the tap did not go on to mark the new chip";
}

TEST_F(PhoneShopTest, ThePhoneLayoutHidesRoutineHintsAndFlashesRefusals) {
  open_endless_shop({"medieval_archer"}, {Behavior::POISON}, 100);
  ASSERT_NE(shop->mobile_button_row(), nullptr);
  // On the phone the undo button is moved into the separate row, so hiding the bottom bar does not
  // take it away.
  EXPECT_EQ(shop->button("UndoBtn")->get_parent(), shop->mobile_button_row());
  EXPECT_FALSE(shop->part("BottomBar")->is_visible());
  EXPECT_EQ(shop->button("RerollDiceBtn")->get_text(), "Reroll 3g");
  EXPECT_FALSE(shop->hint_flash_visible());
  // The first slot already holds Toxin, so buying another one there is sure to be refused.
  offer_at(0, Behavior::POISON);
  tap(shop->offer_card(0));
  tap(tile(hero(0), 0));
  EXPECT_EQ(shop->hint_text(), "Toxin is already equipped in this slot.");
  EXPECT_TRUE(shop->hint_flash_visible());
  // 120 frames are 2 seconds and the message still shows; the next 40 bring it to about 2.67
  // seconds, just past its end.
  frames(60 * 2);
  EXPECT_TRUE(shop->hint_flash_visible());
  frames(40);
  EXPECT_FALSE(shop->hint_flash_visible()) << "2.5 s of wall clock while time stands still";
  EXPECT_EQ(shop->content_scale(), 1.0) << "the content fits the phone's width as it is";
}
