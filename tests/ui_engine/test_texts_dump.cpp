// The texts dump the screen tests compare with their text references: only what a player can
// read, in tree order, the same whatever the process made before.
#include "engine/ui/button.h"
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "ui_fixture.h"

namespace {

struct TextsDump : ui_test::UiFixture {
  // A panel with a titled label, an unnamed label of two lines, a hidden button, an empty label
  // and a button inside a hidden box.
  eng::Control* build() {
    auto* panel = add<eng::VBoxContainer>("Panel");
    panel->add_new<eng::Label>("Title")->set_text("Records");
    panel->add_new<eng::Label>()->set_text("Wave 12\nBest");
    auto* hidden = panel->add_new<eng::Button>("Gone");
    hidden->set_text("Delete");
    hidden->hide();
    panel->add_new<eng::Label>("Empty");
    auto* box = panel->add_new<eng::HBoxContainer>("Box");
    box->add_new<eng::Button>("Inner")->set_text("Back");
    box->hide();
    panel->add_new<eng::Button>("Ok")->set_text("Continue");
    return panel;
  }
};

TEST_F(TextsDump, ListsTheVisibleTextsWithStablePaths) {
  eng::Control* panel = build();
  const std::string expected =
      "Panel/Title  \"Records\"\n"
      "Panel/Label#1  \"Wave 12\\nBest\"\n"
      "Panel/Ok  \"Continue\"\n";
  EXPECT_EQ(eng::dump_texts(layer), expected);
  EXPECT_EQ(eng::dump_texts(panel->get_parent()), expected);

  // Nodes made in between change the tree's own names, not the dump.
  for (int i = 0; i < 5; ++i) tree.get_root()->add_new<eng::Label>();
  layer->remove_child(panel);
  build();
  EXPECT_EQ(eng::dump_texts(layer), expected);
}

}  // namespace
