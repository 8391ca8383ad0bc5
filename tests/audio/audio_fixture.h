// A scene tree with a camera, a throwaway user folder and asset root, sound files written on
// demand, captured warnings, and frames that move the wall clock and the millisecond clock
// together (as the app's main loop does). Audio runs on the null output.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/camera.h"
#include "engine/platform/fs.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/scene_tree.h"
#include "support/temp_dir.h"

// Writes a 16-bit PCM wave file of a sine tone; `loop_begin` < `loop_end` adds a sampler
// chunk with one forward loop (frames).
void write_test_wav(const std::string& file, double seconds, int rate = 8000, int channels = 1,
                    int64_t loop_begin = -1, int64_t loop_end = -1);
// Ogg Vorbis and MP3 files through the encoder library; false when it cannot write the format.
bool write_test_ogg(const std::string& file, double seconds, int rate = 22050, int channels = 2);
bool write_test_mp3(const std::string& file, double seconds, int rate = 22050, int channels = 1);

class AudioTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::SceneTree::set_current(&tree);
    eng::fs::set_user_dir(user_dir.path());
    eng::fs::set_asset_root(asset_dir.path());
    eng::os::set_clock_seconds(100.0);
    eng::AudioServer::reset_buses();
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) warnings.push_back(msg);
    });
    eng::set_log_quiet(true);
    camera = tree.get_root()->add_new<eng::Camera2D>("Camera");
    camera->position = {960.0, 540.0};
    camera->make_current();
  }
  void TearDown() override {
    eng::set_log_sink({});
    eng::set_log_quiet(false);
    eng::SceneTree::set_current(nullptr);
  }

  // One frame of wall-clock time.
  void frame(double dt = 1.0 / 60.0) {
    eng::os::advance_clock(dt);
    tree.process_frame(dt);
  }
  void run_for(double seconds, double dt = 1.0 / 60.0) {
    int n = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < n; ++i) frame(dt);
  }

  // An asset file under the asset root; returns its asset path.
  std::string asset_wav(const std::string& asset_path, double seconds, int rate = 8000) {
    write_test_wav(eng::fs::globalize(asset_path), seconds, rate);
    return asset_path;
  }

  int count_warnings(const std::string& prefix) const {
    int n = 0;
    for (const auto& w : warnings) n += w.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  TempDir user_dir;
  TempDir asset_dir;
  eng::SceneTree tree;
  eng::Camera2D* camera = nullptr;
  std::vector<std::string> warnings;
};
