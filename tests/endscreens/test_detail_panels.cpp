// The unit and skill detail panels: stat and meta lines, the portrait frames, signature entries,
// the hint states, the trade-off, pairs and refusal lines, the action button's lock and its
// hidden-for-good mode, natural sizing, and the phone drawer with its close badge.
#include <memory>

#include "data/chip_library.h"
#include "data/meta_progress.h"
#include "data/unit_catalog.h"
#include "end_fixture.h"
#include "engine/ui/scroll_container.h"
#include "ui/setup/detail/rune_detail_panel.h"
#include "ui/setup/detail/unit_detail_panel.h"
#include "support/rect_checks.h"

using namespace end_test;

namespace {

// Returns the first chip with that exact name, skipping null entries, or null when there is none.
// Callers that pass the result straight on rely on the name being in the library.
ChipRef library_chip(const std::string& name) {
  for (const ChipRef& c : ChipLibrary::all())
    if (c && c->chip_name == name) return c;
  return nullptr;
}

// Searches below the given node. A name that finds nothing, or something other than a label, gives
// a marker text, so a comparison fails with a readable message and no null is dereferenced.
std::string text_of(eng::Node* root, const char* name) {
  auto* l = dynamic_cast<eng::Label*>(root->find_child(name));
  return l ? l->get_text() : "<missing>";
}

// False also when the name finds no control at all, not only when the control is hidden.
bool shown(eng::Node* root, const char* name) {
  auto* c = dynamic_cast<eng::Control*>(root->find_child(name));
  return c && c->is_visible();
}

}  // namespace

// A plain TEST: both functions are static and need neither a scene tree nor a placed panel.
TEST(UnitDetailTexts, StatAndMetaLines) {
  struct Case {
    const char* name;
    double value;
    bool rounded;
    const char* text;
  } cases[] = {
      {"Health", 200.0, false, "Health  200"}, {"Damage", 22.9, false, "Damage  22"}, {"Speed", 165.0, true, "Speed  165"},
      {"Speed", 70.6, true, "Speed  71"},      {"Range", 58.9, false, "Range  58"},   {"Range", 50.0, false, "Range  50"},
  };
  // The flag chooses between rounding and cutting off the fraction: 70.6 with it gives 71, while
  // 22.9 and 58.9 without it give 22 and 58.
  for (const Case& c : cases) EXPECT_EQ(UnitDetailPanel::stat_line(c.name, c.value, c.rounded), c.text);
  UnitDef plain;
  plain.faction = "Medieval";
  // Without tags the role is empty, but the separator stays in front of the faction. The role word
  // comes from the tag: tank is shown as Defender.
  EXPECT_EQ(UnitDetailPanel::meta_line(plain), "  ·  Medieval");
  plain.tags = {"tank"};
  EXPECT_EQ(UnitDetailPanel::meta_line(plain), "Defender  ·  Medieval");
}

class DetailTest : public EndTest {};

