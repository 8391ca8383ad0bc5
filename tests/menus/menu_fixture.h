// The main menu in a scene tree over a throwaway user folder and the build's assets, with the
// audio service on the null output, the page requests recorded, and presses made through the
// same input path a player's clicks take.
#pragma once
#include <gtest/gtest.h>
#include <optional>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_director.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "devscenes/menu_preview.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/ui/style_box.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/ui_testing.h"
#include "engine/render/viewport.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/menus/menu_widgets.h"
#include "ui/style/ui_style.h"

namespace menu_test {

using Screen = MainMenuPanel::Screen;

inline std::string build_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct StartRequest {
  RunConfigRef config;
  int slot;
};
struct ContinueRequest {
  SaveDataRef save;
  int slot;
};

class MenuFixture : public ::testing::Test {
 protected:
  TempDir user;
  std::string old_asset_root = eng::fs::asset_root();
  eng::SceneTree tree;
  eng::CanvasLayer* layer = nullptr;
  eng::SyntheticInput input{tree};
  MainMenuPanel* menu = nullptr;
  std::vector<StartRequest> starts;
  std::vector<ContinueRequest> continues;
  std::vector<std::string> requests;  // the argument-less ones, by name
  std::vector<std::string> warnings;

  MenuFixture() {
    test_state::enter(user.path());
    eng::fs::set_asset_root(build_root());
    eng::SceneTree::set_current(&tree);
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      if (level != eng::LogLevel::INFO) warnings.push_back(msg);
    });
    layer = tree.get_root()->add_new<eng::CanvasLayer>("UI");
  }
  ~MenuFixture() override {
    test_state::leave();
    eng::fs::set_asset_root(old_asset_root);
  }

  // The scale and canvas the menu is built for.
  void use_scale(double scale) {
    style.emplace(scale);
    tree.get_viewport().set_size(MenuPreview::canvas_for_scale(scale));
    if (auto theme = UIStyle::shared_theme()) tree.get_gui().set_default_theme(theme);
  }
  std::optional<UIStyle::Scope> style;

  // Builds the menu as the main scene will: the audio service first, then the panel.
  MainMenuPanel* open_menu(double scale = 1.0) {
    if (!style) use_scale(scale);
    AudioDirector::install(&tree);
    auto panel = MainMenuPanel::create();
    menu = panel.get();
    menu->start_run_requested.connect([this](RunConfigRef c, int s) { starts.push_back({c, s}); });
    menu->continue_requested.connect([this](SaveDataRef d, int s) { continues.push_back({d, s}); });
    menu->talents_requested.connect([this] { requests.push_back("talents_requested"); });
    menu->ir_setup_requested.connect([this] { requests.push_back("ir_setup_requested"); });
    menu->quit_requested.connect([this] { requests.push_back("quit_requested"); });
    menu->chaos_mode_requested.connect([this] { requests.push_back("chaos_mode_requested"); });
    layer->add_child(std::move(panel));
    frames(2);
    return menu;
  }

  void frames(int n = 1, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }

  eng::Control* page() const { return menu->get_page(menu->get_current_screen()); }

  // The visible button of that name on the page shown.
  eng::BaseButton* button(const std::string& name) const {
    eng::Control* p = page();
    for (const eng::ControlInfo& info : eng::collect_controls(p)) {
      if (!info.visible) continue;
      auto* b = dynamic_cast<eng::BaseButton*>(p->get_node(info.path));
      if (b && b->get_name() == name) return b;
    }
    return nullptr;
  }

  // Clicks the named button of the page shown, then lets the new page lay out.
  void press(const std::string& name) {
    tree.get_gui().update_layout();
    eng::BaseButton* b = button(name);
    ASSERT_TRUE(b) << "no visible button " << name << " on " << MainMenuPanel::screen_name(menu->get_current_screen());
    input.click(b);
    frames(2);
  }
  void double_press(const std::string& name) {
    tree.get_gui().update_layout();
    eng::BaseButton* b = button(name);
    ASSERT_TRUE(b) << "no visible button " << name;
    input.double_click(input.center_of(b));
    frames(2);
  }
  void press_all(const std::vector<std::string>& names) {
    for (const std::string& n : names) press(n);
  }

  bool warned(const std::string& part) const {
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }

  // The meta record on disk, changed by `edit` and saved.
  template <class Fn>
  void edit_meta(Fn edit) {
    MetaProgressRef meta = SaveSystem::ensure_meta();
    edit(*meta);
    SaveSystem::save_meta(meta);
  }
};

}  // namespace menu_test
