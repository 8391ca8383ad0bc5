// A scene tree with an arena and an interface layer for the in-run screens, the build's art as
// the asset root, a throwaway user folder, and the style, save and preference state reset.
#pragma once
#include <gtest/gtest.h>
#include <optional>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arena/arena.h"
#include "combat/unit.h"
#include "data/chip.h"
#include "data/chip_library.h"
#include "data/save_system.h"
#include "data/user_prefs.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "support/temp_dir.h"
#include "ui/in_run/in_run_screens.h"
#include "ui/style/ui_style.h"

namespace hud_test {

inline std::string build_asset_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

class HudTest : public ::testing::Test {
 protected:
  TempDir user;
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  Arena* arena = nullptr;
  eng::SyntheticInput input{tree};
  std::vector<std::string> warnings;
  std::string old_assets;
  std::optional<UIStyle::Scope> style;  // the interface scale a test puts up

  void SetUp() override {
    old_assets = eng::fs::asset_root();
    eng::fs::set_asset_root(build_asset_root());
    eng::fs::set_user_dir(user.path());
    SaveSystem::reset_for_tests();
    UserPrefs::reset_for_tests();
    eng::set_log_quiet(true);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) warnings.push_back(msg);
    });
    eng::SceneTree::set_current(&tree);
    arena = tree.get_root()->add_new<Arena>();
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
    register_in_run_screens();
  }
  void TearDown() override {
    eng::SceneTree::set_current(nullptr);
    eng::set_log_sink({});
    eng::set_log_quiet(false);
    UserPrefs::reset_for_tests();
    SaveSystem::reset_for_tests();
    eng::fs::set_asset_root(old_assets);
  }

  // Builds a screen from its maker and puts it on the interface layer.
  template <class T>
  T* place(std::unique_ptr<T> screen) {
    return layer->add_child(std::move(screen));
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // A frame of no time: the screens lay out and the pointer sees them as a player's next frame
  // would.
  void layout() { tree.process_frame(0.0); }
  // A click at the middle of the control as it is laid out now (the screens sit on a layer
  // without offset).
  void press(const eng::Control* c) {
    layout();
    input.click(c->get_global_rect().center());
  }

  // A still squad unit of a catalogue kind (no ticking), registered in the arena.
  Unit* hero(const std::string& def_id, std::vector<ChipRef> chips = {}) {
    auto u = std::make_unique<Unit>();
    u->def_id = def_id;
    u->display_name = def_id;
    u->setup(arena, Unit::Team::PLAYER, chips);
    u->set_physics_process(false);
    return arena->register_unit(std::move(u));
  }
  static ChipRef library_chip(Behavior b) {
    ChipRef c = ChipLibrary::find_by_behavior(b);
    return c ? c->duplicate() : nullptr;
  }
  bool warned(const std::string& part) const {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace hud_test
