// The story preview steps through its eleven entries with the arrow keys and the screen's own
// continue, wrapping at both ends, and says where it is in its hint line.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "devscenes/scene_registry.h"
#include "engine/core/app.h"
#include "engine/platform/fs.h"
#include "engine/core/input.h"
#include "engine/ui/label.h"
#include "engine/core/scene_tree.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "ui/meta/story_screen.h"
#include "ui/style/ui_style.h"

namespace {

class StoryPreview : public ::testing::Test {
 protected:
  TempDir user;
  std::string old_assets = eng::fs::asset_root();
  eng::SceneTree tree;
  eng::Node* scene = nullptr;

  void SetUp() override {
    test_state::enter(user.path());
    eng::fs::set_asset_root(std::filesystem::path(RIFTSQUAD_BIN).parent_path().string());
    eng::SceneTree::set_current(&tree);
    register_dev_scenes();
    const eng::SceneFactory* f = eng::SceneRegistry::find("StoryScreenPreview");
    ASSERT_TRUE(f);
    scene = tree.get_root()->add_child((*f)());
    tree.process_frame(1.0 / 60.0);
  }
  void TearDown() override {
    test_state::leave();
    eng::fs::set_asset_root(old_assets);
  }
  std::string hint() const {
    auto* l = dynamic_cast<eng::Label*>(scene->find_child("Hint", true));
    return l ? l->get_text() : "";
  }
  void key(int code) {
    eng::InputEvent ev;
    ev.type = eng::InputType::KEY;
    ev.keycode = code;
    ev.pressed = true;
    tree.push_input(ev);
    tree.process_frame(1.0 / 60.0);
  }
};

TEST_F(StoryPreview, StepsThroughTheEntriesAndWrapsBothWays) {
  EXPECT_EQ(hint().rfind("[4/11] intro_medieval_world  ui_scale=1.00", 0), 0u) << hint();
  for (int i = 0; i < 7; ++i) key(eng::KEY_RIGHT);
  EXPECT_EQ(hint().rfind("[11/11] outro_ondrith ", 0), 0u) << hint();
  // Continue on the last entry wraps to the prologue, as the right arrow does.
  auto* story = dynamic_cast<StoryScreen*>(scene->find_child("StoryScreen", true));
  ASSERT_TRUE(story);
  story->continue_requested.emit();
  EXPECT_EQ(hint().rfind("[1/11] prologue ", 0), 0u) << hint();
  key(eng::KEY_LEFT);
  EXPECT_EQ(hint().rfind("[11/11] outro_ondrith ", 0), 0u) << hint();
  story->skip_all_requested.emit();
  key(eng::KEY_SPACE);
  EXPECT_EQ(hint().rfind("[1/11] prologue ", 0), 0u) << hint();
  key('x');  // no meaning: nothing moves
  EXPECT_EQ(hint().rfind("[1/11] prologue ", 0), 0u) << hint();
}

}  // namespace
