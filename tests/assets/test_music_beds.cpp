// The generated music and ambience beds as the game hears them (decoded from their files): each
// loops without a jump, and the ambience beds, at their themes' trims, play about as loud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_director.h"
#include "arena/trailer_title_image.h"
#include "audio/sound_library.h"
#include "data/arena_themes.h"
#include "engine/audio/audio_internal.h"
#include "engine/platform/fs.h"
#include "engine/render/image.h"

namespace {

struct Bed {
  std::string path;
  int rate = 0;
  std::vector<double> s;  // first channel, -1 .. 1

  // Level (dB of full scale) of `n` samples from `from`.
  double level_db(size_t from, size_t n) const {
    double e = 0;
    for (size_t i = from; i < from + n; ++i) e += s[i] * s[i];
    return 10.0 * std::log10(std::max(1e-12, e / double(n)));
  }
  double mean_step(size_t from, size_t n) const {
    double sum = 0;
    for (size_t i = from + 1; i < from + n; ++i) sum += std::fabs(s[i] - s[i - 1]);
    return sum / double(n - 1);
  }
};

Bed decode(const std::string& path) {
  Bed b;
  b.path = path;
  std::string error;
  auto data = eng::audio_probe_file(path, eng::fs::globalize(path), error);
  if (!data) {
    ADD_FAILURE() << path << ": " << error;
    return b;
  }
  std::vector<int16_t> pcm;
  if (!eng::audio_decode_file(*data, pcm, error)) {
    ADD_FAILURE() << path << ": " << error;
    return b;
  }
  b.rate = data->mix_rate;
  const int ch = std::max(1, data->channels);
  for (size_t i = 0; i + size_t(ch) <= pcm.size(); i += size_t(ch)) b.s.push_back(pcm[i] / 32768.0);
  return b;
}

class MusicBeds : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = std::filesystem::path(RIFTSQUAD_BIN).parent_path().string();
    ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(root) / "assets")) << root << " holds no generated assets";
    eng::fs::set_asset_root(root);
  }
  // Theme id -> the file of its ambience bed.
  static std::vector<std::pair<std::string, std::string>> ambience() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& theme : ArenaThemeLibrary::ids()) {
      const SfxEntry* e = SfxLibrary::entry(SfxLibrary::combat_ambient_id_for(theme));
      if (e && !e->path.empty()) out.push_back({theme, e->path});
    }
    return out;
  }
};

}  // namespace

// The end runs straight on into the start: as loud over the last 50 ms as over the first, and
// the step from the last sample to the first no bigger than the steps the bed takes around it.
TEST_F(MusicBeds, EveryBedLoopsWithoutAJump) {
  std::vector<std::string> paths = {AudioDirector::MENU_MUSIC_PATH};
  for (const auto& [theme, path] : ambience()) paths.push_back(path);
  ASSERT_EQ(paths.size(), ArenaThemeLibrary::ids().size() + 1);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Bed b = decode(path);
    ASSERT_GT(b.rate, 0);
    const size_t w = size_t(b.rate) / 20, n = b.s.size();
    ASSERT_GT(n, 10 * w);
    const double first = b.level_db(0, w), last = b.level_db(n - w, w);
    EXPECT_GT(first, -40.0) << "starts from silence";
    EXPECT_NEAR(first, last, 1.0) << "the level jumps at the loop point";
    const double around = (b.mean_step(0, w) + b.mean_step(n - w, w)) * 0.5;
    EXPECT_LE(std::fabs(b.s[0] - b.s[n - 1]), 3.0 * around + 1e-3) << "the waveform steps at the loop point";
  }
}

TEST_F(MusicBeds, AmbienceBedsAtTheirTrimsAreAlikeInLoudness) {
  double lo = 1e9, hi = -1e9;
  std::string quietest, loudest;
  for (const auto& [theme, path] : ambience()) {
    Bed b = decode(path);
    ASSERT_FALSE(b.s.empty()) << path;
    const double heard = b.level_db(0, b.s.size()) + AudioDirector::ambient_db_trim_for(theme);
    if (heard < lo) lo = heard, quietest = theme;
    if (heard > hi) hi = heard, loudest = theme;
  }
  EXPECT_LE(hi - lo, 3.0) << loudest << " plays " << hi - lo << " dB louder than " << quietest;
}

// The trailer's score is one take of its whole timeline: silent through the start's black, a hit
// under the title, drums under the fights, and it outlasts the picture so a video's soundtrack
// never wraps round. Its title picture fills the screen.
TEST_F(MusicBeds, TheTrailerScoreFitsItsTimelineAndItsTitlePictureFillsTheScreen) {
  Bed b = decode(TrailerTitleImage::MUSIC_PATH);
  ASSERT_GT(b.rate, 0);
  const auto at = [&b](double sec) { return static_cast<size_t>(sec * b.rate); };
  ASSERT_GE(b.s.size(), at(62.0 + 0.3 + 0.2));
  EXPECT_LT(b.level_db(0, at(0.25)), -50.0) << "sound before the title shows";
  EXPECT_GT(b.level_db(at(0.3), at(1.0)), -30.0) << "no hit under the title";
  EXPECT_GT(b.level_db(at(0.3 + 25.0), at(10.0)), -30.0) << "quiet under the fights";
  const std::optional<eng::Image> img = eng::load_png(eng::fs::globalize(TrailerTitleImage::IMAGE_PATH));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, TrailerTitleImage::WIDTH);
  EXPECT_EQ(img->height, TrailerTitleImage::HEIGHT);
}
