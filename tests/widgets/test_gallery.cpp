// Every gallery page at the desktop and the phone scale: laid out, nothing spills out of its
// parent (outside scroll lists) or off the canvas; and drawn, each page matches its committed
// reference screenshot (kept downscaled to 960 px wide) and its texts their reference
// ("<page>-<scale>.texts.txt"). tools/update_widget_references.sh writes both anew.
#include <filesystem>
#include <functional>

#include "devscenes/widget_gallery.h"
#include "engine/render/image.h"
#include "engine/ui/scroll_container.h"
#include "engine/render/viewport.h"
#include "support/reference_image.h"
#include "support/scene_process.h"
#include "ui/guided_tour_manager.h"
#include "widget_fixture.h"

namespace {

namespace stdfs = std::filesystem;

struct PageCase {
  std::string page;
  double scale;
  std::string name() const {
    std::string s = page + (scale > 1.0 ? "_phone" : "_desktop");
    return s;
  }
  std::string reference_file() const {
    return page + (scale > 1.0 ? "-1.4" : "-1.0") + ".png";
  }
};

std::vector<PageCase> all_pages() {
  std::vector<PageCase> out;
  for (double scale : {1.0, 1.4})
    for (const std::string& p : WidgetGallery::pages()) out.push_back({p, scale});
  return out;
}

bool inside_scroll(const eng::Control* c) {
  for (const eng::Node* n = c->get_parent(); n; n = n->get_parent())
    if (dynamic_cast<const eng::ScrollContainer*>(n)) return true;
  return false;
}

class GalleryPages : public widget_test::WidgetFixture, public ::testing::WithParamInterface<PageCase> {
 protected:
  ~GalleryPages() override { GuidedTourManager::instance().reset_for_tests(); }
};

TEST_P(GalleryPages, NothingSpillsOutOfItsParent) {
  const PageCase& c = GetParam();
  GuidedTourManager::instance().reset_for_tests();
  WidgetGallery::setup(tree, c.scale);
  auto* gallery = tree.get_root()->add_new<WidgetGallery>();
  gallery->build_page(c.page);
  frames(30);
  const eng::Rect2 canvas = tree.get_viewport().get_visible_rect();
  std::vector<std::string> spills;
  std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
    for (eng::Node* child : n->get_children()) {
      eng::Control* c = child->as_control();
      if (c && (!c->is_visible_in_tree() || c->is_queued_for_deletion())) continue;
      if (c && !inside_scroll(c) && c->get_size().x > 0 && c->get_size().y > 0) {
        const eng::Control* parent = c->get_parent_control();
        const eng::Rect2 outer = parent ? parent->get_global_rect() : canvas;
        const eng::Rect2 r = c->get_global_rect().grow(-0.5);  // rounding
        if (r.position.x < outer.position.x || r.position.y < outer.position.y || r.end().x > outer.end().x ||
            r.end().y > outer.end().y)
          spills.push_back(c->get_path() + eng::strprintf(" (%.0f,%.0f %.0fx%.0f in %.0f,%.0f %.0fx%.0f)",
                                                         r.position.x, r.position.y, r.size.x, r.size.y,
                                                         outer.position.x, outer.position.y, outer.size.x,
                                                         outer.size.y));
      }
      walk(child);
    }
  };
  walk(tree.get_root());
  if (spills.size() > 6) spills.resize(6);
  EXPECT_TRUE(spills.empty()) << "spilling: " << ::testing::PrintToString(spills);
}

