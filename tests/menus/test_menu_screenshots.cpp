// Each menu page over a prepared user folder, at the desktop scale and on the phone canvas,
// compared with its downscaled reference picture and its texts; and nothing of a page leaves the screen.
// Write the references anew (then look at them) one process per test, as ctest runs them:
//   RIFTSQUAD_WRITE_MENU_REFERENCES=1 ctest --test-dir build -R MenuShot
#include <cstdlib>
#include <filesystem>

#include "engine/ui/button.h"
#include "engine/render/image.h"
#include "engine/ui/scroll_container.h"
#include "menu_fixture.h"
#include "support/reference_image.h"

using namespace menu_test;

namespace {

// Opens the menu over a prepared user folder, presses buttons by name until the wanted page shows,
// then renders the tree and compares the shrunken picture with a stored one. One table drives the
// tests: a row gives a name, a sample folder and the presses, and the parameterised suites pick
// rows by index and pair them with a UI scale or a window width. The order matters: scale, sample
// folder, menu, presses, a few frames, then the reading. When references are being written, the
// comparing tests end as skipped.
struct Shot {
  const char* name;
  const char* sample;
  std::vector<std::string> presses;
};

// Rows are also picked by position: 7 in the text check, 1 and 8 in the window suite. A row
// inserted above those shifts the picks. Presses run left to right, so picker_load goes through
// CampaignCard before ContinueBtn.
const Shot SHOTS[] = {
    {"root_locked", "fresh", {}},
    {"root_unlocked", "unlocked", {}},
    {"campaign_saves", "saves", {"CampaignCard"}},
    {"hub_locked", "saves", {"InfiniteRunCard"}},
    {"picker_load", "saves", {"CampaignCard", "ContinueBtn"}},
    {"picker_overwrite", "full", {"CampaignCard", "NewBtn"}},
    {"picker_continue_or_new", "full", {"InfiniteRunCard", "BossGauntletCard"}},
    {"records_fresh", "fresh", {"RecordsCard"}},
    {"records_rich", "rich", {"RecordsCard"}},
    {"records_achievements", "rich", {"RecordsCard", "AchievementsTabBtn"}},
    {"settings", "fresh", {"SettingsCard"}},
};

// The scale is part of the file name, so records_fresh has records_fresh_1.0.png and
// records_fresh_1.4.png. The path of the text reference is derived from this one.
std::string reference_path(const Shot& shot, double scale) {
  return std::string(RIFTSQUAD_SOURCE_DIR) + eng::strprintf("/tests/menus/reference/%s_%.1f.png", shot.name, scale);
}

bool inside_scroll(const eng::Node* n) {
  // The walk starts at the parent, so an outermost scroll container does not count as inside
  // itself and its own frame is still held to the screen.
  for (const eng::Node* p = n->get_parent(); p; p = p->get_parent())
    if (dynamic_cast<const eng::ScrollContainer*>(p)) return true;
  return false;
}

struct MenuShot : MenuFixture, ::testing::WithParamInterface<std::tuple<size_t, double>> {
  const Shot& shot() const { return SHOTS[std::get<0>(GetParam())]; }
  double scale() const { return std::get<1>(GetParam()); }
  void SetUp() override {
    use_scale(scale());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no page is judged over a
    // half-prepared folder.
    ASSERT_TRUE(menu_samples::prepare(shot().sample));
    open_menu(scale());
    press_all(shot().presses);
    frames(3);
  }
};

}  // namespace

TEST_P(MenuShot, KeepsThePageOnScreen) {
  const eng::Vec2 view = tree.get_viewport().get_size();
  for (const eng::ControlInfo& c : eng::collect_controls(page())) {
    if (!c.visible || c.rect.size.x <= 0) continue;
    // A path that finds no node does not excuse the control: its rectangle is still checked.
    eng::Node* node = page()->get_node(c.path);
    if (node && inside_scroll(node)) continue;  // lists scroll; their window is checked instead
    // Half a unit of slack on each side allows for fractional layout positions: -0.5 passes, -0.6
    // fails.
    EXPECT_GE(c.rect.position.x, -0.5) << c.path;
    EXPECT_GE(c.rect.position.y, -0.5) << c.path;
    EXPECT_LE(c.rect.end().x, view.x + 0.5) << c.path;
    EXPECT_LE(c.rect.end().y, view.y + 0.5) << c.path;
  }
}

