// The main scene in a scene tree over a throwaway user folder and the build's assets, driven
// through the same input path a player's clicks take, with a scripted player that answers
// whatever screen of a run is up.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_scene.h"
#include "app/main_test_access.h"
#include "arena/arena.h"
#include "combat/unit.h"
#include "data/dev_flags.h"
#include "data/meta_progress.h"
#include "data/save_system.h"
#include "devsupport/w30_test_squad.h"
#include "engine/platform/background_loader.h"
#include "engine/ui/button.h"
#include "engine/render/canvas_layer.h"
#include "engine/platform/fs.h"
#include "engine/ui/gui.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/core/record.h"
#include "engine/core/scene_tree.h"
#include "engine/core/time_holds.h"
#include "engine/ui/ui_testing.h"
#include "run/game_manager.h"
#include "support/game_state.h"
#include "support/temp_dir.h"
#include "ui/in_run/boss_intro_panel.h"
#include "ui/in_run/combat_hud.h"
#include "ui/in_run/demo_end_screen.h"
#include "ui/in_run/end/result_panel.h"
#include "ui/in_run/end/unlock_pick_panel.h"
#include "ui/in_run/end/wave_stats_panel.h"
#include "ui/in_run/evo_panels.h"
#include "ui/in_run/pause_panel.h"
#include "ui/in_run/shop/chip_shop_panel.h"
#include "ui/in_run/unlock_toast.h"
#include "ui/menus/main_menu_panel.h"
#include "ui/meta/ir_setup_panel.h"
#include "ui/meta/story_screen.h"
#include "ui/meta/talent_panel.h"
#include "ui/guided_tour_manager.h"
#include "ui/nudge_manager.h"
#include "ui/setup/setup_ui.h"
#include "ui/style/ui_style.h"

namespace main_test {

using Phase = GameManager::Phase;

inline std::string build_root() { return std::filesystem::path(RIFTSQUAD_BIN).parent_path().string(); }

class MainFixture : public ::testing::Test {
 protected:
  TempDir user;
  std::string old_assets = eng::fs::asset_root();
  eng::SceneTree tree;
  eng::SyntheticInput input{tree};
  Main* main = nullptr;
  std::vector<std::string> warnings;
  std::vector<std::string> lines;
  // The scripted player reads every story page (Continue) instead of skipping the sequence.
  bool read_stories = false;

  MainFixture() {
    test_state::enter(user.path());
    eng::fs::set_asset_root(build_root());
    eng::fs::set_sync_writes(false);
    eng::SceneTree::set_current(&tree);
    NudgeManager::instance().reset_for_tests();
    GuidedTourManager::instance().reset_for_tests();
    W30TestSquad::install_quick_start();  // as the program does at start
    eng::set_log_sink([this](eng::LogLevel level, const std::string& msg) {
      (level == eng::LogLevel::INFO ? lines : warnings).push_back(msg);
    });
  }
  ~MainFixture() override {
    eng::BackgroundLoader::instance().set_hold_for_tests(false);
    eng::os::set_user_args({});
    NudgeManager::instance().reset_for_tests();
    GuidedTourManager::instance().reset_for_tests();
    eng::fs::set_sync_writes(true);
    test_state::leave();
    eng::fs::set_asset_root(old_assets);
  }

