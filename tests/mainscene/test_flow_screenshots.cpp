// The game's screens as a new campaign meets them, headless and seeded: the menu at start, the
// story, the set-up, the battle with its HUD, the wave statistics, the shop and the result, each
// compared with its downscaled reference and its texts. Write them anew (then look at every one):
//   RIFTSQUAD_WRITE_FLOW_REFERENCES=1 ctest --test-dir build -R FlowScreens
#include <cstdlib>
#include <filesystem>

#include "devscenes/meta_screens_preview.h"
#include "engine/render/image.h"
#include "engine/core/rng.h"
#include "main_fixture.h"
#include "support/reference_image.h"

using namespace main_test;

namespace {

class FlowScreens : public MainFixture {
 protected:
  std::vector<std::string> failures;

  // The battle's busy ground is kept at 640 px wide so its picture stays small; the rest at 960.
  void shot(const std::string& name, int width = MetaScreensPreview::REFERENCE_WIDTH) {
    tree.process_frame(0.0);
    std::optional<eng::Image> frame = eng::render_tree_to_image(tree);
    ASSERT_TRUE(frame);
    const eng::Image small =
        eng::downscale_image(*frame, width / static_cast<double>(frame->width));
    const std::string ref = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/mainscene/reference/flow_" + name + ".png";
    const reference_image::Check check = reference_image::check_image(small, ref, "FLOW", "flow_" + name);
    if (!check.failure.empty()) failures.push_back(check.failure);
    const reference_image::Check texts = reference_image::check_texts(
        eng::dump_texts(tree.get_root()), reference_image::texts_reference(ref), "FLOW", "flow_" + name);
    if (!texts.failure.empty()) failures.push_back(texts.failure);
  }
};

}  // namespace

TEST_F(FlowScreens, ANewCampaignLooksAsItsReferencesShowIt) {
  eng::global_rng().seed(20240611);
  eng::make_entropy_repeatable(20240611);
  edit_meta([](MetaProgress& m) { m.tutorial_complete = true; });
  start();
  seconds(0.5);
  shot("menu");

  press_menu("CampaignCard");
  press_menu("NewBtn");
  ASSERT_TRUE(story());
  click(story()->skip_button());  // shown whole
  seconds(1.0);
  shot("story");

  click(story()->skip_button());
  ASSERT_TRUE(setup_ui()->is_visible());
  SetupUI* s = setup_ui();
  click(s->action_bar()->random_squad_btn);
  seconds(0.5);
  shot("setup");

  click(s->action_bar()->next_btn);
  click(s->action_bar()->randomise_chips_btn);
  click(s->action_bar()->start_btn);
  end_guides();
  ASSERT_EQ(gm()->phase(), Phase::BATTLE);
  gm()->seed_rng(99);
  run_until([] { return false; }, 4.0);
  shot("battle", 640);

  make_squad_overwhelming();
  ASSERT_TRUE(run_until([this] { return gm()->phase() != Phase::BATTLE; }));
  seconds(1.0);
  ASSERT_TRUE(wave_stats_panel()->is_visible());
  shot("wave_stats");

  click(wave_stats_panel()->continue_button());
  ASSERT_TRUE(chip_shop()->is_visible());
  end_guides();
  seconds(1.0);
  shot("shop");

  click(chip_shop()->button("ReadyBtn"));
  end_guides();
  gm()->abandon_run();
  frames(2);
  for (int i = 0; i < 10 && !result_panel()->is_visible(); ++i) {
    if (wave_stats_panel()->is_visible()) click(wave_stats_panel()->continue_button());
    frames(1);
  }
  ASSERT_TRUE(result_panel()->is_visible());
  seconds(4.0);
  shot("result");

  for (const std::string& f : failures) ADD_FAILURE() << f;
}
