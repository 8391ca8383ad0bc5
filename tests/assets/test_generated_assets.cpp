// The generated asset tree: checked against what the game loads by path (sheets, portraits,
// projectile looks, icons, story pictures, floors and scenery, sounds), and, generated again into
// a throwaway folder with another thread count, for the build's own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "arena/arena_backdrops.h"
#include "audio/audio_director.h"
#include "audio/sound_library.h"
#include "combat/unit.h"
#include "data/arena_themes.h"
#include "data/campaign_waves.h"
#include "data/chip.h"
#include "data/chip_library.h"
#include "data/enemy_chip_kits.h"
#include "data/story_library.h"
#include "data/unit_catalog.h"
#include "engine/audio/audio_internal.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "support/temp_dir.h"

namespace stdfs = std::filesystem;

namespace {

std::string generator_path() { return (stdfs::path(RIFTSQUAD_BIN).parent_path() / "riftsquad_assetgen").string(); }

bool run_generator(const std::string& out_root, int threads) {
  std::string cmd = "\"" + generator_path() + "\" \"" + out_root + "\"";
  if (threads > 0) cmd += " --threads=" + std::to_string(threads);
  cmd += " > \"" + out_root + "/generator.log\" 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Relative path -> FNV-1a hash of the contents, for every file under root/assets.
std::map<std::string, uint64_t> hash_tree(const std::string& root) {
  std::map<std::string, uint64_t> out;
  stdfs::path base = stdfs::path(root) / "assets";
  std::error_code ec;
  for (auto it = stdfs::recursive_directory_iterator(base, ec); it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file()) continue;
    std::ifstream f(it->path(), std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : ss.str()) h = (h ^ c) * 1099511628211ull;
    out[stdfs::relative(it->path(), base).generic_string()] = h;
  }
  return out;
}

std::vector<std::string> story_keys() {
  std::vector<std::string> keys = {"prologue"};
  for (const char* ch : {"prehistoric_world", "medieval_world", "undead_world", "modern_world", "ondrith"})
    for (const char* part : {"intro_", "boss_", "outro_"}) keys.push_back(std::string(part) + ch);
  return keys;
}

// The suite reads the build's own asset folder, which the build generates before any test
// binary; only the determinism check runs the generator itself.
class GeneratedAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stdfs::exists(generator_path())) << generator_path();
    ASSERT_TRUE(stdfs::is_directory(stdfs::path(root()) / "assets")) << root() << " holds no generated assets";
    eng::fs::set_asset_root(root());
  }

  static std::string root() { return stdfs::path(RIFTSQUAD_BIN).parent_path().string(); }

  static bool exists(const std::string& asset_path) { return eng::fs::asset_exists(asset_path); }

  static std::optional<eng::Image> png(const std::string& asset_path) { return eng::load_png(eng::fs::globalize(asset_path)); }

  // Whether any pixel of the rectangle is visibly opaque.
  static bool has_ink(const eng::Image& img, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (img.rgba[(size_t(y) * img.width + x) * 4 + 3] > 40) return true;
    return false;
  }

  // The picture at a path exists, loads, and shows something.
  static void expect_picture(const std::string& path) {
    auto img = png(path);
    ASSERT_TRUE(img.has_value()) << path;
    EXPECT_GT(img->width, 0) << path;
    EXPECT_TRUE(has_ink(*img, 0, 0, img->width, img->height)) << path << " is blank";
  }
};

