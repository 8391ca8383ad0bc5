// Chaos mode's screens on every canvas the viewport allows, at the desktop and the phone scale:
// the set-up, the fight's top bar, a choice pause with its cards, the pause screen and the end
// panel each keep every control that takes a press on the canvas and apart from the others.
#include "chaos_fixture.h"
#include "engine/ui/ui_testing.h"
#include "support/layout_sweep.h"

namespace {

class ChaosCanvas : public ChaosTest, public ::testing::WithParamInterface<layout_sweep::Canvas> {
 protected:
  void SetUp() override {
    ChaosTest::SetUp();
    tree.get_root()->remove_child(director).reset();
    style.emplace(GetParam().ui_scale);
    tree.get_viewport().set_size(GetParam().size());
    director = tree.get_root()->add_child(ChaosDirector::instantiate());
    director->_rng.seed(77);
    frame();
  }
  std::optional<UIStyle::Scope> style;
  void expect_fit(const std::string& screen, const eng::Control* root = nullptr) {
    tree.process_frame(0.0);
    layout_sweep::expect_pressables_fit(root ? root : director->_ui_root.get(), GetParam(), screen);
  }
};

}  // namespace

TEST_P(ChaosCanvas, EveryScreenKeepsItsControlsOnTheCanvasAndApart) {
  director->start();
  frame(2);
  ASSERT_TRUE(director->_setup_ui->is_visible_in_tree());
  expect_fit("set-up", director->_setup_ui.get());
  Loadout l;
  for (const char* id : {"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"})
    l.emplace_back(id);
  director->_setup_ui->start_requested.emit(l);
  keep_pacified = true;
  frame(2);
  expect_fit("fight");
  director->_open_choice_pause();
  frame();
  expect_fit("choice pause");
  ASSERT_FALSE(director->_card_controls().empty());
  eng::SyntheticInput in(tree);
  in.click(director->_card_controls().front());  // the pause closes with a pick
  frame(2);
  director->_open_pause();
  frame();
  expect_fit("pause");
  director->_on_pause_continue();
  frame();
  keep_pacified = false;
  for (Unit* u : squad()) kill(u);
  frame(3);
  ASSERT_TRUE(director->_end_panel.visible);
  expect_fit("end");
}

INSTANTIATE_TEST_SUITE_P(Canvases, ChaosCanvas, ::testing::ValuesIn(layout_sweep::canvases()), layout_sweep::canvas_name);
