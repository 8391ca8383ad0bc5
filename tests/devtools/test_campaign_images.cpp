// The campaign image generator run as the developer runs it, on an asset folder of its own that
// sees the build's art: the eleven pictures, their size, that two runs give the same pictures,
// the one-era option, and that it writes nowhere but the picture folder of the folder it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "arena/campaign_image_generator.h"
#include "devtools/devtools_fixture.h"
#include "engine/render/image.h"
#include "support/scene_process.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;

namespace {

const std::string PICTURES = CampaignImageGenerator::OUTPUT_DIR;

std::string build_assets() { return (stdfs::path(RIFTSQUAD_BIN).parent_path() / "assets").string(); }

// An asset root whose every folder is the build's (linked), except an empty picture folder.
class AssetCopy {
 public:
  AssetCopy() {
    const stdfs::path assets = stdfs::path(dir_.path()) / "assets";
    stdfs::create_directories(assets / "campaign" / "images");
    for (const auto& e : stdfs::directory_iterator(build_assets()))
      if (e.path().filename() != "campaign") stdfs::create_directory_symlink(e.path(), assets / e.path().filename());
    for (const auto& e : stdfs::directory_iterator(stdfs::path(build_assets()) / "campaign"))
      if (e.path().filename() != "images") stdfs::create_symlink(e.path(), assets / "campaign" / e.path().filename());
  }
  const std::string& root() const { return dir_.path(); }
  stdfs::path pictures() const { return stdfs::path(dir_.path()) / PICTURES; }
  SceneRun run(const std::string& user_args = "") const {
    return run_scene("CampaignImageGenerator", user_.path(), user_args, "'--asset-dir=" + root() + "'");
  }
  // Files the run made below the root (the links into the build are not followed).
  std::vector<std::string> own_files() const { return devtools_test::files_below(dir_.path()); }
  const std::string& user_dir() const { return user_.path(); }

 private:
  TempDir dir_, user_;
};

const std::vector<std::string> ALL_ELEVEN = {
    "campaign_intro.png",         "campaign_medieval_intro.png",    "campaign_medieval_outro.png",
    "campaign_modern_intro.png",  "campaign_modern_outro.png",      "campaign_ondrith_intro.png",
    "campaign_ondrith_outro.png", "campaign_prehistoric_intro.png", "campaign_prehistoric_outro.png",
    "campaign_undead_intro.png",  "campaign_undead_outro.png"};

std::vector<std::string> in_pictures(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names) out.push_back((stdfs::path(PICTURES) / n).string());
  return out;
}

// Modification times of the build's own pictures, which a run elsewhere must not touch.
std::map<std::string, stdfs::file_time_type> build_picture_times() {
  std::map<std::string, stdfs::file_time_type> t;
  std::error_code ec;
  for (const auto& e : stdfs::directory_iterator(stdfs::path(build_assets()) / "campaign" / "images", ec))
    t[e.path().filename().string()] = stdfs::last_write_time(e.path());
  return t;
}

TEST(CampaignImages, ElevenPicturesOfTheCaptureSizeTheSameOnEveryRun) {
  const auto build_before = build_picture_times();
  AssetCopy a, b;
  SceneRun ra = a.run(), rb = b.run();
  ASSERT_EQ(ra.exit_code, 0) << ra.output;
  ASSERT_EQ(rb.exit_code, 0) << rb.output;
  EXPECT_EQ(a.own_files(), in_pictures(ALL_ELEVEN)) << ra.output;
  EXPECT_TRUE(devtools_test::files_below(a.user_dir()).empty());
  for (const std::string& name : ALL_ELEVEN) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ra.has("[CampaignImageGenerator] Saved " + (a.pictures() / name).string())) << ra.output;
    auto pa = eng::load_png((a.pictures() / name).string());
    auto pb = eng::load_png((b.pictures() / name).string());
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->width, CampaignImageGenerator::CAPTURE_WIDTH);
    EXPECT_EQ(pa->height, CampaignImageGenerator::CAPTURE_HEIGHT);
    EXPECT_EQ(pa->rgba, pb->rgba) << "two runs differ";
  }
  EXPECT_EQ(ra.lines.back(), "[CampaignImageGenerator] Done.");
  EXPECT_FALSE(ra.has("WARNING")) << ra.output;
  EXPECT_EQ(build_picture_times(), build_before);
}

TEST(CampaignImages, OneEraWritesItsChapterPairOnly) {
  struct Case {
    std::string args;
    std::vector<std::string> files;
    std::string warning;
  };
  const Case cases[] = {
      {"--only=ondrith --only=medieval", {"campaign_ondrith_intro.png", "campaign_ondrith_outro.png"}, ""},
      {"--only=atlantis", {}, "[CampaignImageGenerator] No chapter found for era 'atlantis'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    AssetCopy a;
    SceneRun r = a.run(c.args);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(a.own_files(), in_pictures(c.files)) << r.output;
    if (!c.warning.empty()) {
      EXPECT_TRUE(r.has(c.warning)) << r.output;
    }
    EXPECT_TRUE(r.has("[CampaignImageGenerator] Done.")) << r.output;
  }
}

TEST(CampaignImages, OptionsAndLayoutRules) {
  using G = CampaignImageGenerator;
  struct OnlyCase {
    std::vector<std::string> args;
    std::string want;
  };
  const OnlyCase only[] = {{{}, ""}, {{"--only="}, ""}, {{"--only=", "--only=modern"}, ""}, {{"--only=undead", "--only=modern"}, "undead"},
                           {{"--onlyx=modern", "modern"}, ""}};
  for (const OnlyCase& c : only) EXPECT_EQ(G::only_option(c.args), c.want);
  // Three units in a row 30 below the obelisk, two more 125 below it.
  const eng::Vec2 want[] = {{-85, 30}, {0, 30}, {85, 30}, {-42.5, 125}, {42.5, 125}};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(G::overview_offset(j), want[j]) << j;
}

}  // namespace