// The build generated its own folder with one worker per core; a second run with fewer workers,
// over a copy of the fonts the build's run found, writes the same bytes file for file.
TEST(GeneratedAssetsDeterminism, SameBytesWhateverTheThreadCount) {
  const stdfs::path build_root = stdfs::path(RIFTSQUAD_BIN).parent_path();
  ASSERT_TRUE(stdfs::is_directory(build_root / "assets" / "fonts")) << build_root << " holds no generated assets";
  TempDir fresh;
  std::error_code ec;
  stdfs::create_directories(stdfs::path(fresh.path()) / "assets", ec);
  stdfs::copy(build_root / "assets" / "fonts", stdfs::path(fresh.path()) / "assets" / "fonts", stdfs::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  const int cores = std::max(1, int(std::thread::hardware_concurrency()));
  const int threads = cores > 2 ? 2 : cores + 1;
  ASSERT_TRUE(run_generator(fresh.path(), threads)) << "see " << fresh.path() << "/generator.log";
  auto built = hash_tree(build_root.string());
  auto again = hash_tree(fresh.path());
  ASSERT_GT(again.size(), 100u);
  for (const auto& [path, h] : again) {
    auto it = built.find(path);
    if (it == built.end()) {
      ADD_FAILURE() << path << " only written by the second run";
      continue;
    }
    EXPECT_EQ(h, it->second) << path << " differs between thread counts";
  }
}

// Every sprite folder of the unit table holds a sheet for each state the loader reads, in the
// loader's order of preference, as a 15 x 8 grid of square cells with a figure in every cell.
TEST_F(GeneratedAssets, EveryUnitFolderHasItsSheets) {
  struct State {
    const char* name;
    std::vector<std::string> files;
  };
  const std::vector<State> states = {{"idle", {"RideIdle.png", "Idle.png"}},
                                     {"walk", {"RideRun.png", "Walk.png"}},
                                     {"attack", {"RideRunAttack1.png", "RideIdleAttack1.png", "Melee.png", "Attack1.png"}},
                                     {"hurt", {"TakeDamage.png"}},
                                     {"die", {"Die.png"}}};
  std::set<std::string> checked;
  int folders = 0;
  for (const UnitDefRef& d : UnitCatalog::all()) {
    if (d->animation_dir.empty() || !d->custom_visual_script.empty()) continue;
    if (!checked.insert(d->animation_dir).second) continue;
    ++folders;
    for (const State& s : states) {
      std::string found;
      for (const std::string& f : s.files)
        if (found.empty() && exists(d->animation_dir + f)) found = d->animation_dir + f;
      if (found.empty()) {
        ADD_FAILURE() << d->id << ": no " << s.name << " sheet in " << d->animation_dir;
        continue;
      }
      auto img = png(found);
      ASSERT_TRUE(img.has_value()) << found;
      ASSERT_EQ(img->width % 15, 0) << found;
      ASSERT_EQ(img->height % 8, 0) << found;
      int cell = img->width / 15;
      ASSERT_EQ(cell, img->height / 8) << found << " cells are not square";
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 15; ++col)
          EXPECT_TRUE(has_ink(*img, col * cell, row * cell, cell, cell)) << found << " cell " << col << "," << row << " is empty";
    }
  }
  EXPECT_GT(folders, 40);
  // The mounted kind rides: its mounted sheets are the ones the loader picks.
  UnitDefRef rider = UnitCatalog::get_by_id("xeno_rider");
  ASSERT_TRUE(rider);
  for (const char* f : {"RideIdle.png", "RideRun.png", "RideRunAttack1.png"}) EXPECT_TRUE(exists(rider->animation_dir + f)) << f;
}

TEST_F(GeneratedAssets, PortraitsOfUnitsAndBossIntrosExist) {
  for (const UnitDefRef& d : UnitCatalog::all())
    if (!d->portrait_path.empty()) expect_picture(d->portrait_path);
  for (int w = CampaignWaves::FIRST_WAVE; w <= CampaignWaves::LAST_WAVE; ++w) {
    const CampaignWaveSpec& spec = CampaignWaves::get_spec(w);
    if (!spec.boss_portrait_path.empty()) expect_picture(spec.boss_portrait_path);
  }
}

// Flight and impact looks follow the projectile loader's layout: either every file is one frame
// or every file is a strip of square frames at least four frames long.
TEST_F(GeneratedAssets, ProjectileAndEffectLooksLoad) {
  std::set<std::string> dirs = {Unit::SUMMON_VFX_DIR};
  for (const UnitDefRef& d : UnitCatalog::all()) {
    if (!d->projectile_dir.empty()) dirs.insert(d->projectile_dir);
    if (!d->impact_dir.empty()) dirs.insert(d->impact_dir);
  }
  for (const std::string& dir : dirs) {
    std::vector<std::string> files;
    for (const std::string& f : eng::fs::asset_list_files(dir))
      if (f.size() > 4 && f.substr(f.size() - 4) == ".png") files.push_back(f);
    ASSERT_FALSE(files.empty()) << dir;
    auto first = png(dir + files.front());
    ASSERT_TRUE(first.has_value()) << dir << files.front();
    bool strip = first->height > 0 && double(first->width) / first->height >= 4.0;
    for (const std::string& f : files) {
      auto img = png(dir + f);
      ASSERT_TRUE(img.has_value()) << dir << f;
      if (strip) {
        EXPECT_EQ(img->width % img->height, 0) << dir << f << " is not a whole strip";
        EXPECT_GE(img->width / img->height, 4) << dir << f;
      } else {
        EXPECT_LT(double(img->width) / img->height, 4.0) << dir << f << ": frames and strips mixed";
      }
      EXPECT_TRUE(has_ink(*img, 0, 0, img->width, img->height)) << dir << f;
    }
  }
}

