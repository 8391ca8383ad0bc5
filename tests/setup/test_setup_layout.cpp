// The squad and rune set-up on every canvas the viewport allows, at the desktop and the phone
// scale: both steps with a full squad, each step's hint shown, and the set-up's own button row,
// keep every control that takes a press on the canvas and apart from the others.
#include "setup_fixture.h"
#include "support/layout_sweep.h"
#include "support/test_loadout.h"

using namespace setup_test;

namespace {

struct SetupCanvas : SetupFixture, ::testing::WithParamInterface<layout_sweep::Canvas> {};

}  // namespace

TEST_P(SetupCanvas, BothStepsKeepTheirControlsOnTheCanvasAndApart) {
  const layout_sweep::Canvas canvas = GetParam();
  style.emplace(canvas.ui_scale);
  tree.get_viewport().set_size(canvas.size());
  hints = true;
  make(false);
  setup->apply_loadout(squad_of({"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"},
                                {Behavior::POISON, Behavior::IRON_SKIN, Behavior::EXECUTE}));
  settle();
  layout_sweep::expect_pressables_fit(setup, canvas, "squad step");
  setup->_goto_step(SetupUI::Step::CHIPS);
  settle();
  layout_sweep::expect_pressables_fit(setup, canvas, "skills step");
}

TEST_P(SetupCanvas, ATutorialStepWithItsHintKeepsItsControlsOnTheCanvasAndApart) {
  const layout_sweep::Canvas canvas = GetParam();
  style.emplace(canvas.ui_scale);
  tree.get_viewport().set_size(canvas.size());
  hints = true;
  make(false);
  setup->set_tutorial_constraints(2, 1, 1);
  setup->apply_loadout({Loadout::value_type("prehistoric_barbarian")});
  seconds(1.0);  // the hint shows half a second after the step
  for (eng::Node* n : tree.get_root()->get_children())
    if (eng::Control* c = n->as_control()) layout_sweep::expect_pressables_fit(c, canvas, n->get_name());
  for (eng::Node* n : tree.get_root()->get_children())
    for (eng::Node* k : n->get_children())
      if (eng::Control* c = k->as_control()) layout_sweep::expect_pressables_fit(c, canvas, k->get_name());
}

INSTANTIATE_TEST_SUITE_P(Canvases, SetupCanvas, ::testing::ValuesIn(layout_sweep::canvases()), layout_sweep::canvas_name);
