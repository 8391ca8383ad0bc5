// The scroll cascade scene's screens: each press of either button leaves exactly one plain
// scroll container of 20 rows, none of which takes pointer input.
#include <gtest/gtest.h>

#include <memory>

#include "devscenes/scene_registry.h"
#include "devsupport/preview_common.h"
#include "engine/core/app.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/ui_testing.h"

namespace {

// Builds the registered scene in its own tree, then clicks the two buttons in turn and inspects
// what hangs under "Body" after each click. The tree is made current before the scene is created
// and cleared again at the end, since it is a local object. One frame runs before the first lookup
// and one after each click, so the checks see the state once that frame is done.
TEST(ScrollCascadeRepro, EachPressRebuildsOneListOfTwentyRows) {
  register_preview_scenes();
  const eng::SceneFactory* make = eng::SceneRegistry::find("ScrollCascadeRepro");
  ASSERT_TRUE(make);
  eng::SceneTree tree;
  eng::SceneTree::set_current(&tree);
  eng::SyntheticInput input{tree};
  eng::Node* scene = tree.get_root()->add_child((*make)());
  tree.process_frame(1.0 / 60.0);
  auto* body = dynamic_cast<eng::Control*>(scene->find_child("Body", true));
  auto* a = dynamic_cast<eng::Button*>(scene->find_child("BtnA", true));
  auto* b = dynamic_cast<eng::Button*>(scene->find_child("BtnB", true));
  ASSERT_TRUE(body && a && b);
  // The repeated b shows that pressing the same button again replaces the list instead of adding a
  // second one. The null entry runs one more frame without a click.
  for (eng::Button* press : {b, b, a, static_cast<eng::Button*>(nullptr)}) {
    if (press) input.click(press);
    tree.process_frame(1.0 / 60.0);
    ASSERT_EQ(body->get_child_count(), 1);
    auto* scroll = dynamic_cast<eng::ScrollContainer*>(body->get_child(0));
    ASSERT_TRUE(scroll);
    auto* list = dynamic_cast<eng::Control*>(scroll->find_child("List", false));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->get_child_count(), 20);
    for (int i = 0; i < 20; ++i) {
      auto* row = dynamic_cast<eng::Control*>(list->get_child(i));
      ASSERT_TRUE(row);
      EXPECT_EQ(row->mouse_filter, eng::MouseFilter::IGNORE);
      EXPECT_GE(row->get_size().y, 80.0);
    }
    // With no press the last click was a, so the text must still say "A".
    const std::string letter = press == a || !press ? "A" : "B";
    auto* first = dynamic_cast<eng::Label*>(list->get_child(0)->find_child("Label", false));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_text(), "Screen " + letter + " -- item 1 / 20");
  }
  eng::SceneTree::set_current(nullptr);
}

}  // namespace