TEST_F(GeneratedAssets, EveryChipShowsItsOwnIcon) {
  std::vector<ChipRef> chips = ChipLibrary::all();
  for (const UnitDefRef& d : UnitCatalog::all())
    for (const ChipRef& c : d->signature_chips) chips.push_back(c);
  for (const std::string& role : EnemyChipLibrary::all_roles())
    for (const ChipRef& c : EnemyChipLibrary::for_role(role)) chips.push_back(c);
  for (const ChipRef& c : chips) {
    ASSERT_TRUE(c);
    std::string path = Chip::resolve_icon_path(c);
    ASSERT_FALSE(path.empty()) << c->chip_name;
    expect_picture(path);
    if (!c->icon_path.empty()) expect_picture(c->icon_path);
  }
  for (int cat = 0; cat < CATEGORY_COUNT; ++cat) expect_picture(IconLibrary::texture_for_category(cat));
  for (const char* stat : {"Health", "Damage", "Speed", "Range"}) {
    auto svg = eng::fs::read_file(eng::fs::globalize(IconLibrary::texture_for_stat(stat)));
    ASSERT_TRUE(svg.has_value()) << stat;
    EXPECT_NE(svg->find("<svg"), std::string::npos) << stat;
  }
}

TEST_F(GeneratedAssets, StoryPagesHaveTheirPictures) {
  int pictures = 0;
  for (const std::string& key : story_keys()) {
    ASSERT_TRUE(StoryLibrary::has_key(key)) << key;
    const std::string& path = StoryLibrary::get_entry(key)->image_path;
    if (path.empty()) continue;
    expect_picture(path);
    ++pictures;
  }
  EXPECT_EQ(pictures, 10);
}

// The ground beyond the floor is one repeating picture: opaque, darker than the floor, and
// without a seam where its edges meet.
void expect_surround(const std::string& theme) {
  std::string path = "assets/arena/" + theme + "/surround.png";
  auto img = eng::load_png(eng::fs::globalize(path));
  ASSERT_TRUE(img.has_value()) << path;
  ASSERT_EQ(img->width, 512) << path;
  ASSERT_EQ(img->height, 512) << path;
  auto px = [&](int x, int y, int c) { return int(img->rgba[(size_t(y) * img->width + x) * 4 + c]); };
  double luma = 0, inner = 0, wrap_x = 0, wrap_y = 0;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      ASSERT_EQ(px(x, y, 3), 255) << path << " has a see-through pixel at " << x << "," << y;
      luma += px(x, y, 1);
    }
  for (int i = 0; i < 512; ++i)
    for (int c = 0; c < 3; ++c) {
      inner += std::abs(px(255, i, c) - px(256, i, c)) + std::abs(px(i, 255, c) - px(i, 256, c));
      wrap_x += std::abs(px(511, i, c) - px(0, i, c));
      wrap_y += std::abs(px(i, 511, c) - px(i, 0, c));
    }
  EXPECT_LT(wrap_x, 2.0 * inner + 512 * 3 * 3) << path << " shows a seam left to right";
  EXPECT_LT(wrap_y, 2.0 * inner + 512 * 3 * 3) << path << " shows a seam top to bottom";
  if (theme == "ondrith" || theme == "prehistoric") return;
  auto floor = eng::load_png(eng::fs::globalize("assets/arena/" + theme + "/backdrop.png"));
  ASSERT_TRUE(floor.has_value()) << theme;
  double floor_luma = 0;
  for (size_t i = 1; i < floor->rgba.size(); i += 4) floor_luma += floor->rgba[i];
  EXPECT_LT(luma / (512.0 * 512.0), 0.8 * floor_luma / (floor->rgba.size() / 4.0)) << path << " is as bright as the floor";
}

