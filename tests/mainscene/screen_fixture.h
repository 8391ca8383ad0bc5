// A scene tree with an interface layer for the menu-level screens, the build's art as the asset
// root, a throwaway user folder, the audio service on the null output, and the save, flag and
// style state reset.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_director.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "devscenes/meta_screens_preview.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/core/record.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "ui/style/ui_style.h"

namespace screen_test {

inline std::string build_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

class ScreenFixture : public ::testing::Test {
 protected:
  TempDir user;
  std::string old_assets = eng::fs::asset_root();
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  eng::SyntheticInput input{tree};
  std::vector<std::string> warnings;
  std::vector<std::string> lines;

  ScreenFixture() {
    test_state::enter(user.path());
    eng::fs::set_asset_root(build_root());
    eng::SceneTree::set_current(&tree);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      (level == eng::LogLevel::INFO ? lines : warnings).push_back(msg);
    });
    AudioDirector::install(&tree);
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  ~ScreenFixture() override {
    test_state::leave();
    eng::fs::set_asset_root(old_assets);
  }

  std::optional<UIStyle::Scope> style;  // the interface scale a test puts up
  void use_scale(double scale) {
    style.emplace(scale);
    tree.get_viewport().set_size(meta_preview::canvas_for_scale(scale));
    if (auto theme = UIStyle::shared_theme()) tree.get_gui().set_default_theme(theme);
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  void layout() { tree.process_frame(0.0); }
  void click(const eng::Control* c) {
    layout();
    input.click(input.center_of(c));
  }
  template <class Fn>
  void edit_meta(Fn edit) {
    MetaProgressRef meta = SaveSystem::ensure_meta();
    edit(*meta);
    SaveSystem::save_meta(meta);
  }
  // The meta record as the file holds it now (not the live record).
  MetaProgressRef meta_on_disk() {
    std::optional<eng::Json> j = eng::read_json_file(SaveSystem::_meta_path());
    return j ? MetaProgress::from_json(*j) : nullptr;
  }
  std::string meta_file_bytes() const {
    std::optional<std::string> b = eng::fs::read_file(SaveSystem::_meta_path());
    return b ? *b : std::string();
  }
  bool logged(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace screen_test
