// --screenshot as the program runs it: a scene that ends before the screenshot's time still
// leaves its last frame, and a screenshot that cannot be written is one line and exit code 3.
// Also the PNG writer itself on a device that takes no bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/image.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;

namespace {

// The interface gallery quits by itself half a second in.
SceneRun gallery_shot(const std::string& user_dir, const std::string& shot_args) {
  return run_scene("UIGallery", user_dir, "", shot_args);
}

int lines_with(const SceneRun& r, const std::string& text) {
  int n = 0;
  for (const std::string& l : r.lines) n += l.find(text) != std::string::npos;
  return n;
}

}  // namespace

TEST(Screenshot, ASceneThatEndsBeforeItsTimeLeavesItsLastFrame) {
  TempDir user, out;
  const stdfs::path shot = stdfs::path(out.path()) / "gallery.png";
  const SceneRun r = gallery_shot(user.path(), "'--screenshot=" + shot.string() + "' --screenshot-after=2");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::optional<eng::Image> img = eng::load_png(shot.string());
  ASSERT_TRUE(img) << r.output;
  EXPECT_EQ(img->width, 1920);
  EXPECT_EQ(img->height, 1080);
  EXPECT_TRUE(r.has("before --screenshot-after=2.00; the screenshot shows its last frame")) << r.output;
}

TEST(Screenshot, OneThatCannotBeWrittenIsOneLineAndExitCodeThree) {
  TempDir user, out;
  const stdfs::path blocker = stdfs::path(out.path()) / "file";
  write_text(blocker, "x");
  struct Case {
    const char* name;
    std::string path;
    std::string after;  // taken during the run, or at quit
  };
  const Case cases[] = {
      {"a device that takes no bytes", "/dev/full", ""},
      {"a device that takes no bytes, at quit", "/dev/full", " --screenshot-after=5"},
      {"a folder that does not exist", (stdfs::path(out.path()) / "missing" / "shot.png").string(), ""},
      {"a file in place of the folder", (blocker / "shot.png").string(), " --screenshot-after=5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SceneRun r = gallery_shot(user.path(), "'--screenshot=" + c.path + "'" + c.after);
    EXPECT_EQ(r.exit_code, 3) << r.output;
    EXPECT_EQ(lines_with(r, "could not write the screenshot " + c.path), 1) << r.output;
  }
  EXPECT_EQ(read_text(blocker), "x");
}

TEST(SavePng, FailsWhenTheBytesCannotAllBeWritten) {
  eng::Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.set_pixel(x, y, eng::Color((x * 7 % 64) / 64.0f, y / 64.0f, 0.5f, 1.0f));
  EXPECT_FALSE(eng::save_png(img, "/dev/full"));
  TempDir out;
  EXPECT_FALSE(eng::save_png(img, out.path() + "/missing/x.png"));
  const std::string ok = out.path() + "/x.png";
  ASSERT_TRUE(eng::save_png(img, ok));
  const std::optional<eng::Image> back = eng::load_png(ok);
  ASSERT_TRUE(back);
  EXPECT_EQ(eng::compare_images(img, *back), 0.0);
}