// The floors, walls and scenery the arena and the era backdrops load, for every theme.
TEST_F(GeneratedAssets, EveryThemeHasItsFiles) {
  for (const std::string& theme : ArenaThemeLibrary::ids()) {
    const ArenaTileConfig& cfg = ArenaTileLibrary::get_config(theme);
    for (const std::string& name : cfg.names) {
      auto img = png(cfg.dir + name);
      ASSERT_TRUE(img.has_value()) << cfg.dir << name;
      EXPECT_EQ(img->width, cfg.region_size.x) << name;
      EXPECT_EQ(img->height, cfg.region_size.y) << name;
    }
    std::string base = "assets/arena/" + theme + "/";
    expect_picture(base + "props/portal.png");
    for (const ArenaBackdrops::PropSpot& spot : ArenaBackdrops::prop_layout(theme)) expect_picture(base + "props/" + spot.kind + ".png");
    for (int v = 0; v < 4; ++v) expect_picture(base + "tiles/ground/ground_" + std::to_string(v) + ".png");
    // The painted floor under the field; the prehistoric field is laid from floor tiles instead.
    if (theme == "ondrith") expect_picture(base + "background.png");
    else if (theme != "prehistoric") expect_picture(base + "backdrop.png");
  }
  for (const std::string& theme : ArenaThemeLibrary::ids()) expect_surround(theme);
  for (int src = 0; src < 9; ++src) expect_picture("assets/arena/prehistoric/tiles/floor/floor_" + std::to_string(src) + ".png");
  for (const char* theme : {"prehistoric", "ondrith"})
    for (int src = 0; src < 8; ++src)
      expect_picture(std::string("assets/arena/") + theme + "/tiles/walls/wall_" + std::to_string(src) + ".png");
  expect_picture("assets/arena/medieval/props/Throne.png");
  expect_picture("assets/arena/medieval/props/Throne Empty.png");
  expect_picture("assets/arena/ondrith/props/altar.png");
  // The drifting background repeats every 1254 pixels.
  auto bg = png("assets/arena/ondrith/background.png");
  ASSERT_TRUE(bg.has_value());
  EXPECT_EQ(bg->width, 1254);
  EXPECT_EQ(bg->height, 1254);
}

// Every file the sound library, the audio service and the story pages name is a real MP3 that
// decodes to audible samples; the looping beds run long enough not to drone.
TEST_F(GeneratedAssets, EverySoundDecodes) {
  std::vector<std::string> paths = {AudioDirector::MENU_MUSIC_PATH};
  for (const std::string& id : SfxLibrary::all_ids()) {
    const SfxEntry* e = SfxLibrary::entry(id);
    ASSERT_NE(e, nullptr) << id;
    paths.push_back(e->path);
  }
  for (const std::string& key : story_keys()) {
    const std::string& path = StoryLibrary::get_entry(key)->narration_path;
    if (!path.empty()) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  for (const std::string& path : paths) {
    std::string error;
    auto data = eng::audio_probe_file(path, eng::fs::globalize(path), error);
    ASSERT_TRUE(data) << path << ": " << error;
    EXPECT_EQ(data->format, eng::AudioStream::Format::MP3) << path;
    std::vector<int16_t> pcm;
    ASSERT_TRUE(eng::audio_decode_file(*data, pcm, error)) << path << ": " << error;
    ASSERT_FALSE(pcm.empty()) << path;
    int peak = 0;
    for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000) << path << " is nearly silent";
    EXPECT_LT(peak, 32767) << path << " clips";
    double seconds = double(data->frames) / data->mix_rate;
    bool bed = path.find("/ambient/") != std::string::npos || path == AudioDirector::MENU_MUSIC_PATH;
    bool narration = path.rfind(StoryLibrary::NARRATION_ROOT, 0) == 0;
    if (bed || narration) EXPECT_GE(seconds, narration ? 5.0 : 15.0) << path;
    else EXPECT_LE(seconds, 4.0) << path << " is long for an effect";
  }
}

}  // namespace