  // ---- the scene ----
  void start(std::vector<std::string> args = {}) {
    eng::os::set_user_args(std::move(args));
    main = tree.get_root()->add_child(std::make_unique<Main>());
    frames(3);
  }
  GameManager* gm() const { return MainTestAccess::manager(main); }
  StoryScreen* story() const { return MainTestAccess::story_screen(main); }
  // The main scene's screens.
  MainMenuPanel* main_menu() const { return MainTestAccess::main_menu(main); }
  SetupUI* setup_ui() const { return MainTestAccess::setup_ui(main); }
  CombatHUD* combat_hud() const { return MainTestAccess::combat_hud(main); }
  ResultPanel* result_panel() const { return MainTestAccess::result_panel(main); }
  WaveStatsPanel* wave_stats_panel() const { return MainTestAccess::wave_stats_panel(main); }
  UnlockToast* unlock_toast() const { return MainTestAccess::unlock_toast(main); }
  ChipShopPanel* chip_shop() const { return MainTestAccess::chip_shop(main); }
  EvoPickPanel* evo_pick() const { return MainTestAccess::evo_pick(main); }
  UnlockPickPanel* unlock_pick() const { return MainTestAccess::unlock_pick(main); }
  EvoAppliedToast* evo_applied_toast() const { return MainTestAccess::evo_applied_toast(main); }
  BossIntroPanel* boss_intro() const { return MainTestAccess::boss_intro(main); }
  PausePanel* pause_panel() const { return MainTestAccess::pause_panel(main); }
  TalentPanel* talent_panel() const { return MainTestAccess::talent_panel(main); }
  IRSetupPanel* ir_setup_panel() const { return MainTestAccess::ir_setup_panel(main); }
  DemoEndScreen* demo_end_screen() const { return MainTestAccess::demo_end_screen(main); }
  ChaosDirector* chaos_mode() const { return MainTestAccess::chaos_mode(main); }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // A player's click at the middle of a control, as drawn now.
  void click(const eng::Control* c) {
    ASSERT_TRUE(c);
    tree.process_frame(0.0);
    ASSERT_TRUE(c->is_visible_in_tree()) << c->get_name() << " is not shown";
    input.click(input.center_of(c));
    frames(2);
  }
  // The shop's first-visit tour (and any hint) out of the way, as a player reading them would.
  void end_guides() {
    frames(2);
    if (GuidedTourManager::instance().is_active()) GuidedTourManager::instance().end_tour();
    if (NudgeManager::instance().is_showing()) NudgeManager::instance().dismiss_active();
    seconds(0.5);  // a closing hint takes the pointer until it has faded
  }
  // The visible button of that name under the main menu's shown page.
  eng::BaseButton* menu_button(const std::string& name) const {
    eng::Control* page = main_menu()->get_page(main_menu()->get_current_screen());
    for (const eng::ControlInfo& info : eng::collect_controls(page)) {
      if (!info.visible) continue;
      auto* b = dynamic_cast<eng::BaseButton*>(page->get_node(info.path));
      if (b && b->get_name() == name) return b;
    }
    return nullptr;
  }
  void press_menu(const std::string& name) {
    tree.process_frame(0.0);
    eng::BaseButton* b = menu_button(name);
    ASSERT_TRUE(b) << "no visible menu button " << name;
    click(b);
  }
  void key(int keycode) {
    input.key(keycode);
    frames(2);
  }
  bool logged(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  template <class Fn>
  void edit_meta(Fn edit) {
    MetaProgressRef meta = SaveSystem::ensure_meta();
    edit(*meta);
    SaveSystem::save_meta(meta);
  }
  static std::string file_bytes(const std::string& path) {
    std::optional<std::string> b = eng::fs::read_file(path);
    return b ? *b : std::string("<missing>");
  }

  // ---- steps a player takes ----
  // Skip on a story: the first press only shows the entry whole, the second skips.
  void skip_story() {
    ASSERT_TRUE(story());
    click(story()->skip_button());
    seconds(0.25);
    if (story()) click(story()->skip_button());
  }
  // Random squad, Next, random skills, Start.
  void setup_random_and_start() {
    SetupUI* s = setup_ui();
    ASSERT_TRUE(s->is_visible());
    click(s->action_bar()->random_squad_btn);
    click(s->action_bar()->next_btn);
    if (!s->every_active_slot_has_skill()) click(s->action_bar()->randomise_chips_btn);
    click(s->action_bar()->start_btn);
  }
  // Runs the battle until `done` holds (frames of a twentieth of a second, at the HUD's speed),
  // false when it never did within `max_seconds` of frame time.
  bool run_until(const std::function<bool()>& done, double max_seconds = 600.0) {
    const int max_frames = static_cast<int>(max_seconds * 20.0);
    for (int i = 0; i < max_frames; ++i) {
      if (done()) return true;
      tree.process_frame(1.0 / 20.0);
    }
    return done();
  }
  // The wave's enemies fall at once (the squad is not what these tests are about).
  void clear_the_wave() {
    for (const auto& h : MainTestAccess::arena(main)->enemy_units)
      if (Unit* u = h.get()) u->take_damage(1e9, nullptr);
  }
  void make_squad_overwhelming() {
    for (Unit* u : gm()->live_squad()) {
      u->max_hp *= 40.0;
      u->hp = u->max_hp;
      u->attack_damage *= 40.0;
    }
  }

  // The scripted player: answers the overlay that is up, if any. True when it did something.
  bool answer_overlay() {
    tree.process_frame(0.0);
    if (GuidedTourManager::instance().is_active()) {
      GuidedTourManager::instance().end_tour();
      return true;
    }
    NudgeManager& hints = NudgeManager::instance();
    if (hints.is_showing()) {
      hints.dismiss_active();
      return true;
    }
    if (StoryScreen* s = story()) {
      if (!s->is_fully_shown()) click(s->skip_button());
      seconds(0.25);
      if (StoryScreen* again = story()) click(read_stories ? again->continue_button() : again->skip_button());
      return true;
    }
    if (unlock_toast()->is_visible()) return click_and_true(unlock_toast()->continue_button());
    if (wave_stats_panel()->is_visible()) return click_and_true(wave_stats_panel()->continue_button());
    if (unlock_pick()->is_visible()) {
      UnlockPickPanel* p = unlock_pick();
      for (int guard = 0; guard < 40 && p->is_visible(); ++guard) {
        const auto& chosen = p->current_screen() == UnlockPickPanel::Screen::UNITS ? p->selected_units() : p->selected_chips();
        const int picks = p->current_screen() == UnlockPickPanel::Screen::UNITS ? p->unit_picks() : p->chip_picks();
        const std::string shown = p->shown_offer();
        if (!p->is_reveal_mode() && static_cast<int>(chosen.size()) < picks && !shown.empty() &&
            std::find(chosen.begin(), chosen.end(), shown) == chosen.end())
          p->_on_select_pressed();
        else if (p->is_reveal_mode() || static_cast<int>(chosen.size()) >= picks || shown.empty())
          p->_on_confirm_pressed();
        else
          p->_page(1);
        frames(1);
      }
      return true;
    }
    if (evo_pick()->is_visible()) return click_and_true(evo_pick()->choose_button("tank"));
    if (evo_applied_toast()->is_visible()) return click_and_true(evo_applied_toast()->continue_button());
    if (boss_intro()->is_visible()) {
      if (!boss_intro()->is_typing_done()) click(boss_intro());
      return click_and_true(boss_intro()->continue_button());
    }
    if (chip_shop()->is_visible()) return click_and_true(chip_shop()->button("ReadyBtn"));
    if (setup_ui()->is_visible()) {
      setup_random_and_start();
      return true;
    }
    return false;
  }
  bool click_and_true(const eng::Control* c) {
    click(c);
    return true;
  }
};

}  // namespace main_test
