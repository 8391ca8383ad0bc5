// The bars around the steps: the squad strip's card sizes and phone fit, the action bar's phone
// font fit, and the progress header the set-up keeps a reference for.
#include "engine/ui/label.h"
#include "engine/ui/screens.h"
#include "setup_fixture.h"

namespace {

using namespace setup_test;

// Runs the squad strip, the action bar and the step header through step changes and viewport
// widths. The fixture's make() builds the set-up at desktop or phone scale. A test then sets a
// width, calls the bar's own fit method and reads back the scale, size or font it chose. The
// header is tested apart, since it hears of a step only through the reference the set-up holds.
struct Bars : SetupFixture {
  SquadStrip* strip() const { return setup->squad_strip(); }
  double widest_card() const {
    double w = 0;
    for (UnitCard* c : strip()->get_cards()) w = std::max(w, c->get_combined_minimum_size().x);
    return w;
  }
  void set_width(double w) { tree.get_viewport().set_size({w, 1080}); }
};

TEST_F(Bars, TheStripGrowsTheCardsForSkillsAndRefitsOncePerFrame) {
  make();
  // Taken after make(), whose layout may already have run fits, so only the difference counts.
  const int fits = strip()->_fit_count;
  setup->_goto_step(SetupUI::Step::CHIPS);
  // The new size is expected straight after the step change, before a frame has run.
  for (UnitCard* c : strip()->get_cards()) EXPECT_EQ(c->get_custom_minimum_size(), (eng::Vec2{260, 300}));
  // Three cards rebuilt in the same frame as the step change.
  for (int i = 0; i < 3; ++i) slot(i)->set_unit_keep_chips("medieval_archer");
  // The step change and the three rebuilds all fall before this frame, yet together they may add
  // just one fit.
  frames(1);
  EXPECT_EQ(strip()->_fit_count, fits + 1);
  setup->_goto_step(SetupUI::Step::SQUAD);
  for (UnitCard* c : strip()->get_cards()) EXPECT_EQ(c->get_custom_minimum_size(), (eng::Vec2{260, 220}));

  set_width(900);  // far too narrow: a desktop still keeps the natural size
  strip()->refresh_fit();
  EXPECT_EQ(strip()->current_scale(), 1.0);
}

TEST_F(Bars, OnPhonesTheCardsShrinkTogetherButNotBelowThreeQuarters) {
  make(/*phone=*/true);
  EXPECT_EQ(slot(0)->get_custom_minimum_size(), (eng::Vec2{260 * 1.4, 220 * 1.4}));
  const double spacing = dynamic_cast<eng::Control*>(strip()->get_node("CardRow"))->get_theme_constant("separation");
  struct Case {
    // A share of 0.9 gives scale 0.9. A share of 2.0 stops at 1.0, as cards never grow to fill the
    // row, and 0.5 stops at the 0.75 floor.
    double cell_share;  // the cell width as a share of the widest card
    double scale;
  } cases[] = {{2.0, 1.0}, {0.9, 0.9}, {0.5, 0.75}};
  for (const Case& c : cases) {
    const double widest = widest_card();
    // Works the fit backwards: five cells, the four gaps between them and the side room, so each
    // cell gets exactly the wanted share of the widest card.
    set_width(5 * widest * c.cell_share + 4 * spacing + SquadStrip::_FIT_SIDE_ROOM);
    strip()->refresh_fit();
    EXPECT_NEAR(strip()->current_scale(), c.scale, 1e-9) << c.cell_share;
    // The card keeps its unscaled minimum size and is only drawn smaller, so the sizer around it
    // has to carry the scaled width for the row.
    EXPECT_NEAR(strip()->sizer(0)->get_custom_minimum_size().x, slot(0)->get_combined_minimum_size().x * c.scale, 1e-6);
    EXPECT_NEAR(slot(3)->scale.x, c.scale, 1e-9);
    EXPECT_EQ(slot(3)->scale.x, slot(3)->scale.y);
  }
}

TEST_F(Bars, OnPhonesTheActionBarFontShrinksOnlyWhenTheRowDoesNotFit) {
  make(/*phone=*/true);
  ActionBar* bar = setup->action_bar();
  bar->refresh_mobile_fit();
  for (eng::Button* b : bar->buttons()) EXPECT_FALSE(b->has_theme_font_size_override("font_size")) << b->get_name();

  set_width(500);
  bar->refresh_mobile_fit();
  for (eng::Button* b : {bar->main_menu_btn, bar->random_squad_btn, bar->next_btn})
    EXPECT_EQ(b->get_theme_font_size("font_size"), ActionBar::_FONT_FLOOR) << b->get_name();
  EXPECT_FALSE(bar->start_btn->has_theme_font_size_override("font_size")) << "hidden buttons are left alone";

  set_width(2340);
  bar->refresh_mobile_fit();
  EXPECT_FALSE(bar->next_btn->has_theme_font_size_override("font_size")) << "a fit starts from the theme size again";
}

TEST_F(Bars, TheHeaderShowsItsStepWhereALayoutPlacesIt) {
  make();
  EXPECT_EQ(setup->_header_bar.get(), nullptr) << "the set-up's own layout places no header";
  auto* header = layer->add_child(eng::ScreenRegistry::instantiate_as<HeaderBar>(SetupUI::HEADER_BAR_SCENE));
  ASSERT_NE(header, nullptr);
  auto label = [header](const std::string& path) { return dynamic_cast<eng::Label*>(header->get_node(path)); };
  EXPECT_EQ(label("Column/Subtitle")->get_text(), "STEP 1 OF 3 · BUILD SQUAD");

  // Must be set before the step change below, which reaches the header through this reference.
  setup->_header_bar = header;
  setup->_goto_step(SetupUI::Step::CHIPS);
  EXPECT_EQ(header->_current_step, 1);
  EXPECT_EQ(label("Column/Subtitle")->get_text(), "STEP 2 OF 3 · ASSIGN SKILLS");
  // At step index 1 the three badges show one step done, one current and one still to come.
  struct Badge {
    const char* num;
    eng::Color num_color, name_color;
  } badges[] = {{"✓", UIStyle::GOLD, UIStyle::GOLD_DIM},
                {"2", UIStyle::GOLD_BRIGHT, UIStyle::GOLD_BRIGHT},
                {"3", UIStyle::TEXT_DIM, UIStyle::TEXT_DIM}};
  for (int i = 0; i < 3; ++i) {
    const std::string base = "Column/StepBadges/Badge_" + std::to_string(i);
    EXPECT_EQ(label(base + "/Circle/Num")->get_text(), badges[i].num) << i;
    EXPECT_EQ(label(base + "/Circle/Num")->get_theme_color("font_color"), badges[i].num_color) << i;
    EXPECT_EQ(label(base + "/StepName")->get_theme_color("font_color"), badges[i].name_color) << i;
  }
  // The number is the index plus one and is not clamped to the three steps, so 7 reads as 8.
  header->set_step(7);
  EXPECT_EQ(label("Column/Subtitle")->get_text(), "STEP 8 OF 3 · BATTLE");
}

}  // namespace