TEST_F(DetailTest, UnitPanelShowsAUnitOrItsHint) {
  UnitDetailPanel* p = place(UnitDetailPanel::create());
  // Nothing has been shown yet, so this lays out the panel's starting state, which is the hint.
  layout();
  EXPECT_TRUE(shown(p, "HintLabel"));
  EXPECT_FALSE(shown(p, "TopRow"));
  EXPECT_FALSE(p->action_button()->is_visible());
  // The body scrolls by default; natural size mode, tested further down, does without the scroll
  // container.
  EXPECT_NE(p->body_scroll(), nullptr);

  p->show_unit("medieval_knight");
  layout();
  UnitDefRef knight = UnitCatalog::get_by_id("medieval_knight");
  EXPECT_FALSE(shown(p, "HintLabel"));
  EXPECT_TRUE(shown(p, "TopRow"));
  EXPECT_EQ(text_of(p, "UnitName"), knight->display_name);
  EXPECT_EQ(text_of(p, "MetaLabel"), "Defender  ·  Medieval");
  // Expected values are read from the catalogue, so a balance change to the knight does not break
  // the test.
  EXPECT_EQ(text_of(p, "HpLabel"), UnitDetailPanel::stat_line("Health", knight->max_hp, false));
  EXPECT_TRUE(p->shows_sprite_frame());
  EXPECT_NE(p->portrait()->get_texture(), nullptr);
  // One entry per signature chip; the title looked up next belongs to the first of them.
  EXPECT_EQ(p->ability_container()->get_child_count(), static_cast<int>(knight->signature_chips.size()));
  EXPECT_EQ(text_of(p->ability_container(), "TitleLabel"), "★ " + knight->signature_chips[0]->chip_name);
  EXPECT_TRUE(p->action_button()->is_visible());
  // No progress record was passed, so nothing locks the button. The next test shows the same
  // knight with a fresh record and finds it disabled.
  EXPECT_FALSE(p->action_button()->is_disabled());

  // Without a portrait: the empty frame, no picture.
  p->show_unit("prehistoric_minion_elite");
  layout();
  EXPECT_FALSE(p->shows_sprite_frame());
  EXPECT_EQ(p->portrait()->get_texture(), nullptr);
  EXPECT_EQ(p->portrait_frame()->get_custom_minimum_size(), UnitDetailPanel::EMPTY_FRAME_SIZE);

  struct HintCase {
    const char* id;
    const char* hint;
  } hints[] = {{"", UnitDetailPanel::HINT_NO_UNIT}, {"no_such_unit", UnitDetailPanel::HINT_UNKNOWN}};
  for (const HintCase& c : hints) {
    // The first of these calls follows a unit that was on display, so it also checks that the
    // unit's details and button go away. An empty id and an unknown one differ only in the hint
    // text.
    p->show_unit(c.id);
    EXPECT_TRUE(shown(p, "HintLabel")) << c.id;
    EXPECT_EQ(text_of(p, "HintLabel"), c.hint);
    EXPECT_FALSE(shown(p, "TopRow"));
    EXPECT_FALSE(p->action_button()->is_visible());
  }
}

TEST_F(DetailTest, ActionButtonsLockAndHideForGood) {
  // A fresh record owns no unlockable unit: the locked unit's details show, its button is disabled.
  auto fresh = std::make_shared<MetaProgress>();
  UnitDetailPanel* unit = place(UnitDetailPanel::create());
  std::string pressed_id;
  unit->add_to_squad_pressed.connect([&](const std::string& id) { pressed_id = id; });
  unit->show_unit("xeno_beamer", fresh);
  layout();
  EXPECT_TRUE(unit->action_button()->is_visible());
  EXPECT_TRUE(unit->action_button()->is_disabled());
  unit->show_unit("medieval_knight", fresh);  // a campaign unlock, not yet earned
  EXPECT_TRUE(unit->action_button()->is_disabled());
  unit->show_unit("undead_warrior", fresh);   // a starter
  // The press lays the tree out first and clicks the button's centre, so it goes through real
  // input handling. The signal carries the id of the unit shown last.
  press(unit->action_button());
  EXPECT_EQ(pressed_id, "undead_warrior");
  // Hiding has to outlast later calls, because showing a unit normally brings the button back. The
  // lock is still worked out while the button is hidden, as the archer shows.
  unit->hide_action_button();
  unit->show_unit("medieval_archer", fresh);
  EXPECT_FALSE(unit->action_button()->is_visible());
  EXPECT_TRUE(unit->action_button()->is_disabled());

  RuneDetailPanel* rune = place(RuneDetailPanel::create());
  int equips = 0;
  rune->equip_pressed.connect([&](const ChipRef&) { ++equips; });
  // The second argument locks the button. It is left out in the next call, and the same chip can
  // then be equipped.
  rune->show_rune(library_chip("Executioner"), true);
  layout();
  EXPECT_TRUE(rune->action_button()->is_visible());
  EXPECT_TRUE(rune->action_button()->is_disabled());
  rune->show_rune(library_chip("Executioner"));
  press(rune->action_button());
  EXPECT_EQ(equips, 1);
  rune->hide_action_button();
  rune->show_rune(library_chip("Execute"));
  EXPECT_FALSE(rune->action_button()->is_visible());
}