// Run as the player would start it (a process of its own per page, so the once-per-process
// scale never leaks between pages), then compared with the committed reference.
TEST_P(GalleryPages, MatchesItsReferenceScreenshot) {
  const PageCase& c = GetParam();
  const stdfs::path reference = stdfs::path(RIFTSQUAD_SOURCE_DIR) / "tests/widgets/reference" / c.reference_file();
  ASSERT_TRUE(stdfs::exists(reference)) << reference << " is missing: run tools/update_widget_references.sh";
  const stdfs::path shot = stdfs::path(user.path()) / "shot.png";
  const stdfs::path texts = stdfs::path(user.path()) / "shot.texts.txt";
  SceneRun run = run_scene("WidgetGallery", user.path() + "/scene_user",
                           "--page=" + c.page + " --ui-scale=" + (c.scale > 1.0 ? "1.4" : "1.0") +
                               " '--shot=" + shot.string() + "' '--texts=" + texts.string() + "'");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(run.has("=== DONE ===")) << run.output;
  auto fresh = eng::load_png(shot.string());
  auto ref = eng::load_png(reference.string());
  ASSERT_TRUE(fresh && ref);
  ASSERT_LE(fresh->width, WidgetGallery::REFERENCE_WIDTH);
  // Small per-channel noise is forgiven; a moved, missing or recoloured widget is not.
  EXPECT_LT(eng::compare_images(*fresh, *ref, /*tolerance=*/12), 0.5) << "differs from " << reference;
  // A changed or missing word can hide in a picture's noise; not in its texts.
  const reference_image::Check shown = reference_image::check_texts_file(
      texts.string(), reference_image::texts_reference(reference.string()), "WIDGET", "widgets_" + c.name());
  EXPECT_EQ(shown.failure, "");
  EXPECT_FALSE(stdfs::exists(user.path() + "/scene_user/settings.cfg")) << "the gallery writes no settings";
  EXPECT_FALSE(stdfs::exists(user.path() + "/scene_user/meta.json")) << "nor a meta record";
}

INSTANTIATE_TEST_SUITE_P(Widgets, GalleryPages, ::testing::ValuesIn(all_pages()),
                         [](const auto& info) { return info.param.name(); });

// A scale that is no number from 1 to 3 (not-a-number and infinity included) falls back to 1.
TEST(GalleryScale, OnlyANumberFromOneToThreeIsTaken) {
  struct Case {
    const char* text;
    double scale;
  };
  for (const Case& c : {Case{"", 1.0}, Case{"1.4", 1.4}, Case{"3", 3.0}, Case{"nan", 1.0}, Case{"-nan", 1.0},
                        Case{"inf", 1.0}, Case{"1e999", 1.0}, Case{"0.5", 1.0}, Case{"3.5", 1.0}, Case{"1.4x", 1.0}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WidgetGallery::read_ui_scale(c.text), c.scale);
  }
  TempDir user;
  const SceneRun run = run_scene("WidgetGallery", user.path(), "--ui-scale=nan", "--quit-after=0.2");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(run.has("--ui-scale=nan is outside 1.0 .. 3.0; using 1.0")) << run.output;
  EXPECT_TRUE(run.has("ui_scale=1.00")) << run.output;
}

// The texts are written with the shot, to a .txt path; anything else is refused, not ignored.
TEST(GalleryTexts, WantAShotAndATxtPath) {
  struct Case {
    bool shot;
    const char* texts;
  };
  for (const Case& c : {Case{false, "out.txt"}, Case{true, "out.png"}}) {
    SCOPED_TRACE(c.texts);
    TempDir user;
    const std::string shot = user.path() + "/shot.png";
    const std::string args = (c.shot ? "'--shot=" + shot + "' " : std::string()) + "'--texts=" + user.path() + "/" +
                             c.texts + "'";
    const SceneRun run = run_scene("WidgetGallery", user.path() + "/scene_user", args, "--quit-after=5");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_TRUE(run.has("=== RESULT: BAD OPTIONS ===")) << run.output;
    EXPECT_FALSE(stdfs::exists(shot)) << "a refused run takes no shot";
  }
}

TEST(GalleryDownscale, BoxFilterHalvesAndAverages) {
  eng::Image img(4, 2);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) img.set_pixel(x, y, x < 2 ? eng::Color(1, 0, 0, 1) : eng::Color(0, 0, 1, 1));
  img.set_pixel(0, 0, eng::Color(0, 0, 0, 1));
  eng::Image half = WidgetGallery::downscale_to_width(img, 2);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  EXPECT_NEAR(half.get_pixel(0, 0).r, 0.75, 0.01);
  EXPECT_NEAR(half.get_pixel(1, 0).b, 1.0, 0.01);
}

}  // namespace
