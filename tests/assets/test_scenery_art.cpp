// The generated scenery as the player sees it: every unit kind stands out against its own era's
// floor, and every scenery picture fades out inside its frame (no glow cut flat at an edge, no
// faint box around it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "arena/arena_backdrops.h"
#include "data/arena_themes.h"
#include "data/unit_catalog.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"

namespace {

// Luminance contrast (the ratio of the lighter to the darker relative luminance, each plus
// 0.05) that a unit's figure must reach against its era's floor. Taken from the battle
// pictures: kinds at 1.5 and above read at a glance, the grey knights and looters that blended
// into their old floors sat near 1.4.
constexpr double MIN_FLOOR_CONTRAST = 1.5;

double linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const uint8_t* p) { return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]); }
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class SceneryArt : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = std::filesystem::path(RIFTSQUAD_BIN).parent_path().string();
    ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(root) / "assets")) << root << " holds no generated assets";
    eng::fs::set_asset_root(root);
  }
  static std::optional<eng::Image> png(const std::string& path) { return eng::load_png(eng::fs::globalize(path)); }

  // What the floor under the fighting mostly looks like: the median luminance of its opaque
  // pixels (markings and loose detail do not move it).
  static double floor_luminance(const std::string& theme) {
    std::string path = "assets/arena/" + theme + "/backdrop.png";
    eng::Rect2 area{Arena::SAFE_INSET_LEFT, Arena::SAFE_INSET_TOP, 1580.0, 960.0};
    if (theme == "prehistoric") path = "assets/arena/prehistoric/tiles/floor/floor_0.png", area = {0, 0, 256, 256};
    if (theme == "ondrith") path = "assets/arena/ondrith/floor.png", area = {0, 0, 3072, 1536};
    auto img = png(path);
    if (!img) {
      ADD_FAILURE() << path << " does not load";
      return 0.0;
    }
    std::vector<double> l;
    for (int y = int(area.position.y); y < int(area.end().y) && y < img->height; ++y)
      for (int x = int(area.position.x); x < int(area.end().x) && x < img->width; ++x)
        if (img->pixel_bytes(x, y)[3] >= 128) l.push_back(luminance(img->pixel_bytes(x, y)));
    if (l.empty()) return 0.0;
    std::nth_element(l.begin(), l.begin() + long(l.size() / 2), l.end());
    return l[l.size() / 2];
  }

  // The figure's mean luminance over its idle sheet, weighted by opacity.
  static std::optional<double> figure_luminance(const UnitDef& d) {
    auto img = png(d.animation_dir + "Idle.png");
    if (!img) img = png(d.animation_dir + "RideIdle.png");
    if (!img) return std::nullopt;
    double sum = 0, weight = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        const uint8_t* p = img->pixel_bytes(x, y);
        if (p[3] < 128) continue;
        sum += luminance(p) * p[3];
        weight += p[3];
      }
    if (weight <= 0) return std::nullopt;
    return sum / weight;
  }

  // The era whose arena a unit kind belongs to: its first era tag, or the final era for its
  // faction; the unlockable kinds belong to none.
  static std::string era_of(const UnitDef& d) {
    for (const std::string& t : d.tags)
      if (t == "prehistoric" || t == "medieval" || t == "undead" || t == "modern") return t;
    return d.faction == "Ondrith" ? "ondrith" : "";
  }
};

}  // namespace

TEST_F(SceneryArt, EveryUnitKindStandsOutOnItsErasFloor) {
  std::map<std::string, double> floors;
  for (const std::string& theme : ArenaThemeLibrary::ids()) floors[theme] = floor_luminance(theme);
  int checked = 0;
  for (const UnitDefRef& d : UnitCatalog::all()) {
    const std::string era = era_of(*d);
    if (era.empty() || d->animation_dir.empty() || !d->custom_visual_script.empty()) continue;
    std::optional<double> fig = figure_luminance(*d);
    ASSERT_TRUE(fig) << d->id << " has no idle sheet in " << d->animation_dir;
    const double c = contrast(*fig, floors[era]);
    EXPECT_GE(c, MIN_FLOOR_CONTRAST) << d->id << " (luminance " << *fig << ") on the " << era << " floor ("
                                     << floors[era] << ") reaches only " << c;
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

TEST_F(SceneryArt, SceneryPicturesFadeOutInsideTheirFrames) {
  std::set<std::string> paths;
  for (const std::string& theme : ArenaThemeLibrary::ids()) {
    const std::string base = "assets/arena/" + theme + "/";
    paths.insert(base + "props/portal.png");
    for (const auto& spot : ArenaBackdrops::prop_layout(theme)) paths.insert(base + "props/" + spot.kind + ".png");
  }
  for (int i = 1; i <= 4; ++i) paths.insert("assets/arena/ondrith/props/obelisk-" + std::to_string(i) + ".png");
  for (int k = 0; k < 6; ++k) paths.insert("assets/arena/prehistoric/decals/decal_" + std::to_string(k) + ".png");
  paths.insert("assets/arena/ondrith/props/altar.png");
  paths.insert("assets/arena/medieval/props/Throne.png");
  paths.insert("assets/arena/medieval/props/Throne Empty.png");
  for (const std::string& path : paths) {
    auto img = png(path);
    ASSERT_TRUE(img) << path;
    int edge = 0;
    for (int x = 0; x < img->width; ++x)
      edge = std::max({edge, int(img->pixel_bytes(x, 0)[3]), int(img->pixel_bytes(x, img->height - 1)[3])});
    for (int y = 0; y < img->height; ++y)
      edge = std::max({edge, int(img->pixel_bytes(0, y)[3]), int(img->pixel_bytes(img->width - 1, y)[3])});
    EXPECT_LE(edge, 2) << path << " is cut off at its frame";
  }
}