TEST_P(MenuShot, MatchesItsReference) {
  std::optional<eng::Image> frame = eng::render_tree_to_image(tree);
  ASSERT_TRUE(frame);
  // The factor comes from the frame's real width, so both scales end at the same reference width.
  // The cast keeps the division in floating point.
  const eng::Image small = eng::downscale_image(*frame, MenuPreview::REFERENCE_WIDTH / static_cast<double>(frame->width));
  ASSERT_EQ(small.width, MenuPreview::REFERENCE_WIDTH);
  const std::string ref = reference_path(shot(), scale());
  const std::string keep = eng::strprintf("menu_%s_%.1f", shot().name, scale());
  const reference_image::Check check = reference_image::check_image(small, ref, "MENU", keep);
  const reference_image::Check texts = reference_image::check_texts(
      eng::dump_texts(tree.get_root()), reference_image::texts_reference(ref), "MENU", keep);
  // Both checks have run by now, so one writing run can store picture and texts together. If just
  // one was written, both results are still judged.
  if (check.written && texts.written) GTEST_SKIP() << "reference written: " << ref;
  EXPECT_EQ(check.failure, "");
  EXPECT_EQ(texts.failure, "");
}

// A button whose word changed fails the text check, where the picture alone might let it pass.
struct MenuTextCheck : MenuFixture {};

TEST_F(MenuTextCheck, AChangedButtonWordFailsTheTextCheck) {
  // The altered texts below go with the same reference path as the records_fresh shot, so this
  // test stays out of writing runs.
  if (reference_image::writing("MENU")) GTEST_SKIP() << "references are being written";
  use_scale(1.0);
  const Shot& records = SHOTS[7];
  // Guards the bare index above: a reordered table stops here instead of comparing another page.
  ASSERT_STREQ(records.name, "records_fresh");
  ASSERT_TRUE(menu_samples::prepare(records.sample));
  open_menu(1.0);
  press_all(records.presses);
  frames(3);
  const std::string ref = reference_image::texts_reference(reference_path(records, 1.0));
  // The untouched page must pass first; otherwise the failure expected below could have another
  // cause than the changed word.
  ASSERT_EQ(reference_image::check_texts(eng::dump_texts(tree.get_root()), ref, "MENU", "menu_word").failure, "");

  auto* back = dynamic_cast<eng::Button*>(page()->find_child("BackBtn"));
  ASSERT_TRUE(back);
  back->set_text("  Bakc  ");
  frames(1);
  const std::string failure =
      reference_image::check_texts(eng::dump_texts(tree.get_root()), ref, "MENU", "menu_word").failure;
  // The message has to name the button and quote its new text with the padding spaces kept.
  EXPECT_NE(failure.find("BackBtn  \"  Bakc  \""), std::string::npos) << failure;
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuShot,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(SHOTS)), ::testing::Values(1.0, 1.4)),
                         [](const auto& p) {
                           // Gives names such as root_locked_Desktop and root_locked_Phone;
                           // GoogleTest needs them unique within the suite.
                           return std::string(SHOTS[std::get<0>(p.param)].name) +
                                  (std::get<1>(p.param) > 1.0 ? "_Phone" : "_Desktop");
                         });

// The root menu and the records page on the narrowest (4:3) and the widest (21:9) window.
struct MenuWideShot : MenuFixture, ::testing::WithParamInterface<std::tuple<size_t, double>> {};

TEST_P(MenuWideShot, MatchesItsReference) {
  const Shot& shot = SHOTS[std::get<0>(GetParam())];
  const double width = std::get<1>(GetParam());
  use_scale(1.0);
  // The height stays at 1080, so 1440 gives 4:3 and 2520 gives 21:9. The size is set before the
  // menu opens.
  tree.get_viewport().set_size({width, 1080.0});
  ASSERT_TRUE(menu_samples::prepare(shot.sample));
  open_menu(1.0);
  press_all(shot.presses);
  frames(3);
  std::optional<eng::Image> frame = eng::render_tree_to_image(tree);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, static_cast<int>(width));
  const eng::Image small = eng::downscale_image(*frame, MenuPreview::REFERENCE_WIDTH / width);
  const std::string name = eng::strprintf("%s_w%.0f", shot.name, width);
  const std::string ref = std::string(RIFTSQUAD_SOURCE_DIR) + "/tests/menus/reference/" + name + ".png";
  const reference_image::Check check = reference_image::check_image(small, ref, "MENU", "menu_" + name);
  if (check.written) GTEST_SKIP() << "reference written: " << ref;
  EXPECT_EQ(check.failure, "");
}

// The indices 1 and 8 are root_unlocked and records_rich in SHOTS.
INSTANTIATE_TEST_SUITE_P(Windows, MenuWideShot,
                         ::testing::Combine(::testing::Values<size_t>(1, 8), ::testing::Values(1440.0, 2520.0)),
                         [](const auto& p) {
                           // Printing the width without decimals keeps a dot out of the test name,
                           // which GoogleTest would refuse.
                           return eng::strprintf("%s_w%.0f", SHOTS[std::get<0>(p.param)].name, std::get<1>(p.param));
                         });
