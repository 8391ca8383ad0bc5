// Chaos mode's screens on every canvas the viewport allows, at the desktop and the phone scale:
// the set-up, the fight's top bar, a choice pause with its cards, the pause screen and the end
// panel each keep every control that takes a press on the canvas and apart from the others.
#include "chaos_fixture.h"
#include "engine/ui/ui_testing.h"
#include "support/layout_sweep.h"
#include "chaos/chaos_director_test_access.h"

namespace {

class ChaosCanvas : public ChaosTest, public ::testing::WithParamInterface<layout_sweep::Canvas> {
 protected:
  void SetUp() override {
    ChaosTest::SetUp();
    tree.get_root()->remove_child(director).reset();
    style.emplace(GetParam().ui_scale);
    tree.get_viewport().set_size(GetParam().size());
    director = tree.get_root()->add_child(ChaosDirector::instantiate());
    ChaosAccess::rng(*director).seed(77);
    frame();
  }
  std::optional<UIStyle::Scope> style;
  void expect_fit(const std::string& screen, const eng::Control* root = nullptr) {
    tree.process_frame(0.0);
    layout_sweep::expect_pressables_fit(root ? root : ChaosAccess::ui_root(*director).get(), GetParam(), screen);
  }
};

}  // namespace

TEST_P(ChaosCanvas, EveryScreenKeepsItsControlsOnTheCanvasAndApart) {
  director->start();
  frame(2);
  ASSERT_TRUE(ChaosAccess::setup_ui(*director)->is_visible_in_tree());
  expect_fit("set-up", ChaosAccess::setup_ui(*director).get());
  Loadout l;
  for (const char* id : {"medieval_knight", "medieval_archer", "prehistoric_shaman", "modern_marksman", "undead_warrior"})
    l.emplace_back(id);
  ChaosAccess::setup_ui(*director)->start_requested.emit(l);
  keep_pacified = true;
  frame(2);
  expect_fit("fight");
  ChaosAccess::open_choice_pause(*director);
  frame();
  expect_fit("choice pause");
  ASSERT_FALSE(ChaosAccess::card_controls(*director).empty());
  eng::SyntheticInput in(tree);
  in.click(ChaosAccess::card_controls(*director).front());  // the pause closes with a pick
  frame(2);
  ChaosAccess::open_pause(*director);
  frame();
  expect_fit("pause");
  ChaosAccess::on_pause_continue(*director);
  frame();
  keep_pacified = false;
  for (Unit* u : squad()) kill(u);
  frame(3);
  ASSERT_TRUE(ChaosAccess::screens(*director).end_panel.visible);
  expect_fit("end");
}

INSTANTIATE_TEST_SUITE_P(Canvases, ChaosCanvas, ::testing::ValuesIn(layout_sweep::canvases()), layout_sweep::canvas_name);
