/*
 * Lays out a row of boxes ending in a button and checks that a click and a tap each press it once.
 */
#include "engine/button.h"
#include "engine/container.h"
#include "engine/label.h"
#include "ui_fixture.h"

using namespace eng;
using ui_test::sized;

struct Smoke : ui_test::UiFixture {};

TEST_F(Smoke, BoxLayoutAndClick) {
  auto* box = add<HBoxContainer>("Row");
  box->add_theme_constant_override("separation", 10);
  for (int i = 0; i < 3; ++i) sized(box, {100, 40});
  auto* b = box->add_new<Button>("Go", "Go");
  int presses = 0;
  b->pressed.connect([&] { ++presses; });
  layout();
  // Three 100 px boxes and the two 10 px gaps between them already make 320.
  EXPECT_GE(box->get_size().x, 320.0);
  input.click(b);
  EXPECT_EQ(presses, 1);
  input.tap(b);
  EXPECT_EQ(presses, 2);
  std::printf("%s", dump_controls(layer).c_str());
}