TEST_F(DetailTest, RunePanelHintPairsAndRefusals) {
  RuneDetailPanel* p = place(RuneDetailPanel::create());
  layout();
  struct Case {
    // An empty text in a row means that the line or section must be hidden, which is why the
    // checks below look at the first character before comparing texts.
    const char* chip;
    const char* hint;   // "" for a hidden hint line
    const char* pairs;  // "" for a hidden pairs section
  } cases[] = {
      {"Executioner", "Hint: weak opener, strong finisher", "Execute, On Kill Heal"},
      {"Anchor Breaker", "", ""},
  };
  for (const Case& c : cases) {
    ChipRef chip = library_chip(c.chip);
    ASSERT_NE(chip, nullptr) << c.chip;
    // The case only holds while the library keeps these texts.
    ASSERT_EQ(Chip::tradeoff_hint(chip).empty(), std::string(c.hint).empty()) << c.chip;
    p->show_rune(chip);
    EXPECT_EQ(p->name_label()->get_text(), c.chip);
    EXPECT_EQ(p->category_label()->get_text(), "Targeting");
    EXPECT_EQ(p->hint_line()->is_visible(), *c.hint != '\0') << c.chip;
    if (*c.hint) {
      EXPECT_EQ(p->hint_line()->get_text(), c.hint);
    }
    EXPECT_EQ(p->pairs_container()->is_visible(), *c.pairs != '\0') << c.chip;
    if (*c.pairs) {
      EXPECT_EQ(p->pairs_body()->get_text(), c.pairs);
    }
    // The pairs have a section of their own, so the body text must not list them a second time.
    EXPECT_EQ(p->body_label()->get_text().find("Pairs:"), std::string::npos) << c.chip;
  }
  p->show_rune(library_chip("Executioner"));
  EXPECT_EQ(p->body_label()->get_text(), "Target lowest-HP enemy. +30% damage vs targets below 30% HP.");

  // A refusal takes the hint line in the warning colour until another skill is shown.
  p->show_conflict("Executioner is already equipped.");
  EXPECT_EQ(p->hint_line()->get_text(), "Executioner is already equipped.");
  EXPECT_EQ(p->hint_line()->get_theme_color("font_color"), RuneDetailPanel::_HINT_COLOR_CONFLICT);
  p->show_conflict("");
  EXPECT_EQ(p->hint_line()->get_text(), "Executioner is already equipped.");
  p->show_rune(library_chip("Executioner"));
  EXPECT_EQ(p->hint_line()->get_text(), "Hint: weak opener, strong finisher");
  EXPECT_EQ(p->hint_line()->get_theme_color("font_color"), RuneDetailPanel::_HINT_COLOR_DEFAULT);

  // A null chip returns the panel to its hint. With no skill on display, a refusal has nothing to
  // refer to and its line stays hidden.
  p->show_rune(nullptr);
  EXPECT_TRUE(shown(p, "HintLabel"));
  p->show_conflict("refused");
  EXPECT_FALSE(p->hint_line()->is_visible());
}

TEST_F(DetailTest, NaturalSizeKeepsTheBodyInPlaceWithLargerText) {
  auto unit = UnitDetailPanel::create();
  // The mode is set while the test still owns the panel, before it is placed in the tree. Placing
  // it hands ownership to the layer and leaves only a raw pointer here.
  unit->natural_size_mode = true;
  UnitDetailPanel* u = place(std::move(unit));
  u->show_unit("medieval_knight");
  auto rune = RuneDetailPanel::create();
  rune->natural_size_mode = true;
  RuneDetailPanel* r = place(std::move(rune));
  r->show_rune(library_chip("Executioner"));
  layout();
  EXPECT_EQ(u->body_scroll(), nullptr);
  // The full path is the point: without a scroll container the body must still sit under the same
  // parents, so that lookups by path keep working.
  EXPECT_NE(u->get_node("OuterMargin/OuterVBox/Content/InternalMargin/InternalVBox/TopRow/PortraitFrame"), nullptr);
  EXPECT_EQ(dynamic_cast<eng::Label*>(u->find_child("UnitName"))->get_theme_font_size(), 36);
  EXPECT_EQ(dynamic_cast<eng::Label*>(u->find_child("HpLabel"))->get_theme_font_size(), 24);
  EXPECT_EQ(dynamic_cast<eng::Label*>(r->find_child("PairsHeader"))->get_theme_font_size(), 26);
  EXPECT_EQ(r->name_label()->get_theme_font_size(), 36);
}

// On phones the set-up moves each panel into a drawer: the action sends its signal before the
// drawer's close, the badge closes it, and the unit panel widens its margins.
TEST_F(DetailTest, DrawerModeOnAPhone) {
  // Must come before any panel is created, so that they are built with the phone scale in force.
  use_phone();
  auto* host = layer->add_new<eng::Control>("Step");
  UnitDetailPanel* unit = host->add_child(UnitDetailPanel::create());
  // The panel first needs a parent to be taken from. The returned layer belongs to the caller
  // until it is added to the host below, and the raw panel pointer stays in use throughout.
  std::unique_ptr<eng::CanvasLayer> drawer = UIStyle::wrap_in_overlay(unit, 520, 600);
  ASSERT_NE(drawer, nullptr);
  unit->set_drawer_mode(true);
  unit->set_drawer_mode(true);  // the badge is made once
  eng::CanvasLayer* overlay = host->add_child(std::move(drawer));
  std::vector<std::string> order;
  // Both handlers write to one list, so it records the order of the two signals and not just that
  // each arrived.
  unit->add_to_squad_pressed.connect([&](const std::string&) { order.push_back("add"); });
  unit->drawer_close_requested.connect([&] {
    order.push_back("close");
    overlay->hide();
  });
  unit->show_unit("medieval_knight");
  overlay->show();
  layout();
  // The panel gives up its minimum width in the drawer, which then decides how wide it is.
  EXPECT_EQ(unit->get_custom_minimum_size().x, 0.0);
  int badges = 0;
  for (const eng::ControlInfo& c : eng::collect_controls(unit)) badges += c.text == "✕" ? 1 : 0;
  EXPECT_EQ(badges, 1);
  // 28 * 1.4 = 39.2, and the cast cuts it to 39.
  EXPECT_EQ(unit->internal_margin()->get_theme_constant("margin_left"), static_cast<int>(28 * 1.4));
  // The drawer stays on the screen, the badge inside the panel's top-right corner.
  const eng::Rect2 view = tree.get_viewport().get_visible_rect();
  const eng::Rect2 panel = unit->get_global_rect();
  EXPECT_TRUE(rect_inside(panel, view));
  const eng::Rect2 badge = unit->find_child("CloseButton")->as_control()->get_global_rect();
  EXPECT_TRUE(rect_inside(badge, panel));
  EXPECT_GT(badge.position.x, panel.center().x);
  EXPECT_LT(badge.position.y, panel.center().y);

  // One press sends both signals, the action first, so a listener can act on the unit before the
  // drawer goes away.
  press(unit->action_button());
  EXPECT_EQ(order, (std::vector<std::string>{"add", "close"}));
  EXPECT_FALSE(overlay->is_visible());
  overlay->show();
  // The drawer was shown again just before this, and only the close handler above hides it, so
  // finding it hidden afterwards shows that the badge sent its signal.
  press(unit->find_child("CloseButton")->as_control());
  EXPECT_EQ(order.back(), "close");
  EXPECT_FALSE(overlay->is_visible());

  // The rune panel in its drawer: equip, then close; its body margins stay as they were.
  auto* host2 = layer->add_new<eng::Control>("Step2");
  RuneDetailPanel* rune = host2->add_child(RuneDetailPanel::create());
  // Read before the wrap and the drawer mode, to be compared at the end; unlike the unit panel,
  // this one keeps its margin.
  const int margin_before = rune->internal_margin()->get_theme_constant("margin_left");
  std::unique_ptr<eng::CanvasLayer> drawer2 = UIStyle::wrap_in_overlay(rune, 520, 640);
  rune->set_drawer_mode(true);
  eng::CanvasLayer* overlay2 = host2->add_child(std::move(drawer2));
  std::vector<std::string> order2;
  rune->equip_pressed.connect([&](const ChipRef&) { order2.push_back("equip"); });
  rune->drawer_close_requested.connect([&] { order2.push_back("close"); });
  rune->show_rune(library_chip("Executioner"));
  overlay2->show();
  // This close handler only records and leaves the drawer open. The first drawer is hidden by now,
  // so it cannot take the click.
  press(rune->action_button());
  EXPECT_EQ(order2, (std::vector<std::string>{"equip", "close"}));
  EXPECT_EQ(rune->internal_margin()->get_theme_constant("margin_left"), margin_before);
}
